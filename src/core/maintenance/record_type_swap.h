#pragma once

#include "core/platform/file_facts.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace vaultix {

class FileSystem;

// The in-place swap of one record type's files: per kind (data, index,
// space), the file in use moves into the previous-version folder and the
// new one, written under its temporary name, takes its name. Each kind is
// always in one of three states, whatever interrupts the swap:
//   not swapped: the old file in place (or none), the new one temporary;
//   half:        the old file kept, the new one still temporary;
//   swapped:     the new file in place, the old one kept (or none).
// From any mixture of these both directions are renames only, so a swap
// can always be finished or taken back; nothing is deleted on the way.
class RecordTypeSwap {
public:
    // The record type whose files have this stem (recordFileStem gives a
    // record type's).
    RecordTypeSwap(FileSystem& fs, const std::filesystem::path& databaseFolder, const std::filesystem::path& stem);

    // Whether any of the three kept files exists already.
    [[nodiscard]] bool previousExists() const;
    // Whether any temporary file of the record type exists.
    [[nodiscard]] bool temporariesExist() const;
    // Whether the files are a mixture the swap can have left: some kind is
    // half or swapped, and no kind has a kept copy beside both its files.
    [[nodiscard]] bool isUnderway() const;
    // Whether the record type's own index and data files are there, regular
    // and no longer than their kinds can be, and its space file too or none:
    // then its temporary files are no copy of anything it needs.
    [[nodiscard]] bool ownFilesWhole() const;

    // Finishes the swap: moveForward, then syncFolders. Throws IoError;
    // what was done stays done, and a later call goes on from there.
    void forward();
    // The renames of forward(), not yet on the disk: several record types
    // moved so are made durable by one syncFolders.
    void moveForward();
    // Makes the renames of the database folder and of the previous-version
    // folder reach the disk.
    void syncFolders();
    // Takes the swap back: the kept files return to their names and the
    // new ones to their temporary names. A file in its final place goes
    // back to its temporary name only when it is one of `ownNew` (the new
    // files as the job made them, in the kinds' order): whatever else has
    // that name is never the job's to move. False when a move failed; the
    // files are then still a mixture that forward() can finish.
    bool back(const std::array<std::optional<FileIdentity>, 3>& ownNew) noexcept;
    // Deletes the temporary files (the new files, never the only copy of
    // anything while the swap is not underway).
    void removeTemporaries();

private:
    FileSystem& fs_;
    std::filesystem::path base_;
    std::filesystem::path kept_;
};

}  // namespace vaultix
