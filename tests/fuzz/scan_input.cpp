/*
 * Turns a flat byte string into a small database on disk and runs a session over it, for a fuzzer
 * or a replay of stored inputs. Decoding accepts input of any length by cutting fields short, and
 * encoding writes the same layout for the seeds. A run empties one work folder kept for the
 * process, writes the files for the record types named in the definitions, then opens, displays
 * and scans them. Results are thrown away: what counts is that the run comes to its end.
 */
#include "scan_input.h"

#include "core/check/record_scanner.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vaultix::fuzz {

namespace {

// Takes one length-prefixed field and moves p past it, so calls in a row read the fields in order.
// p does not pass end: the bytes 05 00 41 42 announce five but give the two that are left, and a
// lone length byte gives an empty field.
template <typename Bytes>
Bytes take(const std::uint8_t*& p, const std::uint8_t* end)
{
    std::size_t length = 0;
    if (end - p >= 2) {
        length = static_cast<std::size_t>(p[0] | p[1] << 8);
        p += 2;
    } else {
        p = end;
    }
    length = std::min(length, static_cast<std::size_t>(end - p));
    Bytes result(p, p + length);
    p += length;
    return result;
}

void put(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t size)
{
    // Low byte first, as take reads it: a size of 0x0102 is stored as 02 01. Two bytes hold sizes
    // up to 65535.
    out.push_back(static_cast<std::uint8_t>(size & 0xFF));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.insert(out.end(), bytes, bytes + size);
}

void writeBytes(const std::filesystem::path& path, const void* bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

const std::filesystem::path& workFolder()
{
    // Set up at the first call and kept for the process. The process number in the path keeps
    // fuzzers running side by side out of each other's files.
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("vaultix-fuzz-" + std::to_string(::getpid())) / "Fuzz.stx";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

}  // namespace

ScanInput decodeInput(const std::uint8_t* bytes, std::size_t size)
{
    ScanInput input;
    const std::uint8_t* p = bytes;
    const std::uint8_t* end = bytes + size;
    // Empty input leaves the flags false, and the four fields below then come out empty as well.
    if (p < end) {
        input.advanced = *p & 1;
        input.showAll = *p & 2;
        input.noSpaceFile = *p & 4;
        ++p;
    }
    input.controlGed = take<std::string>(p, end);
    input.index = take<Bytes>(p, end);
    input.data = take<Bytes>(p, end);
    input.space = take<Bytes>(p, end);
    return input;
}

std::vector<std::uint8_t> encodeInput(const ScanInput& input)
{
    std::vector<std::uint8_t> out;
    // The bits must stay those of decodeInput: 1, 2 and 4. The order of the put calls must follow
    // its take calls likewise.
    out.push_back(static_cast<std::uint8_t>((input.advanced ? 1 : 0) | (input.showAll ? 2 : 0) |
                                            (input.noSpaceFile ? 4 : 0)));
    put(out, reinterpret_cast<const std::uint8_t*>(input.controlGed.data()), input.controlGed.size());
    put(out, input.index.data(), input.index.size());
    put(out, input.data.data(), input.data.size());
    put(out, input.space.data(), input.space.size());
    return out;
}

void runScanInput(const std::uint8_t* bytes, std::size_t size)
{
    const ScanInput input = decodeInput(bytes, size);
    const auto& folder = workFolder();
    // Files of the previous input go first. A space file left from it would otherwise still be
    // there when noSpaceFile is set. The error code keeps a failed removal from throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);

    // Every record type the definitions name shares the same three files.
    writeBytes(folder / "control.ged", input.controlGed.data(), input.controlGed.size());
    writeBytes(folder / "lists.dat", "", 0);
    {
        // The definitions are read here just to learn the type names, since the session opens the
        // folder afresh afterwards. The walk stops at the first empty name or after eight codes,
        // which bounds the files written for one input.
        SilentUserInterface ui;
        const DatabaseDefinitions defs(folder / "control.ged", ui);
        for (int code = 0; code < 8 && !defs.typeName(code).empty(); ++code) {
            // The name comes from the input and becomes part of a file path, so one that
            // isPlainFileName turns down gets no files.
            if (!isPlainFileName(defs.typeName(code)))
                continue;
            const auto paths = recordFilePaths(folder, defs.typeName(code));
            writeBytes(paths.index, input.index.data(), input.index.size());
            writeBytes(paths.data, input.data.data(), input.data.size());
            if (!input.noSpaceFile)
                writeBytes(paths.space, input.space.data(), input.space.size());
        }
    }

    SilentUserInterface ui;
    RealFileSystem files;
    Session session(files, ui);
    session.setAdvanced(input.advanced);
    session.setShowAllRecords(input.showAll);
    // The handler covers the opening alone. Another exception escaping further down leaves this
    // function and ends the fuzzer's run as a crash.
    try {
        session.openFolder(folder);
    } catch (const std::exception&) {
        return;  // a file name the file system refuses
    }
    for (const auto& scanner : session.scanners()) {
        const RecordRows rows = scanner->recordRows();
        for (const RecordRow& row : rows)
            (void)session.fieldListText(*scanner, scanner->selectRow(row));
        // These numbers are asked for whatever the files hold, so RIN 0 and numbers without a
        // record are displayed too.
        for (int rin = 0; rin <= 3; ++rin)
            (void)scanner->displayRin(rin);
        (void)session.recordListText(*scanner);
        try {
            scanner->scanRecords();
        } catch (const std::out_of_range&) {
            // A block beyond the map ends a re-scan, as it ends the first one.
        }
    }
}

}  // namespace vaultix::fuzz
