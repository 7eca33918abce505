// Opening the largest database in the window, off screen, with Advanced and
// All Records: from the folder change to the window painted with a page
// added for every record type (a page builds its controls when it is first
// shown), against the core's walk over the same database alone (no window)
// in the same run.

#include "bench_support.h"
#include "ratio_reporter.h"

#include "gui/pickers/directory_list_box.h"
#include "largest_database.h"
#include "gui/window/main_window.h"
#include "gui/common/dialog_responders.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"
#include "temp_folder.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>

using namespace vaultix;

namespace {

support::LargestDatabase& largest()
{
    return bench::largestDatabase(true);
}

// Each round starts as the first opening in a process does: the memory the
// last round freed goes back to the system. Left to itself, the allocator
// keeps it or not depending on where the last freed block lay, which made
// the same walk take from 40 to 150 ms from one layout to the next.
void forgetFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString qPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// The walk alone: the core opens the database as the window would.
void CoreOpenAdvancedAllRecords(benchmark::State& state)
{
    bench::SilentUi ui;
    RealFileSystem files;
    Session session(files, ui);
    session.setAdvanced(true);
    session.setShowAllRecords(true);
    for (auto _ : state) {
        state.PauseTiming();
        session.openFolder(largest().folder().parent_path());
        forgetFreedMemory();
        state.ResumeTiming();
        session.openFolder(largest().folder());
        benchmark::DoNotOptimize(session.scanners().size());
    }
    state.counters["types"] = static_cast<double>(session.scanners().size());
}
BENCHMARK(CoreOpenAdvancedAllRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void WindowOpenAdvancedAllRecords(benchmark::State& state)
{
    const support::TempFolder appdata;
    std::filesystem::create_directories(appdata / "Stirpex Software");
    std::ofstream(appdata / "Stirpex Software" / "vaultix.INI") << "[Form]\nexpert=1\n";
    // The database left in each round has errors: its advice is answered.
    gui::dialogResponders().message = [](const gui::ShownMessage&) { return Answer::Ok; };

    gui::MainWindow::Options options;
    options.settingsLocation.appdata = appdata.path().string();
    options.programFile = "vaultix";
    options.startFolder = qPath(largest().folder().parent_path());
    auto window = std::make_unique<gui::MainWindow>(options);
    window->show();
    window->startUpOnce();
    window->session().setShowAllRecords(true);
    auto* folders = window->findChild<gui::DirectoryListBox*>(QStringLiteral("folderList"));

    for (auto _ : state) {
        state.PauseTiming();
        folders->setDirectory(qPath(largest().folder().parent_path()));
        QApplication::processEvents();
        forgetFreedMemory();
        state.ResumeTiming();
        folders->setDirectory(qPath(largest().folder()));
        window->repaint();
        benchmark::DoNotOptimize(window->recordTypePages().size());
    }
    state.counters["pages"] = static_cast<double>(window->recordTypePages().size());
    window->close();
    gui::dialogResponders().message = {};
}
BENCHMARK(WindowOpenAdvancedAllRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Database of %d record types in %s\n", support::LargestDatabase::RecordTypes,
                largest().folder().string().c_str());
    return vaultix::bench::runWithRatios(argc, argv,
                                         {{"WindowOpenAdvancedAllRecords/real_time", "CoreOpenAdvancedAllRecords/real_time"}});
}
