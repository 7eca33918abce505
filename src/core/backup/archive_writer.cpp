#include "backup/archive_writer.h"

#include "backup/archive_name.h"
#include "backup/folder_listing.h"
#include "backup/pattern.h"
#include "platform/file_writing.h"
#include "platform/io_error.h"
#include "records/database_folder.h"

#include <zip.h>

#include <cerrno>
#include <fstream>

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// Deflate's usual balance of speed and size.
constexpr zip_uint32_t kCompressionLevel = 6;

std::string zipError(zip_t* zip)
{
    return zip_strerror(zip);
}

}  // namespace

std::vector<std::string> backupMemberFiles(const fs::path& databaseFolder)
{
    std::vector<std::string> files{"control.ged", "lists.dat"};
    std::error_code ec;
    if (fs::exists(databaseFolder / "Local.ini", ec))
        files.emplace_back("Local.ini");
    static const Pattern recordTypeName(R"(^(?i)(\w+)\.\w+$)");
    for (const std::string& index : normalFilesWithExtension(databaseFolder, ".ind")) {
        const auto groups = recordTypeName.match(index);
        if (!groups)
            continue;
        for (const char* extension : {".dat", ".ind", ".spc"})
            files.push_back((*groups)[1] + extension);
    }
    return files;
}

fs::path backUpDatabase(const fs::path& databaseFolder, const fs::path& backupFolder, const std::tm& localTime,
                        char marker)
{
    const std::string name = DatabaseFolder{databaseFolder, 0}.name();
    const fs::path archive = backupFolder / archiveFileName(name, localTime, marker);
    const std::vector<std::string> files = backupMemberFiles(databaseFolder);

    // A missing member is named before anything is written.
    for (const std::string& file : files) {
        errno = 0;
        std::ifstream probe(databaseFolder / file, std::ios::binary);
        if (!probe)
            throw ioErrorFromErrno("Cannot open", databaseFolder / file);
    }

    // Written under a name of its own and renamed when whole, so that a
    // failure never leaves a broken archive under the archive's name.
    fs::path partial = archive;
    partial += ".part";
    int error = 0;
    zip_t* zip = zip_open(partial.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_error_t text;
        zip_error_init_with_code(&text, error);
        const IoError failure("Cannot create " + partial.string() + ": " + zip_error_strerror(&text));
        zip_error_fini(&text);
        throw failure;
    }
    for (const std::string& file : files) {
        const fs::path path = databaseFolder / file;
        zip_source_t* source = zip_source_file(zip, path.string().c_str(), 0, -1);
        const std::string member = name + "\\" + file;
        zip_int64_t index = -1;
        if (source) {
            index = zip_file_add(zip, member.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                                  kCompressionLevel) != 0) {
            const IoError failure("Cannot add " + path.string() + " to " + archive.string() + ": " + zipError(zip));
            zip_discard(zip);
            throw failure;
        }
    }
    if (zip_close(zip) != 0) {
        const IoError failure("Cannot write " + archive.string() + ": " + zipError(zip));
        zip_discard(zip);
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw failure;
    }

    try {
        // The archive reaches the disk before it takes its name.
        writeAtDurably(partial, 0, {});
        std::error_code ec;
        fs::rename(partial, archive, ec);
        if (ec)
            throw IoError("Cannot rename " + partial.string() + ": " + ec.message());
    } catch (const IoError&) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
    syncFolder(backupFolder);
    return archive;
}

}  // namespace vaultix
