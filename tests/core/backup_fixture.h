#pragma once

// A database folder with a backup folder beside it, and the means to look
// at archives and to see that nothing else changed.

#include "core/backup/archive_name.h"
#include "core/backup/archive_writer.h"
#include "core/platform/file_system.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "core/platform/file_reading.h"
#include "core/platform/zip_files.h"
#include "recording_ui.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vaultix::support {

namespace fs = std::filesystem;

struct ArchiveMember {
    std::string name;
    int method;
    std::string data;
    // What the entry says of its file besides: CRC, time, the system it was
    // made on and its attributes there.
    std::uint32_t crc = 0;
    std::time_t modified = 0;
    std::uint8_t system = 0;
    std::uint32_t attributes = 0;

    // Everything the entry says of its file, its deflated bytes aside.
    [[nodiscard]] std::string facts() const
    {
        return name + " size " + std::to_string(data.size()) + " crc " + std::to_string(crc) + " time " +
               std::to_string(modified) + " method " + std::to_string(method) + " system " +
               std::to_string(system) + " attributes " + std::to_string(attributes);
    }
};

// The members of an archive in order, read with libzip.
inline std::vector<ArchiveMember> readArchive(const fs::path& archive)
{
    std::string failure;
    zip_t* zip = openZipArchive(archive, ZIP_RDONLY, failure);
    EXPECT_NE(zip, nullptr) << archive << ": " << failure;
    std::vector<ArchiveMember> members;
    if (!zip)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string data(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        EXPECT_EQ(zip_fread(file, data.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        ArchiveMember& member =
            members.emplace_back(ArchiveMember{zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW),
                                               stat.comp_method, data, stat.crc, stat.mtime});
        zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(i), 0, &member.system, &member.attributes);
    }
    zip_discard(zip);
    return members;
}

inline std::tm backupTime()
{
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
    return t;
}

class BackupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        familyDatabase().write(db, FamilySizeType);
        fs::create_directory(backups);
    }

    fs::path backUp(const fs::path& folder) { return backUpDatabase(folder, backups, backupTime(), '-', disk); }

    RealFileSystem disk;
    TempFolder dir;
    fs::path db = dir / FamilyFolderName;
    fs::path backups = dir / "backups";
    RecordingUi ui;
};

}  // namespace vaultix::support
