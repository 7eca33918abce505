/*
 * Runs a job against a file system that fails or stops at a chosen operation, and reads database
 * folders back as text that can be compared. A caller can raise `at` from run to run until the end
 * is JobEnd::Finished, which means that the job was over before the fault was reached.
 */
#include "crash_sweep.h"

#include "faulty_file_system.h"
#include "files_on_disk.h"
#include "core/platform/file_reading.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vaultix::support {

namespace fs = std::filesystem;

FaultRun runWithFault(Fault fault, int at, const std::function<bool(FileSystem&)>& job, int errorCode)
{
    if (fault != Fault::Crash) {
        const auto mode = fault == Fault::FailFromThen ? FaultyFileSystem::Mode::FailFromThen
                                                       : FaultyFileSystem::Mode::FailOnce;
        const auto counted = fault == Fault::FailListing ? FaultyFileSystem::Counted::Listings
                                                         : FaultyFileSystem::Counted::Operations;
        FaultyFileSystem files(at, mode, errorCode, counted);
        FaultRun run;
        // A job tells of a failure by giving false or by throwing, and both set reported. It is
        // kept apart from end: a job that met the fault and still gave true ends as Failed with
        // reported false.
        try {
            run.reported = !job(files);
        } catch (const std::exception& error) {
            run.reported = true;
            run.error = error.what();
        }
        run.end = files.failed() ? JobEnd::Failed : JobEnd::Finished;
        run.failedOperation = files.failedOperation();
        run.failedInClearing = run.failedOperation.starts_with("delete ") ||
                               run.failedOperation.starts_with("remove folder ");
        return run;
    }
#ifdef _WIN32
    ADD_FAILURE() << "a stop needs a child process ended at once, and Windows has no fork()";
    return {};
#else
    // The child works on a copy of the memory, so what the job changes in the caller's variables
    // is lost and only its work on files remains. The exit code alone comes back, and reported
    // stays false.
    const pid_t child = ::fork();
    if (child == 0) {
        FaultyFileSystem files(at, FaultyFileSystem::Mode::Crash);
        try {
            job(files);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the job's process ended abnormally";
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(code == 0 || code == FaultyFileSystem::CrashExitCode) << code;
    FaultRun run;
    run.end = code == FaultyFileSystem::CrashExitCode ? JobEnd::Stopped : JobEnd::Finished;
    return run;
#endif
}

namespace {

std::string bytesOf(const fs::path& path)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link reads as missing, and so does a folder.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return "<missing>";
    return fileText(path);
}

}  // namespace

Units recordUnits(const fs::path& folder, const std::vector<std::string>& recordTypes,
                  const std::vector<std::string>& singleFiles)
{
    Units units;
    for (const std::string& type : recordTypes)
        for (const char* extension : {".dat", ".ind", ".spc"})
            units[type] += bytesOf(folder / (type + extension)) + "|";
    for (const std::string& file : singleFiles)
        units[file] = bytesOf(folder / file);
    return units;
}

void copyFolder(const fs::path& from, const fs::path& to)
{
    fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace vaultix::support
