// The list of sheets of an .xls workbook checked against its records: a workbook a spreadsheet
// program saved, its records damaged and put into a container again, is read only where each entry
// of the list ends within its record and names a sheet of its own, and where it lists no more
// sheets than a workbook may; every other one is refused with the entry named, never read as
// another sheet or as none.
#include "app/output/workbook/WorkbookReader.h"
#include "support/TempFolder.h"
#include "support/XlsStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace zem::workbook;

// Saved by LibreOffice: a hidden sheet of last term's teachers, then the sheet shown.
const std::string kSaved = std::string(ZEM_TEST_DATA_DIR) + "/workbook/hidden-first-basic.xls";

// The saved workbook with `count` sheets: the shown one copied after it as often as it takes.
xlsstream::Book WithSheets(std::size_t count)
{
    xlsstream::Book book(xlsstream::WorkbookStream(ReadRaw(kSaved)));
    const xlsstream::Record entry = *book.Entries().back();
    const std::vector<xlsstream::Record> sheet = book.sheets.back();
    std::vector<xlsstream::Record> globals;
    for (const xlsstream::Record& record : book.globals) {
        globals.push_back(record);
        if (&record == book.Entries().back())
            globals.insert(globals.end(), count - book.sheets.size(), entry);
    }
    book.globals = std::move(globals);
    book.sheets.resize(count, sheet);
    return book;
}

TEST(XlsSheetList, AListThatDoesNotMatchItsRecordsIsRefusedNamed)
{
    TempFolder folder;
    using Places = std::function<void(std::vector<std::uint32_t>&)>;
    // The length of the second entry's name, in characters, stands in its seventh byte.
    auto nameLength = [](int more) {
        xlsstream::Book book(xlsstream::WorkbookStream(ReadRaw(kSaved)));
        std::string& body = book.Entries()[1]->body;
        body[6] = static_cast<char>(static_cast<unsigned char>(body[6]) + more);
        return book.Stream();
    };
    auto placed = [](const Places& places, bool thirdEntry = false) {
        xlsstream::Book book(xlsstream::WorkbookStream(ReadRaw(kSaved)));
        if (thirdEntry) {
            const xlsstream::Record entry = *book.Entries().back();
            book.globals.insert(book.globals.begin() + (book.Entries().back() - book.globals.data()) + 1, entry);
        }
        return book.Stream(places);
    };
    const struct {
        const char* name;
        std::function<std::string()> stream;
        const char* reason;  // empty: read
    } cases[] = {
        {"as saved", [] { return xlsstream::Book(xlsstream::WorkbookStream(ReadRaw(kSaved))).Stream(); }, ""},
        {"a name one character past its record", [&] { return nameLength(1); }, "第 2 张工作表的名称超出了它的记录"},
        {"a name far past its record", [&] { return nameLength(120); }, "第 2 张工作表的名称超出了它的记录"},
        {"an entry cut before its name", [] {
             xlsstream::Book book(xlsstream::WorkbookStream(ReadRaw(kSaved)));
             book.Entries()[0]->body.resize(6);
             return book.Stream();
         }, "第 1 张工作表的名称超出了它的记录"},
        {"two entries naming one sheet", [&] { return placed([](auto& at) { at.push_back(at.back()); }, true); },
         "第 3 张工作表不在文件中"},
        {"an entry past the stream", [&] { return placed([](auto& at) { at.back() = 0x7FFFFFF0; }); },
         "第 2 张工作表不在文件中"},
        {"an entry pointing at the globals", [&] { return placed([](auto& at) { at.front() = 0; }); },
         "第 1 张工作表不在文件中"},
        {"an entry pointing into a sheet", [&] { return placed([](auto& at) { at.back() += 4; }); },
         "第 2 张工作表不在文件中"},
        {"entries in another order than their sheets", [&] { return placed([](auto& at) { std::swap(at[0], at[1]); }); },
         "第 2 张工作表不在文件中"},
        {"as many sheets as a workbook may hold", [] { return WithSheets(kMaxReadSheets).Stream(); }, ""},
        {"one sheet more", [] { return WithSheets(kMaxReadSheets + 1).Stream(); }, kTooManySheetsReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string(c.name) + ".xls");
        WriteRaw(path, xlsstream::CompoundFile(c.stream()));
        SheetData sheet;
        std::string error;
        const bool read = ReadWorkbookSheet(path, sheet, error);
        if (*c.reason == '\0') {
            ASSERT_TRUE(read) << error;
            // The sheet shown, as the file says, never last term's hidden one.
            EXPECT_EQ(sheet.Value(2, 1).text, "本周教师甲");
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(sheet.IsEmpty());
    }
}

}  // namespace
