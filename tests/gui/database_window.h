#pragma once

#include "database_builder.h"
#include "files_on_disk.h"
#include "person_schema.h"
#include "gui_test_support.h"
#include "gui/pages/record_type_page.h"
#include "gui/pages/report_list_view.h"
#include "temp_folder.h"
#include "gui/window/main_window.h"

#include "core/platform/file_reading.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>

namespace vaultix::support {

// A window over its own settings and home folders, and a small database of
// one record type, Person, that a test fills and damages before opening.
class DatabaseWindow {
public:
    DatabaseWindow()
    {
        qputenv("HOME", home.path().string().c_str());
        declarePersonSchema(db, {{"Father", "Person"}});
    }

    PlannedRecord& person(int rin, const std::string& name = "Ann") { return db.add("Person", rin, {{"Name", name}, {"Sex", 2}}); }

    [[nodiscard]] std::filesystem::path folder() const { return dir / "Test.stx"; }

    // A window started in `start` (by default the database, which it then
    // opens at once), with Advanced as given, its jobs and settings going
    // through `files` (by default the machine's own).
    std::unique_ptr<gui::MainWindow> window(bool advanced, const std::filesystem::path& start = {},
                                            FileSystem* files = nullptr)
    {
        std::filesystem::create_directories(appdata / "Stirpex Software");
        std::ofstream(appdata / "Stirpex Software" / "vaultix.INI") << "[Form]\nexpert=" << (advanced ? 1 : 0) << "\n";
        gui::MainWindow::Options options;
        options.settingsLocation.appdata = appdata.path().string();
        options.programFile = "vaultix";
        options.startFolder = qPath(start.empty() ? folder() : start);
        options.fileSystem = files;
        auto opened = std::make_unique<gui::MainWindow>(options);
        opened->show();
        opened->startUpOnce();
        return opened;
    }

    // Writes the database and opens it.
    std::unique_ptr<gui::MainWindow> open(bool advanced = false)
    {
        db.write(folder(), 0);
        return window(advanced);
    }

    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return folder() / name; }

    TempFolder appdata;
    TempFolder home;
    TempFolder dir;
    DatabaseBuilder db;
};

inline gui::RecordTypePage* recordTypePage(gui::MainWindow& window, std::size_t index = 0)
{
    if (index >= window.recordTypePages().size())
        qFatal("no record-type page %zu", index);
    gui::RecordTypePage* page = window.recordTypePages()[index];
    control<QTabWidget>(window, "pages")->setCurrentWidget(page);
    return page;
}

inline gui::ReportListView* recordList(gui::RecordTypePage* page) { return control<gui::ReportListView>(*page, "recordList"); }
// The field list, once a record's fields have been shown.
inline gui::ReportListView* fieldList(gui::RecordTypePage* page) { return control<gui::ReportListView>(*page, "fieldList"); }
inline bool fieldListShown(gui::RecordTypePage* page)
{
    const auto* list = page->findChild<gui::ReportListView*>(QStringLiteral("fieldList"));
    return list && list->isVisible();
}
inline QPushButton* eraseButton(gui::RecordTypePage* page) { return control<QPushButton>(*page, "eraseButton"); }

// The text of every cell of a list, row by row.
inline QList<QStringList> cells(const QAbstractItemView* list)
{
    QList<QStringList> result;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < model->columnCount(); ++column)
            line << model->index(row, column).data().toString();
        result << line;
    }
    return result;
}

inline QStringList headers(const QAbstractItemView* list)
{
    QStringList result;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        result << list->model()->headerData(column, Qt::Horizontal).toString();
    return result;
}

// The row whose Status column reads `status`; -1 when none does.
inline int rowWithStatus(const QAbstractItemView* list, const QString& status)
{
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 1).data().toString() == status)
            return row;
    return -1;
}

// Clicks a row as the user would.
inline void clickRow(QAbstractItemView* list, int row)
{
    const QModelIndex index = list->model()->index(row, 1);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

}  // namespace vaultix::support
