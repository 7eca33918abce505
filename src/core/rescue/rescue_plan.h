#pragma once

#include "core/backup/archive_entry.h"
#include "core/check/scan_rows.h"
#include "core/platform/file_reading.h"
#include "core/records/database_folder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

// A record as it is stored, with what the field list shows of it.
struct RecordVersion {
    Bytes record;  // its header and its data length of field bytes
    // Its first text field as the field list shows it (the database's
    // bytes); empty when it has none that can be read.
    std::string firstText;
    std::vector<FieldRow> fields;
};

// A sound copy of a damaged record, from a backup archive.
struct ArchivedCopy {
    std::filesystem::path archive;
    ArchiveEntry entry;  // the archive's name taken apart: its date and time
    RecordVersion version;

    // The archive's date and time as the backup page shows them ("05 Mar
    // 2025 14:07"); empty when its name carries none that is valid.
    [[nodiscard]] std::string dateText(const MonthNames& months = englishMonthNames()) const;
};

// A record that the check of the database calls an error.
struct DamagedRecord {
    int recordType = 0;
    std::string recordTypeName;  // as control.ged has it
    int rin = 0;
    // What the check finds wrong with it, in the field list's words.
    std::vector<std::string> problems;
    // The record as it is now; no record bytes when they cannot be copied
    // as they are (its index entry leads past the end of the data file, or
    // it is longer than any rewrite takes).
    RecordVersion now;
    bool copyable = false;
    // Its field list as Save List as text writes it, for keeping its
    // readable fields should it be left out.
    std::string savedFieldList;
    // The newest archive that holds it sound; nothing when none does.
    std::optional<ArchivedCopy> copy;
};

// An archive that was not used, and why, in a few words.
struct PassedArchive {
    std::filesystem::path archive;
    std::string why;
};

// Where each damaged record of a database comes from.
struct RescuePlan {
    DatabaseFolder database;
    std::filesystem::path backupFolder;
    std::vector<DamagedRecord> records;  // by record type, then by RIN
    std::vector<PassedArchive> passedOver;
    int archivesLookedAt = 0;  // this database's archives that were opened
    // The record types whose files were read from an archive and checked,
    // once for each archive.
    int recordTypesRead = 0;
    bool warnings = false;     // the check found warnings too
    // Why no rescue may be run now (a previous version is kept, say);
    // empty when it may.
    std::string refusal;

    [[nodiscard]] int rescuedCount() const;
};

}  // namespace vaultix
