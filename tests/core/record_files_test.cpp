/*
 * Checks how the bytes of a record type's index, data and space files are read and written, from
 * single dates, headers and entries up to whole field lists. The first tests work on literal
 * bytes, so they fix the format itself. The window tests compare DataFile on a real file with the
 * bytes known to be in it. The FieldItems tests write definitions with the builder, load them, and
 * decode items that the builder encoded with the same definitions, or bytes spelled out by hand.
 */
#include "core/records/date_text.h"
#include "core/records/field_items.h"
#include "core/records/record_files.h"

#include "database_builder.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/io_error.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace vaultix;

namespace {

TEST(DateText, TextForms)
{
    // The upper half holds the year in its low 12 bits (7C8h = 1992, at most 4095), then come a
    // byte for the month and one for the day. Bit 30 alone gives "bef.", bit 31 alone "c.", both
    // "aft."; bit 29 makes it a quarter and wins over them. Month 4 gives 4 div 3 + 1 = Q2, month
    // 12 gives Q5. A month or day of 0 is left out.
    const std::vector<std::pair<std::uint32_t, const char*>> cases = {
        {0x07C8030C, "12 Mar 1992"},
        {0x47C80000, "bef. 1992"},
        {0xC7C80500, "aft. May 1992"},
        {0x27C80400, "Q2 1992"},
        {0x87C8000C, "c. 12 1992"},
        {0x27C80C00, "Q5 1992"},      // quarter from month div 3 + 1
        {0xE7C8030C, "Q2 1992"},      // a quarter shows no qualifier and no day
        {0x17C8030C, "12 Mar 1992"},  // bit 28 is ignored
        {0x00000000, "0"},
        {0x00000100, "Jan 0"},
        {0x07C80D01, "1  1992"},      // month 13: an empty name and its space
        {0x0FFF0C1F, "31 Dec 4095"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(dateText(value), text) << std::hex << value;
}

TEST(RecordHeader, DecodesTheDeletedMarkAndBoundsChecks)
{
    // The header starts at byte 2 and ends with the data, so starting at 3 would need one byte too
    // many. The block word 8003h is the deleted mark in its top bit and 3 blocks. The 21h data
    // bytes it claims are not there, yet it decodes: only the header itself has to fit.
    const DataFile data(Bytes{0, 0, 0x05, 0x00, 0x03, 0x80, 0x21, 0x00});
    const auto header = RecordHeader::decode(data, 2);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ownRin, 5);
    EXPECT_EQ(header->blocks, 3);
    EXPECT_TRUE(header->deleted);
    EXPECT_EQ(header->dataLength, 0x21);
    EXPECT_EQ(header->recordLength(), 0x27);
    EXPECT_FALSE(RecordHeader::decode(data, 3));
    EXPECT_FALSE(RecordHeader::decode(data, -1));
}

TEST(RecordHeader, EncodesWhatItDecodesAndClearsTheMarkInItsByte)
{
    const Bytes bytes{0x05, 0x00, 0x03, 0x80, 0x21, 0x00};
    const RecordHeader header = RecordHeader::decode(bytes.data());
    Bytes encoded;
    header.appendTo(encoded);
    EXPECT_EQ(encoded, bytes);

    // The mark shares a 16-bit word with the block count but sits in its high byte. Changing that
    // one byte, 80h to 00h, clears it and leaves the 3 in the low byte alone.
    Bytes unmarked = bytes;
    unmarked[RecordHeader::DeletedMarkByteOffset] =
        RecordHeader::withoutDeletedMark(unmarked[RecordHeader::DeletedMarkByteOffset]);
    const RecordHeader cleared = RecordHeader::decode(unmarked.data());
    EXPECT_FALSE(cleared.deleted);
    EXPECT_EQ(cleared.blocks, header.blocks);
    EXPECT_EQ(cleared.ownRin, header.ownRin);
}

TEST(RecordFiles, IndexEntriesAreWrittenWhereTheirRinsAre)
{
    // RINs count from 1 and entries take two bytes, so the offset is (RIN - 1) * 2: 32766 * 2 =
    // 65532.
    EXPECT_EQ(indexEntryOffset(1), 0);
    EXPECT_EQ(indexEntryOffset(32767), 65532);
    EXPECT_EQ(encodeIndexEntry(0x1234), (Bytes{0x34, 0x12}));
    const Bytes entry = encodeIndexEntry(NoBlock);
    EXPECT_EQ(decodeIndexEntry(entry.data()), NoBlock);
}

TEST(RecordFiles, IndexAndSpaceEntriesAreLittleEndian)
{
    const IndexFile index(Bytes{0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00, 0x07});
    ASSERT_EQ(index.entryCount(), 3);  // the odd byte is no entry
    EXPECT_EQ(index.entry(0), 0x1234);
    EXPECT_EQ(index.entry(1), NoBlock);
    EXPECT_EQ(index.entry(2), 0);

    // A space entry is two 16-bit numbers, four bytes in all, so eight bytes make two entries.
    const SpaceFile space(Bytes{0x0A, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00});
    ASSERT_EQ(space.entryCount(), 2);
    EXPECT_EQ(space.entries()[0].first, 10);
    EXPECT_EQ(space.entries()[1].first, 2);
    EXPECT_EQ(space.entries()[1].second, 3);
    EXPECT_EQ(SpaceFile(Bytes{}).entryCount(), 0);
}

// GCC 12 warns about the reads that the bounds check keeps from happening.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TEST(RecordFiles, ReadsAreBoundsChecked)
{
    const DataFile data(Bytes{1, 2, 3});
    EXPECT_EQ(data.read(0, 3), 0x030201u);
    EXPECT_EQ(data.read(2, 1), 3u);
    EXPECT_FALSE(data.read(2, 2));
    EXPECT_FALSE(data.read(3, 1));
    // A width of 0 right at the end is still inside.
    EXPECT_TRUE(data.contains(3, 0));
}
#pragma GCC diagnostic pop

// A data file read through its window gives every read the bytes the whole
// file holds, whatever the order of the reads, and the same answer outside
// it; so do its bytes held in memory.
TEST(RecordFiles, AWindowReadsWhatTheWholeFileHolds)
{
    const support::TempFolder dir;
    // Three full windows and a part of one, so that the last window is cut short by the file's
    // end.
    Bytes whole(3 * DataFile::WindowBytes + 1234);
    std::mt19937 random(7);
    for (auto& byte : whole)
        byte = static_cast<std::uint8_t>(random());
    const auto path = dir / "Person.dat";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()),
                                                static_cast<std::streamsize>(whole.size()));
    const auto size = static_cast<std::int64_t>(whole.size());
    constexpr auto window = static_cast<std::int64_t>(DataFile::WindowBytes);

    struct Case {
        const char* name;
        std::vector<std::int64_t> positions;
    };
    std::vector<std::int64_t> inOrder, backwards, scattered, edges;
    for (std::int64_t p = 0; p < size; p += 144)
        inOrder.push_back(p);
    backwards.assign(inOrder.rbegin(), inOrder.rend());
    for (int i = 0; i < 5000; ++i)
        scattered.push_back(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(size)));
    // With width 4, window - 3 and window - 1 straddle two windows. A header of six bytes just
    // fits at size - 6; at size - 1 only a single byte does, and at size, size + 1 and -1 nothing.
    for (const std::int64_t p : {window - 3, window - 1, 2 * window - 2, size - 7, size - 6, size - 1, size, size + 1,
                                 std::int64_t{-1}, std::int64_t{0}})
        edges.push_back(p);
    const Case cases[] = {
        {"in order", inOrder},
        {"backwards", backwards},
        {"scattered", scattered},
        {"by the window's edges and the file's end", edges},
    };
    const auto held = std::make_shared<const Bytes>(whole);
    for (const bool inMemory : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + std::string(inMemory ? ", in memory" : ", on disk"));
            const DataFile data = inMemory ? DataFile::open(held) : DataFile::open(path);
            ASSERT_EQ(data.size(), size);
            for (const std::int64_t position : c.positions) {
                for (const int width : {1, 4, RecordHeaderSize}) {
                    const bool inside = position >= 0 && position + width <= size;
                    const std::uint8_t* bytes = data.at(position, width);
                    // ASSERT rather than EXPECT: it leaves the test before a null pointer could
                    // reach the comparison below.
                    ASSERT_EQ(bytes != nullptr, inside) << position << " width " << width;
                    if (inside) {
                        ASSERT_TRUE(std::equal(bytes, bytes + width, whole.begin() + position)) << position;
                    }
                }
            }
        }
    }
}

TEST(RecordFiles, AFileThatShrinksWhileReadThroughItsWindowIsAnError)
{
    const support::TempFolder dir;
    const auto path = dir / "Person.dat";
    std::ofstream(path, std::ios::binary) << std::string(2 * DataFile::WindowBytes, 'x');
    const DataFile data = DataFile::open(path);
    // The file shrinks after it was opened. A position within the size found at opening then
    // throws instead of giving null, which is the answer for positions outside the file. The
    // second read throws too, although its four bytes are among the 1000 left.
    std::filesystem::resize_file(path, 1000);
    EXPECT_THROW((void)data.at(DataFile::WindowBytes, 4), IoError);
    // What it holds no longer is not read as if it did.
    EXPECT_THROW((void)data.at(0, 4), IoError);
}

TEST(RecordFiles, PathsAreFormedFromTheRecordTypeName)
{
    const auto paths = recordFilePaths("/db/Family.stx", "Person");
    EXPECT_EQ(paths.index, std::filesystem::path("/db/Family.stx/Person.ind"));
    EXPECT_EQ(paths.data, std::filesystem::path("/db/Family.stx/Person.dat"));
    EXPECT_EQ(paths.space, std::filesystem::path("/db/Family.stx/Person.spc"));
}

// A record type with every kind of field, written by the builder and read
// back through the definitions.
class FieldItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.choice("Sex", {"Male", "Female"});
        db.group("Inner", {{"Note", "text"}});
        db.group("Event", {{"Date", "date"}, {"Inner", "Inner"}});
        db.record("Person", {{"Name", "text"}, {"Sex", "Sex"}, {"Birth", "Event"},
                             {"Notes", "longtext"}, {"Father", "Person"}});
        // The definitions are read back from control.ged, so the builder has to write it first.
        db.write(dir / "F.stx", 0);
        defs = DatabaseDefinitions(dir / "F.stx" / "control.ged", ui);
    }

    std::optional<std::vector<FieldValue>> decode(const support::Items& items)
    {
        const Bytes bytes = db.encode("Person", items);
        // Kept in the fixture because the decoded values hold positions, not bytes; the tests read
        // the values from it afterwards. The items start at 0, with no record header before them.
        data = DataFile(bytes);
        return decodeFieldItems(defs, data, 0, 0, data.size());
    }

    support::TempFolder dir;
    support::DatabaseBuilder db;
    support::RecordingUi ui;
    DatabaseDefinitions defs;
    DataFile data;
};

TEST_F(FieldItems, DecodesRepeatsAndNestedGroups)
{
    // Father's two values become two entries, and the Notes with no values none. The 300 letters
    // need a length of more than one byte, which sets long text apart from text.
    const auto values = decode({{"Name", "Ann"},
                                {"Sex", 2},
                                {"Birth", support::Items{{"Date", 0x07C8030Cu},
                                                         {"Inner", support::Items{{"Note", "n"}}}}},
                                {"Father", std::vector<support::Value>{7, 9}},
                                {"Notes", std::vector<support::Value>{}},
                                {"Notes", std::string(300, 'x')}});
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 6u);  // Name, Sex, Birth, Father twice, Notes once
    EXPECT_EQ((*values)[0].typeCode, typecode::Text);
    EXPECT_EQ((*values)[0].valueLength, 3);
    EXPECT_EQ(data.read((*values)[1].valueStart, 1), 2u);
    const FieldValue& birth = (*values)[2];
    EXPECT_EQ(birth.typeCode, 9);
    ASSERT_EQ(birth.children.size(), 2u);
    EXPECT_EQ(data.read(birth.children[0].valueStart, 4), 0x07C8030Cu);
    ASSERT_EQ(birth.children[1].children.size(), 1u);
    EXPECT_EQ(birth.children[1].children[0].valueLength, 1);
    EXPECT_EQ(data.read((*values)[3].valueStart, 2), 7u);
    EXPECT_EQ(data.read((*values)[4].valueStart, 2), 9u);
    EXPECT_EQ((*values)[5].typeCode, typecode::LongText);
    EXPECT_EQ((*values)[5].valueLength, 300);
}

TEST_F(FieldItems, RepeatCountZeroIsTwoBytesWithNoValue)
{
    // 84h is the repeat bit 80h with field code 4, Father; the count byte 0 follows.
    const Bytes bytes = db.encode("Person", {{"Father", std::vector<support::Value>{}}});
    EXPECT_EQ(bytes, (Bytes{0x84, 0x00}));
    data = DataFile(bytes);
    const auto values = decodeFieldItems(defs, data, 0, 0, data.size());
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->empty());
}

TEST_F(FieldItems, EmptyGroupIsTwoBytesOfLength)
{
    const Bytes bytes = db.encode("Person", {{"Birth", support::Items{}}});
    EXPECT_EQ(bytes, (Bytes{0x02, 0x00, 0x00}));
}

TEST_F(FieldItems, RefusesItemsThatDoNotDecodeExactly)
{
    // Tells a refusal (no result) from an empty list, which is what no bytes at all give. In the
    // group case Birth claims one byte, but that byte is the code of Date, whose value needs four
    // more.
    const auto refused = [&](Bytes bytes) {
        data = DataFile(std::move(bytes));
        return !decodeFieldItems(defs, data, 0, 0, data.size());
    };
    EXPECT_TRUE(refused({0x05}));                    // no field 5
    EXPECT_TRUE(refused({0x00, 0x05, 'a'}));         // text runs past the end
    EXPECT_TRUE(refused({0x02, 0x01, 0x00, 0x00}));  // group item overruns the group
    EXPECT_TRUE(refused({0x80}));                    // count byte missing
    EXPECT_FALSE(refused({}));
}

}  // namespace
