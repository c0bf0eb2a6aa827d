#pragma once
// The cell record a grid shows, read and written here alone: an entry count, then per entry a key, a
// main text and a secondary text, every field after the count preceded by the byte 7 ("1", 7, key,
// 7, main, 7, secondary). A title of the whole-school grid uses the same separator between its two
// lines. Header-only, so that the grid library, which links no data library, shares it.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

inline constexpr char kCellSeparator = 7;

// The fields of a record, empty ones kept, also after a trailing separator; "" is one empty field.
inline std::vector<std::string_view> SplitCellRecord(std::string_view record)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t end = record.find(kCellSeparator);
        fields.push_back(record.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        record.remove_prefix(end + 1);
    }
}

// One entry of a cell record: a lesson, or one half of an odd/even slot, with its two lines.
struct CellEntry {
    std::string_view key, main, secondary;
};

// A cell record by its fields: the count, then one entry, or the two halves of an odd/even slot.
// A text of any other shape (a whole-school title, a damaged record) has no entries.
struct CellFields {
    std::string_view count;
    std::vector<CellEntry> entries;
    // Every whole entry after the count whatever the shape, and the fields after the last one: for a
    // reader that takes as many entries as the count asks.
    std::vector<CellEntry> written;
    std::size_t leftOver = 0;
    bool IsPair() const { return entries.size() == 2; }
};

// The record's fields; the views point into `record`.
inline CellFields ReadCellRecord(std::string_view record)
{
    const std::vector<std::string_view> fields = SplitCellRecord(record);
    CellFields read;
    read.count = fields.front();
    std::size_t i = 1;
    for (; i + 2 < fields.size(); i += 3)
        read.written.push_back({fields[i], fields[i + 1], fields[i + 2]});
    read.leftOver = fields.size() - i;
    if (read.leftOver == 0 && (read.written.size() == 1 || read.written.size() == 2))
        read.entries = read.written;
    return read;
}

// A title of the whole-school grid: one line, or a group's name above a teacher's.
struct TitleLines {
    std::string_view upper, lower;
    bool twoLines = false;
};

// The title's lines; a third line, which no title is made with, is left out. The views point into
// `title`.
inline TitleLines ReadTitleLines(std::string_view title)
{
    const std::vector<std::string_view> lines = SplitCellRecord(title);
    if (lines.size() < 2)
        return {title, {}, false};
    return {lines[0], lines[1], true};
}

// The keys of a whole cell's entry (as of an odd half) and of an even half, and the count of a pair.
inline constexpr std::string_view kFirstEntryKey = "1";
inline constexpr std::string_view kSecondEntryKey = "2";
inline constexpr std::string_view kPairCount = "2";

// The one writer of the record: the count, then each entry's key, main and secondary text. What
// ReadCellRecord reads back as `count` and `written`, whatever the count says.
inline std::string WriteCellRecord(std::string_view count, std::span<const CellEntry> entries)
{
    std::size_t size = count.size();
    for (const CellEntry& entry : entries)
        size += 3 + entry.key.size() + entry.main.size() + entry.secondary.size();
    std::string record;
    record.reserve(size);
    record += count;
    for (const CellEntry& entry : entries)
        for (const std::string_view field : {entry.key, entry.main, entry.secondary}) {
            record += kCellSeparator;
            record += field;
        }
    return record;
}

inline std::string WriteCellRecord(std::string_view count, std::initializer_list<CellEntry> entries)
{
    return WriteCellRecord(count, std::span<const CellEntry>(entries.begin(), entries.size()));
}

// A whole cell of two lines; counted 0 when its main line is empty, which the grids show empty.
inline std::string WriteWholeCell(std::string_view main, std::string_view secondary)
{
    return WriteCellRecord(main.empty() ? "0" : "1", {{kFirstEntryKey, main, secondary}});
}

// The two lines of a half of an odd/even cell.
struct HalfLines {
    std::string_view main, secondary;
};

// An odd/even cell: the odd half, then the even one, whatever they hold.
inline std::string WriteOddEvenCell(HalfLines odd, HalfLines even)
{
    return WriteCellRecord(kPairCount,
                           {{kFirstEntryKey, odd.main, odd.secondary}, {kSecondEntryKey, even.main, even.secondary}});
}

// A title of the whole-school grid of two lines, as ReadTitleLines reads it.
inline std::string WriteTitleLines(std::string_view upper, std::string_view lower)
{
    std::string title(upper);
    title += kCellSeparator;
    title += lower;
    return title;
}

// The fields joined by the separator, in any shape, a damaged one too: what tests feed the readers.
// The program writes through the writers above.
inline std::string JoinCellRecord(std::initializer_list<std::string_view> fields)
{
    std::string record;
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            record += kCellSeparator;
        record += field;
        first = false;
    }
    return record;
}

}  // namespace zem
