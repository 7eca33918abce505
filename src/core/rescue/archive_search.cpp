/*
 * Looks through a database's backup archives, newest first, for sound copies of damaged records.
 * The constructor picks the candidates by file name and starts reading their directories.
 * searchRecordType then walks them for one record type, passes over those unusable() rejects and
 * puts the copies it finds into the records; notePassedOver merges several such searches into the
 * rescue plan. An index k means the same archive in candidates_, directories_, opened_ and the
 * lists of archives passed over.
 */
#include "core/rescue/archive_search.h"

#include "core/backup/archive_judgement.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"
#include "core/records/database_files.h"
#include "core/records/record_files.h"
#include "core/rescue/archived_copies.h"
#include "core/text/ascii_case.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <optional>
#include <set>

namespace vaultix {

namespace {

// An archive's name taken apart as the backup page takes it.
ArchiveEntry entryOf(const std::string& fileName)
{
    // The second parser is asked only when the first finds no match. If neither does, the
    // unmatched entry is returned and left to judgeArchive.
    ArchiveEntry entry = parseArchiveEntry(fileName);
    if (!entry.matched)
        entry = parseWrittenArchiveName(fileName).value_or(entry);
    return entry;
}

std::string baseName(const std::string& folderName)
{
    // "Land.stg" gives "Land"; a name without a dot comes back whole, as rfind then gives npos.
    return folderName.substr(0, folderName.rfind('.'));
}

}  // namespace

// Members are initialised in the order of their declaration, so candidates_ must be declared
// before directories_ and opened_, which are built from it.
ArchiveSearch::ArchiveSearch(FileSystem& fs, const DatabaseFolder& database, const std::filesystem::path& backupFolder)
    : database_(database), candidates_(candidates(fs, database, backupFolder)),
      directories_(pathsOf(candidates_)), opened_(candidates_.size())
{
}

ArchiveSearch::~ArchiveSearch() = default;

std::vector<ArchiveSearch::Candidate> ArchiveSearch::candidates(FileSystem& fs, const DatabaseFolder& database,
                                                                const std::filesystem::path& backupFolder)
{
    std::vector<std::string> names = listArchives(fs, backupFolder, ArchiveOrder::Date);
    std::reverse(names.begin(), names.end());  // newest first
    std::vector<Candidate> found;
    for (const std::string& name : names) {
        const ArchiveEntry entry = entryOf(name);
        const Verdict verdict = judgeArchive(entry, database.name(), false).verdict;
        // Another database's, by its name, is not even opened.
        if (verdict == Verdict::Valid || verdict == Verdict::WithFaults)
            found.push_back({backupFolder / pathFromUtf8(name), entry});
    }
    return found;
}

std::vector<std::filesystem::path> ArchiveSearch::pathsOf(const std::vector<Candidate>& candidates)
{
    // The order is kept, which is what lets directories_ share its index with candidates_.
    std::vector<std::filesystem::path> paths;
    for (const Candidate& candidate : candidates)
        paths.push_back(candidate.archive);
    return paths;
}

// Gives the reason why an archive cannot serve this record type, or an empty string. Only in the
// latter case is files filled in.
std::string ArchiveSearch::unusable(const ArchiveDirectory& directory, const std::string& recordTypeName,
                                    RecordFilesKey& files) const
{
    const std::string database = database_.name();
    if (!directory.fault.empty())
        return directory.fault;
    if (directory.folder.empty())
        return "holds no database folder";
    // For the database "Land.stg", an archive of "land.stg" passes, "Land.sth" is named as another
    // size-type and "Town.stg" as another database.
    if (!equalIgnoringAsciiCase(directory.folder, database))
        return equalIgnoringAsciiCase(baseName(directory.folder), baseName(database))
                   ? "holds the database as another size-type (" + visibleText(directory.folder) + ")"
                   : "holds another database (" + visibleText(directory.folder) + ")";
    const std::string stem = utf8Of(recordFileStem(recordTypeName));
    std::optional<ArchivedFile> index, data;
    for (const ArchivedFile& file : directory.files) {
        if (equalIgnoringAsciiCase(file.name, stem + IndexFileKind.extension))
            index = file;
        else if (equalIgnoringAsciiCase(file.name, stem + DataFileKind.extension))
            data = file;
    }
    if (!index || !data)
        return "holds no files of record type " + displayText(recordTypeName);
    // Sizes and checksums from the directory stand for the contents, so equal record files in two
    // archives are recognised without unpacking either.
    files = {index->size, index->crc, data->size, data->crc};
    return {};
}

// The slot holds a weak pointer: an archive stays open while some caller uses it and is opened
// anew after that. The mutex is the slot's own, so threads asking for the same archive share one
// extraction, while other archives can be opened meanwhile.
std::shared_ptr<const ArchiveExtraction> ArchiveSearch::opened(std::size_t k)
{
    OpenedArchive& opened = opened_.at(k);
    const std::lock_guard lock(opened.mutex);
    std::shared_ptr<const ArchiveExtraction> extraction = opened.extraction.lock();
    if (!extraction) {
        // If this throws, the slot stays without an extraction and the next caller tries again.
        extraction = std::make_shared<const ArchiveExtraction>(candidates_[k].archive);
        opened.extraction = extraction;
    }
    return extraction;
}

// Goes on until each record has a copy or the candidates run out, so a record gets the newest
// sound copy found. The records must all be of one type, since the type is taken from the first.
ArchiveSearch::TypeSearch ArchiveSearch::searchRecordType(std::vector<DamagedRecord>& records,
                                                          const RecordFilesKey& ownFiles,
                                                          const DatabaseDefinitions& defs)
{
    TypeSearch search;
    if (records.empty())
        return search;
    const int recordType = records.front().recordType;
    const std::string& name = defs.typeName(recordType);
    // The database's own records are the damaged ones.
    std::set<RecordFilesKey> lookedAt{ownFiles};
    // Points into records, which must therefore not grow or shrink during the search.
    std::vector<DamagedRecord*> wanted;
    for (DamagedRecord& record : records)
        wanted.push_back(&record);
    for (std::size_t k = 0; k < candidates_.size() && !wanted.empty(); ++k) {
        // Counts archives passed over too: if two are passed over and the third has everything,
        // this is 3 and archivesRead is 1.
        search.archivesLookedAt = k + 1;
        RecordFilesKey files;
        if (std::string why = unusable(directories_.at(k), name, files); !why.empty()) {
            search.passedOver.emplace_back(k, std::move(why));
            continue;
        }
        // The same files as an archive already checked, or as the database's own, have nothing new
        // for the records still wanted. This is not reported as passed over.
        if (lookedAt.count(files))
            continue;
        std::vector<int> rins;
        for (const DamagedRecord* record : wanted)
            rins.push_back(record->rin);
        ArchivedCopies copies;
        try {
            copies = findArchivedCopies(*opened(k), recordType, rins, defs, database_.sizeType);
        } catch (const FaultyArchive& fault) {
            // Turned into an outcome, so that a fault met while unpacking is passed over below
            // like the other failures.
            copies = {ArchivedCopies::Outcome::Faulty, damagedArchiveText(fault)};
        }
        ++search.archivesRead;
        if (copies.outcome == ArchivedCopies::Outcome::NotChecked)
            copies.why = "record type " + displayText(name) + " could not be checked: " + copies.why;
        if (copies.outcome != ArchivedCopies::Outcome::Checked) {
            search.passedOver.emplace_back(k, std::move(copies.why));
            continue;
        }
        // Entered only after a successful check, so that the same files in an older archive get
        // another try when this one failed.
        lookedAt.insert(files);
        // A record that got its copy leaves the list, and an older archive cannot replace it.
        std::erase_if(wanted, [&](DamagedRecord* record) {
            const auto copy = copies.sound.find(record->rin);
            if (copy == copies.sound.end())
                return false;
            record->copy = ArchivedCopy{candidates_[k].archive, candidates_[k].entry, std::move(copy->second)};
            return true;
        });
    }
    return search;
}

void ArchiveSearch::notePassedOver(const std::vector<TypeSearch>& searches, RescuePlan& plan) const
{
    std::vector<std::pair<std::size_t, std::string>> all;
    for (const TypeSearch& search : searches) {
        all.insert(all.end(), search.passedOver.begin(), search.passedOver.end());
        // The searches walk the same list from its start, so the furthest one counts: 3 and 5 give
        // 5, not 8. The archives read are added up.
        plan.archivesLookedAt = std::max(plan.archivesLookedAt, static_cast<int>(search.archivesLookedAt));
        plan.recordTypesRead += static_cast<int>(search.archivesRead);
    }
    // Sorting puts equal pairs side by side for unique and the archives in candidate order. An
    // archive passed over for the same reason by three record types is listed once; different
    // reasons are each listed.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (auto& [k, why] : all)
        plan.passedOver.push_back({candidates_[k].archive, std::move(why)});
}

}  // namespace vaultix
