/*
 * Shows one folder as a list, its chain of parents first and its subfolders after, and moves to
 * whichever item is opened. A double-click or Enter goes through openItem to setDirectory, while a
 * linked drive picker comes in through driveChanged. Both paths run enterFolder, then buildList,
 * then notifyChange, and the order matters: enterFolder throws before directory_ is assigned. The
 * list and the picker point at each other and can call each other, so settingFolder_ marks the
 * time in which the picker's call must be ignored.
 */
#include "gui/pickers/directory_list_box.h"

#include "gui/common/message_boxes.h"
#include "gui/pickers/drive_combo_box.h"
#include "gui/pickers/drive_volumes.h"
#include "gui/pickers/picker_icons.h"
#include "gui/pickers/picker_item_delegate.h"
#include "core/platform/io_error.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace vaultix::gui {

namespace {

const QChar kSeparator = QDir::separator();

// Passing UTF-16 both ways keeps names independent of the local 8-bit code page.
std::filesystem::path toPath(const QString& text)
{
    return std::filesystem::path(text.toStdU16String());
}

QString fromPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

// The folder as the file system names it, when it can be entered.
QString enterFolder(const QString& folder)
{
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(toPath(folder), ec);
    // is_directory clears ec when its query succeeds, so the second !ec separates "exists but is
    // no folder" from a failed query, whose own error is kept for the message.
    if (!ec && !std::filesystem::is_directory(canonical, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        throw IoError("Cannot change to folder " + folder.toStdString() + ": " + ec.message());
#ifndef Q_OS_WIN
    // The right to enter a folder is its execute permission. The checks above pass without it,
    // since they need access to the parent folders alone.
    if (::access(canonical.c_str(), X_OK) != 0)
        throw IoError("Cannot change to folder " + folder.toStdString() + ": " + std::strerror(errno));
#endif
    return fromPath(canonical);
}

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The folder that a text names: a file's own folder, a folder itself; a
// relative text counts from the folder shown now.
QString folderPart(QString text, const QString& current)
{
    // A name in square brackets is taken without them, so "[src]" means "src".
    if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2);
    QString full = QDir::isAbsolutePath(text) ? text : current + kSeparator + text;
    const QFileInfo info(full);
    if (hasWildcard(info.fileName()) || info.isFile())
        full = info.path();
    return full;
}

}  // namespace

// The order counts here: updateItemHeight writes to the delegate, and buildList reads directory_.
// The process's current folder is taken without enterFolder, and changed() is not emitted.
DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent), delegate_(new PickerItemDelegate(4, false, this))
{
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    resize(145, height());
    updateItemHeight();
    directory_ = QDir::toNativeSeparators(QDir::currentPath());
    buildList();
}

DirectoryListBox::~DirectoryListBox()
{
    // A picker that has since been given another list keeps that link. setDirList calls back into
    // linkDriveCombo, which works because this object's members still exist at this point.
    if (driveCombo_ && driveCombo_->dirList() == this)
        driveCombo_->setDirList(nullptr);
}

QString DirectoryListBox::drive() const
{
    return driveRootOf(directory_);
}

QLabel* DirectoryListBox::dirLabel() const
{
    return dirLabel_;
}

DriveComboBox* DirectoryListBox::driveCombo() const
{
    return driveCombo_;
}

// Records this list's side of the link and nothing more; DriveComboBox calls it when it links or
// unlinks a list.
void DirectoryListBox::linkDriveCombo(DriveComboBox* combo)
{
    driveCombo_ = combo;
}

// The label is not filled here; it gets its text at the next change of folder.
void DirectoryListBox::setDirLabel(QLabel* label)
{
    dirLabel_ = label;
}

bool DirectoryListBox::sameText(const QString& a, const QString& b) const
{
    return a.compare(b, caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

void DirectoryListBox::setDirectory(const QString& text)
{
    // The text is compared as given, before separators are converted or links resolved, and with
    // the case rule of the volume shown now.
    if (text.isEmpty() || sameText(text, directory_))
        return;
    const QString folder = folderPart(QDir::toNativeSeparators(text), directory_);

    const QString newDrive = driveRootOf(folder);
    if (!sameDrive(newDrive, drive())) {
        // The picker tells this list about the drive; the list is rebuilt
        // once, below, and not for the drive as well.
        const bool wasSetting = settingFolder_;
        // setDrive calls driveChanged, which returns at once while this flag is set. The earlier
        // value is put back, after an exception too, so a nested call from a slot does not clear
        // the flag for the outer one.
        settingFolder_ = true;
        try {
            if (driveCombo_)
                driveCombo_->setDrive(newDrive);
        } catch (...) {
            settingFolder_ = wasSetting;
            throw;
        }
        settingFolder_ = wasSetting;
    }

    directory_ = enterFolder(folder);
    buildList();
    notifyChange();
}

// Moves to the drive's root, not to a folder visited there before. A root on the drive already
// shown is ignored, so the current folder survives when the picker repeats its drive.
void DirectoryListBox::driveChanged(const QString& root)
{
    if (root.isEmpty() || sameDrive(root, drive()) || settingFolder_)
        return;
    directory_ = enterFolder(root);
    buildList();
    notifyChange();
}

void DirectoryListBox::readVolumeCase()
{
#ifdef Q_OS_WIN
    DWORD flags = 0;
    const QString root = drive();
    // Keeps Windows from showing its own error box for a drive that is not ready. The mode belongs
    // to the whole process, so the previous one is restored right after the query.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = GetVolumeInformationW(reinterpret_cast<LPCWSTR>(root.utf16()), nullptr, 0, nullptr, nullptr,
                                          &flags, nullptr, 0);
    SetErrorMode(previous);
    // If the volume cannot be queried, both flags become false: names are then shown in lower case
    // and compared without regard to case.
    caseSensitive_ = ok && (flags & FILE_CASE_SENSITIVE_SEARCH);
    preserveCase_ = ok && ((flags & FILE_CASE_PRESERVED_NAMES) || caseSensitive_);
#else
    caseSensitive_ = true;
    preserveCase_ = true;
#endif
}

void DirectoryListBox::addItem(const QString& text, const QString& path, ItemKind kind, int indent)
{
    // Indexed by the value of ItemKind, so the two must stay in the same order.
    static const char* const kIcons[] = {"OPENFOLDER", "CURRENTFOLDER", "CLOSEDFOLDER"};
    // Constructing the item with this list as parent appends it and gives the list ownership.
    // Lowering the case touches the shown text alone; the path stored below keeps its spelling,
    // and opening goes by that path.
    auto* item = new QListWidgetItem(preserveCase_ ? text : text.toLower(), this);
    item->setData(Qt::UserRole, path);
    item->setData(Qt::UserRole + 3, static_cast<int>(kind));
    item->setData(PickerItemDelegate::IndentRole, indent);
    item->setData(PickerItemDelegate::PixmapRole, pickerIcon(QString::fromLatin1(kIcons[static_cast<int>(kind)])));
}

void DirectoryListBox::buildList()
{
    // The list must be empty first, because indents are computed from count(), and the case flags
    // must be read before addItem uses them.
    clear();
    readVolumeCase();

    QString rest = directory_;
    QString reached;
    const bool networkRoot = rest.startsWith(QLatin1String("\\\\"));
    // A share is one item, not two levels. For \\server\share\docs the first item is
    // \\server\share, and "docs" is left for the loop, at indent 1 * 4 + 2 = 6.
    if (networkRoot) {
        const QString root = drive();
        reached = root.endsWith(kSeparator) ? root.chopped(1) : root;
        addItem(reached, root, ItemKind::OpenFolder, 2);
        rest = directory_.mid(reached.size());
    }
    if (rest.endsWith(kSeparator) && !networkRoot) {
        addItem(rest, directory_, ItemKind::CurrentFolder, count() * 4 + 2);
    } else {
        if (networkRoot && rest.startsWith(kSeparator))
            rest.remove(0, 1);
        // "/home/ann" splits into "", "home" and "ann". The first piece gets its separator back
        // and becomes "/", so the items are "/", "home" and "ann" with indents 2, 6 and 10, and
        // their paths are "/", "/home" and "/home/ann".
        const QStringList pieces = rest.split(kSeparator);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const bool last = i + 1 == pieces.size();
            QString text = pieces[i];
            if (i == 0 && !networkRoot)
                text += kSeparator;
            reached = (i == 0 && !networkRoot) ? text
                      : reached.endsWith(kSeparator) ? reached + pieces[i]
                                                     : reached + kSeparator + pieces[i];
            addItem(text, last ? directory_ : reached, last ? ItemKind::CurrentFolder : ItemKind::OpenFolder,
                    count() * 4 + 2);
        }
    }
    currentFolderIndex_ = count() - 1;

    // Every subfolder, hidden ones too: a database is a folder, whatever its
    // name (".stg" is one that an empty name once made).
    QStringList subfolders =
        QDir(directory_).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Names that differ in case alone are ordered by character code, "Docs" before "docs", so the
    // order does not depend on how the file system returned them.
    std::sort(subfolders.begin(), subfolders.end(), [](const QString& a, const QString& b) {
        const int ignoringCase = a.compare(b, Qt::CaseInsensitive);
        return ignoringCase != 0 ? ignoringCase < 0 : a < b;
    });
    // One level below the current folder: with that folder at index 2, the subfolders get (2 + 1)
    // * 4 + 2 = 14.
    const int subIndent = (currentFolderIndex_ + 1) * 4 + 2;
    for (const QString& name : subfolders) {
        const QString path = directory_.endsWith(kSeparator) ? directory_ + name : directory_ + kSeparator + name;
        addItem(name, path, ItemKind::ClosedFolder, subIndent);
    }
    setCurrentRow(currentFolderIndex_);
}

QString DirectoryListBox::itemPath(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// An index out of range gives ClosedFolder, the same answer as for a real subfolder, so a caller
// that must tell them apart checks the index first.
DirectoryListBox::ItemKind DirectoryListBox::itemKind(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? static_cast<ItemKind>(it->data(Qt::UserRole + 3).toInt()) : ItemKind::ClosedFolder;
}

int DirectoryListBox::itemIndent(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(PickerItemDelegate::IndentRole).toInt() : 0;
}

void DirectoryListBox::openItem(int index)
{
    // currentRow() is -1 when nothing is current. itemPath returns its own string, which stays
    // valid while setDirectory clears the items.
    if (index >= 0 && index < count())
        setDirectory(itemPath(index));
}

void DirectoryListBox::notifyChange()
{
    // The path is shortened for the label's width at this moment, so the label may not hold the
    // whole folder; directory() does.
    if (dirLabel_)
        dirLabel_->setText(dirLabel_->fontMetrics().elidedText(directory_, Qt::ElideMiddle, dirLabel_->width()));
    emit changed();
}

void DirectoryListBox::updateItemHeight()
{
    // The taller of font and icon wins: the icon is 15 pixels high, so a 13-pixel font gives rows
    // of 16 and a 20-pixel font rows of 20.
    delegate_->setItemHeight(std::max(fontMetrics().height(), pickerIcon(QStringLiteral("OPENFOLDER")).height() + 1));
    doItemsLayout();
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class must handle the click first, while the items under the mouse are still there;
    // openItem may replace them all.
    QListWidget::mouseDoubleClickEvent(event);
    guarded(this, [this] { openItem(currentRow()); });
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // setDirectory can throw, and an exception must not leave a Qt event handler, hence
        // guarded. The key is not passed to the base class, so its own activation signal is not
        // sent for it.
        guarded(this, [this] { openItem(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateItemHeight();
}

}  // namespace vaultix::gui
