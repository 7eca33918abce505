// The sample databases in examples/ are exactly what the builder makes.

#include "sample_databases.h"
#include "temp_folder.h"

#include "core/platform/file_reading.h"

#include <gtest/gtest.h>


using namespace vaultix;
namespace {

// Compares two folders by name and content, one level deep. A failed ASSERT leaves just this
// function, so the caller still goes on to its next pair.
void expectSameFolders(const std::filesystem::path& expected, const std::filesystem::path& actual)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(expected)) {
        ++files;
        const auto name = entry.path().filename();
        // Stops before a file that is not there would be read.
        ASSERT_TRUE(std::filesystem::exists(actual / name)) << name;
        // Compared inside EXPECT_TRUE, so a difference prints the name and the hint and not the
        // bytes of both files.
        EXPECT_TRUE(vaultix::readWholeFile(entry.path()) == vaultix::readWholeFile(actual / name))
            << name << " differs: run make_examples examples/ to regenerate";
    }
    // The loop sees just names in `expected`; equal counts rule out extra entries in `actual`.
    EXPECT_EQ(files, static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(actual),
                                                            std::filesystem::directory_iterator())));
}

TEST(Examples, AreRegeneratedByteForByte)
{
    // The samples are only read: the new copies are written to a temporary folder.
    const std::filesystem::path examples = VAULTIX_EXAMPLES_DIR;
    support::TempFolder dir;
    support::familyDatabase().write(dir / support::FamilyFolderName, support::FamilySizeType);
    support::damagedDatabase().write(dir / support::DamagedFolderName, support::DamagedSizeType);
    expectSameFolders(dir / support::FamilyFolderName, examples / support::FamilyFolderName);
    expectSameFolders(dir / support::DamagedFolderName, examples / support::DamagedFolderName);
}

}  // namespace
