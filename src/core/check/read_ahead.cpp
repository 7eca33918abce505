/*
 * Loads record types' index and data files on a background thread while the caller still works on
 * the one before. The thread and take() share taken_, the limit up to which the thread may read,
 * and read_, where it leaves each result, both under one mutex. With taken_ at 0 the files of 0
 * are read at once; take(0) raises it to 1, which releases the reading of 1.
 */
#include "check/read_ahead.h"

#include "check/data_buffers.h"

#include <system_error>
#include <utility>

namespace vaultix {

RecordTypeFiles readRecordTypeFiles(const std::filesystem::path& dbFolder, const std::string& recordTypeName)
{
    RecordTypeFiles files;
    try {
        files.paths = recordFilePaths(dbFolder, recordTypeName);
        files.index = IndexFile::load(files.paths.index);
        files.data = DataBuffers::take();
        readWholeFileInto(files.paths.data, files.data, MaxDataFileBytes);
    } catch (...) {
        // The exception travels in the result, since one that left the reader thread's function
        // would end the program.
        files.failure = std::current_exception();
        DataBuffers::giveBack(std::move(files.data));
        files.data = Bytes();
    }
    return files;
}

ReadAhead::ReadAhead(std::filesystem::path dbFolder, std::vector<std::string> recordTypeNames)
    : dbFolder_(std::move(dbFolder)), names_(std::move(recordTypeNames)), read_(names_.size())
{
    try {
        reader_ = std::thread([this] { readAll(); });
    } catch (const std::system_error&) {
        // Without a thread of its own, every record type is read when taken.
    }
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that the reader cannot test its condition, miss the change and
        // then sleep through the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable())
        reader_.join();
    // After the join no other thread touches read_, so no lock is needed.
    for (std::optional<RecordTypeFiles>& files : read_)
        if (files)
            DataBuffers::giveBack(std::move(files->data));
}

void ReadAhead::readAll()
{
    for (std::size_t k = 0; k < names_.size(); ++k) {
        {
            // One record type ahead of the walk: its buffer is the one the
            // walk before last gave back.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || k <= taken_; });
            if (stopping_)
                return;
        }
        RecordTypeFiles files = readRecordTypeFiles(dbFolder_, names_[k]);
        {
            const std::lock_guard lock(mutex_);
            read_[k] = std::move(files);
        }
        changed_.notify_all();
    }
}

RecordTypeFiles ReadAhead::take(std::size_t k)
{
    if (!reader_.joinable())
        return readRecordTypeFiles(dbFolder_, names_.at(k));
    std::unique_lock lock(mutex_);
    taken_ = k + 1;
    changed_.notify_all();
    changed_.wait(lock, [&] { return read_.at(k).has_value(); });
    RecordTypeFiles files = std::move(*read_[k]);
    // The slot is emptied and the reader does not fill it again, so each k can be taken once.
    read_[k].reset();
    return files;
}

}  // namespace vaultix
