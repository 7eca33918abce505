/*
 * Deflates bytes with libdeflate and offers the result to libzip as an entry that is compressed
 * already. The constructor takes the time and attributes from the path, but the length, CRC-32 and
 * data from the bytes it is given. source() then wraps the object in a Reading, which answers
 * libzip's commands from those fields and keeps a read position of its own.
 */
#include "core/backup/deflated_file.h"

#include "core/backup/callback_source.h"
#include "core/platform/io_error.h"
#include "core/platform/zip_files.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>

namespace vaultix {

namespace {

// Deflate's usual balance of speed and size.
constexpr int kCompressionLevel = 6;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Gives a raw deflate stream, with no zlib or gzip header around it, which is the form a ZIP entry
// stores.
Bytes deflated(const Bytes& bytes, const std::string& what)
{
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor)
        throw std::bad_alloc();
    Bytes result(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()));
    const std::size_t length =
        libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), result.data(), result.size());
    // The bound is what the worst input needs: this is never short of room.
    if (length == 0)
        throw IoError("Cannot deflate " + what);
    result.resize(length);
    // The buffer was sized for the worst case, and the result is kept as long as its DeflatedFile.
    result.shrink_to_fit();
    return result;
}

}  // namespace

// One reading of the deflated bytes by libzip.
struct DeflatedFile::Reading : CallbackSource {
    const DeflatedFile& file;
    std::size_t at = 0;

    explicit Reading(const DeflatedFile& deflatedFile) : file(deflatedFile) {}

    zip_int64_t stat(void* data, zip_uint64_t length)
    {
        if (length < sizeof(zip_stat_t))
            return fail(ZIP_ER_INVAL);
        auto* stat = static_cast<zip_stat_t*>(data);
        ::zip_stat_init(stat);
        // libzip heeds a field only when its bit is set in valid, so these bits and the
        // assignments below must change together.
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                       ZIP_STAT_ENCRYPTION_METHOD;
        stat->size = file.size_;
        stat->comp_size = file.deflated_.size();
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = file.crc_;
        stat->mtime = file.modified_;
        stat->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command) override
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // The readable set does not include the attributes command; without its own bit libzip
            // would not ask for them.
            return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
        case ZIP_SOURCE_OPEN:
            // Each opening starts from the first byte, so the source can be read more than once.
            at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read(file.deflated_, at, data, length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat(data, length);
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
            if (length < sizeof(zip_file_attributes_t))
                return fail(ZIP_ER_INVAL);
            std::memcpy(data, &file.attributes_, sizeof(zip_file_attributes_t));
            return sizeof(zip_file_attributes_t);
        case ZIP_SOURCE_FREE:
            // libzip owns the Reading once source() has succeeded, and this is its last command:
            // nothing may touch the object afterwards, callback() included.
            delete this;
            return 0;
        default:
            return fail(ZIP_ER_OPNOTSUPP);
        }
    }
};

DeflatedFile::DeflatedFile(const std::filesystem::path& path, const Bytes& bytes, const std::string& what)
{
    // The entry says of the file what libzip reads from it, as when libzip
    // deflated the file itself. libzip only looks at the file's status: it
    // never opens it here.
    zip_error_t error;
    ::zip_error_init(&error);
    zip_source_t* file = zipFileSource(path, &error);
    zip_stat_t stat;
    ::zip_stat_init(&stat);
    ::zip_file_attributes_init(&attributes_);
    const bool described = file && ::zip_source_stat(file, &stat) == 0 &&
                           ::zip_source_get_file_attributes(file, &attributes_) == 0;
    // Copied into a string before the source and the error record are released below, since the
    // text belongs to them. Without a source the reason is in error, otherwise in the source's own
    // record.
    const std::string failure =
        described ? std::string() : ::zip_error_strerror(file ? ::zip_source_error(file) : &error);
    if (file)
        ::zip_source_free(file);
    ::zip_error_fini(&error);
    if (!described)
        throw IoError("Cannot add " + what + ": " + failure);
    // When the file's status gives no time, the entry gets the current one.
    modified_ = (stat.valid & ZIP_STAT_MTIME) != 0 ? stat.mtime : std::time(nullptr);

    size_ = bytes.size();
    crc_ = libdeflate_crc32(0, bytes.data(), bytes.size());
    deflated_ = deflated(bytes, what);
}

zip_source_t* DeflatedFile::source(zip_error_t* error) const
{
    auto reading = std::make_unique<Reading>(*this);
    // The cast to the base is needed because callback() turns the void* back into a
    // CallbackSource*. On failure the unique_ptr still owns the Reading and deletes it.
    zip_source_t* source =
        ::zip_source_function_create(&CallbackSource::callback, static_cast<CallbackSource*>(reading.get()), error);
    if (source)
        reading.release();  // freed when libzip frees the source
    return source;
}

}  // namespace vaultix
