#include "gui/window/window_buttons.h"

#include "core/session/session.h"

namespace vaultix::gui {

WindowButtons windowButtons(const Session& session, PageSet pages)
{
    WindowButtons buttons;
    buttons.maintenanceCaption = QStringLiteral("Maintenance");
    buttons.maintenanceEnabled = session.maintenanceEnabled();
    buttons.backupCaption = QStringLiteral("Back-up");
    buttons.backupEnabled = session.backupEnabled();
    buttons.advancedEnabled = session.advancedBoxEnabled();
    switch (pages) {
    case PageSet::RecordTypes:
        break;
    case PageSet::Maintenance:
        buttons.maintenanceCaption = QStringLiteral("Re-scan");
        buttons.maintenanceEnabled = true;
        break;
    case PageSet::Backup:
        buttons.maintenanceEnabled = false;
        break;
    case PageSet::BackupLeft:
        // Only one way back to the record-type pages; Maintenance works on
        // the files as the last scan found them, which the backup page left
        // unchanged (a restore opens the database again instead).
        buttons.backupCaption = QStringLiteral("Re-scan");
        buttons.backupEnabled = true;
        break;
    }
    return buttons;
}

}  // namespace vaultix::gui
