// The pages of fixed no-class times, the basic rules and the odd/even pairs, worked as a user does:
// the chooser, the time-slot picker, saving, and what the saved task then holds.
// First: its helpers name a variable as Qt's keyword macro does.
#include "support/CheckExceptions.h"
#include "support/EngineRun.h"

#include "support/BasicDataTestSupport.h"

#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/controls/TimeSlotPickerDlg.h"
#include "app/data/FixedTimePages.h"
#include "app/data/OETeamPage.h"
#include "app/data/ScheduleRulesDlg.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gui/ItemList.h"
#include "testing/generator/SchoolGenerator.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zem::gui::Dialog;
using zem::gui::ItemList;
using zem::gui::ReportList;
using Strings = std::vector<std::string>;

// QTest::mouseClick sends a press and a release at the centre of the control found by id, so the
// dialog's handler for that control runs before this returns.
void Click(Dialog& dialog, int id)
{
    QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
}

// Answers the dialogs a rule page opens: ticks the named objects in the multi-select chooser or
// the plans in the plan picker, marks the slots in the time-slot picker, and records what it saw.
struct DialogScript {
    // Display names, matched exactly against the texts the chooser lists; a name the chooser does
    // not list is skipped without notice.
    Strings names;
    // Plan ids, matched against the id of the course behind each row of the plan picker.
    Strings plans;
    // The slots written into the time-slot picker after it is cleared, so they replace whatever
    // the picker opened with rather than adding to it.
    std::vector<tagTABLE_NODE> marks;

    Strings captions;      // of every dialog, in order
    bool refused = false;  // the time-slot picker stayed open after OK (then cancelled)
    Strings shownMarks;    // slots marked in the picker when it opened, as day*100+segment*10+section

    // Picks the dialog's kind by dynamic_cast. The chooser, the plan picker and any other dialog
    // all end with OK at the bottom; the time-slot picker returns early after its own OK, or its
    // Cancel.
    void operator()(Dialog& dialog)
    {
        captions.push_back(dialog.Caption());
        if (auto* chooser = dynamic_cast<CMultiSelectDlg*>(&dialog)) {
            ItemList& list = *chooser->Item<ItemList>(CMultiSelectDlg::IDC_LIST);
            const Strings listed = Listed(list);
            for (std::size_t i = 0; i < listed.size(); ++i)
                if (std::find(names.begin(), names.end(), listed[i]) != names.end())
                    ClickCheck(list, static_cast<int>(i));
        } else if (auto* picker = dynamic_cast<CCoursePlanPickerDlg*>(&dialog)) {
            // The plan picker is ticked through its model's check-state role on column 0 rather
            // than by clicks.
            ReportList& list = *picker->GetList();
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (std::find(plans.begin(), plans.end(), list.GetItemPtr<CCourseInfo>(row)->GetId()) != plans.end())
                    list.model()->setData(list.model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        } else if (auto* picker = dynamic_cast<CTimeSlotPickerDlg*>(&dialog)) {
            // Cleared on each picker so it holds only the latest one. For example, day 4, segment
            // 1, section 2 gives "412", and the first slot gives "0" with no leading zeros.
            shownMarks.clear();
            for (int day = 0; day < zem::kDayCount; ++day)
                for (int segment = 0; segment < zem::kSegmentCount; ++segment)
                    for (int section = 0; section < zem::kSectionCount; ++section)
                        if (picker->m_marks.IsInvalid(day, segment, section))
                            shownMarks.push_back(std::to_string(day * 100 + segment * 10 + section));
            // Without this clear, the marks would be merged with the slots the picker opened with.
            picker->m_marks.Clear();
            for (const tagTABLE_NODE& node : marks)
                picker->m_marks.SetValue(node, CTimeTable::kInvalid);
            Click(dialog, zem::IDOK);
            // A picker that rejects the marks stays open after OK; Cancel then ends it so the
            // page's click can return.
            if (!dialog.IsEnded()) {
                refused = true;
                Click(dialog, zem::IDCANCEL);
            }
            return;
        }
        Click(dialog, zem::IDOK);
    }
};

// Clicks a check box on its square, as a short text leaves the rest of the box unclickable.
void ClickBox(Dialog& dialog, int id)
{
    // The point is 6 pixels in from the left edge, half way down the box.
    auto* box = dialog.Item<QCheckBox>(id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The slots of a row's entry, as the task's files write them.
std::string RowSlots(const CListBaseDlg& page, int row)
{
    // A row with no entry behind it gives "(none)", so a lookup that misses fails as a value
    // mismatch instead of dereferencing null.
    const auto* entry = page.GetList()->GetItemPtr<CFixedTimeOfObject>(row);
    return entry ? entry->GetAllFixedTime() : std::string("(none)");
}

int RowOf(const CFixedTimePage& page, const std::string& id)
{
    return page.FindRow(id);
}

// The small school with a morning-reading period, a third subject and plans of both classes.
class RuleSchool : public SmallSchool {
public:
    // Builds on SmallSchool, adding a third subject, plans p1 of c1 and p2 of c2 at 4 lessons
    // each, and a morning-reading plan m1.
    RuleSchool()
    {
        CSchoolStructure& week = Task().GetSchoolStructure();
        week.SetSectionNodeMaxCount(3, 1, true);
        week.RefreshData();
        b.Subject("s3", "英语", "英");
        b.Course("p1", "c1", "s1", "t1", "4");
        b.Course("p2", "c2", "s2", "t2", "4");
        b.SelfStudy("m1", "c1", "s1", "t1", COURSE_TYPE_MORNING_READING);
        // The task is named school and its info written, which Reread later opens as school.zem in
        // the same folder.
        Task().GetTaskInfo().SetTaskName("school");
        EXPECT_TRUE(Task().GetTaskInfo().WriteToFile());
    }

    // Stores a fixed-time entry straight into the list, bypassing the pages. The slot string uses
    // day*100+segment*10+section, so "0,210," is day 0's first slot and day 2, segment 1, section
    // 0.
    template <class Entry>
    void Fixed(CZemObjectList& list, const std::string& id, const char* nodes)
    {
        auto* entry = new Entry;
        entry->SetId(id);
        entry->ReadFixedTimeFromString(nodes);
        list.Add(entry);
    }

    // The task as its input file holds it now.
    std::unique_ptr<CScheduleTask> Reread() const
    {
        // A fresh task opened read-only from disk, independent of the one in memory, so it shows
        // only what a save wrote.
        auto task = std::make_unique<CScheduleTask>();
        EXPECT_TRUE(task->Open(folder / "school.zem", TaskAccess::ReadOnly));
        return task;
    }
};

std::string StoredSlots(const CZemObjectList& list, const std::string& id)
{
    // The dynamic_cast also turns an entry of another type into "(none)".
    const auto* entry = dynamic_cast<const CFixedTimeOfObject*>(list.Find(id));
    return entry ? entry->GetAllFixedTime() : std::string("(none)");
}

TEST(FixedTimePages, SeveralClassesAtOnceMergeTheSlotsAsASet)
{
    RuleSchool school;
    // c1 starts with slots 0 and 210, and slot 0 carries the activity 班会.
    school.Fixed<CFixedTimeOfClass>(school.Task().GetFixedTimeOfClassList(), "c1", "0,210,");
    dynamic_cast<CFixedTimeOfClass*>(school.Task().GetFixedTimeOfClassList().Find("c1"))
        ->GetActivities()
        .AddActivity(tagTABLE_NODE{0, 0, 0}, "班会");

    CClassFixedTimePage page;
    DialogScript script;
    script.names = {"初一(1)班", "初一(2)班"};
    script.marks = {{0, 0, 0}, {1, 0, 0}};  // c1 holds the first already
    RunPage<CClassFixedTimePage>(page, [&](CClassFixedTimePage& p) {
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_EQ(script.captions, (Strings{"选择班级", "设置 初一(1)班 等2个班级的固定无课时间"}));
        ASSERT_EQ(p.GetList()->GetItemCount(), 2);
        // c1 keeps its slots in their order and gains only 100, because 0 is already held, giving
        // "0,210,100,". c2 has no earlier row, so it gets exactly the marks.
        EXPECT_EQ(RowSlots(p, RowOf(p, "c1")), "0,210,100,");
        EXPECT_EQ(RowSlots(p, RowOf(p, "c2")), "0,100,");
        // Column 2 spells the stored slots in the same order: 0 with its activity, then 210 as
        // Wednesday afternoon, then 100 as Tuesday morning.
        EXPECT_EQ(p.GetList()->GetItemText(RowOf(p, "c1"), 2),
                  "第1周周一上午第1节(班会)，第1周周三下午第1节，第1周周二上午第1节");
        EXPECT_TRUE(p.IsModified());

        // One class alone that has a row is edited there: its slots replaced by the marks.
        script.captions.clear();
        script.names = {"初一(2)班"};
        script.marks = {{4, 1, 2}};
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_EQ(script.captions, (Strings{"选择班级", "设置 初一(2)班 的固定无课时间"}));
        // The picker opened on c2's own slots, 0 and 100, because a single class with a row is
        // edited rather than merged.
        EXPECT_EQ(script.shownMarks, (Strings{"0", "100"}));
        EXPECT_EQ(p.GetList()->GetItemCount(), 2);
        EXPECT_EQ(RowSlots(p, RowOf(p, "c2")), "412,");

        EXPECT_TRUE(p.Save());
    }, std::ref(script));
    std::unique_ptr<CScheduleTask> stored = school.Reread();
    EXPECT_EQ(StoredSlots(stored->GetFixedTimeOfClassList(), "c1"), "0,210,100,");
    EXPECT_EQ(StoredSlots(stored->GetFixedTimeOfClassList(), "c2"), "412,");
}

TEST(FixedTimePages, SubjectAndPlanPagesReplaceTheSlotsOfAnOwnerChosenAgain)
{
    // The member-function pointer to the task's list lets one body check both pages, both in
    // memory and after the reread.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CFixedTimePage>()> make;
        CZemObjectList& (CScheduleTask::*list)();
        bool byPlan;
        Strings owners;  // names in the chooser, or plan ids
    };
    const Case cases[] = {
        {"subjects", [] { return std::make_unique<CSubjectFixedTimePage>(); }, &CScheduleTask::GetFixedTimeOfSubjectList,
         false, {"语文", "数学"}},
        {"plans", [] { return std::make_unique<CPlanFixedTimePage>(); }, &CScheduleTask::GetFixedTimeOfCourseList, true,
         {"p1", "p2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleSchool school;
        CZemObjectList& list = (school.Task().*c.list)();
        const std::string first = c.byPlan ? "p1" : "s1";
        const std::string second = c.byPlan ? "p2" : "s2";
        // The first owner starts with "0,1,". After both owners are chosen, each holds only
        // "300,", which is day 3's first slot, so these pages replace the slots instead of merging
        // them as the class page does.
        school.Fixed<CFixedTimeOfSubject>(list, first, "0,1,");
        std::unique_ptr<CFixedTimePage> page = c.make();
        DialogScript script;
        (c.byPlan ? script.plans : script.names) = c.owners;
        script.marks = {{3, 0, 0}};
        RunPage<CFixedTimePage>(*page, [&](CFixedTimePage& p) {
            Click(p, CListBaseDlg::IDC_ADD);
            ASSERT_EQ(script.captions.size(), 2u);
            // A plan is named in the caption by its course description, a subject by its name.
            const std::string firstName = c.byPlan ? school.Task().GetCourseDesc("p1") : "语文";
            const char* many = c.byPlan ? "设置 %s 等2个教学计划的固定无课时间" : "设置 %s 等2个课程的固定无课时间";
            EXPECT_EQ(script.captions[1], zem::Format(many, firstName.c_str()));
            EXPECT_EQ(RowSlots(p, RowOf(p, first)), "300,");
            EXPECT_EQ(RowSlots(p, RowOf(p, second)), "300,");
            EXPECT_TRUE(p.Save());
        }, std::ref(script));
        std::unique_ptr<CScheduleTask> stored = school.Reread();
        EXPECT_EQ(StoredSlots((stored.get()->*c.list)(), first), "300,");
        EXPECT_EQ(StoredSlots((stored.get()->*c.list)(), second), "300,");
    }
}

TEST(FixedTimePages, AMorningReadingPlanTakesOnlyMorningReadingSlots)
{
    RuleSchool school;
    CPlanFixedTimePage page;
    ScriptedMessages messages;
    DialogScript script;
    script.plans = {"m1"};
    // Slot 0 is refused for the morning-reading plan m1; slot 130, which is day 1, segment 3,
    // section 0, is accepted on the second try.
    script.marks = {{0, 0, 0}, {1, 3, 0}};
    RunPage<CPlanFixedTimePage>(page, [&](CPlanFixedTimePage& p) {
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_TRUE(script.refused);
        // The refusal comes as one message while the picker stays open, and no row is added.
        EXPECT_EQ(messages.Texts(), Strings{"选择了不被允许的区域"});
        EXPECT_EQ(p.GetList()->GetItemCount(), 0);
        EXPECT_FALSE(p.IsModified());

        // The script keeps refused across dialogs, so it is reset before the second try.
        script.refused = false;
        script.marks = {{1, 3, 0}};
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_FALSE(script.refused);
        EXPECT_EQ(RowSlots(p, RowOf(p, "m1")), "130,");
    }, std::ref(script));
}

// A fixed no-class time set on the page and saved is kept by a run of the engine over the task the
// files hold.
TEST(FixedTimePages, ASavedClassFixedTimeIsKeptByTheEngine)
{
    RuleSchool built;
    // Adds two more five-lesson plans for c1, so the engine has lessons of that class to place
    // around the blocked forenoons.
    built.b.Course("p3", "c1", "s2", "t2", "5");
    built.b.Course("p4", "c1", "s3", "t3", "5");
    const std::string folder = built.folder / "school/";
    std::string error;
    // The task is written to its own folder and opened from there, so both the page and the engine
    // work from files.
    ASSERT_TRUE(zemgen::WriteTaskFolder(built.Task(), folder, "school", "", &error)) << error;
    FakeAppServices services;
    auto task = std::make_unique<CScheduleTask>();
    ASSERT_TRUE(task->Open(folder + "school.zem"));
    // services.task is cleared before task is reset, so it never points at a destroyed task.
    services.task = task.get();

    // Every forenoon of the week's first two periods.
    DialogScript script;
    script.names = {"初一(1)班"};
    // Ten marks, pushed day by day with section inside, which is also the order in which they are
    // stored: "0,1,100,101,…".
    for (int day = 0; day < 5; ++day)
        for (int section = 0; section < 2; ++section)
            script.marks.push_back({day, 0, section});
    CClassFixedTimePage page;
    RunPage<CClassFixedTimePage>(page, [&](CClassFixedTimePage& p) {
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_TRUE(p.Save());
    }, std::ref(script));
    services.task = nullptr;
    task.reset();

    auto reopened = std::make_unique<CScheduleTask>();
    ASSERT_TRUE(reopened->Open(folder + "school.zem"));
    ASSERT_EQ(StoredSlots(reopened->GetFixedTimeOfClassList(), "c1"), "0,1,100,101,200,201,300,301,400,401,");
    RunEngine(*reopened);
    // Every check except the class fixed-time one is run here; the loop below tests that
    // constraint directly.
    EXPECT_TRUE(ScheduleIsValid(*reopened, ChecksExcept(CheckException::FixedTimesOfAClass)));
    const CClassInfo* c1 = reopened->GetClass("c1");
    ASSERT_NE(c1, nullptr);
    int placed = 0;
    for (int day = 0; day < 5; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section) {
                const bool used = c1->GetTable(false).IsUsed(day, segment, section);
                // The bool counts as 1 for each slot in use.
                placed += used;
                if (segment == 0 && section < 2) {
                    EXPECT_FALSE(used) << day << "," << section;
                }
            }
    // A nonzero count shows the engine placed lessons, so the empty forenoons are not just an
    // empty timetable.
    EXPECT_GT(placed, 0);
}

TEST(ScheduleRules, OkSavesTheFourFlagsAndCancelLeavesThem)
{
    RuleSchool school;
    const int boxes[] = {CScheduleRulesDlg::IDC_STRICT_DISTRIBUTION, CScheduleRulesDlg::IDC_MAIN_COURSE_FORENOON,
                         CScheduleRulesDlg::IDC_CONCENTRATE_TEACHER, CScheduleRulesDlg::IDC_CONCENTRATE_SELF_STUDY};
    // The order matches boxes, so the values line up with the box ids.
    auto flags = [](const CTaskSetting& s) {
        return std::vector<bool>{s.GetStrictDistribution(), s.GetSortByMainCourseType(), s.GetConcentrateByTeacher(),
                                 s.GetConcentrateSelfstudy()};
    };
    const std::vector<bool> defaults{true, true, false, true};
    const std::vector<bool> flipped{false, false, true, false};
    ASSERT_EQ(flags(school.Task().GetTaskSetting()), defaults);

    // Cancel runs first; because it leaves the defaults in place, the OK run also starts from the
    // defaults. Each run clicks all four boxes.
    for (const int answer : {zem::IDCANCEL, zem::IDOK}) {
        SCOPED_TRACE(answer);
        CScheduleRulesDlg dialog;
        std::vector<bool> shown;
        const int result = RunModal<CScheduleRulesDlg>(dialog, [&](CScheduleRulesDlg& d) {
            for (int id : boxes) {
                // Read before the click, so shown records what the dialog opened with.
                shown.push_back(d.Item<QCheckBox>(id)->isChecked());
                ClickBox(d, id);
            }
            if (answer == zem::IDOK)
                SaveScreenshot(&d, "schedule_rules_dialog");
            Click(d, answer);
        });
        EXPECT_EQ(result, answer);
        EXPECT_EQ(shown, defaults);
        EXPECT_EQ(flags(school.Task().GetTaskSetting()), answer == zem::IDOK ? flipped : defaults);
        // input.xml exists only after the OK run, which shows Cancel writes nothing.
        EXPECT_EQ(zem::FileExists(school.folder / "input.xml"), answer == zem::IDOK);
    }
    // The reread task confirms the flipped flags reached the file, not only memory.
    EXPECT_EQ(flags(school.Reread()->GetTaskSetting()), flipped);

    // A save that fails keeps the dialog open and the task's flags as its file holds them.
    ASSERT_TRUE(zem::WriteFileAtomic(school.folder / "blocker", "x"));
    school.Task().GetTaskInfo().SetTaskFolder(school.folder / "blocker/");
    ScriptedMessages messages;
    CScheduleRulesDlg failing;
    const int result = RunModal<CScheduleRulesDlg>(failing, [&](CScheduleRulesDlg& d) {
        ClickBox(d, boxes[0]);
        Click(d, zem::IDOK);
        EXPECT_FALSE(d.IsEnded());
    });
    // The run ends with IDCANCEL, not IDOK, and the dialog shows exactly one message.
    EXPECT_EQ(result, zem::IDCANCEL);
    EXPECT_EQ(messages.Texts().size(), 1u);
    // The toggled box did not reach the task; the flags stay as the last good save left them.
    EXPECT_EQ(flags(school.Task().GetTaskSetting()), flipped);
}

// Plans of half a lesson a week: A1, A2 and B1 of class 1 in three subjects, B2 of class 1 in A1's
// subject, C1 of class 2.
class PairSchool : public RuleSchool {
public:
    PairSchool()
    {
        // Weekly counts of 0.5 make these half-lesson plans. B2, at 1.5, shares A1's subject, and
        // C1 belongs to the other class.
        b.Course("A1", "c1", "s1", "t1", "0.5");
        b.Course("A2", "c1", "s2", "t2", "0.5");
        b.Course("B1", "c1", "s3", "t3", "0.5");
        b.Course("B2", "c1", "s1", "t3", "1.5");
        b.Course("C1", "c2", "s3", "t3", "0.5");
    }

    // Keeps the order of ids, which Pair receives as the odd or the even list.
    std::vector<CCourseInfo*> Plans(const Strings& ids)
    {
        std::vector<CCourseInfo*> plans;
        for (const std::string& id : ids)
            plans.push_back(Task().FindCourse(id));
        return plans;
    }
};

Strings Pairs(const COETeamPage& page)
{
    Strings pairs;
    for (int row = 0; row < page.GetList()->GetItemCount(); ++row) {
        const auto* team = page.GetList()->GetItemPtr<COETeam>(row);
        // Each row becomes "odd|even", in list order.
        pairs.push_back(team->GetOdd() + "|" + team->GetEven());
    }
    return pairs;
}

TEST(OETeamPage, PairsPlansOfOneClassInDifferentSubjects)
{
    struct Case {
        const char* name;
        Strings before;  // pairs made first
        Strings odd, even;
        int made;
        Strings after;
    };
    const Case cases[] = {
        {"A1 pairs with B1, A2 stays unpaired", {}, {"A1", "A2"}, {"B1"}, 1, {"A1|B1"}},
        {"the same subject never pairs", {}, {"A1"}, {"B2"}, 0, {}},
        {"another class never pairs", {}, {"A1"}, {"C1"}, 0, {}},
        {"a plan in both lists does not pair with itself", {}, {"A1"}, {"A1"}, 0, {}},
        {"re-pairing replaces the old pair", {"A1", "B1"}, {"A2"}, {"B1"}, 1, {"A2|B1"}},
        {"an untouched pair stays, the new one last", {"A1", "B1"}, {"A2"}, {"B2"}, 1, {"A1|B1", "A2|B2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairSchool school;
        COETeamPage page;
        ScriptedMessages messages;
        RunPage<COETeamPage>(page, [&](COETeamPage& p) {
            // Setup pairs are made two ids at a time, each expected to make exactly one pair; a
            // lone trailing id would be skipped.
            for (std::size_t i = 0; i + 1 < c.before.size(); i += 2)
                ASSERT_EQ(p.Pair(school.Plans({c.before[i]}), school.Plans({c.before[i + 1]})), 1);
            // Pair returns how many pairs it made, which can be zero without any message.
            EXPECT_EQ(p.Pair(school.Plans(c.odd), school.Plans(c.even)), c.made);
            EXPECT_EQ(Pairs(p), c.after);
            // The page counts as modified when the setup made pairs, even if this call made none.
            EXPECT_EQ(p.IsModified(), c.made > 0 || !c.before.empty());
        });
        EXPECT_TRUE(messages.Texts().empty());
    }
}

TEST(OETeamPage, AddAsksForOddThenEvenPlansAndSwapAndSaveKeepTheRows)
{
    PairSchool school;
    COETeamPage page;
    ScriptedMessages messages;
    int pickerRuns = 0;
    DialogScript script;
    auto answer = [&](Dialog& d) {
        // The odd weeks first, then the even weeks.
        script.plans = pickerRuns++ == 0 ? Strings{"A1", "A2"} : Strings{"B1", "C1"};
        script(d);
    };
    RunPage<COETeamPage>(page, [&](COETeamPage& p) {
        EXPECT_EQ(p.Caption(), "单双周组合（如果有单双周课程，可以在这里指定组合；如不指定，自动排课时将随机配对）");
        EXPECT_EQ(p.GetDlgItemText(CListBaseDlg::IDC_EDIT), "交换(&E)");
        Click(p, CListBaseDlg::IDC_ADD);
        EXPECT_EQ(script.captions, (Strings{"选择要排在单周的教学计划", "选择要排在双周的教学计划"}));
        EXPECT_EQ(Pairs(p), Strings{"A1|B1"});
        EXPECT_EQ(p.Caption(), "单双周组合 (已修改,未保存)");

        // Nothing of one class: told so, nothing changes.
        pickerRuns = 0;
        script.captions.clear();
        // The earlier pair is deselected before the second Add.
        p.GetList()->ClearSelectedRows();
        auto noMatch = [&](Dialog& d) {
            script.plans = pickerRuns++ == 0 ? Strings{"A2"} : Strings{"C1"};
            script(d);
        };
        {
            // The braces end nested right after the click. A2 and C1 belong to different classes,
            // which brings the last message checked below.
            ModalScope nested(noMatch);
            Click(p, CListBaseDlg::IDC_ADD);
        }
        EXPECT_EQ(Pairs(p), Strings{"A1|B1"});

        SelectRow(p, 0);
        // The button labelled 交换 swaps odd and even in the selected row, so A1|B1 becomes B1|A1.
        Click(p, CListBaseDlg::IDC_EDIT);
        EXPECT_EQ(Pairs(p), Strings{"B1|A1"});
        EXPECT_EQ(p.GetList()->GetItemText(0, 1), school.Task().GetCourseDesc("B1"));
        EXPECT_TRUE(p.Save());
    }, answer);
    // Each Add shows the odd prompt, then the even prompt; the class mismatch message comes only
    // after the second Add.
    EXPECT_EQ(messages.Texts(), (Strings{"先选择：单周\n\n可以按课程进行搜索，可以多选",
                                         "再选择：双周\n\n可以按课程进行搜索，可以多选",
                                         "先选择：单周\n\n可以按课程进行搜索，可以多选",
                                         "再选择：双周\n\n可以按课程进行搜索，可以多选",
                                         "同一班级的单周和双周课程才能进行组合"}));
    std::unique_ptr<CScheduleTask> stored = school.Reread();
    ASSERT_EQ(stored->GetOETeamList().GetCount(), 1);
    // begin()->second is the only team, as the count just checked shows.
    const auto* team = dynamic_cast<const COETeam*>(stored->GetOETeamList().begin()->second);
    EXPECT_EQ(team->GetOdd() + "|" + team->GetEven(), "B1|A1");
}

TEST(OETeamPage, ATaskWithoutHalfLessonsShowsTheHintOnceAfterOpening)
{
    RuleSchool school;
    COETeamPage page;
    ScriptedMessages messages;
    RunPage<COETeamPage>(page, [&](COETeamPage&) {
        EXPECT_TRUE(messages.Texts().empty());
        // The hint comes by a short timer of its own: wait for it, however busy the machine.
        QTRY_VERIFY_WITH_TIMEOUT(!messages.Texts().empty(), 60000);
    });
    EXPECT_EQ(messages.Texts(), Strings{"当前教学计划列表中，没有单双周的教学计划\r\n\r\n"
                                        "如要设置单双周的教学计划，可以在第2页基本数据维护中把该教学计划的周课时数设为0.5"});
}

// Each page on the demo school, as a person sees it.
TEST(RulePages, DemoSchoolScreenshots)
{
    DemoSchool demo;
    ASSERT_TRUE(demo.task);
    struct Shot {
        const char* file;
        std::function<std::unique_ptr<CListBaseDlg>()> make;
    };
    const Shot shots[] = {
        {"class_fixed_time_page", [] { return std::make_unique<CClassFixedTimePage>(); }},
        {"subject_fixed_time_page", [] { return std::make_unique<CSubjectFixedTimePage>(); }},
        {"teacher_fixed_time_page", [] { return std::make_unique<CTeacherFixedTimePage>(); }},
        {"teacher_group_fixed_time_page", [] { return std::make_unique<CTeacherGroupFixedTimePage>(); }},
        {"plan_fixed_time_page", [] { return std::make_unique<CPlanFixedTimePage>(); }},
        {"odd_even_pairs_page", [] { return std::make_unique<COETeamPage>(); }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        std::unique_ptr<CListBaseDlg> page = shot.make();
        // Every page gets the same fixed size, so the screenshots compare alike.
        page->resize(900, 560);
        RunPage<CListBaseDlg>(*page, [&](CListBaseDlg& p) {
            EXPECT_GT(p.GetList()->GetItemCount(), 0);
            for (int row = 0; row < p.GetList()->GetItemCount(); ++row)
                EXPECT_FALSE(p.GetList()->GetItemText(row, 2).empty()) << row;
            SaveScreenshot(&p, shot.file);
        });
    }

    // The picker of a row, as Edit opens it.
    CTeacherFixedTimePage page;
    RunPage<CTeacherFixedTimePage>(page, [&](CTeacherFixedTimePage& p) {
        SelectRow(p, 0);
        // Only the picker that Edit opens is photographed.
        ModalScope picker([](Dialog& d) { SaveScreenshot(&d, "teacher_fixed_time_picker"); });
        Click(p, CListBaseDlg::IDC_EDIT);
    });
}

}  // namespace
