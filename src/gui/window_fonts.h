#pragma once

#include <QFont>

namespace vaultix::gui {

// The windows' font: Calibri, 13 pixels high, or Carlito, which has the same
// metrics, where Calibri is not installed, so that every caption fits.
[[nodiscard]] QFont windowFont();

// The summary table's font: the same face at 10 points (13 pixels on the
// 96-dpi screen the layout is measured for).
[[nodiscard]] QFont summaryFont();

}  // namespace vaultix::gui
