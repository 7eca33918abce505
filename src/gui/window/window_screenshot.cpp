#include "gui/window/window_screenshot.h"

#include "gui/common/dialog_responders.h"
#include "gui/window/main_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

#include <iostream>
#include <utility>

namespace vaultix::gui {

namespace {

// Nobody is there to answer a box while the screenshot is taken; the
// answerer before it comes back afterwards.
class BoxesAnsweredWithTheirFirstButton {
public:
    BoxesAnsweredWithTheirFirstButton() : before_(std::exchange(dialogResponders().message, answer)) {}
    // Runs on every way out of the scope, so the answerer before is put back after a failure too.
    ~BoxesAnsweredWithTheirFirstButton() { dialogResponders().message = std::move(before_); }
    BoxesAnsweredWithTheirFirstButton(const BoxesAnsweredWithTheirFirstButton&) = delete;
    BoxesAnsweredWithTheirFirstButton& operator=(const BoxesAnsweredWithTheirFirstButton&) = delete;

private:
    static Answer answer(const ShownMessage& shown)
    {
        std::cerr << shown.text.toStdString() << '\n';
        return answerTo(shown.buttons, true);
    }

    std::function<Answer(const ShownMessage&)> before_;
};

bool showPage(MainWindow& window, const QString& caption)
{
    if (caption.isEmpty())
        return true;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
    for (int i = 0; pages && i < pages->count(); ++i) {
        // A tab's text may hold an "&" that marks its shortcut key; without it, "&Back-up" matches
        // the caption "Back-up".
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
    auto* drives = window.findChild<QComboBox*>(QStringLiteral("driveBox"));
    drives->showPopup();
    QApplication::processEvents();
    QWidget* popup = drives->view()->window();
    // The open list is a window of its own, which grabbing the main window leaves out; its corner
    // is turned into the main window's coordinates to draw it there.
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
    const BoxesAnsweredWithTheirFirstButton answered;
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
    // Closed also when the page is unknown, and while `answered` still stands, so a box shown on
    // closing is answered too.
    window.close();
    return saved;
}

}  // namespace vaultix::gui
