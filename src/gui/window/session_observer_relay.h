#pragma once

#include "core/session/session.h"

#include <QObject>

namespace vaultix::gui {

// Hands what the session tells as it works to the window on the window's
// thread: a scan runs on a job's worker, and the pages it builds and the
// summary it draws are the window's. The scan waits for each call but
// progress, which only shows how far it is.
class SessionObserverRelay : public SessionObserver {
public:
    // `context` lives as long as `window`: progress still on its way when
    // it goes is dropped.
    SessionObserverRelay(SessionObserver& window, QObject* context) : window_(window), context_(context) {}

    void startFolderChanged(const std::string& folder) override;
    void walkStarted() override;
    void walkEnded(bool restorePage) override;
    void aboutToFreeScanners() override;
    void recordTypeStarted(int code) override;
    void recordTypeFinished(int code, bool kept) override;
    void summaryChanged() override;
    void stateChanged() override;
    void scanProgress(int code, int position, int maximum) override;

private:
    SessionObserver& window_;
    QObject* context_;
};

}  // namespace vaultix::gui
