// The week timetable window on the demo task after a run, worked as a user would: lessons go to
// the plan cards and back with their slides, saving and discarding reach the files, closing keeps
// the layout and the last object, and a failed save says so. Also the week-table pane.

// Before Qt, which takes the word "slots".
#include "support/ScheduledDemo.h"

#include "support/ScheduledDemo.h"

#include "app/controls/HoverButton.h"
#include "app/controls/DialogPlacement.h"
#include "app/controls/GdiResources.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/shared/ObjectLists.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/shell/AutoScheduleReportDlg.h"
#include "app/shell/PagePanel.h"
#include "app/shell/ProgramFeatures.h"
#include "app/shell/ScheduleCompletionDlg.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/SchoolStructure.h"
#include "app/timetable/HistoryDlg.h"
#include "app/timetable/LessonCountDlg.h"
#include "app/timetable/TableFontDlg.h"
#include "app/timetable/WeekTableWnd.h"
#include "app/timetable/WeekTimetableDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/ItemList.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/QtText.h"
#include "support/MessageRecorder.h"
#include "support/TableConsistency.h"
#include "platform/IniFile.h"
#include "table/TableItem.h"

#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>
#include <QTimer>
#include <QTest>

#include <filesystem>
#include <optional>
#include <set>

namespace {

// Integer midpoint of a rectangle, truncating: left 10 and right 21 give x 15. The click helpers
// aim at this point, so it must fall inside a cell or card.
QPoint Centre(const zem::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Each test works on its own copy of a demo task that the engine has already scheduled. Every
// sound played is recorded in `sounds`, and a fake clock moves on with each read, so slides finish
// within a few frames and can be counted.
class WeekTimetableTest : public ScheduledDemoTest {
protected:
    // One run of the engine on the demo task serves every test, each on its own copy.
    static void SetUpTestSuite() { MakeTemplate(TemplateFolder("WeekTimetableDemo")); }
    // Removes the template folder once the whole suite has run, so the next run of the suite
    // builds it again with MakeTemplate.
    static void TearDownTestSuite() { std::filesystem::remove_all(TemplateFolder("WeekTimetableDemo")); }

    // Opens a fresh copy of the template, so lessons moved or saved in one test never reach
    // another test or the template itself.
    void SetUp() override
    {
        OpenCopyOf(TemplateFolder("WeekTimetableDemo"));
        // Turns on the slide sound so that every slide goes through the sound hook. The tests
        // count slides by the size of `sounds`, so this must be on before any window runs.
        CAppContext::Get()->SetPlaySoundInMoving(true);
        // The hook that was installed before is kept in m_sound, and TearDown puts it back. The
        // new hook appends each played path to `sounds`.
        m_sound = zem::gui::SetSoundHook([this](const std::string& path) { sounds.push_back(path); });
        // Every look at the clock moves it on, so that a slide ends after a few frames.
        m_clock = zem::gui::SetAnimationClockHook([this] { return now += 60; });
    }
    // Both hooks capture `this`, so they must be swapped back before the fixture is destroyed.
    // Otherwise a later sound or clock read would write into a dead fixture.
    void TearDown() override
    {
        zem::gui::SetSoundHook(m_sound);
        zem::gui::SetAnimationClockHook(m_clock);
    }

    // Runs the window on the object while `act` works it; the window is left open unless act closes it.
    void Run(int kind, const std::string& id, const std::function<void(CWeekTimetableDlg&)>& act)
    {
        // The window lives on the stack for the whole modal run. `act` works on this same object,
        // and the object is gone once Run returns.
        CWeekTimetableDlg dialog;
        // Must come before the modal run. With an empty id, the tests expect the first scheduled
        // object of the kind (see AnIdThatIsGoneOpensTheFirstScheduledObject).
        dialog.SetInitialObject(kind, id);
        RunModal<CWeekTimetableDlg>(dialog, act);
    }

    // The grid control inside the window's container. Cell states, cell rectangles and the moving
    // flag are all read from here.
    static CManualScheduleTable& Grid(CWeekTimetableDlg& d) { return d.GetContainer().GetGrid(); }
    // Turns a task slot into the container's grid node, gets that cell's rectangle in screen
    // coordinates, and maps its centre into grid-local coordinates before clicking. Without
    // mapFromGlobal, the click would land wherever the screen point happens to fall inside the
    // grid.
    static void ClickCell(CWeekTimetableDlg& d, const tagTABLE_NODE& slot)
    {
        zem::Rect r;  // on the screen
        Grid(d).GetCellRect(d.GetContainer().ToGridNode(slot), &r);
        QTest::mouseClick(&Grid(d), Qt::LeftButton, Qt::NoModifier, Grid(d).mapFromGlobal(Centre(r)));
    }
    // Linear search of the card view for the card whose plan has this id. Cards without a plan are
    // skipped, and nullptr comes back when no card matches, so callers must check before
    // dereferencing.
    static const CCourseCard* Card(CWeekTimetableDlg& d, const std::string& planId)
    {
        for (const auto& card : d.GetCardHost().GetView()->GetCards())
            if (card->plan && card->plan->GetId() == planId)
                return card.get();
        return nullptr;
    }
    // The ASSERT returns from this helper only, not from the test, so a missing card stops the
    // click but not the caller. The card's rectangle is used as it is, in the view's own
    // coordinates.
    static void ClickCard(CWeekTimetableDlg& d, const std::string& planId)
    {
        const CCourseCard* card = Card(d, planId);
        ASSERT_TRUE(card) << planId;
        QTest::mouseClick(d.GetCardHost().GetView(), Qt::LeftButton, Qt::NoModifier, Centre(card->rect));
    }
    // The regular slots of the task's week.
    std::vector<tagTABLE_NODE> Slots() const
    {
        // The slots come in the order ForEachSlot yields them with lastSegment set to 2. Every
        // helper below takes the first match in this order, so the cell it picks is repeatable
        // from run to run.
        std::vector<tagTABLE_NODE> nodes;
        ForEachSlot(task->GetSchoolStructure(), {.lastSegment = 2},
                    [&](const tagTABLE_NODE& node) { nodes.push_back(node); });
        return nodes;
    }
    // Takes a whole-week lesson of the shown class out into the buffer: a click on it, then on its
    // marked card. Its plan id.
    std::string MoveLessonToBuffer(CWeekTimetableDlg& d)
    {
        // The container's working table of the shown object. The reference stays valid while
        // clicks change its nodes, so IsUsed reflects each move at once.
        CCourseTable& table = *d.GetContainer().GetTable();
        for (const tagTABLE_NODE& slot : Slots()) {
            const CCourseTableNode& node = table.GetNode(slot);
            // Free slots and interleave nodes are skipped, so only a lesson that holds the whole
            // week is tried.
            if (!table.IsUsed(slot) || node.IsInterleave())
                continue;
            // The plan id of the lesson, taken from data(1). It is also the id of the card that
            // the pick should mark.
            const std::string planId = node.data(1).GetCourseId();
            ClickCell(d, slot);
            const CCourseCard* card = Card(d, planId);
            // A pick that does not mark its card means the window is wrong, not that this slot is
            // unsuitable. The helper therefore fails here instead of trying the next slot.
            if (!card || card->mark != CCourseCard::kMarked) {
                ADD_FAILURE() << "a pick marks the card of its lesson";
                return {};
            }
            // A click on the marked card asks to take the lesson out. When the slot is free
            // afterwards, the move happened and the plan id is returned.
            ClickCard(d, planId);
            if (!table.IsUsed(slot))
                return planId;
            // The window refused the move and the lesson is still picked. Clicking the same cell
            // drops the pick, so the next slot starts with nothing selected rather than being
            // taken as a move target.
            ClickCell(d, slot);  // refused: the pick is dropped
        }
        // ADD_FAILURE does not stop the test, so an empty id comes back. Every caller asserts that
        // the id is not empty before using it.
        ADD_FAILURE() << "no lesson could be taken out";
        return {};
    }
    // The first cell marked as a place for the selected card that is (or is not) occupied.
    std::optional<tagTABLE_NODE> AllowedCell(CWeekTimetableDlg& d, bool occupied)
    {
        // Reads the state the window gave each cell after a card or lesson was selected. The first
        // matching slot in Slots order wins, and nullopt means no cell qualified.
        CCourseTable& table = *d.GetContainer().GetTable();
        for (const tagTABLE_NODE& slot : Slots()) {
            // GetCell may return null for a node the grid does not show; such slots are skipped.
            const CCell* cell = Grid(d).GetCell(d.GetContainer().ToGridNode(slot));
            // STATE_FRIEND marks a cell the selection may go to. The cell's occupancy must match
            // the `occupied` argument, and interleave nodes are left out so that a placement
            // touches one whole-week node only.
            if (cell && cell->GetState() == CCell::STATE_FRIEND && table.IsUsed(slot) == occupied &&
                !table.GetNode(slot).IsInterleave())
                return slot;
        }
        return std::nullopt;
    }
    // Picks a lesson of the grid that may swap with another cell (an occupied one when asked): the
    // picked cell and that one; the pick stays. Nothing when no lesson may.
    std::optional<std::pair<tagTABLE_NODE, tagTABLE_NODE>> PickSwap(CWeekTimetableDlg& d, bool occupied)
    {
        // Tries each occupied slot in turn as the pick, and looks for any STATE_FRIEND cell. With
        // occupied false, a free or a used target counts; with true, only a used one does.
        // Interleave targets are not filtered out here.
        CCourseTable& table = *d.GetContainer().GetTable();
        for (const tagTABLE_NODE& slot : Slots()) {
            if (!table.IsUsed(slot))
                continue;
            // The pick must be made before the scan, because STATE_FRIEND is only set while
            // something is selected.
            ClickCell(d, slot);
            for (const tagTABLE_NODE& each : Slots()) {
                const CCell* cell = Grid(d).GetCell(d.GetContainer().ToGridNode(each));
                if (cell && cell->GetState() == CCell::STATE_FRIEND && (!occupied || table.IsUsed(each)))
                    return std::make_pair(slot, each);
            }
            // No target fits this pick, so a second click drops it. The next slot then starts
            // unpicked, and nullopt is returned once every slot has failed.
            ClickCell(d, slot);
        }
        return std::nullopt;
    }
    // Background colour of the save button. The tests read white as "nothing unsaved" and another
    // colour as "changes waiting".
    static zem::COLORREF SaveColour(CWeekTimetableDlg& d)
    {
        return d.Item<CHoverButton>(CWeekTimetableDlg::IDC_SAVE)->GetBkColor();
    }

    // Paths of the sounds played, in order. One entry stands for one slide.
    std::vector<std::string> sounds;
    // Fake animation time. The clock hook adds 60 before each read, so reads return 60, 120, 180
    // and so on.
    std::int64_t now = 0;

private:
    // The hooks that were in place before SetUp, put back by TearDown.
    zem::gui::SoundHook m_sound;
    zem::gui::AnimationClockHook m_clock;
};

// Kind 0 is the class kind in these tests: its windows use the class list and the task's classes.
// The lesson goes out to its card and back into a free cell, and each step plays one slide.
TEST_F(WeekTimetableTest, LessonsGoToTheBufferAndBackWithTheirSlides)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        ASSERT_TRUE(d.GetContainer().GetTable());
        // An empty id opens the first scheduled object of the kind.
        EXPECT_EQ(d.GetContainer().GetObjectId(), FindFirstScheduledObject(0));
        // The window starts with nothing unsaved, so the save button is white.
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 255));
        // The progress text before any move. After the lesson goes out and comes back in, the text
        // must read the same again.
        const std::string before = d.GetProgress().GetText();

        const std::string planId = MoveLessonToBuffer(d);
        ASSERT_FALSE(planId.empty());
        // Exactly one sound means exactly one slide. A second slide would mean the move was
        // animated twice.
        EXPECT_EQ(sounds.size(), 1u) << "one slide, cell to card";
        EXPECT_TRUE(d.IsModified());
        // The save button's colour is the window's visible sign of unsaved changes.
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 200));
        // With one lesson fewer placed, the task's progress text must change as well.
        EXPECT_NE(d.GetProgress().GetText(), before) << "the task's progress follows";
        // While a class is shown, the plan panel's title starts with the buffer prefix, which is
        // followed by the placed count.
        EXPECT_EQ(d.GetPlanPanel().m_title.rfind("调课缓冲区 - 相关教学计划（已排 ", 0), 0u) << d.GetPlanPanel().m_title;

        // Selecting the buffered card makes it the view's selection. AllowedCell depends on this,
        // since target cells are only marked while a card is selected.
        ClickCard(d, planId);
        EXPECT_EQ(d.GetCardHost().GetView()->GetSelectedId(), planId);
        const auto target = AllowedCell(d, false);
        ASSERT_TRUE(target) << "the lesson taken out has a free place to go";
        ClickCell(d, *target);
        // The lesson now sits in data(1) of the free cell it was dropped on.
        EXPECT_EQ(d.GetContainer().GetTable()->GetNode(*target).data(1).GetCourseId(), planId);
        EXPECT_EQ(sounds.size(), 2u) << "one slide, card to cell";
        // Out once and in once, so the task's progress is exactly what it was at the start.
        EXPECT_EQ(d.GetProgress().GetText(), before);
        // Placing the lesson ends the card's selection.
        EXPECT_TRUE(d.GetCardHost().GetView()->GetSelectedId().empty());
        // The advancing clock lets the slide finish inside the click, so no animation is left
        // running.
        EXPECT_FALSE(d.IsAnimating());
        // Checks the tables of the whole task, not only the shown class, after the round trip.
        EXPECT_TRUE(TablesConsistent(*task));
    });
}

// When a buffered lesson is dropped on an occupied cell, the lesson that was there must slide to
// its own card. Both tables and both cards have to agree afterwards.
TEST_F(WeekTimetableTest, PlacingIntoAnOccupiedCellSlidesTheDisplacedLessonToItsCard)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        const std::string planId = MoveLessonToBuffer(d);
        ASSERT_FALSE(planId.empty());
        // The slide out to the buffer is forgotten, so only the slides of this placement are
        // counted.
        sounds.clear();
        ClickCard(d, planId);
        const auto target = AllowedCell(d, true);
        ASSERT_TRUE(target) << "an occupied cell takes the lesson";
        // The displaced lesson's id and its card's placed count are read before the click, because
        // the click changes both.
        const std::string displaced = d.GetContainer().GetTable()->GetNode(*target).data(1).GetCourseId();
        const CWeekCount displacedBefore = Card(d, displaced)->placed;
        ClickCell(d, *target);
        // Two sounds: the new lesson slides from its card into the cell, then the old lesson
        // slides from the cell to its card.
        EXPECT_EQ(sounds.size(), 2u) << "card to cell, then cell to the displaced lesson's card";
        EXPECT_EQ(d.GetContainer().GetTable()->GetNode(*target).data(1).GetCourseId(), planId);
        // The displaced lesson's card shows a different placed count, because that lesson now sits
        // in the buffer.
        EXPECT_NE(Card(d, displaced)->placed, displacedBefore);
        EXPECT_TRUE(TablesConsistent(*task));
    });
}

// A click on the grid while a lesson slides to its card must swap nothing. Slots are tried until
// one lesson is allowed to leave and has a trade partner.
TEST_F(WeekTimetableTest, ClicksOnTheGridDuringASlideAreIgnored)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        CCourseTable& table = *d.GetContainer().GetTable();
        for (const tagTABLE_NODE& slot : Slots()) {
            // Only whole-week lessons are tried, for the same reason as in MoveLessonToBuffer.
            if (!table.IsUsed(slot) || table.GetNode(slot).IsInterleave())
                continue;
            const std::string planId = table.GetNode(slot).data(1).GetCourseId();
            // Picks the lesson, so that cells it may trade with are marked STATE_FRIEND.
            ClickCell(d, slot);
            // A cell the picked lesson could trade places with, holding another lesson.
            std::optional<tagTABLE_NODE> other;
            // Keeps the first marked cell that holds another plan's whole-week lesson. The
            // `!other` test stops later matches from replacing it.
            for (const tagTABLE_NODE& each : Slots()) {
                const CCell* cell = Grid(d).GetCell(d.GetContainer().ToGridNode(each));
                if (!other && cell && cell->GetState() == CCell::STATE_FRIEND && table.IsUsed(each) &&
                    !table.GetNode(each).IsInterleave() && table.GetNode(each).data(1).GetCourseId() != planId)
                    other = each;
            }
            // No trade partner for this lesson, so the pick is dropped and the next slot is tried.
            if (!other) {
                ClickCell(d, slot);
                continue;
            }
            const std::string otherPlan = table.GetNode(*other).data(1).GetCourseId();
            // The card's placed count before the lesson leaves. A change proves the lesson really
            // went out.
            const CWeekCount placedBefore = Card(d, planId)->placed;
            bool clickedWhileSliding = false;
            // A zero-delay timer runs at the next pass of the event loop. That pass comes while
            // the slide started by ClickCard is still running; if no slide is running by then, the
            // timer does nothing.
            QTimer::singleShot(0, &d, [&] {
                if (!d.IsAnimating())
                    return;
                clickedWhileSliding = true;
                ClickCell(d, *other);
            });
            ClickCard(d, planId);
            // Runs the queued timer if the click returned before any event loop pass had handled
            // it.
            QCoreApplication::processEvents();
            // The window would not let this lesson leave. The pick is dropped and the next slot is
            // tried; clickedWhileSliding is only checked on a slot whose lesson did leave.
            if (table.IsUsed(slot)) {  // this lesson may not leave: try another
                ClickCell(d, slot);
                continue;
            }
            EXPECT_TRUE(clickedWhileSliding);
            // The click during the slide traded nothing, so the other cell still holds its own
            // plan.
            EXPECT_EQ(table.GetNode(*other).data(1).GetCourseId(), otherPlan) << "the click swapped nothing";
            EXPECT_NE(Card(d, planId)->placed, placedBefore) << "the picked lesson went to its card";
            EXPECT_TRUE(TablesConsistent(*task));
            return;
        }
        ADD_FAILURE() << "no lesson could be taken out";
    });
}

// Another class chosen in the list while a lesson slides into the grid: the lesson still goes to
// its own class, and the list waits.
TEST_F(WeekTimetableTest, TheObjectListWaitsForASlide)
{
    // Moves a lesson out, then places it while a Down key in the class list tries to switch class
    // mid-slide. Neither the shown object nor the list's text may change.
    Run(0, "", [&](CWeekTimetableDlg& d) {
        const std::string classId = d.GetContainer().GetObjectId();
        const std::string planId = MoveLessonToBuffer(d);
        ASSERT_FALSE(planId.empty());
        ClickCard(d, planId);
        const auto target = AllowedCell(d, false);
        ASSERT_TRUE(target);
        // The class combobox. A Down key on it would normally choose the next class.
        auto* list = d.Item<QComboBox>(CWeekTimetableDlg::IDC_CLASS_LIST);
        bool switchedWhileSliding = false;
        QTimer::singleShot(0, &d, [&] {
            if (!d.IsAnimating())
                return;
            switchedWhileSliding = true;
            QTest::keyClick(list, Qt::Key_Down);
        });
        ClickCell(d, *target);
        QCoreApplication::processEvents();
        EXPECT_TRUE(switchedWhileSliding);
        // The switch was held back, so the window still shows the class the lesson belongs to.
        EXPECT_EQ(d.GetContainer().GetObjectId(), classId);
        EXPECT_EQ(list->currentText(), zem::gui::ToQ(task->GetClass(classId)->GetName()));
        // The lesson landed in that class's working table, the one GetTable(true) returns, at the
        // cell it was dropped on.
        EXPECT_EQ(task->GetClass(classId)->GetTable(true).GetNode(*target).data(1).GetCourseId(), planId);
        EXPECT_TRUE(TablesConsistent(*task));
    });
}

// While a lesson slides, nothing changes the timetable it lands in: the marked card of a lesson
// sliding to another cell does not take it out, and 撤销 does not undo under a card's lesson on
// its way into the grid.
TEST_F(WeekTimetableTest, NothingChangesTheTimetableUnderASlidingLesson)
{
    // Two parts. First, during a swap slide, a click on the moving lesson's marked card must not
    // take it out. Second, an undo chosen while a lesson slides in from a card must not undo
    // anything.
    Run(0, "", [&](CWeekTimetableDlg& d) {
        CCourseTable& table = *d.GetContainer().GetTable();
        // Any target may serve for the swap, free or used.
        const auto swap = PickSwap(d, false);
        ASSERT_TRUE(swap) << "no lesson could be picked";
        // The picked lesson's id in the first half, read before the swap moves it.
        const std::string picked = table.GetNode(swap->first).GetCourseId(1);
        bool clicked = false;
        // Runs at the next pass of the event loop. The card is clicked only when the grid is still
        // moving; otherwise `clicked` stays false and the EXPECT below fails.
        QTimer::singleShot(0, &d, [&] {
            clicked = Grid(d).IsMoving();
            if (clicked)
                ClickCard(d, picked);
        });
        ClickCell(d, swap->second);
        QCoreApplication::processEvents();
        EXPECT_TRUE(clicked);
        // The card click during the swap left the lesson where it was dropped.
        EXPECT_EQ(table.GetNode(swap->second).GetCourseId(1), picked) << "the lesson landed where it was dropped";
        EXPECT_TRUE(TablesConsistent(*task));

        const std::string planId = MoveLessonToBuffer(d);
        ASSERT_FALSE(planId.empty());
        ClickCard(d, planId);
        const auto target = AllowedCell(d, false);
        ASSERT_TRUE(target);
        // History records before the placement. The placement must add exactly one record, and
        // undo must not consume it.
        const int records = d.GetContainer().GetHistory().GetCount();
        // Every menu opened while this hook is in place answers with undo, so a click on the
        // options button chooses undo. The previous hook is kept in `menus` and restored after the
        // click.
        const zem::gui::PopupMenuHook menus = zem::gui::SetPopupMenuHook(
            [](const auto&) { return static_cast<int>(CWeekTimetableDlg::ID_UNDO); });
        bool undone = false;
        // The options button is clicked only while the slide is running, so the undo arrives
        // during the animation.
        QTimer::singleShot(0, &d, [&] {
            undone = d.IsAnimating();
            if (undone)
                QTest::mouseClick(d.GetDlgItem(CWeekTimetableDlg::IDC_OPTIONS), Qt::LeftButton);
        });
        ClickCell(d, *target);
        QCoreApplication::processEvents();
        zem::gui::SetPopupMenuHook(menus);
        EXPECT_TRUE(undone);
        // The lesson is still in the cell, so the undo did nothing.
        EXPECT_EQ(table.GetNode(*target).GetCourseId(1), planId);
        // One new record, with the index still equal to the earlier count. With 4 records before,
        // the count becomes 5 and the index stays 4.
        EXPECT_EQ(d.GetContainer().GetHistory().GetCount(), records + 1);
        EXPECT_EQ(d.GetContainer().GetHistory().GetIndex(), records);
        EXPECT_TRUE(TablesConsistent(*task));
    });
}

// A close request during a swap slide must not end the window. Otherwise the swap would be dropped
// without the user being asked.
TEST_F(WeekTimetableTest, ClosingDuringASwapOfTheGridKeepsTheWindowOpen)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        const auto swap = PickSwap(d, false);
        ASSERT_TRUE(swap) << "no lesson could be picked";
        bool closedWhileSliding = false;
        // The window is closed only while the grid is moving. closedWhileSliding shows that the
        // case was really reached.
        QTimer::singleShot(0, &d, [&] {
            if (!Grid(d).IsMoving())
                return;
            closedWhileSliding = true;
            d.close();
        });
        ClickCell(d, swap->second);
        QCoreApplication::processEvents();
        EXPECT_TRUE(closedWhileSliding);
        // The window is still open after the close during the slide.
        EXPECT_FALSE(d.IsEnded()) << "the swap would be lost unasked";
        EXPECT_TRUE(d.IsModified());
        // The second close is answered with 否, which ends the window and drops the change.
        ScriptedMessages no({zem::IDNO});
        d.close();
        EXPECT_TRUE(d.IsEnded());
    });
}

// Half-week lessons and lessons of combined classes go to the buffer and back whole: nothing is
// lost, doubled or left in a partner class's or teacher's table.
TEST_F(WeekTimetableTest, HalfWeekAndCombinedLessonsGoToTheBufferAndBack)
{
    ScriptedMessages answers({}, zem::IDYES);
    // The first pass looks for a half-week lesson and the second for a lesson of combined classes.
    // Each pass opens its own window on a class found in the committed tables.
    for (const bool half : {true, false}) {
        SCOPED_TRACE(half ? "half-week" : "combined");
        // A class with such a lesson, and its slot.
        std::string classId;
        tagTABLE_NODE slot{};
        std::string planId;
        // Scans each class's committed table, the one GetTable(false) returns. Only the first hit
        // is kept, because the loop skips everything once classId is set.
        for (const auto& [id, object] : task->GetClassInfoList()) {
            const CCourseTable& table = static_cast<CClassInfo*>(object)->GetTable(false);
            for (const tagTABLE_NODE& each : Slots()) {
                const CCourseTableNode& node = table.GetNode(each);
                const std::string course = node.data(1).GetCourseId();
                if (!classId.empty() || course.empty())
                    continue;
                // The half-week pass wants a non-zero GetOddEven for the plan. The other pass
                // wants a plan for which the task's GetCC gives a non-null result.
                if (half ? node.GetOddEven(course) != 0 : task->GetCC(course) != nullptr) {
                    classId = id;
                    slot = each;
                    planId = course;
                }
            }
        }
        ASSERT_FALSE(classId.empty());
        // Opens the class that was found, so the lesson's slot is on the grid.
        Run(0, classId, [&](CWeekTimetableDlg& d) {
            ClickCell(d, slot);
            ASSERT_TRUE(Card(d, planId));
            // The pick must mark the lesson's card, or there is no way to take the lesson out.
            ASSERT_EQ(Card(d, planId)->mark, CCourseCard::kMarked);
            // The placed count before the move. It must differ while the lesson is in the buffer
            // and match again once the lesson is back.
            const CWeekCount before = Card(d, planId)->placed;
            ClickCard(d, planId);
            EXPECT_NE(Card(d, planId)->placed, before) << "the lesson went to the buffer";
            // Checks consistency while the lesson is in the buffer. Partner classes and teachers
            // must not keep a leftover of it.
            EXPECT_TRUE(TablesConsistent(*task));
            // Selects the card again, so that free target cells are marked.
            ClickCard(d, planId);
            const auto target = AllowedCell(d, false);
            ASSERT_TRUE(target);
            // A free cell asks how much of a half-week plan goes in: its odd-week half.
            ModalScope lessonCount([](zem::gui::Dialog& dialog) {
                if (auto* count = dynamic_cast<CLessonCountDlg*>(&dialog))
                    count->m_value = 1;
                dialog.EndDialog(zem::IDOK);
            });
            ClickCell(d, *target);
            // The card's placed count is back to where it started, so nothing was lost or doubled.
            EXPECT_EQ(Card(d, planId)->placed, before) << "and back";
            EXPECT_TRUE(TablesConsistent(*task));
            // The window is modified, so closing asks; 否 discards, and the next pass starts from
            // the files again.
            ScriptedMessages no({zem::IDNO});
            d.close();
        });
    }
}

TEST_F(WeekTimetableTest, TeacherAndRoomTimetablesHaveNoBuffer)
{
    // Kinds 1 and 2 are the teacher and room windows. A click there marks no card, because only a
    // class window has a buffer.
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Run(kind, "", [&](CWeekTimetableDlg& d) {
            CCourseTable& table = *d.GetContainer().GetTable();
            std::optional<tagTABLE_NODE> used;
            for (const tagTABLE_NODE& slot : Slots())
                if (!used && table.IsUsed(slot))
                    used = slot;
            ASSERT_TRUE(used);
            // A pick in a non-class window still runs, but it must leave every card unmarked.
            ClickCell(d, *used);
            for (const auto& card : d.GetCardHost().GetView()->GetCards())
                EXPECT_EQ(card->mark, CCourseCard::kNone);
            // Without a buffer, the title starts straight with the plans prefix and has no buffer
            // part.
            EXPECT_EQ(d.GetPlanPanel().m_title.rfind("相关教学计划（", 0), 0u) << d.GetPlanPanel().m_title;
            EXPECT_EQ(d.GetHintText(), "提示：在课程上单击鼠标右键转到对应班级课表");
            // The week lesson count line is checked only for the teacher kind.
            if (kind == 1) {
                EXPECT_EQ(d.GetInfoText().rfind("周课时数：", 0), 0u);
            }
            // Picking a lesson changes nothing, so the window has nothing to save.
            EXPECT_FALSE(d.IsModified());
        });
    }
}

// Moves a lesson out, saves, and reopens the task from disk. The committed tables read back must
// equal what the window showed.
TEST_F(WeekTimetableTest, SavedChangesAreWhatTheTaskOpensWith)
{
    std::string shown;
    Run(0, "", [&](CWeekTimetableDlg& d) {
        ASSERT_FALSE(MoveLessonToBuffer(d).empty());
        ScriptedMessages messages;
        // A click on the save button saves the moved lesson.
        QTest::mouseClick(d.GetDlgItem(CWeekTimetableDlg::IDC_SAVE), Qt::LeftButton);
        // The streamed front() only runs when the check fails, which is exactly when the vector is
        // not empty.
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 255));
        // A snapshot of the working tables just after the save, compared below with the tables of
        // the reopened task.
        shown = ClassTables(*task, true);
        d.close();
        EXPECT_TRUE(messages.Texts().empty()) << "nothing to ask after a save";
        EXPECT_TRUE(d.IsEnded());
    });
    // A second task opened read-only from the same folder sees only what was written to disk.
    CScheduleTask reopened;
    ASSERT_TRUE(reopened.Open(TaskFolder() + kDemoName, TaskAccess::ReadOnly));
    EXPECT_TRUE(ClassTables(reopened, false) == shown);
    // The adjustment history's first record starts with this window's entry prefix, followed by a
    // separator.
    EXPECT_EQ(task->GetConfig("AdjustmentHistory", "1", "").rfind("周课表手工调课|", 0), 0u);
}

TEST_F(WeekTimetableTest, ClosingWithChangesAsksAndNoGoesBackToTheFiles)
{
    // Committed tables and the raw output file before any change. After a 否 close, both must be
    // exactly as they were.
    const std::string files = ClassTables(*task, false);
    const std::string output = ReadRaw(task->GetTaskInfo().GetOutputFilePath());
    Run(0, "", [&](CWeekTimetableDlg& d) {
        ASSERT_FALSE(MoveLessonToBuffer(d).empty());
        {
            // 取消 keeps the window open and the change in it. Only the close question is shown,
            // offering Yes, No and Cancel.
            ScriptedMessages cancel({zem::IDCANCEL});
            d.close();
            ASSERT_EQ(cancel.Texts(), std::vector<std::string>{CWeekTimetableDlg::kCloseQuestion});
            EXPECT_EQ(cancel.messages[0].buttons, zem::MessageButtons::YesNoCancel);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_TRUE(d.IsModified());
        }
        // 否 closes without saving.
        ScriptedMessages no({zem::IDNO});
        d.close();
        EXPECT_TRUE(d.IsEnded());
    });
    // The working tables are back to what the files held.
    EXPECT_TRUE(ClassTables(*task, true) == files);
    // The output file is byte for byte as it was.
    EXPECT_TRUE(ReadRaw(task->GetTaskInfo().GetOutputFilePath()) == output);
}

TEST_F(WeekTimetableTest, AFailedSaveSaysWhyAndKeepsTheChanges)
{
    const std::string files = ClassTables(*task, false);
    // Only writes to this path are made to fail below.
    const std::string outputPath = task->GetTaskInfo().GetOutputFilePath();
    Run(0, "", [&](CWeekTimetableDlg& d) {
        ASSERT_FALSE(MoveLessonToBuffer(d).empty());
        // The working tables with the lesson moved out. They must survive the failed saves.
        const std::string changed = ClassTables(*task, true);
        // As a read-only output.xml answers a write.
        const zem::FileWriteFaultHook previous = zem::SetFileWriteFaultHook(
            [&](const std::string& path) { return path == outputPath ? EACCES : 0; });
        {
            // Closing with 是 saves first, and a failed save keeps the window open.
            ScriptedMessages yes({zem::IDYES});
            // Answering the close question with 是 tries to save. The save fails, so two messages
            // appear: the question, then the failure.
            d.close();
            ASSERT_EQ(yes.Texts().size(), 2u);
            // The second message starts with the window's save failure text.
            EXPECT_EQ(yes.Texts()[1].rfind(CWeekTimetableDlg::kSaveFailedText, 0), 0u) << yes.Texts()[1];
            EXPECT_FALSE(d.IsEnded());
        }
        ScriptedMessages messages;
        // A direct save click fails too, shows one message, and leaves the window modified.
        QTest::mouseClick(d.GetDlgItem(CWeekTimetableDlg::IDC_SAVE), Qt::LeftButton);
        // The write fault hook is restored before the checks, so the 否 close below and later tests
        // write normally.
        zem::SetFileWriteFaultHook(previous);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0].rfind(CWeekTimetableDlg::kSaveFailedText, 0), 0u) << messages.Texts()[0];
        // The failure message names the file that could not be written.
        EXPECT_NE(messages.Texts()[0].find(outputPath), std::string::npos) << messages.Texts()[0];
        EXPECT_TRUE(d.IsModified());
        EXPECT_EQ(SaveColour(d), zem::RGB(255, 255, 200));
        EXPECT_TRUE(ClassTables(*task, true) == changed) << "the changes are still on the screen";
        // The committed tables still match the files, so the failed save committed nothing.
        EXPECT_TRUE(ClassTables(*task, false) == files) << "the committed tables are still the file's";

        // 否 ends the window and drops the changes.
        ScriptedMessages no({zem::IDNO});
        d.close();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_TRUE(ClassTables(*task, true) == files);
    // Nothing is left unsaved, so closing the task afterwards has nothing to ask about.
    EXPECT_FALSE(task->HasUnsavedTables()) << "closing the task would ask to save what the files hold";
}

// Stored panel sizes are read when the window opens and written back when it closes. The object
// shown last is remembered per kind.
TEST_F(WeekTimetableTest, ClosingKeepsTheLayoutAndTheLastObject)
{
    struct Case {
        // What is written to the ini before the window opens.
        int relate, course;      // stored
        int wantRelate, wantCourse;
    } cases[] = {{0, 0, 350, 148}, {199, 49, 350, 148}, {5000, 169, 350, 148}, {-20, 100000, 350, 148}, {300, 100, 300, 100}};
    // The application context doubles as the ini host that both the window and the test read and
    // write.
    const CConfigHost& ini = *CAppContext::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relate);
        // The sizes are written before Run, because the window reads them when it opens.
        ini.SetConfigInt("Common", "WeekRelateWidth", c.relate);
        ini.SetConfigInt("Common", "WeekCourseHeight", c.course);
        std::string shown;
        // A teacher window. Its shown object is recorded as LastView1 when it closes.
        Run(1, "", [&](CWeekTimetableDlg& d) {
            EXPECT_EQ(d.GetRelateWidth(), c.wantRelate);
            EXPECT_EQ(d.GetCourseHeight(), c.wantCourse);
            shown = d.GetContainer().GetObjectId();

            d.close();
        });
        // Closing writes back the sizes the window actually used, not the stored values.
        EXPECT_EQ(ini.GetConfigInt("Common", "WeekRelateWidth", -1), c.wantRelate);
        EXPECT_EQ(ini.GetConfigInt("Common", "WeekCourseHeight", -1), c.wantCourse);
        EXPECT_EQ(task->GetConfig("WeekTable", "LastView1", ""), shown);
    }
    // No class window was opened in this test, so LastView0 is still missing and the default comes
    // back.
    EXPECT_EQ(task->GetConfig("WeekTable", "LastView0", "none"), "none");

    // Made smaller, the window keeps the panels inside it.
    Run(0, "", [&](CWeekTimetableDlg& d) {
        // Shrunk to 500 by 400, the test expects the panels to become 250 wide and 100 high.
        d.resize(500, 400);
        EXPECT_EQ(d.GetRelateWidth(), 250);
        EXPECT_EQ(d.GetCourseHeight(), 100);
        d.close();
    });

    // Without rooms the window shows no object and remembers none.
    task->GetRoomInfoList().RemoveAll();
    task->MaintainRoomIntegrity(true);
    // With no rooms, a room window has no object to open.
    Run(2, "", [&](CWeekTimetableDlg& d) {
        EXPECT_TRUE(d.GetContainer().GetObjectId().empty());
        d.close();
    });
    // An empty room window remembers nothing, so LastView2 stays missing.
    EXPECT_EQ(task->GetConfig("WeekTable", "LastView2", "none"), "none");
}

TEST_F(WeekTimetableTest, AnIdThatIsGoneOpensTheFirstScheduledObject)
{
    // The teacher the first-scheduled rule would pick. It also serves as the valid id case.
    const std::string teacher = FindFirstScheduledObject(1);
    const struct {
        int kind;
        std::string id;
        std::string want;
    } cases[] = {{0, "no-such-class", FindFirstScheduledObject(0)}, {1, "no-such-teacher", teacher}, {1, teacher, teacher},
                 {2, "", FindFirstScheduledObject(2)}};
    for (const auto& c : cases) {
        // The dialog is never run. SetInitialObject alone must already set the container's object.
        CWeekTimetableDlg dialog;
        dialog.SetInitialObject(c.kind, c.id);
        EXPECT_EQ(dialog.GetContainer().GetObjectId(), c.want) << c.id;
        // Every expected id is non-empty, so a window that shows nothing cannot pass by comparing
        // empty with empty.
        EXPECT_FALSE(c.want.empty());
    }
}

TEST_F(WeekTimetableTest, TheListsThePickerAndTheCompletionViewChooseTheObject)
{
    // Lists every teacher and class in task order. The test needs at least 3 teachers, because the
    // picker selects row 2.
    std::vector<CZemObject*> teachers;
    ListTaskObjects(1, teachers);
    std::vector<CZemObject*> classes;
    ListTaskObjects(0, classes);
    ASSERT_GE(teachers.size(), 3u);
    ASSERT_GE(classes.size(), 2u);
    std::string completionClass;
    Run(1, teachers[0]->GetId(), [&](CWeekTimetableDlg& d) {
        auto* list = d.Item<QComboBox>(CWeekTimetableDlg::IDC_TEACHER_LIST);
        // A teacher window shows the teacher list and hides the class list.
        EXPECT_TRUE(list->isVisibleTo(&d));
        EXPECT_FALSE(d.GetDlgItem(CWeekTimetableDlg::IDC_CLASS_LIST)->isVisibleTo(&d));
        // The list's item data holds the object's pointer stored as a qulonglong, so it is
        // compared with the listed pointer.
        EXPECT_EQ(static_cast<CZemObject*>(reinterpret_cast<void*>(list->currentData().value<qulonglong>())), teachers[0]);

        // A teacher chosen in the list.
        for (int i = 0; i < list->count(); ++i)
            if (reinterpret_cast<void*>(list->itemData(i).value<qulonglong>()) == teachers[1]) {
                list->setCurrentIndex(i);
                emit list->activated(i);
            }
        EXPECT_EQ(d.GetContainer().GetObjectId(), teachers[1]->GetId());
        EXPECT_EQ(d.GetObjectName(), teachers[1]->GetName());

        // One chosen in the picker.
        {
            // Selects row 2 in the teacher picker and confirms. The window must then show a
            // teacher other than teachers[1].
            ModalScope picker([&](zem::gui::Dialog& shown) {
                auto* p = dynamic_cast<CTeacherPickerDlg*>(&shown);
                ASSERT_TRUE(p);
                p->GetList()->SetSelected(2, true);
                p->SendCommand(zem::IDOK);
            });
            // The go-to button opens the picker that the ModalScope above works.
            QTest::mouseClick(d.GetDlgItem(CWeekTimetableDlg::IDC_GOTO), Qt::LeftButton);
        }
        EXPECT_EQ(d.GetContainer().GetKind(), 1);
        EXPECT_NE(d.GetContainer().GetObjectId(), teachers[1]->GetId());

        // A class chosen in the completion view that a click on the progress opens.
        {
            // The completion view opened from the progress bar picks a class. The window then
            // switches to the class kind and shows that class.
            ModalScope completion([&](zem::gui::Dialog& shown) {
                auto* c = dynamic_cast<CScheduleCompletionDlg*>(&shown);
                ASSERT_TRUE(c);
                completionClass = ChooseFirstCompletionClass(*c);
            });
            QTest::mouseClick(&d.GetProgress(), Qt::LeftButton);
        }
        ASSERT_FALSE(completionClass.empty());
        EXPECT_EQ(d.GetContainer().GetKind(), 0);
        EXPECT_EQ(d.GetContainer().GetObjectId(), completionClass);
        // After the switch, the class list is visible and the plan panel shows the buffer title
        // again.
        EXPECT_TRUE(d.GetDlgItem(CWeekTimetableDlg::IDC_CLASS_LIST)->isVisibleTo(&d));
        EXPECT_EQ(d.GetPlanPanel().m_title.rfind("调课缓冲区 - ", 0), 0u);
    });
}

TEST_F(WeekTimetableTest, ScreenshotsOfClassTeacherAndRoomTimetables)
{
    // One picture for each of the kinds 0, 1 and 2, named in that order.
    const char* names[] = {"WeekTimetable.class", "WeekTimetable.teacher", "WeekTimetable.room"};
    for (int kind = 0; kind < 3; ++kind) {
        Run(kind, "", [&](CWeekTimetableDlg& d) {
            // The window opens maximized.
            EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
            // The test screen is smaller than an office's: the pictures show a common screen size.
            d.setWindowState(Qt::WindowNoState);
            d.resize(1366, 768);
            EXPECT_FALSE(d.GetObjectName().empty());
            // In the class window, the first used cell is picked, so that its marked cards and
            // target cells show in the picture.
            if (kind == 0) {
                // A lesson picked, so that its cards and targets show.
                CCourseTable& table = *d.GetContainer().GetTable();
                for (const tagTABLE_NODE& slot : Slots())
                    if (table.IsUsed(slot)) {
                        ClickCell(d, slot);
                        break;
                    }
            }
            // One picture per kind, saved under that kind's name.
            SaveScreenshot(&d, names[kind]);
        });
    }
}

TEST_F(WeekTimetableTest, TheProgramOpensTheWindowFromItsLaunchers)
{
    // Registers the program's feature launchers, so that FeatureWindows() has its entries set.
    RegisterProgramFeatures();
    const std::string teacher = FindFirstScheduledObject(1);
    std::vector<std::string> opened;
    // Records "kind id" for each week window shown and closes it at once. The report dialog must
    // have its OK button enabled, and is then cancelled.
    ModalScope scope([&](zem::gui::Dialog& shown) {
        if (auto* week = dynamic_cast<CWeekTimetableDlg*>(&shown)) {
            opened.push_back(std::to_string(week->GetContainer().GetKind()) + " " + week->GetContainer().GetObjectId());
            week->close();
        } else if (auto* report = dynamic_cast<CAutoScheduleReportDlg*>(&shown)) {
            EXPECT_TRUE(report->GetDlgItem(zem::IDOK)->isEnabled()) << "查看课表(&V)";
            report->EndDialog(zem::IDCANCEL);
        }
    });
    ASSERT_TRUE(FeatureWindows().weekTimetable);
    // The launcher opens the teacher window on the given teacher.
    FeatureWindows().weekTimetable(1, teacher);
    EXPECT_EQ(opened, std::vector<std::string>{"1 " + teacher});
    // The report launcher shows its dialog, and the ModalScope above checks it and cancels it.
    FeatureWindows().scheduleReport("报告", 1);

    // The tool box of page 5 opens the class, teacher and room timetables on the object last shown.
    std::vector<CZemObject*> rooms;
    // At least two rooms are needed, so that the remembered room differs from the first one.
    ListTaskObjects(2, rooms);
    ASSERT_GE(rooms.size(), 2u);
    // Sets the second room as the last room shown. The room window opened below is expected to
    // open it, not the first room.
    task->SetConfig("WeekTable", "LastView2", rooms[1]->GetId());
    CPagePanel panel;
    panel.Create(nullptr);
    panel.resize(1200, 700);
    panel.AddTaskPages();
    // Page index 4, the fifth page named in the comment above.
    panel.GetPageHeader().SelectPage(4);
    opened.clear();
    // Each action must be available and open one window. The test expects 30, 31 and 32 to open
    // the class, teacher and room windows in that order.
    for (const int code : {30, 31, 32}) {
        EXPECT_TRUE(CPagePanel::IsActionAvailable(code)) << code;
        panel.OnToolboxAction(code);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"0 " + FindFirstScheduledObject(0), "1 " + teacher,
                                                "2 " + rooms[1]->GetId()}));
}

// ---- Options, keys, print and export ----

// What a print or export command showed: the chooser and the groups the preview was given.
struct OutputJob {
    // The title of the chooser.
    std::string caption;
    // The text on the chooser's OK button.
    std::string okText;
    // The texts of the chooser's list, read before `choose` can change anything.
    std::vector<std::string> listed;
    // Stays false when no preview opened, for example after the chooser was cancelled.
    bool previewed = false;
    // Read from the window's groups while the preview is open, as pairs of group name and table
    // names.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // name: the tables' names
};

// Adds helpers for driving the options, export and print menus, for counting cell marks, and for
// reading the ini file as it is on disk.
class WeekWindowCommands : public WeekTimetableTest {
protected:
    // Clicks the button and chooses the command from the menu it drops; the items it offered.
    static std::vector<zem::gui::MenuItem> ChooseFromMenu(CWeekTimetableDlg& d, int button, int command)
    {
        // The items the menu offered, with submenus nested in their children.
        std::vector<zem::gui::MenuItem> offered;
        // Every popup menu opened during the click is answered with `command`. The tests pass 0
        // when they only want to read a menu.
        const zem::gui::PopupMenuHook previous =
            zem::gui::SetPopupMenuHook([&](const std::vector<zem::gui::MenuItem>& items) {
                offered = items;
                return command;
            });
        QTest::mouseClick(d.GetDlgItem(button), Qt::LeftButton);
        // The old hook goes back before returning, so a later menu is not answered by this one.
        zem::gui::SetPopupMenuHook(previous);
        return offered;
    }
    // A print or export command of the button's menu, with `choose` working the chooser.
    static OutputJob RunOutput(CWeekTimetableDlg& d, int button, int command,
                               const std::function<void(CMultiSelectDlg&, zem::gui::ItemList&)>& choose)
    {
        OutputJob job;
        // Handles both dialogs a command may open. The chooser is recorded and then worked by
        // `choose`. The preview records the window's groups and is closed with its close button.
        ModalScope nested([&](zem::gui::Dialog& shown) {
            if (auto* chooser = dynamic_cast<CMultiSelectDlg*>(&shown)) {
                auto& list = *chooser->Item<zem::gui::ItemList>(CMultiSelectDlg::IDC_LIST);
                job.caption = chooser->Caption();
                job.okText = chooser->GetDlgItemText(zem::IDOK);
                job.listed = Listed(list);
                choose(*chooser, list);
            } else if (auto* preview = dynamic_cast<CPrintPreviewDlg*>(&shown)) {
                job.previewed = true;
                // The groups are read while the preview is still open.
                for (const auto& group : d.GetGroups()) {
                    std::vector<std::string> names;
                    for (const auto& item : group->items)
                        names.push_back(item->GetName());
                    job.groups.emplace_back(group->name, names);
                }
                QTest::mouseClick(preview->GetDlgItem(CPrintPreviewDlg::ID_CLOSE), Qt::LeftButton);
            }
        });
        // The button's menu answers with `command`, and the dialogs it opens are handled by the
        // ModalScope above.
        ChooseFromMenu(d, button, command);
        return job;
    }
    // Accept sends the chooser the OK command, so the chooser handles it as it would handle its OK
    // button.
    static void Accept(CMultiSelectDlg& chooser, zem::gui::ItemList&) { chooser.SendCommand(zem::IDOK); }
    // Cancel ends the chooser at once with IDCANCEL.
    static void Cancel(CMultiSelectDlg& chooser, zem::gui::ItemList&) { chooser.EndDialog(zem::IDCANCEL); }

    // Depth-first search for a leaf with the id. An item that has children is searched inside and
    // never returned itself, even when its id matches.
    static const zem::gui::MenuItem* FindItem(const std::vector<zem::gui::MenuItem>& items, int id)
    {
        for (const zem::gui::MenuItem& item : items) {
            if (item.id == id && item.children.empty())
                return &item;
            if (const zem::gui::MenuItem* inner = FindItem(item.children, id))
                return inner;
        }
        return nullptr;
    }
    // Counts the cells of Slots for which `counts` is true. Slots without a cell count as false.
    int CountCells(CWeekTimetableDlg& d, const std::function<bool(const CCell&)>& counts) const
    {
        int n = 0;
        for (const tagTABLE_NODE& slot : Slots())
            if (const CCell* cell = Grid(d).GetCell(d.GetContainer().ToGridNode(slot)))
                n += counts(*cell) ? 1 : 0;
        return n;
    }
    // How many shown cells carry this mark.
    int TagCount(CWeekTimetableDlg& d, int tag) const
    {
        return CountCells(d, [tag](const CCell& cell) { return cell.GetTag() == tag; });
    }
    // Joins every cell's text with a separator, so any text change in any cell changes the string.
    std::string CellTexts(CWeekTimetableDlg& d) const
    {
        std::string texts;
        for (const tagTABLE_NODE& slot : Slots())
            if (const CCell* cell = Grid(d).GetCell(d.GetContainer().ToGridNode(slot)))
                texts += cell->GetInfo() + "|";
        return texts;
    }
    // Goes through the shown kind's list until the grid shows a cell with the tag.
    bool ShowObjectWithTag(CWeekTimetableDlg& d, int listId, int tag) const
    {
        auto* list = d.Item<QComboBox>(listId);
        for (int i = 0; i < list->count() && TagCount(d, tag) == 0; ++i) {
            list->setCurrentIndex(i);
            emit list->activated(i);
        }
        return TagCount(d, tag) > 0;
    }
    // Reads the ini file on disk, so a value that is still only held in memory does not count.
    std::string Ini(const char* section, const char* key) const
    {
        return zem::GetProfileString(IniPath(), section, key);
    }
};

// For each option, choosing it flips the setting, writes the ini at once, changes what the window
// shows, and choosing it again restores everything.
TEST_F(WeekWindowCommands, EachOptionWritesItsSettingAtOnceAndTheWindowFollows)
{
    CAppContext& context = *CAppContext::Get();
    using Setter = bool (CAppContext::*)(bool);
    // Every flag is set to true first, so each toggle below starts from a known value and its
    // first choice turns it off.
    for (Setter set : std::initializer_list<Setter>{&CAppContext::SetShowTagLocked, &CAppContext::SetShowTagLinked,
                       &CAppContext::SetShowTagDisabled, &CAppContext::SetShowRoomNumber,
                       &CAppContext::SetShowTeacherByGroup, &CAppContext::SetAutoShowDistribution})
        (context.*set)(true);
    // Background 1 makes the plain background item start unchecked. It is then undone through the
    // starry item.
    context.SetBackground(1);
    // A class's fixed time without its activity is closed, not shown as the activity.
    for (const auto& [id, fixed] : task->GetFixedTimeOfClassList())
        static_cast<CFixedTimeOfObject*>(fixed)->GetActivities() = CActivities();
    // One option to flip: its command, the window kind to open, a mark it shows, the ini key it
    // writes, and how to read its state and its effect.
    struct Toggle {
        int id;
        int kind;      // the window's kind
        int tag;       // a cell mark the option shows, or -1
        const char* section;
        const char* key;
        // The option's current value as an int, read from the application context.
        std::function<int()> setting;
        std::function<std::string(CWeekTimetableDlg&)> look;  // what the option changes on the screen
    };
    // Whether the pixel 20 left of the grid and 20 below its top equals qRgb(129, 129, 129), as
    // "1" or "0".
    const auto background = [](CWeekTimetableDlg& d) {
        const zem::Rect grid = WidgetRect(&d.GetContainer());
        return std::to_string(Snapshot(&d).pixel(grid.left - 20, grid.top + 20) == qRgb(129, 129, 129));
    };
    // The distribution toggle has no look, so only its setting and its ini value are checked.
    const Toggle toggles[] = {
        {CWeekTimetableDlg::ID_BACKGROUND_PLAIN, 0, -1, "WeekTable", "Background",
         [&] { return context.GetBackground(); }, background},
        {CWeekTimetableDlg::ID_SHOW_DISTRIBUTION, 0, -1, "WeekTable", "AutoShowDistribution",
         [&] { return int(context.GetAutoShowDistribution()); }, nullptr},
        {CWeekTimetableDlg::ID_PLAY_SOUND, 0, -1, "WeekTable", "PlaySoundInMoving",
         [&] { return int(context.GetPlaySoundInMoving()); },
         [](CWeekTimetableDlg& d) { return std::to_string(Grid(d).IsPlaySoundInMoving()); }},
        {CWeekTimetableDlg::ID_TAG_LOCKED, 0, CELL_TAG_LOCKED, "WeekTable", "ShowTagLocked",
         [&] { return int(context.GetShowTagLocked()); },
         [&](CWeekTimetableDlg& d) { return std::to_string(TagCount(d, CELL_TAG_LOCKED)); }},
        {CWeekTimetableDlg::ID_TAG_LINKED, 0, CELL_TAG_LINKED, "WeekTable", "ShowTagLinked",
         [&] { return int(context.GetShowTagLinked()); },
         [&](CWeekTimetableDlg& d) { return std::to_string(TagCount(d, CELL_TAG_LINKED)); }},
        {CWeekTimetableDlg::ID_TAG_DISABLED, 0, CELL_TAG_DISABLED, "WeekTable", "ShowTagDisabled",
         [&] { return int(context.GetShowTagDisabled()); },
         [&](CWeekTimetableDlg& d) { return std::to_string(TagCount(d, CELL_TAG_DISABLED)); }},
        {CWeekTimetableDlg::ID_ROOM_NUMBER, 2, -1, "Common", "ShowRoomNumber",
         [&] { return int(context.GetShowRoomNumber()); }, [&](CWeekTimetableDlg& d) { return CellTexts(d); }},
        {CWeekTimetableDlg::ID_TEACHER_BY_GROUP, 1, -1, "Common", "ShowTeacherByGroup",
         [&] { return int(context.GetShowTeacherByGroup()); },
         [](CWeekTimetableDlg& d) {
             // Grouping teachers changes the list. Its count and current text together show the
             // effect.
             auto* list = d.Item<QComboBox>(CWeekTimetableDlg::IDC_TEACHER_LIST);
             return std::to_string(list->count()) + " " + list->currentText().toStdString();
         }},
    };
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.key);
        // A shared room: its seat numbers show in its cells.
        const std::string id = toggle.kind == 2 ? task->GetRoomInfoList().FindByName("化学实验室")->GetId() : "";
        Run(toggle.kind, id, [&](CWeekTimetableDlg& d) {
            if (toggle.tag >= 0) {
                // The list ids are taken as following one another in kind order, starting from the
                // class list.
                ASSERT_TRUE(ShowObjectWithTag(d, CWeekTimetableDlg::IDC_CLASS_LIST + toggle.kind, toggle.tag));
            }
            // The setting and the screen before the first choice.
            const int before = toggle.setting();
            const std::string shown = toggle.look ? toggle.look(d) : "";
            const auto menu = ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS, toggle.id);
            const zem::gui::MenuItem* item = FindItem(menu, toggle.id);
            ASSERT_TRUE(item);
            // The item's check mark shows the state before the choice. The plain background item
            // is checked when the background is 0; every other item is checked when its setting is
            // 1.
            EXPECT_EQ(item->checked, toggle.id == CWeekTimetableDlg::ID_BACKGROUND_PLAIN ? before == 0 : before == 1);
            // The choice flipped the setting.
            EXPECT_NE(toggle.setting(), before);
            // The ini on disk already holds the new value before the window closes.
            EXPECT_EQ(Ini(toggle.section, toggle.key), std::to_string(toggle.setting())) << "written at once";
            if (toggle.look) {
                EXPECT_TRUE(toggle.look(d) != shown) << "the window shows the option";
            }
            if (toggle.id == CWeekTimetableDlg::ID_TEACHER_BY_GROUP) {
                // After the teacher list is rebuilt, the teacher being shown is chosen in it
                // again.
                EXPECT_EQ(d.Item<QComboBox>(CWeekTimetableDlg::IDC_TEACHER_LIST)->currentText().toStdString(),
                          d.GetObjectName())
                    << "the current teacher is chosen again";
            }
            // Back again: the same menu item, now the other way.
            const auto again = ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS,
                                              toggle.id == CWeekTimetableDlg::ID_BACKGROUND_PLAIN
                                                  ? CWeekTimetableDlg::ID_BACKGROUND_STARRY
                                                  : toggle.id);
            // The setting is back where it started.
            EXPECT_EQ(toggle.setting(), before);
            if (toggle.look) {
                EXPECT_TRUE(toggle.look(d) == shown) << "the window shows the option";
            }
        });
    }
    // Teacher grouping is offered only in a teacher timetable.
    for (const int kind : {0, 2}) {
        // Opens on the first object, and only reads the menu by choosing 0.
        Run(kind, "", [&](CWeekTimetableDlg& d) {
            const auto menu = ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS, 0);
            EXPECT_FALSE(FindItem(menu, CWeekTimetableDlg::ID_TEACHER_BY_GROUP));
            EXPECT_TRUE(FindItem(menu, CWeekTimetableDlg::ID_ROOM_NUMBER));
        });
    }
}

TEST_F(WeekWindowCommands, KeysUndoRedoShowTheHistorySwitchTheStyleAndClearTheMarks)
{
    // Starts in the flat style, so Ctrl+T first switches to the coloured one.
    CAppContext::Get()->SetColorTable(false);
    // The working tables before any move, the state that undo must bring back.
    const std::string files = ClassTables(*task, true);
    Run(0, "", [&](CWeekTimetableDlg& d) {
        // Builds the options menu fresh and reads whether undo and redo are enabled. Both items
        // must be in it, because the results are dereferenced.
        const auto undoable = [&] {
            const auto menu = d.BuildOptionsMenu();
            return std::make_pair(FindItem(menu, CWeekTimetableDlg::ID_UNDO)->enabled,
                                  FindItem(menu, CWeekTimetableDlg::ID_REDO)->enabled);
        };
        // A window that has just opened has nothing to undo or redo.
        EXPECT_EQ(undoable(), std::make_pair(false, false));
        ASSERT_FALSE(MoveLessonToBuffer(d).empty());
        const std::string moved = ClassTables(*task, true);
        // After one move, undo is enabled and redo is not.
        EXPECT_EQ(undoable(), std::make_pair(true, false));
        // Ctrl+Z undoes the move, which moves redo into reach.
        QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(ClassTables(*task, true) == files);
        EXPECT_EQ(undoable(), std::make_pair(false, true));
        // Ctrl+Y repeats the move.
        QTest::keyClick(&d, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(ClassTables(*task, true) == moved);
        // The menu's commands are the keys'.
        ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS, CWeekTimetableDlg::ID_UNDO);
        EXPECT_TRUE(ClassTables(*task, true) == files);
        ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS, CWeekTimetableDlg::ID_REDO);
        EXPECT_TRUE(ClassTables(*task, true) == moved);

        // The history window exists from the start but is hidden. Ctrl+H shows it, and the test
        // hides it again.
        ASSERT_TRUE(d.GetContainer().GetHistoryWindow());
        EXPECT_FALSE(d.GetContainer().GetHistoryWindow()->isVisible());
        QTest::keyClick(&d, Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(d.GetContainer().GetHistoryWindow()->isVisible());
        d.GetContainer().GetHistoryWindow()->hide();

        // Ctrl+T: the flat style becomes the coloured one, with the subjects' colours, and back.
        const auto coloured = [&] {
            return CountCells(d, [](const CCell& c) {
                return c.GetCustomBkColor() != 0 && c.BackgroundColor() == c.GetCustomBkColor();
            });
        };
        EXPECT_EQ(coloured(), 0);
        // Ctrl+T turns the coloured style on, writes "1" to the ini, and puts the grid in colour
        // mode.
        QTest::keyClick(&d, Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(CAppContext::Get()->GetColorTable());
        EXPECT_EQ(Ini("WeekTable", "ColorTable"), "1");
        EXPECT_TRUE(Grid(d).IsColorMode());
        EXPECT_GT(coloured(), 0);
        // In colour mode, the hint no longer contains that word.
        EXPECT_EQ(d.GetHintText().find("绿色"), std::string::npos) << d.GetHintText();
        // A second Ctrl+T goes back: the setting is off, the ini holds "0", and no cell shows a
        // subject colour.
        QTest::keyClick(&d, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(CAppContext::Get()->GetColorTable());
        EXPECT_EQ(Ini("WeekTable", "ColorTable"), "0");
        EXPECT_FALSE(Grid(d).IsColorMode());
        EXPECT_EQ(coloured(), 0);

        // Escape clears what a pick marked and leaves the window open.
        CCourseTable& table = *d.GetContainer().GetTable();
        // Picks the first used cell, so that cells and cards get marks.
        for (const tagTABLE_NODE& slot : Slots())
            if (table.IsUsed(slot)) {
                ClickCell(d, slot);
                break;
            }
        // Every cell not in the normal state plus every marked card. Escape must bring this to
        // zero.
        const auto marked = [&] {
            int n = CountCells(d, [](const CCell& c) { return c.GetState() != CCell::STATE_NORMAL; });
            for (const auto& card : d.GetCardHost().GetView()->GetCards())
                n += card->mark != CCourseCard::kNone ? 1 : 0;
            return n;
        };
        ASSERT_GT(marked(), 0);
        // Escape drops the pick but neither closes the window nor changes any lesson.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(marked(), 0);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(ClassTables(*task, true) == moved) << "Escape changes no lesson";

        // The move is still unsaved, so closing asks exactly the close question, and 否 ends the
        // window.
        ScriptedMessages no({zem::IDNO});
        d.close();
        EXPECT_EQ(no.Texts(), std::vector<std::string>{CWeekTimetableDlg::kCloseQuestion});
        EXPECT_TRUE(d.IsEnded());
    });
}

TEST_F(WeekWindowCommands, ExportsNameTheGroupAfterItsOneTableOrAfterTheKind)
{
    // A name that cannot name a file as it stands.
    const std::string classId = FindFirstScheduledObject(0);
    // A slash in the class name cannot stand in a file name. The group name below shows how the
    // export replaces it.
    CZemObject* cls = task->GetClassInfoList().Find(classId);
    cls->SetName("高一/1班");
    task->GetClassInfoList().Modify(cls);
    Run(0, classId, [&](CWeekTimetableDlg& d) {
        // Each button drops its own half of the commands.
        const auto exports = ChooseFromMenu(d, CWeekTimetableDlg::IDC_EXPORT, 0);
        const auto prints = ChooseFromMenu(d, CWeekTimetableDlg::IDC_PRINT, 0);
        ASSERT_EQ(exports.size(), 5u);
        ASSERT_EQ(prints.size(), 5u);
        for (int kind = 0; kind < 5; ++kind) {
            EXPECT_EQ(exports[kind].id, CWeekTimetableDlg::kExportIds[kind]);
            EXPECT_EQ(exports[kind].text.rfind("导出", 0), 0u);
            EXPECT_EQ(prints[kind].id, CWeekTimetableDlg::kPrintIds[kind]);
            EXPECT_EQ(prints[kind].text.rfind("打印", 0), 0u);
        }
        // The fourth export item names rooms and sites.
        EXPECT_EQ(exports[3].text, "导出教室和场地课表");

        // The chooser opens with only the window's class ticked.
        const OutputJob one = RunOutput(d, CWeekTimetableDlg::IDC_EXPORT, 32837, [&](CMultiSelectDlg& c, auto& list) {
            EXPECT_EQ(c.GetCheckedSet(), std::set<std::string>{classId}) << "the window's class is ticked";
            Accept(c, list);
        });
        EXPECT_EQ(one.caption, "选择要导出的班级课表");
        EXPECT_EQ(one.okText, "导出");
        using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;
        // One table, so the group takes that table's name with the slash replaced: "高一/1班" becomes
        // "高一-1班". The table itself keeps its name.
        EXPECT_EQ(one.groups, (Groups{{"高一-1班", {"高一/1班"}}}));

        const OutputJob two = RunOutput(d, CWeekTimetableDlg::IDC_EXPORT, 32837, [&](CMultiSelectDlg& c, auto& list) {
            // Ticks the row that is not the renamed class, whichever of the first two rows that
            // is, so two classes are chosen.
            ClickCheck(list, list.GetItemText(0) == "高一/1班" ? 1 : 0);
            Accept(c, list);
        });
        ASSERT_EQ(two.groups.size(), 1u);
        // Two tables, so the group is named after the kind instead.
        EXPECT_EQ(two.groups[0].first, "班级课表");
        EXPECT_EQ(two.groups[0].second.size(), 2u);

        // Another kind than the window's: every teacher starts ticked; printing makes one unnamed group.
        const std::size_t teachers = task->GetTeacherInfoList().GetCount();
        // A teacher print from a class window starts with every teacher ticked. Printing makes one
        // group with an empty name holding them all.
        const OutputJob print = RunOutput(d, CWeekTimetableDlg::IDC_PRINT, 32848, [&](CMultiSelectDlg& c, auto& list) {
            EXPECT_EQ(c.GetCheckedSet().size(), teachers);
            Accept(c, list);
        });
        EXPECT_EQ(print.caption, "选择要打印的教师课表");
        EXPECT_EQ(print.okText, "打印");
        ASSERT_EQ(print.groups.size(), 1u);
        EXPECT_EQ(print.groups[0].first, "");
        EXPECT_EQ(print.groups[0].second.size(), teachers);

        // A cancelled chooser opens no preview and leaves the window without groups.
        const OutputJob cancelled = RunOutput(d, CWeekTimetableDlg::IDC_EXPORT, 32846, Cancel);
        EXPECT_EQ(cancelled.caption, "选择要导出的教室课表");
        EXPECT_FALSE(cancelled.previewed);
        EXPECT_TRUE(d.GetGroups().empty());
    });
}

TEST_F(WeekWindowCommands, TeacherGroupsWithoutTeachersAreNotExported)
{
    // Two groups are added: one with no teachers, and one whose only member id matches no teacher.
    // Neither may appear in the export.
    CZemObjectList& groups = task->GetTeacherGroupInfoList();
    for (const auto& [name, member] : {std::pair<const char*, const char*>{"空教研组", nullptr}, {"旧教研组", "gone"}}) {
        auto* group = new CTeacherGroupInfo;
        group->SetId(std::string("g-") + name);
        group->SetName(name);
        // Each new group's index is the group count at the time it is added.
        group->SetIndex(groups.GetCount());
        if (member)
            group->AddTeacher(member);
        groups.Add(group);
    }
    // The expected export, built the way the test expects the window to build it: groups in
    // MapToOrderedList order, members resolved to teachers by id, ids with no teacher dropped, and
    // groups with nobody left skipped.
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    std::vector<CZemObject*> ordered;
    MapToOrderedList(groups, ordered);
    for (CZemObject* object : ordered) {
        std::vector<std::string> names;
        for (const std::string& id : static_cast<CTeacherGroupInfo*>(object)->GetTeacherArray())
            if (CTeacherInfo* teacher = task->GetTeacher(id))
                names.push_back(teacher->GetName());
        if (!names.empty())
            expected.emplace_back("教师组课表 " + object->GetName(), names);
    }
    // At least two groups still have teachers, so the comparison covers more than one group.
    ASSERT_GE(expected.size(), 2u);
    Run(1, "", [&](CWeekTimetableDlg& d) {
        const OutputJob job = RunOutput(d, CWeekTimetableDlg::IDC_EXPORT, 32845, [&](CMultiSelectDlg& c, auto& list) {
            // Every group starts ticked, the two new ones included. The export still leaves out
            // the empty ones.
            EXPECT_EQ(c.GetCheckedSet().size(), groups.GetCount());
            Accept(c, list);
        });
        EXPECT_EQ(job.caption, "选择要导出的教师组课表");
        EXPECT_EQ(job.groups, expected);
    });
}

TEST_F(WeekWindowCommands, ChangedTablesAreThoseOfThisWindowAlsoAfterASave)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        // Before any change, the changed-tables chooser lists nothing.
        const OutputJob opened = RunOutput(d, CWeekTimetableDlg::IDC_PRINT, 32851, Cancel);
        EXPECT_EQ(opened.caption, "选择要打印的变动课表");
        // front() runs only when the check fails, which is exactly when the list is not empty.
        EXPECT_TRUE(opened.listed.empty()) << opened.listed.front();

        // A swap of two lessons of the grid.
        CCourseTable& table = *d.GetContainer().GetTable();
        // Picks a lesson with an occupied target, so that the swap moves two lessons.
        const auto swap = PickSwap(d, true);
        ASSERT_TRUE(swap);
        // Names every table the swap touches: the shown class, plus each teacher and combined
        // class of the plans in both halves of both cells.
        std::set<std::string> involved = {d.GetObjectName()};
        for (const tagTABLE_NODE& cell : {swap->first, swap->second})
            for (const int half : {1, 2}) {
                // An empty half has no plan, and FindCourse then gives null, so that half is
                // skipped.
                CCourseInfo* plan = CTaskHelper(task).FindCourse(table.GetNode(cell).data(half).GetCourseId());
                if (!plan)
                    continue;
                std::vector<std::string> ids;
                task->GetAllTeacherId(ids, plan, true);
                CollectCombinedClassIds(ids, plan, task);
                for (const std::string& id : ids)
                    if (CZemTableObject* object = CTaskHelper(task).FindObject(id, -1))
                        involved.insert(object->GetName());
            }
        ClickCell(d, swap->second);
        // Waits until the swap slide ends, so that the tables are final before they are listed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Grid(d).IsMoving(); }));
        ASSERT_TRUE(d.IsModified());
        const OutputJob changed = RunOutput(d, CWeekTimetableDlg::IDC_PRINT, 32851, Cancel);
        const std::set<std::string> listed(changed.listed.begin(), changed.listed.end());
        // Every touched table is listed. Extra entries are not checked.
        for (const std::string& name : involved)
            EXPECT_TRUE(listed.count(name)) << name;

        // A finished print or export offers to save; 是 saves.
        {
            ScriptedMessages yes({zem::IDYES});
            // After an output, the window asks whether to save, and 是 saves.
            d.AfterPreview(true);
            EXPECT_EQ(yes.Texts(), std::vector<std::string>{CWeekTimetableDlg::kSaveAfterOutputQuestion});
            EXPECT_FALSE(d.IsModified());
        }
        const OutputJob saved = RunOutput(d, CWeekTimetableDlg::IDC_PRINT, 32851, Cancel);
        // After the save, the changed list is still the same.
        EXPECT_EQ(saved.listed, changed.listed) << "a save does not forget what changed";
        {
            ScriptedMessages none;
            // With nothing unsaved, a finished output asks nothing.
            d.AfterPreview(true);
            EXPECT_TRUE(none.Texts().empty()) << "nothing to save";
        }
        // What is chosen is printed from the task's tables.
        const OutputJob print = RunOutput(d, CWeekTimetableDlg::IDC_PRINT, 32851, Accept);
        ASSERT_EQ(print.groups.size(), 1u);
        EXPECT_EQ(print.groups[0].second.size(), changed.listed.size());
    });
}

TEST_F(WeekWindowCommands, TheFontCommandEditsTheWindowsFontsAsTheyChange)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        // Runs when the font dialog opens. It picks title size 20 and, with the dialog still open,
        // checks that the grid's font height equals that of the dialog's working main font.
        ModalScope nested([&](zem::gui::Dialog& shown) {
            auto* fonts = dynamic_cast<CTableFontDlg*>(&shown);
            ASSERT_TRUE(fonts);
            auto* sizes = fonts->Item<QComboBox>(CTableFontDlg::IDC_TITLE_SIZE);
            const int index = sizes->findText("20");
            sizes->setCurrentIndex(index);
            // setCurrentIndex emits no `activated` signal, so the signal is sent by hand, as a
            // user's choice would send it.
            emit sizes->activated(index);
            // The grid has the new size while the dialog is still open.
            LOGFONTA shownFont{};
            LOGFONTA wanted{};
            Grid(d).GetFont(&shownFont);
            MakeLogFont(&fonts->GetWorkingFonts().main, &wanted);
            EXPECT_EQ(shownFont.height, wanted.height);
            fonts->close();
        });
        // The options menu's font command opens the dialog that the ModalScope above handles.
        ChooseFromMenu(d, CWeekTimetableDlg::IDC_OPTIONS, CWeekTimetableDlg::ID_TABLE_FONT);
        // Font record 0 is the week window's. Its main font size is 20, and the ini key 0_Size
        // holds 20 as well.
        EXPECT_EQ(CAppContext::Get()->GetTableFont(0).main.size, 20) << "the week window's record";
        EXPECT_EQ(Ini("TableFont", "0_Size"), "20");
    });
}

TEST_F(WeekWindowCommands, TheWheelOutsideThePanelsStepsThroughTheObjects)
{
    Run(0, "", [&](CWeekTimetableDlg& d) {
        // Waits until the window is active before any wheel event is sent.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* list = d.Item<QComboBox>(CWeekTimetableDlg::IDC_CLASS_LIST);
        // Starts on the first object, so that stepping up has nowhere left to go.
        list->setCurrentIndex(0);
        emit list->activated(0);
        // A vertical wheel event at a point 20 left of the container and 60 down, outside both
        // panels, sent to the window itself.
        const auto wheel = [&](int delta) {
            const QPoint at(WidgetRect(&d.GetContainer()).left - 20, 60);
            QWheelEvent event(at, d.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&d, &event);
        };
        // -120 steps to the next object, and the shown object follows the list.
        wheel(-120);
        EXPECT_EQ(list->currentIndex(), 1);
        EXPECT_EQ(d.GetObjectName(), list->currentText().toStdString());
        wheel(120);
        // +120 returns to index 0, and a second +120 stays there; the list does not wrap around.
        wheel(120);  // the first object stays
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(d.GetObjectName(), list->currentText().toStdString());
    });
}

TEST_F(WeekWindowCommands, ScreenshotOfTheOptionsMenu)
{
    Run(1, "", [&](CWeekTimetableDlg& d) {
        d.setWindowState(Qt::WindowNoState);
        d.resize(1366, 768);
        QImage picture = Snapshot(&d);
        // Builds the same menu the options button drops and owns it, so it can be grabbed as a
        // picture without opening it modally.
        std::unique_ptr<QMenu> menu(zem::gui::CreatePopupMenu(nullptr, d.BuildOptionsMenu()));
        menu->adjustSize();
        const QImage shown = menu->grab().toImage();
        // The menu's picture is drawn under the options button, where it would drop.
        const zem::Rect button = WidgetRect(d.GetDlgItem(CWeekTimetableDlg::IDC_OPTIONS));
        QPainter painter(&picture);
        painter.drawImage(QPoint(button.left, button.bottom), shown);
        painter.end();
        // A menu taller than 200 is taken to show every item.
        EXPECT_GT(shown.height(), 200) << "every item of the menu shows";
        SavePicture(picture, "WeekTimetable.options.png");
    });
}

// ---- The week-table pane ----

class PaneOwner : public QWidget, public zem::gui::MessageReceiver {
public:
    // The wParam and the text of each change message, in the order received.
    std::vector<std::pair<zem::WPARAM, std::string>> changes;

protected:
    // Records each change message; lParam carries a std::string. Any message returns 0.
    zem::LRESULT WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam) override
    {
        if (message == WM_WEEKTABLE_CHANGED)
            changes.emplace_back(wParam, *zem::FromLParam<std::string>(lParam));
        return 0;
    }
};

TEST_F(WeekTimetableTest, APaneShowsAnObjectAndTellsItsOwnerOfAnotherOne)
{
    // Restores the temporary tables first, since the owner of a pane does that when it opens.
    CTaskHelper(task).RestoreTempTables();  // as the owner does when it opens
    PaneOwner owner;
    owner.resize(700, 500);
    owner.show();
    CWeekTableWnd pane;
    // The 3 given here comes back as the wParam of the owner's change messages.
    pane.Create(&owner, 3, task);
    pane.setGeometry(0, 0, 700, 500);
    int kind = -1;
    std::string id;
    // The pane starts on kind 0 with a scheduled object, and its info starts with the class
    // teacher line.
    pane.GetCurrentObject(kind, id);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(id, pane.GetContainer().GetObjectId());
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(pane.GetInfoText().rfind("班主任：", 0), 0u);

    const std::string teacher = FindFirstScheduledObject(1);
    // Choosing a teacher from outside switches the kind chooser and shows that teacher's week
    // lesson count. No message goes to the owner.
    pane.SetObjects(1, teacher);
    EXPECT_EQ(pane.GetKindChooser()->currentText().toStdString(), "教师课表");
    EXPECT_EQ(pane.GetContainer().GetObjectId(), teacher);
    EXPECT_EQ(pane.GetInfoText(),
              "周课时数：" + CTaskHelper(task).GetWeekCount(&task->GetTeacher(teacher)->GetTable(true)).ToString());
    EXPECT_NE(pane.GetInfoText(), "周课时数：0");
    EXPECT_TRUE(owner.changes.empty()) << "the pane's own choices are no news to the owner";

    // The container goes to a class of the teacher's, as its menu does.
    const std::string cls = FindFirstScheduledObject(0);
    // A class chosen inside the container itself is news to the owner: one message carrying (3,
    // class id).
    pane.GetContainer().SetObject(0, cls);
    pane.GetContainer().ShowObject();
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0], std::make_pair(zem::WPARAM(3), cls));
    // The kind chooser follows back to kind 0.
    EXPECT_EQ(pane.GetKindChooser()->currentIndex(), 0) << "the choosers follow";
    SaveScreenshot(&owner, "WeekTableWnd");
}

// A kind without objects empties the pane: the last table must not stand under the new kind's name,
// nor stay in use once its object may be gone.
TEST_F(WeekTimetableTest, APaneOnAKindWithoutObjectsShowsNoTable)
{
    // With every room removed, switching the pane to rooms must clear it.
    task->GetRoomInfoList().RemoveAll();
    task->MaintainRoomIntegrity(true);
    PaneOwner owner;
    CWeekTableWnd pane;
    pane.Create(&owner, 0, task);
    // Shows a class first, so that there is a table that must go away.
    pane.SetObjects(0, FindFirstScheduledObject(0));
    ASSERT_NE(pane.GetContainer().GetTable(), nullptr);

    // setCurrentIndex emits no `activated` signal, so it is sent as a user's choice would send it.
    pane.GetKindChooser()->setCurrentIndex(TABLE_ROOM);
    emit pane.GetKindChooser()->activated(TABLE_ROOM);
    int kind = -1;
    // "?" comes back overwritten, so the empty id really comes from GetCurrentObject.
    std::string id = "?";
    pane.GetCurrentObject(kind, id);
    EXPECT_EQ(kind, TABLE_ROOM);
    EXPECT_EQ(id, "");
    // No table stays in use, and the info line is empty.
    EXPECT_EQ(pane.GetContainer().GetTable(), nullptr);
    EXPECT_EQ(pane.GetInfoText(), "");
    int filled = 0;
    // Runs over every slot of the school. A cell counts as filled when its text is anything other
    // than "0".
    ForEachSlot(task->GetSchoolStructure(), [&](const tagTABLE_NODE& slot) {
        std::string text;
        pane.GetContainer().GetGrid().GetCellInfo(pane.GetContainer().ToGridNode(slot), &text);
        filled += text == "0" ? 0 : 1;  // the cell's entry count leads its text
    });
    // No cell shows an entry, so nothing of the last class is left on the grid.
    EXPECT_EQ(filled, 0);
}

}  // namespace
