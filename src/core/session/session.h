#pragma once

#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/file_system.h"
#include "core/records/database_folder.h"
#include "core/records/record_counts.h"
#include "core/recovery/interrupted_jobs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

class UserInterface;

// What the window does as the session works: the pages it shows and the
// setting it keeps. Every call has a default that does nothing.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // The folder that holds the database just opened, with its trailing
    // delimiter, to be kept as the start folder.
    virtual void startFolderChanged(const std::string& folder) { (void)folder; }
    // The walk over the record types begins (the active page is to be
    // remembered) and ends (restore: make the remembered page active again;
    // false when a wrong size-type or an error stopped the walk, whose last
    // page is then the one to show).
    virtual void walkStarted() {}
    virtual void walkEnded(bool restorePage) { (void)restorePage; }
    // Every record type's scanner is about to be freed: pages showing them
    // must go first.
    virtual void aboutToFreeScanners() {}
    // A record type's scan is about to start.
    virtual void recordTypeStarted(int code) { (void)code; }
    // A record type's scan ended: kept (its scanner stays) or left out.
    virtual void recordTypeFinished(int code, bool kept) { (void)code, (void)kept; }
    virtual void summaryChanged() {}
    // The caption, the status line or the buttons' states changed; called
    // before the session asks the user about the database it opens, so that
    // the window shows that database while the question is up.
    virtual void stateChanged() {}
    virtual void scanProgress(int code, int position, int maximum) { (void)code, (void)position, (void)maximum; }
};

// How opening a folder ended.
enum class OpenResult {
    PlainFolder,       // not a database: nothing more happened
    NoDefinitionFile,  // named like a database, without control.ged
    Incomplete,        // control.ged is not complete: nothing scanned
    ScanStopped,       // no record types, or a wrong size-type stopped the walk
    Busy,              // another program was at work on it and did not finish: nothing scanned
    Open,
};

// The open database as the main window sees it: its definitions, one
// scanner per record type, the summary rows, the flags that the work on it
// leaves, the status line and the advice given when it is left.
class Session : public ScanHost {
public:
    // Every job of the session reads and writes through `fs`, which
    // outlives it.
    Session(FileSystem& fs, UserInterface& ui, SessionObserver* observer = nullptr);
    ~Session() override;

    // Leaves the open database (with its advice) and opens `folder` when it
    // is one: first what an interrupted job left is put right (and the user
    // told), then the definitions, every record type's scan, the lists file.
    // Throws IoError when control.ged exists but cannot be read.
    OpenResult openFolder(const std::filesystem::path& folder);

    // Scans every record type again, from new scanners. False when no record
    // type is defined or a wrong size-type stopped the walk. Throws
    // DatabaseBusy when a job of another program did not end in time.
    bool scanRecordTypes();

    // The advice about the database being left, shown when not empty; then
    // the flags it reads are cleared.
    void showAdvice();
    [[nodiscard]] std::string adviceText() const;

    void freeScanners();

    // A record type's lists as text, as saving or copying them gives it:
    // titled with the window's caption and the record type's name.
    [[nodiscard]] std::string recordListText(const RecordScanner& scanner) const;
    [[nodiscard]] std::string fieldListText(const RecordScanner& scanner,
                                            const RecordDisplay& display) const;

    // ScanHost
    [[nodiscard]] const DatabaseDefinitions& defs() const override { return defs_ ? *defs_ : emptyDefs_; }
    [[nodiscard]] bool advanced() const override { return options_.advanced; }
    [[nodiscard]] int sizeType() const override { return database_.sizeType; }
    RecordCounts& recordCounts() override { return recordCounts_; }
    UserInterface& ui() override { return ui_; }
    FileSystem& fileSystem() override { return fs_; }
    void showSummaryRow(const SummaryRow& row) override;
    void setSpaceFileMissing() override { findings_.spaceFileMissing = true; }
    void scanProgress(int recordType, int position, int maximum) override;

    void setAdvanced(bool advanced) { options_.advanced = advanced; }
    // Whether new record-type scans list every record ("All Records") from
    // their first scan on; the window's pages start with problems only.
    void setShowAllRecords(bool showAll) { options_.showAllRecords = showAll; }

    [[nodiscard]] bool hasDefinitions() const { return defs_.has_value(); }
    [[nodiscard]] const DatabaseFolder& database() const { return database_; }
    [[nodiscard]] const std::vector<std::unique_ptr<RecordScanner>>& scanners() const { return scanners_; }
    [[nodiscard]] RecordScanner* scanner(const std::string& recordTypeName) const;
    [[nodiscard]] const std::array<std::optional<SummaryRow>, MaxTypesPerCategory>& summaryRows() const
    {
        return summary_;
    }
    [[nodiscard]] const std::string& caption() const { return caption_; }
    [[nodiscard]] const std::string& statusLine() const { return statusLine_; }
    [[nodiscard]] SizeCheck sizeCheck() const { return sizeCheck_; }
    [[nodiscard]] bool listsFileMissing() const { return findings_.listsFileMissing; }

    [[nodiscard]] std::uint16_t errorBits() const { return findings_.errorBits; }
    [[nodiscard]] std::uint16_t warningBits() const { return findings_.warningBits; }
    [[nodiscard]] bool hasErrors() const { return findings_.hasErrors; }
    [[nodiscard]] bool hasWarnings() const { return findings_.hasWarnings; }
    [[nodiscard]] bool spaceFileMissing() const { return findings_.spaceFileMissing; }
    [[nodiscard]] bool recordsChanged() const { return work_.recordsChanged; }
    [[nodiscard]] bool reorganised() const { return work_.reorganised; }

    // Set by the repairs and the maintenance run.
    void setRecordsChanged() override { work_.recordsChanged = true, work_.reorganised = false; }
    void setReorganised(bool reorganised) { work_.reorganised = reorganised; }
    // Set by a restore: the database is opened anew when the backup page is
    // left, until the program ends.
    [[nodiscard]] bool rescanNeeded() const { return work_.rescanNeeded; }
    void setRescanNeeded() { work_.rescanNeeded = true; }
    // After a reorganise or resize run: the advice and the status line know.
    // The summary is the last scan's, of the files before the run.
    void reorganisationFinished(bool allOk)
    {
        work_.reorganised = allOk;
        statusLine_ = allOk ? "Re-scan to update summary" : "Reorganisation failed";
    }

    // The buttons' states that opening leaves.
    [[nodiscard]] bool maintenanceEnabled() const { return buttons_.maintenance; }
    [[nodiscard]] bool backupEnabled() const { return buttons_.backup; }
    [[nodiscard]] bool advancedBoxEnabled() const { return buttons_.advancedBox; }

    // Whether to ask about a missing lists file while opening; the command
    // line leaves it to its own option.
    void setCheckListsFile(bool check) { options_.checkListsFileOnOpen = check; }
    // Whether opening first puts right what an interrupted job left. A job
    // that keeps the database exactly as it is (the safety archive of a
    // restore) looks at it without mending anything.
    void setMendOnOpening(bool mend) { options_.mendOnOpening = mend; }

private:
    // What opening puts right; nothing when another program's job was at
    // work on the database all the time it was waited for.
    std::optional<RecoveryReport> recoverOrWait(const std::filesystem::path& folder);
    void noteWaiting();
    void reportBusy();
    void clearSummary();
    void updateStatusLine();

    FileSystem& fs_;
    UserInterface& ui_;
    SessionObserver* observer_;
    SessionObserver noObserver_;
    DatabaseDefinitions emptyDefs_;

    DatabaseFolder database_;
    std::optional<DatabaseDefinitions> defs_;
    RecordCounts recordCounts_;
    std::vector<std::unique_ptr<RecordScanner>> scanners_;
    std::array<std::optional<SummaryRow>, MaxTypesPerCategory> summary_{};

    std::string caption_ = "Stirpex Vaultix";
    std::string statusLine_;
    SizeCheck sizeCheck_ = SizeCheck::None;

    // How the session opens and scans; the window or the command line
    // sets it.
    struct Options {
        bool advanced = false;
        bool showAllRecords = false;
        bool checkListsFileOnOpen = true;
        bool mendOnOpening = true;
    } options_;
    // What the scans of the open database found, record type by record
    // type (bit n: record type n).
    struct Findings {
        std::uint16_t errorBits = 0;
        std::uint16_t warningBits = 0;
        bool hasErrors = false;
        bool hasWarnings = false;
        bool spaceFileMissing = false;
        bool listsFileMissing = false;
    } findings_;
    // What the work on the open database did to it; the advice reads it.
    struct WorkDone {
        bool recordsChanged = false;
        bool reorganised = false;
        bool rescanNeeded = false;
    } work_;
    // The buttons' states that opening leaves.
    struct OpeningButtons {
        bool maintenance = false;
        bool backup = false;
        bool advancedBox = false;
    } buttons_;
};

}  // namespace vaultix
