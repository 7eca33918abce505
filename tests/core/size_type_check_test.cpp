/*
 * Checks how the block size of a record type's files is judged from samples: a sample is an index
 * entry pointing inside the data file, and it matches if the block there carries the entry's own
 * RIN. The score is the matching share in percent, or -1 without samples, and checkSizeType
 * compares the scores of the size-types to confirm or reject the one given. Test files come from
 * the database builder, or are bytes set by hand where a score must be exact.
 */
#include "core/records/size_type_check.h"

#include "database_builder.h"
#include "core/records/record_files.h"
#include "core/records/size_types.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

struct Files {
    IndexFile index;
    DataFile data;
};

// `records` Person records written with the block size of `writtenAs`.
Files personFiles(int records, int writtenAs, int textLength = 20)
{
    // The records are numbered from 1 without gaps. Both files are loaded into the returned object
    // before dir goes out of scope, so the caller depends on nothing on disk.
    support::DatabaseBuilder db;
    db.record("Person", {{"Name", "text"}});
    for (int rin = 1; rin <= records; ++rin)
        db.add("Person", rin, {{"Name", std::string(static_cast<std::size_t>(textLength), 'a')}});
    support::TempFolder dir;
    db.write(dir / "db", writtenAs);
    const auto paths = recordFilePaths(dir / "db", "Person");
    return {IndexFile::load(paths.index), DataFile::load(paths.data)};
}

TEST(SizeTypeCheck, FilesMatchingTheirExtensionPass)
{
    for (int sizeType = 0; sizeType < SizeTypeCount; ++sizeType) {
        const Files f = personFiles(30, sizeType);
        support::RecordingUi ui;
        EXPECT_EQ(checkSizeType(f.index, f.data, sizeType, ui).result, SizeCheck::None) << sizeType;
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(SizeTypeCheck, WrongExtensionIsReportedOnceWithTheRightOne)
{
    const Files f = personFiles(30, 2);  // written with 64-byte blocks
    support::RecordingUi ui;
    const auto verdict = checkSizeType(f.index, f.data, 1, ui);
    EXPECT_EQ(verdict.result, SizeCheck::WrongSizeType);
    EXPECT_EQ(verdict.bestSizeType, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "This database appears to have the wrong size-type\nit should have extension .sth");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(helpContextNumber(ui.messages[0].helpContext), 0);
}

TEST(SizeTypeCheck, TooFewSamplesLeavesTheCheckPending)
{
    // Neither no record nor a single one is enough for a verdict. The result is Pending and
    // nothing is shown, although the files were written as 4 and are checked as 1.
    for (const int records : {0, 1}) {
        const Files f = personFiles(records, 4);
        support::RecordingUi ui;
        EXPECT_EQ(checkSizeType(f.index, f.data, 1, ui).result, SizeCheck::Pending) << records;
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(SizeTypeCheck, ScoresCountOnlyEntriesInsideTheDataFile)
{
    // Unused entries advance the RIN but are no samples.
    const IndexFile index(Bytes{0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 0x40, 0x00});
    // Three blocks of 16 bytes. RIN 2 matches at byte 16, RIN 3 finds 9 at byte 32, and RIN 4
    // points to 64 * 16 = 1024, beyond the end: one match in two samples gives 50. With 48-byte
    // blocks even block 1 starts at the end of the file.
    Bytes bytes(3 * 16, 0);
    bytes[16] = 2;  // RIN 2 at block 1
    bytes[32] = 9;  // block 2 carries another RIN
    const DataFile data(bytes);
    EXPECT_EQ(sizeTypeScore(index, data, 16), 50);
    EXPECT_EQ(sizeTypeScore(index, data, 48), -1);  // only block 0... none inside
}

TEST(SizeTypeCheck, TiesGoToTheSmallerBlockSize)
{
    // No record anywhere carries its own RIN: every score is 0, index 0 wins.
    Files f = personFiles(12, 4);
    Bytes bytes = f.data.bytes();
    // The step is the block size the file was written with, so the first byte of each block
    // becomes 0xEE, which is above the twelve RINs in use.
    for (std::size_t i = 0; i < bytes.size(); i += 144)
        bytes[i] = 0xEE;
    const DataFile data(bytes);
    support::RecordingUi ui;
    // On a tie the lowest index is the best one. Given 0 that is the size-type itself, so it
    // passes; given 4 it is another one and is reported.
    EXPECT_EQ(checkSizeType(f.index, data, 0, ui).result, SizeCheck::None);
    const auto verdict = checkSizeType(f.index, data, 4, ui);
    EXPECT_EQ(verdict.result, SizeCheck::WrongSizeType);
    EXPECT_EQ(verdict.bestSizeType, 0);
}

TEST(SizeTypeCheck, SamplesAtMostTenEntries)
{
    // The first ten records match, the rest do not: still a full score.
    Files f = personFiles(40, 0);
    Bytes bytes = f.data.bytes();
    // Entry k belongs to RIN k + 1 and holds a block number, so times 16 it is the byte where that
    // record starts. Scoring all forty would give 10 of 40, or 25.
    for (int k = 10; k < 40; ++k)
        bytes[static_cast<std::size_t>(f.index.entry(k)) * 16] = 0xEE;
    EXPECT_EQ(sizeTypeScore(f.index, DataFile(bytes), 16), 100);
}

}  // namespace
