/*
 * Pairs a folder list with a name field and filters the name whenever its text changes. Typing,
 * pasting and setDatabaseName reach nameEdited through the textChanged signal. OK passes through
 * okClicked, which keeps the dialog open while the name is empty; Cancel and reject() end it with
 * ResultCancel. After ResultOk the caller reads directory() and databaseName().
 */
#include "gui/dialogs/set_name_dialog.h"

#include "core/maintenance/database_name.h"
#include "core/platform/user_interface.h"

#include "gui/common/caption_width.h"
#include "gui/common/message_boxes.h"
#include "gui/common/window_fonts.h"
#include "gui/pickers/directory_list_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vaultix::gui {

namespace {

// Hands the widget back with its own type, so a member is created, named and placed in one
// statement.
template <class Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace

SetNameDialog::SetNameDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("setNameDialog"));
    setWindowTitle(QStringLiteral("Set Database Name"));
    setFont(windowFont());
    setFixedSize(404, 368);
    // HelpHook::contextOf climbs to this property from a child that has no context of its own, so
    // F1 there finds the dialog's.
    setProperty("helpContext", helpContextNumber(HelpContext::SetNameDialog));

    directoryLabel = placed(new QLabel(QStringLiteral("Directory"), this), "directoryLabel", 16, 8, 48, 15);
    directoryList = placed(new DirectoryListBox(this), "directoryList", 16, 25, 358, 226);
    // Two columns: the list flows down and wraps into the next one.
    directoryList->setFlow(QListView::TopToBottom);
    directoryList->setWrapping(true);
    directoryList->setResizeMode(QListView::Adjust);
    // This has to follow placed(), because the column width is worked out from the list's size.
    fitColumns();
    connect(directoryList, &DirectoryListBox::changed, this, &SetNameDialog::fitColumns);
    growToCaption(directoryLabel);
    nameLabel = placed(new QLabel(QStringLiteral("Name"), this), "nameLabel", 16, 269, 32, 15);
    nameEdit = placed(new QLineEdit(this), "nameEdit", 16, 286, 359, 23);
    nameEdit->setMaxLength(MaxNameLength);
    extensionLabel = placed(new QLabel(QStringLiteral("New extension"), this), "extensionLabel", 16, 325, 78, 15);
    extension = placed(new QLabel(QStringLiteral(".stg"), this), "extension", 96, 325, 24, 15);
    okButton = placed(new QPushButton(QStringLiteral("OK"), this), "okButton", 224, 323, 72, 25);
    cancelButton = placed(new QPushButton(QStringLiteral("Cancel"), this), "cancelButton", 315, 323, 73, 26);
    okButton->setDefault(true);
    directoryLabel->setBuddy(directoryList);
    nameLabel->setBuddy(nameEdit);

    QWidget::setTabOrder(directoryList, nameEdit);
    QWidget::setTabOrder(nameEdit, okButton);
    QWidget::setTabOrder(okButton, cancelButton);

    connect(nameEdit, &QLineEdit::textChanged, this, &SetNameDialog::nameEdited);
    connect(okButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { okClicked(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

void SetNameDialog::okClicked()
{
    // An empty name would make a folder of the extension alone: hidden,
    // and no database the folder list shows.
    if (nameEdit->text().isEmpty()) {
        MessageBoxes::show(this, MessageKind::Information,
                           QStringLiteral("Type a name for the new database: its folder is named after it."),
                           Buttons::Ok, HelpContext::SetNameDialog);
        nameEdit->setFocus();
        return;
    }
    done(ResultOk);
}

void SetNameDialog::fitColumns()
{
    // Half the list each, or as wide as the longest name, which the
    // columns show whole.
    QSize cell(directoryList->contentsRect().width() / 2, 0);
    // The cell grows to the largest hint: with 350 pixels inside the frame it starts 175 wide, and
    // one name needing 220 makes every column 220.
    for (int row = 0; row < directoryList->count(); ++row)
        cell = cell.expandedTo(directoryList->sizeHintForIndex(directoryList->model()->index(row, 0)));
    directoryList->setGridSize(cell);
}

bool SetNameDialog::isAllowed(QChar c)
{
    return isAllowedNameCharacter(c.unicode());
}

// Each call takes out one refused character and setText starts the next call, until none is left.
// With R standing for a refused character, "abRR" gives position 3 and becomes "abR", the nested
// call makes it "ab", and the caret lands at the smaller of 3 and 2, the end of the text.
void SetNameDialog::nameEdited()
{
    const QString text = nameEdit->text();
    const auto refused = std::find_if(text.begin(), text.end(), [](QChar c) { return !isAllowed(c); });
    if (refused == text.end())
        return;
    const auto position = static_cast<int>(refused - text.begin()) + 1;  // counting from 1
    QString shortened = text;
    shortened.remove(position - 1, 1);
    // Setting the text runs this filter again for the next refused
    // character; the caret set here, last, follows the first one.
    nameEdit->setText(shortened);
    nameEdit->setCursorPosition(std::min(position, static_cast<int>(nameEdit->text().size())));
}

QString SetNameDialog::directory() const
{
    return directoryList->directory();
}

void SetNameDialog::setDirectory(const QString& folder)
{
    directoryList->setDirectory(folder);
}

QString SetNameDialog::databaseName() const
{
    return nameEdit->text();
}

void SetNameDialog::setDatabaseName(const QString& name)
{
    // Runs the same filter as typing, so databaseName() can come back shorter than the name given.
    nameEdit->setText(name);
}

void SetNameDialog::setNewExtension(const QString& newExtension)
{
    extension->setText(newExtension);
}

void SetNameDialog::reject()
{
    // QDialog itself would end with 0 here. ResultCancel is 2, so both outcomes are non-zero and a
    // caller has to compare with ResultOk, not test for truth.
    done(ResultCancel);
}

}  // namespace vaultix::gui
