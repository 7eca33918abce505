#include "backup/archive_writer.h"

#include "backup/archive_name.h"
#include "backup/folder_listing.h"
#include "backup/memory_archive.h"
#include "backup/pattern.h"
#include "platform/database_lock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/parallel_work.h"
#include "platform/path_text.h"
#include "platform/zip_files.h"
#include "platform/zip_library.h"
#include "records/database_folder.h"


#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// An archive of one member, read from memory.
class ReadArchive {
public:
    ReadArchive(const Bytes& bytes, const std::string& what)
    {
        std::string failure;
        zip_ = openZipOnSource(
            [&](zip_error_t* error) {
                return libzip().zip_source_buffer_create(bytes.data(), bytes.size(), 0, error);
            },
            ZIP_RDONLY, failure);
        if (!zip_)
            throw IoError("Cannot read back " + what + ": " + failure);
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

// The files' indexes, the largest file first (a file that cannot be
// sized counts as empty; reading it tells why), so that the cores do not
// end with one deflating the last data file alone.
std::vector<std::size_t> largestFirst(const fs::path& folder, const std::vector<std::string>& files)
{
    std::vector<std::uintmax_t> sizes;
    for (const std::string& file : files) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(folder / file, ec);
        sizes.push_back(ec ? 0 : size);
    }
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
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
    runOnEveryCore(largestFirst(databaseFolder, files), [&](std::size_t i) {
        const fs::path path = databaseFolder / files[i];
        deflated[i] = deflatedAlone(path, name + "\\" + files[i], path.string() + " to " + archive.string());
    });
    // The parts outlive the archive that copies from them, which is no
    // larger than they are together.
    std::size_t partBytes = 0;
    for (const Bytes& part : deflated)
        partBytes += part.size();
    std::vector<std::unique_ptr<ReadArchive>> parts;
    MemoryArchive whole(archive.string(), partBytes);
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
