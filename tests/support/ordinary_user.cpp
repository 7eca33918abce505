/*
 * Runs the work in a forked child and hands its result back through the child's exit status, so
 * only values from 0 to 255 come through, and 125 is kept for a failed change of user. When run as
 * root, the folder is handed over before the fork, while the process still has the right to do so.
 */
#include "ordinary_user.h"

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vaultix::support {

namespace fs = std::filesystem;

int asOrdinaryUser(const fs::path& owned, const std::function<int()>& work, std::string& why)
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (uid == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            why = "running as root, and there is no user \"nobody\" to run as";
            return -1;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // The folder and everything in it become the user's, and the way to
        // it open to every user.
        if (::chown(owned.c_str(), uid, gid) != 0) {
            why = std::string("cannot give the test's folder to \"nobody\": ") + std::strerror(errno);
            return -1;
        }
        // lchown changes a symbolic link itself and not the file it points to, which may lie
        // outside the folder.
        for (const auto& entry : fs::recursive_directory_iterator(owned))
            (void)::lchown(entry.path().c_str(), uid, gid);
        for (fs::path up = owned.parent_path(); !up.empty() && up != up.parent_path(); up = up.parent_path()) {
            std::error_code ignored;
            fs::permissions(up, fs::perms::others_exec, fs::perm_options::add, ignored);
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is changed, the child may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(125);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        why = "the child process ended abnormally";
        return -1;
    }
    if (WEXITSTATUS(status) == 125) {
        why = "cannot become the user \"nobody\"";
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace vaultix::support
