/*
 * Paints the pickers' small drive and folder pictures with drawing calls, so no image files are
 * needed. pickerIcon chooses a painting function by name, and each call paints a new pixmap. Drive
 * pictures start from driveBody, except the memory module, and are 16 by 11 pixels; folders are 16
 * by 15. Both pickers derive their row heights from these sizes.
 */
#include "gui/pickers/picker_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace vaultix::gui {

namespace {

// The sixteen-colour palette the pictures keep to.
const QColor kBlack(0, 0, 0);
const QColor kDarkGray(128, 128, 128);
const QColor kLightGray(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);
const QColor kGreen(0, 255, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);

// A new QPixmap has undefined content, so it must be filled before anything is painted over part
// of it.
QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A drive's box seen from the front: body, a slot and a lamp.
void driveBody(QPainter& p, const QColor& body)
{
    p.fillRect(0, 3, 16, 7, body);
    p.setPen(kBlack);
    // With a one-pixel pen an outline covers one pixel more than its size each way: this one spans
    // columns 0 to 15 and rows 3 to 10, the last row of the picture.
    p.drawRect(0, 3, 15, 7);
    p.setPen(kWhite);
    p.drawLine(1, 4, 14, 4);
    p.fillRect(3, 6, 8, 2, kDarkGray);
    p.fillRect(12, 7, 2, 2, kGreen);
}

QPixmap floppy()
{
    QPixmap pixmap = blank(16, 11);
    QPainter p(&pixmap);
    driveBody(p, kLightGray);
    // Blackens the upper of the slot's two rows, which makes it look like an opening.
    p.fillRect(3, 6, 8, 1, kBlack);
    return pixmap;
}

QPixmap hard()
{
    QPixmap pixmap = blank(16, 11);
    QPainter p(&pixmap);
    driveBody(p, kLightGray);
    // Painted after the lamp, this line covers columns 2 to 13 of row 8 and so leaves the lamp one
    // row high.
    p.fillRect(2, 8, 12, 1, kDarkGray);
    return pixmap;
}

QPixmap network()
{
    QPixmap pixmap = blank(16, 11);
    QPainter p(&pixmap);
    driveBody(p, kLightGray);
    // The cable that makes it a share.
    p.setPen(kNavy);
    // Rows 0 to 2 are free above the drive's box, which begins at row 3.
    p.drawLine(7, 0, 7, 2);
    p.drawLine(3, 0, 12, 0);
    return pixmap;
}

QPixmap cdrom()
{
    QPixmap pixmap = blank(16, 11);
    QPainter p(&pixmap);
    driveBody(p, kLightGray);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(kDarkGray);
    p.setBrush(kYellow);
    // Painted after the box, so the disc covers part of its upper edge.
    p.drawEllipse(4, 0, 7, 5);
    p.fillRect(7, 2, 2, 1, kBlack);
    return pixmap;
}

QPixmap ram()
{
    QPixmap pixmap = blank(16, 11);
    QPainter p(&pixmap);
    // A memory module: a green board with black chips and gold pins.
    p.fillRect(0, 2, 16, 7, kTeal);
    p.setPen(kBlack);
    p.drawRect(0, 2, 15, 6);
    // The chips start at columns 2, 6 and 10; each is three pixels wide, which leaves one pixel
    // between them.
    for (int x = 2; x < 14; x += 4)
        p.fillRect(x, 4, 3, 3, kBlack);
    // Seven pins, at the odd columns 1 to 13, fill the two rows below the board.
    for (int x = 1; x < 15; x += 2)
        p.fillRect(x, 9, 1, 2, kOlive);
    return pixmap;
}

// A folder's back, and a front that is either closed or tilted open.
QPixmap folder(bool open, bool current)
{
    QPixmap pixmap = blank(16, 15);
    QPainter p(&pixmap);
    const QColor paper = current ? kWhite : kYellow;
    p.setPen(kBlack);
    p.setBrush(kOlive);
    p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(1, 2), QPoint(5, 2), QPoint(6, 3), QPoint(13, 3),
                            QPoint(13, 13), QPoint(0, 13)}));
    if (open) {
        p.setBrush(paper);
        // The open front leans out to column 15, two beyond the back's right edge at 13, so the
        // picture needs its full width.
        p.drawPolygon(QPolygon({QPoint(0, 13), QPoint(3, 6), QPoint(15, 6), QPoint(13, 13)}));
    } else {
        p.setBrush(paper);
        p.drawRect(0, 5, 13, 8);
        p.setPen(kWhite);
        // A light line just inside the upper edge gives the closed front some depth.
        p.drawLine(1, 6, 12, 6);
    }
    if (current) {
        // The folder being shown carries a red mark.
        p.fillRect(7, 8, 4, 3, kMaroon);
    }
    return pixmap;
}

}  // namespace

// Names are matched exactly, case included. Any other name gives a null pixmap, whose width and
// height are 0.
QPixmap pickerIcon(const QString& name)
{
    if (name == QLatin1String("FLOPPY"))
        return floppy();
    if (name == QLatin1String("HARD"))
        return hard();
    if (name == QLatin1String("NETWORK"))
        return network();
    if (name == QLatin1String("CDROM"))
        return cdrom();
    if (name == QLatin1String("RAM"))
        return ram();
    if (name == QLatin1String("OPENFOLDER"))
        return folder(true, false);
    if (name == QLatin1String("CLOSEDFOLDER"))
        return folder(false, false);
    if (name == QLatin1String("CURRENTFOLDER"))
        return folder(true, true);
    return {};
}

}  // namespace vaultix::gui
