// The reverse import of master timetables edited in a spreadsheet as offices edit them: the
// hand-made school's own master in each cell layout with one edit, and another school's master in
// every layout, into the school with its timetables, cleared, and into a new task. Whatever the
// sheet, no record the check calls wrong is saved, nothing is made that the preview and the
// closing text do not name, an edited cell changes nothing but its own lesson, and the counts are
// the plans' own.
// Before any Qt header, whose "slots" it would meet.
#include "support/EngineRun.h"

#include "app/output/import/ReverseImport.h"
#include "app/output/import/ReverseImportSheet.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/CellLayouts.h"
#include "base/ChangeCheck.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "base/Segment.h"
#include "base/TaskUndo.h"
#include "support/HandMadeMasterSchool.h"
#include "support/MessageRecorder.h"
#include "support/OperationTable.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zem::import::CMasterSheet;
using zem::workbook::CellValue;
using zem::workbook::SheetData;

// The sheet a user has open: the school's export, its cells found by class and period.
struct Sheet {
    SheetData data;
    const CScheduleTask& task;

    int Row(const std::string& className) const
    {
        for (int row = 3; row <= data.LastRow(); ++row)
            if (data.Value(row, 1).text == className)
                return row;
        ADD_FAILURE() << "no row of " << className;
        return 0;
    }
    // The column of a period: the week's periods in order, morning reading and self-study shown.
    int Column(const tagTABLE_NODE& slot) const
    {
        int column = 2;
        const CSchoolStructure& week = task.GetSchoolStructure();
        for (int day = 0; day < zem::kDayCount; ++day) {
            if (!week.IsDayInUse(day))
                continue;
            for (const int segment : zem::kSegmentsInDayOrder)
                for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section, ++column)
                    if (day == slot.day && segment == slot.segment && section == slot.section)
                        return column;
        }
        ADD_FAILURE() << "no column";
        return 0;
    }
    std::string Text(int row, int column) const { return CMasterSheet(data).Text(row, column); }
    void Write(int row, int column, const std::string& text)
    {
        data.Set(row, column, text.empty() ? CellValue{} : CellValue{CellValue::Type::Text, text, 0});
    }
    void Write(const std::string& className, const tagTABLE_NODE& slot, const std::string& text)
    {
        Write(Row(className), Column(slot), text);
    }
    // The columns moved: each to `to(column)`, or dropped where it gives 0; merged areas with them.
    void MoveColumns(const std::function<int(int)>& to)
    {
        SheetData moved;
        moved.name = data.name;
        data.ForEachCell([&](int row, int column, const CellValue& value) {
            if (const int now = to(column); now > 0)
                moved.Set(row, now, value);
        });
        for (zem::workbook::MergedArea area : data.MergedAreas()) {
            area.firstColumn = to(area.firstColumn);
            area.lastColumn = to(area.lastColumn);
            if (area.firstColumn > 0 && area.lastColumn >= area.firstColumn)
                moved.AddMergedArea(area);
        }
        data = std::move(moved);
    }
    int PeriodsADay() const { return (data.LastColumn() - 1) / task.GetSchoolStructure().GetWeekDayCount(); }
    // The day's columns, its title with them, put at the place of the day `to`, the days between moving up.
    void MoveDay(int from, int to)
    {
        const int n = PeriodsADay();
        MoveColumns([&](int column) {
            if (column < 2)
                return column;
            int day = (column - 2) / n;
            const int offset = (column - 2) % n;
            if (day == from)
                day = to;
            else if (from < to && day > from && day <= to)
                --day;
            else if (from > to && day >= to && day < from)
                ++day;
            return 2 + day * n + offset;
        });
    }
    // A column put in after the day's first period, titled as a period; or the day's first period taken out.
    void InsertPeriod(int day)
    {
        const int at = 2 + day * PeriodsADay() + 1;
        MoveColumns([&](int column) { return column >= at ? column + 1 : column; });
        Write(2, at, "加");
    }
    void DeletePeriod(int day)
    {
        const int at = 2 + day * PeriodsADay() + 1;
        MoveColumns([&](int column) { return column == at ? 0 : column > at ? column - 1 : column; });
    }
    // A class row below the others, its cells by slot.
    void AddClass(const std::string& name, const std::vector<std::pair<tagTABLE_NODE, std::string>>& cells)
    {
        const int row = data.LastRow() + 1;
        Write(row, 1, name);
        for (const auto& [slot, text] : cells)
            Write(row, Column(slot), text);
    }
    // Rows put in before `at`: the rows from it down move, their merged areas with them.
    void InsertRows(int at, int count)
    {
        SheetData moved;
        moved.name = data.name;
        data.ForEachCell([&](int row, int column, const CellValue& value) {
            moved.Set(row >= at ? row + count : row, column, value);
        });
        for (zem::workbook::MergedArea area : data.MergedAreas()) {
            if (area.firstRow >= at) {
                area.firstRow += count;
                area.lastRow += count;
            }
            moved.AddMergedArea(area);
        }
        data = std::move(moved);
    }
    // A title over the row, merged from the class column across the table, as offices head a table.
    void MergedTitle(int row, const std::string& text)
    {
        Write(row, 1, text);
        data.AddMergedArea({row, 1, row, data.LastColumn()});
    }
    // A row of `name` and a text for each column of the week, from its column's place.
    void WriteRow(int row, const std::string& name, const std::function<std::string(int column)>& text)
    {
        const int last = data.LastColumn();
        Write(row, 1, name);
        for (int column = 2; column <= last; ++column)
            Write(row, column, text(column));
    }
    // The class's row and those below it a table of their own, under its heading (merged across, or in the
    // class column alone, or none) and a copy of the first table's day and period titles, days changed by
    // `day` (the same when not given).
    void TableFrom(const std::string& className, const std::string& heading, bool merged,
                   const std::function<std::string(const std::string&)>& day = {})
    {
        const int at = Row(className);
        const SheetData before = data;
        InsertRows(at, 3);
        if (merged)
            MergedTitle(at, heading);
        else
            Write(at, 1, heading);
        before.ForEachCell([&](int row, int column, const CellValue& value) {
            if (row > 2)
                return;
            CellValue copy = value;
            if (row == 1 && day && value.type == CellValue::Type::Text)
                copy.text = day(value.text);
            data.Set(at + row, column, copy);
        });
        for (zem::workbook::MergedArea area : before.MergedAreas())
            if (area.lastRow <= 2)
                data.AddMergedArea({area.firstRow + at, area.firstColumn, area.lastRow + at, area.lastColumn});
    }
    // The teachers named in the class's cells written as the other school's.
    void OtherTeachers(const std::string& className)
    {
        const int row = Row(className);
        for (int column = 2; column <= data.LastColumn(); ++column) {
            std::string text = data.Value(row, column).text;
            for (const auto& [ours, theirs] : {std::pair{"刘强", "林涛"}, {"孙丽", "李堃"}, {"赵琝", "何静"},
                                               {"高原", "王玥"}, {"马", "蔡"}, {"王芳", "韦凤鹏"}})
                text = zem::ReplaceAll(text, ours, theirs);
            if (data.Value(row, column).type == CellValue::Type::Text)
                Write(row, column, text);
        }
    }
    // Every text of the class rows, names and lessons, each line of it changed by `change`.
    void EveryLine(const std::function<std::string(const std::string&)>& change)
    {
        std::vector<std::tuple<int, int, std::string>> changed;
        data.ForEachCell([&](int row, int column, const CellValue& value) {
            if (row < 3 || value.type != CellValue::Type::Text)
                return;
            std::string text, line;
            for (std::size_t at = 0; at <= value.text.size(); ++at) {
                if (at < value.text.size() && value.text[at] != '\n') {
                    line += value.text[at];
                    continue;
                }
                text += change(line) + (at < value.text.size() ? "\n" : "");
                line.clear();
            }
            changed.emplace_back(row, column, text);
        });
        for (const auto& [row, column, text] : changed)
            Write(row, column, text);
    }
    // A class on two rows: every cell of the upper row unmerged and copied into the one below.
    void FillDown(const std::string& className, const std::vector<tagTABLE_NODE>& periods = {})
    {
        const int row = Row(className);
        std::vector<int> columns;
        for (const tagTABLE_NODE& period : periods)
            columns.push_back(Column(period));
        if (periods.empty())
            for (int column = 2; column <= data.LastColumn(); ++column)
                columns.push_back(column);
        const CMasterSheet read(data);
        for (const int column : columns)
            if (read.Text(row + 1, column).empty() && !read.Text(row, column).empty())
                Write(row + 1, column, read.Text(row, column));
    }
};

constexpr tagTABLE_NODE kMonday1{0, 0, 0};
constexpr tagTABLE_NODE kMonday3{0, 0, 2};
constexpr tagTABLE_NODE kTuesdayAfternoon1{1, 1, 0};

// What becomes of an edited sheet: imported, the edit's cell left; imported, the edit making what it
// names (a subject new to its class) into the school itself; or refused before anything changes.
enum class Outcome { Imported, Makes, Refused };

struct EditedSheet {
    const char* what;
    int cells;  // the cell layout of the export, of its kind
    std::function<void(Sheet&)> edit;
    // What the log or the closing text says of the edited cell, into the school cleared; for a sheet
    // refused, what the preview says into every task.
    const char* said;
    bool otherSchool = false;
    Outcome outcome = Outcome::Imported;
    TABLE_TYPE kind = TABLE_CLASS;  // the master's kind
    // Every lesson of the sheet comes back into the school cleared, and none is left unless said.
    bool whole = false;
    // What the preview and the log never say of the sheet.
    const char* notSaid = nullptr;
    // The school changed before its export.
    std::function<void(CScheduleTask&)> prepare = {};
};

void Set(Sheet& sheet, const std::string& className, const tagTABLE_NODE& slot, CellValue value)
{
    sheet.data.Set(sheet.Row(className), sheet.Column(slot), std::move(value));
}

// Each two-character teacher's name in every line padded to three characters with a full-width
// blank, as offices line names up ("刘　强 孙　丽": two teachers of a combined lesson).
void PadTeachers(Sheet& sheet)
{
    sheet.EveryLine([](std::string line) {
        for (const std::string name : {"刘强", "孙丽", "赵琝", "高原", "王芳"})
            for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
                line.insert(at + 3, "\u3000");
        return line;
    });
}

// The school's teachers named by number, 1001 on.
void NumberTeachers(CScheduleTask& task)
{
    int number = 1001;
    for (CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(task.GetTeacherInfoList())) {
        teacher->SetName(std::to_string(number));
        teacher->SetShortName(std::to_string(number++));
    }
    EXPECT_TRUE(task.SaveInputData());
}

// Teachers 王 and 芳 beside 王芳: "王　芳" fits two cuts of the school's names.
void AddTeachersOfOneCharacter(CScheduleTask& task)
{
    CZemObjectList& teachers = task.GetTeacherInfoList();
    for (const char* name : {"王", "芳"}) {
        auto* teacher = new CTeacherInfo;
        teacher->SetId(std::string("one-") + name);
        teacher->SetName(name);
        teacher->SetShortName(name);
        teacher->SetIndex(teachers.GetCount());
        teachers.Add(teacher);
    }
    EXPECT_TRUE(task.SaveInputData());
}

// A second table below the school's: a gap, its heading, its own title rows ("星期", "节次" where
// the class names stand) and a class row of the first.
void AddSecondTable(Sheet& sheet)
{
    const SheetData first = sheet.data;
    const int heading = first.LastRow() + 2;
    const int classRow = sheet.Row("初一(1)班");
    for (int column = 2; column <= first.LastColumn(); ++column) {
        sheet.data.Set(heading + 1, column, first.Value(1, column));
        sheet.data.Set(heading + 2, column, first.Value(2, column));
        sheet.data.Set(heading + 3, column, first.Value(classRow, column));
    }
    sheet.Write(heading, 1, "初一年级课程表（二）");
    sheet.Write(heading + 1, 1, "星期");
    sheet.Write(heading + 2, 1, "节次");
    sheet.Write(heading + 3, 1, "初一(1)班");
}

// The bell time of a column of the week, in one of the forms offices type.
std::string BellTime(int column, bool twoLines)
{
    const int period = (column - 2) % 10;
    const int start = 8 * 60 + period * 50;
    const std::string from = zem::Format("%d:%02d", start / 60, start % 60);
    const std::string to = zem::Format("%d:%02d", (start + 45) / 60, (start + 45) % 60);
    if (twoLines)
        return from + "\n" + to;
    return period % 3 == 0 ? from + "-" + to : period % 3 == 1 ? zem::ReplaceAll(from + "－" + to, ":", "：") : "上午" + from;
}

// A legend of the periods and their times above the table, and an empty row under it.
void LegendAbove(Sheet& sheet)
{
    sheet.InsertRows(1, 3);
    sheet.Write(1, 1, "节次");
    sheet.Write(2, 1, "时间");
    for (int period = 1; period <= 10; ++period) {
        sheet.Write(1, 1 + period, zem::Format("第%d节", period));
        sheet.Write(2, 1 + period, BellTime(period + 1, false));
    }
}

// The same beside the table, past an empty column: the periods down one column, their times down the next.
void LegendBeside(Sheet& sheet)
{
    const int column = sheet.data.LastColumn() + 2;
    sheet.Write(1, column, "节次");
    sheet.Write(1, column + 1, "时间");
    for (int period = 1; period <= 10; ++period) {
        sheet.Write(1 + period, column, zem::Format("第%d节", period));
        sheet.Write(1 + period, column + 1, BellTime(period + 1, false));
    }
}

// A table of the school's teachers below the classes', with the same titles: a master of another kind.
void TeachersTableBelow(Sheet& sheet)
{
    const SheetData first = sheet.data;
    const int at = first.LastRow() + 2;
    first.ForEachCell([&](int row, int column, const CellValue& value) {
        if (row <= 2)
            sheet.data.Set(at + row, column, value);
    });
    int row = at + 3;
    for (const char* teacher : {"刘强", "孙丽", "赵琝", "高原"})
        sheet.WriteRow(row++, teacher, [](int column) { return column % 4 == 0 ? std::string("初一(1)班") : std::string(); });
}

std::string SwapMondayAndTuesday(const std::string& day)
{
    return day == "星期一" ? "星期二" : day == "星期二" ? "星期一" : day;
}

const EditedSheet kEditedSheets[] = {
    {"a cell given a second line in a sheet of teachers", 5,
     [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "王芳\n新老师"); }, "单元格有两行"},
    {"a typed-in new teacher in a sheet of teachers", 5,
     [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "新老师"); }, "没有与之相符的教学计划"},
    {"a subject new to a planned class", 1, [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "国文\n王芳"); },
     "国文", false, Outcome::Makes},
    {"a class renamed", 1, [](Sheet& sheet) { sheet.data.Set(sheet.Row("初一(2)班"), 1, {CellValue::Type::Text, "初一(9)班", 0}); },
     "初一(9)班"},
    // A whole row of a word the task does not know leaves the sheet of no layout of the program's: its
    // lines alone may be teachers, and no subject is made of them for a planned class.
    {"a class's week-row of 自习 in a sheet of subjects", 3,
     [](Sheet& sheet) {
         const int row = sheet.Row("初一(2)班");
         for (int column = 2; column <= sheet.data.LastColumn(); ++column)
             sheet.Write(row, column, "自习");
     },
     "班级没有这门课程的教学计划"},
    {"a cell written teacher first", 1, [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "王芳\n语"); }, "是教师"},
    {"a bar inside a name", 1,
     [](Sheet& sheet) { sheet.Write(sheet.Row("初一(3)班"), sheet.Column({2, 1, 1}), "音\n孙丽|高原"); }, "名称中有“|”"},
    {"a number where a subject stands", 3,
     [](Sheet& sheet) {
         sheet.data.Set(sheet.Row("初一(1)班"), sheet.Column(kMonday1), {CellValue::Type::Number, {}, 1e308});
     },
     "是数字"},
    {"an unmerged cell filled down", 1, [](Sheet& sheet) { sheet.FillDown("初一(3)班", {kMonday3}); }, ""},
    {"a whole class filled down", 0, [](Sheet& sheet) { sheet.FillDown("初一(3)班"); }, ""},
    {"a combined lesson in one partner's row only", 1,
     [](Sheet& sheet) { sheet.Write("初一(2)班", kTuesdayAfternoon1, ""); }, "合班上课的初一(2)班在这里没有这节课"},
    {"a class's row deleted", 1,
     [](Sheet& sheet) {
         const int row = sheet.Row("初一(2)班");
         for (int column = 1; column <= sheet.data.LastColumn(); ++column)
             sheet.Write(row, column, "");
     },
     "合班上课的初一(2)班在这里没有这节课"},
    {"a date typed into a cell", 1,
     [](Sheet& sheet) { Set(sheet, "初一(1)班", kMonday1, {CellValue::Type::Date, "2023-03-15", 45000}); }, "是日期"},
    {"an error value", 1, [](Sheet& sheet) { Set(sheet, "初一(1)班", kMonday1, {CellValue::Type::Error, "#N/A", 0}); },
     "是错误值"},
    {"a formula whose value the file lacks", 1,
     [](Sheet& sheet) { Set(sheet, "初一(1)班", kMonday1, {CellValue::Type::Formula, "", 0}); }, "公式"},
    {"a date where a class's name stands", 1,
     [](Sheet& sheet) { sheet.data.Set(sheet.Row("初一(3)班"), 1, {CellValue::Type::Date, "2023-03-15", 45000}); },
     "班级名称“2023-03-15”是日期"},
    {"a new class of the school's activity alone", 1,
     [](Sheet& sheet) { sheet.AddClass("初一(9)班", {{HandMadeSchool::kClosed, "班会"}}); }, ""},
    // Names as input methods and web pages leave them: the task's own, nothing made, every lesson back.
    {"every name ending with a full-width blank", 0,
     [](Sheet& sheet) { sheet.EveryLine([](const std::string& line) { return line + "\u3000"; }); }, "", false,
     Outcome::Imported, TABLE_CLASS, true},
    {"every name ending with a no-break blank", 1,
     [](Sheet& sheet) { sheet.EveryLine([](const std::string& line) { return "\u00a0" + line + "\u00a0"; }); }, "",
     false, Outcome::Imported, TABLE_CLASS, true},
    {"two-character teachers lined up with a full-width blank", 5,
     [](Sheet& sheet) {
         sheet.EveryLine([](const std::string& line) {
             for (const char* name : {"刘强", "孙丽", "赵琝", "高原", "王芳"})
                 if (line == name)
                     return line.substr(0, 3) + "\u3000" + line.substr(3);
             return line;
         });
     },
     "", false, Outcome::Imported, TABLE_CLASS, true},
    // Names cut where the task's names fit: two padded teachers of a combined lesson are two.
    {"two teachers of a combined lesson, each padded with a full-width blank", 0, PadTeachers, "", false,
     Outcome::Imported, TABLE_CLASS, true},
    {"two teachers of a combined lesson, each padded with a full-width blank", 4, PadTeachers, "", false,
     Outcome::Imported, TABLE_CLASS, true},
    {"a padded name the school's names cut two ways", 5,
     [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "王\u3000芳"); }, "分不清是哪几位教师", false, Outcome::Imported,
     TABLE_CLASS, false, nullptr, AddTeachersOfOneCharacter},
    // A number is a name where the task holds an object of that name.
    {"teachers named by number", 1, {}, "", false, Outcome::Imported, TABLE_CLASS, true, nullptr, NumberTeachers},
    {"teachers named by number", 5, {}, "", false, Outcome::Imported, TABLE_CLASS, true, nullptr, NumberTeachers},
    // A second table of the same week is read too: its title rows are titles, never classes; its class
    // typed again is read once, both rows named.
    {"a second table below the first", 1, AddSecondTable, "第 11 行的“初一(1)班”和第 3 行的“初一(1)班”是同一个班级",
     false, Outcome::Imported, TABLE_CLASS, true, "正在导入 星期"},
    // A subject the class has, with another teacher, where the layout names both: Part's plan made.
    {"a planned subject given a new teacher", 1, [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "语\n新老师"); },
     "新老师", false, Outcome::Makes},
    // Two rows joined with a full-width bar are no name.
    {"a cell of two subjects joined with a full-width bar", 3,
     [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "语｜数"); }, "名称中有全角的“｜”"},
    // A character no one sees would make a twin of the school's class or subject: left, said at its place.
    {"a class's name with characters no one sees", 1,
     [](Sheet& sheet) { sheet.Write(sheet.Row("初一(3)班"), 1, "初一(3)\u200b班\u202e"); },
     "班级名称“初一(3)班”含有看不见的字符（"},
    {"a lesson with a character no one sees", 1, [](Sheet& sheet) { sheet.Write("初一(1)班", kMonday1, "语\u200b\n王芳"); },
     "含有看不见的字符（"},
    // The button sets the teaching time; it cannot change the order of the days.
    {"Monday and Tuesday exchanged with their titles", 1, [](Sheet& sheet) { sheet.MoveDay(0, 1); },
     "各天的顺序是：星期二、星期一、星期三", false, Outcome::Refused, TABLE_CLASS, false, "按钮"},
    {"Monday moved after Friday", 3, [](Sheet& sheet) { sheet.MoveDay(0, 4); },
     "当前排课任务是：星期一、星期二、星期三、星期四、星期五", false, Outcome::Refused, TABLE_CLASS, false, "按钮"},
    {"a period column put into Wednesday", 1, [](Sheet& sheet) { sheet.InsertPeriod(2); }, "星期三有", false,
     Outcome::Refused},
    {"a period column taken out of Thursday", 1, [](Sheet& sheet) { sheet.DeletePeriod(3); }, "星期四有", false,
     Outcome::Refused},
    {"a sheet of its titles alone", 1,
     [](Sheet& sheet) {
         for (int row = 3; row <= sheet.data.LastRow(); ++row)
             for (int column = 1; column <= sheet.data.LastColumn(); ++column)
                 sheet.Write(row, column, "");
     },
     "没有班级的课表", false, Outcome::Refused},
    // Another kind of master is refused as what it is, never first described as classes.
    {"the school's teachers' master", 1, {}, "教师总课表", false, Outcome::Refused, TABLE_TEACHER, false, "班级有"},
    {"the school's rooms' master", 0, {}, "教室总课表", false, Outcome::Refused, TABLE_ROOM, false, "班级有"},
    {"the school's teachers' master of classes alone, its sheet renamed", 5,
     [](Sheet& sheet) { sheet.data.name = "Sheet1"; }, "教师", false, Outcome::Refused, TABLE_TEACHER, false, "班级有"},
    // Title rows are titles: bell times, a legend, a table's own title, period titles repeated.
    {"a row of bell times under the period titles", 1,
     [](Sheet& sheet) {
         sheet.InsertRows(3, 1);
         sheet.WriteRow(3, "时间", [](int column) { return BellTime(column, false); });
     },
     "", false, Outcome::Imported, TABLE_CLASS, true, "正在导入 时间"},
    {"bell times on two lines under the period titles", 0,
     [](Sheet& sheet) {
         sheet.InsertRows(3, 1);
         sheet.WriteRow(3, "上课时间", [](int column) { return BellTime(column, true); });
     },
     "", false, Outcome::Imported, TABLE_CLASS, true, "正在导入 上课时间"},
    {"a legend of periods and times above the table", 1, LegendAbove, "", false, Outcome::Imported, TABLE_CLASS, true,
     "正在导入 时间"},
    {"a legend of periods and times beside the table", 3, LegendBeside, "", false, Outcome::Imported, TABLE_CLASS,
     true, "第10节"},
    {"the table's own title merged across above it", 1,
     [](Sheet& sheet) {
         sheet.InsertRows(1, 1);
         sheet.MergedTitle(1, "初一年级课程表");
     },
     "", false, Outcome::Imported, TABLE_CLASS, true, "初一年级课程表"},
    {"the period titles repeated inside the table", 0,
     [](Sheet& sheet) {
         const int at = sheet.Row("初一(3)班");
         sheet.InsertRows(at, 1);
         const CMasterSheet read(sheet.data);
         for (int column = 1; column <= sheet.data.LastColumn(); ++column)
             sheet.Write(at, column, read.Text(2, column));
     },
     "", false, Outcome::Imported, TABLE_CLASS, true, "正在导入 节次"},
    // Every table of the same kind: one a grade under its own merged title, a first table of one class.
    {"a first table of one class, the rest a table under its own title", 1,
     [](Sheet& sheet) { sheet.TableFrom("初一(2)班", "初一年级课程表（二）", true); }, "", false, Outcome::Imported,
     TABLE_CLASS, true, "初一年级课程表"},
    {"three tables, each under a title in its class column", 0,
     [](Sheet& sheet) {
         sheet.TableFrom("初一(3)班", "初一(3)班课程表", false);
         sheet.TableFrom("初一(2)班", "初一(2)班课程表", false);
     },
     "", false, Outcome::Imported, TABLE_CLASS, true, "课程表"},
    {"a second table whose days are in another order", 1,
     [](Sheet& sheet) { sheet.TableFrom("初一(3)班", "初一年级课程表（二）", true, SwapMondayAndTuesday); },
     "它的星期或节次和第一张课表不同", false, Outcome::Imported, TABLE_CLASS, false, "正在导入 星期"},
    {"a teachers' table below the classes'", 1, TeachersTableBelow, "只导入了工作表中的一部分", false, Outcome::Imported,
     TABLE_CLASS, true, "正在导入 刘强"},
    // Plans beside decided for each class: one class's lesson of a new teacher gets its plan though two
    // classes of the sheet are another school's throughout, whose lessons are left.
    {"one class's new teacher beside two classes of another school's teachers", 1,
     [](Sheet& sheet) {
         sheet.OtherTeachers("初一(2)班");
         sheet.OtherTeachers("初一(3)班");
         sheet.Write("初一(1)班", kMonday1, "语\n新老师");
     },
     "新老师", false, Outcome::Makes},
    {"a single lesson of a new teacher in a sheet of one class", 1,
     [](Sheet& sheet) {
         for (const char* name : {"初一(2)班", "初一(3)班"}) {
             const int row = sheet.Row(name);
             for (int column = 1; column <= sheet.data.LastColumn(); ++column)
                 sheet.Write(row, column, "");
         }
         sheet.Write("初一(1)班", kMonday1, "语\n新老师");
     },
     "新老师", false, Outcome::Makes},
    {"a sheet of one class holding a single lesson, of a new teacher", 1,
     [](Sheet& sheet) {
         for (int row = 3; row <= sheet.data.LastRow(); ++row)
             for (int column = 1; column <= sheet.data.LastColumn(); ++column)
                 sheet.Write(row, column, "");
         sheet.AddClass("初一(1)班", {{kMonday1, "语\n新老师"}});
     },
     "新老师", false, Outcome::Makes},
    // A class row typed with another class's name: read once, both rows named.
    {"a class row typed with the name of the class above", 1,
     [](Sheet& sheet) { sheet.data.Set(sheet.Row("初一(3)班"), 1, {CellValue::Type::Text, "初一（2）班", 0}); },
     "第 5 行的“初一（2）班”和第 4 行的“初一(2)班”是同一个班级，第 5 行没有导入"},
    {"another school's master, subject and teacher and room", 0, {}, "", true},
    {"another school's master, subject and teacher", 1, {}, "", true},
    {"another school's master, subject and room", 2, {}, "", true},
    {"another school's master, subjects alone", 3, {}, "", true},
    {"another school's master, teacher and room", 4, {}, "", true},
    {"another school's master, teachers alone", 5, {}, "", true},
};

enum class Target { Cleared, WithTimetables, NewTask };
const char* TargetName(Target target)
{
    return target == Target::Cleared ? "into the school cleared"
           : target == Target::WithTimetables ? "into the school with its timetables"
                                              : "into a new task";
}

// The records the check finds wrong: split cells, tables that disagree, combined classes apart.
ScheduleValidation Records(CScheduleTask& task)
{
    ScheduleValidation records;
    const ScheduleValidation all = ValidateSchedule(task);
    for (const ScheduleViolation& violation : all.Violations())
        if ((violation.check & kRecordChecks) != 0)
            records.Add(violation);
    return records;
}

// What the closing note gives of a task.
struct Figures {
    int plans = 0, teachers = 0, subjects = 0, fixedTimes = 0, records = 0;
};
Figures FiguresOf(CScheduleTask& task)
{
    Figures figures;
    figures.plans = task.GetCourseInfoList().GetCount() + task.GetSelfStudyInfoList().GetCount();
    figures.teachers = task.GetTeacherInfoList().GetCount();
    figures.subjects = task.GetSubjectInfoList().GetCount();
    for (const auto& [id, object] : task.GetFixedTimeOfClassList())
        figures.fixedTimes += static_cast<int>(static_cast<const CFixedTimeOfObject*>(object)->GetNodeList().size());
    figures.records = static_cast<int>(Records(task).Count());
    return figures;
}

int WeeklyHalves(const CScheduleTask& task)
{
    int halves = 0;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list) {
            const CWeekCount& count = static_cast<const CCourseInfo*>(object)->GetWeekCount();
            halves += count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0);
        }
    return halves;
}

// A new task of the school's week in its own folder.
std::unique_ptr<CScheduleTask> NewTaskLike(const CScheduleTask& school, const TempFolder& folder)
{
    auto fresh = std::make_unique<CScheduleTask>();
    fresh->GetSchoolStructure() = school.GetSchoolStructure();
    fresh->GetActivities() = school.GetActivities();
    CTaskInfo& info = fresh->GetTaskInfo();
    info.SetTaskFolder(folder / "");
    info.SetTaskName("反导入");
    EXPECT_TRUE(info.WriteToFile());
    EXPECT_TRUE(fresh->SaveInputData());
    return fresh;
}

void ImportEditedSheet(const EditedSheet& row, Target target)
{
    SCOPED_TRACE(std::string(row.what) + " in " + zem::kCellLayouts[row.kind][row.cells].name + ", " +
                 TargetName(target));
    MessageRecorder quiet;
    HandMadeSchool school;
    const std::unique_ptr<HandMadeSchool> other = row.otherSchool ? std::make_unique<HandMadeSchool>(true) : nullptr;
    HandMadeSchool& written = other ? *other : school;
    Sheet sheet{{}, written.task};
    std::string reason;
    if (row.prepare)
        row.prepare(written.task);
    ASSERT_TRUE(zem::workbook::ReadWorkbookSheet(written.Export(true, row.cells, row.kind), sheet.data, reason)) << reason;
    if (row.edit)
        row.edit(sheet);
    const CMasterSheet master(sheet.data);

    const TempFolder newFolder("new");
    std::unique_ptr<CScheduleTask> fresh;
    CScheduleTask* task = &school.task;
    if (target == Target::NewTask) {
        fresh = NewTaskLike(school.task, newFolder);
        task = fresh.get();
    } else if (target == Target::Cleared) {
        CTaskHelper helper(task);
        helper.ClearTimetables(CTaskHelper::kClearAll, {});
        ASSERT_TRUE(helper.SaveTempTables());
    }
    const Figures before = FiguresOf(*task);
    const ScheduleValidation recordsBefore = Records(*task);
    const PlanCountSnapshot counts = CaptureCounts(*task);
    const int countsBefore[] = {task->GetClassInfoList().GetCount(),  task->GetSubjectInfoList().GetCount(),
                                task->GetTeacherInfoList().GetCount(), task->GetRoomInfoList().GetCount(),
                                task->GetCourseInfoList().GetCount(),  task->GetSelfStudyInfoList().GetCount()};

    // The preview runs the import and puts the task back: memory is still what the files hold.
    const zem::import::MasterImportJudgement judged =
        zem::import::JudgeMasterImport(*task, master, zem::import::PreviewMasterSheet(master), true);
    {
        CScheduleTask files;
        ASSERT_TRUE(files.Open(task->GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
        EXPECT_TRUE(CompareTimetables(*task, files).IsClean()) << CompareTimetables(*task, files).Text();
        const int countsNow[] = {task->GetClassInfoList().GetCount(),  task->GetSubjectInfoList().GetCount(),
                                 task->GetTeacherInfoList().GetCount(), task->GetRoomInfoList().GetCount(),
                                 task->GetCourseInfoList().GetCount(),  task->GetSelfStudyInfoList().GetCount()};
        EXPECT_TRUE(std::equal(std::begin(countsNow), std::end(countsNow), std::begin(countsBefore)));
    }
    // The sheet read is named, whatever becomes of it.
    EXPECT_EQ(judged.text.rfind("读取的工作表：“" + sheet.data.name + "”", 0), 0u) << judged.text;
    if (row.outcome == Outcome::Refused) {
        EXPECT_FALSE(judged.ready) << judged.text;
        EXPECT_NE(judged.text.find(row.said), std::string::npos) << judged.text;
        if (row.notSaid) {
            EXPECT_EQ(judged.text.find(row.notSaid), std::string::npos) << judged.text;
        }
        return;
    }
    ASSERT_TRUE(judged.ready) << judged.text;
    EXPECT_NE(judged.text.find("单元格内容："), std::string::npos);
    std::vector<std::string> said;
    const auto result = zem::import::ImportMasterSheet(*task, master, true, [&](const std::string& line) { said.push_back(line); });
    said.push_back(result.error.empty() ? zem::import::ReverseImportDoneText(result.tally, result.findings, result.made)
                                        : result.error);

    // An edited cell is left, named; the rest of the sheet goes in.
    EXPECT_EQ(result.error, "");
    if (row.notSaid) {
        EXPECT_EQ(judged.text.find(row.notSaid), std::string::npos) << judged.text;
        EXPECT_FALSE(Mentions(said, row.notSaid)) << testing::PrintToString(said);
    }
    // The forecast is the result: what is made, the cells left, the counts.
    const zem::import::ReverseImportResult& forecast = judged.forecast;
    EXPECT_EQ(forecast.made.Text(), result.made.Text());
    EXPECT_EQ(forecast.left, result.left);
    EXPECT_EQ(forecast.tally.placed, result.tally.placed);
    EXPECT_EQ(forecast.tally.already, result.tally.already);
    EXPECT_EQ(forecast.tally.refused, result.tally.refused);
    EXPECT_EQ(forecast.tally.unplaced, result.tally.unplaced);
    EXPECT_EQ(static_cast<int>(result.left.size()), result.tally.refused);
    // And the preview says it as the closing text does.
    EXPECT_NE(judged.text.find(zem::import::ReverseImportTallyText(result.tally)), std::string::npos) << judged.text;
    if (!result.made.IsEmpty()) {
        EXPECT_NE(judged.text.find(result.made.Text()), std::string::npos) << judged.text;
    }
    for (const std::string& line : result.left)
        EXPECT_NE(judged.text.find(line), std::string::npos) << line;
    if (!result.findings.broken.IsClean()) {
        EXPECT_NE(judged.text.find(KeptImportText(result.findings)), std::string::npos) << judged.text;
    }
    CScheduleTask after;
    ASSERT_TRUE(after.Open(task->GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly))
        << task->GetTaskInfo().GetTaskFile() << testing::PrintToString(quiet.Texts());
    // No record the check calls wrong is saved, whatever the sheet.
    const ScheduleValidation records = NewViolations(recordsBefore, Records(after));
    EXPECT_TRUE(records.IsClean()) << records.Text() << testing::PrintToString(said);
    // Memory is what was saved.
    EXPECT_TRUE(CompareTimetables(*task, after).IsClean());
    // Every plan the task had keeps its count.
    const ScheduleValidation changed = CompareCounts(counts, after, false);
    EXPECT_TRUE(changed.IsClean()) << changed.Text();

    // What was made is named after, and what the preview named before.
    const zem::import::MadeObjects& made = result.made;
    const std::pair<const CZemObjectList*, const std::vector<std::string>*> lists[] = {
        {&after.GetClassInfoList(), &made.classes},     {&after.GetSubjectInfoList(), &made.subjects},
        {&after.GetTeacherInfoList(), &made.teachers},  {&after.GetRoomInfoList(), &made.rooms},
        {&after.GetCourseInfoList(), &made.plans},      {&after.GetSelfStudyInfoList(), &made.selfStudy}};
    for (std::size_t i = 0; i < std::size(lists); ++i)
        EXPECT_EQ(lists[i].first->GetCount(), countsBefore[i] + static_cast<int>(lists[i].second->size())) << made.Text();
    // Nothing is kept that was made for nothing: each class made has a plan or a no-lesson time.
    for (const std::string& name : made.classes) {
        const CZemObject* cls = after.GetClassInfoList().FindByName(name);
        ASSERT_NE(cls, nullptr) << name;
        bool planned = after.GetFixedTimeOfClassList().Find(cls->GetId()) != nullptr;
        for (const CZemObjectList* list : {&after.GetCourseInfoList(), &after.GetSelfStudyInfoList()})
            for (const auto& [id, plan] : *list)
                planned = planned || static_cast<const CCourseInfo*>(plan)->GetClassId() == cls->GetId();
        EXPECT_TRUE(planned) << name << " made for nothing";
    }
    for (const auto* names : {&made.classes, &made.subjects, &made.teachers, &made.rooms})
        for (std::size_t i = 0; i < names->size() && i < 20; ++i)
            EXPECT_TRUE(Mentions(said, (*names)[i])) << (*names)[i] << " made, not named after";
    // Into the school itself nothing is made but for a class the sheet renamed and a subject new to its class.
    if (target != Target::NewTask && !row.otherSchool && std::string(row.said) != "初一(9)班" &&
        row.outcome != Outcome::Makes) {
        EXPECT_TRUE(made.IsEmpty()) << made.Text();
    }
    if (target == Target::Cleared && row.outcome == Outcome::Makes) {
        // What it names new: a subject, or a teacher of a subject the class has.
        EXPECT_TRUE(made.subjects == std::vector<std::string>{row.said} ||
                    (made.subjects.empty() && made.teachers == std::vector<std::string>{row.said}))
            << made.Text() << testing::PrintToString(said);
        EXPECT_FALSE(made.plans.empty()) << made.Text();
    }
    // Another school's teachers are not the school's: into it, nothing of theirs is made.
    if (row.otherSchool && target != Target::NewTask) {
        EXPECT_EQ(made.teachers, std::vector<std::string>{}) << made.Text();
        EXPECT_EQ(made.subjects, std::vector<std::string>{}) << made.Text();
    }
    // Counts as the plans count: into a school without lessons, what was placed and what is left are its week.
    if (target != Target::WithTimetables && result.error.empty()) {
        EXPECT_EQ(result.tally.placed + result.tally.unplaced, WeeklyHalves(after)) << said.back();
    }
    if (target == Target::Cleared && *row.said) {
        EXPECT_TRUE(Mentions(said, row.said)) << testing::PrintToString(said);
    }
    // An edited cell changes nothing but its own lesson: every lesson of the other classes comes back.
    if (target == Target::Cleared && !row.otherSchool && std::string(row.what).find("class") == std::string::npos) {
        EXPECT_EQ(ClassLessonsOnDay(after, 3), ClassLessonsOnDay(school.task, 3));
    }
    // A sheet whose every cell is the school's own comes back whole.
    if (target == Target::Cleared && row.whole) {
        if (!*row.said) {
            EXPECT_EQ(result.tally.refused, 0) << testing::PrintToString(said);
        }
        EXPECT_EQ(result.tally.unplaced, 0) << said.back();
        for (int day = 0; day < 5; ++day)
            EXPECT_EQ(ClassLessonsOnDay(after, day), ClassLessonsOnDay(school.task, day)) << day;
    }
    // Into a new task its teachers are the school's as the sheet names them, or a class's teacher of a subject.
    if (target == Target::NewTask && row.whole)
        for (const std::string& name : made.teachers) {
            bool ours = name.rfind("初一(", 0) == 0;
            for (const CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(school.task.GetTeacherInfoList()))
                ours = ours || teacher->GetName() == name || teacher->GetShortName() == name;
            EXPECT_TRUE(ours) << name << " is no teacher of the school";
        }

    const Figures now = FiguresOf(after);
    std::printf("[figures] %s, %s, %s: plans %d→%d, teachers %d→%d, subjects %d→%d, fixed times %d→%d, records %d→%d\n",
                row.what, zem::kCellLayouts[row.kind][row.cells].name, TargetName(target), before.plans, now.plans,
                before.teachers, now.teachers, before.subjects, now.subjects, before.fixedTimes, now.fixedTimes,
                before.records, now.records);
}

class EditedSheetImport : public testing::TestWithParam<const EditedSheet*> {};

TEST_P(EditedSheetImport, SavesNoWrongRecordAndNamesWhatItMakes)
{
    for (const Target target : {Target::Cleared, Target::WithTimetables, Target::NewTask})
        ImportEditedSheet(*GetParam(), target);
}

std::vector<const EditedSheet*> EditedSheets()
{
    std::vector<const EditedSheet*> rows;
    for (const EditedSheet& row : kEditedSheets)
        rows.push_back(&row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, EditedSheetImport, testing::ValuesIn(EditedSheets()),
                         [](const testing::TestParamInfo<const EditedSheet*>& info) {
                             std::string name = std::to_string(info.index);
                             for (const char c : std::string(info.param->what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
