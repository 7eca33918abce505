#pragma once

#include "core/rescue/rescue_plan.h"
#include "core/session/session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace vaultix {

class FileSystem;
class UserInterface;

// A database checked as an Advanced check checks it, through a session of
// its own: what opening puts right first, then every record type's scan.
class DatabaseCheck {
public:
    // Throws IoError (DatabaseBusy when another program is at work on it)
    // when the database cannot be checked whole: not a database, its
    // definitions incomplete, a wrong size-type, or a record type whose
    // files cannot be scanned.
    // `progress` hears how far the scans are, over every record type.
    using Progress = std::function<void(int position, int maximum)>;
    DatabaseCheck(FileSystem& fs, const std::filesystem::path& folder, UserInterface& ui, Progress progress = {});

    [[nodiscard]] const Session& session() const { return *session_; }

    // Every record the check calls an error, with its problems, as it is
    // now, by record type and then RIN. None of them has a copy yet.
    [[nodiscard]] std::vector<DamagedRecord> damagedRecords();

private:
    class ScanProgress : public SessionObserver {
    public:
        void scanProgress(int code, int position, int maximum) override;
        Progress progress;
        const Session* session = nullptr;
    };

    ScanProgress scanProgress_;
    std::unique_ptr<Session> session_;
};

}  // namespace vaultix
