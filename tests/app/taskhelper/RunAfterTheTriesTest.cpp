// Whole runs with the program's passes over small schools whose last lessons need the search after
// the tries: a double period never ends up as two single lessons under "全部排完", a full week's last
// lesson comes in by a chain of moves, and a combined class's by moving a partner's lesson.
#include "app/taskhelper/LostLessonRepair.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperCallback.h"

#include "base/PlanBlocks.h"
#include "platform/Text.h"
#include "support/EngineRun.h"
#include "support/MessageRecorder.h"
#include "support/OutputLessons.h"
#include "support/SchoolBuilder.h"
#include "support/TaskFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Blocks of every plan split against the plan, in the committed timetables.
int SplitBlocksOfAll(CScheduleTask& task)
{
    std::vector<CCourseInfo*> courses;
    task.GetFullCourseList(courses);
    int split = 0;
    for (const CCourseInfo* course : courses)
        split += SplitBlocks(task, *course, false);
    return split;
}

// Every slot of a week of 5 days but those listed, as a fixed-time list.
std::string AllBut(const std::vector<int>& open, int sections)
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

RunResult RunWithPasses(CScheduleTask& task, std::uint64_t seed = 1, CAutoRange* range = nullptr)
{
    MessageRecorder messages;  // the task has no folder to save to
    std::atomic<bool> stop{false};
    RunResult result;
    result.stats = RunEngine(task, TestOptions(seed), nullptr, range, MakeTaskHelperCallback(task, stop));
    EXPECT_TRUE(ReportMatchesTables(task, false));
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
        EXPECT_EQ(SplitBlocksOfAll(task), 0);
        EXPECT_EQ(LessonsOf(*math), CWeekCount(0, false));
        EXPECT_EQ(run.stats.lost, CWeekCount(2, false));
        EXPECT_EQ(run.stats.code, 3);
        EXPECT_EQ(run.report.find("全部排完"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("课程:数学 教师:数学老师 周课时:2）每周还有 2 节课未排"), std::string::npos) << run.report;
        EXPECT_TRUE(ScheduleIsValid(task));
    }
}

namespace {

// A school of 5 days of 2 forenoon periods whose timetables the test lays out lesson by lesson,
// each plan's teacher free only where the test says.
class LaidOutWeek {
public:
    LaidOutWeek()
    {
        ForenoonOnly(m_b, 2);
        m_task.GetTaskSetting().SetStrictDistribution(true);
    }

    CScheduleTask& Task() { return m_task; }
    SchoolBuilder& Builder() { return m_b; }

    // A plan of its own subject and teacher; `open` lists the slots (day*100 + section) its teacher
    // may teach, all of them when empty.
    CCourseInfo* Plan(const std::string& id, const std::string& classId, const char* count,
                      const std::vector<int>& open = {})
    {
        m_b.Subject("s" + id, "科目" + id);
        m_b.Teacher("t" + id, "老师" + id);
        if (open.size() > 0)
            m_b.FixedTime<CFixedTimeOfTeacher>(m_task.GetFixedTimeOfTeacherList(), "t" + id, AllBut(open, 2));
        return m_b.Course(id, classId, "s" + id, "t" + id, count);
    }

    void Put(const char* planId, int day, int section)
    {
        CTaskHelper helper(&m_task);
        CCourseInfo* plan = m_task.FindCourse(planId);
        helper.SetCourseNode(&m_task.GetClass(plan->GetClassId())->GetTable(true), plan, "", {day, 0, section}, 0);
    }

    void Lose(const char* planId, int lessons)
    {
        m_task.GetLastReportInfo().GetTempCourseLostInfo()[planId] = CWeekCount(lessons, false);
    }

    CWeekCount Lost() { return m_task.GetLastReportInfo().GetTempCourseLostCount(); }

    // The week as laid out passes the check, and the repair places the one lesson lost.
    void RepairsTheLostLesson(const LostLessonRepairBounds& bounds = {})
    {
        ASSERT_TRUE(ValidateSchedule(m_task, true).IsClean()) << ValidateSchedule(m_task, true).Text();
        CTaskHelper helper(&m_task);
        EXPECT_EQ(RepairLostLessons(helper, nullptr, bounds), 1);
        EXPECT_TRUE(Lost().IsEmpty());
        EXPECT_TRUE(ReportMatchesTables(m_task));
    }

private:
    SchoolBuilder m_b;
    CScheduleTask& m_task = m_b.Task();
};

// The repair as it runs, and its search for chains of single moves alone: no deeper search, no walk.
std::vector<std::pair<const char*, LostLessonRepairBounds>> RepairAndChainsAlone()
{
    LostLessonRepairBounds chainsAlone;
    chainsAlone.depth = chainsAlone.deeperDepth = 0;
    chainsAlone.walkTries = 0;
    return {{"the repair", {}}, {"chains of single moves", chainsAlone}};
}

}  // namespace

// 一班's week is full but for Friday's second period, and 数学 (M) lost its one lesson: its teacher
// is free only on Tuesday's first period, which holds a single lesson of Q (a double period and three
// singles). Q's teacher is away on Friday and Q's other days hold its lessons already, so Q's single
// can only join another single on Wednesday or Thursday, up to its daily maximum of two, and X there
// goes to the free period:
//
//        Mon Tue Wed Thu Fri
//   1    Q   Q   Q   Q   Z
//   2    Q   R   X   Y   -
TEST(RunAfterTheTries, AFullWeeksLastLessonComesInByAChainOfTwoMoves)
{
    for (const auto& [search, bounds] : RepairAndChainsAlone()) {
        SCOPED_TRACE(search);
        LaidOutWeek week;
        week.Builder().Class("c1", "一班");
        CCourseInfo* math = week.Plan("M", "c1", "1", {100});
        CCourseInfo* q = week.Plan("Q", "c1", "5", {0, 1, 100, 101, 200, 201, 300, 301});
        q->SetContinuousNodes(2);
        q->SetContinuousTimes(1);
        week.Plan("R", "c1", "1", {101});
        week.Plan("X", "c1", "1", {201, 401});
        week.Plan("Y", "c1", "1", {301});
        week.Plan("Z", "c1", "1", {400});
        for (const auto& [planId, day, section] : {std::tuple{"Q", 0, 0}, std::tuple{"Q", 0, 1}, std::tuple{"Q", 1, 0},
                                                   std::tuple{"Q", 2, 0}, std::tuple{"Q", 3, 0}, std::tuple{"R", 1, 1},
                                                   std::tuple{"X", 2, 1}, std::tuple{"Y", 3, 1}, std::tuple{"Z", 4, 0}})
            week.Put(planId, day, section);
        week.Lose("M", 1);
        ASSERT_NO_FATAL_FAILURE(week.RepairsTheLostLesson(bounds));
        CScheduleTask& task = week.Task();
        EXPECT_EQ(SlotsOf(*math, true), std::vector<int>{100});
        EXPECT_EQ(SlotsOf(*task.FindCourse("X"), true), std::vector<int>{401});
        EXPECT_EQ(LessonsOf(*q, true), CWeekCount(5, false));
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// 一班's week is full but for Friday's second period and 二班's is full. 数学 (M) lost its one lesson:
// its teacher is free only on Monday's first period, where 一班 has X. X's teacher U may take the free
// period, but gives Y to 二班 then; Y can only go to Tuesday's first period, whose Z takes the period
// Y leaves. Every other lesson stays where it is: two lessons of 二班 change places.
//
//        Mon Tue ... Fri          Mon Tue ... Fri
//   1    X   .       .       1    .   Z       .
//   2    .   .       -       2    .   .       Y      (一班, then 二班)
TEST(RunAfterTheTries, TwoLessonsOfAFullWeekChangePlacesForTheLastLesson)
{
    for (const auto& [search, bounds] : RepairAndChainsAlone()) {
        SCOPED_TRACE(search);
        LaidOutWeek week;
        SchoolBuilder& b = week.Builder();
        b.Class("c1", "一班");
        b.Class("c2", "二班");
        CCourseInfo* math = week.Plan("M", "c1", "1", {0});
        b.Subject("sX", "科目X");
        b.Subject("sY", "科目Y");
        b.Teacher("tU", "老师U");
        b.FixedTime<CFixedTimeOfTeacher>(week.Task().GetFixedTimeOfTeacherList(), "tU", AllBut({0, 100, 401}, 2));
        b.Course("X", "c1", "sX", "tU", "1");
        b.Course("Y", "c2", "sY", "tU", "1");
        week.Plan("Z", "c2", "1", {100, 401});
        week.Put("X", 0, 0);
        week.Put("Y", 4, 1);
        week.Put("Z", 1, 0);
        int n = 0;
        for (const int slot : {0, 1, 100, 101, 200, 201, 300, 301, 400, 401}) {
            for (const char* cls : {"c1", "c2"}) {
                const bool taken = (std::string(cls) == "c1" && (slot == 0 || slot == 401)) ||
                                   (std::string(cls) == "c2" && (slot == 100 || slot == 401));
                if (taken)
                    continue;
                const std::string id = "F" + std::to_string(n++);
                week.Plan(id, cls, "1", {slot});
                week.Put(id.c_str(), slot / 100, slot % 100);
            }
        }
        week.Lose("M", 1);
        ASSERT_NO_FATAL_FAILURE(week.RepairsTheLostLesson(bounds));
        CScheduleTask& task = week.Task();
        EXPECT_EQ(SlotsOf(*math, true), std::vector<int>{0});
        EXPECT_EQ(SlotsOf(*task.FindCourse("X"), true), std::vector<int>{401});
        EXPECT_EQ(SlotsOf(*task.FindCourse("Y"), true), std::vector<int>{100});
        EXPECT_EQ(SlotsOf(*task.FindCourse("Z"), true), std::vector<int>{401});
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// 英语 is taught to 一班 and 二班 together and lost its one lesson. 一班 is free only on Friday's second
// period, where 二班 has 物理 (P); P's teacher is free on Monday's first period, 二班's free one.
// Every other lesson stays where it is.
TEST(RunAfterTheTries, ACombinedClassesLastLessonComesInByMovingAPartnersLesson)
{
    LaidOutWeek week;
    SchoolBuilder& b = week.Builder();
    b.Class("c1", "一班");
    b.Class("c2", "二班");
    b.Subject("sE", "英语");
    b.Teacher("tE", "英语老师");
    b.Course("E1", "c1", "sE", "tE", "1");
    b.Course("E2", "c2", "sE", "tE", "1");
    b.Combined("cc", {"E1", "E2"});
    const std::vector<int> slots{0, 1, 100, 101, 200, 201, 300, 301, 400, 401};
    int n = 0;
    for (const int slot : slots) {
        if (slot != 401) {  // 一班's free period
            const std::string id = "A" + std::to_string(n++);
            week.Plan(id, "c1", "1", {slot});
            week.Put(id.c_str(), slot / 100, slot % 100);
        }
        if (slot != 0) {  // 二班's free period
            const std::string id = slot == 401 ? "P" : "B" + std::to_string(n++);
            if (slot == 401)
                week.Plan(id, "c2", "1", {0, 401});
            else
                week.Plan(id, "c2", "1", {slot});
            week.Put(id.c_str(), slot / 100, slot % 100);
        }
    }
    week.Lose("E1", 1);
    week.Lose("E2", 1);
    ASSERT_NO_FATAL_FAILURE(week.RepairsTheLostLesson());
    CScheduleTask& task = week.Task();
    EXPECT_TRUE(task.GetLastReportInfo().GetTempCourseLostInfo().empty());
    EXPECT_EQ(SlotsOf(*task.FindCourse("E1"), true), std::vector<int>{401});
    EXPECT_EQ(SlotsOf(*task.FindCourse("E2"), true), std::vector<int>{401});
    EXPECT_EQ(SlotsOf(*task.FindCourse("P"), true), std::vector<int>{0});
    EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
}

// A day takes more lessons of a plan than its spreading allows only without strict spreading, and
// the plan is then listed as not evenly distributed; with strict spreading the lesson stays lost.
// 一班's one free period is Friday's second. "the lost lesson itself": S's teacher comes on Wednesday
// only and S lost its second lesson, which joins the first, X moving to the free period. "a lesson in
// its way": L's teacher comes on Wednesday's first period only, which holds one of X's two lessons;
// X goes to the free period, beside its other lesson.
TEST(RunAfterTheTries, ADayIsCrowdedOnlyWithoutStrictSpreading)
{
    struct Plan {
        const char* id;
        const char* count;
        std::vector<int> open;
        std::vector<int> at;
    };
    struct Case {
        const char* name;
        std::vector<Plan> plans;
        const char* lost;
        std::vector<std::vector<int>> strict;   // where each plan ends, in order
        std::vector<std::vector<int>> relaxed;
        std::vector<std::string> uneven;        // without strict spreading
    };
    const std::vector<Case> cases{
            {"the lost lesson itself", {{"S", "2", {200, 201}, {200}}, {"X", "1", {201, 401}, {201}}}, "S",
             {{200}, {201}}, {{200, 201}, {401}}, {"S"}},
            {"a lesson in its way", {{"L", "1", {200}, {}}, {"X", "2", {200, 400, 401}, {200, 400}}}, "L",
             {{}, {200, 400}}, {{200}, {400, 401}}, {"X"}}};
    for (const Case& c : cases) {
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (strict ? ", strict" : ""));
            LaidOutWeek week;
            CScheduleTask& task = week.Task();
            task.GetTaskSetting().SetStrictDistribution(strict);
            week.Builder().Class("c1", "一班");
            std::vector<int> taken{401};
            for (const Plan& plan : c.plans) {
                week.Plan(plan.id, "c1", plan.count, plan.open);
                for (const int slot : plan.at) {
                    week.Put(plan.id, slot / 100, slot % 100);
                    taken.push_back(slot);
                }
            }
            // Every other period holds a lesson that may not move.
            for (const int slot : {0, 1, 100, 101, 200, 201, 300, 301, 400}) {
                if (std::find(taken.begin(), taken.end(), slot) != taken.end())
                    continue;
                const std::string id = "F" + std::to_string(slot);
                week.Plan(id, "c1", "1", {slot});
                week.Put(id.c_str(), slot / 100, slot % 100);
            }
            week.Lose(c.lost, 1);
            ASSERT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();

            CTaskHelper helper(&task);
            EXPECT_EQ(RepairLostLessons(helper, nullptr), strict ? 0 : 1);
            EXPECT_TRUE(ReportMatchesTables(task));
            for (std::size_t k = 0; k < c.plans.size(); ++k)
                EXPECT_EQ(SlotsOf(*task.FindCourse(c.plans[k].id), true), strict ? c.strict[k] : c.relaxed[k])
                        << c.plans[k].id;
            EXPECT_EQ(task.GetLastReportInfo().GetTempUnDistributionCourse(),
                      strict ? std::vector<std::string>{} : c.uneven);
            EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
        }
    }
}

// Moving a main course forward in 一班 swaps two periods of the combined class's partner 二班 too:
// there the later one holds one lesson of a double period, which must not leave its block.
TEST(RunAfterTheTries, APassNeverSwapsALessonOfAPartnersBlockAway)
{
    SchoolBuilder b;
    ForenoonOnly(b, 4);
    CScheduleTask& task = b.Task();
    task.GetTaskSetting().SetSortByMainCourseType(true);
    b.Class("c1", "一班");
    b.Class("c2", "二班");
    b.Subject("sM", "音乐");
    b.Subject("sX", "数学");
    b.Subject("sB", "物理");
    for (const char* t : {"tM", "tX", "tB"})
        b.Teacher(t, std::string("老师") + t);
    b.Course("M1", "c1", "sM", "tM", "1")->SetMainCourse(0);
    b.Course("M2", "c2", "sM", "tM", "1")->SetMainCourse(0);
    b.Combined("cc", {"M1", "M2"});
    b.Course("X", "c1", "sX", "tX", "1")->SetMainCourse(1);
    CCourseInfo* block = b.Course("B", "c2", "sB", "tB", "2");
    block->SetContinuousNodes(2);
    block->SetContinuousTimes(1);
    CTaskHelper helper(&task);
    auto put = [&](const char* planId, int section) {
        CCourseInfo* plan = task.FindCourse(planId);
        helper.SetCourseNode(&task.GetClass(plan->GetClassId())->GetTable(true), plan, "", {0, 0, section}, 0);
    };
    put("M1", 0);
    put("M2", 0);
    put("X", 2);
    put("B", 2);
    put("B", 3);
    ASSERT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();

    helper.MoveMainCoursesForward(nullptr);
    EXPECT_EQ(SplitBlocks(task, *block, true), 0) << "物理 at " << ::testing::PrintToString(SlotsOf(*block, true));
    EXPECT_EQ(SlotsOf(*block, true), (std::vector<int>{2, 3}));
    EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
}

namespace {

// report.txt's text: GBK up to the zero that ends it.
std::string ReportFileText(const std::string& folder)
{
    std::ifstream in(folder + "report.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    EXPECT_TRUE(zem::GbkToUtf8(bytes.substr(0, bytes.find('\0')), text));
    return text;
}

}  // namespace

// Two classes, one day of two periods. 体育 of both classes is one combined lesson preset at the
// first period, the preset on 一班's plan only, as the program asks; 二班's 数学 has a teacher free
// only at that period. The preset holds, 数学 is named as not placed, and the run is not complete:
// in the report, in report.txt and in output.xml.
TEST(RunAfterTheTries, ACombinedPresetHoldsAndTheLessonOnlyItsSlotTakesIsLost)
{
    for (const std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        TempFolder folder(std::to_string(seed));
        {
            SchoolBuilder b;
            CSchoolStructure& week = b.Task().GetSchoolStructure();
            for (int day = 1; day < zem::kDayCount; ++day)
                week.SetWeekDay(day, false);
            week.RefreshData();
            ForenoonOnly(b, 2);
            b.Class("c1", "一班");
            b.Class("c2", "二班");
            b.Subject("sP", "体育");
            b.Subject("sM", "数学");
            b.Teacher("tP", "体育老师");
            b.Teacher("tM", "数学老师");
            b.Course("P1", "c1", "sP", "tP", "1");
            b.Course("P2", "c2", "sP", "tP", "1");
            b.Combined("pp", {"P1", "P2"});
            b.Preset("P1", "0,");
            b.Course("M", "c2", "sM", "tM", "1");
            b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tM", "1,");
            SaveTaskFolder(b.Task(), folder.path());
        }
        CScheduleTask task;
        ASSERT_TRUE(task.Open(folder / "测试.zem"));
        const RunResult run = RunWithPasses(task, seed);
        EXPECT_EQ(run.stats.code, 3);
        EXPECT_EQ(run.stats.lost, CWeekCount(1, false));
        EXPECT_EQ(run.report.find("全部排完"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("课程:数学 教师:数学老师 周课时:1）每周还有 1 节课未排"), std::string::npos) << run.report;
        EXPECT_EQ(ReportFileText(folder.path()), run.report);
        // Each class's one lesson is 体育 at the first period.
        const auto lessons = LessonsByClass(folder / "output.xml");
        EXPECT_EQ(lessons.size(), 2u);
        for (const auto& [cls, items] : lessons) {
            std::vector<std::string> held;
            std::copy_if(items.begin(), items.end(), std::back_inserter(held),
                         [](const std::string& item) { return item.find("course= ") == std::string::npos; });
            EXPECT_EQ(held, std::vector<std::string>{"day=0 segment=0 section=0 course=P" + cls.substr(1) +
                                                     " room= oddEven=0 "})
                    << cls;
        }
        EXPECT_TRUE(ScheduleIsValid(task));
    }
}

// 一班's week is full but for Friday's second period, and 数学 (M) lost its one lesson: its teacher is
// free only on Monday's first period, where L stands, whose teacher may take the free period. Every
// other lesson has nowhere else to go. A preset of L's group at Monday's first period keeps it
// there, whoever holds the preset: L's own plan, the plan of a combined class it is taught with
// (二班's), or the other half of the odd/even cell it shares (K, in the even weeks); M is then lost,
// by the repair and by the passes alike, and no table changes.
TEST(RunAfterTheTries, NoMoveTakesOutALessonAPresetOfItsGroupHolds)
{
    enum class Preset { None, Own, Partner, OddEvenPair };
    const std::pair<const char*, Preset> rows[] = {{"no preset", Preset::None},
                                                   {"its own plan's", Preset::Own},
                                                   {"its combined partner's", Preset::Partner},
                                                   {"its odd/even pair's", Preset::OddEvenPair}};
    for (const auto& [name, preset] : rows) {
        for (const bool repair : {true, false}) {
            SCOPED_TRACE(std::string(name) + (repair ? ", the repair" : ", the passes"));
            LaidOutWeek week;
            SchoolBuilder& b = week.Builder();
            CScheduleTask& task = week.Task();
            b.Class("c1", "一班");
            b.Class("c2", "二班");
            CCourseInfo* math = week.Plan("M", "c1", "1", {0});
            const bool half = preset == Preset::OddEvenPair;
            week.Plan("L", "c1", half ? "0.5" : "1", {0, 401});
            for (const int slot : {1, 100, 101, 200, 201, 300, 301, 400}) {
                const std::string id = "F" + std::to_string(slot);
                week.Plan(id, "c1", "1", {slot});
                week.Put(id.c_str(), slot / 100, slot % 100);
            }
            CCourseTable* table = &task.GetClass("c1")->GetTable(true);
            CTaskHelper placing(&task);
            if (half) {
                week.Plan("K", "c1", "0.5", {0, 401});
                placing.SetCourseNode(table, task.FindCourse("L"), "", {0, 0, 0}, 1);
                placing.SetCourseNode(table, task.FindCourse("K"), "", {0, 0, 0}, 2);
            } else {
                week.Put("L", 0, 0);
            }
            if (preset == Preset::Partner) {
                b.Course("L2", "c2", "sL", "tL", "1");
                b.Combined("ll", {"L", "L2"});
                week.Put("L2", 0, 0);
            }
            if (preset != Preset::None)
                b.Preset(preset == Preset::Own ? "L" : preset == Preset::Partner ? "L2" : "K", "0,");
            week.Lose("M", 1);
            ASSERT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
            const std::string before = SlotsOfEveryPlan(task, true);

            CTaskHelper helper(&task);
            if (repair) {
                RepairLostLessons(helper, nullptr);
            } else {
                helper.PlaceLostCourses();
                helper.PlaceLostCoursesRelaxed();
            }
            EXPECT_TRUE(ReportMatchesTables(task));
            EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
            if (preset == Preset::None) {
                EXPECT_TRUE(week.Lost().IsEmpty());
                EXPECT_EQ(SlotsOf(*math, true), std::vector<int>{0});
                continue;
            }
            EXPECT_EQ(week.Lost(), CWeekCount(1, false));
            EXPECT_EQ(SlotsOfEveryPlan(task, true), before);
        }
    }
}

// The report judges the timetable a run leaves, not what the run changed in it: 二班, outside the
// run's range, has 语文 on its teacher's fixed time from before the run. Every lesson of the range is
// placed, and the run says the rule is broken.
TEST(RunAfterTheTries, TheReportNamesABrokenRuleTheRunFoundAlready)
{
    SchoolBuilder b;
    ForenoonOnly(b, 2);
    b.Class("c1", "一班");
    b.Class("c2", "二班");
    b.Subject("sE", "语文");
    b.Teacher("tE", "语文老师");
    b.Teacher("tF", "数学老师");
    b.Course("E1", "c1", "sE", "tF", "2");
    CCourseInfo* kept = b.Course("E2", "c2", "sE", "tE", "1");
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tE", "0,");
    CScheduleTask& task = b.Task();
    task.SetCourseNode(kept, {}, false, {0, 0, 0}, 0);
    ASSERT_FALSE(ScheduleIsValid(task));

    CAutoRange range;
    range.SetClass({"c1"});
    const RunResult run = RunWithPasses(task, 1, &range);  // asserts the report matches the tables
    const std::string& report = run.report;
    EXPECT_EQ(run.stats.code, 1);
    EXPECT_NE(report.find("全部排完，但排课结果违反了排课规则"), std::string::npos) << report;
    EXPECT_EQ(report.find("排课成功"), std::string::npos) << report;
    EXPECT_NE(report.find("语文老师"), std::string::npos) << report;
}
