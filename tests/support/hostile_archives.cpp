/*
 * Builds a table of labelled byte strings, each an archive that is to be refused. Most entries
 * come from one lambda, which takes the database's files with altered contents and adds a single
 * bad member; the rest cut `good` short, state a wrong CRC, pile up generated members or are no
 * archive at all. Everything stays in memory. The database folder is read again for each entry
 * built on it, so it must not change during the call.
 */
#include "hostile_archives.h"

#include "files_on_disk.h"
#include "raw_zip.h"

namespace vaultix::support {

namespace fs = std::filesystem;

namespace {

// The files of the database with other contents, so that a restore that
// went ahead would show.
std::vector<RawMember> changedDatabase(const fs::path& db)
{
    std::vector<RawMember> members;
    // Each entry of the folder is read as a file, so `db` must hold no subfolders. The order is
    // whatever the directory iterator gives, so no caller can count on a certain file coming first
    // or last.
    for (const auto& entry : fs::directory_iterator(db))
        members.push_back({"Family.stx\\" + entry.path().filename().string(), "changed " + fileText(entry.path())});
    return members;
}

// An archive of the database's files and `count` more record files, each
// with a name of `stem` and its number.
std::string manyMembers(int count, const std::string& stem = "Extra")
{
    std::vector<RawMember> members;
    // Only numbered members go in: a count of 40 gives Extra0.dat to Extra39.dat, each holding one
    // byte.
    for (int i = 0; i < count; ++i)
        members.push_back({"Family.stx\\" + stem + std::to_string(i) + ".dat", "x"});
    return rawZip(members);
}

}  // namespace

std::vector<HostileArchive> hostileArchives(const fs::path& outside, const fs::path& db, const std::string& good)
{
    // Just the text of this path is used, as a member's name and as the target of the symbolic
    // link; nothing is created in `outside` here.
    const std::string evil = (outside / "evil.txt").string();
    // With `first` the hostile member comes before the database's files, otherwise after them,
    // where a reader that acts member by member has already met the others.
    const auto with = [&](RawMember hostile, bool first = false) {
        auto members = changedDatabase(db);
        members.insert(first ? members.begin() : members.end(), std::move(hostile));
        return rawZip(members);
    };
    auto badCrc = changedDatabase(db);
    // back() needs at least one file in `db`; which file gets the wrong CRC depends on the
    // folder's order.
    badCrc.back().crc = 0x12345678;
    // The same, with the member deflated as a backup stores it.
    auto badDeflatedCrc = changedDatabase(db);
    // This replaces the whole member, so the wrong CRC has to be set afterwards or it would be
    // lost.
    badDeflatedCrc.back() = deflatedMember(badDeflatedCrc.back().name, badDeflatedCrc.back().data);
    badDeflatedCrc.back().crc = 0x12345678;

    // The cuts need a `good` longer than 40 bytes. A ZIP end record takes at least 22 bytes, so
    // dropping 10 leaves it incomplete; a local header has 30 bytes before its name, so 40 bytes
    // end soon after it. PERSON.DAT is a repeat only if `db` has that file, in whatever letter
    // case. The NUL name needs its explicit length: 20 characters, the NUL and 4 more make 25,
    // where a plain literal would stop at 20.
    return {
        {"absolute path", with({evil, "evil"})},
        {"absolute path first", with({evil, "evil"}, true)},
        {"absolute backslash path", with({"\\evil.txt", "evil"})},
        {"drive letter", with({"C:\\evil.txt", "evil"})},
        {"drive-relative path", with({"C:evil.txt", "evil"})},
        {"parent of Temp", with({"../evil.txt", "evil"})},
        {"parent of Temp, backslashes", with({"Family.stx\\..\\..\\evil.txt", "evil"})},
        {"beside the database", with({"Family.stx/../../../evil.txt", "evil"})},
        {"parent of Temp, only backslashes", with({"..\\..\\evil.txt", "evil"})},
        {"network path", with({"\\\\server\\share\\evil.txt", "evil"})},
        {"device name", with({"Family.stx\\CON", "evil"})},
        {"device name, lower case", with({"Family.stx\\nul", "evil"})},
        {"device name with an extension", with({"Family.stx\\aux.dat", "evil"})},
        {"port name", with({"Family.stx\\COM1", "evil"})},
        {"printer port name", with({"Family.stx\\lpt9.ind", "evil"})},
        {"console name", with({"Family.stx\\CONOUT$", "evil"})},
        {"name ending in a dot", with({"Family.stx\\control.ged.", "evil"})},
        {"name ending in a space", with({"Family.stx\\lists.dat ", "evil"})},
        {"folder ending in a dot", with({"Family.stx.\\control.ged", "evil"})},
        {"symbolic link", with({"Family.stx/link", evil, 0, 0, 3, unixMode(0120777)})},
        {"device", with({"Family.stx/device", "", 0, 0, 3, unixMode(0020666)})},
        {"encrypted member", with({"Family.stx\\secret.dat", "xxxxxxxxxxxxxxxx", 0, 1})},
        {"bzip2 member", with({"Family.stx\\packed.dat", "BZh91AY&SY", 12})},
        {"unknown method", with({"Family.stx\\packed.dat", "data", 99})},
        {"bad CRC", rawZip(badCrc)},
        {"bad CRC of a deflated member", rawZip(badDeflatedCrc)},
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"truncated end record", good.substr(0, good.size() - 10)},
        {"no ZIP at all", "This is no ZIP archive.\r\n"},
        {"empty file", ""},
        {"only a local header", good.substr(0, 40)},
        {"a data file larger than any can be", with({"Family.stx\\Big.dat", std::string(9'700'000, '\0')})},
        {"a member past any definition file", with({"Family.stx\\control.ged", std::string(17u << 20, 'x')})},
        {"more members than a database has files", manyMembers(40)},
        {"thousands of long names", manyMembers(5000, std::string(200, 'n'))},
        {"a member that is no file of a database", with({"Family.stx\\notes.txt", "evil"})},
        {"a member in a folder of the database", with({"Family.stx\\sub\\Extra.dat", "evil"})},
        {"a member beside the database folder", with({"readme.dat", "evil"})},
        {"a member of another database folder", with({"Other.stx\\Extra.dat", "evil"})},
        {"a member twice", with({"Family.stx\\PERSON.DAT", "evil"})},
        {"a name holding a NUL byte", with({std::string("Family.stx\\Extra.dat\0.exe", 25), "evil"})},
    };
}

}  // namespace vaultix::support
