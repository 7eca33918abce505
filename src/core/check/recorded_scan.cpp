#include "core/check/recorded_scan.h"

#include <utility>

namespace vaultix {

namespace {

// A host's thread waiting to tell the calls is woken at the pace a screen
// shows progress, not at each call: a wake costs both threads more than
// telling a call does. The clock is read every few calls only. The end of
// the scan and a message box wake it at once.
constexpr auto kWakeInterval = std::chrono::milliseconds(40);
constexpr unsigned kCallsPerClockReading = 8;

}  // namespace

void RecordedScan::record(Call call)
{
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        if (++callsSinceClock_ == kCallsPerClockReading) {
            callsSinceClock_ = 0;
            const auto now = std::chrono::steady_clock::now();
            wake = now - lastWake_ >= kWakeInterval;
            if (wake)
                lastWake_ = now;
        }
    }
    if (wake)
        changed_.notify_all();
}

void RecordedScan::showSummaryRow(const SummaryRow& row)
{
    auto said = std::make_unique<Said>();
    said->row = row;
    record(Call(CallKind::Summary, std::move(said)));
}

void RecordedScan::setSpaceFileMissing()
{
    record(Call(CallKind::SpaceFileMissing));
}

void RecordedScan::setRecordsChanged()
{
    record(Call(CallKind::RecordsChanged));
}

void RecordedScan::scanProgress(int, int position, int maximum)
{
    record(Call(CallKind::ScanProgress, position, maximum));
}

void RecordedScan::progress(int position, int maximum)
{
    record(Call(CallKind::Progress, position, maximum));
}

Answer RecordedScan::message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext helpContext)
{
    std::unique_lock lock(mutex_);
    if (abandoned_)
        return Answer::Cancel;
    answer_.reset();
    auto said = std::make_unique<Said>();
    said->messageKind = kind;
    said->text = text;
    said->buttons = buttons;
    said->helpContext = helpContext;
    calls_.emplace_back(CallKind::Message, std::move(said));
    changed_.notify_all();
    changed_.wait(lock, [&] { return answer_.has_value() || abandoned_; });
    return answer_.value_or(Answer::Cancel);
}

void RecordedScan::finish(std::unique_ptr<RecordScanner> scanner, bool kept, std::exception_ptr failure)
{
    {
        const std::lock_guard lock(mutex_);
        scanner_ = std::move(scanner);
        kept_ = kept;
        failure_ = std::move(failure);
        ended_ = true;
    }
    changed_.notify_all();
}

void RecordedScan::abandon()
{
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

Answer RecordedScan::tell(const Call& call, int recordType)
{
    switch (call.kind) {
    case CallKind::Summary:
        // The counts the summary row's remark was made from are the
        // host's from now on.
        host_.recordCounts().copyCounts(recordType, counts_);
        host_.showSummaryRow(call.said->row);
        break;
    case CallKind::SpaceFileMissing:
        host_.setSpaceFileMissing();
        break;
    case CallKind::RecordsChanged:
        host_.setRecordsChanged();
        break;
    case CallKind::ScanProgress:
        host_.scanProgress(recordType, call.position, call.maximum);
        break;
    case CallKind::Progress:
        host_.ui().progress(call.position, call.maximum);
        break;
    case CallKind::Message:
        return host_.ui().message(call.said->messageKind, call.said->text, call.said->buttons, call.said->helpContext);
    }
    return Answer::Ok;
}

std::unique_ptr<RecordScanner> RecordedScan::replayTo(int recordType, bool& kept)
{
    std::unique_lock lock(mutex_);
    for (std::size_t told = 0;;) {
        changed_.wait(lock, [&] { return told < calls_.size() || ended_; });
        if (told == calls_.size())
            break;  // ended, and everything told
        // Taken out whole: the scan may add calls, and move these, meanwhile.
        const Call call = std::move(calls_[told++]);
        lock.unlock();
        const Answer answer = tell(call, recordType);
        lock.lock();
        if (call.kind == CallKind::Message) {
            answer_ = answer;
            changed_.notify_all();
        }
    }
    host_.recordCounts().copyCounts(recordType, counts_);
    if (failure_)
        std::rethrow_exception(failure_);
    kept = kept_;
    if (scanner_)
        scanner_->attachTo(host_);
    return std::move(scanner_);
}

}  // namespace vaultix
