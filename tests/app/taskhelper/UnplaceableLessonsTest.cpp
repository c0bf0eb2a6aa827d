// The lessons no timetable can hold under strict spreading: a bound the repair stops at, so it must
// never be above what a timetable loses (or the repair would stop short) and should find the plain
// shortages a school office makes.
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
        m_b.FixedTime<CFixedTimeOfTeacher>(m_b.Task().GetFixedTimeOfTeacherList(), teacherId, slots);
    }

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

}  // namespace

TEST(UnplaceableLessons, CountsWhatTheRulesLeaveNoPeriodFor)
{
    const std::vector<Case> cases{
            {"five classes need the teacher on Wednesday, who has four periods there",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
             },
             1},
            {"the same teacher with all of Wednesday", [](FiveByFive& s) { s.TeacherOfClasses("T", 5); }, 0},
            {"without strict spreading a day may take two",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
                 s.B().Task().GetTaskSetting().SetStrictDistribution(false);
             },
             0},
            {"a class of six plans of five in 25 periods lacks one each day",
             [](FiveByFive& s) {
                 for (const char* teacher : {"A", "B", "C", "D", "E", "F"})
                     s.TeacherOfClasses(teacher, 1);
             },
             5},
            {"a plan whose teacher comes three days loses two",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 1);
                 s.Away("T", "300,301,302,303,304,400,401,402,403,404,");
             },
             2},
            {"a combined class's lesson takes its teacher once",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 4);
                 s.B().Combined("cc", {"Tc1", "Tc2"});
                 s.Away("T", "203,204,");
             },
             0},
            {"a double period is left to its own rules",
             [](FiveByFive& s) {
                 s.TeacherOfClasses("T", 5);
                 s.Away("T", "204,");
                 s.B().Task().FindCourse("Tc1")->SetContinuousNodes(2);
                 s.B().Task().FindCourse("Tc1")->SetContinuousTimes(2);
             },
             0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FiveByFive school;
        c.build(school);
        EXPECT_EQ(school.Bound(), c.unplaceable);
    }
}
