#pragma once

#include "core/rescue/rescue_plan.h"

#include <map>
#include <string>
#include <vector>

namespace vaultix {

class ArchiveExtraction;
class DatabaseDefinitions;

// What one record type of an archive holds of the records wanted.
struct ArchivedCopies {
    enum class Outcome {
        Checked,
        NotChecked,        // the record type's files could not be checked
        OtherDefinitions,  // the archive's, then
        Faulty,            // the archive's
    };
    Outcome outcome = Outcome::Checked;
    std::string why;
    // By RIN: each wanted record that the check of the archive's record
    // type lists nothing for, whose header names its RIN and whose length a
    // rewrite takes.
    std::map<int, RecordVersion> sound;

    ArchivedCopies();
    ArchivedCopies(Outcome how, std::string reason);
};

// Reads the definitions and one record type's index and data files of an
// opened archive into memory, each checked as a restore checks it, and
// checks that record type for the RINs wanted, with the database's
// size-type. Nothing is written. Never throws for what the archive holds.
[[nodiscard]] ArchivedCopies findArchivedCopies(const ArchiveExtraction& archive, int recordType,
                                                const std::vector<int>& rins, const DatabaseDefinitions& ownDefs,
                                                int sizeType);

}  // namespace vaultix
