#include "core/rescue/archive_directories.h"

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
        const std::string text = fault.what();
        return {"damaged or not a whole backup: " + text.substr(0, text.find('\n')), {}, {}};
    }
}

}  // namespace

ArchiveDirectories::ArchiveDirectories(std::vector<std::filesystem::path> archives)
    : archives_(std::move(archives)), read_(archives_.size()), failures_(archives_.size())
{
    if (archives_.empty())
        return;
    try {
        reader_ = std::thread([this] { readAll(); });
    } catch (const std::system_error&) {
        // Without a thread each is read when it is taken.
    }
}

ArchiveDirectories::~ArchiveDirectories()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (reader_.joinable())
        reader_.join();
}

void ArchiveDirectories::readAll()
{
    for (std::size_t k = 0; k < archives_.size(); ++k) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        ArchiveDirectory directory;
        std::exception_ptr failure;
        try {
            directory = readDirectory(archives_[k]);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            read_[k] = std::move(directory);
            failures_[k] = failure;
            done_ = k + 1;
        }
        changed_.notify_all();
    }
}

const ArchiveDirectory& ArchiveDirectories::at(std::size_t k)
{
    std::unique_lock lock(mutex_);
    if (!reader_.joinable()) {
        // Without a thread of its own, each is read when it is first asked for.
        while (done_ <= k) {
            read_[done_] = readDirectory(archives_.at(done_));
            ++done_;
        }
    }
    changed_.wait(lock, [&] { return done_ > k; });
    if (failures_.at(k))
        std::rethrow_exception(failures_[k]);
    return read_[k];
}

}  // namespace vaultix
