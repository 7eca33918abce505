#pragma once

#include "core/definitions/database_definitions.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/database_lock.h"
#include "core/rescue/database_check.h"
#include "core/rescue/rescue_plan.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;
class UserInterface;

// A rescue that may not be run as asked: nothing was written.
class RescueRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RescueStage { CheckingDatabase, LookingThroughArchives, Rewriting, CheckingResult };

// What a rescue shows as it goes: each stage as it begins, and the
// progress within it (the rewrite's record types as a reorganisation
// shows them). The calls come one at a time, those of the search for
// copies from the threads it works on.
class RescueObserver : public ReorganiseObserver {
public:
    virtual void stageBegun(RescueStage stage) { (void)stage; }
};

// How a rescue ended.
struct RescueResult {
    bool rewritten = false;  // the rewrite ran
    bool allOk = false;      // and every record type was rewritten and put in place
    std::vector<Reorganiser::Row> rows;
    // Where the fields of the records left out were saved.
    std::vector<std::filesystem::path> savedTexts;
    // The check of the database afterwards; nothing when it could not be
    // made, and why.
    std::unique_ptr<DatabaseCheck> check;
    std::string checkFailure;
};

// Takes the damaged records of a database back from its backups: each from
// the newest archive that holds it sound. The database is locked from the
// check that finds them to the check of the result.
class DatabaseRescue {
public:
    // Locks the database, checks it as an Advanced check does and looks
    // through this database's archives in `backupFolder`. Throws IoError
    // (DatabaseBusy when another program is at work on it) when the
    // database cannot be locked or checked whole, or the backup folder
    // cannot be listed.
    DatabaseRescue(FileSystem& fs, const std::filesystem::path& databaseFolder,
                   const std::filesystem::path& backupFolder, UserInterface& ui, RescueObserver* observer = nullptr);

    [[nodiscard]] const RescuePlan& plan() const { return plan_; }

    // Rewrites every record type as a reorganisation does (compactly, the
    // old files kept as the previous version, whose Restore takes the
    // rescue back), each damaged record that has a sound copy taken from
    // its archive. A damaged record without one stays as it is, unless
    // `dropUnrescued`: then its field list is first saved as text into the
    // backup folder, named after the database, the record type, the RIN
    // and `localTime`, and the record is left out. Nothing is rewritten
    // when no record would be taken or left out. Throws RescueRefused when
    // the plan refuses, or a record without a copy can be neither kept nor
    // left out, or when it was run already; IoError when a text cannot be
    // saved: nothing of the database has changed then.
    RescueResult rescue(bool dropUnrescued, const std::tm& localTime);

private:
    [[nodiscard]] std::function<void(int, int)> progress();
    void refuseUnkeepable(bool dropUnrescued) const;
    std::filesystem::path saveFields(const DamagedRecord& record, const std::tm& localTime);

    FileSystem& fs_;
    UserInterface& ui_;
    RescueObserver* observer_;
    RescueObserver noObserver_;
    DatabaseLock lock_;
    DatabaseDefinitions defs_;
    RescuePlan plan_;
    bool run_ = false;  // the plan was carried out
};

// The name of the text that keeps the fields of a record left out:
// "Family.stx Person RIN 5 (250305-1407).txt".
[[nodiscard]] std::string savedFieldsFileName(const std::string& databaseName, const std::string& recordTypeName,
                                              int rin, const std::tm& localTime);

}  // namespace vaultix
