/*
 * Asks where to save a file, through a responder if one is set and otherwise through a Qt dialog.
 * The path is returned as Qt gives it, with forward slashes, where FileDialogs::ask converts it.
 */
#include "dialogs/save_file_dialog.h"

#include <QFileDialog>

namespace vaultix::gui {

namespace {

SaveFileDialog::Responder& responder()
{
    static SaveFileDialog::Responder instance;
    return instance;
}

}  // namespace

void SaveFileDialog::setResponder(Responder answer)
{
    responder() = std::move(answer);
}

QString SaveFileDialog::ask(QWidget* parent, const SaveFileRequest& request)
{
    if (responder())
        return responder()(request);

    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The option is a negative one: false keeps the question before overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace vaultix::gui
