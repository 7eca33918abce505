#pragma once

#include "gui/pickers/drive_volumes.h"

#include <QComboBox>
#include <QPointer>

#include <functional>
#include <vector>

namespace vaultix::gui {

class DirectoryListBox;
class PickerItemDelegate;

// A drop-down list of the machine's drives. Linked to a folder list, a
// chosen drive moves that list to it.
class DriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    ~DriveComboBox() override;

    // Where the list of drives comes from: the machine's drives, read again
    // when the list drops down and when a drive is chosen that the list
    // does not hold (mounted after start-up).
    using VolumeSource = std::function<std::vector<DriveVolume>()>;
    void setVolumeSource(VolumeSource source);
    // Lists these drives, and only these, in place of the machine's.
    void setVolumes(std::vector<DriveVolume> volumes);

    // The root of the chosen drive; empty when none is chosen.
    [[nodiscard]] const QString& drive() const { return drive_; }
    // Chooses a drive and tells the linked folder list, which may raise an
    // IoError when the drive cannot be entered; the picker then already
    // shows the new drive.
    void setDrive(const QString& root);

    [[nodiscard]] DirectoryListBox* dirList() const;
    void setDirList(DirectoryListBox* list);

    [[nodiscard]] TextCase textCase() const { return textCase_; }
    void setTextCase(TextCase textCase);

    [[nodiscard]] QString itemRoot(int index) const;

    void showPopup() override;

signals:
    void changed();

protected:
    void changeEvent(QEvent* event) override;
    // The chosen drive's whole name as a tooltip, when the box cuts it off.
    bool event(QEvent* event) override;

private:
    // Reads the drives again and lists them, the chosen one still chosen.
    void readVolumes();
    void buildList();
    void selectDrive();
    void updateItemHeight();
    void itemChosen(int index);

    VolumeSource source_ = systemVolumes;
    std::vector<DriveVolume> volumes_;
    QString drive_;
    QPointer<DirectoryListBox> dirList_;
    TextCase textCase_ = TextCase::LowerCase;
    PickerItemDelegate* delegate_;
};

}  // namespace vaultix::gui
