/*
 * Lets libzip build a ZIP archive in memory instead of in a file. The constructor opens an archive
 * on a Target, add() registers the members' sources, and close() makes libzip read them and write
 * the result through the Target's write commands. Output gathers in writing and becomes committed
 * only when libzip commits it. close() is called once, after the last add(), and moves the
 * committed bytes out.
 */
#include "core/backup/memory_archive.h"

#include "core/backup/callback_source.h"
#include "core/platform/io_error.h"
#include "core/platform/zip_files.h"

#include <cstring>

namespace vaultix {

// The archive's bytes as a libzip source that can be read and written:
// what was committed, and what libzip is writing in its place.
struct MemoryArchive::Target : CallbackSource {
    Bytes committed;
    Bytes writing;
    // Only sizes the reservation: an archive that grows larger costs a reallocation, not a
    // failure.
    std::size_t expected = 0;
    std::size_t readAt = 0;
    std::size_t writeAt = 0;

    // A new position from a seek's arguments, within `length` bytes.
    zip_int64_t seek(std::size_t& position, std::size_t length, void* data, zip_uint64_t size)
    {
        // Handles offsets from the start, the current position or the end. It records a position
        // outside the length in error_ itself, so -1 is returned without fail().
        const zip_int64_t moved = ::zip_source_seek_compute_offset(position, length, data, size, &error_);
        if (moved < 0)
            return -1;
        position = static_cast<std::size_t>(moved);
        return 0;
    }

    zip_int64_t write(const void* data, zip_uint64_t length)
    {
        // Overwrites in place and grows only past the end, as libzip seeks back to complete
        // headers. With 100 bytes written and writeAt at 90, 20 more bytes make the size 110,
        // while 5 leave it at 100.
        const std::size_t end = writeAt + static_cast<std::size_t>(length);
        if (end > writing.size())
            writing.resize(end);
        std::memcpy(writing.data() + writeAt, data, static_cast<std::size_t>(length));
        writeAt = end;
        return static_cast<zip_int64_t>(length);
    }

    zip_int64_t stat(void* data, zip_uint64_t length)
    {
        if (length < sizeof(zip_stat_t))
            return fail(ZIP_ER_INVAL);
        auto* stat = static_cast<zip_stat_t*>(data);
        ::zip_stat_init(stat);
        stat->size = committed.size();
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command) override
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_OPEN:
            readAt = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(committed, readAt, data, length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_SEEK:
            return seek(readAt, committed.size(), data, length);
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(readAt);
        case ZIP_SOURCE_BEGIN_WRITE:
            writing = Bytes();
            writing.reserve(expected);
            writeAt = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            return write(data, length);
        case ZIP_SOURCE_SEEK_WRITE:
            // Never past the end: no byte of the archive is left unwritten.
            return seek(writeAt, writing.size(), data, length);
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(writeAt);
        case ZIP_SOURCE_COMMIT_WRITE:
            committed = std::move(writing);
            // A moved-from buffer has no promised content, so it is set to empty explicitly.
            writing = Bytes();
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // What was committed before stays as it was.
            writing = Bytes();
            return 0;
        case ZIP_SOURCE_REMOVE:
            committed = Bytes();
            return 0;
        case ZIP_SOURCE_FREE:
            // Nothing is deleted, unlike in DeflatedFile::Reading: target_ owns the Target, and
            // close() takes the committed bytes from it after libzip has freed the source.
            return 0;
        default:
            return fail(ZIP_ER_OPNOTSUPP);
        }
    }
};

MemoryArchive::MemoryArchive(const std::string& what, std::size_t expectedBytes) : target_(std::make_unique<Target>())
{
    target_->expected = expectedBytes;
    std::string failure;
    zip_ = openZipOnSource(
        [&](zip_error_t* error) {
            return ::zip_source_function_create(&CallbackSource::callback,
                                                       static_cast<CallbackSource*>(target_.get()), error);
        },
        ZIP_TRUNCATE, failure);
    if (!zip_)
        throw IoError("Cannot create " + what + ": " + failure);
}

MemoryArchive::~MemoryArchive()
{
    // The archive frees its source, which is done with the target then.
    if (zip_)
        ::zip_discard(zip_);
}

void MemoryArchive::add(const std::string& name, zip_source_t* source, const std::string& what)
{
    zip_int64_t index = -1;
    if (source) {
        // On success the archive owns the source; on failure it is still ours and is freed below.
        // Without ZIP_FL_OVERWRITE a name that is already in the archive is refused.
        index = ::zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0)
            ::zip_source_free(source);
    }
    // The source says its bytes are deflated: they are stored as they are,
    // and the level is never used.
    if (index < 0 || ::zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
        throw IoError("Cannot add " + what + ": " + ::zip_strerror(zip_));
}

Bytes MemoryArchive::close(const std::string& what)
{
    // The added sources are read only now, so what they borrow from must live until here. On
    // failure zip_ stays set and the destructor discards the archive.
    if (::zip_close(zip_) != 0)
        throw IoError("Cannot write " + what + ": " + ::zip_strerror(zip_));
    // zip_close has freed the archive; the null keeps the destructor from discarding it again.
    zip_ = nullptr;
    return std::move(target_->committed);
}

}  // namespace vaultix
