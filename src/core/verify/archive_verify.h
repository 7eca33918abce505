#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;
class UserInterface;

// What an archive holds, as a check of the database unpacked from it finds
// it now.
struct ArchiveVerification {
    enum class Outcome {
        Sound,            // readable; the check found nothing
        Warnings,         // readable; warnings only
        Errors,           // readable; the database holds errors
        MarkerDisagrees,  // readable, but the name's marker says otherwise
        Unreadable,       // damaged, hostile, or no database that can be checked
    };

    std::filesystem::path archive;
    // Why it cannot be read or checked; empty when it could.
    std::string problem;
    int recordTypes = 0;
    long long records = 0;
    long long errors = 0;
    long long warnings = 0;
    bool spaceFileMissing = false;
    // The name's marker ("-" or "x"); empty when the name carries none.
    std::string marker;

    [[nodiscard]] bool readable() const { return problem.empty(); }
    // A "-" archive holding errors or without a space file, and an "x"
    // archive in which the check finds nothing at all, disagree. A "-"
    // archive with warnings only agrees: the backup's own scan may have been
    // made without Advanced, which finds more warnings.
    [[nodiscard]] bool markerAgrees() const;
    [[nodiscard]] Outcome outcome() const;
};

// Reads every member of the archive to its end (its CRC checked), applies
// every refusal the restore applies, and checks the database it holds as an
// Advanced check checks a folder, unpacked into a private temporary folder
// (through `fs`) that is removed afterwards. Never throws for what the
// archive holds; `ui` is told the check's progress only.
[[nodiscard]] ArchiveVerification verifyArchive(FileSystem& fs, const std::filesystem::path& archive,
                                                UserInterface& ui);

// What the verify found, in a few words for the place the judgement is
// shown: "Verified: sound.", "Not readable: …".
[[nodiscard]] std::string verificationSummary(const ArchiveVerification& verification);

// One line: the name, "readable" or why not, then the counts and whether the
// marker agrees, tab-separated. Control characters in the name are shown
// visibly.
[[nodiscard]] std::string verificationLine(const ArchiveVerification& verification);
// The same without the name.
[[nodiscard]] std::string verificationDetail(const ArchiveVerification& verification);

}  // namespace vaultix
