#pragma once

#include <QFont>

namespace vaultix::gui {

// The windows' font: Calibri, 13 pixels high, or Carlito, which has the same
// metrics, where Calibri is not installed, so that every caption fits.
[[nodiscard]] QFont windowFont();

// The summary table's font: the same face at 10 points (13 pixels on the
// 96-dpi screen the layout is measured for).
[[nodiscard]] QFont summaryFont();

// The fixed-pitch font of the backup page's headings, 13 pixels high:
// Courier New, or a face with its metrics (Liberation Mono, Cousine). It is
// asked for by name: the system's "monospace" may be a face that is not
// strictly fixed-pitch, and wider.
[[nodiscard]] QFont fixedPitchFont();

}  // namespace vaultix::gui
