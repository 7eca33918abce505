#pragma once

#include "platform/file_reading.h"
#include "records/record_files.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vaultix {

// A record type's index and data files as a scan first reads them. What
// reading them threw is kept, to be thrown where the scan would have read
// them itself.
struct RecordTypeFiles {
    RecordFilePaths paths;
    IndexFile index;
    Bytes data;
    std::exception_ptr failure;
};

// Reads the files of one record type: its paths, the index file, then the
// data file into a kept buffer (DataBuffers). Never throws.
[[nodiscard]] RecordTypeFiles readRecordTypeFiles(const std::filesystem::path& dbFolder,
                                                  const std::string& recordTypeName);

// Reads the record types' files on a thread of its own, one record type
// ahead of the walk that takes them: while record type k is walked, the
// files of k + 1 are read. It only reads; nothing it does reaches the user.
// Files read and never taken are dropped unseen.
class ReadAhead {
public:
    ReadAhead(std::filesystem::path dbFolder, std::vector<std::string> recordTypeNames);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The files of record type k, waiting for them while they are read.
    // Record types are taken in order, from 0.
    [[nodiscard]] RecordTypeFiles take(std::size_t k);

private:
    void readAll();

    const std::filesystem::path dbFolder_;
    const std::vector<std::string> names_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<RecordTypeFiles>> read_;
    std::size_t taken_ = 0;  // record types handed to the walk
    bool stopping_ = false;
    std::thread reader_;  // none when the system refused it: take() reads
};

}  // namespace vaultix
