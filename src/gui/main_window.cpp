#include "main_window.h"

namespace vaultix::gui {

namespace {
constexpr int kClientWidth = 618;
constexpr int kClientHeight = 451;
}

MainWindow::MainWindow(QString startFolder, QWidget* parent)
    : QMainWindow(parent), startFolder_(std::move(startFolder))
{
    setWindowTitle(QStringLiteral("Stirpex Vaultix"));
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCentralWidget(new QWidget(this));
}

}  // namespace vaultix::gui
