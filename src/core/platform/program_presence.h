#pragma once

namespace vaultix {

// The name of the mutex every running program of Stirpex Vaultix holds on
// Windows, by which the installer and the uninstaller find a running copy
// (the installer's script names it too).
inline constexpr const wchar_t* RunningProgramMutex = L"StirpexVaultixRunning";

// Lets the installer see that a program of ours is running, until the
// program ends: on Windows it holds the mutex above, in the session's
// namespace and, where the user may, the machine's. Elsewhere nothing.
void announceRunningProgram();

}  // namespace vaultix
