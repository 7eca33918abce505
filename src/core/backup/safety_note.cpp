/*
 * Tells one archive from the others by a small text file in the same folder. Noting and checking
 * build the same text from the archive's name, length and CRC, so the check ends in comparing two
 * strings. The note's own name depends only on the folder and the database name, so a later note
 * takes the earlier one's place.
 */
#include "core/backup/safety_note.h"

#include "core/platform/file_facts.h"
#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"
#include "core/text/ascii_case.h"

#include <libdeflate.h>

#include <cstdio>
#include <optional>
#include <sstream>

namespace vaultix {

namespace {

constexpr std::uint64_t kNoteLimit = 4096;

std::filesystem::path notePath(const std::filesystem::path& archive, const std::string& databaseName)
{
    // Folded first, so that names differing only in ASCII case share one note.
    const std::string folded = asciiLower(databaseName);
    char name[32];
    std::snprintf(name, sizeof name, "vtx$safety-%08x",
                  static_cast<unsigned>(::libdeflate_crc32(0, folded.data(), folded.size())));
    return archive.parent_path() / name;
}

// The file's name, length and CRC, one to a line.
std::string noteText(const std::filesystem::path& archive, const Bytes& bytes)
{
    std::ostringstream text;
    text << utf8Of(archive.filename()) << '\n'
         << bytes.size() << '\n'
         << std::hex << ::libdeflate_crc32(0, bytes.data(), bytes.size()) << '\n';
    return text.str();
}

// The length the note gives for `archive`, when it names that file.
std::optional<std::uint64_t> notedLength(const std::string& note, const std::filesystem::path& archive)
{
    std::istringstream lines(note);
    std::string name;
    std::uint64_t length = 0;
    // A note that is empty, names another file or has no number on its second line gives nothing.
    if (!std::getline(lines, name) || name != utf8Of(archive.filename()) || !(lines >> length))
        return std::nullopt;
    return length;
}

}  // namespace

void noteSafetyArchive(FileSystem& fs, const std::filesystem::path& archive, const std::string& databaseName)
{
    // The CRC is taken from the file as it stands, so the archive must be written completely
    // before this call.
    const std::string text = noteText(archive, fs.readFile(archive));
    const auto note = notePath(archive, databaseName);
    try {
        replaceFile(fs, note, Bytes(text.begin(), text.end()), withExtension(note, "$"));
    } catch (const IoError& error) {
        throw IoError("Cannot note " + utf8Of(archive) + " as the safety archive: " + error.reason(), error.reason());
    }
}

bool isSafetyArchive(const std::filesystem::path& archive, const std::string& databaseName)
{
    try {
        const Bytes noteBytes = readWholeFile(notePath(archive, databaseName), kNoteLimit);
        const std::string note(noteBytes.begin(), noteBytes.end());
        // The archive is read only when the note names it with its length.
        const auto length = notedLength(note, archive);
        if (!length || fileSize(archive) != length)
            return false;
        // The text includes the CRC, so an archive altered without a change of length is turned
        // down here.
        return note == noteText(archive, readWholeFile(archive, *length));
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace vaultix
