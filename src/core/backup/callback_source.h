#pragma once

#include "core/platform/file_reading.h"

#include <zip.h>

namespace vaultix {

// A libzip source made of callbacks: its error record, how it fails a
// command, and the one callback that hands it libzip's commands and keeps
// every exception out of libzip's frames.
class CallbackSource {
public:
    CallbackSource();
    virtual ~CallbackSource();
    CallbackSource(const CallbackSource&) = delete;
    CallbackSource& operator=(const CallbackSource&) = delete;

    // For zip_source_function_create, with the source as its state.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);

protected:
    // One of libzip's commands; ZIP_SOURCE_ERROR is answered by callback().
    virtual zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t command) = 0;

    // Keeps the error `code` for libzip to ask about, and says the command failed.
    zip_int64_t fail(int code);
    // Copies up to `length` bytes of `bytes` from `at` into `data`, and
    // moves `at` on past them.
    static zip_int64_t read(const Bytes& bytes, std::size_t& at, void* data, zip_uint64_t length);

    zip_error_t error_{};
};

}  // namespace vaultix
