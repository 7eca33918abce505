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

// An archive as its directory describes it, before anything is unpacked.
struct ArchiveDirectory {
    std::string fault;   // why it cannot be read at all; empty when it can
    std::string folder;  // the database folder it holds
    std::vector<ArchivedFile> files;
};

// The directories of archives, read one after the other, in order, on a
// thread of their own from the moment they are asked for: reading one reads
// the whole archive, and they are there by the time the search comes to
// them. Reading stops when this goes.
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

    std::vector<std::filesystem::path> archives_;
    std::vector<ArchiveDirectory> read_;
    std::vector<std::exception_ptr> failures_;
    std::size_t done_ = 0;  // how many have been read
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};

}  // namespace vaultix
