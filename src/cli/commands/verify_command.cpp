/*
 * Verifies each named archive in turn and keeps every result, because the exit code is worked out
 * from all of them together at the end. The results go out either as one line per archive while
 * the run proceeds or as one JSON document after it.
 */
#include "cli/command.h"
#include "cli/verification_report.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/verify/archive_verify.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <vector>

namespace vaultix::cli {

namespace {

// Reads each archive whole and checks the database it holds; one line each,
// a bad archive never stopping the next.
class Verify final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_flag("--json", json_, "print one JSON document instead of the lines");
        app.add_option("ARCHIVE", archives_, "the archives to verify")->required();
    }

    int run(CommandIo& io) override
    {
        // Message boxes raised during a verify are silenced; what the user sees comes from the
        // ArchiveVerification alone.
        SilentUserInterface quiet;
        std::vector<ArchiveVerification> verifications;
        for (const std::string& archive : archives_) {
            verifications.push_back(verifyArchive(io.files, pathFromUtf8(archive), quiet));
            // Flushed for each archive, so that a result shows at once even through a pipe.
            if (!json_)
                io.out << verificationLine(verifications.back()) << '\n' << std::flush;
        }
        if (json_)
            printVerificationsAsJson(verifications, io.out);
        return exitCodeOf(verifications);
    }

private:
    bool json_ = false;
    std::vector<std::string> archives_;
};

}  // namespace

Command verifyCommand()
{
    return {.name = "verify",
            .summary = "read each archive whole and check the database it holds, as check --advanced does",
            .takes = "verify takes one or more archives",
            .problemPrefix = "verify: ",
            .makeAction = makeAction<Verify>};
}

}  // namespace vaultix::cli
