#include "main_window.h"

#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void captionAndFixedSize()
    {
        vaultix::gui::MainWindow window(QStringLiteral("/tmp"));
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Stirpex Vaultix"));
        QCOMPARE(window.size(), QSize(618, 451));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
