#include "gui/window/summary_table.h"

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

SummaryTable::SummaryTable(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SummaryTable::setSummaryFont(const QFont& font)
{
    if (font != font_)
        forgetDrawnRows();
    font_ = font;
}

void SummaryTable::clearSummary()
{
    image_.fill(Qt::white);
    drawn_.clear();
    shown_.clear();
    update();
}

void SummaryTable::showRows(const std::vector<Row>& rows)
{
    if (palette().color(QPalette::WindowText) != drawnInk_)
        forgetDrawnRows();
    // The last of two rows for one type code is the one that stays drawn.
    std::map<int, const Row*> wanted;
    for (const Row& row : rows)
        wanted[row.typeCode] = &row;
    shown_.clear();
    for (const auto& [typeCode, row] : wanted)
        shown_.push_back(*row);
    bool blanked = false;
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        if (wanted.count(it->first) != 0) {
            ++it;
            continue;
        }
        QPainter(&image_).fillRect(0, it->first * RowHeight, width(), RowHeight, Qt::white);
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

void SummaryTable::forgetDrawnRows()
{
    for (auto& [typeCode, row] : drawn_)
        row.reset();
}

// A row's drawing stays within its band, which it first paints white.
void SummaryTable::drawRow(const Row& row)
{
    const int top = row.typeCode * RowHeight;
    QPainter p(&image_);
    const int tableWidth = width();
    p.fillRect(0, top, tableWidth, RowHeight, Qt::white);
    p.setFont(font_);
    drawnInk_ = palette().color(QPalette::WindowText);
    p.setPen(drawnInk_);
    auto left = [&](int x, const QString& text) {
        p.drawText(QRect(x, top, tableWidth - x, RowHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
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

void SummaryTable::paintEvent(QPaintEvent*)
{
    // The window went to a screen of another scale: the rows are drawn
    // again at its pixels, not magnified.
    if (image_.devicePixelRatio() != devicePixelRatioF())
        drawAtScreenScale();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void SummaryTable::resizeEvent(QResizeEvent*)
{
    QImage resized = blankImage();
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = resized;
    // Rows cut off by a smaller size are not there to keep.
    forgetDrawnRows();
}

QImage SummaryTable::blankImage() const
{
    // As many pixels as the screen has under the widget (150 % on many a
    // laptop), so that the text is as sharp as the rest of the window.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

void SummaryTable::drawAtScreenScale()
{
    image_ = blankImage();
    drawn_.clear();
    const std::vector<Row> rows = shown_;
    showRows(rows);
}

}  // namespace vaultix::gui
