/*
 * Fills the table of libzip functions, either by looking each name up in a library loaded at run
 * time or by taking the addresses of linked functions. Both ways expand the same list that
 * declares the table's members.
 */
#include "core/platform/zip_library.h"

#include <string>
#include <type_traits>

#ifdef VAULTIX_LIBZIP_SONAME
#include <dlfcn.h>
#endif

namespace vaultix {

namespace {

#ifdef VAULTIX_LIBZIP_SONAME

ZipLibrary load()
{
    // Left loaded for the rest of the run: the table points into it.
    void* const handle = ::dlopen(VAULTIX_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    // dlerror may return null, so the library's name stands in for the reason.
    if (!handle) {
        const char* why = ::dlerror();
        throw ZipLibraryMissing(std::string("Cannot load the ZIP library: ") + (why ? why : VAULTIX_LIBZIP_SONAME));
    }
    ZipLibrary library;
    const auto resolve = [handle](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        // One missing function fails the whole load, so no caller meets a null entry.
        if (!function)
            throw ZipLibraryMissing(std::string("The ZIP library ") + VAULTIX_LIBZIP_SONAME + " lacks " + name);
    };
#define VAULTIX_RESOLVE(name) resolve(library.name, #name);
    VAULTIX_ZIP_FUNCTIONS(VAULTIX_RESOLVE)
#undef VAULTIX_RESOLVE
    return library;
}

#else

ZipLibrary load()
{
    ZipLibrary library;
#define VAULTIX_LINKED(name) library.name = &::name;
    VAULTIX_ZIP_FUNCTIONS(VAULTIX_LINKED)
#undef VAULTIX_LINKED
    return library;
}

#endif

}  // namespace

const ZipLibrary& libzip()
{
    // Initialised once even with several threads calling; if load throws, the static stays
    // uninitialised.
    static const ZipLibrary library = load();
    return library;
}

}  // namespace vaultix
