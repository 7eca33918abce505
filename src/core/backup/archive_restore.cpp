#include "core/backup/archive_restore.h"

#include "core/records/database_files.h"
#include "core/backup/archive_extraction.h"
#include "core/backup/folder_listing.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/record_files.h"
#include "core/records/lists_file.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <string>
#include <vector>

namespace vaultix {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalName = "restore.journal";
constexpr const char* kJournalTemporary = "restore.journal.new";
// Far more than the journal of the largest archive a restore accepts (a
// database's few files), so that whatever is written can be read back.
constexpr std::uint64_t kJournalLimit = 64 * 1024;

// How far a restore has come once it began to change the database: the
// stage still to do, and the extracted folder inside Temp.
struct RestoreJournal {
    enum class Stage { Extracting, Full, ControlGed, SizeReset, ListsFile };
    Stage stage = Stage::Full;
    std::string extracted;
    // The files below the extracted folder (all of them put in place by a
    // full restore, only control.ged otherwise; all cleared away after);
    // while extracting, every path the extraction writes, below Temp.
    std::vector<std::string> files;
};

constexpr const char* kStageWords[] = {"extracting", "full", "control.ged", "size reset", "lists.dat"};

fs::path journalPath(const fs::path& database)
{
    return database / RestoreFolderName / kJournalName;
}

// A path below the extracted folder as the journal holds it: plain names
// joined by "/", never leading anywhere else.
bool isRelativeFilePath(const std::string& path)
{
    std::size_t start = 0;
    for (;;) {
        const auto end = path.find('/', start);
        if (!isPlainFileName(path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

std::optional<RestoreJournal> readJournal(FileSystem& files, const fs::path& database)
{
    const fs::path path = journalPath(database);
    if (files.kind(path) == EntryKind::Missing)
        return std::nullopt;
    const Bytes bytes = files.readFile(path, kJournalLimit);
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t byte : bytes) {
        if (byte == '\n')
            lines.push_back(std::exchange(line, {}));
        else
            line.push_back(static_cast<char>(byte));
    }
    if (!line.empty() || lines.size() < 3 || lines.back() != "end")
        throw IoError("Cannot read " + utf8Of(path) + ": it is not whole");
    RestoreJournal journal;
    const auto word = std::find(std::begin(kStageWords), std::end(kStageWords), lines[0]);
    journal.extracted = lines[1];
    journal.files.assign(lines.begin() + 2, lines.end() - 1);
    const bool filesOk = std::all_of(journal.files.begin(), journal.files.end(), isRelativeFilePath);
    if (word == std::end(kStageWords) || !isPlainFileName(journal.extracted) || !filesOk)
        throw IoError("Cannot read " + utf8Of(path) + ": not a journal of this program");
    journal.stage = static_cast<RestoreJournal::Stage>(word - std::begin(kStageWords));
    return journal;
}

void writeJournal(FileSystem& files, const fs::path& database, const RestoreJournal& journal)
{
    std::string text = std::string(kStageWords[static_cast<int>(journal.stage)]) + "\n" + journal.extracted + "\n";
    for (const std::string& file : journal.files)
        text += file + "\n";
    text += "end\n";
    if (text.size() > kJournalLimit)
        throw IoError("Cannot restore into " + utf8Of(database) + ": the archive names too many files");
    replaceFile(files, journalPath(database), Bytes(text.begin(), text.end()),
                database / RestoreFolderName / kJournalTemporary);
}

// Deletes the files directly inside `folder` (a link or a file of that
// name is left alone), and the folder when it is then empty.
void clearFolderFiles(FileSystem& files, const fs::path& folder)
{
    if (files.kind(folder) != EntryKind::Folder)
        return;
    for (const FolderEntry& inner : files.listFolder(folder))
        if (inner.kind != EntryKind::Folder)
            files.remove(folder / inner.name);
    files.removeEmptyFolder(folder);
}

// Clears what an unfinished restore left in Temp: only the files directly
// inside the first folder named like a database go (and that folder when
// it is then empty); whatever else is in Temp is not the restore's to
// delete.
void clearLeftover(FileSystem& files, const fs::path& temp)
{
    for (const FolderEntry& entry : files.listFolder(temp)) {
        const std::string name = utf8Of(entry.name);
        if (name.find(".s") != std::string::npos || name.find(".S") != std::string::npos) {
            clearFolderFiles(files, temp / entry.name);
            return;
        }
    }
}

// Makes Temp, or clears what an unfinished restore left there, and the
// files directly inside the folder this archive extracts into, where a
// leftover would stand in the way of a new file: which folder a listing
// gives first is the file system's choice (Windows sorts by name). A link
// or a file named Temp is never followed.
void prepareTemp(FileSystem& files, const fs::path& temp, const fs::path& extractedFolder)
{
    switch (files.kind(temp)) {
    case EntryKind::Missing:
        files.createFolder(temp);
        return;
    case EntryKind::Folder:
        clearLeftover(files, temp);
        clearFolderFiles(files, extractedFolder);
        return;
    default:
        throw IoError("Cannot create folder " + utf8Of(temp) + ": a file of that name is in the way");
    }
}

// The clean-up after a restore: the files it extracted (those still
// there), then the folders that leaves empty, and Temp when it is then
// empty. Nothing else in Temp is the restore's to delete.
void cleanUp(FileSystem& files, const fs::path& temp, const std::vector<fs::path>& extracted) noexcept
{
    try {
        // A folder goes once the deletions inside it are on the disk: a
        // power cut never leaves it half emptied after it is gone.
        for (auto path = extracted.rbegin(); path != extracted.rend(); ++path) {
            const EntryKind kind = files.kind(temp / *path);
            if (kind == EntryKind::Folder) {
                files.syncFolder(temp / *path);
                files.removeEmptyFolder(temp / *path);
            } else if (kind != EntryKind::Missing) {
                files.remove(temp / *path);
            }
        }
        files.syncFolder(temp);
        files.removeEmptyFolder(temp);
    } catch (const std::exception&) {
        // What stays is cleared by the next restore.
    }
}

std::vector<fs::path> journalPaths(const RestoreJournal& journal)
{
    std::vector<fs::path> paths{pathFromUtf8(journal.extracted)};
    for (const std::string& file : journal.files) {
        fs::path path = pathFromUtf8(journal.extracted);
        for (const auto& part : pathFromUtf8(file)) {
            path /= part;
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
    }
    return paths;
}

// Every file the archive held in its database folder takes the place of
// the database's file of the same name, each in one step. Throws IoError
// naming the files that could not be put in place, after trying them all.
void replaceFiles(FileSystem& files, const fs::path& extracted, const fs::path& database,
                  const std::vector<std::string>& relativeFiles)
{
    // A file that moved is only sure to have moved once both its folders
    // are synced: the journal goes after both.
    std::vector<fs::path> folders{database, extracted};
    std::string failures;
    for (const std::string& name : relativeFiles) {
        const fs::path relative = pathFromUtf8(name);
        const fs::path source = extracted / relative;
        if (files.kind(source) != EntryKind::File)
            continue;  // put in place already
        try {
            // Folders on the way are real ones: a link in the database
            // folder never takes a restored file elsewhere.
            fs::path folder = database;
            for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
                folder /= *part;
                ensureFolder(files, folder);
            }
            files.replace(source, database / relative);
            folders.push_back(folder);
            folders.push_back(source.parent_path());
        } catch (const IoError& error) {
            failures += "\n" + utf8Of(database / relative) + ": " + error.reason();
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const fs::path& folder : folders)
        files.syncFolder(folder);
    if (!failures.empty())
        throw IoError("Some files could not be restored; the restore is finished when the database is next opened:" +
                      failures);
}

// Goes on from the journal's stage to the end; the journal follows each
// stage, so that every stage is done once.
void finish(FileSystem& files, const fs::path& database, RestoreJournal journal)
{
    const fs::path temp = database / RestoreFolderName;
    const fs::path extracted = temp / pathFromUtf8(journal.extracted);
    if (journal.stage == RestoreJournal::Stage::Full) {
        replaceFiles(files, extracted, database, journal.files);
    } else {
        if (journal.stage == RestoreJournal::Stage::ControlGed) {
            if (files.exists(extracted / ControlGedName))
                files.replace(extracted / ControlGedName, database / ControlGedName);
            files.syncFolder(database);
            files.syncFolder(extracted);
            journal.stage = RestoreJournal::Stage::SizeReset;
            writeJournal(files, database, journal);
        }
        if (journal.stage == RestoreJournal::Stage::SizeReset) {
            sizeReset(files, database / ControlGedName);
            journal.stage = RestoreJournal::Stage::ListsFile;
            writeJournal(files, database, journal);
        }
        emptyListsFile(files, database / ListsFileName);
    }
    // Cleared while the journal still says what to clear.
    cleanUp(files, temp, journalPaths(journal));
    files.remove(journalPath(database));
    files.removeEmptyFolder(temp);
    files.syncFolder(database);
}

bool faulty(UserInterface& ui)
{
    ui.message(MessageKind::Error, "Faulty ZIP archive", Buttons::Ok, HelpContext::ReadWriteFailure);
    return false;
}

bool nothingRestored(UserInterface& ui, const std::string& why)
{
    ui.message(MessageKind::Error, why + "\nNothing was restored", Buttons::Ok, HelpContext::ReadWriteFailure);
    return false;
}

}  // namespace

int recordTypeCount(FileSystem& files, const fs::path& folder)
{
    return static_cast<int>(normalFilesWithExtension(files, folder, IndexFileKind.extension).size());
}

std::optional<std::string> finishInterruptedRestore(FileSystem& files, const fs::path& database)
{
    const fs::path temp = database / RestoreFolderName;
    // A journal that was never renamed into place says nothing yet.
    if (files.kind(temp / kJournalTemporary) == EntryKind::File) {
        files.remove(temp / kJournalTemporary);
        files.removeEmptyFolder(temp);
    }
    const auto journal = readJournal(files, database);
    if (!journal)
        return std::nullopt;
    if (journal->stage == RestoreJournal::Stage::Extracting) {
        // Stopped before the database changed: what it extracted goes.
        std::vector<fs::path> written;
        for (const std::string& path : journal->files)
            written.push_back(pathFromUtf8(path));
        cleanUp(files, temp, written);
        files.remove(journalPath(database));
        files.removeEmptyFolder(temp);
        return "A restore that stopped before it changed the database was cleared away";
    }
    finish(files, database, *journal);
    return "An interrupted restore from a backup archive was finished";
}

namespace {

// Until the database begins to change, a restore that ends for any reason
// clears away what it extracted, at once: the next opening has nothing to
// do for a restore that failed.
class ExtractionGuard {
public:
    ExtractionGuard(FileSystem& files, fs::path database, std::vector<fs::path> written)
        : files_(files), database_(std::move(database)), written_(std::move(written))
    {
    }
    ~ExtractionGuard()
    {
        if (dismissed_)
            return;
        const fs::path temp = database_ / RestoreFolderName;
        cleanUp(files_, temp, written_);
        try {
            files_.remove(journalPath(database_));
            files_.removeEmptyFolder(temp);
        } catch (const std::exception&) {
            // Left for the next restore, which clears it first.
        }
    }
    ExtractionGuard(const ExtractionGuard&) = delete;
    ExtractionGuard& operator=(const ExtractionGuard&) = delete;
    void dismiss() { dismissed_ = true; }

private:
    FileSystem& files_;
    fs::path database_;
    std::vector<fs::path> written_;
    bool dismissed_ = false;
};

// Why the database cannot take the archive's files, found before anything
// of it changes; empty when it can. Every folder a restored file goes into
// is a real one (or is made): a link there would take the file elsewhere.
std::string obstacle(FileSystem& files, const fs::path& database, const std::vector<std::string>& relativeFiles)
{
    for (const std::string& file : relativeFiles) {
        fs::path folder = database;
        const fs::path relative = pathFromUtf8(file);
        for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
            folder /= *part;
            const EntryKind kind = files.kind(folder);
            if (kind != EntryKind::Folder && kind != EntryKind::Missing)
                return "Something that is not a folder is in the way: " + utf8Of(folder);
        }
        const EntryKind target = files.kind(database / relative);
        if (target == EntryKind::Folder || target == EntryKind::Other)
            return "Something that is not a file is in the way: " + utf8Of(database / relative);
    }
    return {};
}

bool recordTypeCountsDiffer(FileSystem& files, const fs::path& database, const fs::path& extracted, UserInterface& ui)
{
    const int base = recordTypeCount(files, database);
    const int archived = recordTypeCount(files, extracted);
    if (base == archived)
        return false;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Record-types base %d <> archive %d don't match\n"
                  "Look for another archive ZIP that is suitable",
                  base, archived);
    ui.message(MessageKind::Information, text, Buttons::Ok, HelpContext::None);
    return true;
}

// Check: everything about the archive that can be known without writing.
// Gives nothing when what is wrong was told through `ui`.
std::unique_ptr<ArchiveExtraction> checkedArchive(const fs::path& archive, UserInterface& ui)
{
    std::unique_ptr<ArchiveExtraction> extraction;
    try {
        extraction = std::make_unique<ArchiveExtraction>(archive);
    } catch (const FaultyArchive&) {
        faulty(ui);
        return nullptr;
    }
    if (extraction->databaseFolderName().empty()) {
        nothingRestored(ui, "The ZIP archive holds no database folder");
        return nullptr;
    }
    return extraction;
}

// Extract: the archive's files into Temp, after a journal naming every path
// written, so that the next opening clears away exactly those should the
// program stop. Gives false when a failure was told through `ui`.
bool extract(FileSystem& files, const fs::path& database, const fs::path& archive, ArchiveExtraction& extraction,
             RestoreMode mode, UserInterface& ui)
{
    RestoreJournal extracting{RestoreJournal::Stage::Extracting, extraction.databaseFolderName(), {}};
    for (const fs::path& path : extraction.extractedPaths()) {
        // Journal paths are "/"-separated (no name holds a backslash).
        std::string text = utf8Of(path);
        std::replace(text.begin(), text.end(), '\\', '/');
        extracting.files.push_back(text);
    }
    writeJournal(files, database, extracting);
    // The files a full restore replaces give their memory to the files
    // extracted now, which take their places.
    if (mode == RestoreMode::Full)
        for (const std::string& file : extraction.databaseFiles())
            files.releaseCachedBytes(database / pathFromUtf8(file));
    try {
        extraction.extractTo(files, database / RestoreFolderName);
    } catch (const FaultyArchive&) {
        return faulty(ui);
    } catch (const DatabaseBusy&) {
        throw;
    } catch (const IoError& error) {
        // The archive may be sound: it is the writing that failed.
        return nothingRestored(ui, "Cannot restore " + utf8Of(database) + " from " + utf8Of(archive) + ": " +
                                       error.reason());
    }
    return true;
}

// What the database takes from the extracted files, once it is sure to
// take it; nothing when why not was told through `ui`.
std::optional<RestoreJournal> plannedRestore(FileSystem& files, const fs::path& database, const fs::path& extracted,
                                             std::vector<std::string> databaseFiles, RestoreMode mode,
                                             UserInterface& ui)
{
    RestoreJournal journal{RestoreJournal::Stage::Full, utf8Of(extracted.filename()), std::move(databaseFiles)};
    if (mode == RestoreMode::Full) {
        if (const std::string why = obstacle(files, database, journal.files); !why.empty()) {
            nothingRestored(ui, why);
            return std::nullopt;
        }
        return journal;
    }
    if (recordTypeCountsDiffer(files, database, extracted, ui))
        return std::nullopt;
    if (files.kind(extracted / ControlGedName) != EntryKind::File) {
        nothingRestored(ui, "The ZIP archive holds no control.ged");
        return std::nullopt;
    }
    journal.stage = RestoreJournal::Stage::ControlGed;
    return journal;
}

bool restoreLocked(const fs::path& archive, const fs::path& database, RestoreMode mode, UserInterface& ui,
                   FileSystem& files)
{
    const DatabaseLock lock(database);
    // What an earlier restore began is put in place before Temp is cleared.
    finishInterruptedRestore(files, database);

    std::unique_ptr<ArchiveExtraction> extraction = checkedArchive(archive, ui);
    if (!extraction)
        return false;
    const fs::path temp = database / RestoreFolderName;
    const fs::path extracted = temp / pathFromUtf8(extraction->databaseFolderName());
    const std::vector<fs::path> written = extraction->extractedPaths();
    prepareTemp(files, temp, extracted);
    ExtractionGuard guard(files, database, written);
    if (!extract(files, database, archive, *extraction, mode, ui))
        return false;
    const std::optional<RestoreJournal> journal =
        plannedRestore(files, database, extracted, extraction->databaseFiles(), mode, ui);
    extraction.reset();
    if (!journal)
        return false;

    // Commit: from here on the database changes, and the journal lets the
    // next opening finish what a stop leaves.
    writeJournal(files, database, *journal);
    guard.dismiss();
    finish(files, database, *journal);
    cleanUp(files, temp, written);
    return true;
}

}  // namespace

bool restoreArchive(const fs::path& archive, const fs::path& database, RestoreMode mode, UserInterface& ui,
                    FileSystem& files)
{
    // A failure says what failed in the user's words: the restore, not the
    // journal or the extracted files it was writing.
    try {
        return restoreLocked(archive, database, mode, ui, files);
    } catch (const DatabaseBusy&) {
        throw;
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        throw IoError("Cannot restore " + utf8Of(database) + " from " + utf8Of(archive) + ": " + error.reason(),
                      error.reason());
    }
}

}  // namespace vaultix
