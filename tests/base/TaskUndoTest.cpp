// The undo that puts a refused or abandoned change back: every list of the task as it was, the
// combined classes and the exclusive teachers' maps rebuilt, and each object still there the very
// object a window holds.
#include "base/TaskUndo.h"

#include "base/ScheduleTask.h"
#include "support/SchoolBuilder.h"
#include "support/TaskDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Two classes taught 语文 together (k1, k2), 张三 exclusive with 李四, and one entry of every rule:
// every list the undo puts back holds something.
void BuildSchool(SchoolBuilder& b)
{
    b.Subject("s1", "语文");
    b.Subject("s2", "数学");
    b.Teacher("t1", "张三");
    b.Teacher("t2", "李四");
    b.Class("c1", "初一(1)班");
    b.Class("c2", "初一(2)班");
    b.Room("r1", "体育馆");
    b.Group("g1", "语文组", {"t1"});
    CCourseInfo* k1 = b.Course("k1", "c1", "s1", "t1", "1");
    b.Course("k2", "c2", "s1", "t1", "1");
    b.Course("k3", "c1", "s2", "t2", "1");
    b.SelfStudy("z1", "c1", "s1", "t1", COURSE_TYPE_MORNING_READING);
    b.Combined("cc", {"k1", "k2"});
    b.MutexTeachers("t1", {"t2"});
    b.MutexSubjects("m1", {"s1", "s2"});
    b.Assistant("k3", {"t1"});
    b.OddEven("oe", "k1", "k3");
    b.Preset("k3", "0,");
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t2", "100,");
    b.FixedTime<CFixedTimeOfClass>(b.Task().GetFixedTimeOfClassList(), "c2", "200,");
    b.FixedTime<CFixedTimeOfTeacherGroup>(b.Task().GetFixedTimeOfTeacherGroupList(), "g1", "300,");
    b.FixedTime<CFixedTimeOfSubject>(b.Task().GetFixedTimeOfSubjectList(), "s2", "400,");
    b.FixedTime<CFixedTimeOfCourse>(b.Task().GetFixedTimeOfCourseList(), "k2", "10,");
    for (const bool temp : {false, true})
        b.Task().SetCourseNode(k1, "", temp, {0, 0, 1}, 0);
}

struct Change {
    const char* name;
    std::function<void(CScheduleTask&)> make;
};

const Change kChanges[] = {
    {"combined class removed", [](CScheduleTask& t) { t.GetCombineCourseList().Remove("cc"); }},
    {"combined class changed", [](CScheduleTask& t) { t.GetCC("k1")->GetCombineCourse() = {"k1", "k3"}; }},
    {"exclusive teachers removed", [](CScheduleTask& t) { t.GetMutexOfTeacherList().Remove("t1"); }},
    {"plan's teacher and room", [](CScheduleTask& t) {
         t.FindCourse("k3")->SetTeacher("t1");
         t.FindCourse("k3")->SetRoom("r1");
     }},
    {"plan removed", [](CScheduleTask& t) { t.GetCourseInfoList().Remove("k3"); }},
    {"plan added in a combined class of its own", [](CScheduleTask& t) {
         auto* plan = t.FindCourse("k1")->Clone();
         plan->SetId("k9");
         t.GetCourseInfoList().Add(plan);
         auto* combined = new CCombineClass;
         combined->SetId("cc9");
         combined->GetCombineCourse() = {"k9", "k3"};
         t.GetCombineCourseList().Add(combined);
     }},
    {"plan added", [](CScheduleTask& t) {
         auto* plan = t.FindCourse("k3")->Clone();
         plan->SetId("k9");
         t.GetCourseInfoList().Add(plan);
     }},
    {"teacher renamed", [](CScheduleTask& t) {
         CZemObject* teacher = t.GetTeacher("t2");
         teacher->SetName("王五");
         t.GetTeacherInfoList().Modify(teacher);
     }},
    {"lesson moved", [](CScheduleTask& t) {
         for (const bool temp : {false, true}) {
             t.UnsetTableNode(&t.GetClass("c1")->GetTable(temp), {0, 0, 1}, 0);
             t.SetCourseNode(t.FindCourse("k1"), "", temp, {1, 0, 1}, 0);
         }
     }},
    {"assistant, preset, odd/even pair, exclusive subjects and fixed times cleared", [](CScheduleTask& t) {
         for (CZemObjectList* list : {&t.GetAssistantList(), &t.GetCoursePresetList(), &t.GetOETeamList(),
                                      &t.GetMutexSubjectList(), &t.GetFixedTimeOfTeacherList(),
                                      &t.GetFixedTimeOfClassList(), &t.GetSelfStudyInfoList()})
             list->RemoveAll();
     }},
    // Named one by one, not through the undo's own list of them, which is what is tested.
    {"every object of every list of the task changed in place", [](CScheduleTask& t) {
         CZemObjectList* const lists[] = {
             &t.GetSubjectInfoList(), &t.GetTeacherInfoList(), &t.GetTeacherGroupInfoList(),
             &t.GetClassInfoList(), &t.GetRoomInfoList(), &t.GetCourseInfoList(), &t.GetSelfStudyInfoList(),
             &t.GetFixedTimeOfTeacherList(), &t.GetFixedTimeOfTeacherGroupList(), &t.GetFixedTimeOfClassList(),
             &t.GetFixedTimeOfSubjectList(), &t.GetFixedTimeOfCourseList(), &t.GetCoursePresetList(),
             &t.GetAssistantList(), &t.GetOETeamList(), &t.GetMutexSubjectList(), &t.GetMutexOfTeacherList(),
             &t.GetCombineCourseList()};
         static_assert(std::size(lists) == 18);
         for (CZemObjectList* list : lists) {
             ASSERT_GT(list->GetCount(), 0);
             for (const auto& [id, object] : *list)
                 object->SetIndex(object->GetIndex() + 100);
         }
     }},
};

TEST(TaskUndo, PutsEveryListBackWithTheObjectsAWindowHolds)
{
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        SchoolBuilder b;
        BuildSchool(b);
        CScheduleTask& task = b.Task();
        const std::string before = taskdump::Dump(task);
        CCourseInfo* k1 = task.FindCourse("k1");
        CTeacherInfo* t2 = task.GetTeacher("t2");
        CTaskUndo undo(task);
        change.make(task);
        task.GetCombineCourseList().ReBuildCourseMap();
        task.GetMutexOfTeacherList().RebuildEachTeacherMap();
        ASSERT_NE(taskdump::Dump(task), before);

        undo.Restore();
        EXPECT_EQ(taskdump::Dump(task), before);
        // The maps built from the rules follow them.
        ASSERT_NE(task.GetCC("k2"), nullptr);
        EXPECT_EQ(task.GetCC("k2")->GetCombineCourse(), (std::vector<std::string>{"k1", "k2"}));
        EXPECT_EQ(task.GetCC("k3"), nullptr);
        ASSERT_NE(task.GetMutexOfTeacherList().FindTeacherMutexInfo("t2"), nullptr);
        // What was there before is the same object again, and found by its name alone.
        EXPECT_EQ(task.FindCourse("k1"), k1);
        if (std::string(change.name) != "teacher renamed") {
            EXPECT_EQ(task.GetTeacher("t2"), t2);
        }
        EXPECT_EQ(task.GetTeacherInfoList().FindByName("王五"), nullptr);
        EXPECT_NE(task.GetTeacherInfoList().FindByName("李四"), nullptr);
        // Names as they are compared come back too: the key of the name put back, none stale.
        EXPECT_TRUE(task.GetTeacherInfoList().FindAllNamedAlike("王\u3000五").empty());
        EXPECT_EQ(task.GetTeacherInfoList().FindAllNamedAlike("李\u3000四"),
                  std::vector<CZemObject*>{task.GetTeacher("t2")});
    }
}

// An import into a new task is put back whole: every list that held nothing is empty again, and no
// map built from the rules names what was made.
TEST(TaskUndo, PutsANewTaskBackEmpty)
{
    SchoolBuilder b;
    CScheduleTask& task = b.Task();
    const std::string before = taskdump::Dump(task);
    CTaskUndo undo(task);
    BuildSchool(b);
    task.GetCombineCourseList().ReBuildCourseMap();
    task.GetMutexOfTeacherList().RebuildEachTeacherMap();
    ASSERT_NE(task.GetCC("k1"), nullptr);

    undo.Restore();
    EXPECT_EQ(taskdump::Dump(task), before);
    for (CZemObjectList* list : TaskObjectLists(task))
        EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(task.GetCC("k1"), nullptr);
    EXPECT_EQ(task.GetMutexOfTeacherList().FindTeacherMutexInfo("t1"), nullptr);
    EXPECT_EQ(task.GetTeacherInfoList().FindByName("张三"), nullptr);
}

}  // namespace
