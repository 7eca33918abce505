#pragma once

#include <cstdio>
#include <filesystem>

namespace vaultix::support {

// Another program of ours holding a database's lock: the lock_holder test
// program, started as a real process, which takes the lock as every job
// that writes does and keeps it until it is let go.
class LockHoldingProgram {
public:
    // Starts the holder on `database`; it writes `sign` once it holds the
    // lock.
    LockHoldingProgram(const std::filesystem::path& database, const std::filesystem::path& sign);
    // Lets go, if not let go yet.
    ~LockHoldingProgram();
    LockHoldingProgram(const LockHoldingProgram&) = delete;
    LockHoldingProgram& operator=(const LockHoldingProgram&) = delete;

    // Waits until it holds the lock; false when it never came to (a
    // freshly started program takes a moment, more under Wine).
    bool waitUntilHeld();
    // Ends its input: it lets go of the lock and ends. Gives its exit
    // status (0 once it held the lock and let go, 3 when another program
    // held it, 4 on any other failure).
    int letGo();

private:
    std::FILE* pipe_ = nullptr;
    std::filesystem::path sign_;
};

}  // namespace vaultix::support
