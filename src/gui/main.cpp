/*
 * Starts the program: it settles the display platform, reads the command line, and then either
 * saves a screenshot and exits or shows the main window and runs the event loop. The platform has
 * to be settled before QApplication is constructed, because Qt reads QT_QPA_PLATFORM at that
 * point.
 */
#include "core/platform/program_presence.h"
#include "gui/window/main_window.h"
#include "gui/window/window_screenshot.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// Without a display the screenshot is drawn off screen.
void drawOffScreenWithoutDisplay(int argc, char** argv)
{
    // The arguments are searched by hand because the parser runs only once the application object
    // exists. Both spellings count, "--screenshot file" and "--screenshot=file"; 13 is the length
    // of "--screenshot=".
    bool screenshot = false;
    for (int i = 1; i < argc; ++i)
        screenshot = screenshot || std::strcmp(argv[i], "--screenshot") == 0
                     || std::strncmp(argv[i], "--screenshot=", 13) == 0;
    // A variable that is set but empty counts as missing. One non-empty variable of the three is
    // enough to leave the choice of platform to Qt.
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char** argv)
{
    vaultix::announceRunningProgram();
    drawOffScreenWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stirpex Vaultix"));
    QApplication::setDesktopFileName(QStringLiteral("vaultix"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks and maintains Stirpex databases."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the main window as a PNG <file> and close."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("With --screenshot: show the page whose tab is <caption>."),
                                  QStringLiteral("caption"));
    parser.addOption(page);
    const QCommandLineOption driveList(QStringLiteral("drive-list"),
                                       QStringLiteral("With --screenshot: open the drive list over the window."));
    parser.addOption(driveList);
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Start in <folder> in place of the saved start folder."));
    // Ends the program itself after --help or an unknown option.
    parser.process(app);
    // showHelp does not return: it exits with code 16, so at most one folder is left below.
    if (parser.positionalArguments().size() > 1)
        parser.showHelp(16);

    vaultix::gui::MainWindow::Options options;
    options.settingsLocation = vaultix::Settings::locationFromEnvironment();
    options.programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    // A relative folder is resolved against the current directory: "data" given in /home becomes
    // /home/data. Without an argument startFolder stays as Options sets it.
    if (!parser.positionalArguments().isEmpty())
        options.startFolder = QDir::toNativeSeparators(QFileInfo(parser.positionalArguments().front()).absoluteFilePath());

    vaultix::gui::MainWindow window(options);
    // The page and drive-list options are read in this branch alone, so they have no effect
    // without --screenshot. The exit code is 0 when the picture was saved and 1 when not.
    if (parser.isSet(screenshot))
        return vaultix::gui::saveScreenshot(window, {parser.value(screenshot), parser.value(page), parser.isSet(driveList)})
                   ? 0
                   : 1;
    window.show();
    return QApplication::exec();
}
