#pragma once

#include <QListWidget>
#include <QPointer>

class QLabel;

namespace vaultix::gui {

class DriveComboBox;
class PickerItemDelegate;

// A folder list: the chain of folders that leads to the current folder,
// each one level deeper, then the current folder's subfolders. Opening an
// item (double-click or Enter) moves to it.
class DirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    enum class ItemKind { OpenFolder, CurrentFolder, ClosedFolder };

    explicit DirectoryListBox(QWidget* parent = nullptr);
    ~DirectoryListBox() override;

    [[nodiscard]] const QString& directory() const { return directory_; }
    // Moves to another folder and announces it. The same folder does
    // nothing; a folder that cannot be entered raises an IoError and leaves
    // the list as it was.
    void setDirectory(const QString& text);

    // The root of the current folder's drive.
    [[nodiscard]] QString drive() const;

    [[nodiscard]] QLabel* dirLabel() const;
    void setDirLabel(QLabel* label);
    [[nodiscard]] DriveComboBox* driveCombo() const;

    [[nodiscard]] int currentFolderIndex() const { return currentFolderIndex_; }
    [[nodiscard]] QString itemPath(int index) const;
    [[nodiscard]] ItemKind itemKind(int index) const;
    [[nodiscard]] int itemIndent(int index) const;

    void openItem(int index);

    // A linked drive picker chose another drive.
    void driveChanged(const QString& root);

signals:
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class DriveComboBox;
    void linkDriveCombo(DriveComboBox* combo);

    void readVolumeCase();
    void buildList();
    void addItem(const QString& text, const QString& path, ItemKind kind, int indent);
    void notifyChange();
    void updateItemHeight();
    [[nodiscard]] bool sameText(const QString& a, const QString& b) const;

    QString directory_;
    QPointer<QLabel> dirLabel_;
    QPointer<DriveComboBox> driveCombo_;
    PickerItemDelegate* delegate_;
    int currentFolderIndex_ = 0;
    bool preserveCase_ = true;
    bool caseSensitive_ = true;
    bool settingFolder_ = false;
};

}  // namespace vaultix::gui
