// Reading a class master timetable's sheet: its cells' texts, its header, its class rows.
#include "app/output/import/ReverseImportSheet.h"

#include "app/output/import/RowReader.h"
#include "app/output/workbook/Workbook.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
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

namespace {

// A character of a time as one form: full-width digits and colons as ASCII, every dash and "至" as '-'.
std::string TimeForm(const std::string& text)
{
    return EachCharacter(text, [](char32_t c, std::string_view seen) -> std::string {
        if (c >= U'０' && c <= U'９')
            return std::string(1, static_cast<char>('0' + (c - U'０')));
        switch (c) {
        case U'：':
            return ":";
        case U'－': case U'—': case U'–': case U'―': case U'~': case U'～': case U'〜': case U'至': case U'\n':
            return "-";
        default:
            return zem::IsBlankChar(c) ? std::string() : std::string(seen);
        }
    });
}

// "h:mm" or "hh:mm" at `at`, after a word of the day ("上午") if any; the position after it, or npos.
std::size_t ClockAt(const std::string& text, std::size_t at)
{
    for (const char* word : {"上午", "下午", "中午", "早上", "晚上"})
        if (text.compare(at, std::strlen(word), word) == 0) {
            at += std::strlen(word);
            break;
        }
    auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::size_t hourDigits = 0;
    while (hourDigits < 2 && digit(at + hourDigits))
        ++hourDigits;
    const std::size_t colon = at + hourDigits;
    if (hourDigits == 0 || colon >= text.size() || text[colon] != ':' || !digit(colon + 1) || !digit(colon + 2) ||
        digit(colon + 3))
        return std::string::npos;
    const int hour = std::stoi(text.substr(at, hourDigits));
    const int minute = std::stoi(text.substr(colon + 1, 2));
    return hour <= 24 && minute <= 59 ? colon + 3 : std::string::npos;
}

}  // namespace

bool IsTimeText(const std::string& text)
{
    const std::string form = TimeForm(text);
    std::size_t at = ClockAt(form, 0);
    if (at == std::string::npos)
        return false;
    if (at < form.size() && form[at] == '-')
        at = ClockAt(form, at + 1);
    return at == form.size();
}

std::string DayOfTitle(const std::string& title)
{
    std::string day = WithoutBlanks(title);
    for (const char* prefix : {"星期", "礼拜", "周"})
        if (day.rfind(prefix, 0) == 0) {
            day.erase(0, std::string(prefix).size());
            break;
        }
    if (day == "天" || day == "七")
        day = "日";
    for (int index = 0; index < 7; ++index)
        if (day == GetWeekdayName(index, true))
            return GetWeekdayName(index, false);
    return {};
}

CMasterSheet::CMasterSheet(SheetData sheet) : m_sheet(std::move(sheet))
{
    m_lastColumn = m_sheet.LastColumn();
    if (m_sheet.IsEmpty())
        return;
    // Each cell's text read once: the layout is found by reading the rows and columns several times.
    std::map<int, int> rows;
    m_sheet.ForEachCell([&](int row, int column, const CellValue& value) {
        std::string text = MasterCellText(value);
        if (text.empty())
            return;
        ++rows[row];
        m_texts.emplace(CellKey(row, column), std::move(text));
    });
    FindHeader(rows);
    // The first column: the first with two cells filled from the header down.
    std::map<int, int> columns;
    for (const auto& [key, text] : m_texts)
        if (static_cast<int>(key >> 32) >= m_headerRow)
            ++columns[static_cast<int>(key & 0xFFFFFFFF)];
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
    FindLastColumn();
    FindTables();
    FindClassRows();
}

// The header: the first row titling two days, so that a legend of periods and times above the table
// is passed over; on a sheet whose titles name no day, the first row with two cells filled.
void CMasterSheet::FindHeader(const std::map<int, int>& filledRows)
{
    m_headerRow = m_sheet.FirstRow();
    for (const auto& [row, count] : filledRows) {
        if (count < 2)
            continue;
        int days = 0;
        for (int column = m_sheet.FirstColumn(); column <= m_sheet.LastColumn() && days < 2; ++column)
            days += !DayOfTitle(Text(row, column)).empty();
        if (days >= 2) {
            m_headerRow = row;
            return;
        }
    }
    for (const auto& [row, count] : filledRows)
        if (count > 1) {
            m_headerRow = row;
            return;
        }
}

// The tables end at a column empty from the header down after their first, or at a column of times:
// a legend beside them.
void CMasterSheet::FindLastColumn()
{
    m_lastColumn = m_sheet.LastColumn();
    bool started = false;
    for (int column = m_firstColumn + 1; column <= m_sheet.LastColumn(); ++column) {
        int filled = 0, times = 0;
        for (int row = m_headerRow; row <= m_sheet.LastRow(); ++row)
            if (const std::string text = Text(row, column); !text.empty()) {
                ++filled;
                times += IsTimeText(text);
            }
        started = started || filled > 0;
        if ((started && filled == 0) || (times >= 2 && times * 2 > filled)) {
            m_lastColumn = column - 1;
            break;
        }
    }
    // No week has more periods than a timetable has slots: a stray cell far to the right does not
    // make every class row that wide.
    m_lastColumn = std::min(m_lastColumn, m_firstColumn + zem::kSlotCount);
}

std::vector<std::string> CMasterSheet::TitlesOf(int row) const
{
    std::vector<std::string> texts;
    for (int column = m_firstColumn + 1; column <= m_lastColumn; ++column)
        texts.push_back(WithoutBlanks(Text(row, column)));
    return texts;
}

// Most of the row's texts are times: the bell times of the periods.
bool CMasterSheet::IsTimesRow(int row) const
{
    std::size_t filled = 0, times = 0;
    for (int column = m_firstColumn + 1; column <= m_lastColumn; ++column)
        if (const std::string text = Text(row, column); !text.empty()) {
            ++filled;
            times += IsTimeText(text);
        }
    return times > 0 && times * 2 > filled;
}

// A table's own title ("初二年级课程表"): one text over the row, in the class column or merged across
// most of the row.
bool CMasterSheet::IsHeading(int row) const
{
    const std::string name = WithoutBlanks(Text(row, m_firstColumn));
    std::set<std::string> texts;
    int filled = 0;
    for (const std::string& text : TitlesOf(row))
        if (!text.empty()) {
            texts.insert(text);
            ++filled;
        }
    if (texts.empty())
        return false;
    return texts.size() == 1 && (name.empty() ? filled * 2 >= m_lastColumn - m_firstColumn : *texts.begin() == name);
}

int CMasterSheet::PeriodRowUnder(int titles) const
{
    int row = titles + 1;
    while (row < m_sheet.LastRow() && IsTimesRow(row))
        ++row;
    return row;
}

// Whether a row titles the columns as the first table's row does: the same day over each column (a
// day's title merged over its periods or written over each), or the same period title.
bool CMasterSheet::SameTitles(int row, int firstRow, bool days) const
{
    const std::vector<std::string> these = TitlesOf(row), first = TitlesOf(firstRow);
    std::string day, firstDay;
    for (std::size_t i = 0; i < these.size(); ++i) {
        if (!days) {
            if (these[i] != first[i])
                return false;
            continue;
        }
        auto dayOf = [](const std::string& text) { return DayOfTitle(text).empty() ? text : DayOfTitle(text); };
        if (!these[i].empty())
            day = dayOf(these[i]);
        if (!first[i].empty())
            firstDay = dayOf(first[i]);
        if (day != firstDay)
            return false;
    }
    return true;
}

// The tables of the sheet: a row repeating most of the first table's day titles starts another, with
// the rows above it that title it (its heading) or are empty. One whose days and periods are the
// first's is read; its title rows, and rows of times or headings or repeated period titles inside any
// table, are no classes.
void CMasterSheet::FindTables()
{
    auto textSet = [&](int row) {
        std::set<std::string> texts;
        for (std::string& text : TitlesOf(row))
            if (!text.empty())
                texts.insert(std::move(text));
        return texts;
    };
    const std::set<std::string> days = textSet(m_headerRow);
    const int periodRow = PeriodRowUnder(m_headerRow);
    const std::set<std::string> periods = textSet(periodRow);
    auto repeats = [&](const std::set<std::string>& row, const std::set<std::string>& of) {
        const auto same = static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [&](const std::string& text) { return of.count(text) > 0; }));
        return same >= 2 && same * 2 >= of.size();
    };
    m_tables = {{m_headerRow, m_headerRow, periodRow, m_sheet.LastRow(), {}}};
    for (int row = m_headerRow + 1; row < periodRow; ++row)
        m_titleRows.insert(row);
    for (int row = periodRow + 1; row <= m_sheet.LastRow(); ++row) {
        const std::set<std::string> texts = textSet(row);
        if (repeats(texts, days)) {
            MasterTable table{row, row, PeriodRowUnder(row), m_sheet.LastRow(), {}};
            while (table.first - 1 > m_tables.back().periods &&
                   (IsHeading(table.first - 1) || textSet(table.first - 1).empty()))
                --table.first;
            while (table.first < row && textSet(table.first).empty() && !HasText(*this, table.first, m_firstColumn))
                ++table.first;
            m_tables.back().last = table.first - 1;
            if (!SameTitles(row, m_headerRow, true) || !SameTitles(table.periods, periodRow, false))
                table.left = "它的星期或节次和第一张课表不同";
            for (int title = table.first; title <= table.periods; ++title)
                m_titleRows.insert(title);
            m_tables.push_back(table);
            row = table.periods;
            continue;
        }
        if (!texts.empty() && (repeats(texts, periods) || IsTimesRow(row) || IsHeading(row)))
            m_titleRows.insert(row);
    }
}

std::string CMasterSheet::TableText(const MasterTable& table) const
{
    // The table's heading and titles, as its first column names them ("星期", "节次").
    std::string names;
    for (int row = table.first; row <= table.periods; ++row)
        if (const std::string name = CellShown(Text(row, m_firstColumn)); !name.empty())
            names += "“" + name + "”";
    return Format("第 %d 至 %d 行是另一张课表%s，%s，没有导入", table.first, table.last,
                  names.empty() ? "" : ("（" + names + "）").c_str(), table.left.c_str());
}

void CMasterSheet::LeaveTable(std::size_t table, const std::string& why)
{
    if (table == 0 || table >= m_tables.size() || !m_tables[table].left.empty())
        return;
    m_tables[table].left = why;
    FindClassRows();
}

std::vector<std::string> CMasterSheet::TablesLeftText() const
{
    std::vector<std::string> lines;
    for (const MasterTable& table : m_tables)
        if (!table.left.empty())
            lines.push_back(TableText(table));
    return lines;
}

std::vector<CMasterSheet::TwinRow> CMasterSheet::TwinRows() const
{
    std::vector<TwinRow> twins;
    for (const auto& [row, earlier] : m_twinRows)
        twins.push_back({row, earlier, zem::RemoveBlanks(Text(row, m_firstColumn))});
    return twins;
}

std::string CMasterSheet::TwinRowText(const TwinRow& twin) const
{
    return Format("第 %d 行的“%s”和第 %d 行的“%s”是同一个班级，第 %d 行没有导入", twin.row,
                  CellShown(Text(twin.row, m_firstColumn)).c_str(), twin.earlier,
                  CellShown(Text(twin.earlier, m_firstColumn)).c_str(), twin.row);
}

std::string CMasterSheet::Text(int row, int column) const
{
    if (const auto text = m_texts.find(CellKey(row, column)); text != m_texts.end())
        return text->second;
    if (m_sheet.Value(row, column).type != CellValue::Type::Empty)
        return {};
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
    const auto text = m_texts.find(CellKey(area.firstRow, area.firstColumn));
    return text == m_texts.end() ? std::string() : text->second;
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

void CMasterSheet::FindClassRows()
{
    m_classRows.clear();
    m_twinRows.clear();
    if (IsEmpty())
        return;
    // A class cell of blanks alone is no class's name, nor the second row of the class above.
    auto blankOnly = [&](int row) {
        const CellValue& value = m_sheet.Value(row, m_firstColumn);
        return value.type == CellValue::Type::Text && !value.text.empty() && Text(row, m_firstColumn).empty();
    };
    std::map<std::string, int> named;  // the row of each class, by the key of its name
    for (const MasterTable& table : m_tables) {
        if (!table.left.empty())
            continue;
        for (int row = table.periods + 1; row <= table.last; ++row) {
            if (m_titleRows.count(row))
                continue;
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
            // A class typed a second time (another class's name typed over) is read once, its first row.
            if (UnreadableText(classRow.name).empty()) {
                const auto [first, added] = named.emplace(zem::NameKey(classRow.name), row);
                if (!added) {
                    m_twinRows.emplace_back(row, first->second);
                    continue;
                }
            }
            const bool paired = row < table.last && !m_titleRows.count(row + 1) && !HasText(*this, row + 1, m_firstColumn) &&
                                !blankOnly(row + 1);
            for (int column = m_firstColumn + 1; column <= m_lastColumn; ++column) {
                std::string cell = Text(row, column);
                if (paired) {
                    const std::string lower = Text(row + 1, column);
                    if (!lower.empty())
                        cell += kRowJoin + lower;
                }
                classRow.cells.push_back(std::move(cell));
            }
            m_classRows.push_back(std::move(classRow));
        }
    }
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
