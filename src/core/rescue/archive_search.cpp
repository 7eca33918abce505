#include "core/rescue/archive_search.h"

#include "core/backup/archive_extraction.h"
#include "core/backup/archive_judgement.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/backup/unpacked_archive.h"
#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/file_system.h"
#include "core/platform/database_lock.h"
#include "core/platform/io_error.h"
#include "core/platform/parallel_work.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/record_counts.h"
#include "core/records/record_files.h"
#include "core/rescue/record_version.h"
#include "core/text/ascii_case.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vaultix {

namespace {

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The host of a record type's scan in an unpacked archive: the archive's
// definitions (the database's own), the database's size-type, and a user
// who is told nothing; the first complaint is kept as the reason.
class ArchiveScanHost : public ScanHost, public UserInterface {
public:
    ArchiveScanHost(const DatabaseDefinitions& defs, int sizeType) : defs_(defs), sizeType_(sizeType) {}

    [[nodiscard]] const DatabaseDefinitions& defs() const override { return defs_; }
    [[nodiscard]] bool advanced() const override { return false; }
    [[nodiscard]] int sizeType() const override { return sizeType_; }
    RecordCounts& recordCounts() override { return counts_; }
    UserInterface& ui() override { return *this; }
    FileSystem& fileSystem() override { return files_; }
    void showSummaryRow(const SummaryRow&) override {}
    void setSpaceFileMissing() override {}
    void setRecordsChanged() override {}

    Answer message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext) override
    {
        if ((kind == MessageKind::Error || kind == MessageKind::Warning) && complaint.empty())
            complaint = firstLine(text);
        return answerTo(buttons, false);
    }

    std::string complaint;

private:
    const DatabaseDefinitions& defs_;
    int sizeType_;
    RecordCounts counts_;
    RealFileSystem files_;
};

// What the check of one record type of an archive gave: the sound copies
// of the RINs asked for, or why the record type could not be checked.
struct TypeCopies {
    std::string failure;
    std::map<int, RecordVersion> sound;
};

TypeCopies soundCopies(const std::filesystem::path& folder, int recordType, const std::vector<DamagedRecord*>& wanted,
                       const DatabaseDefinitions& defs, int sizeType)
{
    TypeCopies copies;
    try {
        ArchiveScanHost host(defs, sizeType);
        RecordScanner scanner(host, folder, recordType);
        SizeCheck noCheck = SizeCheck::None;
        if (!scanner.checkRecords(noCheck)) {
            copies.failure = host.complaint.empty() ? "its files could not be checked" : host.complaint;
            return copies;
        }
        std::set<int> withFindings;
        for (const RecordRow& row : scanner.recordRows())
            if (row.kind() == RowKind::Record || row.kind() == RowKind::Missing)
                withFindings.insert(row.rin);
        const DataFile data = DataFile::open(scanner.paths().data);
        for (const DamagedRecord* record : wanted) {
            const int rin = record->rin;
            if (withFindings.count(rin))
                continue;
            auto stored = storedRecord(scanner.index(), data, rin, static_cast<int>(scanner.blockSizeBytes()));
            if (!stored || !rewriteTakes(*stored) || RecordHeader::decode(stored->data()).ownRin != rin)
                continue;
            copies.sound.emplace(rin, versionOf(std::move(*stored), scanner.displayRin(rin), defs));
        }
    } catch (const std::exception& error) {
        copies.failure = firstLine(error.what());
        copies.sound.clear();
    }
    return copies;
}

// An archive's name taken apart as the backup page takes it.
ArchiveEntry entryOf(const std::string& fileName)
{
    ArchiveEntry entry = parseArchiveEntry(fileName);
    if (!entry.matched)
        entry = parseWrittenArchiveName(fileName).value_or(entry);
    return entry;
}

bool isFileOf(const std::string& file, const std::string& stem, const char* extension)
{
    return equalIgnoringAsciiCase(file, stem + extension);
}

std::string baseName(const std::string& folderName)
{
    return folderName.substr(0, folderName.rfind('.'));
}

}  // namespace

ArchiveSearch::ArchiveSearch(FileSystem& fs, const DatabaseDefinitions& defs, Progress progress)
    : fs_(fs), defs_(defs), progress_(std::move(progress))
{
}

void ArchiveSearch::search(RescuePlan& plan)
{
    Wanted wanted;
    for (DamagedRecord& record : plan.records)
        if (!record.copy)
            wanted[record.recordType].push_back(&record);
    if (wanted.empty())
        return;
    std::vector<std::string> names = listArchives(fs_, plan.backupFolder, ArchiveOrder::Date);
    std::reverse(names.begin(), names.end());  // newest first
    const std::string database = plan.database.name();
    for (std::size_t k = 0; k < names.size() && !wanted.empty(); ++k) {
        progress_(static_cast<int>(k), static_cast<int>(names.size()));
        const ArchiveEntry entry = entryOf(names[k]);
        const Verdict verdict = judgeArchive(entry, database, false).verdict;
        if (verdict != Verdict::Valid && verdict != Verdict::WithFaults)
            continue;  // another database's, by its name
        lookAt(plan.backupFolder / pathFromUtf8(names[k]), entry, plan, wanted);
    }
    progress_(static_cast<int>(names.size()), static_cast<int>(names.size()));
}

void ArchiveSearch::passOver(RescuePlan& plan, const std::filesystem::path& archive, std::string why)
{
    plan.passedOver.push_back({archive, std::move(why)});
}

void ArchiveSearch::lookAt(const std::filesystem::path& archive, const ArchiveEntry& entry, RescuePlan& plan,
                           Wanted& wanted)
{
    ++plan.archivesLookedAt;
    const std::string database = plan.database.name();
    // Which record types to unpack, and the files that show them the same
    // as an archive's looked at already.
    std::map<int, FilesKey> unpack;
    try {
        const ArchiveExtraction extraction(archive);
        const std::string& folder = extraction.databaseFolderName();
        if (folder.empty())
            return passOver(plan, archive, "holds no database folder");
        if (!equalIgnoringAsciiCase(folder, database))
            return passOver(plan, archive,
                            equalIgnoringAsciiCase(baseName(folder), baseName(database))
                                ? "holds the database as another size-type (" + visibleText(folder) + ")"
                                : "holds another database (" + visibleText(folder) + ")");
        const std::vector<ArchivedFile> facts = extraction.databaseFileFacts();
        for (const auto& [recordType, records] : wanted) {
            const std::string stem = utf8Of(recordFileStem(defs_.typeName(recordType)));
            std::optional<ArchivedFile> index, data;
            for (const ArchivedFile& file : facts) {
                if (isFileOf(file.name, stem, IndexFileKind.extension))
                    index = file;
                else if (isFileOf(file.name, stem, DataFileKind.extension))
                    data = file;
            }
            if (!index || !data) {
                passOver(plan, archive, "holds no files of record type " + displayText(defs_.typeName(recordType)));
                continue;
            }
            const FilesKey key{index->size, index->crc, data->size, data->crc};
            if (!lookedAt_[recordType].count(key))
                unpack.emplace(recordType, key);
        }
    } catch (const FaultyArchive& fault) {
        return passOver(plan, archive, "damaged or not a whole backup: " + firstLine(fault.what()));
    }
    if (unpack.empty())
        return;

    try {
        const auto chosen = [&](const std::string& file) {
            if (equalIgnoringAsciiCase(file, ControlGedName))
                return true;
            for (const auto& [recordType, key] : unpack) {
                const std::string stem = utf8Of(recordFileStem(defs_.typeName(recordType)));
                if (isFileOf(file, stem, IndexFileKind.extension) || isFileOf(file, stem, DataFileKind.extension))
                    return true;
            }
            return false;
        };
        const UnpackedArchive unpacked(fs_, archive, chosen);
        SilentUserInterface quiet;
        const DatabaseDefinitions defs(unpacked.databaseFolder() / ControlGedName, quiet);
        if (!defs.isComplete() || !defs.declaresSameTypes(defs_))
            return passOver(plan, archive, "its definitions are not the database's own");

        std::vector<int> types;
        for (const auto& [recordType, key] : unpack)
            types.push_back(recordType);
        std::vector<TypeCopies> found(types.size());
        runOnEveryCore(types.size(), [&](std::size_t k) {
            found[k] = soundCopies(unpacked.databaseFolder(), types[k], wanted.at(types[k]), defs,
                                   plan.database.sizeType);
        });
        for (std::size_t k = 0; k < types.size(); ++k) {
            const int recordType = types[k];
            if (!found[k].failure.empty()) {
                passOver(plan, archive,
                         "record type " + displayText(defs_.typeName(recordType)) + " could not be checked: " +
                             found[k].failure);
                continue;
            }
            lookedAt_[recordType].insert(unpack.at(recordType));
            auto& records = wanted.at(recordType);
            std::erase_if(records, [&](DamagedRecord* record) {
                const auto copy = found[k].sound.find(record->rin);
                if (copy == found[k].sound.end())
                    return false;
                record->copy = ArchivedCopy{archive, entry, std::move(copy->second)};
                return true;
            });
            if (records.empty())
                wanted.erase(recordType);
        }
    } catch (const FaultyArchive& fault) {
        passOver(plan, archive, "damaged or not a whole backup: " + firstLine(fault.what()));
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        passOver(plan, archive, "could not be unpacked: " + firstLine(error.what()));
    }
}

}  // namespace vaultix
