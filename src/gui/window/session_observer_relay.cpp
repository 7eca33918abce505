/*
 * Each call of the session is passed on to the call of the same name on the window. The lambdas
 * given to onWindowThread take the arguments by reference, which holds only because the caller
 * waits until they have run.
 */
#include "gui/window/session_observer_relay.h"

#include "gui/common/window_jobs.h"

namespace vaultix::gui {

void SessionObserverRelay::startFolderChanged(const std::string& folder)
{
    onWindowThread([&] { window_.startFolderChanged(folder); });
}

void SessionObserverRelay::walkStarted()
{
    onWindowThread([&] { window_.walkStarted(); });
}

void SessionObserverRelay::walkEnded(bool restorePage)
{
    onWindowThread([&] { window_.walkEnded(restorePage); });
}

void SessionObserverRelay::aboutToFreeScanners()
{
    onWindowThread([&] { window_.aboutToFreeScanners(); });
}

void SessionObserverRelay::recordTypeStarted(int code)
{
    onWindowThread([&] { window_.recordTypeStarted(code); });
}

void SessionObserverRelay::recordTypeFinished(int code, bool kept)
{
    onWindowThread([&] { window_.recordTypeFinished(code, kept); });
}

void SessionObserverRelay::summaryChanged()
{
    onWindowThread([&] { window_.summaryChanged(); });
}

void SessionObserverRelay::stateChanged()
{
    onWindowThread([&] { window_.stateChanged(); });
}

void SessionObserverRelay::scanProgress(int code, int position, int maximum)
{
    // Nobody waits here, so the numbers are copied into the lambda: the call may have returned
    // before the window gets them.
    postToWindowThread(context_, [this, code, position, maximum] { window_.scanProgress(code, position, maximum); });
}

}  // namespace vaultix::gui
