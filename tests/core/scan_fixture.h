#pragma once

#include "database_builder.h"
#include "person_schema.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/session/session.h"

#include <memory>

namespace vaultix::support {

// One record type, Person, with every kind of field; a test adds records
// and damage, writes the database and opens it as the window would.
class ScanFixture {
public:
    ScanFixture()
    {
        declarePersonSchema(db, {{"Notes", "longtext"}, {"Father", "Person"}});
    }

    PlannedRecord& person(int rin, const std::string& name = "Ann")
    {
        return db.add("Person", rin, {{"Name", name}, {"Sex", 2}});
    }

    // Writes the database as a ".stx" folder and opens it.
    Session& open(bool advanced = false, bool showAll = false)
    {
        db.write(folder(), 0);
        session = std::make_unique<Session>(files, ui);
        session->setAdvanced(advanced);
        session->setShowAllRecords(showAll);
        session->openFolder(folder());
        return *session;
    }

    [[nodiscard]] std::filesystem::path folder() const { return dir / "Test.stx"; }
    RecordScanner& scanner() { return *session->scanner("Person"); }

    TempFolder dir;
    DatabaseBuilder db;
    RecordingUi ui;
    RealFileSystem files;
    std::unique_ptr<Session> session;
};

}  // namespace vaultix::support
