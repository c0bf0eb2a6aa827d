// Whole runs with the program's passes over small schools whose last lessons need the search after
// the tries: a double period never ends up as two single lessons under "全部排完", a full week's last
// lesson comes in by a chain of moves, and a combined class's by moving a partner's lesson.
#include "app/taskhelper/PlanBlocks.h"
#include "app/taskhelper/TaskHelperCallback.h"

#include "support/EngineRun.h"
#include "support/MessageRecorder.h"
#include "support/SchoolBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lessons of every plan lying outside the whole blocks the plan asks for.
int SplitLessons(CScheduleTask& task)
{
    std::vector<CCourseInfo*> courses;
    task.GetFullCourseList(courses);
    int split = 0;
    for (const CCourseInfo* course : courses)
        split += SplitBlockLessons(*course, false);
    return split;
}

// Every slot of a week of 5 days but those listed, as a fixed-time list.
std::string AllBut(std::initializer_list<int> open, int sections)
{
    std::string slots;
    for (int day = 0; day < 5; ++day)
        for (int section = 0; section < sections; ++section) {
            const int slot = day * 100 + section;
            if (std::find(open.begin(), open.end(), slot) == open.end())
                slots += std::to_string(slot) + ",";
        }
    return slots;
}

// One week of 5 days with `sections` forenoon periods and nothing else.
void ForenoonOnly(SchoolBuilder& b, int sections)
{
    CSchoolStructure& week = b.Task().GetSchoolStructure();
    week.SetSectionNodeMaxCount(0, sections, true);
    week.SetSectionNodeMaxCount(1, 0, true);
    week.RefreshData();
}

struct RunResult {
    CoreRunStats stats;
    std::string report;
};

RunResult RunWithPasses(CScheduleTask& task, std::uint64_t seed = 1)
{
    MessageRecorder messages;  // the task has no folder to save to
    std::atomic<bool> stop{false};
    RunResult result;
    result.stats = RunEngine(task, TestOptions(seed), nullptr, nullptr, MakeTaskHelperCallback(task, stop));
    result.report = task.GetLastReportInfo().GetReportInfo();
    return result;
}

}  // namespace

// 5 days of 2 periods; 数学's double period has a teacher free only on Monday's second and
// Tuesday's first period, so no day can hold it: it is two lessons not placed, never two singles.
TEST(RunAfterTheTries, ADoublePeriodWithNoPlaceStaysLostAndIsReported)
{
    for (const std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        SchoolBuilder b;
        ForenoonOnly(b, 2);
        b.Class("c1", "一班");
        b.Subject("sM", "数学");
        b.Subject("sE", "语文");
        b.Teacher("tM", "数学老师");
        b.Teacher("tE", "语文老师");
        CCourseInfo* math = b.Course("M", "c1", "sM", "tM", "2");
        math->SetContinuousNodes(2);
        math->SetContinuousTimes(1);
        b.Course("E", "c1", "sE", "tE", "4");
        b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tM", AllBut({1, 100}, 2));
        CScheduleTask& task = b.Task();

        const RunResult run = RunWithPasses(task, seed);
        EXPECT_EQ(SplitLessons(task), 0);
        EXPECT_EQ(LessonsOf(*math), CWeekCount(0, false));
        EXPECT_EQ(run.stats.lost, CWeekCount(2, false));
        EXPECT_EQ(run.stats.code, 3);
        EXPECT_EQ(run.report.find("全部排完"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("课程:数学 教师:数学老师 周课时:2）每周还有 2 节课未排"), std::string::npos) << run.report;
        EXPECT_TRUE(ScheduleIsValid(task));
    }
}
