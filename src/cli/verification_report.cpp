/*
 * Turns the results of verifying archives into one exit code and one JSON document. Each archive's
 * outcome is mapped to a code and the highest is kept. The document carries that same code, so a
 * script reading it sees what exitCodeOf gives for the list.
 */
#include "cli/verification_report.h"

#include "cli/exit_codes.h"
#include "core/platform/path_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace vaultix::cli {

namespace {

// A marker that disagrees weighs as much as errors in the records. Unreadable leaves the switch
// and takes the code at the end.
int exitCodeOf(const ArchiveVerification& verification)
{
    switch (verification.outcome()) {
    case ArchiveVerification::Outcome::Sound:
        return exitcode::Clean;
    case ArchiveVerification::Outcome::Warnings:
        return exitcode::Warnings;
    case ArchiveVerification::Outcome::Errors:
    case ArchiveVerification::Outcome::MarkerDisagrees:
        return exitcode::Errors;
    case ArchiveVerification::Outcome::Unreadable:
        break;
    }
    return exitcode::OperationalError;
}

}  // namespace

int exitCodeOf(const std::vector<ArchiveVerification>& verifications)
{
    int code = exitcode::Clean;
    for (const ArchiveVerification& verification : verifications)
        code = std::max(code, exitCodeOf(verification));
    return code;
}

void printVerificationsAsJson(const std::vector<ArchiveVerification>& verifications, std::ostream& out)
{
    nlohmann::json archives = nlohmann::json::array();
    for (const ArchiveVerification& v : verifications) {
        nlohmann::json archive{{"path", utf8Of(v.archive)},
                               {"name", utf8Of(v.archive.filename())},
                               {"readable", v.readable()}};
        // An unreadable archive has a problem and no counts, so a reader must look at "readable"
        // before asking for them.
        if (!v.readable()) {
            archive["problem"] = v.problem;
        } else {
            archive["recordTypes"] = v.recordTypes;
            archive["records"] = v.records;
            archive["errors"] = v.errors;
            archive["warnings"] = v.warnings;
            archive["spaceFileMissing"] = v.spaceFileMissing;
        }
        if (!v.marker.empty()) {
            archive["marker"] = v.marker;
            // Agreement is given only when there is both a marker and a readable archive to
            // compare it with.
            if (v.readable())
                archive["markerAgrees"] = v.markerAgrees();
        }
        archives.push_back(std::move(archive));
    }
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw and no document would be written.
    out << nlohmann::json{{"archives", std::move(archives)}, {"exitCode", exitCodeOf(verifications)}}.dump(
               2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
}

}  // namespace vaultix::cli
