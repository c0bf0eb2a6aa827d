#pragma once
// The reverse import's sheet: a class master timetable laid out across ("横排": a row per class, a
// column per period of the week), read once and kept; and what the import's files read alike from
// a cell of it: its week parts, its lesson's subject, teachers and room, and the periods of the week
// a class row's cells stand for.
#include "app/output/workbook/WorkbookReader.h"
#include "base/BasicData.h"
#include "base/SchoolStructure.h"
#include "base/Segment.h"
#include "base/TableNode.h"

#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zem::import {

// A cell's text as the reverse import reads it: a text as it stands, a number as NumberCellText
// gives it; carriage returns taken out and each line's blanks trimmed, a run of them kept as one:
// a blank parts the teachers of a lesson ("刘强 孙丽"); a run of wider blanks alone (U+3000,
// U+00A0) is kept as kPadding, which pads a name ("刘　强") where the task's names do not say. A date, an error value, a formula whose value the file does not hold and a text with a
// character no one sees (zero width, direction, control) are no lesson: their text is marked
// (kDateCell and the like), so that the cell is left and named, never read as a name.
std::string MasterCellText(const zem::workbook::CellValue& value);
inline constexpr char kPadding[] = "\u3000";
inline constexpr char kHiddenCell = '\x1b';  // then what it holds, kHiddenCell again, and the text seen
inline constexpr char kDateCell = '\x1c';
inline constexpr char kErrorCell = '\x1d';
inline constexpr char kFormulaCell = '\x1e';
inline constexpr char kBlankCell = '\x1a';  // a class cell of blanks alone; then the cell's place
// Why a cell (or a class's name) that holds a marked value is not read; empty for one of text.
std::string UnreadableText(const std::string& cell);

// One class of the sheet: its name and one cell per data column, each already joined with the
// cell under it when the class takes two rows (CellParts parts them again).
struct MasterClassRow {
    int row = 0;
    std::string name;
    std::vector<std::string> cells;
};

// A time of day as offices write it beside or under their periods: "8:00", "8:00-8:45", "8:00⏎8:45",
// "上午8:00", with full-width digits, colons and dashes. Such a text names no class, lesson or teacher.
bool IsTimeText(const std::string& text);
// The day a title names, as the task names it ("星期一"): "星期一", "周一", "礼拜一" or "一"; Sunday
// also "日", "天" or "七". Empty when it names no day.
std::string DayOfTitle(const std::string& title);

// One table of class rows on a sheet: its first row (its heading, or its day titles), the row of its
// day titles (the period titles are the next) and its last row. A table the import does not read
// says why (its days or periods are not the first table's, its rows are not classes).
struct MasterTable {
    int first = 0;
    int titles = 0;
    int periods = 0;  // the row of its period titles: the first under the day titles that is no row of times
    int last = 0;
    std::string left;
};

// A class master timetable as read from a sheet. A value merged over several columns of a class
// row stands in each of them (a double lesson); merges in the header rows are left as they are,
// so that a day's title counts once. Offices stack a table a grade on one sheet, each under its own
// title and day and period titles, and put a row of times under the periods or a legend above: the
// rows that title a table are no classes, and every table whose days and periods are the first's is
// read.
class CMasterSheet {
public:
    explicit CMasterSheet(zem::workbook::SheetData sheet);

    // The row of the first table's day titles (the period titles are the next), and the column of the class names.
    int HeaderRow() const { return m_headerRow; }
    int PeriodRow() const { return m_tables.empty() ? m_headerRow + 1 : m_tables.front().periods; }
    int FirstColumn() const { return m_firstColumn; }
    // The last row of the sheet's last table.
    int LastRow() const { return m_sheet.LastRow(); }
    // The last column of the tables: a legend beside them, past an empty column or a column of
    // times, is none of theirs.
    int LastColumn() const { return m_lastColumn; }
    bool IsEmpty() const { return m_sheet.IsEmpty(); }
    // The name of the sheet read, as the workbook's tab shows it.
    const std::string& Name() const { return m_sheet.name; }

    std::string Text(int row, int column) const;
    // The class rows of the tables read, from the third row of each down, title rows skipped; a row
    // with an empty class cell belongs to the class above it, joined to its cells by kRowJoin. A
    // second row of a class's name is not read (TwinRows).
    const std::vector<MasterClassRow>& ClassRows() const { return m_classRows; }
    const std::vector<MasterTable>& Tables() const { return m_tables; }
    // Leaves a table (not the first) the reader finds to be of another kind, with why; its rows are
    // no class rows any more.
    void LeaveTable(std::size_t table, const std::string& why);
    // The lines naming the tables left alone: the import then reads part of the sheet.
    std::vector<std::string> TablesLeftText() const;
    // The class rows not read for naming the class of an earlier row, each with that row, and the log's line for one.
    struct TwinRow {
        int row;
        int earlier;
        std::string name;
    };
    std::vector<TwinRow> TwinRows() const;
    std::string TwinRowText(const TwinRow& twin) const;

private:
    void FindHeader(const std::map<int, int>& filledRows);
    void FindLastColumn();
    void FindTables();
    void FindClassRows();
    std::vector<std::string> TitlesOf(int row) const;
    int PeriodRowUnder(int titles) const;
    bool IsTimesRow(int row) const;
    bool IsHeading(int row) const;
    bool SameTitles(int row, int firstRow, bool days) const;
    std::string TableText(const MasterTable& table) const;
    static std::uint64_t CellKey(int row, int column)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 | static_cast<std::uint32_t>(column);
    }

    zem::workbook::SheetData m_sheet;
    // The text of each cell holding one (MasterCellText), by CellKey.
    std::unordered_map<std::uint64_t, std::string> m_texts;
    int m_headerRow = 0;
    int m_firstColumn = 0;
    int m_lastColumn = 0;
    std::vector<MasterTable> m_tables;
    std::set<int> m_titleRows;  // inside the tables read: rows of titles, times or headings
    std::vector<MasterClassRow> m_classRows;
    std::vector<std::pair<int, int>> m_twinRows;  // a row naming the class of an earlier row, and that row
    // Areas merged over columns, by their top row, ordered by their first column.
    std::map<int, std::vector<zem::workbook::MergedArea>> m_merges;
};

// Reads the workbook's sheet for the reverse import; false with the reason the user reads.
bool ReadMasterSheet(const std::string& path, std::unique_ptr<CMasterSheet>& sheet, std::string& error);

// The cells of a lesson text: subject, then teachers and room.
struct Lesson {
    std::string subject;
    std::vector<std::string> teachers;  // the pieces of the cell between blanks, cut by CutTeachers
    std::vector<bool> padded;  // for each blank between two pieces: whether only kPadding parts them
    std::string room;
};

// The teachers a lesson names, cut where the names `known` takes fit its pieces: a name may be
// written in pieces ("刘　强", "张 三"). Where no cut fits the task's names, the pieces are cut at
// plain blanks, a name padded with kPadding one, and pieces of one character each one name. Where
// several cuts fit, `refusal` says why the cell is not read, and `names` holds the first; a lesson
// of more than kMostTeacherPieces pieces is refused before anything is cut, `names` empty.
inline constexpr std::size_t kMostTeacherPieces = 24;
struct TeacherCut {
    std::vector<std::string> names;
    std::string refusal;
};
TeacherCut CutTeachers(const Lesson& lesson, const std::function<bool(const std::string&)>& known);

std::string WithoutBlanks(std::string text);
// A shared room's seat, as timetables show it ("实验室:2"), names no room of its own.
std::string WithoutSeat(std::string room);
Lesson SplitLesson(const std::string& text);
bool HasText(const CMasterSheet& sheet, int row, int column);
_CourseType KindOfSegment(int segment);

// Joins a class's odd-week row and its even-week row in one cell of its class row: the sheet's own
// join, which no text of a cell holds (MasterCellText takes control characters out).
inline constexpr char kRowJoin = '\x1f';

// A cell as the log names it: its lines on one, its two rows as "odd|even".
std::string CellShown(const std::string& cell);

// One week part of a cell: half 0 every week, 1 odd, 2 even weeks.
struct CellPart {
    int half;
    std::string text;
};
// A cell's week parts: the sheet's odd and even rows, else "odd|even" parted at its first bar; a
// side may be empty, so "|数学" is a lesson of the even weeks alone. Halves that hold the same
// lesson are one lesson of every week (a cell unmerged and filled down).
std::vector<CellPart> CellParts(const std::string& cell);

// Visits the cells of a class row with their periods, in day order and, within a day, morning
// reading, forenoon, afternoon, night and evening self-study.
template <class Visit>
void ForEachCell(const CSchoolStructure& week, bool selfStudyShown, const std::vector<std::string>& cells, Visit visit)
{
    std::size_t next = 0;
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (!week.IsDayInUse(day))
            continue;
        for (const int segment : zem::kSegmentsInDayOrder) {
            // A sheet without the morning reading and the self-study has no column of theirs.
            const int sections = selfStudyShown || !zem::IsSelfStudySegment(segment) ? week.GetSectionNodeMaxCount(segment) : 0;
            for (int section = 0; section < sections; ++section) {
                // A short row (only ever a damaged sheet) leaves the rest of the week empty.
                if (next >= cells.size())
                    return;
                visit(tagTABLE_NODE{day, segment, section}, cells[next++]);
            }
        }
    }
}

// The same, each week part of a cell once.
template <class Visit>
void ForEachPeriod(const CSchoolStructure& week, bool selfStudyShown, const std::vector<std::string>& cells, Visit visit)
{
    ForEachCell(week, selfStudyShown, cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
        for (const CellPart& part : CellParts(cell))
            visit(node, part.half, part.text);
    });
}

}  // namespace zem::import
