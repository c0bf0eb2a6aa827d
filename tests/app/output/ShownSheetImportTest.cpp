// Every workbook import reads the sheet the workbook opens on: workbooks a spreadsheet program saved
// with last term's sheet hidden in front of this week's (tests/data/workbook/
// make_hidden_sheet_fixtures.py), as .xls and as .xlsx. Nothing of the hidden sheet is read or named,
// and the sheet read is named. A workbook whose list of sheets is damaged is refused by each.
#include "app/output/import/PlanReader.h"
#include "app/output/import/ReverseImportJudge.h"
#include "app/output/import/ReverseImportSheet.h"
#include "app/output/import/RowReader.h"
#include "support/TempFolder.h"
#include "support/XlsStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zem::import;

const std::string kFixtures = std::string(ZEM_TEST_DATA_DIR) + "/workbook/";

enum class Import { BasicData, Plans, SelfStudy, Reverse };

// What an import took from the sheet, row by row ("|" between the cells), and what it said.
struct Taken {
    std::vector<std::string> rows;
    std::string text;
};

Taken ReadRowsWith(Import import, const std::string& path)
{
    Taken taken;
    PlanReadJob job;
    job.selfStudy = import == Import::SelfStudy;
    job.sendRow = [&](CPageNotify& notify, const CPageRow& cells) -> zem::LRESULT {
        std::string row;
        for (const std::string& cell : cells)
            row += (row.empty() ? "" : "|") + cell;
        taken.rows.push_back(row);
        notify.accepted = true;
        return 0;
    };
    const RowReadResult result = import == Import::BasicData ? ReadWorkbookRows(path, job) : ReadPlanWorkbook(path, job);
    taken.text = result.Ok() ? ImportReportText(result) : result.error;
    return taken;
}

Taken ReadWith(Import import, const std::string& path)
{
    if (import != Import::Reverse)
        return ReadRowsWith(import, path);
    Taken taken;
    std::unique_ptr<CMasterSheet> sheet;
    if (!ReadMasterSheet(path, sheet, taken.text))
        return taken;
    const MasterPreview preview = PreviewMasterSheet(*sheet);
    taken.rows = preview.classes;
    taken.text = MasterPreviewText(preview);
    return taken;
}

TEST(ShownSheetImport, EveryImportReadsTheSheetShownNotTheHiddenOneInFront)
{
    struct Case {
        const char* book;
        Import import;
        std::vector<std::string> rows;
        const char* named;  // how the text names the sheet read
    };
    const Case cases[] = {
        {"hidden-first-basic", Import::BasicData, {"本周教师甲|甲", "本周教师乙|乙"}, "读取的是工作簿中的工作表“本周”"},
        {"hidden-first-plans", Import::Plans, {"初一1班|语文|本周教师甲|主课|6|2|1|", "初一1班|数学|本周教师乙|主课|5|1|0|"},
         "读取的是工作簿中的工作表“本周”"},
        {"hidden-first-self-study", Import::SelfStudy,
         {"初一1班|早读|语文|本周教师甲|3|1|0|", "初一1班|晚自习|数学|本周教师乙|4|2|2|"}, "读取的是工作簿中的工作表“本周”"},
        {"hidden-first-master", Import::Reverse, {"初一1班", "初一2班"}, "读取的工作表：“本周”"},
    };
    for (const Case& c : cases) {
        for (const char* suffix : {".xls", ".xlsx"}) {
            const std::string path = kFixtures + c.book + suffix;
            SCOPED_TRACE(path);
            const Taken taken = ReadWith(c.import, path);
            EXPECT_EQ(taken.rows, c.rows) << taken.text;
            EXPECT_NE(taken.text.find(c.named), std::string::npos) << taken.text;
            for (const char* hidden : {"上学期", "旧表"})
                EXPECT_EQ(taken.text.find(hidden), std::string::npos) << taken.text;
        }
    }
}

// The shown sheet's entry in the list names more characters than its record holds: each import
// says so and takes nothing, where it read the records after the name as the sheet's name.
TEST(ShownSheetImport, EveryImportRefusesASheetListThatRunsPastItsRecords)
{
    TempFolder folder;
    const std::pair<const char*, Import> books[] = {{"hidden-first-basic", Import::BasicData},
                                                    {"hidden-first-plans", Import::Plans},
                                                    {"hidden-first-self-study", Import::SelfStudy},
                                                    {"hidden-first-master", Import::Reverse}};
    for (const auto& [book, import] : books) {
        SCOPED_TRACE(book);
        xlsstream::Book records(xlsstream::WorkbookStream(ReadRaw(kFixtures + book + ".xls")));
        records.Entries()[1]->body[6] = 100;
        const std::string path = folder / (std::string(book) + ".xls");
        WriteRaw(path, xlsstream::CompoundFile(records.Stream()));
        const Taken taken = ReadWith(import, path);
        EXPECT_TRUE(taken.rows.empty());
        EXPECT_NE(taken.text.find("第 2 张工作表的名称超出了它的记录"), std::string::npos) << taken.text;
        EXPECT_EQ(taken.text.find("导入完成"), std::string::npos) << taken.text;
    }
}

}  // namespace
