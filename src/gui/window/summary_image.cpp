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

void SummaryImage::setSummaryFont(const QFont& font)
{
    if (font != font_)
        forgetDrawnRows();
    font_ = font;
}

void SummaryImage::clearSummary()
{
    image_.fill(Qt::white);
    drawn_.clear();
    update();
}

void SummaryImage::showRows(const std::vector<Row>& rows)
{
    if (palette().color(QPalette::WindowText) != drawnInk_)
        forgetDrawnRows();
    // The last of two rows for one type code is the one that stays drawn.
    std::map<int, const Row*> wanted;
    for (const Row& row : rows)
        wanted[row.typeCode] = &row;
    bool blanked = false;
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        if (wanted.count(it->first) != 0) {
            ++it;
            continue;
        }
        QPainter(&image_).fillRect(0, it->first * RowHeight, image_.width(), RowHeight, Qt::white);
        it = drawn_.erase(it);
        blanked = true;
    }
    if (blanked)
        update();
    for (const auto& [typeCode, row] : wanted) {
        const auto found = drawn_.find(typeCode);
        if (found == drawn_.end() || found->second != *row)
            drawRow(*row);
    }
}

void SummaryImage::forgetDrawnRows()
{
    for (auto& [typeCode, row] : drawn_)
        row.reset();
}

// A row's drawing stays within its band, which it first paints white.
void SummaryImage::drawRow(const Row& row)
{
    const int top = row.typeCode * RowHeight;
    QPainter p(&image_);
    p.fillRect(0, top, image_.width(), RowHeight, Qt::white);
    p.setFont(font_);
    drawnInk_ = palette().color(QPalette::WindowText);
    p.setPen(drawnInk_);
    const int width = image_.width();
    auto left = [&](int x, const QString& text) {
        p.drawText(QRect(x, top, width - x, RowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    auto right = [&](int endX, int value) {
        p.drawText(QRect(0, top, endX, RowHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   QString::number(value));
    };
    left(kTypeX, row.name);
    right(kRecordsEndX, row.records);
    right(kErrorsEndX, row.errors);
    right(kWarningsEndX, row.warnings);
    if (!row.remark.isEmpty())
        left(kRemarkX, row.remark);
    drawn_[row.typeCode] = row;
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
    // Rows cut off by a smaller size are not there to keep.
    forgetDrawnRows();
}

}  // namespace vaultix::gui
