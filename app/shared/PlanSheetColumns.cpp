// The plan sheet's two column tables.
#include "app/shared/PlanSheetColumns.h"

namespace {

// These columns are shared by both tables, so both read the same headings and widths. kClass has
// width 0 because the page shows no class column.
const PlanSheetColumn kClass{PlanCell::Class, "班级", {"班级名称", "班名"}, 0, false};
const PlanSheetColumn kWeekCount{PlanCell::WeekCount, "周课时数", {"周课时", "节数", "课时", "课时数"}, 60, true};
const PlanSheetColumn kNodes{PlanCell::Nodes, "连课", {"连课节数"}, 40, true};
const PlanSheetColumn kTimes{PlanCell::Times, "次数", {"连课次数"}, 40, true};
// Alternative headings for the course, teacher and room columns. These columns are built
// separately in each table because their widths differ.
const std::vector<const char*> kCourseWords{"课程名称", "科目", "学科"};
const std::vector<const char*> kTeacherWords{"任课教师", "授课教师", "教师姓名", "老师"};
const std::vector<const char*> kRoomWords{"教室", "上课教室"};

}  // namespace

const std::vector<PlanSheetColumn>& PlanSheetColumns(bool selfStudy)
{
    // Both tables are built once, on the first call, so callers may keep the returned reference.
    // In the plan table the kind is centred under 主/副课. In the self-study table it is second,
    // left-aligned, headed 类型, and still found by 主/副课.
    static const std::vector<PlanSheetColumn> plans{kClass,
                                                    {PlanCell::Course, "课程", kCourseWords, 165, false},
                                                    {PlanCell::Teacher, "教师", kTeacherWords, 90, false},
                                                    {PlanCell::Kind, "主/副课", {"主副课", "类型"}, 55, true},
                                                    kWeekCount,
                                                    kNodes,
                                                    kTimes,
                                                    {PlanCell::Room, "指定教室", kRoomWords, 72, false}};
    // The kind leads: reading or self-study is what a row is first.
    static const std::vector<PlanSheetColumn> selfStudyPlans{kClass,
                                                             {PlanCell::Kind, "类型", {"主/副课", "主副课"}, 55, false},
                                                             {PlanCell::Course, "课程", kCourseWords, 160, false},
                                                             {PlanCell::Teacher, "教师", kTeacherWords, 90, false},
                                                             kWeekCount,
                                                             kNodes,
                                                             kTimes,
                                                             {PlanCell::Room, "指定教室", kRoomWords, 65, false}};
    return selfStudy ? selfStudyPlans : plans;
}

// A linear search of the chosen table; every PlanCell occurs in both tables. For example, Course
// is at 1 among plans and at 2 in the self-study table.
int PlanCellIndex(bool selfStudy, PlanCell cell)
{
    const std::vector<PlanSheetColumn>& columns = PlanSheetColumns(selfStudy);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].cell == cell)
            return static_cast<int>(i);
    return -1;
}

// The outer list follows column order. For example, the week count column gives 周课时数 followed by
// 周课时, 节数, 课时 and 课时数.
std::vector<std::vector<std::string>> PlanSheetHeadings(bool selfStudy)
{
    std::vector<std::vector<std::string>> headings;
    for (const PlanSheetColumn& column : PlanSheetColumns(selfStudy)) {
        headings.push_back({column.heading});
        headings.back().insert(headings.back().end(), column.alsoRead.begin(), column.alsoRead.end());
    }
    return headings;
}

// text is called once per column in table order, so it must answer for every PlanCell.
std::vector<std::string> PlanRowOf(bool selfStudy, const std::function<std::string(PlanCell)>& text)
{
    std::vector<std::string> row;
    for (const PlanSheetColumn& column : PlanSheetColumns(selfStudy))
        row.push_back(text(column.cell));
    return row;
}
