#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

namespace vaultix::gui {

// The summary table of the Summary page: one 15-pixel row per record type,
// at the type code x 15, its columns under the labels above it.
class SummaryImage : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowHeight = 15;

    explicit SummaryImage(QWidget* parent = nullptr);

    void setSummaryFont(const QFont& font) { font_ = font; }
    void clearSummary();
    void showRow(int typeCode, const QString& name, int records, int errors, int warnings, const QString& remark);

    [[nodiscard]] const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    QFont font_;
};

}  // namespace vaultix::gui
