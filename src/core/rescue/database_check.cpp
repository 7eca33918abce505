/*
 * Opens a database in a session of its own and turns the rows of its scans into damaged records
 * for a rescue. The constructor ends with as many scanners as there are record types or throws, so
 * damageOf takes any index below recordTypeCount. ScanProgress sits between the session and the
 * caller's callback and puts the scans of the record types on one scale.
 */
#include "core/rescue/database_check.h"

#include "core/platform/database_lock.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/rescue/record_version.h"
#include "core/text/display_text.h"

#include <algorithm>

namespace vaultix {

void DatabaseCheck::ScanProgress::scanProgress(int code, int position, int maximum)
{
    if (!progress)
        return;
    constexpr int Steps = 1000;
    const int recordTypes = static_cast<int>(session->defs().recordTypeNames().size());
    // Every record type gets 1000 steps, whatever its size, and `code` counts the types before it.
    // With 5 types, position 30 of 120 under code 2 gives 250, reported as 2250 of 5000. A maximum
    // of 0 counts as finished, which also avoids a division by zero.
    const int within = maximum > 0 ? std::min(position, maximum) * Steps / maximum : Steps;
    progress(code * Steps + within, recordTypes * Steps);
}

// The session gets the address of scanProgress_, which is declared before session_ and so is built
// first and destroyed last. Until the callback is set, calls to it return early.
DatabaseCheck::DatabaseCheck(FileSystem& fs, const std::filesystem::path& folder, UserInterface& ui,
                             Progress progress)
    : session_(std::make_unique<Session>(fs, ui, &scanProgress_))
{
    scanProgress_.progress = std::move(progress);
    scanProgress_.session = session_.get();
    Session& session = *session_;
    session.setAdvanced(true);
    session.setCheckListsFile(false);
    const OpenResult opened = session.openFolder(folder);
    const std::string name = utf8Of(folder);
    if (opened == OpenResult::Busy)
        throw DatabaseBusy(databaseBusyText(folder));
    if (opened != OpenResult::Open) {
        const std::string why = session.statusLine().empty() ? "it is not a database that can be checked"
                                                             : session.statusLine();
        throw IoError("Cannot check " + name + ": " + why);
    }
    if (session.scanners().size() != session.defs().recordTypeNames().size())
        throw IoError("Cannot check " + name + ": a record type's files could not be scanned");
}

DatabaseCheck::Damage DatabaseCheck::damageOf(std::size_t k)
{
    RecordScanner& scanner = *session_->scanners().at(k);
    // A few records of each record type are shown.
    scanner.displayThroughWindow();
    Damage damage;
    const DatabaseDefinitions& defs = session_->defs();
    for (const RecordRow& row : scanner.recordRows()) {
        const RowKind kind = row.kind();
        if (kind != RowKind::Record && kind != RowKind::Missing)
            continue;
        RecordDisplay display = scanner.selectRow(row);
        std::vector<std::string> problems = kind == RowKind::Missing
                                                ? std::vector<std::string>{row.status + " (" + row.remark + ")"}
                                                : errorTexts(display.fields);
        if (problems.empty())
            continue;  // warnings only: the record is whole
        // Taken once, at the first damaged record, since it reads both files from start to end; a
        // type without damage is spared that.
        if (!damage.files)
            damage.files = recordFilesKey(scanner.paths());
        DamagedRecord record;
        record.recordType = scanner.recordType();
        record.recordTypeName = scanner.name();
        record.rin = row.rin;
        record.problems = std::move(problems);
        // Has to come before versionOf, into which `display` is moved.
        record.savedFieldList = savedListText(session_->fieldListText(scanner, display));
        const auto stored =
            storedRecord(scanner.index(), scanner.displayedData(), row.rin, static_cast<int>(scanner.blockSizeBytes()));
        // Without stored bytes the record is not copyable and `now` gets an empty record, so a
        // rescue must find a copy or leave it out.
        record.copyable = stored && rewriteTakes(*stored);
        record.now = versionOf(stored.value_or(Bytes{}), std::move(display), defs);
        damage.records.push_back(std::move(record));
    }
    return damage;
}

}  // namespace vaultix
