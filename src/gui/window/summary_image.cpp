#include "window/summary_image.h"

#include <QPainter>

namespace vaultix::gui {

namespace {

// Where each column starts (left-aligned) or ends (right-aligned), lined up
// with the labels "Type", "Records", "Errors" and "Warnings".
constexpr int kTypeX = 0;
constexpr int kRecordsEndX = 110;
constexpr int kErrorsEndX = 150;
constexpr int kWarningsEndX = 215;
constexpr int kRemarkX = 230;

}  // namespace

SummaryImage::SummaryImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SummaryImage::clearSummary()
{
    image_.fill(Qt::white);
    update();
}

void SummaryImage::showRow(int typeCode, const QString& name, int records, int errors, int warnings,
                           const QString& remark)
{
    const int top = typeCode * RowHeight;
    QPainter p(&image_);
    p.fillRect(0, top, image_.width(), RowHeight, Qt::white);
    p.setFont(font_);
    p.setPen(palette().color(QPalette::WindowText));
    const int width = image_.width();
    auto left = [&](int x, const QString& text) {
        p.drawText(QRect(x, top, width - x, RowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    auto right = [&](int endX, int value) {
        p.drawText(QRect(0, top, endX, RowHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   QString::number(value));
    };
    left(kTypeX, name);
    right(kRecordsEndX, records);
    right(kErrorsEndX, errors);
    right(kWarningsEndX, warnings);
    if (!remark.isEmpty())
        left(kRemarkX, remark);
    update();
}

void SummaryImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void SummaryImage::resizeEvent(QResizeEvent*)
{
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = resized;
}

}  // namespace vaultix::gui
