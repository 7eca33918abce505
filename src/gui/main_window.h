#pragma once

#include <QMainWindow>

namespace vaultix::gui {

// The program's one main window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QString startFolder, QWidget* parent = nullptr);

    [[nodiscard]] const QString& startFolder() const { return startFolder_; }

private:
    QString startFolder_;
};

}  // namespace vaultix::gui
