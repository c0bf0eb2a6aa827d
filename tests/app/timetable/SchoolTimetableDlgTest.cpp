// The whole-school timetable window on the demo task after a run, worked as a user would: the
// stored settings it opens with, the periods along the week, picks and swaps saved and read back,
// the options writing zem.ini at once, closing and failed saves, the print of the whole school and
// its export; and the print of the largest generated school.

// Before Qt, which takes the word "slots".
#include "support/ScheduledDemo.h"

#include "support/ShellTestSupport.h"

#include "app/controls/HoverButton.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/output/PageLayout.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/workbook/WorkbookReader.h"
#include "app/shell/PagePanel.h"
#include "app/shell/ProgramFeatures.h"
#include "app/timetable/SchoolTablePrint.h"
#include "app/timetable/SchoolTimetableDlg.h"
#include "base/BasicData.h"
#include "base/CellRecord.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/ItemList.h"
#include "platform/gui/PopupMenu.h"
#include "support/FakeAppServices.h"
#include "support/GeneratedSchool.h"
#include "support/GbkBytes.h"
#include "support/PdfPages.h"
#include "support/PrintTestSupport.h"
#include "support/TableConsistency.h"
#include "support/WriteFault.h"
#include "testing/generator/SchoolGenerator.h"

#include <QComboBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>

namespace {

// A reference to the demo task's name, used when opening the copied folder.
const std::string& kDemoName = kDemoTaskName;

// The process id keeps separate runs of the test program from sharing one template folder.
std::string TemplateFolder()
{
    return std::string(ZEM_TEST_OUTPUT_DIR) + "/SchoolTimetableDemo." + std::to_string(::getpid()) + "/";
}

// Integer midpoint, rounded down. For left 10 and right 15 it gives 12.
QPoint Centre(const zem::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

std::string ClassTables(CScheduleTask& task, bool temp) { return ClassTablesText(task, temp); }

class SchoolTimetableTest : public ShellTest {
protected:
    // The scheduled demo is written once per suite. Each `Open` copies it, so a test changes only
    // its own copy.
    static void SetUpTestSuite() { WriteScheduledDemo(TemplateFolder()); }
    static void TearDownTestSuite() { std::filesystem::remove_all(TemplateFolder()); }

    // Every test starts with an empty zem.ini. Tests that need settings call `Open` again.
    void SetUp() override { Open(""); }
    // Puts back the hooks that were kept when the fixture's own hooks were installed.
    void TearDown() override
    {
        zem::gui::SetWorkAreaHook(m_workArea);
        zem::gui::SetAnimationClockHook(m_clock);
        zem::gui::SetSoundHook(m_sound);
    }

    // A context over zem.ini holding `ini` first, with a copy of the scheduled demo task open.
    void Open(const std::string& ini)
    {
        MakeContext(ini);  // ASCII: the same bytes in GBK
        // The previous copy is removed first, so a second `Open` in one test starts from the
        // template again.
        std::filesystem::remove_all(TaskFolder());
        ASSERT_EQ(zem::CopyFolder(TemplateFolder(), TaskFolder()), 0);
        ASSERT_TRUE(CAppContext::Get()->OpenTask(TaskFolder() + kDemoName, false));
        task = CAppContext::Get()->GetTask();
        ASSERT_TRUE(task);
        // A fixed 1366 by 768 work area makes window sizes independent of the screen.
        m_workArea = zem::gui::SetWorkAreaHook([] { return zem::Rect(0, 0, 1366, 768); });
        // Each read of the animation clock first calls `onFrame` if set, then moves `now` on by
        // 60. Slides therefore advance without real time, and a test can act in the middle of one.
        m_clock = zem::gui::SetAnimationClockHook([this] {
            if (onFrame)
                onFrame();
            return now += 60;
        });
        m_sound = zem::gui::SetSoundHook([](const std::string&) {});
    }

    std::string TaskFolder() const { return folder.path() + "task/"; }
    // Reads the file anew each time, so a check sees what the window has already written to disk.
    // A missing key gives an empty string.
    std::string Ini(const std::string& section, const std::string& key) const
    {
        CConfigHost ini;
        ini.SetConfigFile(IniPath());
        return ini.GetConfig(section, key, "");
    }

    // A fresh dialog each time, run modally while `act` works it.
    static void Run(const std::function<void(CSchoolTimetableDlg&)>& act)
    {
        CSchoolTimetableDlg dialog;
        RunModal<CSchoolTimetableDlg>(dialog, act);
    }
    // `setCurrentIndex` alone does not emit `activated` in Qt, so the signal is emitted by hand to
    // reach the window as a user's choice would.
    static void Choose(CSchoolTimetableDlg& d, int combo, int index)
    {
        auto* list = d.Item<QComboBox>(combo);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Clicks the centre of the node's rectangle in the grid's own coordinates.
    static void ClickNode(CSchoolTimetableDlg& d, int row, int col)
    {
        QTest::mouseClick(&d.GetGrid(), Qt::LeftButton, Qt::NoModifier, Centre(d.GetGrid().GetNodeRect(row, col)));
    }
    // Clicks "打印": `work` works the preview that opens, once it has counted its job; its print goes
    // into the PDF file `pdf`.
    static void PrintFromPreview(CSchoolTimetableDlg& d, const std::string& pdf,
                                 const std::function<void(CPrintPreviewDlg&)>& work)
    {
        // The print hook applies only for this call and is restored after the click. `pdf` is
        // captured by reference, which is valid for the call's length.
        const zem::gui::PrintDialogHook previous = zem::gui::SetPrintDialogHook([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        });
        // Only the preview is worked. After `work` it is ended with IDCANCEL, so the modal loop
        // and the print click return.
        ModalScope scope([&](zem::gui::Dialog& shown) {
            if (auto* preview = dynamic_cast<CPrintPreviewDlg*>(&shown)) {
                WaitForCount(*preview);
                work(*preview);
                preview->EndDialog(zem::IDCANCEL);
            }
        });
        QTest::mouseClick(d.GetDlgItem(CSchoolTimetableDlg::IDC_PRINT), Qt::LeftButton);
        zem::gui::SetPrintDialogHook(previous);
    }
    // The menu item's state as the options menu shows it.
    static const zem::gui::MenuItem* MenuItemOf(const std::vector<zem::gui::MenuItem>& menu, int id)
    {
        // Returns null when the menu has no such item. Callers that expect the item dereference
        // the result directly.
        for (const auto& item : menu)
            if (item.id == id)
                return &item;
        return nullptr;
    }
    // Chooses the options menu's item as the user does, through the button.
    static void ChooseOption(CSchoolTimetableDlg& d, int id)
    {
        // The menu hook answers `id` only for this click, then the previous hook is restored.
        const zem::gui::PopupMenuHook previous =
            zem::gui::SetPopupMenuHook([id](const std::vector<zem::gui::MenuItem>&) { return id; });
        QTest::mouseClick(d.GetDlgItem(CSchoolTimetableDlg::IDC_OPTIONS), Qt::LeftButton);
        zem::gui::SetPopupMenuHook(previous);
    }
    // Picks a lesson of the first class in the horizontal layout that has somewhere to go; its
    // period, with the friends marked.
    static std::optional<int> PickMovable(CSchoolTimetableDlg& d, int line = 0)
    {
        // Periods of one line are tried in order and empty ones are skipped. On success the pick
        // stays active, so the caller can read the friend cells.
        for (int period = 0; period < d.GetModel().GetPeriodCount(); ++period) {
            const CSchoolTableNode* node = d.GetGrid().GetNode(line, period);
            if (!node || node->EntryCount() == 0)
                continue;
            ClickNode(d, line, period);
            if (!d.GetGrid().GetFriendCells().empty())
                return period;
            // A second click on the picked cell ends a pick that offered nowhere to go, before the
            // next period is tried.
            ClickNode(d, line, period);  // ends the pick
        }
        return std::nullopt;
    }
    // The tests expect white while nothing has changed and pale yellow (255, 255, 200) while
    // changes are unsaved.
    static zem::COLORREF SaveColour(CSchoolTimetableDlg& d)
    {
        return d.Item<CHoverButton>(CSchoolTimetableDlg::IDC_SAVE)->GetBkColor();
    }

    CScheduleTask* task = nullptr;
    // The animation clock's value, advanced by 60 on each read.
    std::int64_t now = 0;
    // Called on every clock read while set. Tests clear it once their slide is done.
    std::function<void()> onFrame;

private:
    zem::gui::WorkAreaHook m_workArea;
    zem::gui::AnimationClockHook m_clock;
    zem::gui::SoundHook m_sound;
};

TEST_F(SchoolTimetableTest, StoredSettingsOutsideTheirRangesOpenAsTheUserExpects)
{
    struct Case {
        const char* ini;
        int kind, style, mode;
    };
    // Each case holds the ini text and the kind, style and text mode expected. Type=5 opens as 0,
    // Style=7 as 2, and Style=-3 as 0. CIF2=9 under Type=2 leaves mode 0, while CIF1=4 under
    // Type=1 is in range and gives mode 4.
    const Case cases[] = {
        {"[SchoolTable]\r\nType=5\r\nStyle=7\r\n", 0, 2, 0},
        {"[SchoolTable]\r\nType=2\r\nStyle=-3\r\nCIF2=9\r\n", 2, 0, 0},
        {"[SchoolTable]\r\nType=1\r\nStyle=1\r\nCIF1=4\r\n", 1, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Open(c.ini);
        Run([&](CSchoolTimetableDlg& d) {
            EXPECT_EQ(d.GetKind(), c.kind);
            EXPECT_EQ(d.Item<QComboBox>(CSchoolTimetableDlg::IDC_KIND)->currentIndex(), c.kind);
            EXPECT_EQ(d.Item<QComboBox>(CSchoolTimetableDlg::IDC_STYLE)->currentIndex(), c.style);
            const auto menu = d.BuildOptionsMenu();
            // Of the six text-mode items, only the expected one is checked.
            for (int mode = 0; mode < 6; ++mode)
                EXPECT_EQ(MenuItemOf(menu, CSchoolTimetableDlg::ID_TEXT_MODE0 + mode)->checked, mode == c.mode);
            // The title starts with the name of the kind shown: class, teacher or room.
            EXPECT_EQ(d.GetTitleText().rfind(c.kind == 0 ? "班级总课表" : c.kind == 1 ? "教师总课表" : "教室总课表", 0), 0u);
            d.close();
        });
        // Once closed, the ini holds the values the window showed, so out-of-range settings are
        // replaced.
        EXPECT_EQ(Ini("SchoolTable", "Type"), std::to_string(c.kind)) << "the window writes back what it showed";
        EXPECT_EQ(Ini("SchoolTable", "Style"), std::to_string(c.style));
    }
}

// The window's title names the school the printed titles' "%SCHOOL%" names: [Common] SchoolName.
TEST_F(SchoolTimetableTest, TheTitleNamesTheSchoolOfTheSettings)
{
    // Without SchoolName the demo's school name is expected. The second ini holds the name as GBK
    // bytes, since zem.ini is read as GBK.
    const std::pair<std::string, std::string> cases[] = {
        {"[Common]\r\nLastPage=0\r\n", "演示学校"},
        {Gbk("[Common]\r\nSchoolName=实验中学\r\n"), "实验中学"},
    };
    for (const auto& [ini, school] : cases) {
        SCOPED_TRACE(school);
        Open(ini);
        Run([&](CSchoolTimetableDlg& d) {
            const std::string title = d.windowTitle().toStdString();
            EXPECT_NE(title.find(" - " + school + "总课表"), std::string::npos) << title;
            // The print titles' `%SCHOOL%` expands to the same name the window shows.
            EXPECT_EQ(ExpandTitleTemplate("%SCHOOL%", "一班"), school);
            d.close();
        });
    }
}

TEST_F(SchoolTimetableTest, PeriodIndexesFollowTheShownSections)
{
    // A copy: each pass opens the task anew.
    const CSchoolStructure week = task->GetSchoolStructure();
    // Section 3 is the morning reading, as the assertion's message says. Section 0 gives the
    // forenoon count used below.
    const int morning = week.GetSectionNodeMaxCount(3);
    const int forenoon = week.GetSectionNodeMaxCount(0);
    ASSERT_GT(morning, 0) << "the demo week has morning reading";
    const int day1 = week.GetWeekNumberByOrder(1);
    for (const bool showSS : {true, false}) {
        SCOPED_TRACE(showSS);
        CSchoolTimetableModel model;
        model.SetWeek(week, showSS);
        // Sections 0 to 2 always count, and sections 3 and 4 only when self-study is shown. For
        // example, with 4, 4 and 2 periods plus 1 and 2, a day holds 13 periods, or 10 when
        // hidden.
        const int perDay = week.GetSectionNodeMaxCount(0) + week.GetSectionNodeMaxCount(1) +
                           week.GetSectionNodeMaxCount(2) +
                           (showSS ? morning + week.GetSectionNodeMaxCount(4) : 0);
        EXPECT_EQ(model.GetPeriodsPerDay(), perDay);
        // The day of order 1 starts after one whole day, and morning reading opens it. With the
        // numbers above it is period 13 when shown, and -1 (no period) when hidden.
        EXPECT_EQ(model.PeriodIndex({day1, 3, 0}), showSS ? perDay : -1);
        // The forenoon follows the morning reading: 14 shown, 10 hidden. The next check adds the
        // forenoon's 4, giving 18 or 14.
        EXPECT_EQ(model.PeriodIndex({day1, 0, 0}), perDay + (showSS ? morning : 0));
        EXPECT_EQ(model.PeriodIndex({day1, 1, 0}), perDay + (showSS ? morning : 0) + forenoon);
        // Every period maps to a node and back to the same index.
        for (int index = 0; index < model.GetPeriodCount(); ++index) {
            tagTABLE_NODE node;
            ASSERT_TRUE(model.NodeOfPeriod(index, &node));
            EXPECT_EQ(model.PeriodIndex(node), index);
        }
        // The grid counts the same periods in a day.
        Open(std::string("[SchoolTable]\r\nType=0\r\nStyle=0\r\nShowSS=") + (showSS ? "1" : "0") + "\r\n");
        Run([&](CSchoolTimetableDlg& d) {
            EXPECT_EQ(d.GetGrid().GetDayNodes(), perDay);
            EXPECT_EQ(d.GetGrid().GetColumnCount(), perDay * week.GetWeekDayCount());
            d.close();
        });
    }
}

TEST_F(SchoolTimetableTest, APickMarksOnlyPeriodsOfItsOwnKind)
{
    // The class kind, the horizontal layout and self-study shown, so morning-reading periods are
    // there to pick.
    Open("[SchoolTable]\r\nType=0\r\nStyle=0\r\nShowSS=1\r\n");
    Run([&](CSchoolTimetableDlg& d) {
        const CSchoolTimetableModel& model = d.GetModel();
        const auto segmentOf = [&](int period) {
            tagTABLE_NODE node;
            EXPECT_TRUE(model.NodeOfPeriod(period, &node));
            return node.segment;
        };
        bool morningSeen = false, regularSeen = false;
        // The walk stops once both a morning-reading pick and another pick have offered friend
        // cells.
        for (int period = 0; period < model.GetPeriodCount() && !(morningSeen && regularSeen); ++period) {
            const CSchoolTableNode* node = d.GetGrid().GetNode(0, period);
            if (!node || node->EntryCount() == 0)
                continue;
            const int segment = segmentOf(period);
            ClickNode(d, 0, period);
            const std::vector<int> friends = d.GetGrid().GetFriendCells();
            if (!friends.empty()) {
                for (const int f : friends) {
                    // Friends of a pick in section 3 or 4 must share its section. Friends of any
                    // other pick must lie in sections 0 to 2.
                    if (segment == 3 || segment == 4)
                        EXPECT_EQ(segmentOf(f), segment) << "a morning-reading pick offers only its own section";
                    else
                        EXPECT_LE(segmentOf(f), 2) << "a lesson never goes to morning reading";
                }
                (segment == 3 ? morningSeen : regularSeen) = true;
            }
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.GetGrid().IsPicked()) << "Escape ends the pick";
            EXPECT_FALSE(d.IsEnded()) << "and leaves the window open";
        }
        EXPECT_TRUE(morningSeen);
        EXPECT_TRUE(regularSeen);

        // The crossed layout and the teacher and room timetables mark nothing.
        const std::pair<int, int> changes[][2] = {
            {{CSchoolTimetableDlg::IDC_STYLE, 2}, {CSchoolTimetableDlg::IDC_STYLE, 2}},
            {{CSchoolTimetableDlg::IDC_STYLE, 0}, {CSchoolTimetableDlg::IDC_KIND, 1}},
            {{CSchoolTimetableDlg::IDC_STYLE, 1}, {CSchoolTimetableDlg::IDC_KIND, 2}},
        };
        for (const auto& change : changes) {
            for (const auto& [combo, index] : change)
                Choose(d, combo, index);
            // Horizontal puts one line's periods along row 0. The other layouts list periods down
            // column 0.
            const bool rows = d.GetStyle() == 0;
            int clicked = 0;
            // Up to three non-empty cells are clicked, and none may mark a friend.
            for (int period = 0; period < model.GetPeriodCount() && clicked < 3; ++period) {
                const CSchoolTableNode* node = d.GetGrid().GetNode(rows ? 0 : period, rows ? period : 0);
                if (!node || node->EntryCount() == 0)
                    continue;
                ClickNode(d, rows ? 0 : period, rows ? period : 0);
                EXPECT_TRUE(d.GetGrid().GetFriendCells().empty()) << d.GetStyle() << " " << d.GetKind();
                QTest::keyClick(&d, Qt::Key_Escape);
                ++clicked;
            }
            EXPECT_GT(clicked, 0);
        }
        d.close();
    });
}

TEST_F(SchoolTimetableTest, ASwapIsSavedReadBackAndLogged)
{
    std::string shown;
    std::string classId;
    Run([&](CSchoolTimetableDlg& d) {
        // With animation off, a swap finishes inside the click that makes it.
        d.GetGrid().SetAnimateMoves(false);
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 255));
        const std::string before = ClassTables(*task, true);
        std::optional<int> from = PickMovable(d);
        ASSERT_TRUE(from);
        // The first period the pick offered becomes the target.
        const int to = d.GetGrid().GetFriendCells().front();
        ClickNode(d, 0, to);
        // The swap changes the working tables, shown by the `true` argument, before anything is
        // saved.
        EXPECT_NE(ClassTables(*task, true), before);
        EXPECT_TRUE(d.IsModified());
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 200));
        EXPECT_TRUE(TablesConsistent(*task));
        // A second swap elsewhere keeps every table in step too.
        if (const std::optional<int> again = PickMovable(d, 1))
            ClickNode(d, 1, d.GetGrid().GetFriendCells().front());
        EXPECT_TRUE(TablesConsistent(*task));
        classId = d.GetModel().GetLines()[0].object->GetId();

        // These messages have no scripted answers, so any message shown during the save and the
        // close would be recorded.
        ScriptedMessages messages;
        QTest::mouseClick(d.GetDlgItem(CSchoolTimetableDlg::IDC_SAVE), Qt::LeftButton);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 255));
        shown = ClassTables(*task, true);
        d.close();
        EXPECT_TRUE(d.IsEnded());
        EXPECT_TRUE(messages.Texts().empty()) << "nothing to ask after a save";
    });
    // A read-only reopening from disk must hold what the window showed at save time.
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(TaskFolder() + kDemoName, TaskAccess::ReadOnly));
    EXPECT_TRUE(ClassTables(reopened, false) == shown);
    // History entry "1" must start with the window's history title and "|" and must name the first
    // line's class.
    const std::string entry = task->GetConfig("AdjustmentHistory", "1", "");
    EXPECT_EQ(entry.rfind(std::string(CSchoolTimetableDlg::kHistoryTitle) + "|", 0), 0u) << entry;
    EXPECT_NE(entry.find(classId), std::string::npos) << "the swapped class is named";
}

TEST_F(SchoolTimetableTest, AFailedSaveKeepsTheWindowOpenAndTheChanges)
{
    // The tables as saved, before any change.
    const std::string files = ClassTables(*task, false);
    const std::string outputPath = task->GetTaskInfo().GetOutputFilePath();
    Run([&](CSchoolTimetableDlg& d) {
        d.GetGrid().SetAnimateMoves(false);
        ASSERT_TRUE(PickMovable(d));
        ClickNode(d, 0, d.GetGrid().GetFriendCells().front());
        const std::string changed = ClassTables(*task, true);
        // Only writes to the task's output file fail, with EACCES. Other writes go through.
        const zem::FileWriteFaultHook previous = zem::SetFileWriteFaultHook(
            [&](const std::string& path) { return path == outputPath ? EACCES : 0; });
        {
            // Closing asks the close question, Yes/No, and Yes tries to save. The save fails, so a
            // second message names the failure and the path, and the window stays open.
            ScriptedMessages yes({zem::IDYES});
            d.close();
            ASSERT_EQ(yes.Texts().size(), 2u);
            EXPECT_EQ(yes.Texts()[0], CSchoolTimetableDlg::kCloseQuestion);
            EXPECT_EQ(yes.messages[0].buttons, zem::MessageButtons::YesNo);
            EXPECT_EQ(yes.Texts()[1].rfind(CSchoolTimetableDlg::kSaveFailedText, 0), 0u) << yes.Texts()[1];
            EXPECT_NE(yes.Texts()[1].find(outputPath), std::string::npos) << "the reason: " << yes.Texts()[1];
            EXPECT_FALSE(d.IsEnded()) << "the changes would be lost";
        }
        // Writes succeed again from here on.
        zem::SetFileWriteFaultHook(previous);
        EXPECT_TRUE(d.IsModified());
        // The working tables keep the swap, while the saved ones stay as they were.
        EXPECT_TRUE(ClassTables(*task, true) == changed);
        EXPECT_TRUE(ClassTables(*task, false) == files);
        // No closes without saving.
        ScriptedMessages no({zem::IDNO});
        d.close();
        EXPECT_TRUE(d.IsEnded());
    });
    // After closing with "否" the working tables are back to the saved ones, and no history entry
    // was written.
    EXPECT_TRUE(ClassTables(*task, true) == files) << "否 lets the changes go";
    EXPECT_TRUE(task->GetConfig("AdjustmentHistory", "1", "").empty());
}

TEST_F(SchoolTimetableTest, ClosingAndChangingTheLayoutWaitForASlidingSwap)
{
    Run([&](CSchoolTimetableDlg& d) {
        // Animation stays on here, so the swap slides over several clock reads.
        ASSERT_TRUE(PickMovable(d));
        const int to = d.GetGrid().GetFriendCells().front();
        bool asked = false;
        // On the first frame with the swap running, a layout change and a close are tried. Both
        // must wait: the style stays 0 and the window stays open.
        onFrame = [&] {
            if (asked || !d.GetGrid().IsSwapRunning())
                return;
            asked = true;
            Choose(d, CSchoolTimetableDlg::IDC_STYLE, 1);
            EXPECT_EQ(d.GetStyle(), 0) << "the layout changes after the slide";
            d.close();
            EXPECT_FALSE(d.IsEnded());
        };
        // Answers the close question that comes once the slide ends, so the change is saved.
        ScriptedMessages yes({zem::IDYES});
        ClickNode(d, 0, to);
        onFrame = nullptr;
        EXPECT_TRUE(asked);
        // The close queued during the slide ends the window after the swap is done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.IsEnded(); }));
        // The only message is the close question, so the swap was recorded before it was asked.
        EXPECT_EQ(yes.Texts(), std::vector<std::string>{CSchoolTimetableDlg::kCloseQuestion})
            << "the swap is recorded before the window asks";
        EXPECT_EQ(d.GetStyle(), 1);
    });
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(TaskFolder() + kDemoName, TaskAccess::ReadOnly));
    // Yes saved the swap, so the reopened task's tables equal the working ones.
    EXPECT_TRUE(ClassTables(reopened, false) == ClassTables(*task, true)) << "the swap was saved";
    // The queued layout change was applied and written to zem.ini.
    EXPECT_EQ(Ini("SchoolTable", "Style"), "1");
}

// The options change what the grid's periods stand for (the self-study rows come and go): chosen
// while a swap slides they wait for it, and the swap is made at the periods the user chose.
TEST_F(SchoolTimetableTest, TheOptionsWaitForASlidingSwap)
{
    Run([&](CSchoolTimetableDlg& d) {
        const std::optional<int> from = PickMovable(d);
        ASSERT_TRUE(from);
        const int to = d.GetGrid().GetFriendCells().front();
        tagTABLE_NODE source, target;
        // Both periods are turned into week nodes before the options can change what the periods
        // mean.
        ASSERT_TRUE(d.GetModel().NodeOfPeriod(*from, &source) && d.GetModel().NodeOfPeriod(to, &target));
        // The first line's table. The course in slot 1 of the source node is the one moving.
        CCourseTable* table = d.GetModel().TableOf(0);
        const std::string moving = table->GetNode(source).GetCourseId(1);
        const bool showSS = SchoolPageLayout().ShowSS;
        int menus = 0;
        // Every menu shown is counted and answered with the self-study option, which changes the
        // period layout.
        const zem::gui::PopupMenuHook previous = zem::gui::SetPopupMenuHook([&](const auto&) {
            ++menus;
            return static_cast<int>(CSchoolTimetableDlg::ID_SHOW_SS);
        });
        bool chosen = false;
        // Clicking the options mid-slide must not show the menu yet.
        onFrame = [&] {
            if (chosen || !d.GetGrid().IsSwapRunning())
                return;
            chosen = true;
            QTest::mouseClick(d.GetDlgItem(CSchoolTimetableDlg::IDC_OPTIONS), Qt::LeftButton);
            EXPECT_EQ(menus, 0) << "the menu waits for the slide";
        };
        ClickNode(d, 0, to);
        onFrame = nullptr;
        EXPECT_TRUE(chosen);
        // The menu shows once, after the slide.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menus == 1; }));
        zem::gui::SetPopupMenuHook(previous);
        EXPECT_NE(SchoolPageLayout().ShowSS, showSS);
        // The lesson landed at the week node chosen before self-study was toggled.
        EXPECT_EQ(table->GetNode(target).GetCourseId(1), moving);
        EXPECT_TRUE(TablesConsistent(*task));
        // No answers the close question, and the changes are dropped.
        ScriptedMessages no({zem::IDNO});
        d.close();
    });
}

TEST_F(SchoolTimetableTest, OptionsWriteZemIniAtOnceAndTheGridFollows)
{
    Run([&](CSchoolTimetableDlg& d) {
        // The class kind is shown first, where grouping is absent.
        EXPECT_FALSE(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_GROUP_TEACHERS))
            << "grouping is offered for teachers only";
        const int columns = d.GetGrid().GetColumnCount();
        // The empty ini starts with self-study hidden, so choosing it writes 1 and adds columns.
        ChooseOption(d, CSchoolTimetableDlg::ID_SHOW_SS);
        EXPECT_EQ(Ini("SchoolTable", "ShowSS"), "1");
        EXPECT_GT(d.GetGrid().GetColumnCount(), columns);

        // Text mode 3 for the class kind is stored under CIF0.
        ChooseOption(d, CSchoolTimetableDlg::ID_TEXT_MODE0 + 3);
        EXPECT_EQ(Ini("SchoolTable", "CIF0"), "3");
        EXPECT_TRUE(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_TEXT_MODE0 + 3)->checked);
        for (int period = 0; period < d.GetModel().GetPeriodCount(); ++period)
            if (const CSchoolTableNode* node = d.GetGrid().GetNode(0, period); node && node->EntryCount() == 1) {
                EXPECT_TRUE(node->Entry(0).secondary.empty()) << "only the subject's name";
            }

        // The short-names item writes ShowFullName=1 and shows unchecked, the inverse of the
        // stored value.
        ChooseOption(d, CSchoolTimetableDlg::ID_SHORT_NAMES);
        EXPECT_EQ(Ini("SchoolTable", "ShowFullName"), "1");
        EXPECT_FALSE(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_SHORT_NAMES)->checked);

        // The sound setting lives in the WeekTable section and toggles.
        const bool sound = d.GetGrid().IsPlaySoundInMoving();
        ChooseOption(d, CSchoolTimetableDlg::ID_SOUND);
        EXPECT_EQ(Ini("WeekTable", "PlaySoundInMoving"), sound ? "0" : "1");
        EXPECT_EQ(d.GetGrid().IsPlaySoundInMoving(), !sound);

        Choose(d, CSchoolTimetableDlg::IDC_KIND, 1);
        ASSERT_TRUE(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_GROUP_TEACHERS));
        // `grouped` is the value before the toggle. Two-line titles are expected when teachers are
        // now grouped and the task has teacher groups.
        const bool grouped = CAppContext::Get()->GetShowTeacherByGroup();
        ChooseOption(d, CSchoolTimetableDlg::ID_GROUP_TEACHERS);
        EXPECT_EQ(Ini("Common", "ShowTeacherByGroup"), grouped ? "0" : "1");
        const bool twoLineTitles = zem::ReadTitleLines(d.GetModel().GetLines().front().label).twoLines;
        EXPECT_EQ(twoLineTitles, !grouped && task->GetTeacherGroupInfoList().GetCount() > 0);

        // The font item opens the table font dialog.
        EXPECT_TRUE(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_FONT)->enabled);

        // The subject filter: the title says it and other subjects' lessons show no text.
        const auto cellsWithText = [&] {
            int count = 0;
            for (int line = 0; line < static_cast<int>(d.GetModel().GetLines().size()); ++line)
                for (int period = 0; period < d.GetModel().GetPeriodCount(); ++period)
                    if (const CSchoolTableNode* node = d.GetGrid().GetNode(line, period); node && node->EntryCount() > 0)
                        ++count;
            return count;
        };
        const int before = cellsWithText();
        // The first pass cancels the chooser and the second picks one subject.
        for (const bool choose : {false, true}) {
            std::string chosenName;
            ModalScope scope([&](zem::gui::Dialog& shown) {
                auto* chooser = dynamic_cast<CMultiSelectDlg*>(&shown);
                if (!chooser)
                    return;
                EXPECT_EQ(chooser->m_caption, "选择在总课表中显示的课程");
                EXPECT_TRUE(chooser->m_checkAll) << "every subject ticked while none is chosen";
                if (!choose) {
                    chooser->EndDialog(zem::IDCANCEL);
                    return;
                }
                // Everything is unticked, then only the first row is ticked, so exactly one
                // subject id comes back.
                chooser->SendCommand(CMultiSelectDlg::IDC_CHECK_NONE);
                ClickCheck(*chooser->Item<zem::gui::ItemList>(CMultiSelectDlg::IDC_LIST), 0);
                chooser->SendCommand(zem::IDOK);
                ASSERT_EQ(chooser->GetChosenIds().size(), 1u);
                chosenName = task->GetSubject(chooser->GetChosenIds()[0])->GetName();
            });
            ChooseOption(d, CSchoolTimetableDlg::ID_SUBJECTS);
            if (!choose) {
                // A cancelled choice keeps the title and the count of cells with text.
                EXPECT_EQ(d.GetTitleText(), "教师总课表-全部") << "a cancelled choice changes nothing";
                EXPECT_EQ(cellsWithText(), before);
            } else {
                EXPECT_EQ(d.GetTitleText(), "教师总课表-" + chosenName);
                EXPECT_EQ(MenuItemOf(d.BuildOptionsMenu(), CSchoolTimetableDlg::ID_SUBJECTS)->text,
                          "显示课程范围：" + chosenName);
                // Other subjects' lessons lose their text, but the chosen subject's remain.
                EXPECT_LT(cellsWithText(), before);
                EXPECT_GT(cellsWithText(), 0);
            }
        }
        d.close();
    });
}

TEST_F(SchoolTimetableTest, ARefusedDropSaysWhyAndAnEmptyReasonSaysNothing)
{
    Run([&](CSchoolTimetableDlg& d) {
        d.GetGrid().SetAnimateMoves(false);
        const std::optional<int> from = PickMovable(d);
        ASSERT_TRUE(from);
        const std::vector<int>& friends = d.GetGrid().GetFriendCells();
        std::optional<int> refused;
        for (int period = 0; period < d.GetModel().GetPeriodCount() && !refused; ++period) {
            const CSchoolTableNode* node = d.GetGrid().GetNode(0, period);
            if (period != *from && node && !node->GetTip().empty() &&
                std::find(friends.begin(), friends.end(), period) == friends.end())
                refused = period;
        }
        ASSERT_TRUE(refused) << "a lesson that cannot go everywhere";
        const std::string reason = d.GetGrid().GetNode(0, *refused)->GetTip();
        {
            // The click is answered once with the tip's reason under the caption "提示".
            ScriptedMessages ok;
            ClickNode(d, 0, *refused);
            EXPECT_EQ(ok.Texts(), std::vector<std::string>{reason});
            EXPECT_EQ(ok.messages[0].caption, "提示");
        }
        // The refused drop leaves the pick active and the task unmodified.
        EXPECT_TRUE(d.GetGrid().IsPicked()) << "the pick stays";
        EXPECT_FALSE(d.IsModified());
        d.close();
    });
}

TEST_F(SchoolTimetableTest, ScreenshotsOfTheThreeLayouts)
{
    Run([&](CSchoolTimetableDlg& d) {
        const char* names[] = {"SchoolTimetable-horizontal", "SchoolTimetable-vertical", "SchoolTimetable-crossed"};
        // Each of the three layouts must show lines before it is pictured.
        for (int style = 0; style < 3; ++style) {
            Choose(d, CSchoolTimetableDlg::IDC_STYLE, style);
            EXPECT_GT(d.GetGrid().GetLineCount(), 0);
            SaveScreenshot(&d, names[style]);
        }
        d.close();
    });
}

// "打印" opens the preview on a job of its own, whose print button writes the pages as the
// window shows the school: each page titled, numbered at its foot, on the layout's paper.
TEST_F(SchoolTimetableTest, ThePrintOfTheWholeSchoolIsAPageJobOfItsOwn)
{
    const char* styles[] = {"横排", "竖排", "交叉"};
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(styles[style]);
        // Each layout prints to its own PDF.
        const std::string pdf = folder.path() + "school" + std::to_string(style) + ".pdf";
        int pages = 0;
        Run([&](CSchoolTimetableDlg& d) {
            Choose(d, CSchoolTimetableDlg::IDC_STYLE, style);
            PrintFromPreview(d, pdf, [&](CPrintPreviewDlg& preview) {
                pages = preview.GetPageCount();
                // The whole-school preview has neither the page-settings button nor the export
                // button.
                EXPECT_FALSE(preview.HasButton(CPrintPreviewDlg::ID_PAGE_SETTINGS)) << "the week pages' settings";
                EXPECT_FALSE(preview.HasButton(CPrintPreviewDlg::ID_EXPORT));
                if (style == 0)
                    SaveScreenshot(&preview, "SchoolTimetable-preview");
                // Printing is expected to show no message.
                MessageRecorder messages;
                preview.SendCommand(CPrintPreviewDlg::ID_PRINT);
                EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
            });
            d.close();
        });
        ASSERT_GE(pages, 1);
        const auto info = PdfInfo(pdf);
        ASSERT_FALSE(info.empty());
        // The file's page count equals the count the preview gave.
        EXPECT_EQ(info.at("Pages"), std::to_string(pages));
        const std::vector<PdfPage> read = ReadPdfPages(pdf);
        ASSERT_EQ(read.size(), static_cast<std::size_t>(pages));
        EXPECT_GT(read[0].width, read[0].height) << "A4 landscape";
        // Each page must carry the layout's title and a "第i页/共n页" footer, where n is the number of
        // pages read.
        const std::string title = zem::Format("全校班级总课表（%s）", styles[style]);
        for (std::size_t i = 0; i < read.size(); ++i) {
            std::string text;
            for (const PdfLine& line : read[i].Lines())
                text += line.text + "\n";
            EXPECT_NE(text.find(title), std::string::npos) << "page " << i + 1;
            EXPECT_NE(text.find(zem::Format("第%zu页/共%zu页", i + 1, read.size())), std::string::npos) << text;
        }
        RenderPage(pdf, 1, std::string(ZEM_TEST_OUTPUT_DIR) + "/SchoolTimetable-print-" + std::to_string(style) + ".png",
                   70);
    }
}

// A school whose lessons cannot all be printed whole: the preview names, on every page and in the
// words of the week timetables' preview, each page that prints lessons in part with as many as the
// printed page ends in "…"; 打印 asks first, and 否 prints nothing.
TEST_F(SchoolTimetableTest, ThePreviewSaysWhichPagesPrintLessonsInPart)
{
    // The largest generated school: its shared rooms hold more classes at once than a cell can name.
    const std::string where = folder.path() + "L120/";
    ASSERT_TRUE(WriteFilledSchool("L120", where));  // it lets go of the folder at once
    // The generated school becomes the context's task, and the window below opens on it.
    ASSERT_TRUE(CAppContext::Get()->OpenTask(where + "L120.zem", false));
    const std::string pdf = folder.path() + "school.pdf";
    std::vector<std::string> captions;  // by page
    std::vector<zem::MessageRequest> declined, agreed;
    bool pictured = false;
    Run([&](CSchoolTimetableDlg& d) {
        // The rooms 横排: a shared room's cell holds several classes' lessons.
        Choose(d, CSchoolTimetableDlg::IDC_KIND, 2);
        Choose(d, CSchoolTimetableDlg::IDC_STYLE, 0);
        PrintFromPreview(d, pdf, [&](CPrintPreviewDlg& preview) {
            // Pages are walked with the next-page button, and each caption is recorded in page
            // order.
            for (int page = 1; page <= preview.GetPageCount(); ++page) {
                if (page > 1)
                    QTest::mouseClick(preview.GetDlgItem(CPrintPreviewDlg::ID_NEXT_PAGE), Qt::LeftButton);
                captions.push_back(preview.Caption());
                // The first page that warns, for a person to see.
                if (!pictured && captions.back().find("放不下") != std::string::npos)
                    pictured = !SaveScreenshotWithCaption(&preview, "SchoolTimetable-preview-shortened").empty();
            }
            {
                // No is answered first. No PDF may exist after it.
                ScriptedMessages no({zem::IDNO});
                QTest::mouseClick(preview.GetDlgItem(CPrintPreviewDlg::ID_PRINT), Qt::LeftButton);
                declined = no.messages;
            }
            EXPECT_FALSE(std::filesystem::exists(pdf)) << "否 printed";
            // Yes then prints. Both answers expect exactly one question.
            ScriptedMessages yes({zem::IDYES});
            QTest::mouseClick(preview.GetDlgItem(CPrintPreviewDlg::ID_PRINT), Qt::LeftButton);
            agreed = yes.messages;
        });
        d.close();
    });
    const std::vector<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), captions.size());
    std::string named;
    int total = 0, warned = 0;
    // Counts the words ending in "…" on each page. For example, pages 2 and 5 with 3 and 1 such
    // words give "第 2 页（3 节）、第 5 页（1 节）" and a total of 4.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto shortened = static_cast<int>(std::count_if(
            pages[i].words.begin(), pages[i].words.end(), [](const PdfWord& w) { return w.text.ends_with("…"); }));
        if (shortened == 0)
            continue;
        named += zem::Format("%s第 %zu 页（%d 节）", warned ? "、" : "", i + 1, shortened);
        total += shortened;
        ++warned;
    }
    ASSERT_GT(warned, 0) << "no page prints a lesson in part";
    // One page is named with its count, several each with theirs and the sum.
    const std::string inPart =
        warned == 1 ? zem::Format("%s有 %d 节课的文字放不下", named.substr(0, named.find("（")).c_str(), total)
                    : zem::Format("%s共 %d 节课的文字放不下", named.c_str(), total);
    // Every page's caption carries the same warning after its own page number.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(captions[i], zem::Format("Tavelin - 打印预览 ( 第 %zu 页 共 %zu 页 )  %s，只印出了一部分（以“…”结尾），"
                                           "请减少每页的课表数或选用较短的格子内容",
                                           i + 1, pages.size(), inPart.c_str()));
    }
    // Both print clicks ask exactly one Yes/No question, beginning with the same warning text.
    for (const auto* asked : {&declined, &agreed}) {
        ASSERT_EQ(asked->size(), 1u);
        EXPECT_EQ(asked->front().buttons, zem::MessageButtons::YesNo);
        EXPECT_EQ(asked->front().text.rfind(inPart, 0), 0u) << asked->front().text;
    }
}

TEST_F(SchoolTimetableTest, TheExportWritesTheMasterTimetableInTheWindowsLayout)
{
    const std::string path = folder.path() + "总课表.xlsx";
    Run([&](CSchoolTimetableDlg& d) {
        // The crossed layout, whose name must appear in the suggested file name and in the sheet's
        // name.
        Choose(d, CSchoolTimetableDlg::IDC_STYLE, 2);
        const zem::gui::FileDialogHook previous = zem::gui::SetFileDialogHook([&](const zem::gui::FileDialogRequest& r) {
            EXPECT_EQ(r.fileName, "全校班级总课表（交叉）.xlsx");
            return path;
        });
        // No declines opening the exported file. The last message is the success question.
        ScriptedMessages no({zem::IDNO});
        QTest::mouseClick(d.GetDlgItem(CSchoolTimetableDlg::IDC_EXPORT), Qt::LeftButton);
        zem::gui::SetFileDialogHook(previous);
        EXPECT_EQ(no.Texts().back(), "导出成功! 现在要打开EXCEL文档吗？");
        d.close();
    });
    ASSERT_TRUE(std::filesystem::exists(path));
    zem::workbook::SheetData sheet;
    std::string error;
    ASSERT_TRUE(zem::workbook::ReadWorkbookSheet(path, sheet, error)) << error;
    EXPECT_NE(sheet.name.find("全校班级总课表"), std::string::npos) << sheet.name;
    EXPECT_NE(sheet.name.find("交叉"), std::string::npos) << sheet.name;
    // Sheet 0 must hold more cells than the task has classes.
    EXPECT_GT(sheet.CellCount(), static_cast<std::size_t>(task->GetClassInfoList().GetCount()));
}

TEST_F(SchoolTimetableTest, PageFiveOpensTheWindow)
{
    // Features are registered before the panel, so the toolbox action can be found.
    RegisterProgramFeatures();
    int opened = 0;
    // Each whole-school window that shows is counted and closed at once.
    ModalScope scope([&](zem::gui::Dialog& shown) {
        if (auto* school = dynamic_cast<CSchoolTimetableDlg*>(&shown)) {
            ++opened;
            school->close();
        }
    });
    CPagePanel panel;
    panel.Create(nullptr);
    panel.resize(1200, 700);
    panel.AddTaskPages();
    panel.GetPageHeader().SelectPage(4);
    // With that page selected, the action must be available and must open exactly one window.
    EXPECT_TRUE(CPagePanel::IsActionAvailable(28));
    panel.OnToolboxAction(28);
    EXPECT_EQ(opened, 1);
}

// ---- The print of the largest generated school ----

TEST(SchoolTablePrint, NoLineOfTheLargestSchoolIsCutBetweenPages)
{
    // Records messages so that none waits for an answer.
    MessageRecorder quiet;
    std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({"L120", "normal", 1});
    zemgen::FillTimetables(*task);
    CTablePageLayout layout;
    // Every pass hands the print sheet the same layout object. Self-study is shown only in the
    // vertical layout.
    struct Services : FakeAppServices {
        CTablePageLayout* school = nullptr;
        CTablePageLayout* GetSchoolPageLayout() const override { return school; }
    };
    // The class and teacher kinds in each of the three layouts.
    for (const int kind : {0, 1}) {
        for (const int style : {0, 1, 2}) {
            SCOPED_TRACE(zem::Format("kind %d style %d", kind, style));
            Services inner;
            inner.task = task.get();
            inner.showTeacherByGroup = false;
            inner.school = &layout;
            layout.ShowSS = style == 1;
            CSchoolTablePrintSheet sheet(nullptr, task.get(), kind, style);
            const int lines = static_cast<int>(sheet.GetModel().GetLines().size());
            // Over a hundred lines, so the print spans several pages.
            ASSERT_GT(lines, 100);
            // A 1 by 1 image at 600 dots per inch: 600 / 0.0254 is about 23622 dots per metre.
            QImage device(1, 1, QImage::Format_RGB32);
            device.setDotsPerMeterX(qRound(600 / 0.0254));
            device.setDotsPerMeterY(qRound(600 / 0.0254));
            // Each line's periods are printed once each, whole, inside the page's content.
            std::vector<int> printed(static_cast<std::size_t>(lines), 0);
            for (int page = 1; page <= sheet.GetPageCount(); ++page) {
                const CSchoolPrintPage& p = sheet.GetPages()[static_cast<std::size_t>(page - 1)];
                // `contentRect` is read after this call, which lays the page out.
                sheet.LineRects(&device, page, p.firstLine);  // lays the page out for the device
                const zem::Rect content = layout.contentRect;
                // Every rectangle of a page's lines must lie inside the content rectangle and is
                // counted for its line.
                for (int line = p.firstLine; line < p.firstLine + p.lineCount; ++line) {
                    for (const zem::Rect& r : sheet.LineRects(&device, page, line)) {
                        EXPECT_TRUE(r.left >= content.left && r.right <= content.right && r.top >= content.top &&
                                    r.bottom <= content.bottom)
                            << "page " << page << " line " << line;
                        ++printed[static_cast<std::size_t>(line)];
                    }
                }
            }
            // Each line is counted once per period across all pages. A line split between pages or
            // printed twice would change its count.
            for (int line = 0; line < lines; ++line)
                EXPECT_EQ(printed[static_cast<std::size_t>(line)], sheet.GetModel().GetPeriodCount()) << line;
        }
    }
}

}  // namespace
