// Reading a class master timetable's sheet: its cells' texts, its header, its class rows.
#include "app/output/import/ReverseImportSheet.h"

#include "app/output/import/RowReader.h"
#include "app/output/workbook/Workbook.h"
#include "app/shared/Strings.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace zem::import {

using zem::workbook::CellValue;
using zem::workbook::MergedArea;
using zem::workbook::SheetData;

std::string WithoutBlanks(std::string text)
{
    text = ReplaceAll(text, kPadding, "");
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
    // The pieces between blanks, and whether the blanks between two of them only pad a name.
    const std::size_t paddingSize = std::strlen(kPadding);
    bool gapPadding = true;
    std::size_t start = 0;
    for (std::size_t at = 0;;) {
        const bool end = at >= rest.size();
        const bool pad = !end && rest.compare(at, paddingSize, kPadding) == 0;
        if (!end && !pad && rest[at] != ' ' && rest[at] != '\n') {
            ++at;
            continue;
        }
        if (at > start) {
            if (!lesson.teachers.empty())
                lesson.padded.push_back(gapPadding);
            lesson.teachers.push_back(rest.substr(start, at - start));
            gapPadding = true;
        }
        if (end)
            break;
        gapPadding = gapPadding && pad;
        at += pad ? paddingSize : 1;
        start = at;
    }
    return lesson;
}

namespace {

std::string Joined(const std::vector<std::string>& pieces, std::size_t from, std::size_t to, const char* between = "")
{
    std::string joined;
    for (std::size_t i = from; i < to; ++i)
        joined += (i > from ? between : "") + pieces[i];
    return joined;
}

// The names of a cut, as the log shows them.
std::string CutText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "“" + name + "”";
    return text;
}

}  // namespace

TeacherCut CutTeachers(const Lesson& lesson, const std::function<bool(const std::string&)>& known)
{
    const std::vector<std::string>& pieces = lesson.teachers;
    const std::size_t n = pieces.size();
    TeacherCut cut;
    if (n < 2) {
        cut.names = pieces;
        return cut;
    }
    // A cell of dozens of pieces is no list of teachers to try: refused before the table below,
    // which grows with the square of the pieces, is built.
    if (n > kMostTeacherPieces) {
        cut.refusal = Format("单元格中的教师名称太多（%zu 段，一节课最多 %zu 段）", n, kMostTeacherPieces);
        return cut;
    }
    // fits[i][j]: pieces i..j-1 are one of the task's names; ways[i]: the cuts of pieces i.. into
    // them, counted to two. Each join is built by adding a piece to the one before, so that the work
    // stays in proportion to the cell's length.
    std::vector<std::vector<char>> fits(n, std::vector<char>(n + 1, 0));
    std::vector<int> ways(n + 1, 0);
    ways[n] = 1;
    for (std::size_t i = n; i-- > 0;) {
        std::string joined;
        for (std::size_t j = i + 1; j <= n; ++j) {
            joined += pieces[j - 1];
            if (ways[j] > 0 && (fits[i][j] = known(joined)))
                ways[i] = std::min(ways[i] + ways[j], 2);
        }
    }
    // The first two cuts, each the longest names first.
    std::vector<std::vector<std::string>> found;
    std::vector<std::string> path;
    std::function<void(std::size_t)> walk = [&](std::size_t i) {
        if (i == n) {
            found.push_back(path);
            return;
        }
        for (std::size_t j = n; j > i && found.size() < 2; --j)
            if (fits[i][j] && ways[j] > 0) {
                path.push_back(Joined(pieces, i, j));
                walk(j);
                path.pop_back();
            }
    };
    if (ways[0] > 0)
        walk(0);
    if (!found.empty()) {
        cut.names = found.front();
        if (found.size() > 1)
            cut.refusal = "“" + Joined(pieces, 0, n, " ") + "”可以是" + CutText(found[0]) + "，也可以是" +
                            CutText(found[1]) + "，分不清是哪几位教师";
        return cut;
    }
    // Names the task does not know: a name padded to line up is one.
    std::string name = pieces.front();
    for (std::size_t i = 1; i < n; ++i) {
        if (!lesson.padded[i - 1]) {
            cut.names.push_back(std::move(name));
            name.clear();
        }
        name += pieces[i];
    }
    cut.names.push_back(std::move(name));
    // "张 三": a name of one character a piece is one name.
    if (cut.names.size() > 1 && std::all_of(cut.names.begin(), cut.names.end(), [](const std::string& piece) {
            return !piece.empty() && zem::Utf8CharLength(piece, 0) == piece.size();
        }))
        cut.names = {Joined(cut.names, 0, cut.names.size())};
    return cut;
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
        // Without the names' normalisation: line breaks and parentheses carry meaning here. A blank
        // wider than the plain one reads as the padding, carriage returns go.
        text = EachCharacter(value.text, [](char32_t c, std::string_view seen) {
            return c == '\r'                                 ? std::string()
                   : c == ' ' || c == '\t'                   ? std::string(" ")
                   : c != '\n' && zem::IsBlankChar(c) ? std::string(kPadding)
                                                              : std::string(seen);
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
    // A control character is no part of a name; the sheet's join of two rows is one.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }),
               text.end());
    // Each line's runs of blanks as one: a plain blank where the run holds one, else the padding
    // that lines a name up ("刘　强"), which a cut between two teachers' names passes over when the
    // task does not know them. None at a line's ends.
    std::string kept, run;
    const std::size_t paddingSize = std::strlen(kPadding);
    for (std::size_t at = 0; at <= text.size();) {
        const bool pad = text.compare(at, paddingSize, kPadding) == 0;
        if (at < text.size() && (pad || text[at] == ' ')) {
            if (run != " ")
                run = pad ? kPadding : " ";
            at += pad ? paddingSize : 1;
            continue;
        }
        const bool lineEnd = at == text.size() || text[at] == '\n';
        if (!lineEnd && !kept.empty() && kept.back() != '\n')
            kept += run;
        run.clear();
        if (at < text.size())
            kept += text[at];
        ++at;
    }
    return kept;
}

CMasterSheet::CMasterSheet(SheetData sheet) : m_sheet(std::move(sheet)), m_lastRow(m_sheet.LastRow())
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
    FindOtherTable();
}

// A second table below the first (another grade's, a copy): a row that repeats most of the first
// table's day or period titles, with the rows just above it that name something but hold no lesson
// (its heading). Its rows are no classes of the first table's week.
void CMasterSheet::FindOtherTable()
{
    m_lastRow = m_sheet.LastRow();
    const int lastColumn = m_sheet.LastColumn();
    auto titles = [&](int row) {
        std::set<std::string> texts;
        for (int column = m_firstColumn + 1; column <= lastColumn; ++column)
            if (std::string text = WithoutBlanks(Text(row, column)); !text.empty())
                texts.insert(std::move(text));
        return texts;
    };
    const std::set<std::string> days = titles(m_headerRow), periods = titles(m_headerRow + 1);
    auto repeats = [&](const std::set<std::string>& row, const std::set<std::string>& of) {
        const auto same = static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [&](const std::string& text) { return of.count(text) > 0; }));
        return same >= 2 && same * 2 >= of.size();
    };
    for (int row = m_headerRow + 2; row <= m_lastRow; ++row) {
        const std::set<std::string> texts = titles(row);
        if (!repeats(texts, days) && !repeats(texts, periods))
            continue;
        m_otherTitles = row;
        m_otherTable = row;
        while (m_otherTable - 1 >= m_headerRow + 2 && titles(m_otherTable - 1).empty() &&
               !Text(m_otherTable - 1, m_firstColumn).empty())
            --m_otherTable;
        m_lastRow = m_otherTable - 1;
        return;
    }
}

std::string CMasterSheet::OtherTableText() const
{
    // The other table's heading and titles, as its first column names them ("星期", "节次").
    std::string names;
    for (int row = m_otherTable; row <= m_otherTitles + 1 && row <= m_sheet.LastRow(); ++row)
        if (const std::string name = CellShown(Text(row, m_firstColumn)); !name.empty())
            names += "“" + name + "”";
    return Format("第 %d 行起是另一张课表%s，反导入只读工作表中的第一张课表，第 %d 至 %d 行没有导入", m_otherTable,
                  names.empty() ? "" : ("（" + names + "）").c_str(), m_otherTable, m_sheet.LastRow());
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
    // No week has more periods than a timetable has slots: a stray cell far to the right does not
    // make every class row that wide.
    const int lastColumn = std::min(LastColumn(), m_firstColumn + zem::kSlotCount);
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
