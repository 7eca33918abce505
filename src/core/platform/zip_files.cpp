/*
 * Opens ZIP archives and file sources through libzip. Archives in memory, and on Windows those on
 * disk too, go through openZipOnSource, which settles who frees the source and turns libzip's
 * error into text; elsewhere zip_open takes the path itself.
 */
#include "core/platform/zip_files.h"

#include "core/platform/file_facts.h"

namespace vaultix {

zip_t* openZipOnSource(const std::function<zip_source_t*(zip_error_t*)>& make, int flags, std::string& failure)
{
    zip_error_t error;
    ::zip_error_init(&error);
    zip_source_t* source = make(&error);
    zip_t* zip = source ? ::zip_open_from_source(source, flags, &error) : nullptr;
    // Either step may have failed. zip_open_from_source takes the source over only on success, so
    // after a failure it must be freed here. The message is copied first, since its text belongs
    // to the error record.
    if (!zip) {
        failure = ::zip_error_strerror(&error);
        if (source)
            ::zip_source_free(source);
    }
    ::zip_error_fini(&error);
    return zip;
}

zip_t* openZipOnBytes(const std::uint8_t* bytes, std::size_t size, int flags, std::string& failure)
{
    // The 0 before `error` tells libzip not to free the buffer, which stays the caller's.
    return openZipOnSource(
        [&](zip_error_t* error) { return ::zip_source_buffer_create(bytes, size, 0, error); }, flags, failure);
}

#ifdef _WIN32

zip_t* openZipArchive(const std::filesystem::path& archive, int flags, std::string& failure)
{
    return openZipOnSource(
        [&](zip_error_t* error) { return ::zip_source_win32w_create(systemPath(archive).c_str(), 0, -1, error); }, flags,
        failure);
}

zip_source_t* zipFileSource(const std::filesystem::path& file, zip_error_t* error)
{
    // Offset 0 and length -1 take the file from its start to its end.
    return ::zip_source_win32w_create(systemPath(file).c_str(), 0, -1, error);
}

#else

zip_t* openZipArchive(const std::filesystem::path& archive, int flags, std::string& failure)
{
    int code = 0;
    zip_t* zip = ::zip_open(archive.c_str(), flags, &code);
    if (!zip) {
        zip_error_t error;
        ::zip_error_init_with_code(&error, code);
        failure = ::zip_error_strerror(&error);
        ::zip_error_fini(&error);
    }
    return zip;
}

zip_source_t* zipFileSource(const std::filesystem::path& file, zip_error_t* error)
{
    return ::zip_source_file_create(file.c_str(), 0, -1, error);
}

#endif

}  // namespace vaultix
