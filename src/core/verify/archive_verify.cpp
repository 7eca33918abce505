/*
 * Unpacks an archive, runs a session's check over the database inside and turns the findings into
 * short texts. verifyArchive fills an ArchiveVerification: the marker from the file name, the
 * counts from checkUnpacked, and a problem text when the check could not be completed. That
 * problem text decides everything after it, since a non-empty one makes the result unreadable
 * whatever counts were already added. outcome ranks the findings, and the three text functions at
 * the end only read the finished result.
 */
#include "core/verify/archive_verify.h"

#include "core/backup/archive_entry.h"
#include "core/backup/archive_extraction.h"
#include "core/backup/unpacked_archive.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/platform/scratch_file_system.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"
#include "core/text/ascii_case.h"
#include "core/text/display_text.h"

#include <new>

namespace vaultix {

namespace {

// The check's boxes are kept, not shown: the verify reports in one line.
// Every question gets its safe no, so that nothing is written.
class CheckWitness : public UserInterface {
public:
    explicit CheckWitness(UserInterface& shown) : shown_(shown) {}

    Answer message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext) override
    {
        // Only the latest error or warning is kept, each one replacing the last; other kinds of
        // message are answered and forgotten.
        if (kind == MessageKind::Error || kind == MessageKind::Warning)
            lastComplaint = text;
        return answerTo(buttons, false);
    }
    void progress(int position, int maximum) override { shown_.progress(position, maximum); }

    std::string lastComplaint;

private:
    UserInterface& shown_;
};

std::string firstLine(const std::string& text)
{
    // Text without a line break comes back whole, since find then gives npos and substr takes all
    // there is.
    return text.substr(0, text.find('\n'));
}

// Checks the unpacked database; gives the problem that kept it from being
// checked, or nothing.
std::string checkUnpacked(FileSystem& fs, const std::filesystem::path& database, UserInterface& ui,
                          ArchiveVerification& result)
{
    CheckWitness witness(ui);
    ScratchFileSystem scratch(fs);
    // The session is declared after the witness and the scratch file system it works through, so
    // it is destroyed before them.
    Session session(scratch, witness);
    session.setAdvanced(true);
    session.setCheckListsFile(false);
    const OpenResult opened = session.openFolder(database);
    // Picks the most specific reason at hand: the last complaint, then the session's status line,
    // then the caller's wording.
    const auto why = [&](const std::string& fallback) {
        return firstLine(!witness.lastComplaint.empty() ? witness.lastComplaint
                                                        : !session.statusLine().empty() ? session.statusLine()
                                                                                         : fallback);
    };
    switch (opened) {
    case OpenResult::PlainFolder:
        return "holds no database folder";
    case OpenResult::NoDefinitionFile:
    case OpenResult::Incomplete:
    case OpenResult::Busy:
        return why("holds no database that can be checked");
    case OpenResult::ScanStopped:
        // A stopped scan still counts as a check as long as there are scanners and the size type
        // fits; record types left without a row are caught by the comparison further down.
        if (session.sizeCheck() == SizeCheck::WrongSizeType || session.scanners().empty())
            return why("holds no record type that can be checked");
        break;
    case OpenResult::Open:
        break;
    }
    // An empty row is a record type without results. It is not counted, so with 5 scanners and one
    // empty row recordTypes ends at 4 and the archive is reported as not checked.
    for (const auto& row : session.summaryRows()) {
        if (!row)
            continue;
        ++result.recordTypes;
        result.records += row->records;
        result.errors += row->errors;
        result.warnings += row->warnings;
    }
    result.spaceFileMissing = session.spaceFileMissing();
    if (result.recordTypes != static_cast<int>(session.scanners().size()))
        return why("a record type could not be checked");
    return {};
}

}  // namespace

bool ArchiveVerification::markerAgrees() const
{
    if (marker == "-")
        return errors == 0 && !spaceFileMissing;
    if (marker == "x" || marker == "X")
        return errors != 0 || warnings != 0 || spaceFileMissing;
    // No marker, or one other than these, claims nothing and so cannot disagree.
    return true;
}

// The order of the tests is the ranking. A "-" archive with errors gives Errors, not
// MarkerDisagrees; once errors and a missing space file are ruled out, only an "x" archive without
// warnings can still disagree.
ArchiveVerification::Outcome ArchiveVerification::outcome() const
{
    if (!readable())
        return Outcome::Unreadable;
    if (errors || spaceFileMissing)
        return Outcome::Errors;
    if (!markerAgrees())
        return Outcome::MarkerDisagrees;
    return warnings ? Outcome::Warnings : Outcome::Sound;
}

ArchiveVerification verifyArchive(FileSystem& fs, const std::filesystem::path& archive, UserInterface& ui)
{
    ArchiveVerification result;
    result.archive = archive;
    const ArchiveEntry entry = parseArchiveEntry(utf8Of(archive.filename()));
    if (entry.matched)
        result.marker = entry.marker;
    try {
        // Lives to the end of the try block, so the unpacked folder outlasts the session that
        // checkUnpacked opens on it.
        const UnpackedArchive unpacked(fs, archive);
        if (const std::string why = checkUnpacked(fs, unpacked.databaseFolder(), ui, result); !why.empty())
            result.problem = "not checked: " + why;
    } catch (const FaultyArchive& fault) {
        // The prefix tells a faulty archive from a check that could not be made, and keeps the
        // problem non-empty even if the exception's text is empty.
        result.problem = "not readable: " + firstLine(fault.what());
    } catch (const IoError& error) {
        result.problem = "not checked: " + firstLine(error.what());
    } catch (const std::bad_alloc&) {
        result.problem = "not checked: out of memory";
    }
    return result;
}

std::string verificationSummary(const ArchiveVerification& verification)
{
    switch (verification.outcome()) {
    case ArchiveVerification::Outcome::Sound:
        return "Verified: sound.";
    case ArchiveVerification::Outcome::Warnings:
        return "Verified: warnings only.";
    case ArchiveVerification::Outcome::Errors:
        return "Verified: the database holds errors.";
    case ArchiveVerification::Outcome::MarkerDisagrees:
        return "Verified: its marker disagrees.";
    case ArchiveVerification::Outcome::Unreadable:
        break;
    }
    std::string text = visibleText(verification.problem);
    // front() needs a character: this point is reached only when the problem is not empty, and
    // visibleText never drops a byte. "not checked: out of memory" becomes "Not checked: out of
    // memory."
    text.front() = asciiUpper(text.front());
    return text + '.';
}

std::string verificationDetail(const ArchiveVerification& verification)
{
    if (!verification.readable())
        return visibleText(verification.problem);
    // Gives, for example, "readable", "5 record types", "1200 records", "0 errors", "3 warnings",
    // with a tab between each.
    std::string line = "readable\t" + std::to_string(verification.recordTypes) + " record types\t" +
                       std::to_string(verification.records) + " records\t" + std::to_string(verification.errors) +
                       " errors\t" + std::to_string(verification.warnings) + " warnings";
    if (verification.spaceFileMissing)
        line += "\tspace file missing";
    if (!verification.marker.empty())
        line += verification.markerAgrees() ? "\tmarker agrees" : "\tmarker disagrees";
    return line;
}

std::string verificationLine(const ArchiveVerification& verification)
{
    // Only the name is made visible here; doing it to the detail as well would turn its separating
    // tabs into symbols.
    return visibleText(utf8Of(verification.archive.filename())) + '\t' + verificationDetail(verification);
}

}  // namespace vaultix
