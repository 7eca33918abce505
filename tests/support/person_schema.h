#pragma once

#include "database_builder.h"

#include <vector>

namespace vaultix::support {

// The small schema many tests build on: a choice Sex (Male, Female), a group
// Event (Date, Place) and a record type Person with a Name, a Sex and a
// Birth, then the fields given.
void declarePersonSchema(DatabaseBuilder& db, std::vector<DatabaseBuilder::Field> moreFields = {});

}  // namespace vaultix::support
