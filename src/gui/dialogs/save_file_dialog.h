#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace vaultix::gui {

// What the program asks of a file-save dialog.
struct SaveFileRequest {
    QString title;
    QString filter;         // "Description (*.ext)"
    QString defaultSuffix;  // added to a name given without one
    QString folder;         // where the dialog starts
};

// Every file-save dialog of the program is shown here. It asks before it
// overwrites an existing file.
class SaveFileDialog {
public:
    // The chosen file's path; empty when the user cancelled.
    static QString ask(QWidget* parent, const SaveFileRequest& request);

    // A responder chooses in place of the user, and no dialog appears;
    // tests use it. An empty one brings the dialogs back.
    using Responder = std::function<QString(const SaveFileRequest&)>;
    static void setResponder(Responder responder);
};

}  // namespace vaultix::gui
