#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vaultix::gui {

class DirectoryListBox;

// Asks where a new database folder goes and what it is called. The name
// takes only characters that are safe in a folder name, and OK takes no
// empty one; the folder itself is checked and created by the caller.
class SetNameDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;
    static constexpr int MaxNameLength = 100;

    explicit SetNameDialog(QWidget* parent = nullptr);

    [[nodiscard]] QString directory() const;
    // Raises an IoError for a folder that cannot be entered.
    void setDirectory(const QString& folder);
    [[nodiscard]] QString databaseName() const;
    void setDatabaseName(const QString& name);
    void setNewExtension(const QString& extension);

    [[nodiscard]] static bool isAllowed(QChar c);

    // A close request from the system counts as Cancel.
    void reject() override;

private:
    void nameEdited();
    void okClicked();
    // The folder list's columns show each folder's whole name.
    void fitColumns();

    QLabel* directoryLabel;
    DirectoryListBox* directoryList;
    QLabel* nameLabel;
    QLineEdit* nameEdit;
    QLabel* extensionLabel;
    QLabel* extension;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

}  // namespace vaultix::gui
