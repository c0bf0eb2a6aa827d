/*
 * Drives the teaching-time dialog from start to end on a school saved in a temporary folder. Tests
 * tick days, pick period counts, click and right-click grid cells, name periods, save and close,
 * then check the dialog's working week, its summary line, the task, the raw files and a task
 * reopened from them. The fixture points the fake application services at the task, and Run queues
 * each test's work through DialogScript so it runs once DoModal shows the dialog. LessonsOnFriday
 * adds placed lessons to follow what a narrower week does to them.
 */
#include "support/DataDialogTestSupport.h"
#include "support/FakeAppServices.h"
#include "support/WriteFault.h"
#include "app/controls/HoverButton.h"
#include "app/controls/MainToolBar.h"
#include "app/controls/TipWnd.h"
#include "app/data/LessonsOutsideWeek.h"
#include "app/data/PeriodNameDlg.h"
#include "app/data/TeachingTimeDlg.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "base/ScheduleValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using zem::gui::Dialog;

// Days are numbered from zero across two weeks of seven, so 4 is the fifth day of week one and 12
// lies in week two.
constexpr int kFriday = 4;
const tagTABLE_NODE kCorner{-1, -1, -1};

// Each test gets a fresh school, temporary folder, fake services and tip window; the two scripts
// record what they were shown so tests can assert on it after the dialog has closed.
class TeachingTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The auto-backup state is static on CScheduleTask, so it is reset here or one test's
        // backups would carry into the next.
        CScheduleTask::ResetAutoBackupStateForTesting();
        tip.Create();
        // A dialog built without a task works on this one; with it set to null the dialog ends
        // with IDCANCEL unshown, as the help-link test checks.
        services.task = &Task();
        services.tipWnd = &tip;
        // Tests read these files raw to prove that a refused or failed save left them untouched,
        // and remove the folder to make a save fail.
        SaveSchoolInFolder(Task(), folder.path());
    }

    CScheduleTask& Task() { return school.Task(); }

    // Runs the dialog on the task and works it while it is open; returns what DoModal returned.
    int Run(const std::function<void(CTeachingTimeDlg&)>& work, CScheduleTask* task = nullptr)
    {
        // work is captured by reference, which holds because DoModal returns before Run does. The
        // cast assumes the first dialog the script sees is this one, so nested dialogs must be
        // queued with further Then calls from inside work.
        dialogs.Then([&work](Dialog& dialog) { work(static_cast<CTeachingTimeDlg&>(dialog)); });
        CTeachingTimeDlg dlg(nullptr, task);
        return dlg.DoModal();
    }

    static QCheckBox* DayBox(CTeachingTimeDlg& dlg, int day)
    {
        // Day boxes have consecutive control ids from IDC_DAY_FIRST, one per day of both weeks, so
        // 13 is the last box.
        return dlg.Item<QCheckBox>(CTeachingTimeDlg::IDC_DAY_FIRST + day);
    }
    static QComboBox* SectionBox(CTeachingTimeDlg& dlg, int segment)
    {
        // A box's index is the number of periods chosen for that segment: index 5 of segment 0
        // gives five forenoon periods. Segment 3's count is reported separately in the summary.
        return dlg.Item<QComboBox>(CTeachingTimeDlg::IDC_SECTIONS_FIRST + segment);
    }
    // Picks an entry as the user does, also the one already shown.
    static void Choose(CTeachingTimeDlg& dlg, int segment, int index)
    {
        QComboBox* box = SectionBox(dlg, segment);
        // setCurrentIndex emits no activated signal, and nothing at all when the index is
        // unchanged; the dialog reacts to activated, so emitting it applies even a re-pick of the
        // shown entry.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // OK saves but leaves the dialog open; ending it needs EndDialog or close().
    static void Save(CTeachingTimeDlg& dlg) { dlg.Item<QPushButton>(zem::IDOK)->click(); }
    static void Click(CTeachingTimeDlg& dlg, const tagTABLE_NODE& cell, Qt::MouseButton button = Qt::LeftButton)
    {
        // CellCentreOf finds where the grid draws the cell for that day, segment and section, in
        // the grid's own coordinates.
        PressAt(&dlg.GetGrid(), CellCentreOf(dlg.GetGrid(), cell), button);
    }
    // The point (3,3) falls in the grid's top-left header cell, whose activity applies to every
    // period of every day in use.
    static void RightClickCorner(CTeachingTimeDlg& dlg) { PressAt(&dlg.GetGrid(), {3, 3}, Qt::RightButton); }

    SchoolBuilder school;
    TempFolder folder;
    FakeAppServices services;
    CTipWnd tip;
    // Each Then queues one callback for the next dialog shown; captions records every dialog's
    // caption in order.
    DialogScript dialogs;
    // choices lists the item texts to pick, one per menu shown; shown records each menu's items.
    MenuScript menus;
};

TEST_F(TeachingTime, OpensOnTheTasksWeekWithEveryControlOfItsVocabulary)
{
    ScriptedMessages messages;
    // Day 2, segment 0, section 1 is closed and given an activity, so the grid should show that
    // name in a forbidden cell.
    Task().GetSchoolStructure().SetValue(2, 0, 1, CTimeTable::kInvalid);
    Task().GetActivities().AddActivity(tagTABLE_NODE{2, 0, 1}, "级会");
    // A stored morning-reading count the box cannot show.
    Task().GetSchoolStructure().SetSectionNodeMaxCount(3, 3, true);
    Run([&](CTeachingTimeDlg& dlg) {
        EXPECT_EQ(dlg.Caption(), "设置教学时间");
        for (int day = 0; day < zem::kDayCount; ++day) {
            EXPECT_TRUE(DayBox(dlg, day)->isVisible()) << day;
            // The builder's default week uses only the first five days of week one.
            EXPECT_EQ(DayBox(dlg, day)->isChecked(), day < 5) << day;
        }
        EXPECT_EQ(DayBox(dlg, 0)->text().toStdString(), "星期一");
        EXPECT_EQ(DayBox(dlg, 13)->text().toStdString(), "星期日");
        const std::vector<std::vector<std::string>> entries = {
            {"不上课", "1节", "2节", "3节", "4节", "5节", "6节"},
            {"不上课", "1节", "2节", "3节", "4节", "5节", "6节"},
            {"不上课", "1节", "2节", "3节", "4节", "5节", "6节"},
            {"不显示", "1节", "2节"},
            {"不显示", "1节", "2节", "3节", "4节", "5节", "6节"}};
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            QComboBox* box = SectionBox(dlg, segment);
            std::vector<std::string> shown;
            for (int i = 0; i < box->count(); ++i)
                shown.push_back(box->itemText(i).toStdString());
            EXPECT_EQ(shown, entries[static_cast<std::size_t>(segment)]) << segment;
        }
        // Four forenoon and three afternoon periods by default; box 3 shows index 0 because the
        // stored count of 3 has no entry in its three-item list.
        const int expectedIndex[] = {4, 3, 0, 0, 0};
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            EXPECT_EQ(SectionBox(dlg, segment)->currentIndex(), expectedIndex[segment]) << segment;
        EXPECT_EQ(dlg.GetDlgItemText(CTeachingTimeDlg::IDC_PERIOD_NAMES), "节次名称(时间段)设置");
        EXPECT_EQ(dlg.GetDlgItemText(zem::IDOK), "保存(&S)");
        EXPECT_EQ(dlg.GetDlgItemText(CTeachingTimeDlg::IDC_HELP_GRADES), "不同年级的上课时间不一样应该如何设置");
        EXPECT_EQ(dlg.GetDlgItemText(CTeachingTimeDlg::IDC_HELP_BANNERS), "大课间眼保健操等通栏可以在导出课表时设置");

        // The closed Wednesday period shows its activity; the count is the 34 open lesson slots.
        EXPECT_TRUE(IsCellForbidden(dlg.GetGrid(), {2, 0, 1}));
        EXPECT_EQ(CellMain(dlg.GetGrid(), {2, 0, 1}), "级会");
        // 34 is 5 days × 7 periods less the closed one; 15 is 5 days × the stored 3 of segment 3.
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 34 早读 15");
        EXPECT_FALSE(dlg.IsModified());

        // The stored count of three stays until an entry is picked; picking "不显示" then takes it.
        EXPECT_EQ(dlg.GetWorkingStructure().GetSectionNodeMaxCount(3), 3);
        // Index 0 is already the shown index, so only the emitted activated signal makes this
        // change.
        Choose(dlg, 3, 0);
        EXPECT_EQ(dlg.GetWorkingStructure().GetSectionNodeMaxCount(3), 0);
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 34");
        dlg.EndDialog(zem::IDCANCEL);
    });
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TeachingTime, PictureOfAFiveDayWeekOfFourAndThreePeriodsWithNothingCutOrOverlapping)
{
    // Two closed periods give 35 − 2 = 33, checked first so the screenshot shows a known state.
    Task().GetSchoolStructure().SetValue(2, 0, 1, CTimeTable::kInvalid);
    Task().GetSchoolStructure().SetValue(kFriday, 1, 2, CTimeTable::kInvalid);
    Task().GetActivities().AddActivity(tagTABLE_NODE{kFriday, 1, 2}, "班会");
    Run([&](CTeachingTimeDlg& dlg) {
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 33");
        std::vector<QWidget*> controls;
        // Only visible direct children are checked: the controls the layout places side by side.
        for (QWidget* child : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                controls.push_back(child);
        // A lower bound on the control count stops the checks below from passing over an empty or
        // half-built dialog.
        ASSERT_GE(controls.size(), 14u + 5 + 5 + 5);
        for (QWidget* control : controls) {
            EXPECT_TRUE(dlg.rect().contains(control->geometry())) << control->metaObject()->className();
            // Texts are never cut: every control gets the width its text asks for.
            if (control != &dlg.GetGrid()) {
                EXPECT_GE(control->width(), control->sizeHint().width()) << control->metaObject()->className();
            }
            // Each pair is checked in both orders, so an overlap is reported twice with the class
            // names swapped.
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << control->metaObject()->className() << " " << other->metaObject()->className();
                }
            }
        }
        SaveScreenshot(&dlg, "teaching-time");
        dlg.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeachingTime, HelpLinksOpenTheirPagesAndNoTaskOpensNothing)
{
    std::vector<std::string> opened;
    // The hook catches every open request, so no page opens during the test, and returning
    // kOpenDone reports each as done; the previous hook is restored after Run.
    const zem::gui::OpenHook previous = zem::gui::SetOpenHook([&opened](const std::string& target) {
        opened.push_back(target);
        return zem::gui::kOpenDone;
    });
    Run([&](CTeachingTimeDlg& dlg) {
        PressAt(dlg.GetDlgItem(CTeachingTimeDlg::IDC_HELP_GRADES), {4, 4}, Qt::LeftButton, true);
        PressAt(dlg.GetDlgItem(CTeachingTimeDlg::IDC_HELP_BANNERS), {4, 4}, Qt::LeftButton, true);
        // Following a help link is no change to the week.
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    zem::gui::SetOpenHook(previous);
    ASSERT_EQ(opened.size(), 2u);
    // rfind at position 0 tests that the target starts with the page path; the query after the
    // question mark is not checked.
    EXPECT_EQ(opened[0].rfind(std::string(kHomePageAddress) + "teaching-time-of-grades.php?", 0), 0u) << opened[0];
    EXPECT_EQ(opened[1].rfind(std::string(kHomePageAddress) + "export-banner-rows.php?", 0), 0u) << opened[1];

    // With no task the dialog ends with IDCANCEL before showing, so DialogScript records no second
    // caption.
    services.task = nullptr;
    CTeachingTimeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), zem::IDCANCEL);
    EXPECT_EQ(dialogs.captions.size(), 1u);  // only the first run was shown
}

TEST_F(TeachingTime, DaySwitchedOffAndOnAgainHasEveryPeriodOpen)
{
    ScriptedMessages messages;
    Run([&](CTeachingTimeDlg& dlg) {
        // A left click toggles a period between open and closed; this open Wednesday period
        // closes.
        Click(dlg, {2, 0, 1});  // Wednesday's second period closed
        menus.choices = {"班会"};
        // The right click opens the activity menu; the picked name both stores the activity and
        // closes the period.
        Click(dlg, {2, 1, 2}, Qt::RightButton);
        ASSERT_TRUE(dlg.GetWorkingStructure().IsInvalid(2, 0, 1));
        ASSERT_EQ(dlg.GetWorkingActivities().GetActivity({2, 1, 2}), "班会");

        // Wednesday off leaves four columns and 4 × 7 = 28, its two closed periods no longer
        // counting.
        DayBox(dlg, 2)->click();
        EXPECT_FALSE(dlg.GetWorkingStructure().IsDayInUse(2));
        EXPECT_EQ(dlg.GetGrid().GetColumnCount(), 4);
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 28");

        // Switching the day back on reopens every period of it, giving 5 × 7 = 35.
        DayBox(dlg, 2)->click();
        EXPECT_EQ(dlg.GetGrid().GetColumnCount(), 5);
        for (int segment : {0, 1})
            for (int section = 0; section < (segment == 0 ? 4 : 3); ++section) {
                EXPECT_TRUE(dlg.GetWorkingStructure().IsValid(2, segment, section)) << segment << section;
                EXPECT_FALSE(IsCellForbidden(dlg.GetGrid(), {2, segment, section})) << segment << section;
                EXPECT_EQ(CellMain(dlg.GetGrid(), {2, segment, section}), "") << segment << section;
            }
        // The activity stays stored, though the open slot does not show it.
        EXPECT_EQ(dlg.GetWorkingActivities().GetActivity({2, 1, 2}), "班会");
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 35");
        // A day of the second week adds its slots to the count.
        DayBox(dlg, 7)->click();
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 42");
        DayBox(dlg, 7)->click();
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 35");
        EXPECT_TRUE(dlg.IsModified());
        // The save button takes this colour while changes are unsaved and turns white after a
        // save, as the save test checks.
        EXPECT_EQ(dlg.Item<CHoverButton>(zem::IDOK)->GetBkColor(), zem::RGB(255, 255, 200));
        // Nothing reaches the task before a save.
        EXPECT_TRUE(Task().GetSchoolStructure().IsValid(2, 0, 1));
        dlg.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeachingTime, ForenoonFourFiveFourOpensTheFifthPeriodAndLeavesItAsItWas)
{
    Run([&](CTeachingTimeDlg& dlg) {
        // Index 5 chooses five forenoon periods: 5 days × (5 + 3) = 40.
        Choose(dlg, 0, 5);
        const CSchoolStructure& week = dlg.GetWorkingStructure();
        EXPECT_EQ(week.GetSectionNodeMaxCount(0), 5);
        for (int day = 0; day < 5; ++day)
            EXPECT_TRUE(week.IsValid(day, 0, 4)) << day;
        EXPECT_TRUE(week.IsInvalid(5, 0, 4));  // Saturday is not a school day
        // Day 4 is the last day in use, so row five reaches its cell as well.
        EXPECT_NE(dlg.GetGrid().GetCell({4, 0, 4}), nullptr);
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 40");

        Click(dlg, {1, 0, 4});  // Tuesday's fifth period closed, then the count lowered
        // Lowering to four keeps each hidden fifth period's own state in the working week:
        // Monday's stays open and Tuesday's closed, though the grid draws no row five and the
        // count falls back to 35.
        Choose(dlg, 0, 4);
        EXPECT_EQ(week.GetSectionNodeMaxCount(0), 4);
        EXPECT_TRUE(week.IsValid(0, 0, 4));
        EXPECT_TRUE(week.IsInvalid(1, 0, 4));
        EXPECT_EQ(dlg.GetGrid().GetCell({4, 0, 4}), nullptr);
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 35");
        dlg.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeachingTime, ActivityOnTheCornerClosesEveryPeriodAndALeftClickOpensOne)
{
    Run([&](CTeachingTimeDlg& dlg) {
        menus.choices = {"班会"};
        RightClickCorner(dlg);
        ASSERT_EQ(menus.shown.size(), 1u);
        std::vector<std::string> texts;
        // The menu lists nine activity names, an empty-text separator, then the item that asks for
        // another name.
        for (const zem::gui::MenuItem& item : menus.shown[0])
            texts.push_back(item.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"劳动", "自习", "级会", "班会", "党团活动", "教研活动", "教科研组活动",
                                                   "基础托管", "课后服务", "", "其他..."}));
        // Command ids run from ID_ACTIVITY_FIRST in list order, so the fourth name has offset 3.
        EXPECT_EQ(menus.shown[0][3].id, CTeachingTimeDlg::ID_ACTIVITY_FIRST + 3);

        const CSchoolStructure& week = dlg.GetWorkingStructure();
        // closed counts the 5 × 7 = 35 slots of the default week; each must be closed, carry the
        // activity and show it.
        int closed = 0;
        for (int day = 0; day < 5; ++day)
            for (int segment : {0, 1})
                for (int section = 0; section < (segment == 0 ? 4 : 3); ++section) {
                    closed += week.IsInvalid(day, segment, section);
                    EXPECT_EQ(dlg.GetWorkingActivities().GetActivity({day, segment, section}), "班会");
                    EXPECT_TRUE(IsCellForbidden(dlg.GetGrid(), {day, segment, section}));
                    EXPECT_EQ(CellMain(dlg.GetGrid(), {day, segment, section}), "班会");
                }
        EXPECT_EQ(closed, 35);
        // The activity map holds exactly one entry per closed slot and none beyond them.
        EXPECT_EQ(dlg.GetWorkingActivities().GetMap().size(), 35u);
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 0");

        // A left click on a closed slot opens it and drops its activity, leaving one open slot.
        Click(dlg, {3, 1, 0});
        EXPECT_TRUE(week.IsValid(3, 1, 0));
        EXPECT_EQ(dlg.GetWorkingActivities().GetActivity({3, 1, 0}), "");
        EXPECT_EQ(CellMain(dlg.GetGrid(), {3, 1, 0}), "");
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 1");
        dlg.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeachingTime, ActivityTargetsOfTheRightClick)
{
    struct Case {
        const char* what;
        tagTABLE_NODE target;  // where the grid reports the click
        int closed;
    };
    // A −1 stands for every value of that part: one period row across all five days, or all 4 + 3
    // periods of one day. Day 7 is not in use, so nothing closes and the dialog stays unmodified.
    const Case cases[] = {
        {"a cell", {1, 1, 2}, 1},
        {"a period name: that period on every day", {-1, 0, 3}, 5},
        {"a day title: every period of that day", {4, -1, -1}, 7},
        {"a day that is not there", {7, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        Run([&](CTeachingTimeDlg& dlg) {
            menus.choices = {"自习"};
            // The dialog reads the clicked target through a pointer in the message's first
            // parameter.
            zem::SendMessage(&dlg, WM_TABLE_HEADER_RCLICK, zem::ToWParam(&c.target), 0);
            EXPECT_EQ(static_cast<int>(dlg.GetWorkingActivities().GetMap().size()), c.closed) << c.what;
            // GetWeekNodeCount counts open slots, so each closed one takes one from 35.
            EXPECT_EQ(dlg.GetWorkingStructure().GetWeekNodeCount(), 35 - c.closed) << c.what;
            EXPECT_EQ(dlg.IsModified(), c.closed > 0) << c.what;
            dlg.EndDialog(zem::IDCANCEL);
        });
    }
}

TEST_F(TeachingTime, OtherActivityNameIsAskedForAndListedFirst)
{
    ScriptedMessages messages;
    Run([&](CTeachingTimeDlg& dlg) {
        menus.choices = {"其他..."};
        // Queued before the right click, so the input box opened by the menu's last item is
        // handled by it.
        dialogs.Then([](Dialog& input) {
            EXPECT_EQ(input.Caption(), "输入");
            input.Item<QLineEdit>(1003)->setText(QStringLiteral("   "));
            input.SendCommand(zem::IDOK);  // blanks only: refused, the dialog stays
            EXPECT_FALSE(input.IsEnded());
            input.Item<QLineEdit>(1003)->setText(QStringLiteral("升旗仪式  "));
            input.SendCommand(zem::IDOK);
        });
        Click(dlg, {0, 0, 0}, Qt::RightButton);
        // The name is trimmed and put at the front of the list, making ten names from the nine the
        // menu showed.
        EXPECT_EQ(dlg.GetActivityNames().front(), "升旗仪式");
        EXPECT_EQ(dlg.GetActivityNames().size(), 10u);
        EXPECT_EQ(dlg.GetWorkingActivities().GetActivity({0, 0, 0}), "升旗仪式");

        // A menu dismissed, or a command past the names, changes nothing.
        Click(dlg, {0, 0, 1}, Qt::RightButton);
        EXPECT_TRUE(dlg.GetWorkingStructure().IsValid(0, 0, 1));
        dlg.EndDialog(zem::IDCANCEL);
    });
    // The only message is the one refusing the blank name.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"名称不能为空"});
}

TEST_F(TeachingTime, SaveWritesTheWeekAndActivitiesAndReopeningShowsThem)
{
    ScriptedMessages messages;
    Run([&](CTeachingTimeDlg& dlg) {
        // Friday off, week two's Saturday on, an activity on Tuesday's third afternoon period,
        // Monday's first period closed by a plain click, and one period in segment 3.
        DayBox(dlg, kFriday)->click();
        DayBox(dlg, 12)->click();  // Saturday of week 2
        menus.choices = {"级会"};
        Click(dlg, {1, 1, 2}, Qt::RightButton);
        Click(dlg, {0, 0, 0});
        Choose(dlg, 3, 1);
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        EXPECT_EQ(dlg.Item<CHoverButton>(zem::IDOK)->GetBkColor(), zem::RGB(255, 255, 255));
        EXPECT_EQ(tip.GetText(), "保存完成");
        EXPECT_FALSE(dlg.IsEnded());  // saving keeps the dialog open
        dlg.close();                  // nothing left to ask
    });
    // close() on an unmodified dialog asks nothing, so no message was shown at all.
    EXPECT_TRUE(messages.messages.empty());

    CScheduleTask reopened;
    // Reopened read-only from the task file, so the checks see what was written rather than the
    // task in memory.
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    const CSchoolStructure& week = reopened.GetSchoolStructure();
    EXPECT_FALSE(week.IsDayInUse(kFriday));
    EXPECT_TRUE(week.IsDayInUse(12));
    EXPECT_EQ(week.GetSectionNodeMaxCount(3), 1);
    EXPECT_TRUE(week.IsInvalid(0, 0, 0));
    EXPECT_EQ(reopened.GetActivities().GetActivity({1, 1, 2}), "级会");
    // A plain click closes a period without giving it an activity.
    EXPECT_EQ(reopened.GetActivities().GetActivity({0, 0, 0}), "");

    services.task = &reopened;
    Run([&](CTeachingTimeDlg& dlg) {
        EXPECT_FALSE(DayBox(dlg, kFriday)->isChecked());
        EXPECT_TRUE(DayBox(dlg, 12)->isChecked());
        EXPECT_EQ(SectionBox(dlg, 3)->currentIndex(), 1);
        // Monday, Tuesday, Wednesday, Thursday, then week 2's Saturday.
        EXPECT_EQ(dlg.GetGrid().GetColumnCount(), 5);
        EXPECT_TRUE(IsCellForbidden(dlg.GetGrid(), {0, 0, 0}));
        EXPECT_EQ(CellMain(dlg.GetGrid(), {1, 1, 2}), "级会");
        // Days of both weeks: the count is of two weeks.
        EXPECT_EQ(dlg.GetSummaryText(), "两周课时数 33 早读 5");
        dlg.EndDialog(zem::IDCANCEL);
    });
}

TEST_F(TeachingTime, EnterAndEscapeDoNothingAndTheCloseBoxAsks)
{
    const std::string before = ReadRaw(Task().GetTaskInfo().GetInputFilePath());
    // The one queued answer is No, to the save question the close box raises.
    ScriptedMessages messages({zem::IDNO});
    const int result = Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, 0)->click();
        // Each key goes to the dialog and to one of its check boxes; neither may end it.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            for (QWidget* target : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(DayBox(dlg, 1))}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                EXPECT_FALSE(dlg.IsEnded()) << key;
            }
        }
        EXPECT_TRUE(dlg.IsModified());
        // No question yet: only closing asks.
        EXPECT_TRUE(messages.messages.empty());
        dlg.close();
        EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(result, zem::IDCANCEL);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "教学时间已修改,要保存吗?");
    EXPECT_EQ(messages.messages[0].buttons, zem::MessageButtons::YesNo);
    // No: the change is dropped.
    EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(0));
    EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetInputFilePath()), before);
}

TEST_F(TeachingTime, CloseBoxYesSavesAndCloses)
{
    // Yes answers the save question the close box raises.
    ScriptedMessages messages({zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, 0)->click();
        dlg.close();
        EXPECT_TRUE(dlg.IsEnded());
    });
    // Yes commits the week to the task as well as to the files.
    EXPECT_FALSE(Task().GetSchoolStructure().IsDayInUse(0));
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    EXPECT_FALSE(reopened.GetSchoolStructure().IsDayInUse(0));
    EXPECT_EQ(tip.GetText(), "");  // the close path shows no tip
}

TEST_F(TeachingTime, FailedSaveKeepsTheDialogOpenAndTheTaskAsItWas)
{
    // IDOK dismisses the save error; IDYES answers the close question, which starts a second save
    // that fails too.
    ScriptedMessages messages({zem::IDOK, zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, 0)->click();
        // With the task folder gone, every write fails.
        std::filesystem::remove_all(folder.path());
        Save(dlg);
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_EQ(tip.GetText(), "");
        dlg.close();  // Yes: the save fails again and the dialog stays
        EXPECT_FALSE(dlg.IsEnded());
        dlg.EndDialog(zem::IDCANCEL);
    });
    // The error, the question, and the second attempt's error.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_NE(messages.messages[0].text.find("排课任务文件夹不存在"), std::string::npos);
    EXPECT_EQ(messages.messages[1].text, "教学时间已修改,要保存吗?");
    // A failed save commits nothing: Monday is still in use in the task.
    EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(0));
}

TEST_F(TeachingTime, NoUsableTimeWarnsAndSavesAllTheSame)
{
    ScriptedMessages messages;
    Run([&](CTeachingTimeDlg& dlg) {
        // Turning off all five days leaves no open slot.
        for (int day = 0; day < 5; ++day)
            DayBox(dlg, day)->click();
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "按照当前设置，可用的教学时间为 0");
    EXPECT_EQ(messages.messages[0].caption, "警告");
    EXPECT_EQ(messages.messages[0].icon, zem::MessageIcon::Warning);
    // The warning does not stop the save: the task now has no school days.
    EXPECT_EQ(Task().GetSchoolStructure().GetWeekDayCount(), 0);
}

TEST_F(TeachingTime, PeriodNamesAreTakenIntoTheWeekWhenConfirmed)
{
    Run([&](CTeachingTimeDlg& dlg) {
        // Cancelled: nothing changes.
        dialogs.Then([](Dialog& names) { names.SendCommand(zem::IDCANCEL); });
        dlg.SendCommand(CTeachingTimeDlg::IDC_PERIOD_NAMES);
        EXPECT_FALSE(dlg.IsModified());

        // Opening the custom-name dialog for row 0 happens inside this callback, so it is queued
        // here to be next in line.
        dialogs.Then([this](Dialog& names) {
            EXPECT_EQ(names.Caption(), "设置节次名称");
            dialogs.Then([](Dialog& custom) {
                custom.Item<QPlainTextEdit>(CCustomPeriodNameDlg::IDC_CUSTOM_NAME)->setPlainText(
                    QStringLiteral("8：00"));
                custom.SendCommand(zem::IDOK);
            });
            static_cast<CPeriodNameDlg&>(names).EditRow(0);
            names.SendCommand(zem::IDOK);
        });
        dlg.SendCommand(CTeachingTimeDlg::IDC_PERIOD_NAMES);
        EXPECT_TRUE(dlg.IsModified());
        // The full-width colon typed comes back as an ASCII colon; the second period keeps its
        // default name.
        EXPECT_EQ(dlg.GetWorkingStructure().GetPeriodName(0, 0, false), "8:00");
        EXPECT_EQ(dlg.GetWorkingStructure().GetPeriodName(0, 1, false), "2");
        dlg.EndDialog(zem::IDCANCEL);
    });
    // Every dialog shown, in order: the names dialog twice, once cancelled, and the custom dialog
    // once.
    EXPECT_EQ(dialogs.captions, (std::vector<std::string>{"设置教学时间", "设置节次名称", "设置节次名称", "自定义节次名称"}));
}

// A school with lessons on Friday: a plan in a room every day, a combined class of two plans and
// an odd-week half lesson.
class LessonsOnFriday : public TeachingTime {
protected:
    void SetUp() override
    {
        school.Subject("s1", "语文");
        school.Subject("s2", "数学");
        school.Teacher("t1", "王老师");
        school.Teacher("t2", "李老师");
        school.Class("c1", "一(1)班");
        school.Class("c2", "一(2)班");
        school.Room("r1", "实验室");
        // p1 takes the first forenoon period of each of the five days, in room r1.
        CCourseInfo* daily = school.Course("p1", "c1", "s1", "t1", "5", "r1");
        CCourseInfo* combined1 = school.Course("p2", "c1", "s2", "t2", "1");
        CCourseInfo* combined2 = school.Course("p3", "c2", "s2", "t2", "1");
        school.Combined("cc", {"p2", "p3"});
        CCourseInfo* half = school.Course("p4", "c2", "s1", "t1", "1.5");
        for (int day = 0; day < 5; ++day)
            Task().SetCourseNode(daily, "r1", false, {day, 0, 0}, 0);
        // Both plans of the combined class share Friday's first afternoon period.
        Task().SetCourseNode(combined1, "", false, {kFriday, 1, 0}, 0);
        Task().SetCourseNode(combined2, "", false, {kFriday, 1, 0}, 0);
        // p4's whole lesson sits on Monday's second forenoon period; its half lesson, placed with
        // last argument 1, on Friday's third.
        Task().SetCourseNode(half, "", false, {0, 0, 1}, 0);
        Task().SetCourseNode(half, "", false, {kFriday, 0, 2}, 1);
        // Called last so the files it saves in the folder already hold these plans and placed
        // lessons.
        TeachingTime::SetUp();
        // Every later check starts from a schedule the validator accepts.
        ASSERT_TRUE(ValidateSchedule(Task()).IsClean()) << ValidateSchedule(Task()).Text();
    }

    // The committed timetable, or with `working` the tables the windows show.
    int LessonsOf(const std::string& planId, bool working = false)
    {
        // A slot counts when its value has a used status; working selects the tables the windows
        // show rather than the committed ones.
        const CCourseTable& table = Task().FindCourse(planId)->GetTable(working);
        int count = 0;
        for (int slot = 0; slot < zem::kSlotCount; ++slot)
            count += CTimeTable::IsUsedStatus(table.GetValues()[slot]);
        return count;
    }

    static std::string Question(int count)
    {
        // Only the start of the question is compared; the text after the count is not checked.
        return zem::Format("有 %d 节已排课程位于不再使用的时间", count);
    }
};

TEST_F(LessonsOnFriday, LessonsLeftOutsideTheWeekAreCountedAndCancelKeepsTheDialogOpen)
{
    struct Case {
        const char* what;
        std::function<void(CTeachingTimeDlg&)> change;
        int stranded;
    };
    // Friday off strands p1's Friday lesson, the two combined lessons and p4's half: 4. Two
    // forenoon periods strand only p4's half, in the third. No afternoon, or Friday's first
    // afternoon closed, strands the two combined lessons. Monday's third afternoon period holds no
    // lesson, so clicking it strands none.
    const Case cases[] = {
        {"Friday switched off", [](CTeachingTimeDlg& dlg) { DayBox(dlg, kFriday)->click(); }, 4},
        {"two forenoon periods", [](CTeachingTimeDlg& dlg) { Choose(dlg, 0, 2); }, 1},
        {"no afternoon", [](CTeachingTimeDlg& dlg) { Choose(dlg, 1, 0); }, 2},
        {"Friday's first afternoon period closed", [](CTeachingTimeDlg& dlg) { Click(dlg, {kFriday, 1, 0}); }, 2},
        {"a closed period opened", [](CTeachingTimeDlg& dlg) { Click(dlg, {0, 1, 2}); }, 0},
    };
    // Taken once: every case must leave the input file as it was.
    const std::string input = ReadRaw(Task().GetTaskInfo().GetInputFilePath());
    for (const Case& c : cases) {
        // Cancel answers the question; the save stops and the dialog stays open and modified.
        ScriptedMessages messages({zem::IDCANCEL});
        Run([&](CTeachingTimeDlg& dlg) {
            c.change(dlg);
            // Compares the committed week with the working one; the save's question opens with
            // this same count.
            EXPECT_EQ(CountLessonsLeftOutside(Task(), Task().GetSchoolStructure(), dlg.GetWorkingStructure()), c.stranded)
                << c.what;
            // No stranded lesson means no question, so only the count is checked.
            if (c.stranded == 0) {
                dlg.EndDialog(zem::IDCANCEL);
                return;
            }
            Save(dlg);
            ASSERT_EQ(messages.messages.size(), 1u) << c.what;
            EXPECT_EQ(messages.messages[0].text.rfind(Question(c.stranded), 0), 0u) << messages.messages[0].text;
            EXPECT_EQ(messages.messages[0].buttons, zem::MessageButtons::YesNoCancel);
            EXPECT_FALSE(dlg.IsEnded()) << c.what;
            EXPECT_TRUE(dlg.IsModified()) << c.what;
            dlg.EndDialog(zem::IDCANCEL);
        });
        EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetInputFilePath()), input) << c.what;
        EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(kFriday));
        EXPECT_EQ(Task().GetSchoolStructure().GetSectionNodeMaxCount(0), 4);
    }
}

TEST_F(LessonsOnFriday, YesBacksUpAndRemovesThemEverywhere)
{
    // Yes to the question removes the stranded lessons.
    ScriptedMessages messages({zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, kFriday)->click();
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.rfind(Question(4), 0), 0u);
    // Both committed and working tables must validate once the four lessons are gone.
    EXPECT_TRUE(ValidateSchedule(Task()).IsClean()) << ValidateSchedule(Task()).Text();
    EXPECT_TRUE(ValidateSchedule(Task(), true).IsClean()) << ValidateSchedule(Task(), true).Text();
    // p1 loses Friday, both combined plans their only lesson, and p4 its half while keeping
    // Monday's.
    EXPECT_EQ(LessonsOf("p1"), 4);
    EXPECT_EQ(LessonsOf("p2") + LessonsOf("p3"), 0);
    EXPECT_EQ(LessonsOf("p4"), 1);

    std::vector<const CBackupEntry*> backups;
    Task().GetBackupManager().GetAllBackups(backups);
    ASSERT_FALSE(backups.empty());
    // The backup taken before the removal heads the list.
    EXPECT_EQ(backups.front()->m_strDescription, "修改教学时间前");

    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    EXPECT_TRUE(ValidateSchedule(reopened).IsClean()) << ValidateSchedule(reopened).Text();
    EXPECT_TRUE(CompareTimetables(Task(), reopened).IsClean());
}

TEST_F(LessonsOnFriday, NoKeepsThemInTheTimetables)
{
    ScriptedMessages messages({zem::IDNO});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, kFriday)->click();
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    EXPECT_FALSE(Task().GetSchoolStructure().IsDayInUse(kFriday));
    const ScheduleValidation kept = ValidateSchedule(Task());
    // No keeps all four stranded lessons, each reported as placed on an unavailable time.
    EXPECT_EQ(kept.Count(kCheckUnavailable), 4u) << kept.Text();
    EXPECT_EQ(LessonsOf("p1"), 5);
    // The save names every lesson it kept where the week has no lesson time.
    ASSERT_EQ(messages.messages.size(), 2u) << testing::PrintToString(messages.Texts());
    // The second message is the report that follows the save after the question.
    const std::string said = messages.Texts()[1];
    EXPECT_EQ(said.rfind("调整后以下课程违反了排课规则：\n", 0), 0u) << said;
    for (const ScheduleViolation& violation : kept.Violations())
        EXPECT_NE(said.find(violation.said), std::string::npos) << violation.said << "\n" << said;
    std::vector<const CBackupEntry*> backups;
    Task().GetBackupManager().GetAllBackups(backups);
    // Nothing was removed, so no backup carries that description.
    for (const CBackupEntry* entry : backups)
        EXPECT_NE(entry->m_strDescription, "修改教学时间前");

    // Lessons the user chose to keep are not asked about at the next change.
    Run([&](CTeachingTimeDlg& dlg) {
        // Index 1 gives segment 4 one period; the kept Friday lessons are not counted again, so no
        // question follows.
        Choose(dlg, 4, 1);
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(Task().GetSchoolStructure().GetSectionNodeMaxCount(4), 1);
}

// Taking a pre-arranged lesson out with its day would leave the preset unheld: the change is
// refused, named, and the week, the lessons and the files are as before.
TEST_F(LessonsOnFriday, RemovingAPresetLessonIsRefusedAndNamed)
{
    // A preset holding p1's Friday lesson, which the removal would leave unheld.
    auto* preset = new CCoursePreset;
    preset->SetId("p1");
    preset->ReadFixedTimeFromString("400,");  // Friday's first period
    Task().GetCoursePresetList().Add(preset);
    // Saved so the files hold the preset before the snapshot below.
    ASSERT_TRUE(Task().SaveInputData());
    ASSERT_TRUE(ValidateSchedule(Task()).IsClean()) << ValidateSchedule(Task()).Text();
    const std::string input = ReadRaw(Task().GetTaskInfo().GetInputFilePath());
    const std::string output = ReadRaw(Task().GetTaskInfo().GetOutputFilePath());
    // Yes answers the removal question; the second message is the refusal.
    ScriptedMessages messages({zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, kFriday)->click();
        Save(dlg);
        // The refused save leaves the dialog modified and shows no tip.
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_EQ(tip.GetText(), "");
        dlg.EndDialog(zem::IDCANCEL);
    });
    ASSERT_EQ(messages.messages.size(), 2u) << testing::PrintToString(messages.Texts());
    const std::string said = messages.Texts()[1];
    EXPECT_EQ(said.rfind("这样调整会违反排课规则，已撤销调整：\n", 0), 0u) << said;
    // The refusal names the preset the removal would break.
    EXPECT_NE(said.find("预排在"), std::string::npos) << said;
    EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(kFriday));
    EXPECT_EQ(LessonsOf("p1"), 5);
    EXPECT_TRUE(ValidateSchedule(Task()).IsClean()) << ValidateSchedule(Task()).Text();
    EXPECT_TRUE(ValidateSchedule(Task(), true).IsClean()) << ValidateSchedule(Task(), true).Text();
    EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetInputFilePath()), input);
    EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetOutputFilePath()), output);
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    EXPECT_TRUE(reopened.GetSchoolStructure().IsDayInUse(kFriday));
    EXPECT_TRUE(CompareTimetables(Task(), reopened).IsClean()) << CompareTimetables(Task(), reopened).Text();
}

// The week and the lessons taken out of it are saved as one pair: a failed output.xml leaves both
// files and the task as they were, and the next save writes both.
TEST_F(LessonsOnFriday, AFailedTimetableWriteKeepsTheWeekAndItsLessonsUntilTheNextSave)
{
    const std::string inputPath = Task().GetTaskInfo().GetInputFilePath();
    const std::string outputPath = Task().GetTaskInfo().GetOutputFilePath();
    const std::string input = ReadRaw(inputPath);
    const std::string output = ReadRaw(outputPath);
    // Yes to the question, OK to the write error, Yes to the question on the second save.
    ScriptedMessages messages({zem::IDYES, zem::IDOK, zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, kFriday)->click();
        {
            // Nothing can be written where output.xml should go; the backup can.
            WriteFault readOnly(outputPath);
            // Writing output.xml fails after the backup is taken; the save must roll back the week
            // and the lessons it removed.
            Save(dlg);
        }
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_EQ(tip.GetText(), "");
        // Neither file changed.
        EXPECT_EQ(ReadRaw(inputPath), input);
        EXPECT_EQ(ReadRaw(outputPath), output);
        EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(kFriday));
        // Committed and working tables still hold every lesson: the removal was undone together
        // with the week.
        for (const bool working : {false, true}) {
            EXPECT_EQ(LessonsOf("p1", working), 5) << working;
            EXPECT_EQ(LessonsOf("p2", working) + LessonsOf("p3", working), 2) << working;
            EXPECT_EQ(LessonsOf("p4", working), 2) << working;
        }
        EXPECT_TRUE(ValidateSchedule(Task(), true).IsClean()) << ValidateSchedule(Task(), true).Text();
        // With the fault gone, the same change is asked about again and saved.
        Save(dlg);
        EXPECT_FALSE(dlg.IsModified());
        dlg.EndDialog(zem::IDCANCEL);
    });
    // The question, the failed save, the question again.
    ASSERT_EQ(messages.messages.size(), 3u) << testing::PrintToString(messages.Texts());
    // The error names output.xml and states that neither file changed.
    EXPECT_NE(messages.Texts()[1].find("output.xml"), std::string::npos) << messages.Texts()[1];
    EXPECT_NE(messages.Texts()[1].find("input.xml 和 output.xml 都没有改变。"), std::string::npos);
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(Task().GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
    EXPECT_FALSE(reopened.GetSchoolStructure().IsDayInUse(kFriday));
    EXPECT_TRUE(ValidateSchedule(reopened).IsClean()) << ValidateSchedule(reopened).Text();
    // After the second save p1 has lost its Friday lesson.
    EXPECT_EQ(LessonsOf("p1"), 4);
}

// Lessons are removed only after a backup: without one the save is refused and says why.
TEST_F(LessonsOnFriday, AFailedBackupRefusesTheSaveAndChangesNothing)
{
    const std::string input = ReadRaw(Task().GetTaskInfo().GetInputFilePath());
    const std::string output = ReadRaw(Task().GetTaskInfo().GetOutputFilePath());
    ScriptedMessages messages({zem::IDYES});
    Run([&](CTeachingTimeDlg& dlg) {
        DayBox(dlg, kFriday)->click();
        {
            // Only writes whose path contains /Backup fail, so the task files themselves could
            // still be written.
            WriteFault noBackups([](const std::string& path) { return path.find("/Backup") != std::string::npos; });
            Save(dlg);
        }
        EXPECT_TRUE(dlg.IsModified());
        EXPECT_EQ(tip.GetText(), "");
        dlg.EndDialog(zem::IDCANCEL);
    });
    ASSERT_FALSE(messages.Texts().empty());
    // The last message explains the refusal; earlier ones include the question.
    EXPECT_EQ(messages.Texts().back(), "修改教学时间前无法备份当前排课任务，教学时间没有保存");
    EXPECT_TRUE(Task().GetSchoolStructure().IsDayInUse(kFriday));
    // All five p1 lessons stay, and both files are as before.
    EXPECT_EQ(LessonsOf("p1"), 5);
    EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetInputFilePath()), input);
    EXPECT_EQ(ReadRaw(Task().GetTaskInfo().GetOutputFilePath()), output);
}

}  // namespace
