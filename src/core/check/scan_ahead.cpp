#include "core/check/scan_ahead.h"

#include "core/check/recorded_scan.h"
#include "core/platform/parallel_work.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vaultix {

ScanAhead::ScanAhead(ScanHost& host, std::filesystem::path dbFolder, int count, bool showAll)
    : host_(host), dbFolder_(std::move(dbFolder)), count_(count), showAll_(showAll),
      ahead_(static_cast<std::size_t>(std::max(count, 0)))
{
    if (count_ < 2)
        return;
    const std::size_t helperCount = std::min(coreCount(), static_cast<std::size_t>(count_ - 1));
    for (std::size_t i = 0; i < helperCount; ++i) {
        try {
            helpers_.emplace_back([this] { helperLoop(); });
        } catch (const std::system_error&) {
            // Without helpers the calling thread scans what they leave.
            break;
        }
    }
}

ScanAhead::~ScanAhead()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& recorded : ahead_)
            if (recorded)
                recorded->abandon();
        // The dropped were abandoned when they were dropped.
    }
    changed_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

void ScanAhead::helperLoop()
{
    for (;;) {
        int k = 0;
        RecordedScan* recorded = nullptr;
        {
            // The first record type nobody has taken; while the size-type
            // check is pending, only while the calling thread scans.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || next_ >= count_ || checkDecided_ || callerScanning_ >= 0;
            });
            if (stopping_ || next_ >= count_)
                return;
            k = next_++;
            ahead_[static_cast<std::size_t>(k)] = std::make_unique<RecordedScan>(host_);
            recorded = ahead_[static_cast<std::size_t>(k)].get();
        }
        std::unique_ptr<RecordScanner> scanner;
        bool kept = false;
        std::exception_ptr failure;
        try {
            // Scanned as if the size-type check had been decided; should it
            // not be by the time the calling thread comes here, the scan is
            // dropped.
            SizeCheck decided = SizeCheck::None;
            scanner = std::make_unique<RecordScanner>(*recorded, dbFolder_, k);
            scanner->setShowAll(showAll_);
            kept = scanner->checkRecords(decided);
        } catch (...) {
            failure = std::current_exception();
            scanner.reset();
        }
        recorded->finish(std::move(scanner), kept, std::move(failure));
    }
}

ScanAhead::Scan ScanAhead::scan(int k, SizeCheck& sizeCheck)
{
    RecordedScan* recorded = nullptr;
    {
        const std::lock_guard lock(mutex_);
        checkDecided_ = sizeCheck != SizeCheck::Pending;
        if (k >= next_) {
            // Nobody took it: scanned here, and a helper may take the next.
            next_ = k + 1;
            callerScanning_ = k;
        } else {
            recorded = ahead_.at(static_cast<std::size_t>(k)).get();
        }
    }
    changed_.notify_all();
    Scan result;
    if (recorded) {
        result.scanner = recorded->replayTo(k, result.kept);
        return result;
    }
    // However it ends, a helper waiting for the size-type check waits for
    // the calling thread's next scan.
    struct ScanEnd {
        ScanAhead& ahead;
        ~ScanEnd()
        {
            const std::lock_guard lock(ahead.mutex_);
            ahead.callerScanning_ = -1;
        }
    } end{*this};
    result.scanner = std::make_unique<RecordScanner>(host_, dbFolder_, k);
    result.scanner->setShowAll(showAll_);
    result.kept = result.scanner->checkRecords(sizeCheck);
    if (sizeCheck == SizeCheck::Pending) {
        dropGuesses(k + 1);
    } else {
        // The helpers need no longer wait for this thread's next scan.
        {
            const std::lock_guard lock(mutex_);
            checkDecided_ = true;
        }
        changed_.notify_all();
    }
    return result;
}

void ScanAhead::dropGuesses(int k)
{
    const std::lock_guard lock(mutex_);
    // No helper takes more until the calling thread scans again.
    callerScanning_ = -1;
    for (int guessed = k; guessed < next_ && guessed < count_; ++guessed) {
        std::unique_ptr<RecordedScan>& guess = ahead_.at(static_cast<std::size_t>(guessed));
        guess->abandon();
        dropped_.push_back(std::move(guess));
    }
    next_ = std::min(next_, k);
}

}  // namespace vaultix
