#pragma once

#include <QString>

namespace vaultix {
class Session;
}  // namespace vaultix

namespace vaultix::gui {

// Which pages the window shows beside the Summary page. Only one set at a
// time: a page that works on the database's files never sits beside one
// that shows them as they were read.
enum class PageSet {
    RecordTypes,  // one page per record type, or none before a database opens
    Maintenance,
    Backup,
    BackupLeft,   // the backup page was left: the record-type pages wait for Re-scan
};

// The states of the Maintenance and Back-up buttons and of the Advanced box.
struct WindowButtons {
    QString maintenanceCaption;
    bool maintenanceEnabled = false;
    QString backupCaption;
    bool backupEnabled = false;
    bool advancedEnabled = false;
};

// The one place that decides the buttons, from the open database and the
// pages shown.
[[nodiscard]] WindowButtons windowButtons(const Session& session, PageSet pages);

}  // namespace vaultix::gui
