#include "lock_holding_program.h"

#include "core/platform/path_text.h"

#include <chrono>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vaultix::support {

namespace fs = std::filesystem;

namespace {

// The command line that starts the holder on `database`, naming `sign`.
std::string holderCommand(const fs::path& database, const fs::path& sign)
{
    const auto quoted = [](const fs::path& path) {
        return "\"" + utf8Of(fs::absolute(path).make_preferred()) + "\"";
    };
    const std::string command = quoted(fs::path(VAULTIX_LOCK_HOLDER)) + " " + quoted(database) + " " + quoted(sign);
#ifdef _WIN32
    // cmd.exe takes the outer quotes away and leaves the inner ones.
    return "\"" + command + "\"";
#else
    return command;
#endif
}

}  // namespace

LockHoldingProgram::LockHoldingProgram(const fs::path& database, const fs::path& sign) : sign_(sign)
{
    const std::string command = holderCommand(database, sign);
#ifdef _WIN32
    // Wide, so that a name beyond the code page reaches it whole.
    pipe_ = ::_wpopen(pathFromUtf8(command).c_str(), L"w");
#else
    pipe_ = ::popen(command.c_str(), "w");
#endif
}

bool LockHoldingProgram::waitUntilHeld()
{
    for (int i = 0; pipe_ && i < 600 && !fs::exists(sign_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return pipe_ && fs::exists(sign_);
}

LockHoldingProgram::~LockHoldingProgram()
{
    letGo();
}

int LockHoldingProgram::letGo()
{
    if (!pipe_)
        return -1;
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace vaultix::support
