#include "common/dialog_responders.h"
#include "window/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <iostream>

namespace {

// Without a display the screenshot is drawn off screen.
void drawOffScreenWithoutDisplay(int argc, char** argv)
{
    bool screenshot = false;
    for (int i = 1; i < argc; ++i)
        screenshot = screenshot || std::strcmp(argv[i], "--screenshot") == 0
                     || std::strncmp(argv[i], "--screenshot=", 13) == 0;
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int takeScreenshot(vaultix::gui::MainWindow& window, const QString& file)
{
    // Nobody is there to answer a box: each goes to stderr and takes its
    // first button.
    vaultix::gui::dialogResponders().message = [](const vaultix::gui::ShownMessage& shown) {
        std::cerr << shown.text.toStdString() << '\n';
        switch (shown.buttons) {
        case vaultix::Buttons::YesNo:
        case vaultix::Buttons::YesNoCancel: return vaultix::Answer::Yes;
        default: return vaultix::Answer::Ok;
        }
    };
    window.show();
    window.startUpOnce();
    QApplication::processEvents();
    const bool saved = window.grab().save(file, "PNG");
    window.close();
    if (!saved) {
        std::cerr << "Cannot save the screenshot " << file.toStdString() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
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
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Start in <folder> in place of the saved start folder."));
    parser.process(app);
    if (parser.positionalArguments().size() > 1)
        parser.showHelp(16);

    vaultix::gui::MainWindow::Options options;
    options.settingsLocation = vaultix::Settings::locationFromEnvironment();
    options.programFile = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    if (!parser.positionalArguments().isEmpty())
        options.startFolder = QDir::toNativeSeparators(QFileInfo(parser.positionalArguments().front()).absoluteFilePath());

    vaultix::gui::MainWindow window(options);
    if (parser.isSet(screenshot))
        return takeScreenshot(window, parser.value(screenshot));
    window.show();
    return QApplication::exec();
}
