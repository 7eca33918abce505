#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace vaultix::gui {

// Runs a window's long jobs (scans, reorganising, backing up, restoring)
// off the window's thread. While a job runs the window keeps painting and
// shows the wait cursor, and its controls take no input: a click or a key
// given meanwhile is dropped, never carried out once the job has ended,
// against controls that may then mean something else. The core's jobs stay
// plain functions; what they ask and show comes to the window's thread
// through onWindowThread and postToWindowThread.
class WindowJobs : public QObject {
    Q_OBJECT

public:
    // The jobs of the window that `widget` is in.
    [[nodiscard]] static WindowJobs& of(QWidget* widget);

    // Runs `job` on a worker thread and returns once it has ended,
    // rethrowing what it threw. Meanwhile the window's thread carries out
    // what the job asks of it. Called from within a job (from its worker,
    // or from the window's thread while the worker waits for it), `job`
    // runs there and then.
    void run(const std::function<void()>& job);

    [[nodiscard]] bool running() const { return running_; }

signals:
    // A job has ended, and the window takes input again.
    void jobEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowJobs(QWidget* window);

    QWidget* window_;
    bool running_ = false;
};

// Runs `call` on the window's thread and waits for it, rethrowing what it
// threw; on the window's thread it runs at once.
void onWindowThread(const std::function<void()>& call);

// Has `call` run on the window's thread without waiting for it (at once
// when on that thread), in the order of the calls; dropped when `context`
// has gone by then. For progress, which a job should not wait for.
void postToWindowThread(QObject* context, std::function<void()> call);

}  // namespace vaultix::gui
