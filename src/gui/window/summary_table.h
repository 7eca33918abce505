#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

namespace vaultix::gui {

// The summary table of the Summary page: one 15-pixel row per record type,
// at the type code x 15, its columns under the labels above it. Drawn at
// the screen's device pixels, at any scale.
class SummaryTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowHeight = 15;

    // What one row shows.
    struct Row {
        int typeCode = 0;
        QString name;
        int records = 0;
        int errors = 0;
        int warnings = 0;
        QString remark;

        bool operator==(const Row&) const = default;
    };

    explicit SummaryTable(QWidget* parent = nullptr);

    void setSummaryFont(const QFont& font);
    void clearSummary();
    // Leaves the table as if it had been cleared and each of `rows` drawn
    // afresh, drawing again only the rows that change.
    void showRows(const std::vector<Row>& rows);

    [[nodiscard]] const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawRow(const Row& row);
    // The rows drawn must be drawn again, for they were drawn differently.
    void forgetDrawnRows();
    [[nodiscard]] QImage blankImage() const;
    void drawAtScreenScale();

    QImage image_;
    QFont font_;
    // What each row drawn since the table was last all white shows, by type
    // code; none where the row must be drawn again.
    std::map<int, std::optional<Row>> drawn_;
    // The rows the table shows, to draw them again at another scale.
    std::vector<Row> shown_;
    QColor drawnInk_;
};

}  // namespace vaultix::gui
