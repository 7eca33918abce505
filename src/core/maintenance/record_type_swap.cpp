/*
 * Moves one record type's files between three names per kind, the temporary and final ones under
 * base_ and the kept one under kept_, and tells how far a swap has come purely from which of them
 * exist. moveForward frees the final name before filling it, so a repeated call can pick up where
 * the last one stopped; back undoes the same steps. Renames need syncFolders after them: forward
 * and back call it themselves, while moveForward leaves it to its caller.
 */
#include "core/maintenance/record_type_swap.h"

#include "core/records/database_files.h"
#include "core/records/record_files.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/database_files.h"

#include <string_view>

namespace vaultix {

RecordTypeSwap::RecordTypeSwap(FileSystem& fs, const std::filesystem::path& databaseFolder,
                               const std::filesystem::path& stem)
    : fs_(fs)
{
    // The stem comes from control.ged or from a file name: it may name files
    // in the database folder, nowhere else.
    if (!isPlainFileName(utf8Of(stem)))
        throw IoError("\"" + utf8Of(stem) + "\" is not a file name");
    base_ = databaseFolder / stem;
    kept_ = databaseFolder / PreviousFolderName / stem;
}

bool RecordTypeSwap::previousExists() const
{
    for (const auto& kind : RecordFileKinds)
        if (fs_.exists(withExtension(kept_, kind.extension)))
            return true;
    return false;
}

bool RecordTypeSwap::temporariesExist() const
{
    for (const auto& kind : RecordFileKinds)
        if (fs_.exists(withExtension(base_, kind.temporary)))
            return true;
    return false;
}

bool RecordTypeSwap::isUnderway() const
{
    bool moved = false;
    for (const auto& kind : RecordFileKinds) {
        const bool temporary = fs_.exists(withExtension(base_, kind.temporary));
        const bool final = fs_.exists(withExtension(base_, kind.extension));
        const bool kept = fs_.exists(withExtension(kept_, kind.extension));
        if (temporary && final && kept)
            return false;  // an older previous version, not this swap
        moved = moved || kept;
    }
    // With .dat kept and .in$ still waiting this is true; after the last temporary is renamed it
    // is false, as nothing is left to finish.
    return moved && temporariesExist();
}

void RecordTypeSwap::forward()
{
    moveForward();
    syncFolders();
}

void RecordTypeSwap::syncFolders()
{
    // The folder the old files moved into first: were the database folder
    // synced alone, the old files' new names could be lost while their old
    // names are gone.
    fs_.syncFolder(kept_.parent_path());
    fs_.syncFolder(base_.parent_path());
}

void RecordTypeSwap::moveForward()
{
    for (const auto& kind : RecordFileKinds) {
        const auto temporary = withExtension(base_, kind.temporary);
        const auto final = withExtension(base_, kind.extension);
        const auto kept = withExtension(kept_, kind.extension);
        if (!fs_.exists(temporary))
            continue;  // swapped already
        // A stop between the two renames leaves no final file, so the next call skips this block
        // and only renames the temporary.
        if (fs_.exists(final)) {
            if (fs_.exists(kept))
                throw IoError("Cannot put " + utf8Of(temporary) + " in place: both " + utf8Of(final) + " and " +
                              utf8Of(kept) + " exist");
            fs_.rename(final, kept);
        }
        fs_.rename(temporary, final);
    }
}

bool RecordTypeSwap::ownFilesWhole() const
{
    for (const auto& kind : RecordFileKinds) {
        const auto own = withExtension(base_, kind.extension);
        // Compares addresses, so the loop must bind kind by reference: a copy would never match.
        if (&kind == &SpaceFileKind && fs_.kind(own) == EntryKind::Missing)
            continue;
        try {
            // Opening the file is the whole test; nothing is read through it here.
            const ReadOnlyFile file(own, sizeLimitOf(utf8Of(own.filename())), ReadOnlyFile::Links::Refused);
        } catch (const IoError&) {
            return false;
        }
    }
    return true;
}

bool RecordTypeSwap::back(const std::array<std::optional<FileIdentity>, 3>& ownNew) noexcept
{
    bool ok = true;
    // Runs k as 2, 1, 0, the reverse of moveForward; testing before the decrement keeps the
    // unsigned index from wrapping inside the body.
    for (std::size_t k = RecordFileKinds.size(); k-- > 0;) {
        const RecordFileKind* kind = &RecordFileKinds[k];
        const auto temporary = withExtension(base_, kind->temporary);
        const auto final = withExtension(base_, kind->extension);
        const auto kept = withExtension(kept_, kind->extension);
        try {
            // A final file with another identity, or with no identity recorded in ownNew, stays
            // put, and the kept file then stays kept too, because its name is taken.
            if (!fs_.exists(temporary) && fs_.exists(final) && ownNew[k] && fs_.identity(final) == ownNew[k])
                fs_.rename(final, temporary);
            // For a half-swapped kind this is the only rename needed, as its new file still has
            // the temporary name.
            if (fs_.exists(kept) && !fs_.exists(final))
                fs_.rename(kept, final);
        } catch (const IoError&) {
            // One kind's failure is noted and the remaining kinds are still tried.
            ok = false;
        }
    }
    try {
        syncFolders();
    } catch (const IoError&) {
        ok = false;
    }
    return ok;
}

void RecordTypeSwap::removeTemporaries()
{
    // Only what is there: a read-only disk refuses even to delete nothing.
    for (const auto& kind : RecordFileKinds)
        if (fs_.exists(withExtension(base_, kind.temporary)))
            fs_.remove(withExtension(base_, kind.temporary));
}

}  // namespace vaultix
