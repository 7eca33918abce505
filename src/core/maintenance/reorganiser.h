#pragma once

#include "core/maintenance/compact_record_files.h"
#include "core/maintenance/record_overrides.h"
#include "core/platform/file_facts.h"
#include "core/platform/file_reading.h"
#include "core/records/database_folder.h"

#include <array>
#include <optional>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class FileSystem;
class IoError;
class RecordTypeSwap;
class UserInterface;

// A record type's status in a reorganisation: processing, then OK, failed
// or error.
enum class RunStatus { Processing, Ok, Failed, Error };
// As the maintenance page shows it: "processing", "OK", "failed", "error".
[[nodiscard]] const char* runStatusText(RunStatus status);

// What a reorganisation shows as it goes: each record type's status and
// its progress.
class ReorganiseObserver {
public:
    virtual ~ReorganiseObserver() = default;
    virtual void statusChanged(int recordType, const std::string& name, RunStatus status)
    {
        (void)recordType, (void)name, (void)status;
    }
    virtual void progress(int position, int maximum) { (void)position, (void)maximum; }
};

// Rewrites every record type compactly: records in RIN order packed from
// block 0, a fresh space file, the index shortened. In place, the replaced
// files are kept in the previous-version folder; a resize writes the
// records with another block size into a new database folder and leaves the
// open one as it is. A failed record type never stops the run, and no
// failure loses a byte: every record type keeps its files, or has them in
// the previous-version folder. Every record type's new files are written
// first and reach the disk together; then they are put in place together,
// under one journal.
class Reorganiser {
public:
    Reorganiser(DatabaseFolder database, const DatabaseDefinitions& defs, FileSystem& fs, UserInterface& ui,
                ReorganiseObserver* observer = nullptr);

    // From now on the rewrite takes these records in place of the record
    // types' own, RIN by RIN (a copy is kept); the rest is the same
    // rewrite, swap and previous version.
    void takeRecordsFrom(const RecordOverrides& overrides) { overrides_ = overrides; }

    // Gives whether every record type was rebuilt and swapped in.
    bool reorganise();

    // Creates `newFolder` with the definition and lists files, then rebuilds
    // every record type into it with the block size of `sizeType`. False
    // when the folder could not be made (reported) or a record type failed.
    bool resize(const std::filesystem::path& newFolder, int sizeType);

    struct Row {
        std::string name;
        std::string status;
    };
    [[nodiscard]] const std::vector<Row>& rows() const { return rows_; }

private:
    // Which record types (by their code) were put in place, and which
    // were taken back.
    struct SwapEnd {
        std::vector<int> swapped;
        std::vector<int> takenBack;
        bool settled = true;  // every one taken back is whole again
    };

    // Writes every record type's new files, then puts them in place.
    bool run();
    bool writeNewFiles(int recordType, const std::string& name, std::vector<std::filesystem::path>& written);
    void moveIntoNewFolder(const std::vector<int>& ready);
    void renameIntoNewFolderFailed(int recordType, const IoError& error);
    // The in-place swap of every record type whose new files are ready, in
    // steps: the journal names them; their files move and the folders are
    // synced, any that cannot move taken back; the journal goes; the flag
    // is touched.
    void swapInPlace(const std::vector<int>& swapping);
    SwapEnd moveForward(const std::vector<int>& swapping);
    void endSwap(const SwapEnd& end);
    void touchFlag();
    // The swap of a record type's files, by its code.
    RecordTypeSwap swapOf(int recordType);
    // A record type's temporary files, once they are not to be put in place.
    void removeUnusedTemporaries(const std::filesystem::path& base) noexcept;
    // After a failure that left new files unswapped and no journal: each
    // record type's temporaries go at once, beside its own files.
    void removeTemporariesOf(const std::vector<int>& recordTypes) noexcept;
    // The previous-version folder, when this run made it and kept nothing
    // in it, goes with its flag.
    void removeUnusedPreviousFolder() noexcept;
    // The new folder of a resize that could not even be begun.
    void removeUnfinishedFolder() noexcept;
    void reportError(const std::exception& error);
    void setStatus(int recordType, const std::string& name, RunStatus status);
    // A record type's status changed after it was shown done.
    void setOutcome(int recordType, RunStatus outcome);

    DatabaseFolder database_;
    const DatabaseDefinitions& defs_;
    FileSystem& fs_;
    UserInterface& ui_;
    ReorganiseObserver* observer_;
    ReorganiseObserver noObserver_;

    bool resizing_ = false;
    std::filesystem::path newFolder_;
    std::filesystem::path buildFolder_;  // the new folder while it is made
    int oldBlockSize_;
    int newBlockSize_;
    std::vector<Row> rows_;
    RecordOverrides overrides_;
    // Kept from one record type to the next.
    Bytes oldIndex_;
    Bytes oldData_;
    CompactRecordFiles newFiles_;
    std::vector<RunStatus> outcomes_;  // each row's last status but Processing
    // The new files as this run made them (data, index, space), by record
    // type: what a take-back may move, and nothing else.
    std::vector<std::array<std::optional<FileIdentity>, 3>> made_;
    bool madePreviousFolder_ = false;
};

}  // namespace vaultix
