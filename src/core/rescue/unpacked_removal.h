#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vaultix {

class UnpackedArchive;

// Removes unpacked archives that nobody reads any more, one after the other
// on a thread of its own, while the work goes on: their files are the
// system's temporary ones, and only the end of the work waits for them.
class UnpackedRemoval {
public:
    UnpackedRemoval();
    // Waits until everything handed over is removed.
    ~UnpackedRemoval();
    UnpackedRemoval(const UnpackedRemoval&) = delete;
    UnpackedRemoval& operator=(const UnpackedRemoval&) = delete;

    // From any thread.
    void handOver(std::unique_ptr<UnpackedArchive> unpacked);
    // Waits until everything handed over so far is removed.
    void finish() noexcept;

private:
    void removeAll();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<UnpackedArchive>> waiting_;
    bool removing_ = false;  // one is being removed now
    bool stopping_ = false;
    std::thread remover_;
};

}  // namespace vaultix
