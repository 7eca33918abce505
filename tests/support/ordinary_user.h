#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vaultix::support {

// Runs `work` in a child process as an ordinary user, whose file modes
// bind it as they bind the program's users (root passes them all): when
// the tests run as root, the child becomes the user "nobody" and `owned`
// (the test's folder) is made that user's first. Gives what `work`
// returned; -1 when no ordinary user could be had, with the reason in
// `why`. POSIX only.
int asOrdinaryUser(const std::filesystem::path& owned, const std::function<int()>& work, std::string& why);

}  // namespace vaultix::support
