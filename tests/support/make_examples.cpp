// Writes the sample databases into the folder given (the project's
// examples/ folder), replacing them.

#include "sample_databases.h"

#include <exception>
#include <filesystem>
#include <iostream>

// Both builders run before the loop starts, so when either throws, the folders already there are
// untouched. Each folder is removed whole before it is written, so nothing of an earlier run
// stays. Ends with 16 on wrong usage and 8 on any standard exception.
int main(int argc, char** argv)
{
    using namespace vaultix::support;
    if (argc != 2) {
        std::cerr << "usage: make_examples EXAMPLES_FOLDER\n";
        return 16;
    }
    try {
        const std::filesystem::path folder = argv[1];
        for (const auto& [name, builder, sizeType] :
             {std::tuple{FamilyFolderName, familyDatabase(), FamilySizeType},
              std::tuple{DamagedFolderName, damagedDatabase(), DamagedSizeType}}) {
            std::filesystem::remove_all(folder / name);
            builder.write(folder / name, sizeType);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_examples: " << error.what() << '\n';
        return 8;
    }
}
