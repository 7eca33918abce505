#pragma once

#include "core/platform/io_error.h"

#include <zip.h>

namespace vaultix {

// The libzip functions the program calls.
#define VAULTIX_COMMON_ZIP_FUNCTIONS(F)                                                          \
    F(zip_close) F(zip_discard) F(zip_error_fini) F(zip_error_init) F(zip_error_set)             \
    F(zip_error_strerror) F(zip_error_to_data) F(zip_fclose) F(zip_file_add)                     \
    F(zip_file_attributes_init) F(zip_file_get_external_attributes) F(zip_file_strerror)         \
    F(zip_fopen_index) F(zip_fread) F(zip_get_error) F(zip_get_name) F(zip_get_num_entries)      \
    F(zip_open_from_source) F(zip_set_file_compression) F(zip_source_error) F(zip_source_free)   \
    F(zip_source_buffer_create) F(zip_source_function_create) F(zip_source_get_file_attributes)                              \
    F(zip_source_seek_compute_offset) F(zip_source_stat) F(zip_stat_index) F(zip_stat_init)      \
    F(zip_strerror)
#ifdef _WIN32
#define VAULTIX_ZIP_FUNCTIONS(F) VAULTIX_COMMON_ZIP_FUNCTIONS(F) F(zip_source_win32w_create)
#else
#define VAULTIX_ZIP_FUNCTIONS(F) \
    VAULTIX_COMMON_ZIP_FUNCTIONS(F) F(zip_error_init_with_code) F(zip_open) F(zip_source_file_create)
#endif

// libzip, reached through one table: libzip().zip_close(archive). Where
// libzip is a shared library of the system it is loaded on the first call,
// when an archive is first made or read. It brings the system's crypto
// library along, and loading the two costs every start of the program some
// milliseconds, a check's that never touches an archive included. Where
// libzip is linked in whole, the table holds its functions.
struct ZipLibrary {
#define VAULTIX_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    VAULTIX_ZIP_FUNCTIONS(VAULTIX_ZIP_MEMBER)
#undef VAULTIX_ZIP_MEMBER
};

// libzip could not be loaded: the text says why.
class ZipLibraryMissing : public IoError {
public:
    using IoError::IoError;
};

// The table, loaded on the first call. Throws ZipLibraryMissing; a later
// call tries again.
[[nodiscard]] const ZipLibrary& libzip();

}  // namespace vaultix
