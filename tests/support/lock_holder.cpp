// The other program of the lock tests: takes the lock of the database
// folder it is given, writes the file it is given as the sign that it
// holds it, and keeps it until its standard input ends.
//
//   lock_holder DATABASE-FOLDER SIGN-FILE
//
// Exit status: 0 once it held the lock and let it go, 3 when another
// program held it, 4 on any other failure.

#include "core/platform/console.h"
#include "core/platform/database_lock.h"
#include "core/platform/path_text.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args = vaultix::commandLineArguments(argc, argv);
    if (args.size() != 2)
        return 4;
    try {
        const vaultix::DatabaseLock lock(vaultix::pathFromUtf8(args[0]));
        std::ofstream(vaultix::pathFromUtf8(args[1])) << "held\n";
        while (std::getchar() != EOF) {
        }
        return 0;
    } catch (const vaultix::DatabaseBusy&) {
        return 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 4;
    }
}
