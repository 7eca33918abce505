#include "core/backup/archive_extraction.h"

#include "core/backup/central_directory.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/parallel_work.h"
#include "core/platform/path_text.h"
#include "core/platform/zip_files.h"
#include "core/records/database_files.h"
#include "core/records/record_files.h"
#include "core/text/ascii_case.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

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

// A name that Windows takes for a device (CON, NUL, COM1, also with an
// extension: "aux.txt") or trims (a trailing dot or space): a file of that
// name cannot be made there, or would be another file. No backup ever
// holds one, on any system.
bool isDeviceOrTrimmedName(const std::string& name)
{
    if (name.empty())
        return false;
    if (name.back() == '.' || name.back() == ' ')
        return true;
    std::string base = asciiUpper(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device)
            return true;
    if (base.size() >= 4 && (base.starts_with("COM") || base.starts_with("LPT"))) {
        const std::string_view number = std::string_view(base).substr(3);
        // A digit, or the superscripts one to three as UTF-8.
        return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
               number == "\xC2\xB2" || number == "\xC2\xB3";
    }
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

// The whole archive expands to no more than eight record types and the
// other files can hold, and has no more members than a database has files
// (and its folder): anything more was not written by a backup. The file is
// no larger than what it expands to, and a few headers.
constexpr std::uint64_t kArchiveLimit =
    8 * (MaxIndexFileBytes + MaxDataFileBytes + MaxSpaceFileBytes) + 3 * MaxOtherFileBytes;
constexpr std::uint64_t kArchiveFileLimit = kArchiveLimit + (std::uint64_t{1} << 20);
constexpr zip_int64_t kMemberLimit = MaxArchivedFiles + 1;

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
    StoredMember stored;  // as the directory holds it, where the data is found
};

struct ArchiveExtraction::Archive {
    Bytes bytes;  // the whole file, read once: every reader reads from here
    zip_t* zip = nullptr;
    std::vector<Member> members;
    ~Archive()
    {
        if (zip)
            ::zip_discard(zip);
    }
};

ArchiveExtraction::ArchiveExtraction(const std::filesystem::path& archive) : archive_(std::make_unique<Archive>())
{
    // Read as every input file is: a pipe is never waited for, and nothing
    // larger than a backup can be is read into memory.
    try {
        archive_->bytes = readWholeFile(archive, kArchiveFileLimit);
    } catch (const IoError& error) {
        throw FaultyArchive(error.what());
    }
    std::string failure;
    archive_->zip = openZipOnBytes(archive_->bytes.data(), archive_->bytes.size(), ZIP_RDONLY | ZIP_CHECKCONS, failure);
    if (!archive_->zip)
        throw FaultyArchive(utf8Of(archive) + ": " + failure);
    const zip_int64_t count = ::zip_get_num_entries(archive_->zip, 0);
    if (count > kMemberLimit)
        throw FaultyArchive("more members than a database has files: " + std::to_string(count));
    const auto stored = storedMembers(archive_->bytes.data(), archive_->bytes.size());
    if (!stored || stored->size() != static_cast<std::size_t>(count))
        throw FaultyArchive("a central directory that does not list the members libzip reads");
    std::uint64_t expanded = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        Member member = describeMember(static_cast<zip_uint64_t>(i));
        member.stored = (*stored)[static_cast<std::size_t>(i)];
        // A name is a C string to libzip: one with a NUL in it would be
        // taken for the shorter name before it.
        if (member.stored.name.find('\0') != std::string::npos)
            throw FaultyArchive("member name holding a NUL byte " + member.name);
        checkMemberPath(member);
        expanded += member.size;
        if (expanded > kArchiveLimit)
            throw FaultyArchive("archive expands to more than a database can hold");
        if (databaseFolder_.empty() && !member.parts.empty() && (member.parts.size() > 1 || member.directory) &&
            looksLikeDatabaseFolder(member.parts.front()))
            databaseFolder_ = member.parts.front();
        archive_->members.push_back(std::move(member));
    }
    if (!databaseFolder_.empty())
        checkDatabaseFiles();
}

// Every member is the database folder or one of the files of a database
// directly in it, and no file comes twice: what a backup writes, and all a
// restore ever puts into a database folder.
void ArchiveExtraction::checkDatabaseFiles() const
{
    std::set<std::string> seen;
    for (const Member& member : archive_->members) {
        const bool inFolder = !member.parts.empty() && member.parts.front() == databaseFolder_;
        if (inFolder && member.directory && member.parts.size() == 1)
            continue;
        if (!inFolder || member.directory || member.parts.size() != 2 || !isArchivedFileName(member.parts[1]))
            throw FaultyArchive("member that is no file of a database " + member.name);
        std::string folded = member.parts[1];
        for (char& c : folded)
            c = asciiUpper(c);
        if (!seen.insert(folded).second)
            throw FaultyArchive("member that comes twice " + member.name);
    }
}

// A member as the archive's directory describes it: stored or deflated,
// not encrypted, with its length and CRC, and no link or special file.
ArchiveExtraction::Member ArchiveExtraction::describeMember(zip_uint64_t index) const
{
    zip_t* zip = archive_->zip;
    zip_stat_t stat;
    const char* rawName = ::zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!rawName || ::zip_stat_index(zip, index, 0, &stat) != 0)
        throw FaultyArchive(std::string("unreadable member: ") + ::zip_strerror(zip));
    Member member{index, rawName, {}, false, stat.size, {}};
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw FaultyArchive("encrypted member " + member.name);
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
        throw FaultyArchive("member compressed by an unsupported method " + member.name);
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC))
        throw FaultyArchive("member without length or CRC " + member.name);

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (::zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        throw FaultyArchive("unreadable member attributes " + member.name);
    const std::uint32_t type = (attributes >> 16) & kFileTypeMask;
    // Only archives written on Unix-like systems carry a file type; a
    // link or a device there is never part of a database.
    if (system == ZIP_OPSYS_UNIX && type != 0 && type != kRegularFile && type != kDirectory)
        throw FaultyArchive("member that is a link or a special file " + member.name);
    member.directory = (!member.name.empty() && isSeparator(member.name.back())) ||
                       (system == ZIP_OPSYS_UNIX && type == kDirectory);
    return member;
}

// Splits the member's name into folders that stay below the extraction
// folder, each a name a file may have on every system, and checks its
// length against what a database file can hold.
void ArchiveExtraction::checkMemberPath(Member& member)
{
    member.parts = safeComponents(member.name);
    if (member.parts.empty() && !member.directory)
        throw FaultyArchive("member that is no file " + member.name);
    if (member.directory && member.size != 0)
        throw FaultyArchive("folder member with contents " + member.name);
    for (const std::string& part : member.parts) {
        if (!isPlainFileName(part))
            throw FaultyArchive("member path with a name that is no file name " + member.name);
        if (isDeviceOrTrimmedName(part))
            throw FaultyArchive("member path with a device name or a trailing dot or space " + member.name);
    }
    if (member.size > sizeLimitOf(member.parts.empty() ? member.name : member.parts.back()))
        throw FaultyArchive("member larger than a database file can be " + member.name);
}

ArchiveExtraction::~ArchiveExtraction() = default;

std::vector<std::string> ArchiveExtraction::databaseFiles() const
{
    std::vector<std::string> files;
    for (const Member& member : archive_->members) {
        if (member.directory || member.parts.size() < 2 || member.parts.front() != databaseFolder_)
            continue;
        std::string relative;
        for (std::size_t i = 1; i < member.parts.size(); ++i)
            relative += (i > 1 ? "/" : "") + member.parts[i];
        if (std::find(files.begin(), files.end(), relative) == files.end())
            files.push_back(relative);
    }
    return files;
}

std::vector<ArchivedFile> ArchiveExtraction::databaseFileFacts() const
{
    std::vector<ArchivedFile> facts;
    for (const Member& member : archive_->members)
        if (isDatabaseFile(member))
            facts.push_back({member.parts[1], member.size, member.stored.crc});
    return facts;
}

bool ArchiveExtraction::isDatabaseFile(const Member& member) const
{
    return !member.directory && member.parts.size() == 2 && member.parts.front() == databaseFolder_;
}

std::vector<std::filesystem::path> ArchiveExtraction::extractedPaths() const
{
    std::vector<std::filesystem::path> paths;
    for (const Member& member : archive_->members) {
        std::filesystem::path path;
        for (const std::string& part : member.parts) {
            path /= pathFromUtf8(part);
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
        }
    }
    return paths;
}

namespace {

// The folders a member lies in, each a real one below `target`, made here
// when missing: a link planted in the extraction folder is never followed.
// Gives the member's own path (its folder's, for a folder member).
std::filesystem::path makeMemberFolders(FileSystem& fs, const std::filesystem::path& target,
                                        const std::vector<std::string>& parts, bool directory,
                                        std::vector<std::filesystem::path>& folders)
{
    std::filesystem::path path = target;
    const std::size_t folderParts = directory ? parts.size() : parts.size() - 1;
    for (std::size_t i = 0; i < folderParts; ++i) {
        path /= pathFromUtf8(parts[i]);
        ensureFolder(fs, path);
        folders.push_back(path);
    }
    return directory ? path : path / pathFromUtf8(parts.back());
}

}  // namespace

// Reads members, each core with a reader of its own. A member stored or
// deflated as the directory says is inflated straight from the archive's
// bytes by libdeflate, whose inflate and CRC are about three times as fast
// as zlib's; anything else (a ZIP64 field, a data offset that does not
// fit) is read through libzip.
class ArchiveExtraction::MemberReader {
public:
    explicit MemberReader(const Bytes& archive) : archive_(archive) {}
    ~MemberReader()
    {
        if (zip_)
            ::zip_discard(zip_);
        if (inflater_)
            ::libdeflate_free_decompressor(inflater_);
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    // A member's bytes, never more than it declares (and that was checked
    // against what a database can hold), whatever the data says; its
    // length and CRC checked against the archive's directory.
    void read(const Member& member, Bytes& bytes)
    {
        if (const auto data = directData(member)) {
            readDirect(member, *data, bytes);
            return;
        }
        readThroughLibzip(member, bytes);
    }

private:
    [[nodiscard]] std::optional<std::uint64_t> directData(const Member& member) const
    {
        constexpr std::uint64_t kZip64Field = 0xFFFFFFFF;
        const StoredMember& stored = member.stored;
        if (stored.size != member.size || stored.compressedSize == kZip64Field || stored.localHeader == kZip64Field)
            return std::nullopt;
        if (stored.method != ZIP_CM_STORE && stored.method != ZIP_CM_DEFLATE)
            return std::nullopt;
        return storedMemberData(archive_.data(), archive_.size(), stored);
    }

    void readDirect(const Member& member, std::uint64_t data, Bytes& bytes)
    {
        const StoredMember& stored = member.stored;
        const std::uint8_t* in = archive_.data() + data;
        bytes.resize(static_cast<std::size_t>(member.size));
        if (stored.method == ZIP_CM_STORE) {
            if (stored.compressedSize != member.size)
                throw FaultyArchive("damaged member " + member.name + ": stored length differs");
            if (member.size)
                std::memcpy(bytes.data(), in, bytes.size());
        } else {
            if (!inflater_ && !(inflater_ = ::libdeflate_alloc_decompressor()))
                throw std::bad_alloc();
            std::size_t written = 0;
            const auto result = ::libdeflate_deflate_decompress(inflater_, in, static_cast<std::size_t>(stored.compressedSize),
                                                                bytes.data(), bytes.size(), &written);
            if (result != LIBDEFLATE_SUCCESS || written != member.size)
                throw FaultyArchive("damaged member " + member.name + ": its data does not inflate to its length");
        }
        if (::libdeflate_crc32(0, bytes.data(), bytes.size()) != stored.crc)
            throw FaultyArchive("damaged member " + member.name + ": CRC error");
    }

    // Its CRC is libzip's to check, when the member is read to its end: one
    // byte more than it declares is asked for, so that it always is.
    void readThroughLibzip(const Member& member, Bytes& bytes)
    {
        if (!zip_) {
            std::string failure;
            zip_ = openZipOnBytes(archive_.data(), archive_.size(), ZIP_RDONLY, failure);
            if (!zip_)
                throw FaultyArchive("cannot read the archive again: " + failure);
        }
        zip_file_t* file = ::zip_fopen_index(zip_, member.index, 0);
        if (!file)
            throw FaultyArchive("cannot read member " + member.name + ": " + ::zip_strerror(zip_));
        bytes.resize(static_cast<std::size_t>(member.size) + 1);
        std::size_t total = 0;
        zip_int64_t read = 0;
        while (total < bytes.size() &&
               (read = ::zip_fread(file, bytes.data() + total, bytes.size() - total)) > 0)
            total += static_cast<std::size_t>(read);
        const std::string fileError = ::zip_file_strerror(file);
        ::zip_fclose(file);
        if (read < 0 || total != member.size)
            throw FaultyArchive("damaged member " + member.name + ": " + fileError);
        bytes.resize(total);
    }

    const Bytes& archive_;
    zip_t* zip_ = nullptr;
    libdeflate_decompressor* inflater_ = nullptr;
};

void ArchiveExtraction::extractTo(FileSystem& fs, const std::filesystem::path& target, const FileChoice& choose)
{
    // The members are read on every core, each into a slot with a reader
    // and a buffer of its own (kept from one member to the next), and
    // written one after the other in the archive's order as they are read:
    // the disk takes one member while the cores read the next ones.
    std::vector<const Member*> members;
    for (const Member& member : archive_->members)
        if (!choose || !isDatabaseFile(member) || choose(member.parts[1]))
            members.push_back(&member);
    const std::size_t slots = coreCount() + 1;
    std::vector<std::unique_ptr<MemberReader>> readers(slots);
    std::vector<Bytes> buffers(slots);
    std::vector<std::filesystem::path> folders{target};
    std::vector<std::filesystem::path> files;
    runPipelined(
        members.size(), slots,
        [&](std::size_t item, std::size_t slot) {
            if (members[item]->directory)
                return;
            if (!readers[slot])
                readers[slot] = std::make_unique<MemberReader>(archive_->bytes);
            readers[slot]->read(*members[item], buffers[slot]);
        },
        [&](std::size_t item, std::size_t slot) {
            writeMember(fs, target, *members[item], buffers[slot], folders, files);
        });
    fs.syncFiles(files);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders)
        fs.syncFolder(folder);
}

std::vector<ArchivedFileBytes> ArchiveExtraction::readDatabaseFiles(const FileChoice& choose) const
{
    std::vector<ArchivedFileBytes> files;
    MemberReader reader(archive_->bytes);
    for (const Member& member : archive_->members) {
        if (!isDatabaseFile(member) || !choose(member.parts[1]))
            continue;
        ArchivedFileBytes file{member.parts[1], {}};
        reader.read(member, file.bytes);
        files.push_back(std::move(file));
    }
    return files;
}

void ArchiveExtraction::writeMember(FileSystem& fs, const std::filesystem::path& target, const Member& member,
                                    const Bytes& bytes, std::vector<std::filesystem::path>& folders,
                                    std::vector<std::filesystem::path>& files)
{
    const auto path = makeMemberFolders(fs, target, member.parts, member.directory, folders);
    if (member.directory)
        return;
    // Written now and synced with the others at the end: one wait for the
    // disk instead of one for each member. A file that cannot be made
    // because something of its name is there already was planted: the
    // archive is not to be trusted.
    if (fs.exists(path))
        throw FaultyArchive("member whose place is taken " + member.name);
    fs.createFileUnsynced(path, bytes);
    files.push_back(path);
}

}  // namespace vaultix
