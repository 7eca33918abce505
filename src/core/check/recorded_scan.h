#pragma once

#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/check/scan_rows.h"
#include "core/platform/user_interface.h"
#include "core/records/record_counts.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

// The host of a record type's scan on a thread other than the host's. What
// the scan asks about the database comes from the host, which does not
// change meanwhile; the record counts are kept here; every call that tells
// the host or the user something is recorded, to be told on the host's own
// thread later, in the same order (replayTo). A message box waits until it
// has been shown there and answered.
class RecordedScan : public ScanHost, public UserInterface {
public:
    explicit RecordedScan(ScanHost& host) : host_(host) {}

    // ScanHost
    [[nodiscard]] const DatabaseDefinitions& defs() const override { return host_.defs(); }
    [[nodiscard]] bool advanced() const override { return host_.advanced(); }
    [[nodiscard]] int sizeType() const override { return host_.sizeType(); }
    RecordCounts& recordCounts() override { return counts_; }
    UserInterface& ui() override { return *this; }
    FileSystem& fileSystem() override { return host_.fileSystem(); }
    void showSummaryRow(const SummaryRow& row) override;
    void setSpaceFileMissing() override;
    void setRecordsChanged() override;
    void scanProgress(int recordType, int position, int maximum) override;

    // UserInterface
    Answer message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext helpContext) override;
    void progress(int position, int maximum) override;

    // On the scanning thread: the scan ended, with its scanner and what
    // checkRecords returned, or with what it threw.
    void finish(std::unique_ptr<RecordScanner> scanner, bool kept, std::exception_ptr failure);

    // On the host's thread: tells the host and its user every call, in
    // order, as they come, until the scan has ended; then the scanner works
    // on the host. Returns the scanner and what checkRecords returned, or
    // throws what the scan threw.
    std::unique_ptr<RecordScanner> replayTo(int recordType, bool& kept);

    // Nobody will tell the host: a message box waiting for its answer gets
    // Cancel, and the scan ends unseen.
    void abandon();

private:
    enum class CallKind { Summary, SpaceFileMissing, RecordsChanged, ScanProgress, Message, Progress };
    // What a summary row or a message box says: kept aside, since nearly
    // every call is progress, a few bytes each.
    struct Said {
        SummaryRow row{};
        MessageKind messageKind = MessageKind::Information;
        std::string text;
        Buttons buttons = Buttons::Ok;
        HelpContext helpContext = HelpContext::None;
    };
    struct Call {
        explicit Call(CallKind k) : kind(k) {}
        Call(CallKind k, int p, int m) : kind(k), position(p), maximum(m) {}
        Call(CallKind k, std::unique_ptr<const Said> s) : kind(k), said(std::move(s)) {}

        CallKind kind;
        int position = 0;
        int maximum = 0;
        std::unique_ptr<const Said> said;  // a summary row's or a message box's
    };
    void record(Call call);
    // Tells the host one call; a message box's answer is the user's.
    Answer tell(const Call& call, int recordType);

    ScanHost& host_;
    RecordCounts counts_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    unsigned callsSinceClock_ = 0;
    std::chrono::steady_clock::time_point lastWake_{};
    std::optional<Answer> answer_;  // of the message box the scan waits on
    bool ended_ = false;
    bool abandoned_ = false;
    std::unique_ptr<RecordScanner> scanner_;
    bool kept_ = false;
    std::exception_ptr failure_;
};

}  // namespace vaultix
