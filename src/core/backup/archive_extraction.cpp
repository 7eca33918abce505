#include "backup/archive_extraction.h"

#include "platform/file_writing.h"
#include "platform/io_error.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vaultix {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// "*.s*" as the folder listing's wildcard matches it.
bool looksLikeDatabaseFolder(const std::string& name)
{
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (name[i] == '.' && (name[i + 1] == 's' || name[i + 1] == 'S'))
            return true;
    return false;
}

// A stored name as folders below the extraction folder. Absolute names,
// drive letters and ".." that climbs above the folder are refused, not
// mended: such an archive was not written by a backup.
std::vector<std::string> safeComponents(const std::string& stored)
{
    if (stored.empty())
        throw FaultyArchive("a member without a name");
    if (isSeparator(stored.front()))
        throw FaultyArchive("absolute member path " + stored);
    if (stored.find(':') != std::string::npos)
        throw FaultyArchive("member path with a drive or stream " + stored);
    std::vector<std::string> parts;
    std::string part;
    const auto take = [&] {
        if (part == "..") {
            if (parts.empty())
                throw FaultyArchive("member path leads outside the folder " + stored);
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (const char c : stored) {
        if (isSeparator(c))
            take();
        else
            part += c;
    }
    take();
    return parts;
}

constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kRegularFile = 0100000;
constexpr std::uint32_t kDirectory = 0040000;

}  // namespace

struct ArchiveExtraction::Member {
    zip_uint64_t index;
    std::string name;
    std::vector<std::string> parts;
    bool directory;
    zip_uint64_t size;
    std::uint32_t crc;
    std::time_t mtime;
};

struct ArchiveExtraction::Archive {
    zip_t* zip = nullptr;
    std::vector<Member> members;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

ArchiveExtraction::ArchiveExtraction(const std::filesystem::path& archive) : archive_(std::make_unique<Archive>())
{
    int error = 0;
    archive_->zip = zip_open(archive.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_->zip) {
        zip_error_t text;
        zip_error_init_with_code(&text, error);
        const std::string message = zip_error_strerror(&text);
        zip_error_fini(&text);
        throw FaultyArchive(archive.string() + ": " + message);
    }
    const zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        const char* rawName = zip_get_name(archive_->zip, index, ZIP_FL_ENC_RAW);
        if (!rawName || zip_stat_index(archive_->zip, index, 0, &stat) != 0)
            throw FaultyArchive(std::string("unreadable member: ") + zip_strerror(archive_->zip));
        Member member{index, rawName, {}, false, stat.size, stat.crc, stat.mtime};
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw FaultyArchive("encrypted member " + member.name);
        if (!(stat.valid & ZIP_STAT_COMP_METHOD) ||
            (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
            throw FaultyArchive("member compressed by an unsupported method " + member.name);
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC))
            throw FaultyArchive("member without length or CRC " + member.name);

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive_->zip, index, 0, &system, &attributes) != 0)
            throw FaultyArchive("unreadable member attributes " + member.name);
        const std::uint32_t type = (attributes >> 16) & kFileTypeMask;
        // Only archives written on Unix-like systems carry a file type; a
        // link or a device there is never part of a database.
        if (system == ZIP_OPSYS_UNIX && type != 0 && type != kRegularFile && type != kDirectory)
            throw FaultyArchive("member that is a link or a special file " + member.name);

        member.directory = isSeparator(member.name.back()) || (system == ZIP_OPSYS_UNIX && type == kDirectory);
        member.parts = safeComponents(member.name);
        if (member.parts.empty() && !member.directory)
            throw FaultyArchive("member that is no file " + member.name);
        if (member.directory && member.size != 0)
            throw FaultyArchive("folder member with contents " + member.name);
        if (databaseFolder_.empty() && !member.parts.empty() && (member.parts.size() > 1 || member.directory) &&
            looksLikeDatabaseFolder(member.parts.front()))
            databaseFolder_ = member.parts.front();
        archive_->members.push_back(std::move(member));
    }
}

ArchiveExtraction::~ArchiveExtraction() = default;

namespace {

std::filesystem::path below(const std::filesystem::path& target, const std::vector<std::string>& parts)
{
    std::filesystem::path path = target;
    for (const std::string& part : parts)
        path /= part;
    return path;
}

// Makes a file written through a stream reach the disk.
void syncFile(const std::filesystem::path& path)
{
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot open", path);
    const int synced = ::fsync(fd);
    const IoError error = ioErrorFromErrno("Cannot write", path);
    ::close(fd);
    if (synced != 0)
        throw error;
#else
    (void)path;
#endif
}

}  // namespace

void ArchiveExtraction::extractTo(const std::filesystem::path& target, bool durable)
{
    std::vector<std::filesystem::path> folders{target};
    for (const Member& member : archive_->members) {
        const auto path = below(target, member.parts);
        try {
            if (member.directory) {
                std::filesystem::create_directories(path);
                folders.push_back(path);
                continue;
            }
            std::filesystem::create_directories(path.parent_path());
            folders.push_back(path.parent_path());

            zip_file_t* file = zip_fopen_index(archive_->zip, member.index, 0);
            if (!file)
                throw FaultyArchive("cannot read member " + member.name + ": " + zip_strerror(archive_->zip));
            // Streamed, so that a member's declared length never decides how
            // much memory is taken.
            errno = 0;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out) {
                zip_fclose(file);
                throw ioErrorFromErrno("Cannot create", path);
            }
            std::vector<char> buffer(1 << 20);
            zip_uint64_t total = 0;
            uLong crc = crc32(0L, Z_NULL, 0);
            zip_int64_t read = 0;
            while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
                total += static_cast<zip_uint64_t>(read);
                crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<std::size_t>(read));
                out.write(buffer.data(), static_cast<std::streamsize>(read));
                if (total > member.size)
                    break;
            }
            const std::string fileError = zip_file_strerror(file);
            zip_fclose(file);
            out.close();
            if (read < 0 || total != member.size)
                throw FaultyArchive("damaged member " + member.name + ": " + fileError);
            if (crc != member.crc)
                throw FaultyArchive("CRC error in member " + member.name);
            if (!out)
                throw ioErrorFromErrno("Cannot write", path);
            if (durable)
                syncFile(path);

            std::error_code ignored;
            std::filesystem::last_write_time(
                path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(member.mtime)),
                ignored);
        } catch (const std::filesystem::filesystem_error& error) {
            throw FaultyArchive("cannot write member " + member.name + ": " + error.what());
        } catch (const IoError& error) {
            throw FaultyArchive("cannot write member " + member.name + ": " + error.what());
        }
    }
    if (durable) {
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const auto& folder : folders)
            syncFolder(folder);
    }
}

}  // namespace vaultix
