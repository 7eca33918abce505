#pragma once

#include "core/backup/archive_extraction.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vaultix {

// An archive as its directory describes it, before anything else is read.
struct ArchiveDirectory {
    std::string fault;   // why it cannot be read at all; empty when it can
    std::string folder;  // the database folder it holds
    std::vector<ArchivedFile> files;
};

// How a rescue names an archive it cannot use for its faults, in a line.
[[nodiscard]] std::string damagedArchiveText(const FaultyArchive& fault);

// The directories of archives, read in order on a few threads of their own
// from the moment they are asked for: reading one reads the whole archive,
// and they are there by the time the search comes to them. A thread that
// asks for one not yet read reads the next ones itself rather than wait.
// Reading stops when this goes.
class ArchiveDirectories {
public:
    explicit ArchiveDirectories(std::vector<std::filesystem::path> archives);
    ~ArchiveDirectories();
    ArchiveDirectories(const ArchiveDirectories&) = delete;
    ArchiveDirectories& operator=(const ArchiveDirectories&) = delete;

    [[nodiscard]] std::size_t size() const { return archives_.size(); }
    // Archive k's directory, once it has been read; it stays while this
    // lives. Any thread may ask. Throws what reading it threw, the
    // archive's faults aside (they are its `fault`).
    [[nodiscard]] const ArchiveDirectory& at(std::size_t k);

private:
    void readAll();
    // Takes the next archive no thread has taken and reads it, unlocking
    // meanwhile; false when none is left.
    bool readNext(std::unique_lock<std::mutex>& lock);

    std::vector<std::filesystem::path> archives_;
    std::vector<ArchiveDirectory> read_;
    std::vector<std::exception_ptr> failures_;
    std::vector<bool> ready_;
    std::size_t next_ = 0;  // the first archive no thread has taken
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> readers_;
};

}  // namespace vaultix
