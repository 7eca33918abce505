#include "core/rescue/archived_copies.h"

#include "core/backup/archive_extraction.h"
#include "core/backup/unpacked_archive.h"
#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/record_counts.h"
#include "core/rescue/record_version.h"
#include "core/text/ascii_case.h"

#include <set>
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

void checkUnpacked(const std::filesystem::path& folder, int recordType, const std::vector<int>& rins,
                   const DatabaseDefinitions& defs, int sizeType, ArchivedCopies& copies)
{
    ArchiveScanHost host(defs, sizeType);
    RecordScanner scanner(host, folder, recordType);
    SizeCheck noCheck = SizeCheck::None;
    if (!scanner.checkRecords(noCheck)) {
        copies.outcome = ArchivedCopies::Outcome::NotChecked;
        copies.why = host.complaint.empty() ? "its files could not be checked" : host.complaint;
        return;
    }
    scanner.displayThroughWindow();
    std::set<int> withFindings;
    for (const RecordRow& row : scanner.recordRows())
        if (row.kind() == RowKind::Record || row.kind() == RowKind::Missing)
            withFindings.insert(row.rin);
    for (const int rin : rins) {
        if (withFindings.count(rin))
            continue;
        auto stored =
            storedRecord(scanner.index(), scanner.displayedData(), rin, static_cast<int>(scanner.blockSizeBytes()));
        if (!stored || !rewriteTakes(*stored) || RecordHeader::decode(stored->data()).ownRin != rin)
            continue;
        copies.sound.emplace(rin, versionOf(std::move(*stored), scanner.displayRin(rin), defs));
    }
}

bool isFileOf(const std::string& file, const std::string& stem, const char* extension)
{
    return equalIgnoringAsciiCase(file, stem + extension);
}

}  // namespace

ArchivedCopies::ArchivedCopies() = default;
ArchivedCopies::ArchivedCopies(Outcome how, std::string reason) : outcome(how), why(std::move(reason)) {}
ArchivedCopies::ArchivedCopies(ArchivedCopies&&) noexcept = default;
ArchivedCopies& ArchivedCopies::operator=(ArchivedCopies&&) noexcept = default;
ArchivedCopies::~ArchivedCopies() = default;

ArchivedCopies findArchivedCopies(FileSystem& fs, const std::filesystem::path& archive, int recordType,
                                  const std::vector<int>& rins, const DatabaseDefinitions& ownDefs, int sizeType)
{
    const std::string stem = utf8Of(recordFileStem(ownDefs.typeName(recordType)));
    const auto chosen = [&](const std::string& file) {
        return equalIgnoringAsciiCase(file, ControlGedName) || isFileOf(file, stem, IndexFileKind.extension) ||
               isFileOf(file, stem, DataFileKind.extension);
    };
    ArchivedCopies copies;
    try {
        copies.unpacked = std::make_unique<UnpackedArchive>(fs, archive, chosen);
        const std::filesystem::path folder = copies.unpacked->databaseFolder();
        SilentUserInterface quiet;
        const DatabaseDefinitions defs(folder / ControlGedName, quiet);
        if (!defs.isComplete() || !defs.declaresSameTypes(ownDefs)) {
            copies.outcome = ArchivedCopies::Outcome::OtherDefinitions;
            copies.why = "its definitions are not the database's own";
            return copies;
        }
        checkUnpacked(folder, recordType, rins, defs, sizeType, copies);
    } catch (const FaultyArchive& fault) {
        return {ArchivedCopies::Outcome::Faulty, "damaged or not a whole backup: " + firstLine(fault.what())};
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        return {ArchivedCopies::Outcome::NotUnpacked, "could not be unpacked: " + firstLine(error.what())};
    }
    return copies;
}

}  // namespace vaultix
