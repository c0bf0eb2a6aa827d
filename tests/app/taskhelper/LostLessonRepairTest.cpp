// The repair after the last try: a lost lesson whose only day is full goes there once the lessons
// in its way, of its class and of its teacher in other classes, move elsewhere, a double period as
// one block; where no timetable exists it gives up and leaves every table as it was.
#include "app/taskhelper/LostLessonRepair.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperCallback.h"

#include "support/EngineRun.h"
#include "platform/WindowMessages.h"
#include "support/EngineSchools.h"
#include "support/MessageRecorder.h"
#include "support/SchoolBuilder.h"
#include "support/CheckExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Variant {
    const char* name;
    bool preset = false;            // 一班's 物理 on Thursday is preset
    bool combined = false;          // 英语 is taught to 一班 and 二班 together
    bool teacherElsewhere = false;  // 数学's teacher teaches 三班 in both open Friday periods
    bool classFixed = false;        // 一班's free period is closed to it: no timetable exists
    bool lostBlock = false;         // a double period of 一班, which has one free period, is lost too
    bool civicsElsewhere = false;   // 政治's teacher teaches 三班 in both open Friday periods
};

// The plan's lessons in the working tables, at most one a day, but for one day with two in a row.
bool SpreadWithOneBlock(CScheduleTask& task, const char* planId)
{
    const CCourseTable& own = task.FindCourse(planId)->GetTable(true);
    int blocks = 0;
    for (int day = 0; day < 5; ++day) {
        if (!own.IsDayUsed(day, 2))
            continue;
        if (own.IsDayUsed(day, 3))
            return false;
        bool adjacent = false;
        for (int segment = 0; segment < 2; ++segment)
            for (int section = 0; section + 1 < zem::kSectionCount; ++section)
                adjacent = adjacent || (own.IsUsed(day, segment, section) && own.IsUsed(day, segment, section + 1));
        blocks += adjacent ? 1 : 100;
    }
    return blocks == 1;
}

// 一班's week is full but for Thursday's third period (-), and 数学 (M) lost its fifth lesson. It
// has one a day Monday to Thursday; its teacher's group closes Friday but for the third and fourth
// periods, which hold 英语's double period (Y):
//
//          Mon Tue Wed Thu Fri
//   fn1    M   M   M   M   A
//   fn2    Y   Y   Y   B   W
//   fn3    C   C   C   -   Y
//   fn4    D   D   D   Z   Y
//   af1-3  E,G,H every day
//
// Once 数学 takes a Friday period, 英语's block can only go to Thursday, where 物理 (B) or 政治 (Z)
// must leave for the Friday period the block left free.
class FullFriday {
public:
    explicit FullFriday(const Variant& v) : m_variant(v)
    {
        m_task.GetTaskSetting().SetStrictDistribution(true);
        m_b.Class("c1", "一班");
        m_b.Class("c2", "二班");
        m_b.Class("c3", "三班");
        const char* subjects[][3] = {{"M", "数学", "5"}, {"Y", "英语", "5"}, {"A", "体育", "1"}, {"B", "物理", "1"},
                                     {"W", "美术", "1"},  {"C", "化学", "3"}, {"D", "生物", "3"}, {"Z", "政治", "1"},
                                     {"E", "语文", "5"},  {"G", "历史", "5"}, {"H", "地理", "5"}};
        for (const auto& [id, name, count] : subjects) {
            m_b.Subject(std::string("s") + id, name);
            m_b.Teacher(std::string("t") + id, std::string(name) + "老师");
            m_b.Course(id, "c1", std::string("s") + id, std::string("t") + id, count);
        }
        CCourseInfo* english = m_task.FindCourse("Y");
        english->SetContinuousNodes(2);
        english->SetContinuousTimes(1);
        m_b.Group("g", "数学组", {"tM"});
        m_b.FixedTime<CFixedTimeOfTeacherGroup>(m_task.GetFixedTimeOfTeacherGroupList(), "g", "400,401,410,411,412,");
        if (v.combined) {
            m_b.Course("Y2", "c2", "sY", "tY", "5")->SetContinuousNodes(2);
            m_task.FindCourse("Y2")->SetContinuousTimes(1);
            m_b.Combined("yy", {"Y", "Y2"});
        }
        if (v.teacherElsewhere) {
            m_b.Subject("sX", "数学兴趣");
            m_b.Course("X1", "c3", "sM", "tM", "1");
            m_b.Course("X2", "c3", "sX", "tM", "1");
        }
        if (v.civicsElsewhere) {
            m_b.Subject("sV", "时事");
            m_b.Course("V1", "c3", "sZ", "tZ", "1");
            m_b.Course("V2", "c3", "sV", "tZ", "1");
        }
        if (v.preset)
            m_b.Preset("B", "301,");
        if (v.classFixed)
            m_b.FixedTime<CFixedTimeOfClass>(m_task.GetFixedTimeOfClassList(), "c1", "302,");
        if (v.lostBlock) {
            m_b.Subject("sQ", "书法");
            m_b.Teacher("tQ", "书法老师");
            m_b.Course("Q", "c1", "sQ", "tQ", "2")->SetContinuousNodes(2);
            m_task.FindCourse("Q")->SetContinuousTimes(1);
            m_task.GetLastReportInfo().GetTempCourseLostInfo()["Q"] = CWeekCount(2, false);
        }
        Fill();
        m_task.GetLastReportInfo().GetTempCourseLostInfo()["M"] = CWeekCount(1, false);
    }

    CScheduleTask& Task() { return m_task; }
    CWeekCount Lost() { return m_task.GetLastReportInfo().GetTempCourseLostCount(); }
    std::string At(const char* classId, int day, int segment, int section)
    {
        return m_task.GetClass(classId)->GetTable(true).GetNode(day, segment, section).data(1).GetCourseId();
    }

private:
    void Put(const char* planId, int day, int segment, int section)
    {
        CTaskHelper helper(&m_task);
        CCourseInfo* plan = m_task.FindCourse(planId);
        helper.SetCourseNode(&m_task.GetClass(plan->GetClassId())->GetTable(true), plan, "", {day, segment, section}, 0);
    }

    void Fill()
    {
        for (int day = 0; day < 5; ++day) {
            for (const auto& [section, planId] : {std::pair{0, "E"}, std::pair{1, "G"}, std::pair{2, "H"}})
                Put(planId, day, 1, section);
            if (day < 3) {
                for (const auto& [section, planId] :
                     {std::pair{0, "M"}, std::pair{1, "Y"}, std::pair{2, "C"}, std::pair{3, "D"}})
                    Put(planId, day, 0, section);
            }
        }
        Put("M", 3, 0, 0);
        Put("B", 3, 0, 1);
        Put("Z", 3, 0, 3);
        Put("A", 4, 0, 0);
        Put("W", 4, 0, 1);
        for (int section : {2, 3})
            Put("Y", 4, 0, section);
        if (m_variant.combined) {
            for (int day = 0; day < 3; ++day)
                Put("Y2", day, 0, 1);
            for (int section : {2, 3})
                Put("Y2", 4, 0, section);
        }
        if (m_variant.teacherElsewhere) {
            Put("X1", 4, 0, 2);
            Put("X2", 4, 0, 3);
        }
        if (m_variant.civicsElsewhere) {
            Put("V1", 4, 0, 2);
            Put("V2", 4, 0, 3);
        }
    }

    Variant m_variant;
    SchoolBuilder m_b;
    CScheduleTask& m_task = m_b.Task();
};

// Where every plan's lessons are in the working tables, and what every class's slots hold. With the
// validator's word that the teachers' and rooms' tables agree, equal texts mean equal timetables;
// a teacher's cell may show either plan of a combined lesson.
std::string PlacedLessons(CScheduleTask& task)
{
    std::string out = SlotsOfEveryPlan(task, true);
    for (const char* classId : {"c1", "c2", "c3"}) {
        const CCourseTable& table = task.GetClass(classId)->GetTable(true);
        for (int day = 0; day < 5; ++day)
            for (int segment = 0; segment < 2; ++segment)
                for (int section = 0; section < zem::kSectionCount; ++section)
                    out += table.GetNode(day, segment, section).data(1).GetCourseId() + ",";
        out += "\n";
    }
    return out;
}

// Where nothing can be placed every walk takes all its tries, and walks again while few lessons are
// out, and so does the reshuffle of whole days: fewer tries keep such cases quick.
LostLessonRepairBounds ShortWalks(LostLessonRepairBounds bounds)
{
    bounds.walkTries = bounds.walkAgainTries = bounds.quickWalkTries = 5000;
    bounds.wholeWalks = bounds.walks;
    bounds.reshuffleTries = bounds.reshuffleTotal = 5000;
    return bounds;
}

// No rounds, and a walk that moves each lesson in the way by its own steps, no chain of moves.
LostLessonRepairBounds WalkAlone()
{
    LostLessonRepairBounds bounds;
    bounds.tries = bounds.laterTries = 0;
    bounds.walkDepth = 0;
    return bounds;
}

// The rounds' search that moves lessons out of the way alone, with a budget of `tries` for each
// round, or `perLost` for each lesson lost where that is more.
LostLessonRepairBounds DepthSearchAlone(int tries, int perLost)
{
    LostLessonRepairBounds bounds;
    bounds.tries = bounds.laterTries = tries;
    bounds.triesPerLost = bounds.laterTriesPerLost = perLost;
    bounds.chainLinks = 0;
    bounds.swapTries = 0;
    bounds.walkTries = 0;
    bounds.quickTriesPerLesson = 0;
    bounds.reshuffleTries = 0;
    return bounds;
}

// A teacher free only in the given periods of the week (day * 100 + segment * 10 + section).
void TeacherFreeOnlyIn(SchoolBuilder& b, const std::string& teacherId, std::initializer_list<int> open)
{
    std::string closed;
    for (int day = 0; day < 5; ++day)
        for (const auto& [segment, sections] : {std::pair{0, 4}, std::pair{1, 3}})
            for (int section = 0; section < sections; ++section)
                if (std::find(open.begin(), open.end(), day * 100 + segment * 10 + section) == open.end())
                    closed += std::to_string(day) + std::to_string(segment) + std::to_string(section) + ",";
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), teacherId, closed);
}

// The swaps of two periods with every other search off.
LostLessonRepairBounds SwapsAlone()
{
    LostLessonRepairBounds bounds;
    bounds.depth = bounds.deeperDepth = 0;
    bounds.chainLinks = 0;
    bounds.walkTries = 0;
    bounds.quickTriesPerLesson = 0;
    bounds.reshuffleTries = 0;
    return bounds;
}

// The reshuffle of whole days with every other search off.
LostLessonRepairBounds ReshuffleAlone()
{
    LostLessonRepairBounds bounds = SwapsAlone();
    bounds.swapRounds = 0;
    bounds.reshuffleTries = LostLessonRepairBounds{}.reshuffleTries;
    return bounds;
}

// 音乐's teacher tK, free only on Monday's first period.
void MusicTeacherFreeOnlyOnMondayFirst(SchoolBuilder& b)
{
    b.Subject("sK", "音乐");
    b.Teacher("tK", "音乐老师");
    TeacherFreeOnlyIn(b, "tK", {0});
}

// 数学's fifth lesson is placed, 英语's block whole, and every rule holds: the preset where it was,
// the combined block in both classes, 数学's teacher in one place at a time.
void ExpectTheFifthLessonPlaced(FullFriday& school, const Variant& v)
{
    CScheduleTask& task = school.Task();
    EXPECT_TRUE(ReportMatchesTables(task));
    EXPECT_TRUE(school.Lost().IsEmpty());
    EXPECT_EQ(LessonsOf(*task.FindCourse("M"), true), CWeekCount(5, false));
    EXPECT_TRUE(SpreadWithOneBlock(task, "Y"));
    EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    if (v.preset) {
        EXPECT_EQ(school.At("c1", 3, 0, 1), "B");
    }
    if (v.combined) {
        EXPECT_EQ(SlotsOf(*task.FindCourse("Y2"), true), SlotsOf(*task.FindCourse("Y"), true));
    }
    if (v.teacherElsewhere) {
        EXPECT_TRUE(school.At("c3", 4, 0, 2).empty() || school.At("c3", 4, 0, 3).empty());
    }
    if (v.civicsElsewhere) {
        EXPECT_EQ(LessonsOf(*task.FindCourse("V1"), true), CWeekCount(1, false));
        EXPECT_EQ(LessonsOf(*task.FindCourse("V2"), true), CWeekCount(1, false));
    }
}

}  // namespace

// The passes after a try cannot place the lesson: they never move a double period. The repair does,
// and every rule holds; so does its walk on its own, the lessons in the way going out and coming
// back one step after the other, and its rounds on the tries they have for each lesson lost.
TEST(LostLessonRepair, PlacesTheFifthLessonBehindADoublePeriod)
{
    const std::pair<const char*, LostLessonRepairBounds> searches[] = {
            {"rounds", {}},
            {"the walk alone", WalkAlone()},
            {"rounds without tries of their own, but for each lesson lost", DepthSearchAlone(0, 5000)}};
    for (const auto& [search, bounds] : searches) {
        for (const Variant& v : {Variant{"plain"}, Variant{"preset", true}, Variant{"combined", false, true},
                                 Variant{"preset and combined", true, true},
                                 Variant{"teacher elsewhere", false, false, true}}) {
            SCOPED_TRACE(std::string(search) + ", " + v.name);
            FullFriday school(v);
            CScheduleTask& task = school.Task();
            ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));
            CTaskHelper helper(&task);
            helper.PlaceLostCourses();
            helper.PlaceLostCoursesRelaxed();
            ASSERT_EQ(school.Lost(), CWeekCount(1, false));

            EXPECT_EQ(RepairLostLessons(helper, nullptr, bounds), 1);
            EXPECT_TRUE(task.GetLastReportInfo().GetTempCourseLostInfo().empty());
            ExpectTheFifthLessonPlaced(school, v);
        }
    }
}

// A lost single lesson of a plan with a double period goes to a day without its lessons: the day
// maximum of two the block needs is not a second day of two under strict distribution.
TEST(LostLessonRepair, ASingleLessonOfAPlanWithADoublePeriodTakesADayOfItsOwn)
{
    SchoolBuilder b;
    CScheduleTask& task = b.Task();
    task.GetTaskSetting().SetStrictDistribution(true);
    b.Class("c1", "一班");
    b.Subject("sY", "英语");
    b.Teacher("tY", "英语老师");
    CCourseInfo* english = b.Course("Y", "c1", "sY", "tY", "5");
    english->SetContinuousNodes(2);
    english->SetContinuousTimes(1);
    CTaskHelper helper(&task);
    CCourseTable* table = &task.GetClass("c1")->GetTable(true);
    // The block on Monday, one lesson each on Tuesday and Wednesday; the fifth is lost.
    for (const tagTABLE_NODE& node : {tagTABLE_NODE{0, 0, 0}, tagTABLE_NODE{0, 0, 1}, tagTABLE_NODE{1, 0, 0},
                                      tagTABLE_NODE{2, 0, 0}})
        helper.SetCourseNode(table, english, "", node, 0);
    task.GetLastReportInfo().GetTempCourseLostInfo()["Y"] = CWeekCount(1, false);
    ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));

    EXPECT_EQ(RepairLostLessons(helper, nullptr), 1);
    EXPECT_TRUE(ReportMatchesTables(task));
    EXPECT_EQ(LessonsOf(*english, true), CWeekCount(5, false));
    EXPECT_TRUE(SpreadWithOneBlock(task, "Y"));
    EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
}

// With every other search off, the reshuffle of whole days places 数学 on Friday: 英语's double
// period goes to Thursday, in 二班 too when the two classes share it, and 物理 or 政治 (whichever is
// no preset) takes the Friday period left. Where 数学's teacher teaches 三班 in both Friday periods,
// 三班's day is reshuffled too; so it is where 政治's teacher does and 物理 is a preset, 政治 being the
// one to go to Friday. Where no timetable exists it places nothing and the tables stay.
TEST(LostLessonRepair, TheReshuffleOfWholeDaysMovesTheLessonsOfTheClassesAndTeachersTogether)
{
    struct Case {
        Variant variant;
        LostLessonRepairBounds bounds;
        int placed;
    };
    LostLessonRepairBounds off = ReshuffleAlone();
    off.reshuffleTries = 0;
    for (const Case& c : {Case{Variant{"two days of one class"}, ReshuffleAlone(), 1},
                          Case{Variant{"a combined double period", false, true}, ReshuffleAlone(), 1},
                          Case{Variant{"a preset stays", true, true}, ReshuffleAlone(), 1},
                          Case{Variant{"the teacher's other class", false, false, true}, ReshuffleAlone(), 1},
                          Case{Variant{"the other class of a teacher in the way", true, false, false, false, false, true},
                               ReshuffleAlone(), 1},
                          Case{Variant{"no timetable", true, true, true, true}, ReshuffleAlone(), 0},
                          Case{Variant{"no reshuffle", false, false, true}, off, 0}}) {
        const Variant& v = c.variant;
        SCOPED_TRACE(v.name);
        FullFriday school(v);
        CScheduleTask& task = school.Task();
        const std::string before = PlacedLessons(task);
        CTaskHelper helper(&task);

        EXPECT_EQ(RepairLostLessons(helper, nullptr, c.bounds), c.placed);
        if (c.placed) {
            ExpectTheFifthLessonPlaced(school, v);
        } else {
            EXPECT_TRUE(ReportMatchesTables(task));
            EXPECT_EQ(PlacedLessons(task), before);
        }
    }
}

// Where no timetable exists, or the way needs more moves than allowed or tries than it has, or the
// run is stopping, the repair places nothing and every table stays as it was.
TEST(LostLessonRepair, GivesUpWithinItsBoundsLeavingTheTables)
{
    struct Case {
        const char* name;
        Variant variant;
        LostLessonRepairBounds bounds;
        bool stop = false;
    };
    LostLessonRepairBounds shallow;
    shallow.depth = shallow.deeperDepth = 1;
    shallow.walkTries = 0;
    shallow.reshuffleTries = 0;
    LostLessonRepairBounds deep;
    deep.depth = 6;
    deep.triesPerLesson = deep.tries = 50000;
    for (const Case& c : {Case{"no timetable", Variant{"", false, false, false, true}, ShortWalks({})},
                          Case{"no timetable, deeper", Variant{"", true, true, true, true}, ShortWalks(deep)},
                          Case{"no timetable, the walk alone", Variant{"", true, true, true, true},
                               ShortWalks(WalkAlone())},
                          Case{"one move too deep", Variant{"plain"}, shallow},
                          Case{"rounds without tries", Variant{"plain"}, DepthSearchAlone(0, 0)},
                          Case{"stopping", Variant{"plain"}, {}, true}}) {
        SCOPED_TRACE(c.name);
        FullFriday school(c.variant);
        CScheduleTask& task = school.Task();
        const std::string before = PlacedLessons(task);
        std::atomic<bool> stop{c.stop};
        CTaskHelper helper(&task);
        helper.SetStopFlag(&stop);
        EXPECT_EQ(RepairLostLessons(helper, nullptr, c.bounds), 0);
        EXPECT_TRUE(ReportMatchesTables(task));
        EXPECT_EQ(school.Lost(), CWeekCount(1, false));
        EXPECT_EQ(PlacedLessons(task), before);
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// The quick repair places 数学's lesson but not the double period no week has room for: it goes
// back, lost lessons too, and the whole repair ends where it ends without it.
TEST(LostLessonRepair, AQuickRepairThatFallsShortGoesBack)
{
    LostLessonRepairBounds noQuick = ShortWalks({});
    noQuick.quickTriesPerLesson = 0;
    std::string expected;
    for (const LostLessonRepairBounds& bounds : {noQuick, ShortWalks({})}) {
        FullFriday school(Variant{"lost block", false, false, false, false, true});
        CScheduleTask& task = school.Task();
        CTaskHelper helper(&task);
        EXPECT_EQ(RepairLostLessons(helper, nullptr, bounds), 1);
        EXPECT_TRUE(ReportMatchesTables(task));
        EXPECT_EQ(LessonsOf(*task.FindCourse("M"), true), CWeekCount(5, false));
        EXPECT_EQ(school.Lost(), CWeekCount(2, false));
        EXPECT_EQ(task.GetLastReportInfo().GetTempCourseLostInfo().count("M"), 0u);
        if (expected.empty())
            expected = PlacedLessons(task);
        else
            EXPECT_EQ(PlacedLessons(task), expected);
    }
}

// A combined lesson of three classes whose teacher is free only on Monday's first period, where
// each class has a lesson of its own: the search that moves lessons out of the way moves all three,
// one for each class, and puts the combined lesson there; no walk is needed.
TEST(LostLessonRepair, ACombinedLessonMovesALessonOfEachOfItsClasses)
{
    SchoolBuilder b;
    CScheduleTask& task = b.Task();
    MusicTeacherFreeOnlyOnMondayFirst(b);
    CTaskHelper helper(&task);
    for (const std::string n : {"1", "2", "3"}) {
        b.Class("c" + n, n + "班");
        b.Subject("s" + n, "科目" + n);
        b.Teacher("t" + n, "老师" + n);
        b.Course("K" + n, "c" + n, "sK", "tK", "1");
        CCourseInfo* own = b.Course("P" + n, "c" + n, "s" + n, "t" + n, "1");
        helper.SetCourseNode(&task.GetClass("c" + n)->GetTable(true), own, "", {0, 0, 0}, 0);
        task.GetLastReportInfo().GetTempCourseLostInfo()["K" + n] = CWeekCount(1, false);
    }
    b.Combined("kk", {"K1", "K2", "K3"});
    ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));
    LostLessonRepairBounds noWalk;
    noWalk.walkTries = 0;

    EXPECT_EQ(RepairLostLessons(helper, nullptr, noWalk), 1);
    EXPECT_TRUE(task.GetLastReportInfo().GetTempCourseLostInfo().empty());
    for (const std::string n : {"1", "2", "3"}) {
        EXPECT_EQ(task.GetClass("c" + n)->GetTable(true).GetNode(0, 0, 0).data(1).GetCourseId(), "K" + n);
        EXPECT_EQ(LessonsOf(*task.FindCourse("P" + n), true), CWeekCount(1, false));
    }
    EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
}

// A combined lesson of two classes whose teacher is free only on Monday's first period, where each
// class has a lesson of its own, with every other search off: the swaps of two periods move each
// class's lesson to a period that class has free. A preset in the way never moves, and without
// swaps the lesson stays lost; either way the tables stay as they were.
TEST(LostLessonRepair, SwapsOfTwoPeriodsFreeAPeriodForEachClassOfACombinedLesson)
{
    struct Case {
        const char* name;
        int swapRounds;
        bool preset;
        int placed;
    };
    for (const Case& c : {Case{"swaps", 8, false, 1}, Case{"no swaps", 0, false, 0}, Case{"a preset in the way", 8, true, 0}}) {
        SCOPED_TRACE(c.name);
        SchoolBuilder b;
        CScheduleTask& task = b.Task();
        MusicTeacherFreeOnlyOnMondayFirst(b);
        for (const std::string n : {"1", "2"}) {
            b.Class("c" + n, n + "班");
            b.Subject("s" + n, "科目" + n);
            b.Teacher("t" + n, "老师" + n);
            b.Course("K" + n, "c" + n, "sK", "tK", "1");
            b.Course("P" + n, "c" + n, "s" + n, "t" + n, "1");
            task.GetLastReportInfo().GetTempCourseLostInfo()["K" + n] = CWeekCount(1, false);
        }
        b.Combined("kk", {"K1", "K2"});
        if (c.preset)
            b.Preset("P2", "000,");
        CTaskHelper helper(&task);
        for (const std::string n : {"1", "2"})
            helper.SetCourseNode(&task.GetClass("c" + n)->GetTable(true), task.FindCourse("P" + n), "", {0, 0, 0}, 0);
        ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));
        LostLessonRepairBounds swapsAlone = SwapsAlone();
        swapsAlone.swapRounds = c.swapRounds;

        EXPECT_EQ(RepairLostLessons(helper, nullptr, swapsAlone), c.placed);
        EXPECT_TRUE(ReportMatchesTables(task));
        for (const std::string n : {"1", "2"}) {
            const std::string atMonday = task.GetClass("c" + n)->GetTable(true).GetNode(0, 0, 0).data(1).GetCourseId();
            EXPECT_EQ(atMonday, c.placed ? "K" + n : "P" + n);
            EXPECT_EQ(LessonsOf(*task.FindCourse("P" + n), true), CWeekCount(1, false));
        }
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// 一班's 音乐 (K) is lost: its teacher is free only on Monday's first period, where 一班 has 物理
// (P), one of its two lessons, the other on Tuesday. 一班 is free only on Tuesday's first period,
// or on Wednesday's too. With every other search off, the swaps of two periods move 物理 to a day
// it has no lesson on, or nowhere: never a second lesson on Tuesday beyond its one a day.
TEST(LostLessonRepair, SwapsAcrossDaysKeepAPlansDayLimit)
{
    struct Case {
        const char* name;
        std::vector<int> free;
        int placed;
        std::vector<int> physics;
    };
    for (const Case& c : {Case{"free only on Tuesday", {100}, 0, {0, 101}},
                          Case{"free on Tuesday and Wednesday", {100, 200}, 1, {101, 200}}}) {
        SCOPED_TRACE(c.name);
        SchoolBuilder b;
        CScheduleTask& task = b.Task();
        task.GetTaskSetting().SetStrictDistribution(true);
        MusicTeacherFreeOnlyOnMondayFirst(b);
        b.Class("c1", "一班");
        for (const auto& [id, name] : {std::pair{"P", "物理"}, std::pair{"F", "语文"}}) {
            b.Subject(std::string("s") + id, name);
            b.Teacher(std::string("t") + id, std::string(name) + "老师");
        }
        b.Course("K", "c1", "sK", "tK", "1");
        b.Course("P", "c1", "sP", "tP", "2");
        b.Course("F", "c1", "sF", "tF", std::to_string(35 - 2 - static_cast<int>(c.free.size())).c_str());
        CTaskHelper helper(&task);
        CCourseTable* table = &task.GetClass("c1")->GetTable(true);
        for (int day = 0; day < 5; ++day)
            for (const auto& [segment, sections] : {std::pair{0, 4}, std::pair{1, 3}})
                for (int section = 0; section < sections; ++section) {
                    const int slot = day * 100 + segment * 10 + section;
                    if (std::find(c.free.begin(), c.free.end(), slot) == c.free.end())
                        helper.SetCourseNode(table, task.FindCourse(slot == 0 || slot == 101 ? "P" : "F"), "",
                                             {day, segment, section}, 0);
                }
        task.GetLastReportInfo().GetTempCourseLostInfo()["K"] = CWeekCount(1, false);
        ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));

        EXPECT_EQ(RepairLostLessons(helper, nullptr, SwapsAlone()), c.placed);
        EXPECT_TRUE(ReportMatchesTables(task));
        EXPECT_EQ(SlotsOf(*task.FindCourse("P"), true), c.physics);
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// 一班's 音乐 (K) is lost: its teacher is free only on Monday's first period, where 一班 has 历史
// (H) in the 史地室 of one place. 历史's teacher is free only then and on Monday's second period,
// where 二班's 地理 (L) holds the room. The searches count a lesson holding a full room as in the
// way: 地理 takes the period and the room 历史 leaves, by the depth-first moves as by the swaps of
// two periods. A preset in the room never moves, and the tables stay as they were.
TEST(LostLessonRepair, ALessonHoldingAFullRoomMovesOutOfTheWay)
{
    struct Case {
        const char* name;
        bool swapsAlone;
        bool preset;
        int placed;
    };
    for (const Case& c : {Case{"depth-first moves", false, false, 1}, Case{"swaps of two periods", true, false, 1},
                          Case{"a preset in the room", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        SchoolBuilder b;
        CScheduleTask& task = b.Task();
        MusicTeacherFreeOnlyOnMondayFirst(b);
        b.Room("r", "史地室", 1);
        b.Subject("sH", "历史");
        b.Subject("sL", "地理");
        b.Teacher("tH", "历史老师");
        b.Teacher("tL", "地理老师");
        TeacherFreeOnlyIn(b, "tH", {0, 1});
        b.Class("c1", "一班");
        b.Class("c2", "二班");
        b.Course("K", "c1", "sK", "tK", "1");
        b.Course("H", "c1", "sH", "tH", "1", "r");
        b.Course("L", "c2", "sL", "tL", "1", "r");
        if (c.preset)
            b.Preset("L", "001,");
        CTaskHelper helper(&task);
        helper.SetCourseNode(&task.GetClass("c1")->GetTable(true), task.FindCourse("H"), "r", {0, 0, 0}, 0);
        helper.SetCourseNode(&task.GetClass("c2")->GetTable(true), task.FindCourse("L"), "r", {0, 0, 1}, 0);
        task.GetLastReportInfo().GetTempCourseLostInfo()["K"] = CWeekCount(1, false);
        ASSERT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced)));
        const std::string before = SlotsOfEveryPlan(task, true);
        const LostLessonRepairBounds bounds = c.swapsAlone ? SwapsAlone() : ShortWalks({});

        EXPECT_EQ(RepairLostLessons(helper, nullptr, bounds), c.placed);
        EXPECT_TRUE(ReportMatchesTables(task));
        if (c.placed) {
            EXPECT_EQ(SlotsOf(*task.FindCourse("K"), true), std::vector<int>{0});
            EXPECT_EQ(SlotsOf(*task.FindCourse("H"), true), std::vector<int>{1});
            EXPECT_EQ(LessonsOf(*task.FindCourse("L"), true), CWeekCount(1, false));
        } else {
            EXPECT_EQ(SlotsOfEveryPlan(task, true), before);
        }
        EXPECT_TRUE(ValidateSchedule(task, true).IsClean()) << ValidateSchedule(task, true).Text();
    }
}

// Lessons outside the run's range stay where they are, even when moving them is the only way.
TEST(LostLessonRepair, LeavesClassesOutsideTheRange)
{
    FullFriday school(Variant{"combined", false, true});
    CScheduleTask& task = school.Task();
    const std::string before = PlacedLessons(task);
    CAutoRange range;
    range.SetClass({"c1"});
    CTaskHelper helper(&task);
    EXPECT_EQ(RepairLostLessons(helper, &range), 0);
    EXPECT_TRUE(ReportMatchesTables(task));
    EXPECT_EQ(PlacedLessons(task), before);
    range.SetClass({"c1", "c2"});
    EXPECT_EQ(RepairLostLessons(helper, &range), 1);
    EXPECT_TRUE(ReportMatchesTables(task));
}

// After a walk that placed some, another starts only from few lessons out (no more than
// `walkPatientFrom`), and always while no more than `fewLeft` are out, up to `walks` (in a whole
// repair `wholeWalks`). The bar takes
// a step as each walk starts and where the walks stop early. One lesson fits the empty week at
// once; the other's teacher is free only where a teacher it must not teach beside has a preset, which
// no count of periods shows, so the walks alone decide when to stop.
TEST(LostLessonRepair, AnotherWalkStartsOnlyFromFewLessonsOut)
{
    struct Case {
        const char* name;
        int walkPatientFrom;
        int fewLeft;
        std::vector<std::pair<int, int>> reports;  // the bar's percent and the lessons still lost
        LostLessonRepairPart part = LostLessonRepairPart::Walks;
    };
    const Case cases[] = {
            {"many out: the first walk is the last", 0, 0, {{0, 2}, {25, 1}, {100, 1}}},
            {"few out: again after a walk that placed some", 1, 0, {{0, 2}, {25, 1}, {50, 1}, {100, 1}}},
            {"no more than fewLeft out: every walk", 0, 1, {{0, 2}, {25, 1}, {50, 1}, {75, 1}, {100, 1}}},
            // The rounds take the bar's first 80 %.
            {"a whole repair: up to wholeWalks", 0, 1, {{10, 1}, {20, 1}, {40, 1}, {60, 1}, {80, 1}, {80, 1}, {90, 1}, {100, 1}},
             LostLessonRepairPart::Whole}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchoolBuilder b;
        CScheduleTask& task = b.Task();
        task.GetTaskSetting().SetStrictDistribution(false);
        b.Class("c3", "三班");
        b.Subject("s3", "英语");
        b.Teacher("t3", "英语老师");
        b.Course("easy", "c3", "s3", "t3", "1");
        HiddenUnplaceableLesson(b);
        {
            // The preset lesson stands where the run put it.
            CTaskHelper placing(&task);
            placing.SetCourseNode(&task.GetClass("cg")->GetTable(true), task.FindCourse("guarded"), "", {0, 0, 0}, 0);
        }
        CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetTempCourseLostInfo();
        lost["easy"] = lost["never"] = CWeekCount(1, false);
        LostLessonRepairBounds bounds = WalkAlone();
        bounds.walks = 4;
        bounds.wholeWalks = 2;
        // Nothing but the walks in a whole repair too.
        bounds.quickTriesPerLesson = bounds.reshuffleTries = 0;
        bounds.walkTries = bounds.walkAgainTries = 200;
        bounds.walkPatientFrom = c.walkPatientFrom;
        bounds.fewLeft = c.fewLeft;
        std::vector<std::pair<int, int>> reports;
        bounds.progress = [&reports](int percent, int lessonsLost) { reports.emplace_back(percent, lessonsLost); };
        CTaskHelper helper(&task);

        EXPECT_EQ(RepairLostLessons(helper, nullptr, bounds, c.part), 1);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(lost.count("easy"), 0u);
        EXPECT_TRUE(ReportMatchesTables(task));
    }
}

namespace {

// Holds the engine at each of the repair's reports until the test has read what it told the window.
class ReportLatch {
public:
    // On the engine's thread.
    void operator()(int percent, int)
    {
        std::unique_lock lock(m_mutex);
        m_percent = percent;
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_held; });
    }
    // Waits until the engine is held at a report (true) or its run has ended (false).
    bool WaitHeld(const CCore& core)
    {
        std::unique_lock lock(m_mutex);
        // A run that ends reports nothing more: its end is asked for between short waits.
        while (!m_held)
            if (!core.IsRunning() || m_changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_held; }))
                return m_held;
        return true;
    }
    int Percent()
    {
        std::lock_guard lock(m_mutex);
        return m_percent;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_percent = -1;
};

// Where the run's bar falls within a phase, as the window shows the engine's messages: a phase is
// what its status line says, its counts aside, and its bar may start again only at once after the
// line that names it. Empty when it never falls.
std::string BarFallsWithinAPhase(const std::vector<RecordingTarget::Message>& messages)
{
    auto phaseOf = [](std::string text) {
        std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
        return text;
    };
    std::string phase;
    bool named = false;  // the message before named another phase
    int bar = 0;
    for (const RecordingTarget::Message& m : messages) {
        if (m.id != WM_SCHEDULE_PROGRESS)
            continue;
        if (m.wParam == 1) {
            if (static_cast<int>(m.lParam) < bar && !named)
                return "from " + std::to_string(bar) + " to " + std::to_string(m.lParam) + " under \"" + phase + "\"";
            bar = static_cast<int>(m.lParam);
        }
        named = m.wParam == 0 && phaseOf(m.text) != phase;
        if (m.wParam == 0)
            phase = phaseOf(m.text);
    }
    return {};
}

}  // namespace

// The run's bar never goes back within a phase, and each phase's status line says what it does: the
// repair of the best try, the later tries, the kept try's repair again. The engine is held at each of
// the repair's reports while what it told the window is read.
TEST(LostLessonRepair, TheRunBarNeverFallsWithinAPhase)
{
    SchoolBuilder b;
    SmallSchool(b);
    HiddenUnplaceableLesson(b);
    CScheduleTask& task = b.Task();
    RecordingTarget target;
    std::atomic<bool> stop{false};
    ReportLatch latch;
    CoreRunOptions options = TestOptions(3);
    options.tries = 3;
    options.laterTries = 2;
    options.repairObserver = std::ref(latch);
    CCore core(task);
    core.Init(&target);
    core.SetOptions(options);
    core.SetCallback(MakeTaskHelperCallback(task, stop, [&core](int percent, int lost) { core.ReportRepair(percent, lost); }));
    core.Start();
    int holds = 0;
    while (latch.WaitHeld(core)) {
        ++holds;
        const std::vector<RecordingTarget::Message> told = target.Messages();
        EXPECT_EQ(BarFallsWithinAPhase(told), "") << "at report " << holds;
        const auto bar = std::find_if(told.rbegin(), told.rend(), [](const auto& m) { return m.wParam == 1; });
        ASSERT_NE(bar, told.rend());
        EXPECT_GE(static_cast<int>(bar->lParam), latch.Percent());
        latch.Release();
    }
    core.Wait();
    EXPECT_GE(holds, 2);
    EXPECT_EQ(BarFallsWithinAPhase(target.Messages()), "");
    const std::vector<std::string> texts = target.StatusTexts();
    for (const char* said : {"正在补排未排上的课程，还有 1 节课未排，请稍候...", "正在重新排课 2 次，以补排未排上的课程，请稍候...",
                             "正在继续补排未排上的课程，还有 1 节课未排，请稍候..."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), said), texts.end()) << said << "\n" << testing::PrintToString(texts);
}

// In a run: a lesson no timetable can hold stays lost and the report says so; the run window is
// told of the repair while it works.
TEST(LostLessonRepair, AnInfeasibleRunStillLosesWhatItMust)
{
    SchoolBuilder b;
    SmallSchool(b);
    UnplaceableLesson(b);
    CScheduleTask& task = b.Task();
    MessageRecorder recorder;
    RecordingTarget target;
    std::atomic<bool> stop{false};
    CoreRunOptions options = TestOptions(3);
    options.tries = 5;
    const CoreRunStats stats = RunEngine(task, options, &target, nullptr, MakeTaskHelperCallback(task, stop));
    EXPECT_TRUE(ReportMatchesTables(task, false));
    EXPECT_EQ(stats.code, 3);
    EXPECT_EQ(stats.lost, CWeekCount(1, false));
    // The repair told the run the lesson has no period, so the run did not go again for it.
    EXPECT_EQ(stats.runsAgain, 0);
    const CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetCourseLostInfo();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost.begin()->first, "never");
    EXPECT_NE(task.GetLastReportInfo().GetReportInfo().find("教师:没空老师 周课时:1）每周还有 1 节课未排"),
              std::string::npos)
        << task.GetLastReportInfo().GetReportInfo();
    const std::vector<std::string> texts = target.StatusTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "正在补排未排上的课程，请稍候..."), texts.end());
    EXPECT_TRUE(ScheduleIsValid(task));
    EXPECT_TRUE(WorkingEqualsCommitted(task));
}

// A plan of 20 lessons whose own fixed times and daily maximum leave it 17 periods: every try loses
// 3, the repair proves no timetable holds them, and the run stops there, with no search, no later
// tries and no go again, its report naming the 3.
TEST(LostLessonRepair, ARunShortByWhatNoTimetableHoldsStopsAtOnce)
{
    SchoolBuilder b;
    b.Task().GetTaskSetting().SetStrictDistribution(true);
    b.Subject("s", "语文");
    b.Teacher("t", "王老师");
    b.Class("c1", "一班");
    b.Course("p", "c1", "s", "t", "20");
    // Monday keeps one period of its seven; the other days take at most 4 each.
    b.FixedTime<CFixedTimeOfCourse>(b.Task().GetFixedTimeOfCourseList(), "p", "1,2,3,10,11,12,");
    CScheduleTask& task = b.Task();
    MessageRecorder recorder;  // the task has no folder to save to
    std::atomic<bool> stop{false};
    std::vector<int> reported;
    CoreRunOptions options = TestOptions(3);
    options.repairObserver = [&reported](int, int lost) { reported.push_back(lost); };
    CCore core(task);
    RecordingTarget target;
    core.Init(&target);
    core.SetOptions(options);
    core.SetCallback(MakeTaskHelperCallback(task, stop, [&core](int percent, int lost) { core.ReportRepair(percent, lost); }));
    core.Start();
    core.Wait();
    const CoreRunStats& stats = core.GetStats();
    EXPECT_EQ(stats.code, 3);
    EXPECT_EQ(stats.lost, CWeekCount(3, false));
    EXPECT_EQ(stats.runsAgain, 0);
    EXPECT_EQ(stats.laterTries, 0);
    EXPECT_EQ(task.GetLastReportInfo().GetUnplaceableLessons(), 3);
    // The repair said 3 from its start to its end: it moved nothing.
    EXPECT_FALSE(reported.empty());
    EXPECT_TRUE(std::all_of(reported.begin(), reported.end(), [](int lost) { return lost == 3; }))
        << testing::PrintToString(reported);
    const std::string& report = task.GetLastReportInfo().GetReportInfo();
    EXPECT_NE(report.find("（班级:一班 课程:语文 教师:王老师 周课时:20）每周还有 3 节课未排"), std::string::npos) << report;
    EXPECT_TRUE(ScheduleIsValid(task));
}

// The run window's last count is the report's, in one unit: a lesson of several classes together
// is one lesson, however many classes' plans list it.
TEST(LostLessonRepair, TheWindowsLastCountIsTheReports)
{
    struct Case {
        const char* what;
        std::vector<std::string> classes;  // of the lost plans
        bool combined;
        int lessons;
    };
    const std::vector<Case> cases{
            {"a lesson of three classes together", {"c1", "c2", "c3"}, true, 1},
            {"a lesson in each of two classes", {"c1", "c2"}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SchoolBuilder b;
        SmallSchool(b);
        b.Teacher("busy", "没空老师");
        b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "busy",
                                         "0,1,2,3,10,11,12,100,101,102,103,110,111,112,200,201,202,203,210,211,212,"
                                         "300,301,302,303,310,311,312,400,401,402,403,410,411,412,");
        std::vector<std::string> plans;
        for (const std::string& cls : c.classes) {
            plans.push_back("never-" + cls);
            b.Course(plans.back(), cls, "s3", "busy", "1");
        }
        if (c.combined)
            b.Combined("together", {plans[0], plans[1], plans[2]});
        CScheduleTask& task = b.Task();
        MessageRecorder recorder;  // the task has no folder to save to
        std::atomic<bool> stop{false};
        CCore core(task);
        RecordingTarget target;
        core.Init(&target);
        core.SetOptions(TestOptions(3));
        core.SetCallback(MakeTaskHelperCallback(task, stop, [&core](int percent, int lost) { core.ReportRepair(percent, lost); }));
        core.Start();
        core.Wait();
        ASSERT_EQ(core.GetStats().code, 3);
        const std::string said = "还有 " + std::to_string(c.lessons) + " 节课未排";
        const std::vector<std::string> texts = target.StatusTexts();
        // The task has no folder, so the last line says the result was not saved.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts.back().rfind("排课完成", 0), 0u) << texts.back();
        EXPECT_EQ(texts[texts.size() - 2], "排课结束，" + said) << testing::PrintToString(texts);
        const std::string& report = task.GetLastReportInfo().GetReportInfo();
        EXPECT_NE(report.find("以上共有 " + std::to_string(c.lessons) + " 节课未排（几个班合班上的一节课只计一次）"),
                  std::string::npos)
            << report;
    }
}
