#include "app/timetable/TeacherPlans.h"

#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "support/SchoolBuilder.h"
#include "testing/generator/SchoolGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the task helper says plan by plan.
std::vector<CCourseInfo*> TaughtPlanByPlan(CScheduleTask& task, const std::vector<CCourseInfo*>& plans,
                                           const std::string& teacherId)
{
    CTaskHelper helper(&task);
    std::vector<CCourseInfo*> taught;
    for (CCourseInfo* plan : plans)
        if (helper.IsTeacherOfCourse(plan, teacherId))
            taught.push_back(plan);
    return taught;
}

// Every teacher of a generated school (combined classes, assistants), and a combined class whose
// plans name one another's teachers in other letter case, one plan listed twice under ids that
// differ in case only.
TEST(TeacherPlans, EveryTeacherHasThePlansTheTaskHelperGivesPlanByPlan)
{
    std::unique_ptr<CScheduleTask> school = zemgen::GenerateSchool({"S12", "normal", 1});
    std::vector<CCourseInfo*> plans;
    CTaskHelper(school.get()).GetAllCourses(&plans);
    for (const auto& [id, object] : school->GetTeacherInfoList())
        EXPECT_EQ(PlansOfTeacher(*school, plans, id), TaughtPlanByPlan(*school, plans, id)) << id;

    SchoolBuilder b;
    b.Subject("s1", "体育");
    for (const char* teacher : {"t1", "t2", "t3", "t4"})
        b.Teacher(teacher, teacher);
    for (const char* cls : {"c1", "c2", "c3", "c4"})
        b.Class(cls, cls);
    b.Course("k1", "c1", "s1", "t1");
    b.Course("k2", "c2", "s1", "T2");
    b.Course("k3", "c3", "s1", "t3");
    b.Course("k4", "c4", "s1", "t4");
    b.Assistant("k3", {"t4"});
    b.Combined("pe", {"k1", "k2", "K1", "k3"});
    CScheduleTask& task = b.Task();
    plans.clear();
    CTaskHelper(&task).GetAllCourses(&plans);
    for (const char* teacher : {"t1", "t2", "t3", "t4", "nobody"})
        EXPECT_EQ(PlansOfTeacher(task, plans, teacher), TaughtPlanByPlan(task, plans, teacher)) << teacher;
    // t4 teaches k4 and assists k3, so it teaches with k1 and k2 too.
    EXPECT_EQ(PlansOfTeacher(task, plans, "t4").size(), 4u);
}

}  // namespace
