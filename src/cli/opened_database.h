#pragma once

#include "cli/console_ui.h"

#include "core/session/session.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vaultix::cli {

// A database opened as the window opens it, for the commands that check
// it: the session, reading and writing through `files`, with what its walk
// reported.
class OpenedDatabase : public SessionObserver {
public:
    OpenedDatabase(FileSystem& files, std::ostream& err, bool advanced, bool showAll, Answer questionAnswer);

    // Opens the folder; throws CommandFailure when it is not a usable
    // database, IoError when it cannot be read.
    void open(const std::filesystem::path& folder, bool checkListsFile);
    // Opens the folder for maintenance: as the window offers it, only
    // without errors (CommandFailure with the exit code Errors).
    void openForMaintenance(const std::filesystem::path& folder);

    // The scanner of a record type; throws CommandFailure when the type was
    // not scanned.
    [[nodiscard]] RecordScanner& scanner(const std::string& recordTypeName);

    Session& session() { return session_; }
    ConsoleUi& ui() { return ui_; }
    // Record types whose scan failed with an error of its own.
    [[nodiscard]] const std::vector<int>& failedTypes() const { return failed_; }

    void recordTypeFinished(int code, bool kept) override;

private:
    ConsoleUi ui_;
    Session session_;
    std::vector<int> failed_;
};

// The check's summary: the database, one line per record type and the
// status line.
void printSummary(const Session& session, std::ostream& out);

// A record's field list as lines: the title, an empty line, the column
// captions (the text column carrying the title) and one line per field,
// tab-separated, shown as UTF-8.
void printFieldList(std::ostream& out, const RecordDisplay& display, bool advanced);

}  // namespace vaultix::cli
