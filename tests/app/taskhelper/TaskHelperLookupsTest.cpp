// Lookups, texts, counts, the changes of teacher, room and assistants, and clearing timetables.
#include "support/HelperSchool.h"
#include "app/taskhelper/ExportTableItem.h"
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelperSlots.h"

#include "testing/generator/SchoolGenerator.h"
#include "platform/Files.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <functional>

namespace {

using Lookups = HelperTest;

// Node {0, 0, 0}, the slot most cases meet in; where a half follows it, 1 and 2 mark the odd-week
// and even-week halves, as the comments in SlotsShared label them.
const tagTABLE_NODE kMon1{0, 0, 0};

}  // namespace

// The expectations below are for the fixture's classes, teachers and rooms together with the c9
// class added here.
TEST_F(Lookups, ObjectsByIdAndName)
{
    b.Class("c9", "高一(1)班");
    CTaskHelper helper(&task);
    // c9 was built with ASCII parentheses but is found by its name in full-width ones, so the
    // lookup must treat the two forms alike; a name that matches no class gives an empty id.
    EXPECT_EQ(helper.FindClassIdByName("高一（1）班"), "c9");
    EXPECT_EQ(helper.FindClassIdByName("一班"), "c1");
    EXPECT_EQ(helper.FindClassIdByName("四班"), "");
    EXPECT_EQ(helper.FindObject("t1", -1), task.GetTeacher("t1"));
    EXPECT_EQ(helper.FindObject("r1", -1), task.GetRoom("r1"));
    // A kind of -1 found both a teacher and a room above, while 0 gives null for the same teacher
    // id.
    EXPECT_EQ(helper.FindObject("t1", 0), nullptr);
    EXPECT_EQ(helper.GetRoomName("nowhere"), "");
    EXPECT_EQ(helper.GetPriorityIndex(), 1);
    // A helper over a null task still reports priority index 1 and finds no course, so neither
    // call may reach into the task.
    EXPECT_EQ(CTaskHelper(nullptr).GetPriorityIndex(), 1);
    EXPECT_EQ(CTaskHelper(nullptr).FindCourse("p1"), nullptr);

    // The self-study plan is added after the helper was made, yet it comes back last of the 8
    // plans, so GetAllCourses reads the task when called.
    b.SelfStudy("e1", "c1", "s1", "t1", COURSE_TYPE_SELF_STUDY);
    std::vector<CCourseInfo*> plans;
    helper.GetAllCourses(&plans);
    ASSERT_EQ(plans.size(), 8u);
    EXPECT_EQ(plans.front()->GetId(), "p1");
    EXPECT_EQ(plans.back()->GetId(), "e1");
}

TEST_F(Lookups, TextsOfPlansAndSlots)
{
    Place("p2", kMon1, 1);
    Place("p3", kMon1, 2);
    CTaskHelper helper(&task);
    // With true the plan's text is class and subject only; with false the teacher's name follows
    // in parentheses.
    EXPECT_EQ(helper.GetCourseText(Plan("p1"), true), "一班 语文");
    EXPECT_EQ(helper.GetCourseText(Plan("p1"), false), "一班 语文(张老师)");
    EXPECT_EQ(helper.GetCourseText(nullptr, true), "");
    // Half 0 joins the courses of both halves of c1's split cell with a comma, odd-week first;
    // half 2 gives only the even-week one; a null table gives an empty text.
    EXPECT_EQ(helper.GetNodeText(ClassTable("c1"), kMon1, 0), "数学,英语");
    EXPECT_EQ(helper.GetNodeText(ClassTable("c1"), kMon1, 2), "英语");
    EXPECT_EQ(helper.GetNodeText(nullptr, kMon1, 0), "");
    // NodeToText joins the node's three fields with hyphens, {3, 1, 2} giving "3-1-2".
    EXPECT_EQ(NodeToText({3, 1, 2}), "3-1-2");
}

// Half-used slots count half a lesson; the lessons of a plan's combined class count as its own.
TEST_F(Lookups, CountsOfLessons)
{
    // k1 in c1 and k2 in c2 share teacher t3 and are joined as the combined class kk.
    b.Course("k1", "c1", "s4", "t3", "1");
    b.Course("k2", "c2", "s4", "t3", "1");
    b.Combined("kk", {"k1", "k2"});
    // One whole slot and one odd-week half of p1 make one and a half lessons, written as
    // CWeekCount(1, true).
    Place("p1", {0, 0, 1});
    Place("p1", {1, 0, 1}, 1);
    // k2 sits only in c2's table, but counting k1 there finds one whole lesson, because a
    // partner's lessons count as the plan's own.
    Place("k2", {2, 0, 0});
    CTaskHelper helper(&task);
    EXPECT_EQ(helper.GetWeekCount(ClassTable("c1")), CWeekCount(1, true));
    EXPECT_EQ(helper.CountCourseNodes("p1", ClassTable("c1"), 0), CWeekCount(1, true));
    EXPECT_EQ(helper.CountCourseNodes("k1", ClassTable("c2"), 0), CWeekCount(1, false));
    // Completeness is reached only at the fourth placement, two whole slots beyond the one and a
    // half counted above.
    EXPECT_FALSE(helper.IsCourseComplete(Plan("p1"), ClassTable("c1")));
    Place("p1", {3, 0, 1});
    EXPECT_FALSE(helper.IsCourseComplete(Plan("p1"), ClassTable("c1")));
    Place("p1", {4, 0, 1});
    EXPECT_TRUE(helper.IsCourseComplete(Plan("p1"), ClassTable("c1")));
    EXPECT_TRUE(helper.HasLessons(ClassTable("c1")));
    // c3 got no lesson here, so its table holds nothing.
    EXPECT_FALSE(helper.HasLessons(ClassTable("c3")));
}

TEST_F(Lookups, SlotsShared)
{
    Place("p2", kMon1, 1);   // 一班 数学, odd weeks
    Place("q2", kMon1, 2);   // 二班 物理, even weeks
    Place("w1", {0, 0, 1});  // 三班 物理
    Place("p1", {0, 0, 1});  // 一班 语文
    CTaskHelper helper(&task);
    // Halves that fit together are no clash; two whole lessons are.
    EXPECT_FALSE(helper.HasTableConflict(ClassTable("c1"), ClassTable("c2")));
    // p1 and w1 are whole lessons at the same node {0, 0, 1}, so c1 and c3 clash there.
    EXPECT_TRUE(helper.HasTableConflict(ClassTable("c1"), ClassTable("c3")));
    // The pair holds for the two plans and equally for their two classes; a plan with itself, or
    // two whole lessons in one slot, is no pair.
    EXPECT_TRUE(helper.IsOddEvenPair(Plan("p2"), Plan("q2"), kMon1));
    EXPECT_TRUE(helper.IsOddEvenPair(task.GetClass("c1"), task.GetClass("c2"), kMon1));
    EXPECT_FALSE(helper.IsOddEvenPair(Plan("p2"), Plan("p2"), kMon1));
    EXPECT_FALSE(helper.IsOddEvenPair(Plan("p1"), Plan("w1"), {0, 0, 1}));

    // c1's cell at kMon1, holding only the odd-week half of p2.
    const CCourseTableNode& split = ClassTable("c1")->GetNode(kMon1);
    EXPECT_TRUE(helper.NodeHasCourse(split, "p2", false));
    // q2 is in c2's table, so c1's cell does not hold it even though the two halves share the
    // slot.
    EXPECT_FALSE(helper.NodeHasCourse(split, "q2", false));
    // t2 is found through p2's half; t1, p1's teacher, has no lesson in this cell.
    EXPECT_TRUE(helper.IsTeacherInNode(split, "t2"));
    EXPECT_FALSE(helper.IsTeacherInNode(split, "t1"));
}

TEST_F(Lookups, ObjectsOfASlot)
{
    b.Course("k1", "c1", "s4", "t3", "1", "r1");
    b.Course("k2", "c2", "s4", "t3", "1");
    b.Combined("kk", {"k1", "k2"});
    // t2 becomes an assistant of k1, and so appears among the objects of k1's slot.
    b.Assistant("k1", {"t2"});
    Place("k1", kMon1, 0, "r1");
    CTaskHelper helper(&task);
    std::vector<std::string> ids;
    helper.GetNodeObjectIds(ClassTable("c1")->GetNode(kMon1), 0, &ids);
    // The order the test expects: the plan's class and teacher, the combined partner's class, the
    // assistant, then the room.
    EXPECT_EQ(ids, (std::vector<std::string>{"c1", "t3", "c2", "t2", "r1"}));
    ids.clear();
    // Unlike GetNodeObjectIds, the class list gives only the cell's own class, not the partner's
    // c2.
    helper.GetNodeClassIds(ClassTable("c1")->GetNode(kMon1), &ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"c1"}));
    // "x" matches nothing, but k2, k1's partner, is taken as held by c1's cell, which is enough
    // for a match.
    EXPECT_TRUE(helper.NodeHasAnyCourse(ClassTable("c1")->GetNode(kMon1), {"x", "k2"}));
    EXPECT_TRUE(helper.IsRoomInNode(ClassTable("c1")->GetNode(kMon1), "r1"));
    EXPECT_TRUE(helper.CourseUsesRoom(Plan("k1"), "r1"));
    EXPECT_FALSE(helper.IsTeacherOfCourse(Plan("p1"), "t2"));
    // Written "T2", the id must still match t2, so teacher ids are compared without regard to
    // case.
    EXPECT_TRUE(helper.IsTeacherOfCourse(Plan("k2"), "T2")) << "an assistant of the combined class";
    EXPECT_TRUE(helper.IsSameCombinedClass(Plan("k1"), Plan("k2")));
    // A null second plan gives false rather than a match.
    EXPECT_FALSE(helper.IsSameCombinedClass(Plan("k1"), nullptr));
}

TEST_F(Lookups, ObjectLists)
{
    b.Group("g1", "理科组", {"t1", "t3"});
    CTaskHelper helper(&task);
    std::vector<std::unique_ptr<CExportTableItem>> items;
    // The group g1 expands into its teachers t1 and t3 and "nobody" adds nothing, so four ids give
    // four items: c2, t1, t3, r1.
    helper.CreateTableItems({"c2", "g1", "nobody", "r1"}, &items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->GetName(), "二班");
    EXPECT_EQ(items[0]->GetKind(), TABLE_CLASS);
    EXPECT_EQ(items[1]->GetId(), "t1");
    EXPECT_EQ(items[2]->GetName(), "王老师");
    EXPECT_EQ(items[2]->GetKind(), TABLE_TEACHER);
    EXPECT_EQ(items[3]->GetKind(), TABLE_ROOM);
    // A room item shows the room's combined table taken with true.
    EXPECT_EQ(items[3]->GetTable(), &task.GetRoom("r1")->GetCombineTable(true));

    // The list already holds a c1 object, which CreateObjectList keeps; "gone" is skipped, so only
    // t2 and r1 are added, giving 3.
    CZemObjectList list;
    auto* first = new CClassInfo;
    first->SetId("c1");
    list.Add(first);
    helper.CreateObjectList({"c1", "t2", "r1", "gone"}, &list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find("c1"), first);
    EXPECT_EQ(list.Find("t2")->GetName(), "李老师");
    // An added object's index is its place in the list: t2 at 1, r1 at 2.
    EXPECT_EQ(list.Find("t2")->GetIndex(), 1);
    EXPECT_EQ(list.Find("r1")->GetIndex(), 2);
    // The list holds its own teacher object, not the task's.
    EXPECT_NE(list.Find("t2"), task.GetTeacher("t2"));
}

TEST_F(Lookups, TeacherRoomAndAssistantChangesFollowTheLessons)
{
    Place("p1", kMon1);
    Place("p1", {1, 0, 2}, 2);
    CTaskHelper helper(&task);
    // The plan names t3 before ChangeTeacher runs; the call then moves both the whole lesson and
    // the even-week half from t1's table into t3's.
    Plan("p1")->SetTeacher("t3");
    helper.ChangeTeacher(Plan("p1"), task.GetTeacher("t1"), task.GetTeacher("t3"));
    EXPECT_FALSE(helper.HasLessons(TeacherTable("t1")));
    EXPECT_EQ(TeacherTable("t3")->GetNode(kMon1).data(1).GetCourseId(), "p1");
    EXPECT_EQ(TeacherTable("t3")->GetNode({1, 0, 2}).data(2).GetCourseId(), "p1");

    // The helper is told of assistant t2 before the task's assistant list records it; t2's table
    // then counts the whole lesson and the half, one and a half.
    helper.ApplyAssistantChange("p1", {"t2"});
    b.Assistant("p1", {"t2"});
    EXPECT_EQ(helper.GetWeekCount(TeacherTable("t2")), CWeekCount(1, true));
    // An empty assistant list takes p1's lessons out of t2's table again.
    helper.ApplyAssistantChange("p1", {});
    task.GetAssistantList().RemoveAll();
    EXPECT_FALSE(helper.HasLessons(TeacherTable("t2")));

    // Half 0 gives the whole cell room r1, which shows in the room's first working table and in
    // the class cell's data(1).
    helper.ChangeRoom(Plan("p1"), kMon1, 0, "r1");
    EXPECT_TRUE(task.GetRoom("r1")->GetComplexTable().Enum(true, 0)->IsUsed(kMon1));
    EXPECT_EQ(ClassTable("c1")->GetNode(kMon1).data(1).GetRoomId(), "r1");
    EXPECT_TRUE(TablesConsistent(task));
}

// A room booked beyond its places (实验室 has one), however the lessons without a place came there
// (given the room by hand, put back from the saved tables): the first of them in the classes'
// display order takes the place the leaving lesson frees, as the task's reader would give it, and
// its tables name that place.
TEST_F(Lookups, AFreedPlaceOfARoomGoesToTheFirstLessonThereWithoutOne)
{
    // The course holding half 1 of the first place of r1's working table at kMon1.
    auto holder = [&] { return task.GetRoom("r1")->GetComplexTable().Enum(true, 0)->GetNode(kMon1).GetCourseId(1); };
    const struct Case {
        const char* name;
        bool savedFirst;  // the lessons come back from the saved tables
    } cases[] = {{"placed and given the room by hand", false}, {"put back from the saved tables", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from empty tables, so the second case does not inherit the first's
        // lessons.
        CTaskHelper(&task).ClearTimetables(CTaskHelper::kClearAll, {});
        // An index of -1 puts 三班 ahead of the other classes in display order, so its lesson w2
        // comes before q2.
        task.GetClass("c3")->SetIndex(-1);  // 三班 first
        Place("p1", kMon1, 0, "r1");
        Place("q2", kMon1);
        Place("w2", kMon1);
        CTaskHelper helper(&task);
        // q2 and w2 are given r1 by hand beyond its one place, while p1 keeps holding it.
        helper.ChangeRoom(Plan("q2"), kMon1, 0, "r1");
        helper.ChangeRoom(Plan("w2"), kMon1, 0, "r1");
        ASSERT_EQ(holder(), "p1");
        if (c.savedFirst) {
            // The lessons are committed and restored, so the booked lessons come back from the
            // saved tables.
            CommitTempTables(task);
            helper.RestoreTempTables();
        }
        // Taking out c1's lesson frees the place, which goes to w2, the first lesson without one
        // in display order; taking out w2 then leaves it to q2.
        helper.RemoveCourseWithPartners(ClassTable("c1"), &ClassTable("c1")->GetNode(kMon1), kMon1, 0);
        EXPECT_EQ(holder(), "w2");
        helper.RemoveCourseWithPartners(ClassTable("c3"), &ClassTable("c3")->GetNode(kMon1), kMon1, 0);
        EXPECT_EQ(holder(), "q2");
        EXPECT_TRUE(TablesConsistent(task));
    }
}

// The place a leaving lesson frees is given once everything leaving has left: a combined lesson's
// partners go with it and leave it to the next class's lesson, and a split cell's two halves go to
// an odd-week and an even-week lesson, the second asked after the first took its half.
TEST_F(Lookups, AFreedPlaceIsGivenOnceTheLeavingLessonsAreOut)
{
    b.Course("k1", "c1", "s4", "t3", "1");
    b.Course("k2", "c2", "s4", "t3", "1");
    b.Combined("kk", {"k1", "k2"});
    // The course holding the given half of r1's first place at kMon1.
    auto place = [&](int half) {
        return task.GetRoom("r1")->GetComplexTable().Enum(true, 0)->GetNode(kMon1).GetCourseId(half);
    };
    {
        SCOPED_TRACE("a combined lesson");
        CTaskHelper helper(&task);
        // k1 and its partner k2 are placed together in r1, holding its only place.
        ASSERT_TRUE(helper.PlaceCourseWithPartners(ClassTable("c1"), Plan("k1"), "r1", kMon1, 0));
        Place("w2", kMon1);
        helper.ChangeRoom(Plan("w2"), kMon1, 0, "r1");
        // Removing from c2, the partner's class, takes k1 out as well; only after both left does
        // w2 get the freed place, and c3's cell records room index 0.
        helper.RemoveCourseWithPartners(ClassTable("c2"), &ClassTable("c2")->GetNode(kMon1), kMon1, 0);
        EXPECT_EQ(place(1), "w2");
        EXPECT_EQ(ClassTable("c3")->GetNode(kMon1).data(1).GetRoomIndex(), 0);
        EXPECT_TRUE(TablesConsistent(task));
    }
    {
        SCOPED_TRACE("odd and even weeks");
        CTaskHelper helper(&task);
        helper.ClearTimetables(CTaskHelper::kClearAll, {});
        // p1 holds r1 whole, and the odd-week q1 and even-week w2 are given r1 by hand beyond its
        // place.
        Place("p1", kMon1, 0, "r1");
        Place("q1", kMon1, 1);
        Place("w2", kMon1, 2);
        helper.ChangeRoom(Plan("q1"), kMon1, 1, "r1");
        helper.ChangeRoom(Plan("w2"), kMon1, 2, "r1");
        // Freeing the whole place lets q1 take the odd half; w2 is then asked and takes the even
        // half.
        helper.RemoveCourseWithPartners(ClassTable("c1"), &ClassTable("c1")->GetNode(kMon1), kMon1, 0);
        EXPECT_EQ(place(1), "q1");
        EXPECT_EQ(place(2), "w2");
        EXPECT_TRUE(TablesConsistent(task));
    }
}

// A lesson written or taken out changes its class's and teachers' timetables for every plan that
// shares one of them, a combined class's partners too, and for no other.
TEST_F(Lookups, ALessonInOrOutChangesThePlansOfItsClassAndTeachers)
{
    // k1 in c3 and k2 in c1 are combined, so a change in c1 also reaches k1.
    b.Course("k1", "c3", "s4", "t3", "1");
    b.Course("k2", "c1", "s4", "t3", "1");
    b.Combined("kk", {"k1", "k2"});
    CTaskHelper helper(&task);
    // Asks the rules' record for a plan whether it changed after change counter `since`.
    auto changed = [&](const char* planId, std::uint64_t since) {
        return helper.ChangedSince(*helper.GetRules()->Plan(Plan(planId)), since);
    };
    // The second step takes out the lesson the first wrote, so they must run in this order.
    const struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"in", [&] { helper.SetCourseNode(ClassTable("c1"), Plan("p1"), "", kMon1, 0); }},
        {"out", [&] { helper.UnsetCourseNode(ClassTable("c1"), &ClassTable("c1")->GetNode(kMon1), kMon1, 0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The helper's change counter before the step; each step must raise it.
        const std::uint64_t before = helper.Changes();
        step.change();
        EXPECT_GT(helper.Changes(), before);
        EXPECT_TRUE(changed("p2", before));   // its class
        EXPECT_TRUE(changed("q1", before));   // its teacher, in another class
        EXPECT_FALSE(changed("w2", before));  // neither
        EXPECT_TRUE(changed("k1", before));   // a partner's class is its
        // Asked against the current counter, no plan has changed, so only changes after `since`
        // count.
        EXPECT_FALSE(changed("p1", helper.Changes()));
    }
}

// A combined class changes teacher as one when the plan already names the new teacher.
TEST_F(Lookups, CombinedClassChangesTeacherTogether)
{
    b.Course("k1", "c1", "s4", "t3", "1");
    b.Course("k2", "c2", "s4", "t3", "1");
    b.Combined("kk", {"k1", "k2"});
    CTaskHelper helper(&task);
    // k1 and k2 are placed together, with no room.
    ASSERT_TRUE(helper.PlaceCourseWithPartners(ClassTable("c1"), Plan("k1"), "", kMon1, 0));
    Plan("k1")->SetTeacher("t2");
    // With k1 already naming t2, the change carries over to its partner k2.
    helper.ChangeTeacher(Plan("k1"), task.GetTeacher("t3"), task.GetTeacher("t2"));
    EXPECT_EQ(Plan("k2")->GetTeacherId(), "t2");
    // Calling it for k2 as well leaves t3 with no lessons and t2 busy at kMon1.
    helper.ChangeTeacher(Plan("k2"), task.GetTeacher("t3"), task.GetTeacher("t2"));
    EXPECT_FALSE(helper.HasLessons(TeacherTable("t3")));
    EXPECT_TRUE(TeacherTable("t2")->IsUsed(kMon1));
    EXPECT_TRUE(TablesConsistent(task));
}

TEST_F(Lookups, RestoreTakesBackTheSavedTables)
{
    Place("p1", kMon1, 0, "r1");
    CTaskHelper helper(&task);
    // Nothing was saved since the lesson was placed, so restoring clears it from the class,
    // teacher, plan and room tables and leaves the class table not dirty.
    helper.RestoreTempTables();
    EXPECT_FALSE(ClassTable("c1")->IsUsed(kMon1));
    EXPECT_FALSE(TeacherTable("t1")->IsUsed(kMon1));
    EXPECT_FALSE(Plan("p1")->GetTable(true).IsUsed(kMon1));
    EXPECT_FALSE(task.GetRoom("r1")->GetComplexTable().Enum(true, 0)->IsUsed(kMon1));
    EXPECT_FALSE(ClassTable("c1")->IsDirty());
    EXPECT_TRUE(TablesConsistent(task));
}

// Committing a series of edits makes the working tables the saved ones and writes them to the
// task's timetable file.
TEST_F(Lookups, SaveCommitsTheWorkingTables)
{
    TempFolder temp;
    std::string error;
    // A written task folder gives SaveTempTables a place for the timetable file.
    ASSERT_TRUE(zemgen::WriteTaskFolder(task, temp / "task/", "school", "", &error)) << error;
    Place("p1", kMon1, 0, "r1");
    // The recorder catches any message the save shows; none is expected.
    MessageRecorder recorder;
    CTaskHelper helper(&task);
    EXPECT_TRUE(helper.SaveTempTables());
    EXPECT_TRUE(recorder.messages.empty());
    // The false tables are the saved ones, and after the save they hold p1.
    EXPECT_EQ(task.GetClass("c1")->GetTable(false).GetNode(kMon1).data(1).GetCourseId(), "p1");
    EXPECT_TRUE(task.GetTeacher("t1")->GetTable(false).IsUsed(kMon1));
    EXPECT_TRUE(task.GetRoom("r1")->GetComplexTable().Enum(false, 0)->IsUsed(kMon1));
    EXPECT_FALSE(ClassTable("c1")->IsDirty());
    EXPECT_TRUE(zem::FileExists(temp / "task/output.xml"));

    // What was saved is what a later undo goes back to.
    Place("p2", {1, 0, 0});
    // p2 was placed after the save, so restoring drops it and keeps p1.
    helper.RestoreTempTables();
    EXPECT_TRUE(ClassTable("c1")->IsUsed(kMon1));
    EXPECT_FALSE(ClassTable("c1")->IsUsed({1, 0, 0}));
    EXPECT_TRUE(TablesConsistent(task));
}

// ---- Clearing ----

namespace {

class ClearTest : public HelperTest {
protected:
    // Places whole lessons, a split cell at {2, 0, 0} with p1 odd and p2 even, and w2 in r1, then
    // commits them.
    ClearTest()
    {
        Place("p1", N(0, 0, 0));
        Place("p2", N(0, 0, 1));
        Place("q1", N(1, 0, 0));
        Place("p1", N(2, 0, 0), 1);
        Place("p2", N(2, 0, 0), 2);
        Place("w2", N(3, 0, 0), 0, "r1");
        // Each case starts again from these lessons.
        CommitTempTables(task);
    }
};

}  // namespace

TEST_F(ClearTest, EachScopeRemovesItsOwnLessonsWithTheirTeachersAndRooms)
{
    ASSERT_EQ(At("c1", N(2, 0, 0), 1), "p1");
    ASSERT_EQ(At("c1", N(2, 0, 0), 2), "p2");
    struct Slot {
        const char* classId;
        tagTABLE_NODE node;
        int half;
    };
    // The six slots checked, each by class, node and half.
    const std::vector<Slot> cells = {{"c1", N(0, 0, 0), 1}, {"c1", N(0, 0, 1), 1}, {"c2", N(1, 0, 0), 1},
                                     {"c1", N(2, 0, 0), 1}, {"c1", N(2, 0, 0), 2}, {"c3", N(3, 0, 0), 1}};
    struct Case {
        const char* what;
        int scope;
        std::vector<std::string> ids;
        std::vector<std::string> left;  // per slot above
    };
    // For teacher t1, p1 goes from the whole slot and the odd half, while p2 stays in both of its
    // places.
    const std::vector<Case> cases = {
        {"all", CTaskHelper::kClearAll, {}, {"", "", "", "", "", ""}},
        {"a class, both halves of its split slot", CTaskHelper::kClearClasses, {"c1"}, {"", "", "q1", "", "", "w2"}},
        {"a teacher, only the half that is his", CTaskHelper::kClearTeachers, {"t1"},
         {"", "p2", "", "", "p2", "w2"}},
        {"a room", CTaskHelper::kClearRooms, {"r1"}, {"p1", "p2", "q1", "p1", "p2", ""}},
        {"an id that is gone", CTaskHelper::kClearTeachers, {"t9"}, {"p1", "p2", "q1", "p1", "p2", "w2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTaskHelper helper(&task);
        // Each case restores the committed lessons the previous case cleared.
        helper.RestoreTempTables();
        helper.ClearTimetables(c.scope, c.ids);
        // Each slot keeps the course the case expects, or none.
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(At(cells[i].classId, cells[i].node, cells[i].half), c.left[i]) << "slot " << i;
        EXPECT_TRUE(TablesConsistent(task));
    }
}
