// Reading a class master timetable's sheet: its cells' texts, its header, its class rows.
#include "app/output/import/ReverseImportSheet.h"

#include "app/output/import/RowReader.h"
#include "app/output/workbook/Workbook.h"
#include "app/shared/Strings.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>

namespace zem::import {

using zem::workbook::CellValue;
using zem::workbook::MergedArea;
using zem::workbook::SheetData;

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string WithoutSeat(std::string room)
{
    const std::size_t colon = room.rfind(':');
    if (colon != std::string::npos && colon > 0 && colon + 1 < room.size() &&
        std::all_of(room.begin() + static_cast<std::ptrdiff_t>(colon) + 1, room.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        room.resize(colon);
    return room;
}

Lesson SplitLesson(const std::string& text)
{
    Lesson lesson;
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string::npos) {
        lesson.subject = WithoutBlanks(text);
        return lesson;
    }
    lesson.subject = WithoutBlanks(text.substr(0, lineFeed));
    std::string rest = ReplaceAll(ReplaceAll(text.substr(lineFeed + 1), "（", "("), "）", ")");
    const std::size_t open = rest.find('(');
    const std::size_t close = open == std::string::npos ? std::string::npos : rest.find(')', open + 1);
    if (open != std::string::npos && open > 0 && close != std::string::npos) {
        lesson.room = WithoutSeat(WithoutBlanks(rest.substr(open + 1, close - open - 1)));
        rest.resize(open);
    }
    SplitToArray(rest, " \n", lesson.teachers, true);
    return lesson;
}

bool HasText(const CMasterSheet& sheet, int row, int column)
{
    return !sheet.Text(row, column).empty();
}

_CourseType KindOfSegment(int segment)
{
    return segment == zem::kMorningReading ? COURSE_TYPE_MORNING_READING
           : segment == zem::kEveningStudy ? COURSE_TYPE_SELF_STUDY
                                           : COURSE_TYPE_PLAN;
}

namespace {

// The text with each character `change` gives a replacement for replaced ("" takes it out).
template <class Change>
std::string EachCharacter(std::string_view text, Change change)
{
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = 1;
        const long c = zem::Utf8CodePoint(text, pos, length);
        const std::string_view character = text.substr(pos, length);
        out += c < 0 ? std::string(character) : change(static_cast<char32_t>(c), character);
        pos += length;
    }
    return out;
}

}  // namespace

std::string MasterCellText(const CellValue& value)
{
    std::string text;
    switch (value.type) {
    case CellValue::Type::Text:
        // A character no one sees would make a twin of a name: the cell is left, what it holds named.
        if (const std::string hidden = zem::FirstHiddenChar(value.text); !hidden.empty())
            return kHiddenCell + hidden + kHiddenCell + EachCharacter(value.text, [](char32_t c, std::string_view seen) {
                       return zem::IsHiddenChar(c) ? std::string() : std::string(seen);
                   });
        // Without the names' normalisation: line breaks and parentheses carry meaning here. Blanks
        // of every width read as one, carriage returns go.
        text = EachCharacter(value.text, [](char32_t c, std::string_view seen) {
            return c == '\r' ? std::string() : c != '\n' && zem::IsBlankChar(c) ? std::string(" ") : std::string(seen);
        });
        break;
    case CellValue::Type::Number:
        ReadCellText(value, text);
        break;
    case CellValue::Type::Date:
        return kDateCell + value.text;
    case CellValue::Type::Error:
        return kErrorCell + value.text;
    case CellValue::Type::Formula:
        return std::string(1, kFormulaCell);
    default:
        break;
    }
    std::string kept;
    for (const char c : text) {
        // A control character is no part of a name; the sheet's join of two rows is one.
        if (c == '\r' || (c != '\n' && static_cast<unsigned char>(c) < 0x20))
            continue;
        const bool blankAfterBreak = c == ' ' && (kept.empty() || kept.back() == ' ' || kept.back() == '\n');
        if (c == '\n' && !kept.empty() && kept.back() == ' ')
            kept.pop_back();
        if (!blankAfterBreak)
            kept += c;
    }
    if (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return kept;
}

CMasterSheet::CMasterSheet(SheetData sheet) : m_sheet(std::move(sheet))
{
    if (m_sheet.IsEmpty())
        return;
    // The header: the first row with two cells filled; the first column likewise, from the header down.
    std::map<int, int> rows;
    m_sheet.ForEachCell([&](int row, int, const CellValue& value) {
        if (!MasterCellText(value).empty())
            ++rows[row];
    });
    m_headerRow = m_sheet.FirstRow();
    for (const auto& [row, count] : rows)
        if (count > 1) {
            m_headerRow = row;
            break;
        }
    std::map<int, int> columns;
    m_sheet.ForEachCell([&](int row, int column, const CellValue& value) {
        if (row >= m_headerRow && !MasterCellText(value).empty())
            ++columns[column];
    });
    m_firstColumn = m_sheet.FirstColumn();
    for (const auto& [column, count] : columns)
        if (count > 1) {
            m_firstColumn = column;
            break;
        }
    for (const MergedArea& area : m_sheet.MergedAreas())
        if (area.firstRow >= m_headerRow + 2 && area.lastColumn > area.firstColumn)
            m_merges[area.firstRow].push_back(area);
    for (auto& [row, areas] : m_merges)
        std::sort(areas.begin(), areas.end(),
                  [](const MergedArea& a, const MergedArea& b) { return a.firstColumn < b.firstColumn; });
}

std::string CMasterSheet::Text(int row, int column) const
{
    const CellValue& value = m_sheet.Value(row, column);
    if (value.type != CellValue::Type::Empty)
        return MasterCellText(value);
    // A cell covered by an area merged across a class row takes the area's value.
    const auto found = m_merges.find(row);
    if (found == m_merges.end())
        return {};
    const std::vector<MergedArea>& areas = found->second;
    auto after = std::upper_bound(areas.begin(), areas.end(), column,
                                  [](int c, const MergedArea& area) { return c < area.firstColumn; });
    if (after == areas.begin())
        return {};
    const MergedArea& area = *std::prev(after);
    if (column > area.lastColumn || column == area.firstColumn)
        return {};
    return MasterCellText(m_sheet.Value(area.firstRow, area.firstColumn));
}

std::string CellShown(const std::string& cell)
{
    std::string shown = ReplaceAll(ReplaceAll(cell, "\n", " "), std::string(1, kFormulaCell), "（公式）");
    // What a text no one sees holds is said by UnreadableText, not shown.
    for (std::size_t at = shown.find(kHiddenCell); at != std::string::npos; at = shown.find(kHiddenCell, at)) {
        const std::size_t end = shown.find(kHiddenCell, at + 1);
        shown.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    if (const std::size_t at = shown.find(kBlankCell); at != std::string::npos)
        shown.erase(at);
    std::replace(shown.begin(), shown.end(), kRowJoin, '|');
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](char c) { return c == kDateCell || c == kErrorCell; }),
                shown.end());
    return shown;
}

std::string UnreadableText(const std::string& cell)
{
    if (const std::size_t at = cell.find(kHiddenCell); at != std::string::npos)
        return "含有看不见的字符（" + cell.substr(at + 1, cell.find(kHiddenCell, at + 1) - at - 1) + "）";
    if (const std::size_t at = cell.find(kBlankCell); at != std::string::npos)
        return "（" + cell.substr(at + 1) + "）只有空格";
    if (cell.find(kDateCell) != std::string::npos)
        return "是日期，请把它设为文本格式后再导入";
    if (cell.find(kErrorCell) != std::string::npos)
        return "是错误值";
    if (cell.find(kFormulaCell) != std::string::npos)
        return "是没有保存计算结果的公式，请在Excel中重新计算并保存后再导入";
    return {};
}

std::vector<CellPart> CellParts(const std::string& cell)
{
    std::size_t join = cell.find(kRowJoin);
    if (join == std::string::npos)
        join = cell.find('|');
    if (join == std::string::npos)
        return {{0, cell}};
    std::string odd = cell.substr(0, join), even = cell.substr(join + 1);
    if (odd == even)
        return {{0, std::move(odd)}};
    return {{1, std::move(odd)}, {2, std::move(even)}};
}

std::vector<MasterClassRow> CMasterSheet::ClassRows() const
{
    std::vector<MasterClassRow> rows;
    if (IsEmpty())
        return rows;
    const int lastRow = LastRow();
    const int lastColumn = LastColumn();
    // A class cell of blanks alone is no class's name, nor the second row of the class above.
    auto blankOnly = [&](int row) {
        const CellValue& value = m_sheet.Value(row, m_firstColumn);
        return value.type == CellValue::Type::Text && !value.text.empty() && Text(row, m_firstColumn).empty();
    };
    for (int row = m_headerRow + 2; row <= lastRow; ++row) {
        MasterClassRow classRow;
        classRow.row = row;
        // A class's name is read as every import reads names: a line break typed into it is a blank.
        classRow.name = Text(row, m_firstColumn);
        if (classRow.name.find(kHiddenCell) == std::string::npos)
            classRow.name = zem::RemoveBlanks(classRow.name);
        if (classRow.name.empty() && blankOnly(row))
            classRow.name = kBlankCell + Format("第 %d 行第 %s 列", row, zem::workbook::ColumnName(m_firstColumn).c_str());
        if (classRow.name.empty())
            continue;
        const bool paired = row < lastRow && !HasText(*this, row + 1, m_firstColumn) && !blankOnly(row + 1);
        for (int column = m_firstColumn + 1; column <= lastColumn; ++column) {
            std::string cell = Text(row, column);
            if (paired) {
                const std::string lower = Text(row + 1, column);
                if (!lower.empty())
                    cell += kRowJoin + lower;
            }
            classRow.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(classRow));
    }
    return rows;
}

bool ReadMasterSheet(const std::string& path, std::unique_ptr<CMasterSheet>& sheet, std::string& error)
{
    SheetData data;
    std::string reason;
    if (!zem::workbook::ReadWorkbookSheet(path, data, reason)) {
        error = ReadFailureText(reason);
        return false;
    }
    sheet = std::make_unique<CMasterSheet>(std::move(data));
    return true;
}

}  // namespace zem::import
