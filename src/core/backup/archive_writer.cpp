#include "backup/archive_writer.h"

#include "backup/archive_name.h"
#include "backup/folder_listing.h"
#include "backup/pattern.h"
#include "platform/database_lock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/path_text.h"
#include "platform/zip_files.h"
#include "records/database_folder.h"

#include <zip.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// Deflate's usual balance of speed and size.
constexpr zip_uint32_t kCompressionLevel = 6;

std::string zipError(zip_t* zip)
{
    return zip_strerror(zip);
}

// The whole of an in-memory archive that libzip has written.
Bytes sourceBytes(zip_source_t* source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        throw IoError(std::string("Cannot read the archive just made: ") + zip_error_strerror(zip_source_error(source)));
    Bytes bytes(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        throw IoError("Cannot read the archive just made");
    return bytes;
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
    RealFileSystem files;
    return backUpDatabase(databaseFolder, backupFolder, localTime, marker, files);
}

fs::path backUpDatabase(const fs::path& databaseFolder, const fs::path& backupFolder, const std::tm& localTime,
                        char marker, FileSystem& fileSystem)
{
    // No other program changes the files while they are read.
    const DatabaseLock lock(databaseFolder);
    const std::string name = DatabaseFolder{databaseFolder, 0}.name();
    const fs::path archive = backupFolder / pathFromUtf8(archiveFileName(name, localTime, marker));
    const std::vector<std::string> files = backupMemberFiles(databaseFolder);

    // A missing member is named before anything is written.
    for (const std::string& file : files) {
        errno = 0;
        std::ifstream probe(databaseFolder / file, std::ios::binary);
        if (!probe)
            throw ioErrorFromErrno("Cannot open", databaseFolder / file);
    }

    // Built in memory (a database compresses to a few megabytes), written
    // whole under a short name of its own that always fits, and renamed
    // when it is on the disk: a failure never leaves a broken archive under
    // the archive's name.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        const IoError failure("Cannot create " + archive.string() + ": " + zip_error_strerror(&error));
        if (buffer)
            zip_source_free(buffer);
        zip_error_fini(&error);
        throw failure;
    }
    zip_error_fini(&error);
    zip_source_keep(buffer);
    const auto discard = [&] {
        zip_discard(zip);
        zip_source_free(buffer);
    };
    for (const std::string& file : files) {
        const fs::path path = databaseFolder / file;
        zip_source_t* source = zipFileSource(path, zip_get_error(zip));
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
            discard();
            throw failure;
        }
    }
    if (zip_close(zip) != 0) {
        const IoError failure("Cannot write " + archive.string() + ": " + zipError(zip));
        discard();
        throw failure;
    }
    const Bytes bytes = sourceBytes(buffer);
    zip_source_free(buffer);

    std::ostringstream shortName;
    shortName << "vtx$" << std::hex << std::hash<std::string>{}(archive.filename().string()) << ".part";
    replaceFile(fileSystem, archive, bytes, backupFolder / shortName.str());
    return archive;
}

}  // namespace vaultix
