// Draws the program's icon (the picture of dist/vaultix.svg: a family tree
// behind a vault door) at the sizes Windows asks for, and writes them as
// one .ico file for the Windows build's resources.
//
//   make_icon OUTPUT.ico
//
// Built and run on the build machine by scripts/windows, with the
// machine's own Qt, off screen.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

void draw(QPainter& painter)
{
    const QColor outline(0x2b, 0x33, 0x3b);
    painter.setPen(QPen(outline, 2));
    painter.setBrush(QColor(0x4a, 0x58, 0x66));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    painter.setBrush(QColor(0xd9, 0xde, 0xe3));
    painter.drawEllipse(QPointF(32, 32), 22, 22);

    painter.setPen(QPen(QColor(0x2f, 0x6b, 0x34), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 46), QPointF(32, 30));
    painter.drawLine(QPointF(32, 30), QPointF(22, 22));
    painter.drawLine(QPointF(32, 30), QPointF(42, 22));
    painter.drawLine(QPointF(32, 36), QPointF(24, 32));
    painter.drawLine(QPointF(32, 36), QPointF(40, 32));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3f, 0x8f, 0x45));
    painter.drawEllipse(QPointF(22, 21), 4, 4);
    painter.drawEllipse(QPointF(42, 21), 4, 4);
    painter.drawEllipse(QPointF(32, 18), 5, 5);
    painter.drawEllipse(QPointF(23, 32), 3, 3);
    painter.drawEllipse(QPointF(41, 32), 3, 3);
    painter.setBrush(outline);
    painter.drawRoundedRect(QRectF(56, 26, 6, 12), 2, 2);
}

QByteArray png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        draw(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void put16(QByteArray& out, unsigned value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_icon OUTPUT.ico\n", stderr);
        return 2;
    }

    // An .ico file: a header, one directory entry per image, then the
    // images, each a whole PNG file.
    const std::vector<int> sizes{16, 24, 32, 48, 64, 256};
    std::vector<QByteArray> images;
    for (int size : sizes)
        images.push_back(png(size));

    QByteArray out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 means 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0');  // no palette
        out.append('\0');
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
