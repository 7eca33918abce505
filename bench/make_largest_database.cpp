// Writes the largest database into a folder of the caller's, for the
// whole-process benchmark: make_largest_database FOLDER [--damaged]. The
// database is FOLDER/Largest.stm; FOLDER must not hold one already.

#include "largest_database.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace vaultix;
namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--damaged") != 0)) {
        std::fprintf(stderr, "usage: make_largest_database FOLDER [--damaged]\n");
        return 2;
    }
    const fs::path target = fs::path(argv[1]) / "Largest.stm";
    if (fs::exists(target)) {
        std::fprintf(stderr, "%s exists\n", target.c_str());
        return 1;
    }
    fs::create_directories(target.parent_path());
    const vaultix::support::LargestDatabase largest(argc == 3);
    fs::copy(largest.folder(), target);
    std::printf("%s\n", target.c_str());
    return 0;
}
