/*
 * Tests the cell record helpers: splitting a separator-joined record into fields and joining it
 * back, the writers that build whole, odd/even and counted records, and the readers that turn a
 * record or title into entries or lines. Each test builds records from kCellSeparator or the
 * writers, reads them back and compares against expected views. The read fields are string_views,
 * so each record is kept in a named string or case array while its results are checked.
 */
#include "base/CellRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(CellRecord, SplitKeepsEveryEmptyFieldAndJoinRestoresTheRecord)
{
    // A one-character string, so the separator can be concatenated with literals and fields.
    const std::string sep(1, zem::kCellSeparator);
    struct Case {
        std::string record;
        std::vector<std::string_view> fields;
    };
    // Split always gives one field more than there are separators: an empty record gives one empty
    // field, a lone separator gives two, and "a" between two pairs of separators gives five.
    const Case cases[] = {
        {"", {""}},
        {"0", {"0"}},
        {sep, {"", ""}},
        {"1" + sep + "1" + sep + "语文" + sep + "张喆", {"1", "1", "语文", "张喆"}},
        {"1" + sep + "1" + sep + "语文" + sep, {"1", "1", "语文", ""}},  // a trailing separator
        {"0" + sep + "1" + sep + sep, {"0", "1", "", ""}},
        {sep + sep + "a" + sep + sep, {"", "", "a", "", ""}},
        {"2" + sep + "1" + sep + "数学" + sep + "王" + sep + "2" + sep + sep, {"2", "1", "数学", "王", "2", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zem::SplitCellRecord(c.record), c.fields) << c.record;
        // Rebuilds the record from the expected fields by hand, so the round trip does not lean on
        // JoinCellRecord; front() is valid because every case has at least one field.
        std::string joined(c.fields.front());
        for (std::size_t i = 1; i < c.fields.size(); ++i)
            joined += sep + std::string(c.fields[i]);
        EXPECT_EQ(joined, c.record);
    }
    // An empty list joins to an empty string, the same text that splits into one empty field.
    EXPECT_EQ(zem::JoinCellRecord({"1", "1", "语文", ""}), cases[4].record);
    EXPECT_EQ(zem::JoinCellRecord({}), "");
}

// What the writers write, the reader reads back field by field: the count a grid trusts, the keys, and
// empty lines kept in place.
TEST(CellRecord, WritersWriteWhatTheReaderReadsBack)
{
    struct Case {
        std::string record;
        std::string_view count;
        std::vector<std::array<std::string_view, 3>> entries;  // key, main, secondary
    };
    // Per the check further down, this writes count "2", then key, main and secondary for each
    // half, so each entry takes three fields after the count.
    const std::string oddEven = zem::WriteOddEvenCell({"语文", ""}, {"", "李"});
    // WriteWholeCell counts "1" only when the main line is not empty, while WriteCellRecord writes
    // the count exactly as passed.
    const Case cases[] = {
        {zem::WriteWholeCell("语文", "张喆"), "1", {{"1", "语文", "张喆"}}},
        {zem::WriteWholeCell("", "101"), "0", {{"1", "", "101"}}},  // an empty main line counts nothing
        {oddEven, "2", {{"1", "语文", ""}, {"2", "", "李"}}},
        {zem::WriteCellRecord("3", {{"a", "b", "c"}}), "3", {{"a", "b", "c"}}},  // the count as given
        {zem::WriteCellRecord("0", {}), "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const zem::CellFields read = zem::ReadCellRecord(c.record);
        EXPECT_EQ(read.count, c.count);
        // Zero means every field after the count belongs to a complete three-field entry.
        EXPECT_EQ(read.leftOver, 0u);
        ASSERT_EQ(read.written.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(read.written[i].key, c.entries[i][0]);
            EXPECT_EQ(read.written[i].main, c.entries[i][1]);
            EXPECT_EQ(read.written[i].secondary, c.entries[i][2]);
        }
    }
    EXPECT_EQ(oddEven, zem::JoinCellRecord({"2", "1", "语文", "", "2", "", "李"}));
    const std::string titleText = zem::WriteTitleLines("语文组", "王喆");
    const zem::TitleLines title = zem::ReadTitleLines(titleText);
    EXPECT_TRUE(title.twoLines);
    EXPECT_EQ(title.upper, "语文组");
    EXPECT_EQ(title.lower, "王喆");
}

TEST(CellRecord, ReadGivesTheEntriesOfAWholeOrSplitCellAndNoneOfAnyOtherShape)
{
    const std::string sep(1, zem::kCellSeparator);
    // The fields are views into the record, which the test keeps.
    const std::string wholeRecord = "1" + sep + "1" + sep + "语文" + sep + "张喆";
    const zem::CellFields whole = zem::ReadCellRecord(wholeRecord);
    // Entries are filled only for the whole shape (count 1 and four fields) or the split shape
    // (count 2 and seven fields).
    ASSERT_EQ(whole.entries.size(), 1u);
    EXPECT_FALSE(whole.IsPair());
    EXPECT_EQ(whole.entries[0].main, "语文");
    EXPECT_EQ(whole.entries[0].secondary, "张喆");
    const std::string splitRecord = "2" + sep + "1" + sep + "数学" + sep + "王" + sep + "2" + sep + sep + "李";
    const zem::CellFields split = zem::ReadCellRecord(splitRecord);
    ASSERT_TRUE(split.IsPair());
    EXPECT_EQ(split.count, "2");
    EXPECT_EQ(split.entries[0].main, "数学");
    EXPECT_EQ(split.entries[1].key, "2");
    EXPECT_EQ(split.entries[1].main, "");
    EXPECT_EQ(split.entries[1].secondary, "李");
    // An empty record, a count with one stray field, and a whole cell with an extra field all give
    // no entries.
    for (const std::string& other : {std::string(), "0" + sep + "1", "1" + sep + "1" + sep + "a" + sep + "b" + sep + "c"})
        EXPECT_TRUE(zem::ReadCellRecord(other).entries.empty()) << other;
}

// A reader that honours the count takes the whole entries of any shape and sees what is left over.
TEST(CellRecord, ReadGivesEveryWholeEntryOfAnyShapeAndTheFieldsLeftOver)
{
    struct Case {
        std::string record;
        std::vector<std::string_view> mains;  // of the whole entries, in order
        std::size_t leftOver;
    };
    // For example, "2,1,语文,张,2,数学" has five fields after the count: one full entry of three, then
    // two fields that cannot form another, so leftOver is 2. Count "3" with nine fields gives
    // three entries and none left over.
    const Case cases[] = {
        {"0", {}, 0},
        {zem::JoinCellRecord({"1", "a"}), {}, 1},
        {zem::JoinCellRecord({"1", "1", "语文", "张", "x"}), {"语文"}, 1},
        {zem::JoinCellRecord({"2", "1", "语文", "张", "2", "数学"}), {"语文"}, 2},
        {zem::JoinCellRecord({"3", "1", "a", "b", "2", "c", "d", "3", "e", "f"}), {"a", "c", "e"}, 0},
    };
    for (const Case& c : cases) {
        const zem::CellFields read = zem::ReadCellRecord(c.record);
        std::vector<std::string_view> mains;
        for (const zem::CellEntry& entry : read.written)
            mains.push_back(entry.main);
        EXPECT_EQ(mains, c.mains) << c.record;
        EXPECT_EQ(read.leftOver, c.leftOver) << c.record;
        EXPECT_TRUE(read.entries.empty()) << c.record;  // none is a whole or split cell
    }
    const std::string last = zem::JoinCellRecord({"3", "1", "a", "b", "2", "c", "d", "3", "e", "f"});
    // The final field of the record becomes the secondary line of the last entry.
    EXPECT_EQ(zem::ReadCellRecord(last).written.back().secondary, "f");
}

TEST(CellRecord, TitleReadsAsOneLineOrTwo)
{
    struct Case {
        std::string title;
        bool twoLines;
        std::string_view upper, lower;
    };
    // Text without a separator is one line with an empty lower line; with a separator, the first
    // two fields are upper and lower and any later field is ignored.
    const Case cases[] = {
        {"王喆", false, "王喆", ""},
        {"", false, "", ""},
        {zem::JoinCellRecord({"语文组", "王喆"}), true, "语文组", "王喆"},
        {zem::JoinCellRecord({"", "王喆"}), true, "", "王喆"},
        {zem::JoinCellRecord({"语文组", "王喆", "多余"}), true, "语文组", "王喆"},  // no title has a third line
    };
    for (const Case& c : cases) {
        const zem::TitleLines lines = zem::ReadTitleLines(c.title);
        EXPECT_EQ(lines.twoLines, c.twoLines) << c.title;
        EXPECT_EQ(lines.upper, c.upper) << c.title;
        EXPECT_EQ(lines.lower, c.lower) << c.title;
    }
}

}  // namespace
