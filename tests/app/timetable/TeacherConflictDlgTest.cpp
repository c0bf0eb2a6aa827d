// The teacher conflict dialog over a small scheduled school: 张三's 语文 of 初一(1)班 is to go to 王五,
// who teaches 数学 in 初一(2)班 at one of its times. Moving that lesson away clears the clash; Save
// keeps the tables and writes the files, Cancel and a failed save keep the files as they were; the
// plan page opens the dialog for such a teacher change and follows its answer.
#include "support/BasicDataTestSupport.h"
#include "support/DataDialogTestSupport.h"

#include "app/controls/HoverButton.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/data/PlanListPage.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/TimetableWindowSave.h"
#include "base/ChangeCheck.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "platform/Files.h"
#include "platform/gui/Desktop.h"
#include "table/TableItem.h"
#include "testing/generator/SchoolGenerator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using zem::gui::Dialog;

namespace {

const tagTABLE_NODE kClash{0, 1, 0};   // Monday afternoon 1: k1 (张三) and k2 (王五)
const tagTABLE_NODE kSecond{1, 1, 0};  // Tuesday afternoon 1: k1 only
const tagTABLE_NODE kFree{2, 1, 0};    // Wednesday afternoon 1: nothing

// k1: 语文 of 初一(1)班 by 张三 at kClash and kSecond; k2: 数学 of 初一(2)班 by 王五 at kClash; saved.
void ScheduleClash(SmallSchool& school)
{
    CScheduleTask::ResetAutoBackupStateForTesting();
    CScheduleTask& task = school.Task();
    CCourseInfo* k1 = school.b.Course("k1", "c1", "s1", "t1", "2");
    CCourseInfo* k2 = school.b.Course("k2", "c2", "s2", "t3", "1");
    for (const bool temp : {false, true}) {
        task.SetCourseNode(k1, "", temp, kClash, 0);
        task.SetCourseNode(k1, "", temp, kSecond, 0);
        task.SetCourseNode(k2, "", temp, kClash, 0);
    }
    SaveSchoolInFolder(task, school.folder.path());
}

// Moves the centre's lesson from one slot to another with two clicks, as the user does.
void Move(CTeacherConflictDlg& dlg, const tagTABLE_NODE& from, const tagTABLE_NODE& to)
{
    CManualScheduleTable& grid = dlg.GetCentre().GetGrid();
    grid.SetAnimateMoves(false);
    PressAt(&grid, CellCentreOf(grid, from), Qt::LeftButton, true);
    PressAt(&grid, CellCentreOf(grid, to), Qt::LeftButton, true);
}

class TeacherConflict : public testing::Test {
protected:
    void SetUp() override
    {
        ScheduleClash(school);
        outputBefore = ReadRaw(OutputPath());
    }

    CScheduleTask& Task() { return school.Task(); }
    std::string OutputPath() { return Task().GetTaskInfo().GetOutputFilePath(); }
    // The plan at the slot of a class's working (temp) or saved timetable.
    std::string PlanAt(const std::string& classId, const tagTABLE_NODE& slot, bool temp = true)
    {
        return Task().GetClass(classId)->GetTable(temp).GetNode(slot).GetCourseId(0);
    }

    static void Click(CTeacherConflictDlg& dlg, int id) { dlg.Item<QPushButton>(id)->click(); }

    // Opens the dialog for k1 going to 王五 and works it.
    int Run(const std::function<void(CTeacherConflictDlg&)>& work)
    {
        CTeacherConflictDlg dlg;
        dlg.SetWindowTitle("教师时间冲突 - 测试");
        dlg.AddConflict(Task().FindCourse("k1"), Task().GetTeacher("t3"), 1);
        const int answer = RunModal<CTeacherConflictDlg>(dlg, work);
        resultIds = dlg.GetResultIds();
        return answer;
    }

    SmallSchool school;
    std::string outputBefore;
    std::vector<std::string> resultIds;
};

TEST_F(TeacherConflict, ASwapThatClearsTheClashEnablesSaveWhichWritesTheTables)
{
    ScriptedMessages messages;
    const int answer = Run([&](CTeacherConflictDlg& dlg) {
        EXPECT_EQ(dlg.Caption(), "教师时间冲突 - 测试");
        EXPECT_EQ(dlg.GetConflictCount(), 1);
        EXPECT_EQ(dlg.GetStatus(), "有 1 个冲突");
        EXPECT_FALSE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        // The classes of 王五's clashing lesson first, then the plans' own.
        EXPECT_EQ(dlg.GetClassIds(), (std::vector<std::string>{"c2", "c1"}));
        EXPECT_EQ(dlg.GetCentreTitle(), "初一(2)班 的课表");
        EXPECT_EQ(dlg.GetRightTitle(), "王五 的课表");
        EXPECT_NE(dlg.GetLeftTitle().find("语文"), std::string::npos);
        EXPECT_TRUE(IsCellForbidden(dlg.GetLeftGrid(), kClash));
        EXPECT_TRUE(IsCellForbidden(dlg.GetRightGrid(), kClash));
        EXPECT_FALSE(IsCellForbidden(dlg.GetLeftGrid(), kSecond));
        // The red slot names why, as a placement by hand says it.
        const std::string busy = "王五老师在 " + Task().GetTimeNodeDesc(&kClash) + " 已经有课【";
        for (CWeekTable* grid : {&dlg.GetLeftGrid(), &dlg.GetRightGrid()})
            EXPECT_EQ(grid->GetCell(kClash)->GetTip().rfind(busy, 0), 0u) << grid->GetCell(kClash)->GetTip();
        SaveScreenshot(&dlg, "teacher_conflict");

        Move(dlg, kClash, kFree);
        EXPECT_EQ(dlg.GetConflictCount(), 0);
        EXPECT_EQ(dlg.GetStatus(), "冲突已解决。可以保存");
        EXPECT_FALSE(IsCellForbidden(dlg.GetRightGrid(), kClash));
        EXPECT_EQ(CellMain(dlg.GetRightGrid(), kClash), "");
        EXPECT_NE(CellMain(dlg.GetRightGrid(), kFree), "");
        EXPECT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        SaveScreenshot(&dlg, "teacher_conflict_solved");
        Click(dlg, CTeacherConflictDlg::IDC_SAVE);
    });
    EXPECT_EQ(answer, zem::IDOK);
    EXPECT_TRUE(messages.Texts().empty());
    for (const char* id : {"c2", "t3"})
        EXPECT_NE(std::find(resultIds.begin(), resultIds.end(), id), resultIds.end()) << id;

    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    const CCourseTable& c2 = reopened.GetClass("c2")->GetTable(false);
    EXPECT_EQ(c2.GetNode(kFree).GetCourseId(0), "k2");
    EXPECT_FALSE(c2.IsUsed(kClash));
    EXPECT_EQ(reopened.GetTeacher("t3")->GetTable(false).GetNode(kFree).GetCourseId(0), "k2");
}

// A move that would clear the clash but break a rule (a second 语文 on Tuesday, with strict spreading)
// is not offered: its slot is not green, its tip names the rule, and a click there says it and moves
// nothing. A drop made there anyway is not resolved: the rule is listed and Save stays off until
// the lesson goes elsewhere.
TEST_F(TeacherConflict, AMoveThatBreaksARuleIsNotOfferedNorResolved)
{
    Task().GetTaskSetting().SetStrictDistribution(true);
    const tagTABLE_NODE tuesday{1, 0, 0};
    const std::string rule = "初一(1)班 语文(张三)第1周周二排了 2 节，每天最多 1 节";
    ScriptedMessages messages;
    const int answer = Run([&](CTeacherConflictDlg& dlg) {
        dlg.SendCommand(CTeacherConflictDlg::ID_GOTO_FIRST + 1);
        ASSERT_EQ(dlg.GetCentreTitle(), "初一(1)班 的课表");
        Move(dlg, kClash, tuesday);
        EXPECT_EQ(PlanAt("c1", kClash), "k1") << "the click moved the lesson";
        EXPECT_EQ(dlg.GetConflictCount(), 1);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].find(rule), std::string::npos) << messages.Texts()[0];

        CTableContainer& centre = dlg.GetCentre();
        PressAt(&centre.GetGrid(), CellCentreOf(centre.GetGrid(), kClash), Qt::LeftButton, true);
        ASSERT_TRUE(centre.OnMoved(centre.ToGridNode(tuesday), centre.ToGridNode(kClash)));
        ASSERT_EQ(dlg.GetConflictCount(), 0);
        EXPECT_EQ(dlg.GetStatus(), "违反排课规则");
        EXPECT_NE(dlg.GetRuleText().find(rule), std::string::npos) << dlg.GetRuleText();
        EXPECT_FALSE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        SaveScreenshot(&dlg, "teacher_conflict_rule_broken");
        dlg.SendCommand(CTeacherConflictDlg::IDC_SAVE);
        ASSERT_FALSE(dlg.IsEnded());

        Move(dlg, tuesday, kFree);
        EXPECT_EQ(dlg.GetStatus(), "冲突已解决。可以保存");
        EXPECT_EQ(dlg.GetRuleText(), "");
        EXPECT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        Click(dlg, CTeacherConflictDlg::IDC_SAVE);
    });
    EXPECT_EQ(answer, zem::IDOK);
    EXPECT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(PlanAt("c1", kFree, false), "k1");
}

// A move that splits a double period is the user's to keep, as a move by hand is: the dialog calls it
// resolved and saves; the wizard names the split block after the change.
TEST_F(TeacherConflict, AMoveThatSplitsABlockIsResolved)
{
    const tagTABLE_NODE blockEnd{0, 1, 1};
    CCourseInfo* k2 = Task().FindCourse("k2");
    k2->SetWeekCount(CWeekCount(2, false));
    k2->SetContinuousNodes(2);
    k2->SetContinuousTimes(1);
    for (const bool temp : {false, true})
        Task().SetCourseNode(k2, "", temp, blockEnd, 0);
    SaveSchoolInFolder(Task(), school.folder.path());
    ScriptedMessages messages;
    const int answer = Run([&](CTeacherConflictDlg& dlg) {
        ASSERT_EQ(dlg.GetCentreTitle(), "初一(2)班 的课表");
        Move(dlg, kClash, kFree);
        ASSERT_EQ(dlg.GetConflictCount(), 0);
        EXPECT_EQ(dlg.GetStatus(), "冲突已解决。可以保存") << dlg.GetRuleText();
        EXPECT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        Click(dlg, CTeacherConflictDlg::IDC_SAVE);
    });
    EXPECT_EQ(answer, zem::IDOK);
    EXPECT_EQ(PlanAt("c2", kFree, false), "k2");
    EXPECT_EQ(PlanAt("c2", blockEnd, false), "k2");
}

// The right-click "清除" of the centre takes the clashing lesson out for the dialog's time.
TEST_F(TeacherConflict, ClearingTheClashingLessonAlsoSolvesIt)
{
    ScriptedMessages messages({zem::IDYES});
    MenuScript menus;
    Run([&](CTeacherConflictDlg& dlg) {
        menus.choices = {"清除"};
        CManualScheduleTable& grid = dlg.GetCentre().GetGrid();
        PressAt(&grid, CellCentreOf(grid, kClash), Qt::RightButton, true);
        EXPECT_EQ(dlg.GetConflictCount(), 0);
        EXPECT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        EXPECT_FALSE(Task().GetTeacher("t3")->GetTable(true).IsUsed(kClash));
        Click(dlg, zem::IDCANCEL);
    });
    EXPECT_EQ(PlanAt("c2", kClash), "k2");
}

// A teacher free at every lesson of the plan: nothing to resolve, Save at once.
TEST_F(TeacherConflict, WithoutAClashSaveIsReadyAtOnce)
{
    CTeacherConflictDlg dlg;
    dlg.AddConflict(Task().FindCourse("k1"), Task().GetTeacher("t2"), 1);
    RunModal<CTeacherConflictDlg>(dlg, [](CTeacherConflictDlg& shown) {
        EXPECT_EQ(shown.GetConflictCount(), 0);
        EXPECT_EQ(shown.GetStatus(), "冲突已解决。可以保存");
        EXPECT_TRUE(shown.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        EXPECT_EQ(shown.GetClassIds(), std::vector<std::string>{"c1"});
        EXPECT_EQ(shown.GetCentreTitle(), "初一(1)班 的课表");
        EXPECT_EQ(shown.Caption(), "教师时间冲突");
        shown.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeacherConflict, CancelPutsTheTablesBackAndWritesNothing)
{
    ScriptedMessages messages;
    const int answer = Run([&](CTeacherConflictDlg& dlg) {
        Move(dlg, kClash, kFree);
        ASSERT_EQ(PlanAt("c2", kFree), "k2");
        Click(dlg, zem::IDCANCEL);
    });
    EXPECT_EQ(answer, zem::IDCANCEL);
    EXPECT_TRUE(messages.Texts().empty());
    for (const bool temp : {true, false}) {
        EXPECT_EQ(PlanAt("c2", kClash, temp), "k2");
        EXPECT_FALSE(Task().GetClass("c2")->GetTable(temp).IsUsed(kFree));
        EXPECT_EQ(Task().GetTeacher("t3")->GetTable(temp).GetNode(kClash).GetCourseId(0), "k2");
    }
    EXPECT_EQ(ReadRaw(OutputPath()), outputBefore);
}

// Cancel and Save while the centre slides a swap wait for it: the swap is made when its slide ends,
// and would land on tables put back or saved without it.
TEST_F(TeacherConflict, CancelAndSaveWaitForASlidingSwap)
{
    std::int64_t now = 0;
    const zem::gui::AnimationClockHook clock = zem::gui::SetAnimationClockHook([&] { return now += 60; });
    for (const int button : {int(zem::IDCANCEL), int(CTeacherConflictDlg::IDC_SAVE)}) {
        SCOPED_TRACE(button);
        bool pressedWhileSliding = false;
        const int answer = Run([&](CTeacherConflictDlg& dlg) {
            Move(dlg, kClash, kFree);
            ASSERT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
            CManualScheduleTable& grid = dlg.GetCentre().GetGrid();
            grid.SetAnimateMoves(true);
            PressAt(&grid, CellCentreOf(grid, kFree), Qt::LeftButton, true);
            QTimer::singleShot(0, &dlg, [&] {
                if (!grid.IsMoving())
                    return;
                pressedWhileSliding = true;
                Click(dlg, button);
            });
            PressAt(&grid, CellCentreOf(grid, kSecond), Qt::LeftButton, true);
            QCoreApplication::processEvents();
            EXPECT_TRUE(pressedWhileSliding);
            EXPECT_FALSE(dlg.IsEnded());
            Click(dlg, zem::IDCANCEL);
        });
        EXPECT_EQ(answer, zem::IDCANCEL);
        EXPECT_TRUE(ReadRaw(OutputPath()) == outputBefore) << "nothing was saved";
        EXPECT_EQ(PlanAt("c2", kClash), "k2");
    }
    zem::gui::SetAnimationClockHook(clock);
}

// A save that cannot write says why and stays open with the changes; cancelling then still gets
// back the tables the file holds.
TEST_F(TeacherConflict, AFailedSaveSaysWhyAndLosesNothing)
{
    ScriptedMessages messages;
    const std::string output = OutputPath();
    const zem::FileWriteFaultHook previous =
        zem::SetFileWriteFaultHook([output](const std::string& path) { return path == output ? EACCES : 0; });
    const int answer = Run([&](CTeacherConflictDlg& dlg) {
        Move(dlg, kClash, kFree);
        Click(dlg, CTeacherConflictDlg::IDC_SAVE);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_TRUE(dlg.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
        EXPECT_EQ(PlanAt("c2", kFree), "k2");
        EXPECT_EQ(CellMain(dlg.GetCentre().GetGrid(), kClash), "");
        Click(dlg, zem::IDCANCEL);
    });
    zem::SetFileWriteFaultHook(previous);
    EXPECT_EQ(answer, zem::IDCANCEL);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(output), std::string::npos) << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].find(zem::FileErrorReason(EACCES)), std::string::npos) << messages.Texts()[0];
    EXPECT_EQ(ReadRaw(output), outputBefore);
    for (const bool temp : {true, false}) {
        EXPECT_EQ(PlanAt("c2", kClash, temp), "k2");
        EXPECT_FALSE(Task().GetClass("c2")->GetTable(temp).IsUsed(kFree));
    }
}

TEST_F(TeacherConflict, TheGotoMenuListsTheClassesAndAnotherJoinsOnce)
{
    school.b.Class("c3", "初一(3)班", "初一3");
    MenuScript menus;
    Run([&](CTeacherConflictDlg& dlg) {
        menus.choices = {"初一(1)班"};
        Click(dlg, CTeacherConflictDlg::IDC_GOTO);
        ASSERT_EQ(menus.shown.size(), 1u);
        std::vector<std::string> texts;
        for (const zem::gui::MenuItem& item : menus.shown[0])
            texts.push_back(item.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"初一(2)班", "初一(1)班", "", "其他..."}));
        EXPECT_EQ(dlg.GetCentreTitle(), "初一(1)班 的课表");
        // The plan's own lessons are marked in its class.
        EXPECT_TRUE(dlg.GetCentre().GetGrid().GetCell(kClash)->HasFocus());
        EXPECT_TRUE(dlg.GetCentre().GetGrid().GetCell(kSecond)->HasFocus());
        EXPECT_FALSE(dlg.GetCentre().GetGrid().GetCell(kFree)->HasFocus());

        // The class picker, chosen twice: 初一(3)班 joins the list once.
        ModalScope pickers([](Dialog& picker) {
            picker.Item<QLineEdit>(CObjectPickerDlg::IDC_SEARCH)->setText(QString::fromUtf8("初一(3)"));
            picker.SendCommand(zem::IDOK);
        });
        for (int round = 0; round < 2; ++round) {
            menus.choices = {"其他..."};
            Click(dlg, CTeacherConflictDlg::IDC_GOTO);
        }
        EXPECT_EQ(dlg.GetClassIds(), (std::vector<std::string>{"c2", "c1", "c3"}));
        EXPECT_EQ(dlg.GetCentreTitle(), "初一(3)班 的课表");
        Click(dlg, zem::IDCANCEL);
    });
}

}  // namespace

// The plan page: a new teacher who is busy at the plan's times opens the dialog; its Save lets the
// page save the change, its Cancel stops the save without a further message.
TEST(PlanListPageConflict, TheConflictDialogDecidesTheTeacherChange)
{
    for (const bool solve : {true, false}) {
        SCOPED_TRACE(solve ? "solved and saved" : "cancelled");
        SmallSchool school;
        ScheduleClash(school);
        CScheduleTask& task = school.Task();
        const std::string description = task.GetCourseDesc(task.FindCourse("k1"));

        CPlanListPage page;
        ScriptedMessages messages;
        std::vector<std::string> captions;
        bool saved = !solve;
        RunPage<CPlanListPage>(
            page,
            [&](CPlanListPage& p) {
                SelectRow(p, 0);
                ASSERT_EQ(SendRow(p, {"", "语文", "王五", "主课", "2", "1", "0", ""}, 1).answer, 0);
                saved = p.Save();
                EXPECT_EQ(p.IsModified(), !solve);
            },
            [&](Dialog& dialog) {
                captions.push_back(dialog.Caption());
                auto* conflicts = dynamic_cast<CTeacherConflictDlg*>(&dialog);
                ASSERT_NE(conflicts, nullptr);
                EXPECT_EQ(conflicts->GetConflictCount(), 1);
                if (!solve) {
                    conflicts->Item<QPushButton>(zem::IDCANCEL)->click();
                    return;
                }
                Move(*conflicts, kClash, kFree);
                conflicts->Item<QPushButton>(CTeacherConflictDlg::IDC_SAVE)->click();
            });
        EXPECT_EQ(saved, solve);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(captions, std::vector<std::string>{"教师时间冲突 - 将 " + description + " 的任课教师修改为 王五"});

        CScheduleTask reopened;
        ASSERT_TRUE(reopened.Open(task.GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
        EXPECT_EQ(reopened.FindCourse("k1")->GetTeacherId(), solve ? "t3" : "t1");
        const CCourseTable& newTeacher = reopened.GetTeacher("t3")->GetTable(false);
        EXPECT_EQ(newTeacher.GetNode(kClash).GetCourseId(0), solve ? "k1" : "k2");
        EXPECT_EQ(newTeacher.GetNode(kSecond).GetCourseId(0), solve ? "k1" : "");
        EXPECT_EQ(newTeacher.GetNode(kFree).GetCourseId(0), solve ? "k2" : "");
        EXPECT_EQ(reopened.GetTeacher("t1")->GetTable(false).IsUsed(kClash), !solve);
    }
}

namespace {

const tagTABLE_NODE kThird{3, 1, 0};   // Thursday afternoon 1: k1's third lesson
const tagTABLE_NODE kBreach{3, 0, 0};  // Thursday morning 1: where each rule of the table stands

// A rule a move of k1 from Tuesday to Thursday morning would break, set up before the lessons are
// placed; `partners` are placed with k1.
struct RuleCase {
    const char* what;
    std::function<void(SmallSchool&, std::vector<CCourseInfo*>& partners)> setup;
    const char* words;  // in the line that names the breach
    bool byHand;        // a move by hand may make it: the task helper lets the drop through
};

const RuleCase kRuleCases[] = {
    {"daily maximum", [](SmallSchool& s, auto&) { s.Task().GetTaskSetting().SetStrictDistribution(true); },
     "每天最多 1 节", true},
    {"fixed time",
     [](SmallSchool& s, auto&) {
         s.b.FixedTime<CFixedTimeOfClass>(s.Task().GetFixedTimeOfClassList(), "c1", "300,");
     },
     "固定", false},
    {"preset",
     [](SmallSchool& s, auto&) {
         CCourseInfo* k3 = s.b.Course("k3", "c1", "s2", "t2", "1");
         s.b.Preset("k3", "300,");
         for (const bool temp : {false, true})
             s.Task().SetCourseNode(k3, "", temp, kBreach, 0);
     },
     "预排", false},
    {"room",
     [](SmallSchool& s, auto&) {
         s.b.Teacher("t4", "赵六", "赵");
         CCourseInfo* k4 = s.b.Course("k4", "c2", "s1", "t4", "1", "r9");
         for (const bool temp : {false, true})
             s.Task().SetCourseNode(k4, "r9", temp, kBreach, 0);
     },
     "教室", false},
    {"assistant",
     [](SmallSchool& s, auto&) {
         s.b.Teacher("t4", "赵六", "赵");
         s.b.Assistant("k1", {"t4"});
         CCourseInfo* k4 = s.b.Course("k4", "c2", "s1", "t4", "1");
         for (const bool temp : {false, true})
             s.Task().SetCourseNode(k4, "", temp, kBreach, 0);
     },
     "赵六", false},
    {"combined class",
     [](SmallSchool& s, std::vector<CCourseInfo*>& partners) {
         s.b.Class("c3", "初一(3)班", "初一3");
         partners.push_back(s.b.Course("k5", "c3", "s1", "t1", "3", "r9"));
         s.b.Combined("cc1", {"k1", "k5"});
         s.b.FixedTime<CFixedTimeOfClass>(s.Task().GetFixedTimeOfClassList(), "c3", "300,");
     },
     "初一(3)班", false},
};

}  // namespace

// Each rule a move in the centre can break, with a clash left and with none: the slot of the move
// is not offered (not green, with a tip) and a click there moves nothing. A drop made there anyway
// that the task helper lets through (the daily maximum) is listed at once with its rule, Save off;
// one it refuses leaves the tables and the list as they were.
TEST(TeacherConflictRules, AMoveThatWouldBreakARuleIsNotOfferedAndIsListedAtOnce)
{
    for (const RuleCase& c : kRuleCases) {
        for (const bool clashLeft : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (clashLeft ? ", a clash left" : ", no clash left"));
            CScheduleTask::ResetAutoBackupStateForTesting();
            SmallSchool school;
            CScheduleTask& task = school.Task();
            school.b.Room("r9", "实验室", 1);
            CCourseInfo* k1 = school.b.Course("k1", "c1", "s1", "t1", "3", "r9");
            CCourseInfo* k2 = school.b.Course("k2", "c2", "s2", "t3", "1");
            std::vector<CCourseInfo*> plans{k1};
            c.setup(school, plans);
            for (const bool temp : {false, true}) {
                for (CCourseInfo* plan : plans)
                    for (const tagTABLE_NODE& at : {kClash, kSecond, kThird})
                        task.SetCourseNode(plan, plan->GetSpecialRoomId(), temp, at, 0);
                task.SetCourseNode(k2, "", temp, kClash, 0);
            }
            SaveSchoolInFolder(task, school.folder.path());
            ASSERT_TRUE(ValidateSchedule(task).IsClean()) << ValidateSchedule(task).Text();
            ScriptedMessages messages;
            CTeacherConflictDlg dlg;
            dlg.AddConflict(k1, task.GetTeacher("t3"), 1);
            RunModal<CTeacherConflictDlg>(dlg, [&](CTeacherConflictDlg& d) {
                d.ShowClass("c1");
                if (!clashLeft)
                    Move(d, kClash, kFree);
                ASSERT_EQ(d.GetConflictCount(), clashLeft ? 1 : 0);
                ASSERT_TRUE(d.GetBrokenRules().empty()) << d.GetBrokenRules().front();
                CManualScheduleTable& grid = d.GetCentre().GetGrid();
                grid.SetAnimateMoves(false);
                PressAt(&grid, CellCentreOf(grid, kSecond), Qt::LeftButton, true);
                const CCell* target = grid.GetCell(kBreach);
                ASSERT_NE(target, nullptr);
                EXPECT_NE(target->GetState(), CCell::STATE_FRIEND) << "the slot is offered";
                EXPECT_FALSE(target->GetTip().empty());
                PressAt(&grid, CellCentreOf(grid, kBreach), Qt::LeftButton, true);
                EXPECT_EQ(task.GetClass("c1")->GetTable(true).GetNode(kSecond).GetCourseId(0), "k1")
                    << "the click moved the lesson";
                // A drop the grid does not make, as the program's other paths could: the task helper
                // allows what a move by hand may keep, the dialog lists what the save would not.
                PressAt(&grid, CellCentreOf(grid, kSecond), Qt::LeftButton, true);
                d.GetCentre().OnMoved(d.GetCentre().ToGridNode(kBreach), d.GetCentre().ToGridNode(kSecond));
                EXPECT_EQ(d.GetConflictCount(), clashLeft ? 1 : 0);
                const bool moved = task.GetClass("c1")->GetTable(true).GetNode(kBreach).GetCourseId(0) == "k1";
                ASSERT_EQ(moved, c.byHand);
                if (moved) {
                    ASSERT_FALSE(d.GetBrokenRules().empty()) << "the breach is not listed";
                    EXPECT_NE(d.GetBrokenRules().front().find(c.words), std::string::npos) << d.GetBrokenRules().front();
                    EXPECT_FALSE(d.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE));
                    SaveScreenshot(&d, clashLeft ? "teacher_conflict_rule_listed_clash_left" : "teacher_conflict_rule_listed");
                } else {
                    EXPECT_TRUE(d.GetBrokenRules().empty()) << d.GetBrokenRules().front();
                    EXPECT_EQ(task.GetClass("c1")->GetTable(true).GetNode(kSecond).GetCourseId(0), "k1");
                    EXPECT_EQ(d.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE), !clashLeft);
                }
                d.SendCommand(zem::IDCANCEL);
            });
        }
    }
}

// On a generated school, with strict spreading, a plan is to go to the busiest teacher. Each slot a
// pick in the centre judges gets the verdict of the whole check, asked of the whole tables with the
// move tried: green when the move brings no broken rule, else not, its tip naming the rule the
// whole check names first. Moves go to an offered slot and, every other round, to a refused one,
// made as the program's other paths could; after each, the list of broken rules and 保存 follow
// the whole check of the save, line by line.
TEST(TeacherConflictJudgement, EqualsTheWholeChecksAtEveryPickAndMove)
{
    std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({"S12", "tight", 1});
    zemgen::FillTimetables(*task);
    task->GetTaskSetting().SetStrictDistribution(true);
    FakeAppServices services;
    services.task = task.get();
    CTaskHelper(task.get()).RestoreTempTables();
    const zemgen::TeacherClash clash = zemgen::BusiestTeachersClash(*task);
    ASSERT_NE(clash.plan, nullptr);
    const CChangeCheck save(*task, false);
    const ViolationCounts open(save.Before());

    int offered = 0;
    int refused = 0;
    unsigned broken = 0;  // the kinds of rule the moves made anyway broke
    CTeacherConflictDlg dlg;
    dlg.AddConflict(clash.plan, clash.teacher, 1);
    RunModal<CTeacherConflictDlg>(dlg, [&](CTeacherConflictDlg& d) {
        CTableContainer& centre = d.GetCentre();
        CManualScheduleTable& grid = centre.GetGrid();
        grid.SetAnimateMoves(false);
        CCourseTable& table = *centre.GetTable();
        const CSchoolStructure& week = task->GetSchoolStructure();
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            const ScheduleValidation now = ValidateSchedule(*task, true);
            const ViolationCounts counts(now);
            std::vector<tagTABLE_NODE> picks;
            ForEachSlot(week, [&](const tagTABLE_NODE& slot) {
                if (table.IsUsed(slot) && picks.size() < 4)
                    picks.push_back(slot);
            });
            tagTABLE_NODE moveFrom{};
            tagTABLE_NODE moveTo{};
            bool canMove = false;
            tagTABLE_NODE breakFrom{};
            tagTABLE_NODE breakTo{};
            bool canBreak = false;
            unsigned breaking = 0;
            for (const tagTABLE_NODE& from : picks) {
                PressAt(&grid, CellCentreOf(grid, centre.ToGridNode(from)), Qt::LeftButton, true);
                const SlotWalk walk{.firstSegment = from.segment < zem::kMorningReading ? zem::kForenoon : from.segment,
                                    .lastSegment = from.segment < zem::kMorningReading ? zem::kNight : from.segment};
                ForEachSlot(week, walk, [&](const tagTABLE_NODE& to) {
                    CTaskHelper helper(task.get());
                    if (to == from || !helper.CanSwap(&table, to, from, false))
                        return;
                    SCOPED_TRACE(NodeToText(from) + " to " + NodeToText(to));
                    helper.MoveNode(&table, to, from, nullptr, nullptr);
                    const ScheduleValidation after = ValidateSchedule(*task, true);
                    helper.MoveNode(&table, to, from, nullptr, nullptr);
                    const std::optional<ScheduleViolation> brought =
                        FirstBroughtByMove(open, counts, after, [&] { return now; }, kChecksAChangeMayKeep);
                    const CCell* cell = grid.GetCell(centre.ToGridNode(to));
                    ASSERT_NE(cell, nullptr);
                    EXPECT_EQ(cell->GetState() == CCell::STATE_FRIEND, !brought);
                    (brought ? refused : offered) += 1;
                    if (brought) {
                        EXPECT_EQ(cell->GetTip(), brought->said);
                        // A kind of rule no move broke yet, where one is offered.
                        if (!canBreak || ((broken & breaking) != 0 && (broken & brought->check) == 0)) {
                            canBreak = true;
                            breaking = brought->check;
                            breakFrom = from;
                            breakTo = to;
                        }
                    } else if (!canMove) {
                        canMove = true;
                        moveFrom = from;
                        moveTo = to;
                    }
                });
                if (round == 0 && from == picks.front())
                    SaveScreenshot(&d, "teacher_conflict_generated_pick");
                PressAt(&grid, CellCentreOf(grid, centre.ToGridNode(from)), Qt::LeftButton, true);
            }
            ASSERT_TRUE(canMove);
            if (round % 2 == 1 && canBreak) {
                broken |= breaking;
                const std::string moved = table.GetNode(breakFrom).GetCourseId(0);
                PressAt(&grid, CellCentreOf(grid, centre.ToGridNode(breakFrom)), Qt::LeftButton, true);
                ASSERT_TRUE(centre.OnMoved(centre.ToGridNode(breakTo), centre.ToGridNode(breakFrom)));
                PressAt(&grid, CellCentreOf(grid, centre.ToGridNode(breakFrom)), Qt::LeftButton, true);
                ASSERT_EQ(table.GetNode(breakTo).GetCourseId(0), moved);
            } else {
                const std::string moved = table.GetNode(moveFrom).GetCourseId(0);
                Move(d, centre.ToGridNode(moveFrom), centre.ToGridNode(moveTo));
                ASSERT_EQ(table.GetNode(moveTo).GetCourseId(0), moved);
            }
            const ChangeFindings findings = WithoutWhatAChangeMayKeep(save.FindingsInWorkingTables());
            std::vector<std::string> lines;
            std::istringstream said(findings.SaidEvery());
            for (std::string line; std::getline(said, line);)
                if (!line.empty())
                    lines.push_back(line);
            std::vector<std::string> listed = d.GetBrokenRules();
            std::sort(lines.begin(), lines.end());
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, lines);
            EXPECT_EQ(d.IsItemEnabled(CTeacherConflictDlg::IDC_SAVE), d.GetConflictCount() == 0 && findings.IsClean());
        }
        d.SendCommand(zem::IDCANCEL);
    });
    EXPECT_GT(offered, 0);
    EXPECT_GT(refused, 0);
}
