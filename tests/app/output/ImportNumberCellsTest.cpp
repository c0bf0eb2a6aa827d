// Staff numbers typed "01", "02" into cells the spreadsheet keeps as the numbers 1, 2. Every import
// that matches names (the teachers, teacher groups and assistants pages', the plan import's two
// shapes, the reverse import) reads such a cell as the task's teacher whose name is that number,
// where exactly one is; where none or several are, the number is read as it stands (a new teacher of
// the plan and teachers pages, a row or cell the others leave), and several are said. The workbooks are written by the program's writer, numbers as numbers.
// Before any Qt header, whose "slots" it would meet.
#include "support/EngineRun.h"

#include "app/data/AssistantListPage.h"
#include "app/data/ObjectListPages.h"
#include "app/data/PlanListPage.h"
#include "app/data/TeacherGroupListPage.h"
#include "app/output/import/PlanReader.h"
#include "app/output/import/ReverseImport.h"
#include "app/output/import/RowReader.h"
#include "app/output/workbook/Workbook.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/output/workbook/XlsxWriter.h"
#include "app/shared/PlanSheetColumns.h"
#include "app/shared/Vocabulary.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"
#include "support/BasicDataTestSupport.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using zem::workbook::CellValue;
using zem::workbook::SheetData;

CellValue Text(const std::string& text)
{
    return {CellValue::Type::Text, text, 0};
}

CellValue Number(double number)
{
    return {CellValue::Type::Number, {}, number};
}

// The rows from row 1, column A, written by the program's writer and read back as an import reads a file.
SheetData Written(const std::string& path, const std::vector<std::vector<CellValue>>& rows)
{
    zem::workbook::Workbook book;
    auto& sheet = book.GetSheet(1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const CellValue& value = rows[r][c];
            auto cell = sheet.GetRange(zem::workbook::CellName(static_cast<int>(r) + 1, static_cast<int>(c) + 1));
            if (value.type == CellValue::Type::Number)
                cell.SetValue(value.number);
            else if (!value.text.empty())
                cell.SetValue(value.text);
        }
    zem::workbook::SaveXlsx(book, path);
    SheetData read;
    std::string error;
    EXPECT_TRUE(zem::workbook::ReadWorkbookSheet(path, read, error)) << error;
    return read;
}

struct Case {
    const char* what;
    std::vector<std::string> teachers;  // the task's, besides 张三
    double number;                      // in the cell
    std::string name;                   // the teacher the cell is read as
    bool known;                         // that teacher is the task's
    std::string said;                   // in the import's report or log
};

const Case kCases[] = {
    {"one teacher is the number", {"01"}, 1, "01", true, ""},
    {"none is", {"01"}, 7, "7", false, ""},
    {"several are", {"01", "001"}, 1, "1", false, "数字 1 可以是教师“01”，也可以是“001”，分不清是哪一个"},
    {"one is named as the cell shows it", {"01", "1"}, 1, "1", true, ""},
};

// What an import made of the cell: the teacher it filed the row or lesson under, or "" when it left
// it; the teachers it made; what it said.
struct Outcome {
    std::string teacher;
    std::vector<std::string> made;
    std::string said;
};

void AddTeachers(SchoolBuilder& b, const Case& c)
{
    for (std::size_t i = 0; i < c.teachers.size(); ++i)
        b.Teacher("n" + std::to_string(i), c.teachers[i]);
}

std::vector<std::string> MadeTeachers(const zem::import::RowReadResult& result)
{
    std::vector<std::string> made;
    for (const auto& [kind, name] : result.made)
        if (kind == "教师")
            made.push_back(name);
    return made;
}

// Reads the sheet of a heading row and one row into the page as its import does; the report.
template <class Page>
std::string ImportRow(Page& page, const std::string& path, const std::vector<std::string>& headings,
                      const std::vector<CellValue>& row)
{
    std::vector<CellValue> heading;
    for (const std::string& text : headings)
        heading.push_back(Text(text));
    const auto result = zem::import::ReadSheetRows(Written(path, {heading, row}), PageImportJob(page));
    return result.Ok() ? zem::import::ImportReportText(result) : result.error;
}

// The teachers page: a row of a teacher's name, the cell a number. A name the page holds is
// refused as there already: the row is that teacher.
Outcome TeachersPage(const Case& c, const std::string& path)
{
    SmallSchool school;
    AddTeachers(school.b, c);
    Outcome outcome;
    CTeacherListPage page;
    RunPage<CTeacherListPage>(page, [&](CTeacherListPage& p) {
        const std::vector<std::string> before = ColumnTexts(p, 1);
        outcome.said = ImportRow(p, path, p.ImportHeadings(), {Number(c.number)});
        for (const std::string& name : ColumnTexts(p, 1))
            if (std::find(before.begin(), before.end(), name) == before.end())
                outcome.made.push_back(name);
        if (!outcome.made.empty())
            outcome.teacher = outcome.made[0];
        else if (outcome.said.find(c.name + " 已存在") != std::string::npos)
            outcome.teacher = c.name;
    });
    return outcome;
}

// The teacher groups page: a group whose members' cell is the number.
Outcome TeacherGroupsPage(const Case& c, const std::string& path)
{
    SmallSchool school;
    AddTeachers(school.b, c);
    Outcome outcome;
    CTeacherGroupListPage page;
    RunPage<CTeacherGroupListPage>(page, [&](CTeacherGroupListPage& p) {
        outcome.said = ImportRow(p, path, p.ImportHeadings(), {Text("数学组"), Number(c.number)});
        const std::vector<std::string> groups = ColumnTexts(p, 1);
        const auto row = std::find(groups.begin(), groups.end(), "数学组");
        if (row != groups.end())
            outcome.teacher = p.GetList()->GetItemText(static_cast<int>(row - groups.begin()), 3);
    });
    return outcome;
}

// The assistants page: 张三's 语文 of 初一(1)班, its assistant's cell the number.
Outcome AssistantsPage(const Case& c, const std::string& path)
{
    SmallSchool school;
    AddTeachers(school.b, c);
    school.b.Course("p1", "c1", "s1", "t1", "2");
    CScheduleTask& task = school.Task();
    Outcome outcome;
    CAssistantListPage page;
    RunPage<CAssistantListPage>(page, [&](CAssistantListPage& p) {
        outcome.said = ImportRow(p, path, {"班级", "课程", "教师", "类型", "助教"},
                                 {Text("初一(1)班"), Text("语文"), Text("张三"), Text("常规"), Number(c.number)});
        if (const int row = p.FindPlanRow("p1"); row >= 0)
            for (const std::string& id : p.RowRecord(row)->GetAssistants())
                outcome.teacher += task.GetTeacher(id)->GetName();
    });
    return outcome;
}

// The plan import: 初一(1)班's 语文 taught by the number, in either shape.
Outcome PlanImport(const Case& c, const std::string& path, int format)
{
    SmallSchool school;
    AddTeachers(school.b, c);
    CScheduleTask& task = school.Task();
    Outcome outcome;
    CPlanListPage page;
    RunPage<CPlanListPage>(page, [&](CPlanListPage& p) {
        std::vector<std::vector<CellValue>> rows;
        if (format == zem::import::kCrossTableFormat) {
            rows = {{Text(""), Text("语文#主课#2")}, {Text("初一(1)班"), Number(c.number)}};
        } else {
            std::vector<CellValue> headings;
            for (const std::vector<std::string>& words : PlanSheetHeadings(false))
                headings.push_back(Text(words.front()));
            rows = {headings,
                    {Text("初一(1)班"), Text("语文"), Number(c.number), Text("主课"), Number(2), Number(1), Number(0)}};
        }
        zem::import::PlanReadJob job;
        static_cast<zem::import::RowReadJob&>(job) = PageImportJob(p);
        job.format = format;
        job.askFormat = [](int current, int) { return current; };
        const auto result = zem::import::ReadPlanSheet(Written(path, rows), job);
        EXPECT_TRUE(result.Ok()) << result.error;
        outcome.said = zem::import::ImportReportText(result);
        outcome.made = MadeTeachers(result);
        if (p.IsModified()) {
            EXPECT_TRUE(p.Save());
        }
    });
    for (const auto& [id, object] : task.GetCourseInfoList())
        if (const CTeacherInfo* teacher = task.GetTeacher(static_cast<CCourseInfo*>(object)->GetTeacherId()))
            outcome.teacher = teacher->GetName();
    return outcome;
}

// The reverse import of a master of teachers alone (the program's "只显示教师"): 高一1班's 语文 of
// the number's teacher, then two lessons of 张三's 数学, into a task with those plans.
Outcome ReverseImport(const Case& c, const std::string& path)
{
    SchoolBuilder b;
    CSchoolStructure& week = b.Task().GetSchoolStructure();
    for (int day = 0; day < zem::kDayCount; ++day)
        week.SetWeekDay(day, day < 5);
    week.SetSectionNodeMaxCount(0, 4, true);
    week.SetSectionNodeMaxCount(1, 4, true);
    for (const int segment : {2, 3, 4})
        week.SetSectionNodeMaxCount(segment, 0, true);
    week.RefreshData();
    b.Teacher("t1", "张三");
    AddTeachers(b, c);
    b.Class("c1", "高一1班");
    b.Subject("s1", "语文");
    b.Subject("s2", "数学");
    // The plan of the teacher the number names, where the task has one; else of the first.
    const auto own = std::find(c.teachers.begin(), c.teachers.end(), c.name);
    b.Course("p1", "c1", "s1", "n" + std::to_string(own == c.teachers.end() ? 0 : own - c.teachers.begin()), "1");
    b.Course("p2", "c1", "s2", "t1", "2");
    CScheduleTask& task = b.Task();
    task.ReadTempTables();
    // Across: the days over their first period, the periods numbered, then the class's row.
    std::vector<CellValue> days{Text("星期")}, periods{Text("节次")};
    for (int day = 0; day < 5; ++day)
        for (int period = 0; period < 8; ++period) {
            days.push_back(period == 0 ? Text(GetWeekdayName(day, false)) : CellValue{});
            periods.push_back(Number(period + 1));
        }
    const zem::import::CMasterSheet master(
        Written(path, {days, periods, {Text("高一1班"), Number(c.number), Text("张三"), Text("张三")}}));
    zem::import::CReverseImportSession session(task, master, true, {}, false);
    EXPECT_TRUE(session.Start());
    while (session.ImportNextRow()) {
    }
    const zem::import::ReverseImportResult result = session.Finish();
    EXPECT_EQ(result.error, "");
    Outcome outcome;
    for (const std::string& line : result.left)
        outcome.said += line + "\n";
    outcome.made = result.made.teachers;
    const CCourseTableNode& cell = task.GetClass("c1")->GetTempTable().GetNode(tagTABLE_NODE{0, 0, 0});
    if (const CCourseInfo* plan = task.FindCourse(cell.data(1).GetCourseId()))
        outcome.teacher = task.GetTeacher(plan->GetTeacherId())->GetName();
    return outcome;
}

TEST(ImportNumberCells, EveryImportReadsANumberAsTheTeacherWhoseNameItIs)
{
    MessageRecorder quiet;
    // Apart from the folders of the schools each import makes and removes.
    TempFolder folder("sheets");
    const std::string path = folder / "数字.xlsx";
    struct Import {
        const char* name;
        // What the import says of a number no teacher is, where it leaves the cell; null where it
        // makes the teacher.
        const char* none;
        std::function<Outcome(const Case&)> run;
    };
    const Import imports[] = {
        {"the teachers page", nullptr, [&](const Case& c) { return TeachersPage(c, path); }},
        {"the teacher groups page", "不是已有教师的名字：%s", [&](const Case& c) { return TeacherGroupsPage(c, path); }},
        {"the assistants page", "没有找到这些助教信息: %s", [&](const Case& c) { return AssistantsPage(c, path); }},
        {"the plan import's flat list", nullptr, [&](const Case& c) { return PlanImport(c, path, zem::import::kFlatListFormat); }},
        {"the plan import's cross table", nullptr, [&](const Case& c) { return PlanImport(c, path, zem::import::kCrossTableFormat); }},
        {"the reverse import", "“%s”是数字，不是教师名称", [&](const Case& c) { return ReverseImport(c, path); }},
    };
    for (const Import& import : imports)
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(import.name) + ", " + c.what);
            const Outcome outcome = import.run(c);
            if (c.known || !import.none) {
                EXPECT_EQ(outcome.teacher, c.name) << outcome.said;
                EXPECT_EQ(outcome.made, c.known ? std::vector<std::string>{} : std::vector<std::string>{c.name})
                    << outcome.said;
            } else {
                // Left, said.
                EXPECT_EQ(outcome.teacher, "") << outcome.said;
                EXPECT_TRUE(outcome.made.empty()) << outcome.said;
                if (c.said.empty()) {
                    EXPECT_NE(outcome.said.find(zem::Format(import.none, c.name.c_str())), std::string::npos) << outcome.said;
                }
            }
            if (!c.said.empty()) {
                EXPECT_NE(outcome.said.find(c.said), std::string::npos) << outcome.said;
            }
        }
}

}  // namespace
