/*
 * Offers drives in a drop-down box and passes the chosen one to a linked folder list. The chosen
 * drive is held in drive_, not in the box's index: buildList refills the items from volumes_ and
 * loses the selection, and selectDrive finds it again by root. Both block signals, so changed()
 * comes from setDrive alone. A user's choice runs through itemChosen and setDrive to the list's
 * driveChanged.
 */
#include "gui/pickers/drive_combo_box.h"

#include "gui/common/message_boxes.h"
#include "gui/pickers/directory_list_box.h"
#include "gui/pickers/picker_icons.h"
#include "gui/pickers/picker_item_delegate.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <algorithm>

namespace vaultix::gui {

namespace {

// A drive in the case the picker shows its letters in.
QString inTextCase(const QString& root, TextCase textCase)
{
    // "C:\" becomes "c:\" in lower case, while a mount path such as "/media/ann/USB" is a real
    // name and stays as it is.
    if (root.size() >= 2 && root.at(0).isLetter() && root.at(1) == QLatin1Char(':'))
        return (textCase == TextCase::UpperCase ? root.left(1).toUpper() : root.left(1).toLower()) + root.mid(1);
    return root;
}

}  // namespace

// Members are initialised in the order of their declaration, so source_ already holds
// systemVolumes when volumes_ calls it.
DriveComboBox::DriveComboBox(QWidget* parent)
    : QComboBox(parent), volumes_(source_()), delegate_(new PickerItemDelegate(6, true, this))
{
    setEditable(false);
    view()->setItemDelegate(delegate_);
    setIconSize(QSize(16, 11));
    updateItemHeight();
    // A network folder has no drive to show.
    const QString current = QDir::toNativeSeparators(QDir::currentPath());
    if (!current.startsWith(QLatin1String("\\\\")))
        drive_ = inTextCase(driveRootOf(current), textCase_);
    buildList();
    selectDrive();
    // activated is sent for a user's choice and not for setCurrentIndex, so selectDrive does not
    // lead back into setDrive.
    connect(this, &QComboBox::activated, this, &DriveComboBox::itemChosen);
}

DriveComboBox::~DriveComboBox()
{
    if (dirList_ && dirList_->driveCombo() == this)
        dirList_->linkDriveCombo(nullptr);
}

void DriveComboBox::setVolumeSource(VolumeSource source)
{
    source_ = std::move(source);
    readVolumes();
}

void DriveComboBox::setVolumes(std::vector<DriveVolume> volumes)
{
    setVolumeSource([volumes = std::move(volumes)] { return volumes; });
}

void DriveComboBox::readVolumes()
{
    volumes_ = source_();
    buildList();
    selectDrive();
}

void DriveComboBox::showPopup()
{
    // The drives are read before the popup opens, so one mounted since the last reading is in it.
    guarded(this, [this] { readVolumes(); });
    QComboBox::showPopup();
}

void DriveComboBox::buildList()
{
    // Clearing and filling moves the current index, which listeners must not take for a choice.
    // The first item added becomes current, so selectDrive has to follow each call.
    const QSignalBlocker quiet(this);
    clear();
    for (const DriveVolume& volume : volumes_) {
        const QPixmap icon = pickerIcon(driveIconName(volume.kind));
        addItem(QIcon(icon), driveItemText(volume, textCase_), volume.root);
        setItemData(count() - 1, icon, PickerItemDelegate::PixmapRole);
    }
}

void DriveComboBox::selectDrive()
{
    const QSignalBlocker quiet(this);
    int found = -1;
    for (int i = 0; i < count() && found < 0 && !drive_.isEmpty(); ++i)
        if (sameDrive(itemRoot(i), drive_))
            found = i;
    // An index of -1 leaves the box without a selection, when drive_ is empty or not listed.
    setCurrentIndex(found);
}

QString DriveComboBox::itemRoot(int index) const
{
    return itemData(index).toString();
}

void DriveComboBox::setDrive(const QString& root)
{
    // The same drive is skipped only while it is selected; one that was not listed goes on, so
    // that the drives are read again.
    if (currentIndex() >= 0 && !root.isEmpty() && sameDrive(root, drive_))
        return;
    drive_ = inTextCase(root, textCase_);
    selectDrive();
    if (currentIndex() < 0 && !drive_.isEmpty())
        readVolumes();
    // The box has already switched here. If the list throws, drive_ keeps the new root and
    // changed() is not emitted.
    if (dirList_)
        dirList_->driveChanged(drive_);
    emit changed();
}

DirectoryListBox* DriveComboBox::dirList() const
{
    return dirList_;
}

void DriveComboBox::setDirList(DirectoryListBox* list)
{
    // The old list is released only if it still names this picker, so a link it has made to
    // another one stays.
    if (dirList_ && dirList_->driveCombo() == this)
        dirList_->linkDriveCombo(nullptr);
    dirList_ = list;
    if (dirList_)
        dirList_->linkDriveCombo(this);
}

void DriveComboBox::setTextCase(TextCase textCase)
{
    // The new case must be stored first, since buildList reads it for the item texts. The drive
    // itself stays the same, so nothing is announced.
    textCase_ = textCase;
    drive_ = inTextCase(drive_, textCase_);
    buildList();
    selectDrive();
}

void DriveComboBox::itemChosen(int index)
{
    // The root is copied out because setDrive may refill the items.
    const QString root = itemRoot(index);
    guarded(this, [this, root] { setDrive(root); });
}

void DriveComboBox::updateItemHeight()
{
    delegate_->setItemHeight(std::max(fontMetrics().height(), pickerIcon(QStringLiteral("FLOPPY")).height()));
}

bool DriveComboBox::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QComboBox::event(event);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The icon and a gap take room from the text: with a 16-pixel icon, a 100-pixel text needs 100
    // + 20 + 2 = 122 pixels and gets a tooltip in a 120-pixel field.
    const int iconRoom = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    const QString text = currentText();
    if (fontMetrics().horizontalAdvance(text) + iconRoom + 2 > field.width())
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    else
        QToolTip::hideText();
    return true;
}

void DriveComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateItemHeight();
}

}  // namespace vaultix::gui
