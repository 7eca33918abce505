#pragma once

#include "core/rescue/record_version.h"
#include "core/rescue/rescue_plan.h"
#include "core/session/session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

    // How many record types were scanned; each is looked through on its own.
    [[nodiscard]] std::size_t recordTypeCount() const { return session_->scanners().size(); }

    struct Damage {
        // Every record of the record type that the check calls an error,
        // with its problems, as it is now, by RIN. None has a copy yet.
        std::vector<DamagedRecord> records;
        // The record type's files, when it has any such record.
        std::optional<RecordFilesKey> files;
    };
    // The damage of the k-th record type scanned. Record types may be
    // looked through side by side.
    [[nodiscard]] Damage damageOf(std::size_t k);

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
