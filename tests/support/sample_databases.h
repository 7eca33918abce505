#pragma once

#include "database_builder.h"

namespace vaultix::support {

// The sample databases of examples/: the same bytes on every run.

// A sound family history: people, families, sources and notes.
DatabaseBuilder familyDatabase();
inline constexpr const char* FamilyFolderName = "Family.stx";
inline constexpr int FamilySizeType = 0;

// The same kind of database with a spread of faults.
DatabaseBuilder damagedDatabase();
inline constexpr const char* DamagedFolderName = "Damaged.stg";
inline constexpr int DamagedSizeType = 1;

}  // namespace vaultix::support
