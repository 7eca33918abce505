// The windows as a window manager frames them, on an X server of their own
// (run through with_window_manager.sh): the main window comes back where it
// was at every start, and the Set Database Name dialog asks the window
// manager for neither minimise nor maximise. Off screen there is no frame
// and nothing to see.

#include "gui/dialogs/set_name_dialog.h"
#include "gui/window/main_window.h"

#include "gui_test_support.h"
#include "core/settings/settings.h"
#include "temp_folder.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <sstream>
#include <vector>

using vaultix::gui::MainWindow;
using namespace vaultix::support;

namespace {

// The window manager has framed the window: its frame reaches beyond its
// client area.
bool framed(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// A property of a window as the X server holds it, in xprop's words.
QString windowProperty(const QWidget& window, const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(name)});
    if (!xprop.waitForFinished())
        return {};
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The Motif hints' flags, functions and decorations.
std::vector<unsigned> motifHints(const QWidget& window)
{
    const QString text = windowProperty(window, "_MOTIF_WM_HINTS");
    std::vector<unsigned> values;
    for (const QString& value : text.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        values.push_back(value.trimmed().toUInt(nullptr, 16));
    return values;
}

struct Fixture {
    TempFolder appdata;
    TempFolder home;

    Fixture() { qputenv("HOME", home.path().string().c_str()); }

    std::unique_ptr<MainWindow> window() const
    {
        MainWindow::Options options;
        options.settingsLocation.appdata = appdata.path().string();
        options.programFile = "vaultix";
        options.startFolder = qPath(home.path());
        auto opened = std::make_unique<MainWindow>(options);
        opened->show();
        return opened;
    }

    [[nodiscard]] long saved(const char* key) const
    {
        std::ostringstream quiet;
        vaultix::RealFileSystem files;
        return vaultix::Settings(files, appdata / "Stirpex Software" / "vaultix.INI", quiet).readInteger("Form", key, -1);
    }
};

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager: run through with_window_manager.sh");
    }

    void theWindowStartsWhereItWasLeft()
    {
        Fixture fixture;
        QPoint shown[3];
        for (QPoint& clientArea : shown) {
            auto window = fixture.window();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTRY_VERIFY(window->started());
            QTRY_VERIFY(framed(*window));
            // Start-up places it at the saved position, centred at first;
            // the window manager moves it there in its own time.
            const QRect screen = window->screen()->geometry();
            const QPoint placed = fixture.saved("Left") < 0
                                      ? QPoint((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2)
                                      : QPoint(int(fixture.saved("Left")), int(fixture.saved("Top")));
            QTRY_COMPARE(window->mapToGlobal(QPoint(0, 0)), placed);
            clientArea = placed;
            window->close();
        }
        // Every start shows it where the last one left it.
        QCOMPARE(shown[1], shown[0]);
        QCOMPARE(shown[2], shown[0]);
    }

    void theSetNameDialogAsksForNeitherMinimiseNorMaximise()
    {
        Fixture fixture;
        auto window = fixture.window();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        vaultix::gui::SetNameDialog dialog(window.get());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(framed(dialog));
        // The functions the dialog allows: moving only (resizing as well,
        // which its fixed size rules out); any decorations named leave out
        // the buttons.
        const std::vector<unsigned> hints = motifHints(dialog);
        QCOMPARE(hints.size(), std::size_t{5});
        constexpr unsigned functions = 1, decorations = 2;
        constexpr unsigned minimise = 8, maximise = 16, close = 32;
        QVERIFY(hints[0] & functions);
        QCOMPARE(hints[1] & (minimise | maximise | close), 0u);
        if (hints[0] & decorations)
            QCOMPARE(hints[2] & (32u | 64u), 0u);
        const QString size = windowProperty(dialog, "WM_NORMAL_HINTS");
        QVERIFY2(size.contains(QStringLiteral("minimum size: 404 by 368"))
                     && size.contains(QStringLiteral("maximum size: 404 by 368")),
                 qPrintable(size));
    }
};

QTEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
