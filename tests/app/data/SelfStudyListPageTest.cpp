// The morning-reading and evening self-study page: its rows, its budgets and its save.
#include "support/BasicDataTestSupport.h"

#include "app/data/AddPlanDlg.h"
#include "app/data/SelfStudyListPage.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"
#include "base/ScheduleValidator.h"

#include <gtest/gtest.h>

using zem::gui::Dialog;

namespace {

// One reading and one self-study period a day on the small school's five days.
void OpenBothSegments(CScheduleTask& task)
{
    CSchoolStructure& week = task.GetSchoolStructure();
    week.SetSectionNodeMaxCount(3, 1, true);
    week.SetSectionNodeMaxCount(4, 1, true);
    week.RefreshData();
}

// Builds an eight-column import row of class, kind, subject, teacher, weekly count, two fixed
// fields and room; by default it targets the first class with no room.
CPageRow Row(const char* kind, const char* count, const char* cls = "初一(1)班", const char* room = "")
{
    return {cls, kind, "语文", "张三", count, "1", "0", room};
}

}  // namespace

// Each case sends one row on a fresh page; the cases accept "1.5" and "2.50" but refuse "2.7",
// "1.25", zero, negative, non-numeric and empty counts, and a short or empty kind is widened, so
// "晚" shows as "晚自习" and "" as "早读".
TEST(SelfStudyListPage, RowsTakeTheirKindAndARealCount)
{
    struct Case {
        const char* kind;
        const char* count;
        const char* shownKind;  // empty: refused
        const char* shownCount;
    };
    const Case cases[] = {
        {"晚自习课", "2", "晚自习", "2"}, {"晚", "1", "晚自习", "1"}, {"早", "1", "早读", "1"},
        {"", "1.5", "早读", "1.5"},        {"早读", "0", "", ""},  // as the dialog refuses it
        {"早读", "abc", "", ""},           {"早读", "-1", "", ""},     {"晚自习", "", "", ""},
        {"早读", "2.7", "", ""},           {"早读", "1.25", "", ""},   {"早读", "2.50", "早读", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " / " + c.count);
        // A new school, page and message script per case keeps a row accepted in one case out of
        // the next case's list.
        SmallSchool school;
        CSelfStudyListPage page;
        ScriptedMessages messages;
        RunPage<CSelfStudyListPage>(page, [&](CSelfStudyListPage& p) {
            const SentRow sent = SendRow(p, Row(c.kind, c.count), 0, true, true);
            // An empty shownKind marks a refused case: the page answers -1 with an error notice
            // naming the count, adds no row, and the return skips the text check.
            if (!*c.shownKind) {
                EXPECT_EQ(sent.answer, -1);
                EXPECT_TRUE(sent.notify.error);
                EXPECT_EQ(sent.notify.message, std::string("周课时数无效: ") + c.count);
                EXPECT_EQ(p.GetList()->GetItemCount(), 0);
                return;
            }
            ASSERT_EQ(sent.answer, 0);
            // Seven texts come back for an eight-column row: the class is not among them, "2.50"
            // is shown as "2.5", and the two fixed middle fields read back as "不连" and "自动" with
            // an empty room.
            EXPECT_EQ(RowTexts(p, 0), (std::vector<std::string>{c.shownKind, "语文", "张三", c.shownCount, "不连", "自动", ""}));
        });
    }
}

TEST(SelfStudyListPage, ImportedRowsMakeClassesAndRoomsAndSaveIntoTheSelfStudyList)
{
    SmallSchool school;
    OpenBothSegments(school.Task());
    school.b.Course("k1", "c1", "s1", "t1", "2");
    CSelfStudyListPage page;
    ScriptedMessages messages;
    RunPage<CSelfStudyListPage>(page, [&](CSelfStudyListPage& p) {
        // A two-column row is refused with a notice that names the count it got and the eight it
        // needs.
        EXPECT_EQ(SendRow(p, {"初一(1)班", "早读"}, 0, true, true).notify.message,
                  "只有2列数据。请参考导入界面，至少应提供8列数据");
        // The class and room in this row do not exist yet; accepting it makes both, and the page
        // shows the new class's card.
        ASSERT_EQ(SendRow(p, {"初三(1)班", "晚自习", "物理", "赵六", "2", "1", "0", "自习室"}, 0, true, true).answer, 0);
        EXPECT_EQ(p.GetCards()->GetText(p.GetCards()->GetCurSel()), "初三(1)班");
        ASSERT_EQ(SendRow(p, Row("早读", "1", "初一(1)班"), 0, true, true).answer, 0);
        ASSERT_TRUE(p.Save());
    });
    EXPECT_TRUE(messages.Texts().empty());
    CScheduleTask& task = school.Task();
    auto* cls = static_cast<CClassInfo*>(task.GetClassInfoList().FindByName("初三(1)班"));
    ASSERT_NE(cls, nullptr);
    // The class and room created by the import carry a student count of 40 and a capacity of 50
    // after the save.
    EXPECT_EQ(cls->GetStudentCount(), 40u);
    auto* room = static_cast<CRoomInfo*>(task.GetRoomInfoList().FindByName("自习室"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetCapacity(), 50);
    // The teaching plans stay as they were; the new rows are self-study plans of their kind.
    ASSERT_EQ(task.GetCourseInfoList().GetCount(), 1);
    ASSERT_EQ(task.GetSelfStudyInfoList().GetCount(), 2);
    // The two saved plans are told apart by class: the new class holds the evening self-study plan
    // with its room and count 2, the other is the morning-reading row for c1.
    for (const auto& [id, object] : task.GetSelfStudyInfoList()) {
        auto* plan = static_cast<CCourseInfo*>(object);
        if (plan->GetClassId() == cls->GetId()) {
            EXPECT_EQ(plan->GetType(), COURSE_TYPE_SELF_STUDY);
            EXPECT_EQ(plan->GetRoomParam(), room->GetId());
            EXPECT_EQ(plan->GetWeekCount().ToString(), "2");
        } else {
            EXPECT_EQ(plan->GetType(), COURSE_TYPE_MORNING_READING);
            EXPECT_EQ(plan->GetClassId(), "c1");
        }
    }
}

TEST(SelfStudyListPage, EachBudgetFlagsItsClassAndTheSaveListsThem)
{
    SmallSchool school;
    CScheduleTask& task = school.Task();
    OpenBothSegments(task);
    const int reading = task.GetSchoolStructure().GetWeekNodeCountOfReading();
    const int evening = task.GetSchoolStructure().GetWeekNodeCountOfSelfStudy();
    ASSERT_GT(reading, 0);
    // One lesson past the reading budget, so if reading were 5 this would be "6" and only c2 would
    // exceed it.
    const std::string over = std::to_string(reading + 1);
    school.b.SelfStudy("a1", "c1", "s1", "t1", COURSE_TYPE_MORNING_READING, std::to_string(reading).c_str());
    school.b.SelfStudy("a2", "c1", "s2", "t2", COURSE_TYPE_SELF_STUDY, "1");
    school.b.SelfStudy("b1", "c2", "s1", "t1", COURSE_TYPE_MORNING_READING, over.c_str());
    CSelfStudyListPage page;
    // The single scripted answer cancels the one warning that the failed save shows.
    ScriptedMessages messages({zem::IDCANCEL});
    RunPage<CSelfStudyListPage>(page, [&](CSelfStudyListPage& p) {
        ASSERT_EQ(p.GetShownClassId(), "c1");
        EXPECT_FALSE(p.GetCards()->GetItemDataPtr(0)->warning);  // equal to the budget is not over it
        // The note holds the class's used reading and evening counts joined by a comma, here the
        // full budget and 1.
        EXPECT_EQ(p.GetCards()->GetItemDataPtr(0)->note, std::to_string(reading) + ",1");
        EXPECT_TRUE(p.GetCards()->GetItemDataPtr(1)->warning);
        // The status line gives the school's budgets first, then the shown class's current use.
        EXPECT_EQ(p.GetStatusText(), zem::Format("可用早读 %d 节，晚自习 %d 节。初一(1)班 当前已用早读 %d 节，晚自习 1 节",
                                                 reading, evening, reading));
        p.SelectCard(1);
        EXPECT_NE(p.GetStatusText().find("当前已用早读 " + over + " 节，晚自习 0 节"), std::string::npos);
        p.SelectCard(0);
        // Marking the page modified makes Save run its budget check; the check fails, moves the
        // view to the offending class c2 and leaves the page modified.
        p.SetModified(true);
        EXPECT_FALSE(p.Save());
        EXPECT_EQ(p.GetShownClassId(), "c2");
        EXPECT_TRUE(p.IsModified());
    });
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string text = messages.Texts()[0];
    // rfind at position 0 returning 0 checks that the message begins with the budget line.
    EXPECT_EQ(text.rfind(zem::Format("教学时间中设置的全校可用早读为 %d 节，晚自习为 %d 节\r\n", reading, evening), 0), 0u);
    EXPECT_NE(text.find("初一(2)班 等1个班级的早读或晚自习周课时数已超出"), std::string::npos);
    EXPECT_NE(text.find("初一(2)班（早读 " + over + ", 晚自习 0）\r\n"), std::string::npos);
    // The cancelled save leaves the over-budget count in the task untouched.
    EXPECT_EQ(task.FindCourse("b1")->GetWeekCount().ToString(), over);
}

// A deleted self-study plan takes its lessons out of the class's, teacher's and assistant's tables.
TEST(SelfStudyListPage, DeletedPlansLeaveEveryTable)
{
    SmallSchool school;
    CScheduleTask& task = school.Task();
    OpenBothSegments(task);
    CCourseInfo* gone = school.b.SelfStudy("a1", "c1", "s1", "t1", COURSE_TYPE_MORNING_READING, "1");
    school.b.SelfStudy("a2", "c1", "s2", "t2", COURSE_TYPE_SELF_STUDY, "1");
    school.b.Assistant("a1", {"t3"});
    // The loop places the reading plan at this node in both the regular and the temp table, so the
    // checks below cover both.
    const tagTABLE_NODE morning{0, 3, 0};
    for (const bool temp : {false, true})
        task.SetCourseNode(gone, "", temp, morning, 0);
    // The assistant's table already uses the node before the delete, so its later absence shows
    // the delete cleared it.
    ASSERT_TRUE(task.GetTeacher("t3")->GetTable(false).IsUsed(morning));
    CSelfStudyListPage page;
    ScriptedMessages messages;
    RunPage<CSelfStudyListPage>(page, [&](CSelfStudyListPage& p) {
        SelectRow(p, 0);
        // Row 0 is checked to be the reading plan a1 before it is deleted, so a2 must survive.
        ASSERT_EQ(p.GetList()->GetItemText(0, 1), "早读");
        p.SendCommand(CListBaseDlg::IDC_DELETE);
        ASSERT_TRUE(p.Save());
    });
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(task.FindCourse("a1"), nullptr);
    EXPECT_NE(task.FindCourse("a2"), nullptr);
    EXPECT_EQ(task.GetAssistant("a1"), nullptr);
    for (const bool temp : {false, true})
        for (const char* id : {"t1", "t3"})
            EXPECT_FALSE(task.GetTeacher(id)->GetTable(temp).IsUsed(morning)) << id;
    EXPECT_FALSE(task.GetClass("c1")->GetTable(false).IsUsed(morning));
    // The validator reports no leftover lessons or references once the plan and its assistant are
    // gone.
    const ScheduleValidation validation = ValidateSchedule(task);
    EXPECT_TRUE(validation.IsClean()) << validation.Text();
}

TEST(SelfStudyListPage, DemoTaskShowsItsPlansAndEditsThemInSelfStudyMode)
{
    DemoSchool demo;
    ASSERT_NE(demo.task, nullptr);
    CSelfStudyListPage page;
    // The second callback answers the modal dialog that Edit opens, checking its caption and
    // pressing OK without changes.
    RunPage<CSelfStudyListPage>(
        page,
        [&](CSelfStudyListPage& p) {
            // The page is sized before the screenshot so the list has room to show its rows.
            p.resize(1000, 620);
            ASSERT_GT(p.GetList()->GetItemCount(), 0);
            // The caption names the list; the title stays.
            EXPECT_EQ(p.Caption(), "早读和晚自习信息列表");
            EXPECT_EQ(p.Title(), "早读和晚自习信息");
            const std::string kind = p.GetList()->GetItemText(0, 1);
            EXPECT_TRUE(kind == "早读" || kind == "晚自习") << kind;
            SaveScreenshot(&p, "selfstudy_page_demo");
            SelectRow(p, 0);
            p.Edit();
            // OK with no change keeps the row's kind, yet the page still counts as modified.
            EXPECT_EQ(p.GetList()->GetItemText(0, 1), kind);
            EXPECT_TRUE(p.IsModified());
        },
        [&](Dialog& d) {
            auto* dialog = dynamic_cast<CAddPlanDlg*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->Caption(), "修改早读和晚自习信息");
            d.SendCommand(zem::IDOK);
        });
}

// The lessons a failed save took out are written by the next save, which finds nothing to delete.
TEST(SelfStudyListPage, AFailedSaveIsWrittenWholeByTheNext)
{
    SmallSchool school;
    CScheduleTask& task = school.Task();
    OpenBothSegments(task);
    CCourseInfo* gone = school.b.SelfStudy("a1", "c1", "s1", "t1", COURSE_TYPE_SELF_STUDY, "1");
    task.SetCourseNode(gone, "", false, {0, 4, 0}, 0);
    const std::string folder = task.GetTaskInfo().GetTaskFolder();
    // The blocked path is an ordinary file, so a save that uses it as the task folder cannot write
    // and fails.
    const std::string blocked = school.folder / "blocked";
    ASSERT_TRUE(zem::WriteFileAtomic(blocked, "x"));
    task.GetTaskInfo().SetTaskFolder(blocked);
    CSelfStudyListPage page;
    ScriptedMessages messages;
    RunPage<CSelfStudyListPage>(page, [&](CSelfStudyListPage& p) {
        SelectRow(p, 0);
        p.SendCommand(CListBaseDlg::IDC_DELETE);
        EXPECT_FALSE(p.Save());
        // After the failure the page stays modified and shows the not-saved message, so the edit
        // is still pending.
        EXPECT_TRUE(p.IsModified());
        EXPECT_NE(messages.Texts().back().find("早读和晚自习没有保存成功"), std::string::npos);
        // With the real folder restored, the second save writes the whole task, producing
        // output.xml.
        task.GetTaskInfo().SetTaskFolder(folder);
        ASSERT_TRUE(p.Save());
    });
    EXPECT_TRUE(zem::FileExists(school.folder / "output.xml"));
}
