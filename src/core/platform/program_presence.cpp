#include "core/platform/program_presence.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace vaultix {

void announceRunningProgram()
{
#ifdef _WIN32
    // Held until the process ends, when Windows closes the handles: nothing
    // of the program waits on them.
    (void)::CreateMutexW(nullptr, FALSE, RunningProgramMutex);
    (void)::CreateMutexW(nullptr, FALSE, (std::wstring(L"Global\\") + RunningProgramMutex).c_str());
#endif
}

}  // namespace vaultix
