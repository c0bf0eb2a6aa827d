// The lessons no timetable can hold: a bound the repair stops at and a run short by no more does not
// go again for, so it must never be above what a timetable loses (or the repair would stop short)
// and should find the plain shortages a school office makes.
#include "app/taskhelper/UnplaceableLessons.h"
#include "app/taskhelper/TaskHelper.h"

#include "support/SchoolBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// 5 days of 5 forenoon periods, strict spreading; each plan of five lessons may hold one a day.
class FiveByFive {
public:
    FiveByFive()
    {
        CSchoolStructure& week = m_b.Task().GetSchoolStructure();
        // 5 periods in section 0 and none in section 1 give 25 periods a week, day by day in one
        // forenoon.
        week.SetSectionNodeMaxCount(0, 5, true);
        week.SetSectionNodeMaxCount(1, 0, true);
        week.RefreshData();
        m_b.Task().GetTaskSetting().SetStrictDistribution(true);
    }

    SchoolBuilder& B() { return m_b; }

    // Plans of five lessons of teacher `teacherId` in the classes c1..c`classes`.
    void TeacherOfClasses(const std::string& teacherId, int classes)
    {
        m_b.Teacher(teacherId, "老师" + teacherId);
        m_b.Subject("s" + teacherId, "科目" + teacherId);
        for (int k = 1; k <= classes; ++k) {
            const std::string cls = "c" + std::to_string(k);
            if (!m_b.Task().GetClass(cls))
                m_b.Class(cls, "班" + std::to_string(k));
            m_b.Course(teacherId + cls, cls, "s" + teacherId, teacherId, "5");
        }
    }

    // The teacher may not teach at these slots ("day*100 + section,").
    void Away(const std::string& teacherId, const std::string& slots)
    {
        // "204," is day 2, period 4, with day 0 the Monday of the grid.
        m_b.FixedTime<CFixedTimeOfTeacher>(m_b.Task().GetFixedTimeOfTeacherList(), teacherId, slots);
    }

    // A fresh helper each call, so the bound reads the school as built.
    int Bound()
    {
        CTaskHelper helper(&m_b.Task());
        return UnplaceableLessons(helper, nullptr);
    }

private:
    SchoolBuilder m_b;
};

struct Case {
    const char* what;
    std::function<void(FiveByFive&)> build;
    int unplaceable;
};

// One plan of a single block of three lessons, its teacher away at `away`.
std::function<void(FiveByFive&)> BlockOfThree(std::string away)
{
    // Three lessons in one block of three; an away period 2 each day leaves runs 0-1 and 3-4,
    // neither long enough, while moving Monday's to period 3 frees 0-2.
    return [away](FiveByFive& s) {
        s.TeacherOfClasses("T", 1);
        CCourseInfo* plan = s.B().Task().FindCourse("Tc1");
        plan->SetWeekCount(CWeekCount(3, false));
        plan->SetContinuousNodes(3);
        plan->SetContinuousTimes(1);
        s.Away("T", away);
    };
}

}  // namespace

TEST(UnplaceableLessons, CountsWhatTheRulesLeaveNoPeriodFor)
{
    const std::vector<Case> cases{
            {"five classes need the teacher on Wednesday, who has four periods there",
             [](FiveByFive& s) {
                 // 25 lessons, one per plan each day; Wednesday needs 5 lessons but the teacher
                 // has 4 periods there, so 1 is left over.
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
             },
             1},
            {"the same teacher with all of Wednesday", [](FiveByFive& s) { s.TeacherOfClasses("T", 5); }, 0},
            {"without strict spreading a day may take two, but the teacher has 24 periods for 25 lessons",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
                 s.B().Task().GetTaskSetting().SetStrictDistribution(false);
             },
             1},
            {"four plans of one a day lose Wednesday under strict spreading",
             [](FiveByFive& s) {
                 // With all of Wednesday gone each of the four plans has only four days for five
                 // lessons, 4 lost in all.
                 s.TeacherOfClasses("T", 4);
                 s.Away("T", "200,201,202,203,204,");
             },
             4},
            {"and lose nothing without it",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 4);
                 s.Away("T", "200,201,202,203,204,");
                 s.B().Task().GetTaskSetting().SetStrictDistribution(false);
             },
             0},
            {"a plan of 20 whose own fixed times and daily maximum leave it 17 periods",
             [](FiveByFive& s) {
                 s.B().Teacher("T", "老师T");
                 s.B().Subject("s", "科目");
                 s.B().Class("c1", "班1");
                 s.B().Course("p", "c1", "s", "T", "20");
                 // 20 lessons against 17 usable periods leave 3.
                 s.B().FixedTime<CFixedTimeOfCourse>(s.B().Task().GetFixedTimeOfCourseList(), "p", "1,2,3,4,");
             },
             3},
            {"another plan's preset holds the only period a plan has",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("A", 1);
                 s.TeacherOfClasses("B", 1);
                 // B is away everywhere but period 0, which A's preset holds, so all five of B's
                 // lessons have nowhere to go.
                 s.B().Preset("Ac1", "0,");
                 std::string away;
                 for (int slot : {1, 2, 3, 4, 100, 101, 102, 103, 104, 200, 201, 202, 203, 204, 300, 301, 302, 303, 304,
                                  400, 401, 402, 403, 404})
                     away += std::to_string(slot) + ",";
                 s.Away("B", away);
                 s.B().Task().GetTaskSetting().SetStrictDistribution(false);
             },
             5},
            {"a block of three where no three periods follow each other", BlockOfThree("2,102,202,302,402,"), 3},
            {"the same block with three free periods on Monday", BlockOfThree("3,102,202,302,402,"), 0},
            {"a class of six plans of five in 25 periods lacks one each day",
             [](FiveByFive& s) {
                 // Six plans of five make 30 lessons for c1's 25 periods, 5 too many.
                 for (const char* teacher : {"A", "B", "C", "D", "E", "F"})
                     s.TeacherOfClasses(teacher, 1);
             },
             5},
            {"a plan whose teacher comes three days loses two",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 1);
                 // Away on days 3 and 4, the teacher has three days for one a day, so 2 of 5 are
                 // lost.
                 s.Away("T", "300,301,302,303,304,400,401,402,403,404,");
             },
             2},
            {"a combined class's lesson takes its teacher once",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 4);
                 // Tc1 and Tc2 as one lesson make three lessons on Wednesday, fitting the three
                 // periods left.
                 s.B().Combined("cc", {"Tc1", "Tc2"});
                 s.Away("T", "203,204,");
             },
             0},
            {"a plan of double periods takes a period for each lesson too",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
                 // Two double periods and one single still make five lessons, so the 25 need 25
                 // periods against the teacher's 24.
                 s.B().Task().FindCourse("Tc1")->SetContinuousNodes(2);
                 s.B().Task().FindCourse("Tc1")->SetContinuousTimes(2);
             },
             1},
    };
    // Each case builds a fresh school, so no setting carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FiveByFive school;
        c.build(school);
        EXPECT_EQ(school.Bound(), c.unplaceable);
    }
}
