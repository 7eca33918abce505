#pragma once

#include <QPixmap>
#include <QString>

namespace vaultix::gui {

// The pickers' eight small pictures, drawn here rather than loaded, by the
// names the pickers ask for: "FLOPPY", "HARD", "NETWORK", "CDROM", "RAM"
// (16 x 11) and "OPENFOLDER", "CLOSEDFOLDER", "CURRENTFOLDER" (16 x 15).
// An unknown name gives a null pixmap.
[[nodiscard]] QPixmap pickerIcon(const QString& name);

}  // namespace vaultix::gui
