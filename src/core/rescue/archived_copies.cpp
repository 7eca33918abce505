/*
 * Judges one record type of an opened archive in memory and collects the wanted records that can
 * be taken from it. findArchivedCopies gets the definitions and the two record files through
 * readRecordType, compares the definitions with the database's, then hands the bytes to
 * checkRecordType. There a RecordScanner works on those bytes, with ArchiveScanHost as both its
 * host and its user interface. Whatever stops the work on the way comes back as an outcome with a
 * reason and without copies.
 */
#include "core/rescue/archived_copies.h"

#include "core/backup/archive_extraction.h"
#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/database_files.h"
#include "core/records/record_counts.h"
#include "core/records/record_files.h"
#include "core/rescue/archive_directories.h"
#include "core/rescue/record_version.h"
#include "core/text/ascii_case.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace vaultix {

namespace {

// A text without a line break comes back whole: find gives npos, which substr takes as "to the
// end".
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The host of a record type's scan in an archive: the archive's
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
        // Messages of other kinds leave no trace, and once a complaint is set later ones are
        // dropped, so the reason names what went wrong first.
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

// Fills `copies` in place. The outcome keeps its starting value Checked unless the check fails,
// even when no wanted record proves sound.
void checkRecordType(std::shared_ptr<const RecordFileBytes> files, int recordType, const std::vector<int>& rins,
                     const DatabaseDefinitions& defs, int sizeType, ArchivedCopies& copies)
{
    ArchiveScanHost host(defs, sizeType);
    RecordScanner scanner(host, recordType, std::move(files));
    SizeCheck noCheck = SizeCheck::None;
    if (!scanner.checkRecords(noCheck)) {
        copies.outcome = ArchivedCopies::Outcome::NotChecked;
        copies.why = host.complaint.empty() ? "its files could not be checked" : host.complaint;
        return;
    }
    scanner.displayThroughWindow();
    // Stricter than DatabaseCheck::damageOf, where a record with warnings only counts as whole:
    // here a row of either kind rules the RIN out, so a copy with a mere warning is not offered.
    std::set<int> withFindings;
    for (const RecordRow& row : scanner.recordRows())
        if (row.kind() == RowKind::Record || row.kind() == RowKind::Missing)
            withFindings.insert(row.rin);
    for (const int rin : rins) {
        if (withFindings.count(rin))
            continue;
        auto stored =
            storedRecord(scanner.index(), scanner.displayedData(), rin, static_cast<int>(scanner.blockSizeBytes()));
        // The order matters: rewriteTakes also makes sure that the bytes hold a full header, which
        // decode then reads. An index entry can lead to another record's bytes, so a copy wanted
        // for RIN 7 whose header says 9 is passed over.
        if (!stored || !rewriteTakes(*stored) || RecordHeader::decode(stored->data()).ownRin != rin)
            continue;
        copies.sound.emplace(rin, versionOf(std::move(*stored), scanner.displayRin(rin), defs));
    }
}

// The definitions and the record type's files of an archive, read into
// memory; what the archive does not hold stays empty.
struct ReadRecordType {
    std::optional<Bytes> controlGed;
    std::optional<Bytes> index;
    std::optional<Bytes> data;
};

ReadRecordType readRecordType(const ArchiveExtraction& archive, const std::string& stem)
{
    if (archive.databaseFolderName().empty())
        throw FaultyArchive("no database folder");
    const auto fileOf = [&](const std::string& file, const char* extension) {
        return equalIgnoringAsciiCase(file, stem + extension);
    };
    ReadRecordType read;
    const auto chosen = [&](const std::string& file) {
        return equalIgnoringAsciiCase(file, ControlGedName) || fileOf(file, IndexFileKind.extension) ||
               fileOf(file, DataFileKind.extension);
    };
    for (ArchivedFileBytes& file : archive.readDatabaseFiles(chosen)) {
        // `chosen` lets three names through, so what is neither the definitions nor the index is
        // the data file. A name added there needs a branch here, or its bytes land in the data
        // slot.
        std::optional<Bytes>& slot = equalIgnoringAsciiCase(file.name, ControlGedName) ? read.controlGed
                                     : fileOf(file.name, IndexFileKind.extension)     ? read.index
                                                                                       : read.data;
        slot = std::move(file.bytes);
    }
    return read;
}

}  // namespace

ArchivedCopies::ArchivedCopies() = default;
ArchivedCopies::ArchivedCopies(Outcome how, std::string reason) : outcome(how), why(std::move(reason)) {}

ArchivedCopies findArchivedCopies(const ArchiveExtraction& archive, int recordType, const std::vector<int>& rins,
                                  const DatabaseDefinitions& ownDefs, int sizeType)
{
    ReadRecordType read;
    try {
        // The file names come from the database's own type name, since the archive's definitions
        // are not known until this read is done.
        read = readRecordType(archive, utf8Of(recordFileStem(ownDefs.typeName(recordType))));
    } catch (const FaultyArchive& fault) {
        return {ArchivedCopies::Outcome::Faulty, damagedArchiveText(fault)};
    }
    SilentUserInterface quiet;
    const DatabaseDefinitions defs =
        read.controlGed ? DatabaseDefinitions::fromBytes(std::move(*read.controlGed), quiet) : DatabaseDefinitions();
    // Has to pass before the files are checked: `recordType` is a number in the database's own
    // definitions and means the same type in the archive only when both declare the same types.
    if (!defs.isComplete() || !defs.declaresSameTypes(ownDefs))
        return {ArchivedCopies::Outcome::OtherDefinitions, "its definitions are not the database's own"};
    // An empty file still counts as present, because its slot then holds a value of zero bytes;
    // judging it is left to the scan.
    if (!read.index || !read.data)
        return {ArchivedCopies::Outcome::NotChecked, "its index or data file is missing"};
    auto files = std::make_shared<RecordFileBytes>();
    files->index = std::move(*read.index);
    files->data = std::make_shared<const Bytes>(std::move(*read.data));
    ArchivedCopies copies;
    checkRecordType(std::move(files), recordType, rins, defs, sizeType, copies);
    return copies;
}

}  // namespace vaultix
