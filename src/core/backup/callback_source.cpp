/*
 * Carries libzip's C callback to a virtual command(): errors and exceptions become a code kept in
 * error_, which libzip then fetches through ZIP_SOURCE_ERROR.
 */
#include "core/backup/callback_source.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vaultix {

CallbackSource::CallbackSource()
{
    ::zip_error_init(&error_);
}

CallbackSource::~CallbackSource()
{
    ::zip_error_fini(&error_);
}

zip_int64_t CallbackSource::callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    // The state must have been passed as a CallbackSource*, because the void* is cast straight
    // back to that type.
    auto* source = static_cast<CallbackSource*>(state);
    try {
        if (command == ZIP_SOURCE_ERROR)
            return ::zip_error_to_data(&source->error_, data, length);
        return source->command(data, length, command);
    } catch (const std::bad_alloc&) {
        return source->fail(ZIP_ER_MEMORY);
    } catch (...) {
        return source->fail(ZIP_ER_INTERNAL);
    }
}

zip_int64_t CallbackSource::fail(int code)
{
    ::zip_error_set(&error_, code, 0);
    return -1;
}

zip_int64_t CallbackSource::read(const Bytes& bytes, std::size_t& at, void* data, zip_uint64_t length)
{
    // Needs at <= bytes.size(), or the subtraction wraps; at the end count is 0, which tells
    // libzip the data is over.
    const std::size_t count = std::min(static_cast<std::size_t>(length), bytes.size() - at);
    std::memcpy(data, bytes.data() + at, count);
    at += count;
    return static_cast<zip_int64_t>(count);
}

}  // namespace vaultix
