// The window on a screen of 150 %, as many a Windows laptop has: what it
// draws itself is drawn at the screen's own pixels, never magnified.

#include "database_window.h"
#include "gui/window/summary_table.h"

#include <QApplication>

using namespace vaultix::support;

namespace {

constexpr qreal kScale = 1.5;

}  // namespace

class ScaledWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The summary table was once a bitmap of one pixel per pixel, blurred
    // at 150 % and blocky at 200 %.
    void theSummaryTableIsDrawnAtTheScreensPixels()
    {
        DatabaseWindow w;
        w.person(1);
        auto window = w.open();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        vaultix::gui::SummaryTable* table = window->summaryTable();
        QCOMPARE(table->devicePixelRatioF(), kScale);
        QCOMPARE(table->image().devicePixelRatio(), kScale);
        QCOMPARE(table->image().size(), table->size() * kScale);

        // The row is there at that scale, in its band of 15 pixels.
        const QImage& image = table->image();
        bool inked = false;
        for (int y = 0; y < qRound(15 * kScale) && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(inked);
        for (int y = qRound(15 * kScale) + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixel(x, y) == qRgb(255, 255, 255));
    }
};

int main(int argc, char** argv)
{
    // The scale is the screen's, read when the application starts.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication app(argc, argv);
    ScaledWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scaled_window_test.moc"
