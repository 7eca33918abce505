/*
 * Opens a database folder and keeps what the main window shows of it. Opening runs in a fixed
 * order: advice about the database being left, clearing its state, mending, reading the
 * definitions, scanning the record types, then the question about the lists file. Scanners report
 * back through the ScanHost calls, which fill the summary and the finding flags, and the buttons,
 * status line and advice are derived from those. The observer is told at each stage, so the window
 * can follow without the session knowing its pages.
 */
#include "core/session/session.h"

#include "core/check/scan_ahead.h"
#include "core/platform/database_lock.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/recovery/interrupted_jobs.h"
#include "core/records/lists_file.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vaultix {

Session::Session(FileSystem& fs, UserInterface& ui, SessionObserver* observer)
    : fs_(fs), ui_(ui), observer_(observer ? observer : &noObserver_)
{
}

Session::~Session() = default;

OpenResult Session::openFolder(const std::filesystem::path& folder)
{
    database_.path = folder;
    buttons_.maintenance = false;
    buttons_.advancedBox = false;
    // Must come before the new database is scanned: the advice reads the flags that the old one
    // left. It clears those flags but not the error and warning bits, which are reset next.
    showAdvice();
    findings_.errorBits = 0;
    findings_.warningBits = 0;
    if (defs_) {
        defs_.reset();
        buttons_.backup = false;
    }
    freeScanners();
    clearSummary();
    statusLine_.clear();
    caption_ = "Stirpex Vaultix";
    findings_.listsFileMissing = false;

    FolderMatch match = matchDatabaseFolder(folder);
    if (match.kind == FolderKind::PlainFolder)
        return OpenResult::PlainFolder;
    // No value means busy. With mending switched off an empty report stands in, so that opening
    // goes on and no message is shown.
    const std::optional<RecoveryReport> recovery =
        options_.mendOnOpening ? recoverOrWait(folder) : std::optional<RecoveryReport>(RecoveryReport{});
    if (!recovery) {
        reportBusy();
        return OpenResult::Busy;
    }
    if (!recovery->empty()) {
        ui_.message(recovery->allMended() ? MessageKind::Information : MessageKind::Warning, recovery->text(),
                    Buttons::Ok, HelpContext::ReadWriteFailure);
        // Mending may have changed which files are there, so the size type and the test for
        // control.ged below use a fresh match.
        match = matchDatabaseFolder(folder);
    }
    database_.sizeType = match.database.sizeType;
    if (match.kind == FolderKind::NoDefinitionFile) {
        statusLine_ = "No definition file (control.ged) present";
        return OpenResult::NoDefinitionFile;
    }

    auto parent = utf8Of(database_.path.parent_path());
    // The folder above the database, with one delimiter at its end: "/data/trees/smith" gives
    // "/data/trees/", and a root that ends in one already is left as it is.
    if (parent.empty() || (parent.back() != '/' && parent.back() != '\\'))
        parent += static_cast<char>(std::filesystem::path::preferred_separator);
    observer_->startFolderChanged(parent);
    caption_ = "Stirpex Vaultix: " + database_.name();
    observer_->stateChanged();

    defs_.emplace(database_.controlGed(), ui_);
    // Set before the completeness test, so backup stays enabled when the definitions turn out
    // incomplete.
    buttons_.backup = true;
    if (!defs_->isComplete()) {
        // The window keeps saying what is wrong once the box has gone.
        statusLine_ = "File control.ged not complete: restore it from a backup";
        observer_->stateChanged();
        ui_.message(MessageKind::Error, "File control.ged not complete", Buttons::Ok, HelpContext::Definitions);
        return OpenResult::Incomplete;
    }

    buttons_.advancedBox = true;
    bool scanned = false;
    try {
        scanned = scanRecordTypes();
    } catch (const DatabaseBusy&) {
        reportBusy();
        return OpenResult::Busy;
    }
    if (scanned) {
        // hasErrors is current here: showAdvice() cleared it and the rows shown during the walk
        // set it again.
        buttons_.maintenance = !findings_.hasErrors;
        buttons_.backup = true;
    } else {
        buttons_.maintenance = false;
        if (sizeCheck_ == SizeCheck::WrongSizeType)
            statusLine_ = "Wrong size-type: rename the database folder";
    }
    observer_->stateChanged();
    if (options_.checkListsFileOnOpen)
        findings_.listsFileMissing = checkListsFile(database_, ui_, fs_);
    return scanned ? OpenResult::Open : OpenResult::ScanStopped;
}

bool Session::scanRecordTypes()
{
    freeScanners();
    clearSummary();
    observer_->walkStarted();
    // Cleared before the walk, because a scan can only set it, through setSpaceFileMissing().
    findings_.spaceFileMissing = false;
    sizeCheck_ = options_.advanced ? SizeCheck::Pending : SizeCheck::None;

    const int count = static_cast<int>(defs().recordTypeNames().size());
    // No job of another program changes the files while they are scanned;
    // one that is at work is waited for a moment.
    std::optional<DatabaseLock> reading;
    // The lock is declared ahead of the scans, so it is released only after they are destroyed, on
    // every way out. Each way out from here on also calls walkEnded() once, to match
    // walkStarted().
    try {
        reading.emplace(database_.path, DatabaseLock::Use::Reading, DatabaseLock::ReaderPatience,
                        [&] { noteWaiting(); });
    } catch (const DatabaseBusy&) {
        observer_->walkEnded(false);
        throw;
    }
    // Record types are scanned side by side, on every core; the window and
    // the user hear of them in turn.
    ScanAhead scans(*this, database_.path, count, options_.showAllRecords);
    // Declared outside the loop because it is read after it: a wrong size-type returns from
    // inside, so zero there means that no record type is defined.
    int code = 0;
    try {
        for (; code < count; ++code) {
            observer_->recordTypeStarted(code);
            ScanAhead::Scan scan = scans.scan(code, sizeCheck_);
            std::unique_ptr<RecordScanner>& scanner = scan.scanner;
            if (scan.kept) {
                // Stored before the observer hears of it, so that a page can already find it.
                // Record types left out take no place here: an index into scanners_ is not a
                // record type's number.
                scanners_.push_back(std::move(scanner));
                observer_->recordTypeFinished(code, true);
                continue;
            }
            observer_->recordTypeFinished(code, false);
            if (sizeCheck_ == SizeCheck::WrongSizeType) {
                observer_->walkEnded(false);
                return false;
            }
        }
    } catch (...) {
        // The user is told of the error where the walk stopped.
        observer_->walkEnded(false);
        throw;
    }
    if (code == 0) {
        ui_.message(MessageKind::Warning, "No record-types defined\nPossible corrupt control.ged?",
                    Buttons::Ok, HelpContext::Definitions);
        observer_->walkEnded(true);
        return false;
    }
    observer_->walkEnded(true);
    return true;
}

std::optional<RecoveryReport> Session::recoverOrWait(const std::filesystem::path& folder)
{
    // Recovery needs the database to itself. Checks of other programs do
    // not stand in the way of this one (each mended what it found when it
    // opened the database); a job that writes is waited for a moment.
    const auto deadline = std::chrono::steady_clock::now() + DatabaseLock::ReaderPatience;
    for (bool told = false;; told = true) {
        RecoveryReport recovery = recoverInterruptedJobs(fs_, folder);
        if (!recovery.busy)
            return recovery;
        // Recovery could not have the database to itself. If a reading lock can be had, opening
        // goes on with an empty report. This lock ends with the return; scanRecordTypes() takes
        // its own.
        try {
            const DatabaseLock reading(folder, DatabaseLock::Use::Reading);
            return RecoveryReport{};
        } catch (const DatabaseBusy&) {
        }
        // Tested after an attempt, so recovery is tried at least once however short the patience
        // is.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        if (!told)
            noteWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void Session::noteWaiting()
{
    statusLine_ = databaseWaitText(database_.path);
    observer_->stateChanged();
    ui_.notice(statusLine_);
}

void Session::reportBusy()
{
    statusLine_ = "In use by another program: nothing was checked";
    observer_->stateChanged();
    ui_.message(MessageKind::Warning, databaseBusyText(database_.path), Buttons::Ok, HelpContext::ReadWriteFailure);
}

void Session::showSummaryRow(const SummaryRow& row)
{
    // at() throws for a record type outside the table, before any flag has changed.
    summary_.at(row.recordType) = row;
    // For record type 3 the bit is 8: two errors set it, and a later row with none clears it. A
    // negative count leaves the bit as it was.
    const auto update = [&](std::uint16_t& bits, int count) {
        const auto bit = static_cast<std::uint16_t>(1u << row.recordType);
        if (count > 0)
            bits = static_cast<std::uint16_t>(bits | bit);
        else if (count == 0)
            bits = static_cast<std::uint16_t>(bits & ~bit);
    };
    update(findings_.errorBits, row.errors);
    update(findings_.warningBits, row.warnings);
    findings_.hasWarnings = findings_.warningBits != 0;
    findings_.hasErrors = findings_.errorBits != 0;
    // Only switched on here, once no error bit is left. While a database is being opened,
    // openFolder() sets the final state after the walk.
    if (!findings_.hasErrors)
        buttons_.maintenance = true;
    updateStatusLine();
    observer_->summaryChanged();
}

// The first case that applies wins, so errors hide a missing Space-file and that hides mere
// warnings.
void Session::updateStatusLine()
{
    if (findings_.hasErrors)
        statusLine_ = "Errors must be removed";
    else if (findings_.spaceFileMissing)
        statusLine_ = "Reorganise to add missing Space-file(s)";
    else if (findings_.hasWarnings)
        statusLine_ = "Reorganise to clear space warnings";
    else
        statusLine_.clear();
}

void Session::scanProgress(int recordType, int position, int maximum)
{
    observer_->scanProgress(recordType, position, maximum);
}

std::string Session::adviceText() const
{
    std::string text;
    if (findings_.hasErrors)
        text = "Errors must be removed";
    // Replaces the sentence about errors instead of adding to it; the clause below brings the
    // errors in again.
    if (work_.recordsChanged) {
        text = "Record(s) have been erased or added";
        if (findings_.hasErrors)
            text += ", but you needed\nto remove all errors before proceeding.";
    }
    // At most one of the two Reorganise hints is given, and neither while errors remain or after a
    // successful run. setRecordsChanged() clears reorganised, so a later change to the records
    // brings the hint back.
    if (findings_.spaceFileMissing && !findings_.hasErrors && !work_.reorganised) {
        if (!text.empty())
            text += ".\n";
        text += "You MUST use Reorganise to\nrestore missing Space-file(s) before proceeding.";
    } else if (findings_.hasWarnings && !findings_.hasErrors && !work_.reorganised) {
        if (!text.empty())
            text += ".\n";
        text += "Use Reorganise to clear space warnings.";
    }
    if (work_.recordsChanged && !findings_.hasErrors && !findings_.spaceFileMissing)
        text += " Use Stirpview to\ncheck this database and correct any faulty links.";
    return text;
}

void Session::showAdvice()
{
    const std::string text = adviceText();
    if (!text.empty())
        ui_.message(MessageKind::Information, text, Buttons::Ok, HelpContext::Advice);
    // Cleared even when nothing was shown, so the same advice is not given twice. rescanNeeded is
    // left standing on purpose: it lasts until the program ends.
    work_.recordsChanged = false;
    findings_.hasWarnings = false;
    findings_.hasErrors = false;
    findings_.spaceFileMissing = false;
    work_.reorganised = false;
}

void Session::freeScanners()
{
    // The observer must hear of it while the scanners still exist, since its pages may be showing
    // them. With none to free it is not called.
    if (!scanners_.empty())
        observer_->aboutToFreeScanners();
    while (!scanners_.empty())
        scanners_.pop_back();
}

void Session::clearSummary()
{
    // An empty slot means that no row has come for that record type yet. The finding bits are not
    // touched here.
    summary_.fill(std::nullopt);
    observer_->summaryChanged();
}

std::string Session::recordListText(const RecordScanner& scanner) const
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(scanner.recordRows().size());
    // Rows and column titles take the same advanced setting, so that they have matching columns.
    for (const RecordRow& row : scanner.recordRows())
        rows.push_back(row.items(options_.advanced));
    // The list is kept as the database's texts are: the caption's letters
    // as its code page has them.
    return listText(storedText(caption_) + ": " + scanner.name(), recordColumns(options_.advanced), rows);
}

std::string Session::fieldListText(const RecordScanner& scanner, const RecordDisplay& display) const
{
    std::vector<std::vector<std::string>> rows;
    for (const FieldRow& row : display.fields)
        rows.push_back(row.items(options_.advanced));
    return listText(storedText(caption_) + ": " + scanner.name(), fieldColumns(options_.advanced, display.title), rows);
}

// Gives null for an unknown name and also for a record type whose scan was not kept. The session
// keeps ownership, and the pointer is good only until freeScanners(), which each new scan calls.
RecordScanner* Session::scanner(const std::string& recordTypeName) const
{
    for (const auto& s : scanners_)
        if (s->name() == recordTypeName)
            return s.get();
    return nullptr;
}

}  // namespace vaultix
