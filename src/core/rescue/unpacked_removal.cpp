/*
 * Destroys handed-over archives one at a time on a background thread that the first hand-over
 * starts. The queue and both flags are shared under one mutex. A single condition variable wakes
 * the thread for new work or for the end, and wakes those who wait for the queue to drain.
 */
#include "core/rescue/unpacked_removal.h"

#include "core/backup/unpacked_archive.h"

#include <system_error>
#include <utility>

namespace vaultix {

UnpackedRemoval::UnpackedRemoval() = default;

UnpackedRemoval::~UnpackedRemoval()
{
    finish();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (remover_.joinable())
        remover_.join();
}

void UnpackedRemoval::handOver(std::unique_ptr<UnpackedArchive> unpacked)
{
    if (!unpacked)
        return;
    std::unique_lock lock(mutex_);
    if (!remover_.joinable()) {
        try {
            remover_ = std::thread([this] { removeAll(); });
        } catch (const std::system_error&) {
            // Without a thread of its own it goes now.
            lock.unlock();
            unpacked.reset();
            return;
        }
    }
    waiting_.push_back(std::move(unpacked));
    lock.unlock();
    changed_.notify_all();
}

void UnpackedRemoval::finish() noexcept
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !removing_; });
}

void UnpackedRemoval::removeAll()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // stopping_ alone does not end the thread: whatever is still queued goes first.
        if (waiting_.empty())
            return;
        std::unique_ptr<UnpackedArchive> next = std::move(waiting_.front());
        waiting_.pop_front();
        // Set before the lock is let go: the queue may be empty already while this archive is
        // still being destroyed, and finish() must not return then.
        removing_ = true;
        lock.unlock();
        next.reset();
        lock.lock();
        removing_ = false;
        changed_.notify_all();
    }
}

}  // namespace vaultix
