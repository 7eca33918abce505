/*
 * Answers a file or folder request, from the responder when one is set and otherwise from a Qt
 * dialog.
 */
#include "gui/dialogs/file_dialogs.h"

#include "gui/common/dialog_responders.h"

#include <QDir>
#include <QFileDialog>

namespace vaultix::gui {

QString FileDialogs::ask(QWidget* parent, const FileRequest& request)
{
    if (dialogResponders().file)
        return dialogResponders().file(request);
    // getExistingDirectory gives an empty text on cancel, and the conversion of separators leaves
    // it empty.
    if (request.kind == FileRequest::Kind::Folder)
        return QDir::toNativeSeparators(
            QFileDialog::getExistingDirectory(parent, request.title, request.folder, QFileDialog::ShowDirsOnly));

    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    if (request.kind == FileRequest::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // With the suffix "zip", a name typed as "family" comes back as "family.zip".
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

}  // namespace vaultix::gui
