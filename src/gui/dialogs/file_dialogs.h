#pragma once

#include <QString>
#include <QWidget>

namespace vaultix::gui {

// What the program asks of a file or folder dialog.
struct FileRequest {
    enum class Kind { Save, Open, Folder };
    Kind kind;
    QString title;
    QString folder;         // where the dialog starts
    QString filter = {};    // "Description (*.ext)"; not for folders
    QString defaultSuffix = {};  // Save: added to a name given without one
};

// Every file and folder dialog of the program is shown here. A save dialog
// asks before it overwrites an existing file.
class FileDialogs {
public:
    // The chosen file or folder, with native separators; empty when the
    // user cancelled.
    static QString ask(QWidget* parent, const FileRequest& request);
};

}  // namespace vaultix::gui
