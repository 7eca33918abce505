#pragma once

#include "core/check/record_scanner.h"
#include "core/records/size_type_check.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vaultix {

class RecordedScan;
class ScanHost;

// The first scans of a database's record types, on every core. The calling
// thread asks for the record types in order and scans each one nobody has
// taken on its host. Helper threads, one for each core, take the record
// types nobody has taken, in order, each as soon as it is free, and scan
// them on hosts of their own that only record what they are told
// (RecordedScan); the calling thread, coming to such a record type, tells
// its host what was recorded, in the order it was recorded, as the helper
// goes on. So the host hears of every record type exactly what, and in the
// order, a scan of one record type after the other tells it, while the
// cores go on scanning whatever the calling thread's own work (a window
// building its pages) leaves them. A message box waits in its helper until
// the calling thread has shown it and has its answer.
//
// While the size-type check is pending, the helpers take record types only
// while the calling thread scans one, where the check takes place: their
// scans are guesses that this scan will decide the check. Should the check
// still be pending after it, the guesses are dropped unseen and the next
// record type scanned on the calling thread: the guesses are lost work only
// after a record type with too few records to tell.
class ScanAhead {
public:
    struct Scan {
        std::unique_ptr<RecordScanner> scanner;  // on the host, whoever scanned it
        bool kept = false;                       // what checkRecords returned
    };

    // Record types 0 to count - 1 of the database in dbFolder; the helpers
    // start at once, where there are two or more.
    ScanAhead(ScanHost& host, std::filesystem::path dbFolder, int count, bool showAll);
    // Stops the helpers once their scans have ended; what they scanned and
    // nobody asked for is dropped unseen.
    ~ScanAhead();
    ScanAhead(const ScanAhead&) = delete;
    ScanAhead& operator=(const ScanAhead&) = delete;

    // Record type k's first scan, as checkRecords(sizeCheck, its files)
    // on the host gives it; a scan that threw throws here.
    Scan scan(int k, SizeCheck& sizeCheck);

private:
    void helperLoop();
    // The helpers' scans of record type k and those after it, where they
    // took them, are thrown away unseen: the calling thread scans k itself.
    void dropGuesses(int k);

    ScanHost& host_;
    const std::filesystem::path dbFolder_;
    const int count_;
    const bool showAll_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<RecordedScan>> ahead_;  // [record type], once a helper took it
    std::vector<std::unique_ptr<RecordedScan>> dropped_;  // guesses a helper may still be scanning
    int next_ = 0;           // the first record type nobody has taken
    int callerScanning_ = -1;  // the record type the calling thread scans, or -1
    bool checkDecided_ = false;  // the size-type check is no longer pending
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace vaultix
