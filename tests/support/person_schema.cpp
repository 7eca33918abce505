/*
 * Sex and Event are declared before Person, whose fields name them as types; the caller's fields
 * follow Name, Sex and Birth in the order given.
 */
#include "person_schema.h"

namespace vaultix::support {

void declarePersonSchema(DatabaseBuilder& db, std::vector<DatabaseBuilder::Field> moreFields)
{
    db.choice("Sex", {"Male", "Female"});
    db.group("Event", {{"Date", "date"}, {"Place", "text"}});
    std::vector<DatabaseBuilder::Field> fields{{"Name", "text"}, {"Sex", "Sex"}, {"Birth", "Event"}};
    fields.insert(fields.end(), moreFields.begin(), moreFields.end());
    db.record("Person", std::move(fields));
}

}  // namespace vaultix::support
