/*
 * Writes the cells of an exported workbook: addresses, column widths, row heights, styled ranges
 * and framed merges, plus the text and placement of lesson cells. GetExportCellText turns the
 * task's cell record into entries and one display text, rewriting teacher names first where short
 * names would be ambiguous. WriteLessonCell writes that text, puts an odd/even cell's second half
 * beside or below it, and may merge it with the previous period. To decide the merge, it calls
 * GetExportCellText again for that period with the same arguments, so both texts are built the
 * same way.
 */
#include "app/output/workbook/ExportCells.h"

#include "app/shared/Strings.h"
#include "base/BasicData.h"
#include "base/CellLayouts.h"
#include "base/CellRecord.h"
#include "platform/Text.h"

#include <algorithm>

using zem::workbook::Range;
using zem::workbook::Value;
using zem::workbook::Worksheet;

namespace {

// Joins the two lines of an entry with "\n"; an empty second line gives the first alone, so a
// one-line lesson ends without a break ("语文", "张三" → "语文\n张三").
std::string Lines(const std::string& first, const std::string& second)
{
    return second.empty() ? first : first + "\n" + second;
}

// Counts characters rather than bytes by stepping through the text by Utf8CharLength, because
// Characters below is given a character count: "语文" is 6 bytes but 2 characters.
int CharacterCount(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i += zem::Utf8CharLength(text, i))
        ++count;
    return count;
}

}  // namespace

std::string CellAddress(int column, int row)
{
    // CellName takes the row first and CellAddress takes the column first, so the arguments are
    // swapped here.
    return zem::workbook::CellName(row, column);
}

void SetColumnWidth(Worksheet& cells, const std::string& columnLetters, double width)
{
    // The width is set through the column's cell in row 1, and it applies to the whole column.
    cells.GetRange(columnLetters + "1").SetColumnWidth(width);
}

void SetRowHeight(Worksheet& cells, int row, int height)
{
    cells.GetRange("A" + std::to_string(row)).SetRowHeight(height);
}

void WriteRange(Worksheet& cells, const std::string& first, const std::string& last, const Value& value,
                const CExportCellStyle* style, bool twoFonts)
{
    Range range = cells.GetRange(first, last);
    if (style) {
        // A palette index takes precedence over a colour value, and colour 0 means no fill. Bold
        // is set either way, so a style with bold false clears it.
        if (style->colorIndex != -1)
            range.Interior().SetColorIndex(style->colorIndex);
        else if (style->color != 0)
            range.Interior().SetColor(style->color);
        if (!style->fontName.empty())
            range.Font().SetName(style->fontName);
        if (style->fontSize > 0)
            range.Font().SetSize(style->fontSize);
        range.Font().SetBold(style->bold);
    }
    // The value is written before the second font is applied, because Characters can only address
    // text the range already holds.
    range.SetValue(value);
    if (style && twoFonts) {
        const std::string* text = std::get_if<std::string>(&value);
        const std::size_t lineFeed = text ? text->find('\n') : std::string::npos;
        const std::string name2 = style->fontName2.empty() ? style->fontName : style->fontName2;
        const int size2 = style->fontSize2 > 0 ? style->fontSize2 : style->fontSize;
        // Runs only for a text whose break is not its first character, and only when the second
        // font differs from the first in name or size. The whole range gets the second font, then
        // the first line is set back to the first font.
        if (lineFeed != std::string::npos && lineFeed > 0 && (name2 != style->fontName || size2 != style->fontSize)) {
            if (!name2.empty())
                range.Font().SetName(name2);
            if (size2 > 0)
                range.Font().SetSize(size2);
            // For "语文\n张三", lineFeed is 6 bytes, which gives a head of 2 characters.
            zem::workbook::FontRef head = range.Characters(0, CharacterCount(std::string_view(*text).substr(0, lineFeed)));
            if (!style->fontName.empty())
                head.SetName(style->fontName);
            if (style->fontSize > 0)
                head.SetSize(style->fontSize);
        }
    }
    if (style && style->border)
        range.BorderAround(1, 2, 1);
}

void WriteTextCell(Worksheet& cells, int column, int row, const std::string& text, const CExportCellStyle* style)
{
    const std::string cell = CellAddress(column, row);
    // The text format is set before the value, so a name such as "001" is kept as text.
    cells.GetRange(cell).SetNumberFormatLocal("@");
    WriteRange(cells, cell, cell, Value(text), style, false);
}

void MergeWithBorder(Worksheet& cells, const std::string& first, const std::string& last)
{
    Range range = cells.GetRange(first, last);
    range.Merge(false);
    range.BorderAround(1, 2, 1);
}

void PrepareListSheet(Worksheet& cells, const std::string& fontName, int rows)
{
    cells.SetStandardWidth(12);
    Range all = cells.Cells();
    all.SetHorizontalAlignment(3);
    all.SetVerticalAlignment(zem::workbook::kAlignCenter);
    all.SetWrapText(true);
    all.Font().SetName(fontName);
    all.Font().SetSize(11);
    if (rows > 0)
        cells.GetRange(zem::workbook::Area{1, 1, rows, 1}).SetRowHeight(18);
}

namespace {

// Where short names would not tell a lesson's teachers apart, the line that shows them starts with
// their full names instead.
void NameTeachersInFull(const CScheduleTask& task, const CCourseTableNode& cell, TABLE_TYPE kind, int layout,
                        const std::set<std::string>& teachersInFull, std::vector<ExportCellEntry>& entries)
{
    const zem::CellLayout* lines = zem::FindCellLayout(kind, layout);
    // Returns unless the layout is known, the table is not a teacher table, and the entries match
    // the cell (two for an odd/even cell, one otherwise), so that entries[i] is half i + 1.
    if (!lines || kind == TABLE_TEACHER || entries.size() != (cell.IsInterleave() ? 2u : 1u))
        return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> courses, teachers;
        cell.GetCourseIds(courses, static_cast<int>(i) + 1);
        // Only a half holding exactly one course has a single teacher list to rewrite.
        if (courses.size() != 1)
            continue;
        CCourseInfo* course = task.FindCourse(courses.front());
        task.GetAllTeacherId(teachers, course, true);
        if (std::none_of(teachers.begin(), teachers.end(), [&](const std::string& id) { return teachersInFull.count(id) > 0; }))
            continue;
        const std::string shortNames = task.GetAllTeacherName(course, false, true);
        const std::string fullNames = task.GetAllTeacherName(course, true, true);
        auto inFull = [&](zem::CellPiece piece, std::string& line) {
            // rfind at position 0 tests for a prefix. Only a teacher or combined line that starts
            // with the short names is rewritten: with short "张" and full "张三", "张 语文" becomes "张三
            // 语文".
            if ((piece == zem::CellPiece::Teacher || piece == zem::CellPiece::Combo) && line.rfind(shortNames, 0) == 0)
                line = fullNames + line.substr(shortNames.size());
        };
        inFull(lines->line1, entries[i].main);
        inFull(lines->line2, entries[i].secondary);
    }
}

}  // namespace

std::string GetExportCellText(const CExportContext& context, const CScheduleTask& task, const CCourseTable& table,
                              const tagTABLE_NODE& node, TABLE_TYPE kind, bool fullNames, int cellFormat,
                              const std::vector<std::string>& subjectFilter, const std::string& objectId,
                              std::vector<ExportCellEntry>& entries, const std::set<std::string>* teachersInFull)
{
    CellInfoParam param;
    param.fullName = fullNames;
    param.showRoomSeat = context.showRoomNumber;
    param.layout = cellFormat;
    param.subjectFilter = subjectFilter;
    // Cleared so that a reused vector holds only this node's entries.
    entries.clear();
    const std::string record = task.GetCellInfo(table.GetNode(node), kind, param);
    for (const zem::CellEntry& entry : zem::ReadCellRecord(record).entries)
        entries.push_back({std::string(entry.main), std::string(entry.secondary)});
    // Applies only to a sheet of short names when the set of ambiguous teachers is not empty.
    if (teachersInFull && !fullNames && !teachersInFull->empty())
        NameTeachersInFull(task, table.GetNode(node), kind, cellFormat, *teachersInFull, entries);
    std::string text;
    // An unused class or teacher cell shows the object's activity; a room cell always takes its
    // first entry. For an odd/even cell, the text is only the first half.
    if (!table.IsUsed(node) && kind != TABLE_ROOM)
        text = task.GetActivityInfo(objectId, kind, node);
    else if (!entries.empty())
        text = Lines(entries[0].main, entries[0].secondary);
    FillEmptyCellText(context, kind, text);
    return text;
}

void FillEmptyCellText(const CExportContext& context, TABLE_TYPE kind, std::string& text)
{
    // Only class tables are filled, and only when the context switch is on.
    if (context.autoFillEmptyCell && kind == TABLE_CLASS && text.empty())
        text = "自习";
}

void WriteLessonCell(const CExportContext& context, const CScheduleTask& task, const CCourseTable& table,
                     const tagTABLE_NODE& node, TABLE_TYPE kind, bool fullNames, int cellFormat,
                     const std::vector<std::string>& subjectFilter, Worksheet& cells, int row, int column,
                     int halvesMode, std::vector<int>& splits, const CExportCellStyle* style,
                     const std::string& objectId, bool mergeUpwards, bool noMerge,
                     const std::set<std::string>* teachersInFull)
{
    std::vector<ExportCellEntry> entries;
    const std::string text = GetExportCellText(context, task, table, node, kind, fullNames, cellFormat,
                                               subjectFilter, objectId, entries, teachersInFull);
    const std::string here = CellAddress(column, row);
    WriteRange(cells, here, here, Value(text), style, true);

    if (entries.size() == 2) {
        std::string second = Lines(entries[1].main, entries[1].secondary);
        FillEmptyCellText(context, kind, second);
        int secondRow = row + 1;
        int secondColumn = column;
        // Beside: same row, next column, and the row is noted. Down by row: next row, and the row
        // is noted. Any other mode: next row, and the column is noted. The caller merges the
        // unnoted cells across the pair.
        if (halvesMode == kHalvesBeside) {
            splits.push_back(row);
            secondRow = row;
            secondColumn = column + 1;
        } else if (halvesMode == kHalvesDownByRow) {
            splits.push_back(row);
        } else {
            splits.push_back(column);
        }
        const std::string there = CellAddress(secondColumn, secondRow);
        WriteRange(cells, there, there, Value(second), style, true);
    }

    // Merges only a single whole lesson with text, never the first section of a segment, and only
    // when merging is enabled.
    if (noMerge || !context.mergeContinuous || node.section <= 0 || text.empty() || entries.size() != 1)
        return;
    std::vector<ExportCellEntry> previousEntries;
    // The previous period is the same day and segment with the section one less.
    const tagTABLE_NODE previous{node.day, node.segment, node.section - 1};
    const std::string previousText = GetExportCellText(context, task, table, previous, kind, fullNames, cellFormat,
                                                       subjectFilter, objectId, previousEntries, teachersInFull);
    if (previousEntries.size() != 1 || previousText != text)
        return;
    // The cell before is the one above when periods run down, and the one to the left otherwise.
    const std::string before = mergeUpwards ? CellAddress(column, row - 1) : CellAddress(column - 1, row);
    MergeWithBorder(cells, before, here);
}

bool IsCellChangedFromOpenTask(const CExportContext& context, const CScheduleTask* exportTask,
                               const CCourseTable& table, const tagTABLE_NODE& node, const std::string& objectId,
                               TABLE_TYPE kind)
{
    const CScheduleTask* open = context.openTask;
    // Nothing counts as changed without an open task, or when the export is of the open task
    // itself.
    if (!open || exportTask == open)
        return false;
    const CCourseTableNode& exported = table.GetNode(node);
    switch (kind) {
    case TABLE_CLASS:
        if (const CClassInfo* object = open->GetClass(objectId))
            return exported != static_cast<const CZemTableObject*>(object)->GetTable(false).GetNode(node);
        return false;
    case TABLE_TEACHER:
        if (const CTeacherInfo* object = open->GetTeacher(objectId))
            return exported != static_cast<const CZemTableObject*>(object)->GetTable(false).GetNode(node);
        return false;
    case TABLE_ROOM:
        if (const CRoomInfo* room = open->GetRoom(objectId)) {
            // The room's own table is the union of its parallel uses; built aside, so the open
            // task is only read.
            CCourseTable combined;
            room->GetComplexTable().Combine(combined, false);
            return exported != combined.GetNode(node);
        }
        return false;
    }
    return false;
}

int DayIndexFromWeekday(int dayOfWeek, int secondWeek)
{
    // Sunday (1) becomes 6; every other day is shifted down by 2, so Monday (2) is 0 and Saturday
    // (7) is 5. A second week adds 7, so its Monday is 7.
    const int day = dayOfWeek == 1 ? 6 : dayOfWeek - 2;
    return secondWeek == 1 ? day + 7 : day;
}
