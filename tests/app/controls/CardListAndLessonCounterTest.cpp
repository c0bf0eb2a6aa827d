/*
 * Checks two windows' helpers. CCardListBox draws each entry as a card whose count and note come
 * from the CCardInfo record attached to it, and the test reads that back from snapshot pixels. The
 * LessonCounter tests build a small school, place lessons into the committed class tables through
 * CTaskHelper, and then compare CLessonCounter's per-class records, totals and sorted id lists
 * with sums worked out by hand. The last test generates and fills a whole school, damages it, and
 * requires the counter to agree with a plan-by-plan recount done by the task helper.
 */
#include "support/ScreenTestSupport.h"

#include "app/controls/CardListBox.h"
#include "app/shared/LessonCounter.h"
#include "app/taskhelper/TaskHelper.h"
#include "support/SchoolBuilder.h"
#include "testing/generator/SchoolGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Pixels of the colour inside the entry's card.
int PixelsOf(CCardListBox& list, const QImage& image, int index, zem::COLORREF color)
{
    // The item rect is in viewport coordinates, so it is shifted by the viewport's offset to match
    // the snapshot of the whole widget. The +1 turns QRect's inclusive right and bottom edges into
    // the region's end edges.
    const QRect r = list.visualItemRect(list.item(index)).translated(list.viewport()->pos());
    const zem::Rect region(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    // The pixels of the colour are the card's area minus those that CountOther finds to be of any
    // other colour.
    return region.Width() * region.Height() - CountOther(image, region, color);
}

TEST(CardListBox, ACardShowsItsCountAndNoteOnlyAboveZero)
{
    CZemObject first, second;
    // The record's fields are, in order, the object, the count, the note and a flag. A count of 12
    // with the flag true should draw both the note and the count.
    CCardInfo counted{&first, 12, "超出", true};
    CCardInfo empty{&second, 0, "超出", true};
    CCardListBox list;
    list.resize(240, 260);
    list.AddString("一班");
    list.AddString("二班");
    list.AddString("一个名字很长很长很长很长很长很长很长的班级");
    list.SetItemDataPtr(0, &counted);
    list.SetItemDataPtr(1, &empty);
    list.show();

    // An entry without a record keeps having none.
    list.SetItemInfo(2, 5, "x", false);
    // SetItemInfo on an entry with no record must not create one, and an index past the end (7)
    // also gives null.
    EXPECT_EQ(list.GetItemDataPtr(2), nullptr);
    EXPECT_EQ(list.GetItemObject(2), nullptr);
    EXPECT_EQ(list.GetItemDataPtr(7), nullptr);
    EXPECT_EQ(list.GetItemObject(1), &second);

    const QImage image = Snapshot(&list);
    SavePicture(image, "card_list_box.png");
    const zem::COLORREF red = zem::RGB(255, 0, 0), grey = zem::RGB(128, 128, 128);
    EXPECT_GT(PixelsOf(list, image, 0, red), 0);   // the warning note
    EXPECT_GT(PixelsOf(list, image, 0, grey), 0);  // the count
    // A count of 0 draws neither the note nor the count, even though a note text is set.
    EXPECT_EQ(PixelsOf(list, image, 1, red), 0);
    EXPECT_EQ(PixelsOf(list, image, 1, grey), 0);
    // The long name wraps: its card is taller.
    EXPECT_GT(list.visualItemRect(list.item(2)).height(), list.visualItemRect(list.item(0)).height());

    // SetItemInfo writes through to the attached record. With the last argument false, the count
    // is drawn in grey but no red note appears, unlike entry 0, whose flag is true.
    list.SetItemInfo(1, 3, "未排完", false);
    EXPECT_EQ(empty.count, 3);
    EXPECT_EQ(empty.note, "未排完");
    const QImage after = Snapshot(&list);
    EXPECT_GT(PixelsOf(list, after, 1, grey), 0);
    EXPECT_EQ(PixelsOf(list, after, 1, red), 0);
}

// Classes are added as c3, c1, c2, so the task's class order differs from id order. Planned: c1 =
// 2 + 1.5 = 3.5, with 3 placed, so p2 falls short. c2 has 1 planned and 2 placed, so it is
// over-placed. c3 has 1 and 1, so it is complete. x1 belongs to a class that does not exist.
class LessonCounterTest : public testing::Test {
protected:
    LessonCounterTest()
    {
        b.Subject("s1", "语文");
        b.Teacher("t1", "张伟");
        b.Class("c3", "三班");
        b.Class("c1", "一班");
        b.Class("c2", "二班");
        b.Course("p1", "c1", "s1", "t1", "2");
        b.Course("p2", "c1", "s1", "t1", "1.5");
        b.Course("q1", "c2", "s1", "t1", "1");
        b.Course("w1", "c3", "s1", "t1", "1");
        b.Course("x1", "gone", "s1", "t1", "3");  // of a class the task does not have
        Place("p1", {0, 0, 0});
        Place("p1", {1, 0, 0});
        Place("p2", {2, 0, 0});
        Place("q1", {3, 0, 0});
        Place("q1", {4, 0, 0});
        Place("w1", {0, 1, 0});
    }

    void Place(const std::string& planId, const tagTABLE_NODE& node, int part = 0)
    {
        // The plan and its class must exist, since neither lookup is checked. The lesson goes into
        // the committed table (true).
        CCourseInfo* plan = task.FindCourse(planId);
        CTaskHelper(&task).SetCourseNode(&task.GetClass(plan->GetClassId())->GetTable(true), plan, {}, node, part);
    }

    // The counter's list names map to unfinished, over-placed and complete classes, as the
    // assertions below bear out.
    Strings Unfinished() const { return Get(&CLessonCounter::GetIdsWithLessons); }
    Strings OverPlaced() const { return Get(&CLessonCounter::GetIdsWithLessons2); }
    Strings Complete() const { return Get(&CLessonCounter::GetIdsDiffering); }

    Strings Get(void (CLessonCounter::*list)(std::vector<std::string>&) const) const
    {
        Strings ids;
        (counter.*list)(ids);
        return ids;
    }

    // Members are initialised in declaration order, so the builder must come before the task
    // reference and the counter that use it.
    SchoolBuilder b;
    CScheduleTask& task = b.Task();
    CLessonCounter counter{&task};
};

TEST_F(LessonCounterTest, SortsTheClassesByWhatTheirTimetablesHold)
{
    // An empty id counts every class, and true reads the committed tables.
    counter.Count("", true);
    const CLessonCounter::ClassRecord* c1 = counter.Lookup("c1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->planned, CWeekCount("3.5"));
    EXPECT_EQ(c1->placed, CWeekCount("3"));
    EXPECT_EQ(c1->unfinishedPlans, Strings{"p2"});
    EXPECT_EQ(counter.Lookup("c2")->overPlacedPlans, Strings{"q1"});
    // The plan of a missing class makes an empty record and counts nowhere.
    ASSERT_NE(counter.Lookup("gone"), nullptr);
    EXPECT_TRUE(counter.Lookup("gone")->planned.IsEmpty());
    // Totals leave out the missing class: 3.5 + 1 + 1 = 5.5 planned and 3 + 2 + 1 = 6 placed.
    EXPECT_EQ(counter.GetTotalPlanned(), CWeekCount("5.5"));
    EXPECT_EQ(counter.GetTotalPlaced(), CWeekCount("6"));
    EXPECT_EQ(Unfinished(), Strings{"c1"});
    EXPECT_EQ(OverPlaced(), Strings{"c2"});
    EXPECT_EQ(Complete(), Strings{"c3"});

    // Nothing is committed: every class is unfinished, in the task's class order.
    counter.Count("", false);
    // Place writes only committed tables, so the working tables are empty, and every class lands
    // in the unfinished list in class order.
    EXPECT_EQ(Unfinished(), (Strings{"c3", "c1", "c2"}));
    EXPECT_TRUE(counter.GetTotalPlaced().IsEmpty());
}

TEST_F(LessonCounterTest, RecountingOneClassKeepsTheOthersInTheTotals)
{
    counter.Count("", true);
    Place("p2", {2, 1, 1}, 1);  // the odd-week half lesson
    // Recounting only c1 replaces its record and keeps c2 and c3 from the last count: 3.5 + 2 + 1
    // = 6.5.
    counter.Count("c1", true);
    EXPECT_TRUE(counter.Lookup("c1")->unfinishedPlans.empty());
    EXPECT_EQ(counter.Lookup("c1")->placed, CWeekCount("3.5"));
    EXPECT_EQ(counter.GetTotalPlaced(), CWeekCount("6.5"));
    // Complete ids keep class order, so c3 still precedes c1.
    EXPECT_EQ(Complete(), (Strings{"c3", "c1"}));

    // From the empty working tables c1 now counts 0, so the total is 0 + 2 + 1 = 3.
    counter.Count("c1", false);
    EXPECT_EQ(counter.GetTotalPlaced(), CWeekCount("3"));  // c2 and c3 as last counted
    EXPECT_EQ(counter.Lookup("c2")->placed, CWeekCount("2"));
}

// Each plan counted on its own by the task helper, summed per class: what the counter must say.
std::map<std::string, CLessonCounter::ClassRecord> CountedPlanByPlan(CScheduleTask& task)
{
    std::map<std::string, CLessonCounter::ClassRecord> records;
    CTaskHelper helper(&task);
    std::vector<CCourseInfo*> plans;
    task.GetFullCourseList(plans);
    for (const CCourseInfo* plan : plans) {
        // operator[] creates the record before the class check, so a plan of a missing class still
        // leaves an empty record, as the counter does.
        CLessonCounter::ClassRecord& record = records[plan->GetClassId()];
        const CClassInfo* cls = task.GetClass(plan->GetClassId());
        if (!cls)
            continue;
        const CWeekCount placed = helper.CountCourseNodes(plan->GetId(), &cls->GetTable(true), 0);
        // A plan whose placed count equals its planned count goes into neither list.
        if (plan->GetWeekCount() < placed)
            record.overPlacedPlans.push_back(plan->GetId());
        else if (placed < plan->GetWeekCount())
            record.unfinishedPlans.push_back(plan->GetId());
        record.planned += plan->GetWeekCount();
        record.placed += placed;
    }
    return records;
}

void ExpectCountedAsPlanByPlan(CScheduleTask& task)
{
    CLessonCounter counter(&task);
    counter.Count("", true);
    CWeekCount placed;
    for (const auto& [classId, expected] : CountedPlanByPlan(task)) {
        // The trace names the class in any failure reported below.
        SCOPED_TRACE(classId);
        const CLessonCounter::ClassRecord* record = counter.Lookup(classId);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->planned, expected.planned);
        EXPECT_EQ(record->placed, expected.placed);
        EXPECT_EQ(record->unfinishedPlans, expected.unfinishedPlans);
        EXPECT_EQ(record->overPlacedPlans, expected.overPlacedPlans);
        placed += expected.placed;
    }
    // The total is compared with the sum over all classes taken from the recount, not with a
    // separate tally.
    EXPECT_EQ(counter.GetTotalPlaced(), placed);
}

// A school with combined classes and odd/even pairs, a class's cell holding its combined partner's
// plan instead of its own, some lessons taken out, then the combined class dissolved.
TEST(LessonCounter, CountsEachPlanAsTheTaskHelperCountsItAlone)
{
    // Fixed size, variant and seed give the same school on every run.
    std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({"S12", "normal", 1});
    zemgen::FillTimetables(*task);
    CTaskHelper(task.get()).RestoreTempTables();  // the windows count the working tables
    CCombineClass* combined = nullptr;
    // The loop does not stop, so the last group with at least two plans is the one used.
    for (const auto& [id, object] : task->GetCombineCourseList())
        if (auto* group = dynamic_cast<CCombineClass*>(object); group && group->GetCombineCourse().size() >= 2)
            combined = group;
    ASSERT_NE(combined, nullptr);
    const std::string own = combined->GetCombineCourse()[0];
    const std::string partner = combined->GetCombineCourse()[1];
    CCourseTable& table = task->GetClass(task->FindCourse(own)->GetClassId())->GetTable(true);
    bool swapped = false;
    // In the first used slot whose second half holds the first plan, that half gets the partner
    // plan's id instead.
    ForEachSlot(task->GetSchoolStructure(), [&](const tagTABLE_NODE& slot) {
        CCourseTableNode::NodeData& half = table.GetNode(slot).data(1);
        if (!swapped && table.IsUsed(slot) && half.GetCourseId() == own) {
            half.SetCourseHandle(zem::InternId(partner));
            swapped = true;
        }
    });
    ASSERT_TRUE(swapped);
    // A few classes with lessons missing, so that plans fall short.
    int taken = 0;
    for (const auto& [id, object] : task->GetClassInfoList()) {
        CCourseTable& classTable = static_cast<CClassInfo*>(object)->GetTable(true);
        // Classes 0, 3, 6, … in list order lose the lesson at node {1, 0, 1}.
        if (taken++ % 3 == 0)
            classTable.SetValue(tagTABLE_NODE{1, 0, 1}, CTimeTable::kFree);
    }
    ExpectCountedAsPlanByPlan(*task);

    // After the group is removed, the counter must agree with the recount again.
    task->GetCombineCourseList().Remove(combined->GetId());
    ExpectCountedAsPlanByPlan(*task);
}

}  // namespace
