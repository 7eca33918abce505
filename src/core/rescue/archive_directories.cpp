/*
 * Reads the directories of a list of archives in the background and hands them out by index.
 * Reader threads and callers of at() alike take the next archive through readNext, which stores a
 * result or an exception and wakes whoever waits. mutex_ guards the counter, the results and the
 * stopping flag, and is released while an archive is read.
 */
#include "core/rescue/archive_directories.h"

#include "core/platform/parallel_work.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vaultix {

namespace {

ArchiveDirectory readDirectory(const std::filesystem::path& archive)
{
    try {
        const ArchiveExtraction extraction(archive);
        return {{}, extraction.databaseFolderName(), extraction.databaseFileFacts()};
    } catch (const FaultyArchive& fault) {
        // Faults become text here; other exceptions go on to readNext, which keeps them for at().
        return {damagedArchiveText(fault), {}, {}};
    }
}

}  // namespace

std::string damagedArchiveText(const FaultyArchive& fault)
{
    const std::string text = fault.what();
    return "damaged or not a whole backup: " + text.substr(0, text.find('\n'));
}

ArchiveDirectories::ArchiveDirectories(std::vector<std::filesystem::path> archives)
    : archives_(std::move(archives)), read_(archives_.size()), failures_(archives_.size()),
      ready_(archives_.size(), false)
{
    // A quarter of the cores, at least two: the check of the database runs
    // on the others meanwhile.
    const std::size_t readers = std::min(archives_.size(), std::max<std::size_t>(2, coreCount() / 4));
    try {
        for (std::size_t k = 0; k < readers; ++k)
            readers_.emplace_back([this] { readAll(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: the asking threads read the rest.
    }
}

ArchiveDirectories::~ArchiveDirectories()
{
    {
        const std::lock_guard lock(mutex_);
        // A reader in the middle of an archive finishes it first, so the joins may take that long.
        stopping_ = true;
    }
    for (std::thread& reader : readers_)
        reader.join();
}

void ArchiveDirectories::readAll()
{
    std::unique_lock lock(mutex_);
    while (readNext(lock)) {
    }
}

bool ArchiveDirectories::readNext(std::unique_lock<std::mutex>& lock)
{
    if (stopping_ || next_ == archives_.size())
        return false;
    // Counted up under the lock, so each archive goes to one thread.
    const std::size_t k = next_++;
    lock.unlock();
    ArchiveDirectory directory;
    std::exception_ptr failure;
    try {
        directory = readDirectory(archives_[k]);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    read_[k] = std::move(directory);
    failures_[k] = failure;
    ready_[k] = true;
    changed_.notify_all();
    return true;
}

const ArchiveDirectory& ArchiveDirectories::at(std::size_t k)
{
    std::unique_lock lock(mutex_);
    // With next_ at 3, a call for 5 may read 3, 4 and 5 itself; once another thread has taken 5,
    // it waits.
    while (!ready_.at(k) && next_ <= k && readNext(lock)) {
    }
    changed_.wait(lock, [&] { return ready_[k]; });
    if (failures_[k])
        std::rethrow_exception(failures_[k]);
    // The reference stays good after unlocking: slot k is written once and read_ is not resized.
    return read_[k];
}

}  // namespace vaultix
