// The workbook row reader of the imports.
#include "app/output/import/RowReader.h"

#include "app/output/workbook/Workbook.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace zem::import {

using zem::workbook::CellValue;
using zem::workbook::SheetData;

namespace {

// A cell's row and column with its value held by pointer; ReadSheetRows collects these in the
// order ForEachCell visits them, and its row loop relies on each row's cells lying together with
// rows ascending.
struct Cell {
    int row;
    int column;
    const CellValue* value;
};

// What a cell counts as when the header row and the first column are looked for: a date holds a
// value even though it is never sent.
bool IsFilled(const CellValue& value)
{
    // ReadCellText returns false only for a date, so a date counts as filled though its text stays
    // empty; any other cell counts only when its normalized text is non-empty.
    std::string text;
    return !ReadCellText(value, text) || !text.empty();
}

// The header row: the first row with at least half of the used columns filled; and the first data
// column: the first with at least half of the used rows filled, from the header down.
std::pair<int, int> FindTable(const SheetData& sheet, const std::vector<Cell>& cells)
{
    // The half-filled tests use the sheet's whole used extent: with 10 used columns a header row
    // needs 5 filled cells (5 * 2 >= 10).
    const int rows = sheet.Rows();
    const int columns = sheet.Columns();
    int headerRow = sheet.FirstRow();
    {
        // The map keeps rows in ascending order, so find_if returns the topmost qualifying row; if
        // no row qualifies, the sheet's first row stays the header.
        std::map<int, int> filled;
        for (const Cell& cell : cells)
            if (IsFilled(*cell.value))
                ++filled[cell.row];
        const auto header = std::find_if(filled.begin(), filled.end(), [&](const auto& entry) {
            return entry.second * 2 >= columns;
        });
        if (header != filled.end())
            headerRow = header->first;
    }
    int firstColumn = sheet.FirstColumn();
    {
        // Only cells from the header row down are counted, so title lines above the table do not
        // pull the first column left; with 40 used rows a column needs 20 filled cells.
        std::map<int, int> filled;
        for (const Cell& cell : cells)
            if (cell.row >= headerRow && IsFilled(*cell.value))
                ++filled[cell.column];
        const auto first = std::find_if(filled.begin(), filled.end(), [&](const auto& entry) {
            return entry.second * 2 >= rows;
        });
        if (first != filled.end())
            firstColumn = first->first;
    }
    return {headerRow, firstColumn};
}

}  // namespace

// The message follows the row label after a CRLF; ImportReportText later turns that break into a
// space when it lists refusals.
std::string RowErrorText(int row, const std::string& message)
{
    return zem::Format("Excel文件中第 %d 行\r\n%s", row, message.c_str());
}

// Checks run in order (date, invisible character, characters GBK cannot hold), and the first
// failure sets error and returns false. The GBK conversion is only a test: its output is
// discarded, and on success text holds the normalized text.
bool ReadImportCell(const CellValue& value, int row, int column, std::string& text, std::string& error,
                    std::string* typed)
{
    const std::string letters = zem::workbook::ColumnName(column);
    if (!ReadCellText(value, text, typed)) {
        error = RowErrorText(row, zem::Format("第 %s 列是日期，请把这一列设为文本格式后再导入", letters.c_str()));
        return false;
    }
    if (const std::string hidden = zem::FirstHiddenChar(text); !hidden.empty()) {
        error = RowErrorText(row, zem::Format("第 %s 列含有看不见的字符（%s），请删去后再导入", letters.c_str(), hidden.c_str()));
        return false;
    }
    std::string gbk;
    if (!zem::Utf8ToGbk(text, gbk)) {
        error = RowErrorText(row, zem::Format("第 %s 列含有无法保存的字符：%s", letters.c_str(), text.c_str()));
        return false;
    }
    return true;
}

// With ownRow the line is shown under the row's own label, so only the column is named. An empty
// result means the value can be read; only Error and Formula cells give a reason.
std::string LeftCellReason(const CellValue& value, int row, int column, bool ownRow)
{
    const std::string cell = ownRow ? zem::Format("第 %s 列", zem::workbook::ColumnName(column).c_str())
                                    : zem::Format("第 %d 行第 %s 列", row, zem::workbook::ColumnName(column).c_str());
    if (value.type == CellValue::Type::Error)
        return cell + "是错误值 " + value.text;
    if (value.type == CellValue::Type::Formula)
        return cell + "是没有保存计算结果的公式，请在电子表格软件中打开并保存后再导入";
    return {};
}

// Only a workbook of two or more sheets records which sheet was read. An error gets the name now,
// and a successful report adds it later from sheetName.
void NameSheetRead(const SheetData& sheet, RowReadResult& result)
{
    if (sheet.sheetCount < 2)
        return;
    result.sheetName = sheet.name;
    if (!result.error.empty())
        result.error += zem::Format("\n\n读取的是工作簿中的工作表“%s”", sheet.name.c_str());
}

// On failure, error carries the reader's reason merged with the generic advice by ReadFailureText.
bool ReadImportSheet(const std::string& path, SheetData& sheet, std::string& error)
{
    std::string reason;
    if (zem::workbook::ReadWorkbookSheet(path, sheet, reason))
        return true;
    error = ReadFailureText(reason);
    return false;
}

// Traced: 0.1 + 0.2 is 0.30000000000000004; 15 significant digits give "0.3", which is parsed back
// and written in fixed form as "0.3". If the first conversion fails, the unrounded number is
// written. The buffer holds the longest fixed form of a double, about 330 characters.
std::string NumberCellText(double number)
{
    // Rounded to one decimal, 2.46 arrived as 2.5 and 2.96 as 3, taken as counts nobody typed: a
    // number keeps the 15 significant digits the spreadsheet shows of it, written without exponent.
    char text[400];
    const std::to_chars_result digits = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
    double shown = number;
    if (digits.ec == std::errc())
        std::from_chars(text, digits.ptr, shown);
    // -0.0 compares equal to 0, and assigning 0 makes it +0.
    if (shown == 0)
        shown = 0;  // no "-0"
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

// Error, formula and other types return true with empty text, so the caller must also ask
// LeftCellReason. typed keeps the text before NormalizeName, which lets a receiver compare what
// was written with its normalized form.
bool ReadCellText(const CellValue& value, std::string& text, std::string* typed)
{
    text.clear();
    if (typed)
        typed->clear();
    switch (value.type) {
    case CellValue::Type::Text:
        text = value.text;
        break;
    case CellValue::Type::Number:
        text = NumberCellText(value.number);
        break;
    case CellValue::Type::Date:
        return false;
    default:
        return true;
    }
    if (typed)
        *typed = text;
    NormalizeName(text);
    return true;
}

// Collects the cells, locates the table, and reads each data row into vectors of fixed width. Rows
// holding unreadable values are refused and non-empty rows queued; only after the whole sheet is
// read are the rows sent. Columns past kMaxRowCells from the first column are ignored.
RowReadResult ReadSheetRows(const SheetData& sheet, const RowReadJob& job)
{
    RowReadResult result;
    if (sheet.IsEmpty())
        return result;
    std::vector<Cell> cells;
    cells.reserve(sheet.CellCount());
    sheet.ForEachCell([&](int row, int column, const CellValue& value) { cells.push_back({row, column, &value}); });

    const auto [headerRow, firstColumn] = FindTable(sheet, cells);
    const int width = std::min(sheet.LastColumn() - firstColumn + 1, kMaxRowCells);
    const int lastColumn = firstColumn + width - 1;

    // The whole sheet is read before the page is asked about it; the bar moves as rows are sent.
    std::vector<ImportRow> pending;
    CPageRow texts, typed;
    std::vector<bool> numbers;
    std::string text, typedText;
    std::size_t next = 0;
    // Skips the header row and everything above it; this is correct only because cells arrive in
    // ascending row order.
    while (next < cells.size() && cells[next].row <= headerRow)
        ++next;
    while (next < cells.size()) {
        // Cancellation is checked once per row; cancelling here means no row has been sent.
        if (job.cancel && job.cancel->load()) {
            result.cancelled = true;
            return result;
        }
        const int row = cells[next].row;
        // Each row is reset to the full width so a column's index is its position; a column with
        // no cell stays an empty string.
        texts.assign(static_cast<std::size_t>(width), std::string());
        typed.assign(static_cast<std::size_t>(width), std::string());
        numbers.assign(static_cast<std::size_t>(width), false);
        bool any = false;
        std::string left;
        for (; next < cells.size() && cells[next].row == row; ++next) {
            const Cell& cell = cells[next];
            if (cell.column < firstColumn || cell.column > lastColumn)
                continue;
            // Only the first unreadable cell of a row is named in its refusal.
            if (left.empty())
                left = LeftCellReason(*cell.value, row, cell.column);
            // One bad cell ends the whole read with result.error set; rows already queued are
            // dropped unsent.
            if (!ReadImportCell(*cell.value, row, cell.column, text, result.error, &typedText))
                return result;
            any = any || !text.empty();
            const auto index = static_cast<std::size_t>(cell.column - firstColumn);
            texts[index] = std::move(text);
            typed[index] = std::move(typedText);
            numbers[index] = cell.value->type == CellValue::Type::Number;
        }
        // A row with a cell whose value is unknown is left, said at its cell: read without it, it
        // would be stored as something the sheet does not say.
        if (!left.empty())
            result.refused.push_back({zem::Format("第 %d 行", row), left});
        else if (any) {
            // Trailing cells empty in both forms are trimmed, so checkRows sees the short rows;
            // width keeps the full count so SendImportRows can pad each row back before sendRow.
            std::size_t used = texts.size();
            while (used > 0 && texts[used - 1].empty() && typed[used - 1].empty())
                --used;
            pending.push_back({CPageRow(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(used)),
                               CPageRow(typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(used)),
                               zem::Format("第 %d 行", row),
                               std::vector<bool>(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(used)),
                               texts.size()});
        }
    }
    // Percent of queued rows sent; SendImportRows returns before any call when pending is empty,
    // so the division never sees zero.
    SendImportRows(pending, job, result, [&](std::size_t sent) {
        if (job.progress)
            job.progress(static_cast<int>(sent * 100 / pending.size()));
    });
    // 100 is reported only for a read that ended without error or cancel, including one with no
    // rows to send.
    if (job.progress && result.Ok() && !result.cancelled)
        job.progress(100);
    return result;
}

void SendImportRows(const std::vector<ImportRow>& rows, const RowReadJob& job, RowReadResult& result,
                    const std::function<void(std::size_t sent)>& progress)
{
    if (rows.empty())
        return;
    // checkRows sees every row at once before any is sent; a non-empty answer stops the import
    // before the first row.
    if (job.checkRows) {
        std::vector<CPageRow> cells;
        cells.reserve(rows.size());
        for (const ImportRow& row : rows)
            cells.push_back(row.cells);
        result.error = job.checkRows(cells);
        if (!result.error.empty())
            return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (job.cancel && job.cancel->load()) {
            result.cancelled = true;
            return;
        }
        // A copy, so padding to the full width leaves the queued row as checkRows saw it.
        ImportRow row = rows[i];
        if (row.cells.size() < row.width) {
            row.cells.resize(row.width);
            row.typed.resize(row.width);
            row.numbers.resize(row.width);
        }
        // typed and numbers point into the local row, so they are valid only during this sendRow
        // call.
        CPageNotify notify;
        notify.quiet = true;
        notify.byName = true;
        notify.typed = &row.typed;
        notify.numbers = &row.numbers;
        job.sendRow(notify, row.cells);
        ++result.sentRows;
        if (notify.accepted)
            ++result.takenRows;
        else
            result.refused.push_back({row.where, notify.message.empty() ? "未被接受" : notify.message});
        if (!notify.rewritten.empty())
            result.rewritten.push_back(row.where + "：" + notify.rewritten);
        if (!notify.numbersSaid.empty())
            result.numbersSaid.push_back(row.where + "：" + notify.numbersSaid);
        // Objects a row made are reported only when the row was accepted.
        if (notify.accepted)
            result.made.insert(result.made.end(), notify.made.begin(), notify.made.end());
        if (progress)
            progress(i + 1);
    }
}

// With 25 refusals, the first 20 are listed with their CRLFs flattened, then one line counts the
// other 5. The renamed and number sections follow, then the made objects and the sheet name;
// warning is set exactly when any row was refused.
std::string ImportReportText(const RowReadResult& result, bool* warning)
{
    // Enough lines to find each kind of fault; a box of thousands would not fit the screen.
    constexpr std::size_t kListed = 20;
    std::string text = result.refused.empty()
                           ? zem::Format("导入完成，共导入 %d 条", result.takenRows)
                           : zem::Format("导入 %d 条，未导入 %zu 条：", result.takenRows, result.refused.size());
    for (std::size_t i = 0; i < result.refused.size() && i < kListed; ++i)
        text += "\n" + result.refused[i].where + "：" + zem::ReplaceAll(result.refused[i].reason, "\r\n", " ");
    if (result.refused.size() > kListed)
        text += zem::Format("\n……另有 %zu 条未导入", result.refused.size() - kListed);
    auto section = [&](const char* heading, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        text += std::string("\n\n") + heading;
        for (std::size_t i = 0; i < lines.size() && i < kListed; ++i)
            text += "\n" + lines[i];
        if (lines.size() > kListed)
            text += zem::Format("\n……另有 %zu 个", lines.size() - kListed);
    };
    section("以下名称按规范写法导入：", result.rewritten);
    section("以下单元格中的数字按数字本身导入：", result.numbersSaid);
    text += MadeObjectsText(result.made);
    // A workbook of several sheets: the user is told which one was read.
    if (!result.sheetName.empty())
        text += zem::Format("\n\n读取的是工作簿中的工作表“%s”", result.sheetName.c_str());
    if (warning)
        *warning = !result.refused.empty();
    return text;
}

// Groups names by kind in order of first appearance: (A,x),(B,y),(A,z) gives a line for A with x
// and z, then a line for B with y. More than 10 names end in an ellipsis, and an empty list adds
// nothing.
std::string MadeObjectsText(const std::vector<std::pair<std::string, std::string>>& made)
{
    // Each kind on a line of its own, in the order first made; the first names of a long list.
    constexpr std::size_t kNamed = 10;
    std::vector<std::pair<std::string, std::vector<std::string>>> kinds;
    for (const auto& [kind, name] : made) {
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& each) { return each.first == kind; });
        if (it == kinds.end())
            it = kinds.insert(kinds.end(), {kind, {}});
        it->second.push_back(name);
    }
    std::string text;
    for (const auto& [kind, names] : kinds) {
        text += zem::Format("\n新建%s %zu 个：", kind.c_str(), names.size());
        for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
            text += (i ? "、" : "") + names[i];
        if (names.size() > kNamed)
            text += "……";
    }
    return text.empty() ? text : "\n\n导入时新建的数据：" + text;
}

// Generic text "L1\nL2" with reason "R" gives "R\n\nL2": the reason replaces the generic first
// line. With no reason, or no line break in the generic text, the generic text is returned alone.
std::string ReadFailureText(const std::string& reason)
{
    // The reason leads; the advice about a damaged file follows it, without its opening alarm.
    const std::string generic = LoadResString(18);
    const std::size_t advice = generic.find('\n');
    if (reason.empty() || advice == std::string::npos)
        return generic;
    return reason + "\n\n" + generic.substr(advice + 1);
}

// If the workbook cannot be read, the result carries only the error and no sheet name. Otherwise
// the rows are read and the sheet's name is recorded afterwards, so it lands on the final result.
RowReadResult ReadWorkbookRows(const std::string& path, const RowReadJob& job)
{
    SheetData sheet;
    RowReadResult result;
    if (!ReadImportSheet(path, sheet, result.error))
        return result;
    result = ReadSheetRows(sheet, job);
    NameSheetRead(sheet, result);
    return result;
}

}  // namespace zem::import
