// A class's name as offices type it, read alike by every import: the basic-data import of classes,
// the plan and self-study imports and the reverse import of a class master timetable. A name that
// differs from the task's only by its blanks, line breaks or full-width forms is the task's class:
// nothing is made and every lesson comes back. A character no one sees, or one no task file holds,
// is refused at its cell with the place named; a name of blanks alone is named with its cell; two
// of the task's classes the name fits alike are named both, and neither is taken.
// Before any Qt header, whose "slots" it would meet.
#include "support/EngineRun.h"

#include "app/controls/PageNotify.h"
#include "app/data/ObjectListPages.h"
#include "app/data/PlanListPage.h"
#include "app/data/SelfStudyListPage.h"
#include "app/output/import/PlanReader.h"
#include "app/output/import/ReverseImport.h"
#include "app/output/import/ReverseImportSheet.h"
#include "app/output/import/RowReader.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/shared/PlanSheetColumns.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "support/BasicDataTestSupport.h"
#include "support/HandMadeMasterSchool.h"
#include "support/MessageRecorder.h"
#include "support/OperationTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zem::import::RowReadJob;
using zem::import::RowReadResult;
using zem::workbook::CellValue;
using zem::workbook::SheetData;

enum class Outcome { Matched, Refused, Twins };

// A form of the class 初一(1)班, and what every import says of it (besides what each checks).
struct NameForm {
    const char* what;
    std::string typed;
    Outcome outcome;
    const char* said = "";  // in the refusal, for every import
};

const NameForm kForms[] = {
    {"full-width parentheses", "初一（1）班", Outcome::Matched},
    {"a line break typed inside", "初一\n(1)班", Outcome::Matched},
    {"a full-width digit", "初一(１)班", Outcome::Matched},
    {"full-width throughout, padded", "　初一（１）班\u00a0", Outcome::Matched},
    {"a line feed at the end", "初一(1)班\n", Outcome::Matched},
    {"a line separator", "初一(1)班\u2028", Outcome::Refused, "行分隔符 U+2028"},
    {"a paragraph separator", "初一\u2029(1)班", Outcome::Refused, "段分隔符 U+2029"},
    {"an Arabic letter mark", "初一(1)\u061c班", Outcome::Refused, "文字方向标记 U+061C"},
    {"a soft hyphen", "\u00ad初一(1)班", Outcome::Refused, "软连字符 U+00AD"},
    {"a zero-width space", "初一(1)\u200b班", Outcome::Refused, "零宽空格 U+200B"},
    {"a tag character", "初一(1)班\U000E0001", Outcome::Refused, "标签字符 U+E0001"},
    {"U+FFFE", "初一(1)班\uFFFE", Outcome::Refused, "非字符 U+FFFE"},
    {"U+FFFF", "初一(1)班\uFFFF", Outcome::Refused, "非字符 U+FFFF"},
    {"a character zero", std::string("初一(1)班\0", 14), Outcome::Refused, "控制字符 U+0000"},
};

// The page imports: the sheet's row for the class, the page it goes to, and how it is read.
struct PageImport {
    const char* name;
    bool plans;  // a plan page: the row files a plan under the class
    bool selfStudy;
    const char* noName;  // what the page says of a row without its class's name
};

const PageImport kPageImports[] = {{"the classes' import", false, false, "名称不能为空"},
                                   {"the plans' import", true, false, "没有填写班级"},
                                   {"the self-study import", true, true, "没有填写班级"}};

std::vector<std::string> RowOf(const PageImport& import, const std::string& className)
{
    if (!import.plans)
        return {className, "初一9"};
    return PlanRowOf(import.selfStudy, [&](PlanCell cell) -> std::string {
        switch (cell) {
        case PlanCell::Class: return className;
        case PlanCell::Course: return "语文";
        case PlanCell::Teacher: return "张三";
        case PlanCell::Kind: return import.selfStudy ? "早读" : "主课";
        case PlanCell::WeekCount: return "2";
        case PlanCell::Nodes: return "1";
        case PlanCell::Times: return "0";
        case PlanCell::Room: return "";
        }
        return "";
    });
}

SheetData SheetOf(const std::vector<std::string>& headings, const std::vector<std::string>& row)
{
    SheetData sheet;
    sheet.name = "Sheet1";
    sheet.sheetCount = 1;
    for (std::size_t i = 0; i < headings.size(); ++i)
        sheet.Set(1, static_cast<int>(i) + 1, {CellValue::Type::Text, headings[i], 0});
    for (std::size_t i = 0; i < row.size(); ++i)
        if (!row[i].empty())
            sheet.Set(2, static_cast<int>(i) + 1, {CellValue::Type::Text, row[i], 0});
    return sheet;
}

// Reads the sheet into the page as the import dialog does, and saves the page; the report.
template <class Page>
RowReadResult ImportIntoPage(const PageImport& import, const std::string& className)
{
    Page page;
    RowReadResult result;
    RunPage<Page>(page, [&](Page& p) {
        const RowReadJob job = PageImportJob(p);
        std::vector<std::string> headings = p.ImportHeadings();
        if (import.plans) {
            headings.clear();
            for (const std::vector<std::string>& words : PlanSheetHeadings(import.selfStudy))
                headings.push_back(words.front());
        }
        const SheetData sheet = SheetOf(headings, RowOf(import, className));
        if (import.plans) {
            zem::import::PlanReadJob plan;
            static_cast<RowReadJob&>(plan) = job;
            plan.selfStudy = import.selfStudy;
            plan.format = zem::import::kFlatListFormat;
            plan.askFormat = [](int current, int) { return current; };
            result = zem::import::ReadPlanSheet(sheet, plan);
        } else {
            result = zem::import::ReadSheetRows(sheet, job);
        }
        if (p.IsModified()) {
            EXPECT_TRUE(p.Save());
        }
    });
    return result;
}

RowReadResult RunPageImport(const PageImport& import, const std::string& className)
{
    if (!import.plans)
        return ImportIntoPage<CClassListPage>(import, className);
    if (import.selfStudy)
        return ImportIntoPage<CSelfStudyListPage>(import, className);
    return ImportIntoPage<CPlanListPage>(import, className);
}

void ExpectPageImport(const PageImport& import, const NameForm& form, Outcome outcome)
{
    SmallSchool school;
    MessageRecorder messages;
    CScheduleTask& task = school.Task();
    const RowReadResult result = RunPageImport(import, form.typed);
    const std::string report = result.Ok() ? zem::import::ImportReportText(result) : result.error;
    // Nothing is made beside the task's class, whatever the form.
    EXPECT_EQ(task.GetClassInfoList().GetCount(), 2) << report;
    for (const auto& [kind, name] : result.made)
        EXPECT_NE(kind, "班级") << name;
    const CZemObjectList& plans = import.selfStudy ? task.GetSelfStudyInfoList() : task.GetCourseInfoList();
    switch (outcome) {
    case Outcome::Matched:
        ASSERT_TRUE(result.Ok()) << report;
        if (!import.plans) {
            // The class page refuses its own class, named.
            ASSERT_EQ(result.refused.size(), 1u) << report;
            EXPECT_NE(result.refused[0].reason.find("已存在"), std::string::npos) << report;
            return;
        }
        // The plan is filed under the task's class.
        EXPECT_EQ(result.takenRows, 1) << report;
        ASSERT_EQ(plans.GetCount(), 1) << report;
        EXPECT_EQ(static_cast<const CCourseInfo*>(plans.begin()->second)->GetClassId(), "c1");
        return;
    case Outcome::Refused:
        // Refused at its cell before any row reaches the page: the place and the character named.
        EXPECT_FALSE(result.Ok()) << report;
        EXPECT_NE(report.find("Excel文件中第 2 行"), std::string::npos) << report;
        EXPECT_NE(report.find("第 A 列含有看不见的字符（" + std::string(form.said) + "）"), std::string::npos) << report;
        EXPECT_EQ(result.sentRows, 0);
        EXPECT_EQ(plans.GetCount(), 0);
        return;
    case Outcome::Twins:
        break;
    }
}

TEST(ImportNameForms, EveryPageImportReadsAClassNameAlike)
{
    for (const PageImport& import : kPageImports)
        for (const NameForm& form : kForms) {
            SCOPED_TRACE(std::string(import.name) + ", " + form.what);
            ExpectPageImport(import, form, form.outcome);
        }
}

// A name of blanks alone names no class: the row is named with what the page says of it.
TEST(ImportNameForms, ABlankClassNameIsNamedWithItsRow)
{
    for (const PageImport& import : kPageImports) {
        SCOPED_TRACE(import.name);
        SmallSchool school;
        MessageRecorder messages;
        const RowReadResult result = RunPageImport(import, "\u3000\u3000");
        ASSERT_TRUE(result.Ok()) << result.error;
        ASSERT_EQ(result.refused.size(), 1u) << zem::import::ImportReportText(result);
        EXPECT_EQ(result.refused[0].where, "第 2 行");
        EXPECT_EQ(result.refused[0].reason, import.noName);
        EXPECT_EQ(school.Task().GetClassInfoList().GetCount(), 2);
    }
}

// ---- the reverse import ----

struct Reversed {
    zem::import::MasterImportJudgement judged;
    zem::import::ReverseImportResult result;
};

// The hand-made school's master (subject and teacher), the class cell of 初一(1)班 written `typed`
// (or `edit` applied), imported into the school with its timetables cleared.
Reversed ImportMaster(HandMadeSchool& school, const std::function<void(SheetData&)>& edit)
{
    SheetData data;
    std::string reason;
    EXPECT_TRUE(zem::workbook::ReadWorkbookSheet(school.Export(true, 1), data, reason)) << reason;
    edit(data);
    CTaskHelper helper(&school.task);
    helper.ClearTimetables(CTaskHelper::kClearAll, {});
    EXPECT_TRUE(helper.SaveTempTables());
    const zem::import::CMasterSheet master(data);
    Reversed reversed;
    reversed.judged = zem::import::JudgeMasterImport(school.task, master, zem::import::PreviewMasterSheet(master), true);
    reversed.result = zem::import::ImportMasterSheet(school.task, master, true, {});
    // The preview says what the import does.
    EXPECT_EQ(reversed.judged.forecast.made.Text(), reversed.result.made.Text());
    EXPECT_EQ(reversed.judged.forecast.left, reversed.result.left);
    for (const std::string& line : reversed.result.left)
        EXPECT_NE(reversed.judged.text.find(line), std::string::npos) << line << "\n" << reversed.judged.text;
    return reversed;
}

int UsedSlots(CScheduleTask& task, const std::string& classId)
{
    int used = 0;
    const CSchoolStructure& week = task.GetSchoolStructure();
    for (int day = 0; day < week.GetWeekDayCount(); ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section)
                used += task.GetClass(classId)->GetTable(false).IsUsed(tagTABLE_NODE{day, segment, section}) ? 1 : 0;
    return used;
}

int ClassRowOf(const SheetData& data, const std::string& name)
{
    for (int row = 3; row <= data.LastRow(); ++row)
        if (data.Value(row, 1).text == name)
            return row;
    ADD_FAILURE() << "no row of " << name;
    return 0;
}

void WriteClassName(SheetData& data, const std::string& name)
{
    data.Set(ClassRowOf(data, "初一(1)班"), 1, {CellValue::Type::Text, name, 0});
}

TEST(ImportNameForms, TheReverseImportReadsAClassNameAsTheOthersDo)
{
    for (const NameForm& form : kForms) {
        SCOPED_TRACE(form.what);
        MessageRecorder quiet;
        HandMadeSchool school;
        const Reversed reversed = ImportMaster(school, [&](SheetData& data) { WriteClassName(data, form.typed); });
        const zem::import::ReverseImportResult& result = reversed.result;
        ASSERT_EQ(result.error, "");
        EXPECT_TRUE(result.made.IsEmpty()) << result.made.Text();
        if (form.outcome == Outcome::Matched) {
            // The school's own class: every lesson of the sheet comes back.
            EXPECT_EQ(result.tally.refused, 0) << testing::PrintToString(result.left);
            HandMadeSchool original;
            for (int day = 0; day < 5; ++day)
                EXPECT_EQ(ClassLessonsOnDay(school.task, day), ClassLessonsOnDay(original.task, day)) << day;
            continue;
        }
        // The row is left, and with it its combined lessons in the partner's row.
        ASSERT_FALSE(result.left.empty());
        EXPECT_NE(result.left[0].find("班级名称“初一(1)班”含有看不见的字符（" + std::string(form.said) + "）"),
                  std::string::npos)
            << result.left[0];
    }
}

TEST(ImportNameForms, TheReverseImportNamesAClassCellOfBlanksAlone)
{
    MessageRecorder quiet;
    HandMadeSchool school;
    int row = 0;
    const Reversed reversed = ImportMaster(school, [&](SheetData& data) {
        row = ClassRowOf(data, "初一(3)班");
        data.Set(row, 1, {CellValue::Type::Text, "\u3000 \u3000", 0});
    });
    const zem::import::ReverseImportResult& result = reversed.result;
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.made.IsEmpty()) << result.made.Text();
    ASSERT_EQ(result.left.size(), 1u) << testing::PrintToString(result.left);
    EXPECT_NE(result.left[0].find(zem::Format("（第 %d 行第 A 列）只有空格，这一行没有导入", row)), std::string::npos)
        << result.left[0];
    // The class above keeps its own week: the row is not read as its second row.
    HandMadeSchool original;
    EXPECT_EQ(UsedSlots(school.task, "c2"), UsedSlots(original.task, "c2"));
}

// A subject line of blanks alone under a teacher is a lesson whose subject is not said: left, named.
TEST(ImportNameForms, TheReverseImportNamesALessonWithoutItsSubject)
{
    MessageRecorder quiet;
    HandMadeSchool school;
    const Reversed reversed = ImportMaster(school, [&](SheetData& data) {
        data.Set(ClassRowOf(data, "初一(1)班"), 2, {CellValue::Type::Text, "\u3000\u3000\n王芳", 0});
    });
    ASSERT_EQ(reversed.result.left.size(), 1u) << testing::PrintToString(reversed.result.left);
    EXPECT_NE(reversed.result.left[0].find("初一(1)班 第1周周一早读第1节 第一行没有课程名称，没有导入： 王芳"), std::string::npos)
        << reversed.result.left[0];
}

// Two of the task's classes (or teachers) a sheet's name fits alike, made by an earlier build that
// read names otherwise: the import takes neither and names both.
TEST(ImportNameForms, TwoObjectsOfAKindNamedAlikeAreNamedBothAndNeitherTaken)
{
    const std::string twins = "班级“初一(1)班”和“初一(１)班”的名称只差空格、换行、全角半角或大小写";
    {
        SmallSchool school;
        MessageRecorder messages;
        school.b.Class("c9", "初一(１)班");
        const RowReadResult result = RunPageImport(kPageImports[1], "初一(1)班");
        ASSERT_TRUE(result.Ok()) << result.error;
        ASSERT_EQ(result.refused.size(), 1u) << zem::import::ImportReportText(result);
        EXPECT_NE(result.refused[0].reason.find(twins), std::string::npos) << result.refused[0].reason;
        EXPECT_EQ(school.Task().GetCourseInfoList().GetCount(), 0);
    }
    MessageRecorder quiet;
    {
        HandMadeSchool school;
        school.b.Class("c9", "初一(１)班");
        const Reversed reversed = ImportMaster(school, [](SheetData&) {});
        EXPECT_TRUE(reversed.result.made.IsEmpty()) << reversed.result.made.Text();
        // The sheet's rows of both (the second written by the export) are left, each naming both.
        ASSERT_FALSE(reversed.result.left.empty());
        EXPECT_NE(reversed.result.left[0].find(twins), std::string::npos) << reversed.result.left[0];
        EXPECT_NE(reversed.result.left.back().find(twins), std::string::npos) << reversed.result.left.back();
    }
    // A lesson of a teacher the task holds twice is left, both named.
    HandMadeSchool school;
    school.b.Teacher("t9", "王\u3000芳");
    const Reversed reversed = ImportMaster(school, [](SheetData&) {});
    EXPECT_TRUE(reversed.result.made.IsEmpty()) << reversed.result.made.Text();
    ASSERT_EQ(reversed.result.left.size(), 3u) << testing::PrintToString(reversed.result.left);
    for (const std::string& line : reversed.result.left)
        EXPECT_NE(line.find("教师“王芳”和“王\u3000芳”的名称只差空格"), std::string::npos) << line;
}

}  // namespace
