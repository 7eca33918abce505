#include "window/window_screenshot.h"

#include "common/dialog_responders.h"
#include "window/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

#include <iostream>

namespace vaultix::gui {

namespace {

void answerEveryBoxWithItsFirstButton()
{
    dialogResponders().message = [](const ShownMessage& shown) {
        std::cerr << shown.text.toStdString() << '\n';
        switch (shown.buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::Yes;
        default: return Answer::Ok;
        }
    };
}

bool showPage(MainWindow& window, const QString& caption)
{
    if (caption.isEmpty())
        return true;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pageControl1"));
    for (int i = 0; pages && i < pages->count(); ++i) {
        if (pages->tabText(i).remove(QLatin1Char('&')) == caption) {
            pages->setCurrentIndex(i);
            return true;
        }
    }
    std::cerr << "No page " << caption.toStdString() << '\n';
    return false;
}

// The window, with the drive picker's open list drawn where it stands.
QPixmap windowWithDriveList(MainWindow& window)
{
    auto* drives = window.findChild<QComboBox*>(QStringLiteral("driveComboBox1"));
    drives->showPopup();
    QApplication::processEvents();
    QWidget* popup = drives->view()->window();
    const QPoint at = window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    painter.drawPixmap(at, popup->grab());
    painter.end();
    drives->hidePopup();
    return shot;
}

}  // namespace

bool saveScreenshot(MainWindow& window, const ScreenshotRequest& request)
{
    answerEveryBoxWithItsFirstButton();
    window.show();
    window.startUpOnce();
    QApplication::processEvents();
    bool saved = showPage(window, request.page);
    if (saved) {
        QApplication::processEvents();
        const QPixmap shot = request.driveList ? windowWithDriveList(window) : window.grab();
        saved = shot.save(request.file, "PNG");
        if (!saved)
            std::cerr << "Cannot save the screenshot " << request.file.toStdString() << '\n';
    }
    window.close();
    return saved;
}

}  // namespace vaultix::gui
