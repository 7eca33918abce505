#include "backup/archive_writer.h"

#include "backup/archive_name.h"
#include "backup/folder_listing.h"
#include "backup/pattern.h"
#include "platform/database_lock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/parallel_work.h"
#include "platform/path_text.h"
#include "platform/zip_files.h"
#include "platform/zip_library.h"
#include "records/database_folder.h"


#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// Deflate's usual balance of speed and size.
constexpr zip_uint32_t kCompressionLevel = 6;

std::string zipError(zip_t* zip)
{
    return libzip().zip_strerror(zip);
}

// The whole of an in-memory archive that libzip has written.
Bytes sourceBytes(zip_source_t* source)
{
    zip_stat_t stat;
    libzip().zip_stat_init(&stat);
    if (libzip().zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        libzip().zip_source_open(source) != 0)
        throw IoError(std::string("Cannot read the archive just made: ") +
                      libzip().zip_error_strerror(libzip().zip_source_error(source)));
    Bytes bytes(static_cast<std::size_t>(stat.size));
    const zip_int64_t read = libzip().zip_source_read(source, bytes.data(), stat.size);
    libzip().zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        throw IoError("Cannot read the archive just made");
    return bytes;
}

// An archive written into memory, discarded unless it was closed.
class MemoryArchive {
public:
    explicit MemoryArchive(const std::string& what)
    {
        zip_error_t error;
        libzip().zip_error_init(&error);
        buffer_ = libzip().zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_ = buffer_ ? libzip().zip_open_from_source(buffer_, ZIP_TRUNCATE, &error) : nullptr;
        if (!zip_) {
            const IoError failure("Cannot create " + what + ": " + libzip().zip_error_strerror(&error));
            if (buffer_)
                libzip().zip_source_free(buffer_);
            libzip().zip_error_fini(&error);
            throw failure;
        }
        libzip().zip_error_fini(&error);
        libzip().zip_source_keep(buffer_);
    }
    ~MemoryArchive()
    {
        if (zip_)
            libzip().zip_discard(zip_);
        libzip().zip_source_free(buffer_);
    }
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    [[nodiscard]] zip_t* zip() const { return zip_; }

    // Adds `source` (which it then owns) as the deflated member `name`.
    void add(const std::string& name, zip_source_t* source, const std::string& what)
    {
        zip_int64_t index = -1;
        if (source) {
            index = libzip().zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0)
                libzip().zip_source_free(source);
        }
        if (index < 0 || libzip().zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                                           kCompressionLevel) != 0)
            throw IoError("Cannot add " + what + ": " + zipError(zip_));
    }

    // Writes the archive out and gives its bytes.
    Bytes close(const std::string& what)
    {
        if (libzip().zip_close(zip_) != 0)
            throw IoError("Cannot write " + what + ": " + zipError(zip_));
        zip_ = nullptr;
        return sourceBytes(buffer_);
    }

private:
    zip_source_t* buffer_ = nullptr;
    zip_t* zip_ = nullptr;
};

// An archive of one member, read from memory.
class ReadArchive {
public:
    ReadArchive(const Bytes& bytes, const std::string& what)
    {
        zip_error_t error;
        libzip().zip_error_init(&error);
        zip_source_t* source = libzip().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_ = source ? libzip().zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        if (!zip_) {
            const IoError failure("Cannot read back " + what + ": " + libzip().zip_error_strerror(&error));
            if (source)
                libzip().zip_source_free(source);
            libzip().zip_error_fini(&error);
            throw failure;
        }
        libzip().zip_error_fini(&error);
    }
    ~ReadArchive() { libzip().zip_discard(zip_); }
    ReadArchive(const ReadArchive&) = delete;
    ReadArchive& operator=(const ReadArchive&) = delete;

    [[nodiscard]] zip_t* zip() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
};

// A file deflated as the only member of an archive in memory. Files are
// deflated so on every core at once; the backup then copies each one's
// compressed data as it is, in the members' order, so that the archive is
// the very one that deflating them one after the other gives.
Bytes deflatedAlone(const fs::path& path, const std::string& member, const std::string& what)
{
    MemoryArchive part(what);
    part.add(member, zipFileSource(path, libzip().zip_get_error(part.zip())), what);
    return part.close(what);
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
    std::vector<Bytes> deflated(files.size());
    runOnEveryCore(files.size(), [&](std::size_t i) {
        const fs::path path = databaseFolder / files[i];
        deflated[i] = deflatedAlone(path, name + "\\" + files[i], path.string() + " to " + archive.string());
    });
    // The parts outlive the archive that copies from them.
    std::vector<std::unique_ptr<ReadArchive>> parts;
    MemoryArchive whole(archive.string());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string what = (databaseFolder / files[i]).string() + " to " + archive.string();
        parts.push_back(std::make_unique<ReadArchive>(deflated[i], what));
        whole.add(name + "\\" + files[i],
                  libzip().zip_source_zip(whole.zip(), parts.back()->zip(), 0, ZIP_FL_COMPRESSED, 0, -1), what);
    }
    const Bytes bytes = whole.close(archive.string());

    std::ostringstream shortName;
    shortName << "vtx$" << std::hex << std::hash<std::string>{}(archive.filename().string()) << ".part";
    replaceFile(fileSystem, archive, bytes, backupFolder / shortName.str());
    return archive;
}

}  // namespace vaultix
