/*
 * Keeps a small text file that names a maintenance job and the record types it covers. The first
 * line is the job's word, then comes one name per line, then a closing line: restore, Person, end.
 * Reading gives nothing when the file is absent but throws when its content is not as written
 * here, so a caller can tell no job from an unreadable one.
 */
#include "core/maintenance/maintenance_journal.h"

#include "core/records/database_files.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"

#include <sstream>

namespace vaultix {

namespace {

constexpr const char* kJournalName = "journal";
constexpr const char* kJournalTemporary = "journal.new";
constexpr std::uint64_t kJournalLimit = 4096;

// Writing and reading both take the words from here, so they cannot differ; changing one makes
// journals already on disk unreadable.
const char* jobWord(MaintenanceJournal::Job job)
{
    return job == MaintenanceJournal::Job::Reorganise ? "reorganise" : "restore";
}

}  // namespace

std::filesystem::path MaintenanceJournal::path(const std::filesystem::path& databaseFolder)
{
    return databaseFolder / PreviousFolderName / kJournalName;
}

std::optional<MaintenanceJournal> MaintenanceJournal::read(FileSystem& fs, const std::filesystem::path& databaseFolder)
{
    const auto file = path(databaseFolder);
    if (!fs.exists(file))
        return std::nullopt;
    const Bytes bytes = fs.readFile(file, kJournalLimit);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::string line;
    MaintenanceJournal journal;
    std::getline(text, line);
    if (line == jobWord(Job::Reorganise))
        journal.job = Job::Reorganise;
    else if (line == jobWord(Job::Restore))
        journal.job = Job::Restore;
    else
        throw IoError("Cannot read " + utf8Of(file) + ": not a journal of this program");
    // Only the closing line shows that the list is whole: a file cut off after two names throws
    // rather than passing for a job of two.
    bool ended = false;
    while (std::getline(text, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        if (!isPlainFileName(line))
            throw IoError("Cannot read " + utf8Of(file) + ": \"" + line + "\" is not a record type's name");
        journal.recordTypes.push_back(line);
    }
    if (!ended)
        throw IoError("Cannot read " + utf8Of(file) + ": it is not whole");
    return journal;
}

void MaintenanceJournal::write(FileSystem& fs, const std::filesystem::path& databaseFolder) const
{
    std::string text = std::string(jobWord(job)) + "\n";
    for (const std::string& name : recordTypes)
        text += name + "\n";
    text += "end\n";
    const auto file = path(databaseFolder);
    replaceFile(fs, file, Bytes(text.begin(), text.end()), file.parent_path() / kJournalTemporary);
}

void MaintenanceJournal::remove(FileSystem& fs, const std::filesystem::path& databaseFolder)
{
    const auto file = path(databaseFolder);
    fs.remove(file);
    // The folder is synced so that the removal itself reaches the disk and the journal does not
    // reappear after a crash.
    fs.syncFolder(file.parent_path());
}

}  // namespace vaultix
