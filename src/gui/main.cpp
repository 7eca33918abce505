#include "main_window.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stirpex Vaultix"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks and maintains Stirpex databases."));
    parser.addHelpOption();
    const QCommandLineOption startFolder(QStringLiteral("start-folder"),
                                         QStringLiteral("Open the folder pickers at <folder>."),
                                         QStringLiteral("folder"));
    parser.addOption(startFolder);
    parser.process(app);

    vaultix::gui::MainWindow window(parser.value(startFolder));
    window.show();
    return QApplication::exec();
}
