// The Windows programs declare themselves long-path aware in their
// manifest, so that Windows hands them paths of any length.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

namespace {

// The manifest a program file carries, as text; empty when it has none.
std::string manifestOf(const std::filesystem::path& program)
{
    HMODULE module = ::LoadLibraryExW(std::filesystem::absolute(program).make_preferred().c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    std::string text;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = ::LoadResource(module, found))
            text.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return text;
}

TEST(ProgramManifest, TheCommandLineTakesPathsOfAnyLength)
{
    const std::string manifest = manifestOf(VAULTIX_CLI_PROGRAM);
    ASSERT_FALSE(manifest.empty()) << VAULTIX_CLI_PROGRAM;
    const auto aware = manifest.find("<longPathAware");
    ASSERT_NE(aware, std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</longPathAware>", aware), std::string::npos) << manifest;
}

}  // namespace
