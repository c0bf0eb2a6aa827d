// The table container over the generated 36-class school: picks mark exactly the cells the task
// helper lets a lesson go to, every kind of change is undone and redone exactly, the history window
// shows what is undone in grey, and a long random session leaves the timetables consistent.
#include "support/CheckExceptions.h"
#include "support/PixelProbes.h"
#include "support/FakeAppServices.h"
#include "support/GeneratedSchool.h"
#include "support/ScreenTestSupport.h"
#include "app/controls/CoursePlanPickerDlg.h"
#include "app/shared/ObjectLists.h"
#include "app/controls/RoomSlotAnalysisDlg.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/HistoryDlg.h"
#include "app/timetable/LessonCountDlg.h"
#include "app/timetable/TableContainer.h"
#include "platform/Text.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ReportList.h"
#include "app/shared/Strings.h"
#include "support/MessageRecorder.h"
#include "support/TableConsistency.h"
#include "table/TableItem.h"
#include "base/ScheduleValidator.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>

#include <functional>
#include <optional>
#include <map>
#include <random>

using zem::gui::Dialog;

namespace {

// Collects every centre title and change code the container reports, in arrival order. Tests can
// then assert on the whole sequence, for example exactly one kSwapped after one move. The fixture
// makes a new listener for each test, so both vectors start empty.
class RecordingListener : public ITableChangeListener {
public:
    void SetCentreTitle(const std::string& name) override { titles.push_back(name); }
    void OnTableChanged(int code, void*) override { codes.push_back(code); }
    std::vector<std::string> titles;
    std::vector<int> codes;
};

// Every slot of every class, teacher and room working table, to compare two moments cell by cell.
struct TablesState {
    // Keyed by object id, with class, teacher and room ids all in one map. Each vector holds one
    // (node, status) pair per slot in day, segment, section order, so two snapshots of the same
    // school line up index by index.
    std::map<std::string, std::vector<std::pair<CCourseTableNode, CTimeTable::Status>>> tables;

    // Walks all kDayCount × kSegmentCount × kSectionCount slots, not only the days in use. It
    // reads the working table (GetTable(true)) of each class and teacher and the combined table of
    // each room, so a change that reaches only a partner class or a room still shows up.
    static TablesState Of(CScheduleTask& task)
    {
        TablesState state;
        auto take = [&](const std::string& key, const CCourseTable& table) {
            auto& cells = state.tables[key];
            for (int day = 0; day < zem::kDayCount; ++day)
                for (int segment = 0; segment < zem::kSegmentCount; ++segment)
                    for (int section = 0; section < zem::kSectionCount; ++section)
                        cells.emplace_back(table.GetNode(day, segment, section), table.GetValue(day, segment, section));
        };
        // Both lists are walked through CZemTableObject, so every entry of the class and teacher
        // lists must be an object of that kind for the static_cast to hold.
        for (CZemObjectList* list : {&task.GetClassInfoList(), &task.GetTeacherInfoList()})
            for (const auto& [id, object] : *list)
                take(id, static_cast<CZemTableObject*>(object)->GetTable(true));
        for (const auto& [id, object] : task.GetRoomInfoList())
            take(id, static_cast<CRoomInfo*>(object)->GetCombineTable(true));
        return state;
    }

    // The ids whose tables differ.
    std::vector<std::string> Differences(const TablesState& other) const
    {
        std::vector<std::string> ids;
        // Only ids of this snapshot are checked. An id is reported once if the other snapshot
        // lacks it, holds a different number of cells, or differs in any node or status; the break
        // stops at the first differing cell.
        for (const auto& [id, cells] : tables) {
            const auto it = other.tables.find(id);
            if (it == other.tables.end() || it->second.size() != cells.size()) {
                ids.push_back(id);
                continue;
            }
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (cells[i].first != it->second[i].first || cells[i].second != it->second[i].second) {
                    ids.push_back(id);
                    break;
                }
        }
        return ids;
    }
};

// Returns an AssertionResult rather than a bool so that a failed EXPECT_TRUE prints how many
// tables differ and the first id, e.g. "3 tables differ, first <id>", instead of just "false".
testing::AssertionResult SameTables(const TablesState& a, const TablesState& b)
{
    const std::vector<std::string> differing = a.Differences(b);
    if (differing.empty())
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << differing.size() << " tables differ, first " << differing.front();
    return failure;
}

// Each test gets a fresh generated, filled school and a 900×620 host that is shown, with the
// container filling it. Move animation and move sound are turned off so simulated moves run
// without them. The first class in list order is shown when the test body starts.
class TableContainerTest : public testing::Test {
protected:
    // services.task is set before Create, so the fake services already see the task when the
    // container is built on it. The ASSERT_TRUE stops SetUp, and so the test, if the school could
    // not be made.
    void SetUp() override
    {
        task = MakeFilledSchool();
        ASSERT_TRUE(task);
        services.task = task.get();
        host.resize(900, 620);
        host.show();
        container.Create(&host, task.get(), &listener, false);
        container.setGeometry(0, 0, 900, 620);
        container.GetGrid().SetAnimateMoves(false);
        container.GetGrid().SetPlaySoundInMoving(false);
        // The classes are kept in ObjectsInOrder order, which FindInAnyClass walks. Searches
        // therefore pick the same class and slot every time for the same generated school.
        for (CClassInfo* cls : ObjectsInOrder<CClassInfo>(task->GetClassInfoList()))
            classes.push_back(cls);
        ShowClass(classes.front());
    }

    // SetObject chooses the class and ShowObject then displays it. Every helper that switches
    // class goes through this pair in this order.
    void ShowClass(CClassInfo* cls)
    {
        container.SetObject(TABLE_CLASS, cls->GetId());
        container.ShowObject();
    }
    // Fetched anew on each call because the shown object changes during searches. A reference
    // taken before a ShowClass would point at the previous object's table.
    CCourseTable& Table() { return *container.GetTable(); }
    // The nodes of the days in use, in the order the container walks them.
    std::vector<tagTABLE_NODE> Slots(int firstSegment = 0, int lastSegment = 4) const
    {
        std::vector<tagTABLE_NODE> nodes;
        ForEachSlot(task->GetSchoolStructure(), {.firstSegment = firstSegment, .lastSegment = lastSegment},
                    [&](const tagTABLE_NODE& node) { nodes.push_back(node); });
        return nodes;
    }
    // The first slot of the shown class that passes the test.
    std::optional<tagTABLE_NODE> FindSlot(const std::function<bool(const tagTABLE_NODE&)>& test)
    {
        for (const tagTABLE_NODE& slot : Slots())
            if (test(slot))
                return slot;
        return std::nullopt;
    }
    // Searches every class for a slot that passes; shows that class.
    std::optional<tagTABLE_NODE> FindInAnyClass(const std::function<bool(const tagTABLE_NODE&)>& test)
    {
        for (CClassInfo* cls : classes) {
            ShowClass(cls);
            if (auto slot = FindSlot(test))
                return slot;
        }
        return std::nullopt;
    }
    // A new CTaskHelper for each call, on the currently shown table. The tests call it as
    // CanSwap(target, source), the order the pick test also uses.
    bool CanSwap(const tagTABLE_NODE& a, const tagTABLE_NODE& b)
    {
        return CTaskHelper(task.get()).CanSwap(&Table(), a, b, false);
    }
    // Maps a table slot to its grid node through the container and returns that grid cell. The
    // pick test asserts it is not null before reading its state.
    const CCell* Cell(const tagTABLE_NODE& slot) { return container.GetGrid().GetCell(container.ToGridNode(slot)); }
    // A lesson slot of the shown class with a place it may move to.
    std::optional<std::pair<tagTABLE_NODE, tagTABLE_NODE>> FindSwap()
    {
        std::optional<std::pair<tagTABLE_NODE, tagTABLE_NODE>> found;
        FindInAnyClass([&](const tagTABLE_NODE& from) {
            if (!Table().IsUsed(from) || from.segment > 2)
                return false;
            for (const tagTABLE_NODE& to : Slots(0, 2))
                if (CanSwap(to, from)) {
                    found = {{from, to}};
                    return true;
                }
            return false;
        });
        return found;
    }
    // Moves the lesson as the user does: a click on it, a click on the target.
    void UserMove(const tagTABLE_NODE& from, const tagTABLE_NODE& to)
    {
        container.GetGrid().SimulateToSwapCell(container.ToGridNode(from), container.ToGridNode(to));
    }
    // Index is the position of the last applied record: -1 when none is applied. Count is the
    // number of records kept, undone ones included; after one change and one undo these are -1 and
    // 1.
    int Index() { return container.GetHistory().GetIndex(); }
    int Count() { return container.GetHistory().GetCount(); }

    // Members are destroyed in reverse order of declaration, so the container goes before the
    // listener, host, services and task it was given.
    std::unique_ptr<CScheduleTask> task;
    FakeAppServices services;
    QWidget host;
    RecordingListener listener;
    CTableContainer container;
    std::vector<CClassInfo*> classes;
};

TEST_F(TableContainerTest, PickMarksExactlyTheCellsTheHelperLetsTheLessonGoTo)
{
    // An ordinary lesson and, where the school has one, a morning-reading lesson.
    for (const bool reading : {false, true}) {
        // Ordinary lessons come from segments 0–2 and morning-reading ones from segment 3. The
        // search leaves the class holding the lesson shown.
        const auto picked = FindInAnyClass(
            [&](const tagTABLE_NODE& s) { return Table().IsUsed(s) && (reading ? s.segment == 3 : s.segment < 3); });
        // Only the morning-reading case may be missing; a school with no ordinary lesson fails
        // here.
        if (!picked) {
            ASSERT_TRUE(reading) << "no ordinary lesson";
            continue;
        }
        container.GetGrid().SimulateToSwapCell(container.ToGridNode(*picked), container.ToGridNode(*picked));
        // Clicking the picked cell again ends the pick; pick it once more and look.
        const zem::Point centre = Cell(*picked)->GetRect().CenterPoint();
        // A real mouse press at the cell centre, sent straight to the grid, starts the pick the
        // way a user's click does. The cell rectangles come from the laid-out grid inside the
        // shown host.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre.x, centre.y), QPointF(), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&container.GetGrid(), &press);
        CTaskHelper helper(task.get());
        int friends = 0;
        for (const tagTABLE_NODE& slot : Slots()) {
            // A morning-reading lesson is offered only within its own segment, and an ordinary
            // lesson only in segments 0–2. A cell must be marked STATE_FRIEND exactly when it is
            // offered and the helper allows the swap there.
            const bool offered = reading ? slot.segment == picked->segment : slot.segment < 3;
            const bool allowed = offered && helper.CanSwap(&Table(), slot, *picked, false);
            const CCell* cell = Cell(slot);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->GetState() == CCell::STATE_FRIEND, allowed)
                << slot.day << "-" << slot.segment << "-" << slot.section;
            // Refused offered cells, other than the picked one, carry as tip the reason the helper
            // gives right after checking that same pair. GetText is read just after that CanSwap
            // call.
            if (offered && !allowed && !(slot == *picked)) {
                EXPECT_EQ(cell->GetTip(), helper.GetText());
            }
            friends += allowed;
        }
        // At least one cell must be marked, so the test cannot pass on a pick that marks nothing.
        EXPECT_GT(friends, 0);
        if (!reading)
            SaveScreenshot(&container, "table-container-pick");
        // A second press on the picked cell ends the pick, so the next round of the loop starts
        // with no friends marked.
        QCoreApplication::sendEvent(&container.GetGrid(), &press);
    }
}

TEST_F(TableContainerTest, CourseTargetsAreTheCellsThePlanMayGoTo)
{
    // Takes the first plan, in list order, of the class shown by SetUp.
    CCourseInfo* plan = nullptr;
    for (CCourseInfo* candidate : ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList()))
        if (candidate->GetClassId() == container.GetObjectId()) {
            plan = candidate;
            break;
        }
    ASSERT_TRUE(plan);
    container.ShowCourseTargets(plan);
    CTaskHelper helper(task.get());
    const std::string room = plan->GetSpecialRoomId();
    int targets = 0;
    for (const tagTABLE_NODE& slot : Slots()) {
        const bool holds = helper.NodeHasCourse(Table().GetNode(slot), plan->GetId(), true);
        // A slot that already holds the plan is never a target. A plan with half-week lessons fits
        // if its odd (1) or even (2) half can take it; any other plan must fit the whole slot (0),
        // always with its special room.
        const bool fits = !holds && (plan->GetWeekCount().HasHalfNode()
                                         ? helper.CanPlaceCourse(&Table(), slot, 1, plan, room) ||
                                               helper.CanPlaceCourse(&Table(), slot, 2, plan, room)
                                         : helper.CanPlaceCourse(&Table(), slot, 0, plan, room));
        EXPECT_EQ(Cell(slot)->GetState() == CCell::STATE_FRIEND, fits) << slot.day << slot.segment << slot.section;
        targets += fits;
    }
    EXPECT_GT(targets, 0);
}

TEST_F(TableContainerTest, PickInTeacherTableDoesNothing)
{
    // A teacher's table: a pick there must leave every cell without the friend state, even on a
    // used slot.
    CTeacherInfo* teacher = ObjectsInOrder<CTeacherInfo>(task->GetTeacherInfoList()).front();
    container.SetObject(TABLE_TEACHER, teacher->GetId());
    container.ShowObject();
    const auto slot = FindSlot([&](const tagTABLE_NODE& s) { return Table().IsUsed(s); });
    ASSERT_TRUE(slot);
    container.OnPick(container.ToGridNode(*slot));
    for (const tagTABLE_NODE& s : Slots())
        EXPECT_NE(Cell(s)->GetState(), CCell::STATE_FRIEND);
}

TEST_F(TableContainerTest, SwapUndoRedoRestoresEveryTableWithoutNewRecords)
{
    // The snapshots before and after the move let undo and redo be checked on every class, teacher
    // and room table, not only the shown class.
    const auto swap = FindSwap();
    ASSERT_TRUE(swap);
    const TablesState before = TablesState::Of(*task);
    UserMove(swap->first, swap->second);
    const TablesState after = TablesState::Of(*task);
    ASSERT_FALSE(after.Differences(before).empty());
    // One user move makes exactly one record, and the listener hears a single kSwapped with no
    // other code.
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(container.GetHistory().GetRecords()[0]->GetName(), "调课");
    EXPECT_EQ(listener.codes, std::vector<int>{ITableChangeListener::kSwapped});

    // Undo and redo move only the index, between -1 and 0, while the single record stays, so Count
    // remains 1 throughout.
    ASSERT_TRUE(container.Undo());
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Index(), -1);
    ASSERT_TRUE(container.Redo());
    EXPECT_TRUE(SameTables(TablesState::Of(*task), after));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Index(), 0);
    EXPECT_TRUE(TablesConsistent(*task));

    // Swapped there and back by hand: touched, but nothing really changed.
    UserMove(swap->second, swap->first);
    // The swap back is a second record. GetChangedTables with false lists tables that were
    // touched, which includes the class. With true it lists only tables that differ, and here none
    // do, since the two moves cancel out.
    ASSERT_EQ(Count(), 2);
    std::vector<std::string> touched;
    container.GetChangedTables(touched, false);
    EXPECT_TRUE(StringArrayContainsNoCase(touched, container.GetObjectId()));
    std::vector<std::string> changed;
    container.GetChangedTables(changed, true);
    EXPECT_TRUE(changed.empty()) << changed.size();
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
}

TEST_F(TableContainerTest, DropOnCellNotAllowedShowsItsReasonAndChangesNothing)
{
    std::optional<std::pair<tagTABLE_NODE, tagTABLE_NODE>> refused;
    // Looks for a lesson in segments 0–2 and a different slot in segments 0–2 that the helper
    // refuses, leaving that class shown.
    FindInAnyClass([&](const tagTABLE_NODE& from) {
        if (!Table().IsUsed(from) || from.segment > 2)
            return false;
        for (const tagTABLE_NODE& to : Slots(0, 2))
            if (!(to == from) && !CanSwap(to, from)) {
                refused = {{from, to}};
                return true;
            }
        return false;
    });
    ASSERT_TRUE(refused);
    CTaskHelper helper(task.get());
    // The refusal is checked again on a fresh helper with the same (target, source) order, only to
    // read its reason text.
    helper.CanSwap(&Table(), refused->second, refused->first, false);
    const std::string reason = helper.GetText();
    // The recorder is made before the move so it captures any message the refused drop shows.
    MessageRecorder messages;
    const TablesState before = TablesState::Of(*task);
    UserMove(refused->first, refused->second);
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
    EXPECT_EQ(Count(), 0);
    // The reason may be empty, and then no particular message is required. Otherwise exactly that
    // one message must be shown, with no record and no table changed.
    if (!reason.empty()) {
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{reason});
    }
}

// What the right click offers, and where it goes from a teacher's timetable.
TEST_F(TableContainerTest, ContextMenuFitsTheCell)
{
    // The hook records each menu's items and answers with answer. That stays 0 until the go-to
    // part near the end, so the earlier menus are only shown and recorded.
    std::vector<std::vector<zem::gui::MenuItem>> shown;
    int answer = 0;
    const zem::gui::PopupMenuHook previous = zem::gui::SetPopupMenuHook([&](const std::vector<zem::gui::MenuItem>& items) {
        shown.push_back(items);
        return answer;
    });
    auto texts = [&] {
        std::vector<std::string> list;
        for (const zem::gui::MenuItem& item : shown.back())
            list.push_back(item.text);
        return list;
    };
    // Side 1 is the left half or the whole cell; side 2 is the right half of a split cell, per the
    // comment further down.
    auto rightClick = [&](const tagTABLE_NODE& slot, int side) {
        container.OnContextMenu(container.ToGridNode(slot), side);
    };
    // Needs a whole-week lesson with a room in its whole slot, so the menu has both go-to items
    // and the room commands.
    const auto withRoom = FindInAnyClass([&](const tagTABLE_NODE& s) {
        return Table().IsUsed(s) && !Table().GetNode(s).IsInterleave() && !Table().GetNode(s).GetRoomId(0).empty();
    });
    ASSERT_TRUE(withRoom);
    const CCourseInfo* plan = task->FindCourse(Table().GetNode(*withRoom).GetCourseId(0));
    // The expected go-to texts are built from the plan's teacher name and the cell's room name.
    // The teacher item must come first; the room item may be anywhere.
    const std::string teacher = zem::Format("转到 %s 的课表", task->GetTeacherName(plan->GetTeacherId()).c_str());
    const std::string room =
        zem::Format("转到 %s 的课表", task->GetRoom(Table().GetNode(*withRoom).GetRoomId(0))->GetName().c_str());
    rightClick(*withRoom, 1);
    const std::vector<std::string> full = texts();
    ASSERT_GE(full.size(), 7u);
    EXPECT_EQ(full[0], teacher);
    EXPECT_NE(std::find(full.begin(), full.end(), room), full.end());
    for (const char* item : {"更改课程", "更改教室", "取消教室", "清除"})
        EXPECT_NE(std::find(full.begin(), full.end(), item), full.end()) << item;
    // A cell that is not split must not offer the odd/even swap.
    EXPECT_EQ(std::find(full.begin(), full.end(), "单双周交换"), full.end());

    const auto withoutRoom = FindInAnyClass([&](const tagTABLE_NODE& s) {
        return Table().IsUsed(s) && !Table().GetNode(s).IsInterleave() && Table().GetNode(s).GetRoomId(0).empty();
    });
    ASSERT_TRUE(withoutRoom);
    rightClick(*withoutRoom, 1);
    const std::vector<std::string> bare = texts();
    EXPECT_NE(std::find(bare.begin(), bare.end(), "安排教室"), bare.end());
    EXPECT_EQ(std::find(bare.begin(), bare.end(), "取消教室"), bare.end());
    // Without a room the menu must offer to assign one, must not offer to cancel one, and must be
    // two items shorter; seven items with a room would give five.
    EXPECT_EQ(bare.size(), full.size() - 2);

    const auto empty = FindSlot([&](const tagTABLE_NODE& s) { return !Table().IsUsed(s); });
    ASSERT_TRUE(empty);
    rightClick(*empty, 1);
    // An empty slot's menu holds the single assign-lesson item.
    EXPECT_EQ(texts(), std::vector<std::string>{"安排课程"});

    // The right half of a split cell is its even-week lesson.
    if (const auto split = FindInAnyClass([&](const tagTABLE_NODE& s) { return Table().GetNode(s).IsInterleave(); })) {
        // Right-clicking side 2 also makes half 2 the container's current half, and the split
        // cell's menu then offers the odd/even swap.
        rightClick(*split, 2);
        EXPECT_EQ(container.GetCurrentHalf(), 2);
        const std::vector<std::string> splitMenu = texts();
        EXPECT_NE(std::find(splitMenu.begin(), splitMenu.end(), "单双周交换"), splitMenu.end());
    }

    // From the teacher's timetable, a right click goes to the lesson's class.
    ShowClass(task->GetClass(plan->GetClassId()));
    // From now on the hook answers the go-to-teacher command, so the next right click leaves the
    // class table for the teacher's.
    answer = CTableContainer::ID_GOTO_TEACHER;
    rightClick(*withRoom, 1);
    EXPECT_EQ(container.GetKind(), TABLE_TEACHER);
    EXPECT_EQ(container.GetObjectId(), plan->GetTeacherId());
    const std::size_t menus = shown.size();
    // In the teacher's table the same slot holds the same lesson. A right click there opens no
    // menu (the count of shown menus is unchanged) and goes straight to the lesson's class, whose
    // name the listener gets as centre title.
    rightClick(*withRoom, 1);
    EXPECT_EQ(shown.size(), menus);
    EXPECT_EQ(container.GetKind(), TABLE_CLASS);
    EXPECT_EQ(container.GetObjectId(), plan->GetClassId());
    EXPECT_EQ(listener.titles.back(), task->GetClassNameA(plan->GetClassId()));
    zem::gui::SetPopupMenuHook(previous);
}

// "安排课程" and "更改教室" choose with the slot's analysis and change the cell.
TEST_F(TableContainerTest, AssignAndChangeRoomGoThroughTheAnalysisDialogs)
{
    // Every question is answered yes. The menu hook returns whatever command is set before each
    // right click.
    MessageRecorder answers(zem::IDYES);
    int command = 0;
    const zem::gui::PopupMenuHook previous =
        zem::gui::SetPopupMenuHook([&](const std::vector<zem::gui::MenuItem>&) { return command; });
    std::vector<std::string> captions;
    // Runs for each modal dialog. The plan analysis takes the first row ranked below 2; the room
    // analysis takes the first rank-0 row whose room is not the cell's current room in the current
    // half. Any other dialog is accepted as it is.
    ModalScope modal([&](Dialog& dialog) {
        captions.push_back(dialog.Caption());
        auto choose = [&](zem::gui::ReportList* list, const std::function<bool(int)>& fits) {
            for (int row = 0; row < list->GetItemCount(); ++row)
                if (fits(row)) {
                    list->ClearSelectedRows();
                    list->SetSelected(row, true);
                    dialog.SendCommand(zem::IDOK);
                    return;
                }
        };
        if (auto* plans = dynamic_cast<CPlanSlotAnalysisDlg*>(&dialog))
            choose(plans->GetList(), [&](int row) { return plans->GetRowRecord(row)->rank < 2; });
        else if (auto* rooms = dynamic_cast<CRoomSlotAnalysisDlg*>(&dialog))
            choose(rooms->GetList(), [&](int row) {
                const CRoomSlotAnalysisDlg::RowRecord* record = rooms->GetRowRecord(row);
                return record->rank == 0 && record->room->GetId() != Table().GetNode(container.GetCurrentSlot()).GetRoomId(container.GetCurrentHalf());
            });
        else
            dialog.SendCommand(zem::IDOK);
    });
    // An empty slot in segments 0–2, in whichever class has one first.
    const auto empty = FindInAnyClass([&](const tagTABLE_NODE& s) { return s.segment < 3 && !Table().IsUsed(s); });
    ASSERT_TRUE(empty);
    command = CTableContainer::ID_ASSIGN_COURSE;
    container.OnContextMenu(container.ToGridNode(*empty), 1);
    ASSERT_FALSE(captions.empty());
    // rfind(text, 0) == 0 tests that the caption starts with that text, since captions may carry
    // more after it.
    EXPECT_EQ(captions.front().rfind("选择教学计划", 0), 0u) << captions.front();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(container.GetHistory().GetRecords()[0]->GetName(), "安排课程");
    EXPECT_TRUE(Table().IsUsed(*empty));

    // Searched only in the class just changed, so the second record lands in the same history; the
    // test is skipped if that class has no lesson with a room.
    const auto withRoom = FindSlot([&](const tagTABLE_NODE& s) {
        return Table().IsUsed(s) && !Table().GetNode(s).IsInterleave() && !Table().GetNode(s).GetRoomId(0).empty();
    });
    if (!withRoom)
        GTEST_SKIP() << "no lesson with a room in this class";
    command = CTableContainer::ID_CHANGE_ROOM;
    captions.clear();
    const std::string before = Table().GetNode(*withRoom).GetRoomId(0);
    container.OnContextMenu(container.ToGridNode(*withRoom), 1);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front().rfind("选择教室", 0), 0u) << captions.front();
    ASSERT_EQ(Count(), 2);
    // A change of room is recorded under the same name as assigning one, as the second record.
    EXPECT_EQ(container.GetHistory().GetRecords()[1]->GetName(), "安排教室");
    EXPECT_NE(Table().GetNode(*withRoom).GetRoomId(0), before);
    EXPECT_TRUE(TablesConsistent(*task));
    zem::gui::SetPopupMenuHook(previous);
}

// One change of each kind of record: made, undone and redone, with all tables compared.
TEST_F(TableContainerTest, EveryKindOfChangeIsUndoneAndRedoneExactly)
{
    MessageRecorder answers(zem::IDYES);
    CTaskHelper helper(task.get());
    // Builds a predicate for a preset, whole-week lesson that is not combined (GetCC gives
    // nothing), with or without a room. withRoom is captured by value because the returned lambda
    // outlives this call's parameter.
    auto lessonWithRoom = [&](bool withRoom) {
        return [&, withRoom](const tagTABLE_NODE& s) {
            const CCourseTableNode& node = Table().GetNode(s);
            return Table().IsUsed(s) && !node.IsInterleave() && !task->GetCC(node.GetCourseId(0)) &&
                   helper.IsPreset(&Table(), s, 0) && (withRoom == !node.GetRoomId(0).empty());
        };
    };
    // A room with a free place at the current slot, other than the lesson's own.
    auto freeRoom = [&](const std::string& except) -> CRoomInfo* {
        for (CRoomInfo* room : ObjectsInOrder<CRoomInfo>(task->GetRoomInfoList())) {
            int index = -1;
            if (room->GetId() != except &&
                room->GetComplexTable().PickFree(true, container.GetCurrentSlot(), 0, index))
                return room;
        }
        return nullptr;
    };
    struct Case {
        const char* name;
        // Each case makes one change through the container. A false return means the school had no
        // suitable cell, and the test then fails with that message.
        std::function<bool()> change;  // false: the school offers no such cell
    };
    const std::vector<Case> cases = {
        {"安排课程",
         [&] {
             // Takes the first whole-week plan, not combined, of any class with an empty slot in
             // segments 0–2 where the helper lets it go. It places it with PlaceCourseAt and then
             // PlaceCourseById, the two steps in the order the container needs.
             for (CClassInfo* cls : classes) {
                 ShowClass(cls);
                 for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList())) {
                     if (plan->GetClassId() != cls->GetId() || plan->GetWeekCount().HasHalfNode() ||
                         task->GetCC(plan->GetId()))
                         continue;
                     const auto empty = FindSlot([&](const tagTABLE_NODE& s) {
                         return s.segment < 3 && !Table().IsUsed(s) &&
                                helper.CanPlaceCourse(&Table(), s, 0, plan, plan->GetSpecialRoomId());
                     });
                     if (empty)
                         return container.PlaceCourseAt(container.ToGridNode(*empty), plan->GetId()) &&
                                container.PlaceCourseById(plan->GetId());
                 }
             }
             return false;
         }},
        {"清除课程",
         [&] {
             const auto slot = FindInAnyClass(lessonWithRoom(true));
             if (!slot)
                 return false;
             container.SetCurrentSlot(*slot, 0);
             container.OnClear();
             return true;
         }},
        {"清除课程",  // one week's half of a split cell: undone, that half only comes back
         [&] {
             const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
                 const CCourseTableNode& node = Table().GetNode(s);
                 return node.IsInterleave() && node.data(1).HasCourse() && node.data(2).HasCourse() &&
                        !task->GetCC(node.GetCourseId(1)) && helper.IsPreset(&Table(), s, 1);
             });
             if (!slot)
                 return false;
             // Half 1 is made current, so only the odd-week lesson is cleared; the undo must bring
             // back that half only.
             container.SetCurrentSlot(*slot, 1);
             container.OnClear();
             return true;
         }},
        {"安排教室",
         [&] {
             const auto slot = FindInAnyClass(lessonWithRoom(false));
             if (!slot)
                 return false;
             container.SetCurrentSlot(*slot, 0);
             CRoomInfo* room = freeRoom("");
             // The empty string as second argument is the previous room, since the lesson had
             // none.
             return room && container.SetRoom(room, "");
         }},
        {"安排教室",  // a change of room
         [&] {
             const auto slot = FindInAnyClass(lessonWithRoom(true));
             if (!slot)
                 return false;
             container.SetCurrentSlot(*slot, 0);
             const std::string current = Table().GetNode(*slot).GetRoomId(0);
             CRoomInfo* room = freeRoom(current);
             // The lesson's current room is passed as the one being replaced, and freeRoom
             // excludes it.
             return room && container.SetRoom(room, current);
         }},
        {"清除教室",
         [&] {
             const auto slot = FindInAnyClass(lessonWithRoom(true));
             if (!slot)
                 return false;
             container.SetCurrentSlot(*slot, 0);
             container.ClearRoom();
             return true;
         }},
        {"交换单双周",
         [&] {
             const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
                 const CCourseTableNode& node = Table().GetNode(s);
                 return node.IsInterleave() && node.data(1).HasCourse() && node.data(2).HasCourse();
             });
             if (!slot)
                 return false;
             // Half 1 is made current before the swap; the cell must hold lessons in both weeks.
             container.SetCurrentSlot(*slot, 1);
             container.OnSwapOddEven();
             return true;
         }},
    };
    // The cases run one after another on the same school, so each starts from the state the
    // previous one left after its redo.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change must add exactly one record with the expected name, and undo then redo must
        // not change the count.
        const int records = Count();
        const TablesState before = TablesState::Of(*task);
        ASSERT_TRUE(c.change()) << "the school has no cell for this change";
        ASSERT_EQ(Count(), records + 1);
        const CScheduleOperation& record = *container.GetHistory().GetRecords().back();
        EXPECT_EQ(record.GetName(), c.name);
        const TablesState after = TablesState::Of(*task);
        const std::vector<std::string> differing = after.Differences(before);
        ASSERT_FALSE(differing.empty());
        // Every table the change touched is among the record's ids.
        for (const std::string& id : differing)
            EXPECT_TRUE(StringArrayContainsNoCase(record.m_changedIds, id)) << id;
        ASSERT_TRUE(container.Undo());
        EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
        ASSERT_TRUE(container.Redo());
        EXPECT_TRUE(SameTables(TablesState::Of(*task), after));
        EXPECT_EQ(Count(), records + 1);
        EXPECT_TRUE(TablesConsistent(*task));
    }
}

TEST_F(TableContainerTest, ClearingASplitCellAndUndoingPutsBothHalvesBack)
{
    MessageRecorder answers(zem::IDYES);
    const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
        const CCourseTableNode& node = Table().GetNode(s);
        return node.IsInterleave() && node.data(1).HasCourse() && node.data(2).HasCourse();
    });
    ASSERT_TRUE(slot);
    const std::string odd = Table().GetNode(*slot).GetCourseId(1);
    const std::string even = Table().GetNode(*slot).GetCourseId(2);
    const TablesState before = TablesState::Of(*task);
    // Half 0 as current half clears both weeks of the split cell at once.
    container.SetCurrentSlot(*slot, 0);
    container.OnClear();
    ASSERT_EQ(Count(), 1);
    // The record keeps both course ids joined by a comma, odd first: a cell holding A and B gives
    // "A,B".
    EXPECT_EQ(container.GetHistory().GetRecords()[0]->m_ids1, odd + "," + even);
    EXPECT_FALSE(Table().IsUsed(*slot));
    ASSERT_TRUE(container.Undo());
    // After undo the cell must be split again, with each lesson in its own week.
    const CCourseTableNode& node = Table().GetNode(*slot);
    EXPECT_TRUE(node.IsInterleave());
    EXPECT_EQ(node.GetCourseId(1), odd);
    EXPECT_EQ(node.GetCourseId(2), even);
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
}

// A lesson placed over a whole-week lesson clears that lesson first, in a record of its own, also
// when it takes one week only; undoing both brings the whole-week lesson back whole.
TEST_F(TableContainerTest, PlacingOverAnOccupiedCellMakesTwoRecords)
{
    MessageRecorder answers(zem::IDYES);
    CTaskHelper helper(task.get());
    // The whole plan takes half 0. The odd-week plan takes half 1 and must also fit the even week
    // (2) for the slot to be chosen.
    struct Case {
        const char* what;
        bool halfPlan;
        int half;  // the week the new lesson takes
    };
    for (const Case& c : {Case{"a whole lesson", false, 0}, Case{"an odd-week lesson", true, 1}}) {
        SCOPED_TRACE(c.what);
        CCourseInfo* plan = nullptr;
        // A whole-week, non-combined lesson in segments 0–2 whose class has another plan of the
        // right kind that the helper lets go to that slot.
        const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
            const CCourseTableNode& node = Table().GetNode(s);
            if (!Table().IsUsed(s) || s.segment > 2 || node.IsInterleave() || task->GetCC(node.GetCourseId(0)))
                return false;
            for (CCourseInfo* candidate : ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList()))
                if (candidate->GetClassId() == container.GetObjectId() && candidate->GetId() != node.GetCourseId(0) &&
                    candidate->GetWeekCount().HasHalfNode() == c.halfPlan && !task->GetCC(candidate->GetId()) &&
                    helper.CanPlaceCourse(&Table(), s, c.half, candidate, candidate->GetSpecialRoomId()) &&
                    (!c.halfPlan || helper.CanPlaceCourse(&Table(), s, 2, candidate, candidate->GetSpecialRoomId()))) {
                    plan = candidate;
                    return true;
                }
            return false;
        });
        ASSERT_TRUE(slot && plan);
        const std::string replaced = Table().GetNode(*slot).GetCourseId(0);
        // The index before the placement, so the two new records can be counted from it.
        const int applied = Index();
        const TablesState before = TablesState::Of(*task);
        {
            // A half-lesson plan asks which weeks: the odd ones.
            ModalScope weeks([](Dialog& dialog) {
                dialog.Item<QRadioButton>(CLessonCountDlg::IDC_ODD)->click();
                dialog.SendCommand(zem::IDOK);
            });
            ASSERT_TRUE(container.PlaceCourseAt(container.ToGridNode(*slot), plan->GetId()));
            ASSERT_TRUE(container.PlaceCourseById(plan->GetId()));
        }
        // The placement adds two records in a row, a clear and then the assignment. Nothing is
        // left undone after them, so Count is Index + 1.
        ASSERT_EQ(Index(), applied + 2);
        ASSERT_EQ(Count(), Index() + 1);
        const auto& history = container.GetHistory().GetRecords();
        // Index is an int; the record before the last is at Index() - 1. With applied at -1, Index
        // is 1 and the clear is history[0].
        EXPECT_EQ(history[static_cast<std::size_t>(Index()) - 1]->GetName(), "清除课程");
        EXPECT_EQ(history.back()->GetName(), "安排课程");
        EXPECT_EQ(Table().GetNode(*slot).GetCourseId(c.half), plan->GetId());
        EXPECT_NE(Table().GetNode(*slot).GetCourseId(2), replaced);  // nothing of it is left in a week
        // Two undos, the assignment first and then the clear, must bring back the whole-week
        // lesson unsplit.
        ASSERT_TRUE(container.Undo());
        ASSERT_TRUE(container.Undo());
        EXPECT_FALSE(Table().GetNode(*slot).IsInterleave());
        EXPECT_EQ(Table().GetNode(*slot).GetCourseId(0), replaced);
        EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
    }
}

TEST_F(TableContainerTest, HalfLessonPlanWithWholeLessonsPlacedCannotTakeAWholeLesson)
{
    CTaskHelper helper(task.get());
    CCourseInfo* plan = nullptr;
    // A free slot in segments 0–2 and a non-combined half-week plan of the shown class whose whole
    // lessons are already all placed. Both weeks of the slot must be open to it.
    const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
        if (Table().IsUsed(s) || s.segment > 2)
            return false;
        for (CCourseInfo* candidate : ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList())) {
            if (candidate->GetClassId() != container.GetObjectId() || !candidate->GetWeekCount().HasHalfNode() ||
                task->GetCC(candidate->GetId()))
                continue;
            // Counts the plan's lessons placed in the shown table, with half argument 0.
            const CWeekCount placed = helper.CountCourseNodes(candidate->GetId(), &Table(), 0);
            const std::string room = candidate->GetSpecialRoomId();
            if (placed.GetWholeCount() >= candidate->GetWeekCount().GetWholeCount() &&
                helper.CanPlaceCourse(&Table(), s, 1, candidate, room) &&
                helper.CanPlaceCourse(&Table(), s, 2, candidate, room)) {
                plan = candidate;
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(slot && plan) << "no half-lesson plan with its whole lessons placed";
    bool wholeEnabled = true;
    bool oddChosen = false;
    std::string caption;
    // Records the dialog's caption, whether the whole option is enabled and whether odd is
    // preselected, saves a picture of it and confirms.
    ModalScope modal([&](Dialog& dialog) {
        caption = dialog.Caption();
        wholeEnabled = dialog.IsItemEnabled(CLessonCountDlg::IDC_WHOLE);
        oddChosen = dialog.Item<QRadioButton>(CLessonCountDlg::IDC_ODD)->isChecked();
        SavePicture(Snapshot(&dialog), "lesson-count-dialog.png");
        dialog.SendCommand(zem::IDOK);
    });
    ASSERT_TRUE(container.PlaceCourseAt(container.ToGridNode(*slot), plan->GetId()));
    EXPECT_EQ(caption, "选择安排的课程数量");
    EXPECT_FALSE(wholeEnabled);
    EXPECT_TRUE(oddChosen);
    // PlaceCourseAt leaves the chosen odd week as current half, and PlaceCourseById then puts the
    // plan in that half.
    EXPECT_EQ(container.GetCurrentHalf(), 1);
    ASSERT_TRUE(container.PlaceCourseById(plan->GetId()));
    EXPECT_EQ(Table().GetNode(*slot).GetCourseId(1), plan->GetId());
    EXPECT_TRUE(TablesConsistent(*task));
}

// The history says a swap by its slots: a slot left empty by its time alone, and in a school of one
// week still with "第1周".
TEST_F(TableContainerTest, ASwapIntoAnEmptySlotIsDescribedByTimeAndLesson)
{
    int first = 0;
    int last = 0;
    // The last valid day must be below kDayCount / 2, the test's condition for a school of one
    // week.
    task->GetSchoolStructure().GetValidWeekBothEnds(first, last);
    ASSERT_LT(last, zem::kDayCount / 2);
    std::optional<std::pair<tagTABLE_NODE, tagTABLE_NODE>> found;
    // A lesson in segments 0–2 and an empty slot in segments 0–2 that the helper lets it go to.
    FindInAnyClass([&](const tagTABLE_NODE& from) {
        if (!Table().IsUsed(from) || from.segment > 2)
            return false;
        for (const tagTABLE_NODE& to : Slots(0, 2))
            if (!Table().IsUsed(to) && CanSwap(to, from)) {
                found = {{from, to}};
                return true;
            }
        return false;
    });
    ASSERT_TRUE(found);
    const auto [from, to] = *found;
    // The lesson's text is read before the move, while it is still at from.
    const std::string lesson = CTaskHelper(task.get()).GetNodeText(&Table(), from, 0);
    ASSERT_FALSE(lesson.empty());
    UserMove(from, to);
    ASSERT_EQ(Count(), 1);
    // Checks each time text starts with the first-week prefix and returns it for building the
    // expected description.
    const auto time = [&](const tagTABLE_NODE& slot) {
        const std::string text = task->GetTimeNodeDesc(&slot);
        EXPECT_EQ(text.rfind("第1周", 0), 0u) << text;
        return text;
    };
    // The expected text names the source with its lesson in parentheses and the empty target by
    // its time alone.
    EXPECT_EQ(container.GetHistory().GetRecords()[0]->GetDescription(),
              "交换 " + time(from) + "(" + lesson + ") 和 " + time(to));
}

TEST_F(TableContainerTest, HistoryWindowGreysTheUndoneRows)
{
    MessageRecorder answers(zem::IDYES);
    // The window is made on demand. It starts with no rows, and neither undo nor redo is possible.
    container.ShowHistory();
    CHistoryDlg* window = container.GetHistoryWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(container.CanUndo());
    EXPECT_FALSE(container.CanRedo());
    // Three moves, each searched anew on the current state, make three records.
    for (int i = 0; i < 3; ++i) {
        const auto swap = FindSwap();
        ASSERT_TRUE(swap);
        UserMove(swap->first, swap->second);
    }
    ASSERT_EQ(Count(), 3);
    std::vector<std::string> firstIds;
    container.GetHistory().GetChangedIds(firstIds);
    ASSERT_TRUE(container.Undo());
    ASSERT_TRUE(container.Undo());
    // After two undos only record 0 is applied, so row 0 is shown normally and rows 1 and 2 as
    // undone.
    EXPECT_EQ(Index(), 0);
    zem::gui::ReportList* list = window->GetList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_FALSE(window->IsRowUndone(0));
    EXPECT_TRUE(window->IsRowUndone(1));
    EXPECT_TRUE(window->IsRowUndone(2));
    // Column 3 holds the record's name and column 2 the name of the record's class.
    EXPECT_EQ(list->GetItemText(0, 3), "调课");
    EXPECT_EQ(list->GetItemText(0, 2), task->GetClassNameA(container.GetHistory().GetRecords()[0]->GetClassId()));
    std::vector<std::string> ids;
    // The changed ids come only from applied records, so after the undos they equal record 0's
    // ids.
    container.GetHistory().GetChangedIds(ids);
    EXPECT_EQ(ids, std::vector<std::string>(container.GetHistory().GetRecords()[0]->m_changedIds));
    window->resize(700, 160);
    SaveScreenshot(window, "history-window");

    // A new change drops the two undone records.
    const auto swap = FindSwap();
    ASSERT_TRUE(swap);
    UserMove(swap->first, swap->second);
    // A new change after two undos drops the undone records: 3 records at index 0 become 2, with
    // the new row not undone.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_FALSE(window->IsRowUndone(1));
    ASSERT_TRUE(container.Undo());
    ASSERT_TRUE(container.Undo());
    EXPECT_EQ(Index(), -1);
    EXPECT_TRUE(window->IsRowUndone(0));
    // After undoing both, only redo remains possible.
    EXPECT_FALSE(container.CanUndo());
    EXPECT_TRUE(container.CanRedo());
}

TEST_F(TableContainerTest, UndoNeedingADeletedPlanIsRefusedAndChangesNothing)
{
    MessageRecorder answers(zem::IDYES);
    const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
        const CCourseTableNode& node = Table().GetNode(s);
        return node.IsInterleave() && node.data(1).HasCourse() && node.data(2).HasCourse() &&
               !task->GetCC(node.GetCourseId(1)) && !task->GetCC(node.GetCourseId(2));
    });
    ASSERT_TRUE(slot);
    const std::string even = Table().GetNode(*slot).GetCourseId(2);
    // Half 0 clears both weeks of the split cell in one record.
    container.SetCurrentSlot(*slot, 0);
    container.OnClear();
    ASSERT_EQ(Count(), 1);
    // The even-week plan is deleted meanwhile (its lessons are all out of the tables).
    CTaskHelper(task.get()).RemoveCourseWithPartners(&Table(), &Table().GetNode(*slot), *slot, 2);
    CCourseInfo* plan = task->FindCourse(even);
    ASSERT_TRUE(plan);
    for (const tagTABLE_NODE& s : Slots()) {
        if (!plan->GetTable(true).IsUsed(s))
            continue;
        ShowClass(task->GetClass(plan->GetClassId()));
        const int part = plan->GetTable(true).GetNode(s).GetOddEven(even);
        CTaskHelper(task.get()).RemoveCourseWithPartners(&Table(), &Table().GetNode(s), s, part);
    }
    task->GetCourseInfoList().Remove(even);
    // The working tables must pass every check but the one excepted for a deletion, so the refused
    // undo is compared against a sound state.
    const ScheduleValidation working =
        ValidateSchedule(*task, true, ChecksExcept(CheckException::WorkingTablesAfterADeletion));
    ASSERT_TRUE(working.IsClean()) << working.Text();
    const TablesState before = TablesState::Of(*task);
    // Messages from the earlier steps are dropped so only the undo's message is compared.
    answers.messages.clear();

    // The undo is refused with exactly one message. Nothing changes, and the index stays at 0, so
    // the record can still be undone later.
    EXPECT_FALSE(container.Undo());
    EXPECT_EQ(answers.Texts(), std::vector<std::string>{"无法撤销“清除课程”：该操作涉及的教学计划已被删除。"});
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
    EXPECT_EQ(Index(), 0);
    EXPECT_TRUE(container.CanUndo());

    // The history goes on working.
    const auto swap = FindSwap();
    ASSERT_TRUE(swap);
    UserMove(swap->first, swap->second);
    // The new change follows the refused record, giving two records, and undoing it brings the
    // tables back to the state before.
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(container.Undo());
    EXPECT_TRUE(SameTables(TablesState::Of(*task), before));
}

TEST_F(TableContainerTest, ChangedTablesNameTheClassItsPartnersAndTheRooms)
{
    MessageRecorder answers(zem::IDYES);
    // A combined lesson with a room, cleared: the class, the partners' classes and the room.
    const auto slot = FindInAnyClass([&](const tagTABLE_NODE& s) {
        const CCourseTableNode& node = Table().GetNode(s);
        return Table().IsUsed(s) && !node.IsInterleave() && task->GetCC(node.GetCourseId(0)) &&
               CTaskHelper(task.get()).IsPreset(&Table(), s, 0);
    });
    ASSERT_TRUE(slot) << "no combined lesson";
    // Copied by value because clearing changes the cell the reference would point at.
    const CCourseTableNode node = Table().GetNode(*slot);
    container.SetCurrentSlot(*slot, 0);
    container.OnClear();
    ASSERT_GE(Count(), 1);
    std::vector<std::string> ids;
    container.GetChangedTables(ids, true);
    EXPECT_TRUE(StringArrayContainsNoCase(ids, container.GetObjectId()));
    // Partner ids the task cannot find are skipped; each found partner's class must be among the
    // changed tables.
    for (const std::string& partnerId : task->GetCC(node.GetCourseId(0))->GetCombineCourse())
        if (const CCourseInfo* partner = task->FindCourse(partnerId)) {
            EXPECT_TRUE(StringArrayContainsNoCase(ids, partner->GetClassId())) << partnerId;
        }
    // The room is required only when the lesson had one.
    if (!node.GetRoomId(0).empty()) {
        EXPECT_TRUE(StringArrayContainsNoCase(ids, node.GetRoomId(0)));
    }
}

TEST_F(TableContainerTest, RandomSessionLeavesTheTimetablesSound)
{
    MessageRecorder answers(zem::IDYES);
    // Every dialog is confirmed as it is, so steps that open one carry on without user input.
    ModalScope modal([](Dialog& dialog) { dialog.SendCommand(zem::IDOK); });
    const unsigned checks = ChecksExcept(CheckException::RandomChangesOfAGreedyFill);
    // The generated school starts with a few rooms over capacity; none may be added.
    const ScheduleValidation initial = ValidateSchedule(*task, true, checks);
    // All findings at the start must be room-capacity findings; their count is the limit for the
    // whole session.
    ASSERT_EQ(initial.Count(), initial.Count(kCheckRoomCapacity)) << initial.Text();
    // A fixed seed makes the session repeat step for step on the same generated school.
    std::mt19937 random(20240601);
    // Uniform in [0, n - 1]; n must be at least 1.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    CTaskHelper helper(task.get());
    int changes = 0;
    std::string done;  // what the last steps did, for a failure's message
    // Each step shows a random class, takes a random slot in segments 0–2 and one of 11 actions.
    // Actions 0–1 move, 2 clears, 3 places, 4–5 undo, 6–7 redo, 8 sets a room, 9 clears a room and
    // 10 swaps odd and even weeks; action 5, for example, undoes.
    for (int step = 0; step < 200; ++step) {
        ShowClass(classes[pick(classes.size())]);
        const std::vector<tagTABLE_NODE> nodes = Slots(0, 2);
        const tagTABLE_NODE slot = nodes[pick(nodes.size())];
        const std::size_t action = pick(11);
        // Appends one line per step, so a failure shows the whole path taken up to it.
        done = zem::Format("%s\nstep %d: action %zu at %d-%d-%d of %s, records %d index %d", done.c_str(), step, action,
                           slot.day, slot.segment, slot.section, container.GetObjectId().c_str(), Count(), Index());
        switch (action) {
        case 0:
        case 1: {  // a move
            std::vector<tagTABLE_NODE> targets;
            // Only targets the helper allows are tried. A slot with no allowed target, such as an
            // empty one, makes no move.
            for (const tagTABLE_NODE& to : nodes)
                if (CanSwap(to, slot))
                    targets.push_back(to);
            if (!targets.empty())
                UserMove(slot, targets[pick(targets.size())]);
            break;
        }
        case 2:  // a clear
            container.SetCurrentSlot(slot, 0);
            container.OnClear();
            break;
        case 3: {  // a placement of one of the class's plans
            std::vector<CCourseInfo*> plans;
            for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList()))
                if (plan->GetClassId() == container.GetObjectId())
                    plans.push_back(plan);
            CCourseInfo* plan = plans[pick(plans.size())];
            // PlaceCourseById runs only when PlaceCourseAt accepted the slot, keeping the two
            // steps' order.
            if (container.PlaceCourseAt(container.ToGridNode(slot), plan->GetId()))
                container.PlaceCourseById(plan->GetId());
            break;
        }
        case 4:
        case 5:
            container.Undo();
            break;
        case 6:
        case 7:
            container.Redo();
            break;
        case 8: {  // a room for the lesson, where one is free
            // Half 1 on a split cell, half 0 otherwise. The room is set only where the random room
            // has a free place in that half, replacing the half's current room.
            container.SetCurrentSlot(slot, Table().GetNode(slot).IsInterleave() ? 1 : 0);
            const std::vector<CRoomInfo*> rooms = ObjectsInOrder<CRoomInfo>(task->GetRoomInfoList());
            CRoomInfo* room = rooms[pick(rooms.size())];
            int index = -1;
            if (room->GetComplexTable().PickFree(true, slot, container.GetCurrentHalf(), index))
                container.SetRoom(room, Table().GetNode(slot).GetRoomId(container.GetCurrentHalf()));
            break;
        }
        case 9:
            container.SetCurrentSlot(slot, 0);
            container.ClearRoom();
            break;
        default:
            container.SetCurrentSlot(slot, 1);
            container.OnSwapOddEven();
            break;
        }
        // Keeps the highest record count seen, so the end check proves the session built up more
        // than 20 records at once.
        changes = std::max(changes, Count());
        const ScheduleValidation now = ValidateSchedule(*task, true, checks);
        // After every step only room-capacity findings may exist, and no more than at the start.
        ASSERT_EQ(now.Count(), now.Count(kCheckRoomCapacity)) << done << "\n" << now.Text();
        ASSERT_LE(now.Count(kCheckRoomCapacity), initial.Count(kCheckRoomCapacity)) << "step " << step;
    }
    EXPECT_GT(changes, 20);
}

}  // namespace
