/*
 * Checks the scheduling grid types through their public calls. CTimeTable keeps one status per
 * node of day, segment and section: 0 is counted as free, 50 half used, 100 full used and -100
 * invalid. CCourseTableNode is a cell with two halves, a split flag and further lessons that
 * Combine appends. CCourseTable pairs cells with statuses and adds Swap, Clear, copies and a dirty
 * flag, and CComplexTable holds parallel course tables in a temporary and a committed set chosen
 * by a bool. The tests treat days 0 to 13, segments 0 to 4 and sections 0 to 5 as the grid, 30
 * nodes per day, and each test builds its own tables, so no state passes between them.
 */
#include "base/TimeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using NodeData = CCourseTableNode::NodeData;
using Ids = std::vector<std::string>;

// A node inside the grid that most tests write at; a neighbour is built from it by adding one to
// its section, so the initializer runs day, segment, section.
constexpr tagTABLE_NODE kNode{3, 1, 2};

// Nodes that lie outside the grid in each coordinate, at both ends.
const tagTABLE_NODE kOutOfRange[] = {{14, 0, 0}, {-1, 0, 0}, {0, 5, 0}, {0, -1, 0}, {0, 0, 6}, {0, 0, -1}, {1000000, 0, 0}};

// Half 1 gets course1 with room "R" plus the course and room index 0, half 2 the same for course2
// with index 1. An empty course2 leaves half 2 unwritten. Cell("A", "B", true) is a split cell
// holding A/RA/0 and B/RB/1.
CCourseTableNode Cell(const char* course1, const char* course2, bool interleave)
{
    CCourseTableNode cell;
    cell.data(1) = NodeData(course1, std::string("R") + course1, 0);
    if (*course2)
        cell.data(2) = NodeData(course2, std::string("R") + course2, 1);
    cell.SetInterleave(interleave);
    return cell;
}

// GetCourseIds appends to the vector it is given, so a fresh vector is used to get just that
// half's ids, further lessons included.
Ids CourseIds(const CCourseTableNode& cell, int half)
{
    Ids ids;
    cell.GetCourseIds(ids, half);
    return ids;
}

// One fresh table per case, so each status is the only write and the predicates see nothing else;
// the node and the three-int overloads are mixed to check that they address the same node.
TEST(TimeTable, StatusPredicates)
{
    struct Case {
        CTimeTable::Status value;
        bool valid, invalid, full, half, used;
    };
    const Case cases[] = {
        {0, true, false, false, false, false},
        {50, false, false, false, true, true},
        {100, false, false, true, false, true},
        {-100, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        CTimeTable table;
        table.SetValue(kNode, c.value);
        EXPECT_EQ(table.GetValue(3, 1, 2), c.value);
        EXPECT_EQ(table.IsValid(kNode), c.valid) << int(c.value);
        EXPECT_EQ(table.IsInvalid(3, 1, 2), c.invalid) << int(c.value);
        EXPECT_EQ(table.IsFullUsed(kNode), c.full) << int(c.value);
        EXPECT_EQ(table.IsHalfUsed(kNode), c.half) << int(c.value);
        EXPECT_EQ(table.IsUsed(kNode), c.used) << int(c.value);
    }
}

// Each out-of-range node is written through both overloads. Every in-grid day must then still
// count all 30 of its nodes as free (5 segments times 6 sections), so a write that wrapped into
// another node would show up here.
TEST(TimeTable, NodesOutsideTheGridAreNotAvailableAndNeverWritten)
{
    for (const tagTABLE_NODE& node : kOutOfRange) {
        CTimeTable table;
        table.SetValue(node, 100);
        table.SetValue(node.day, node.segment, node.section, 50);
        EXPECT_EQ(table.GetValue(node), CTimeTable::kInvalid) << node.day << node.segment << node.section;
        EXPECT_TRUE(table.IsInvalid(node.day, node.segment, node.section));
        for (int day = 0; day < zem::kDayCount; ++day)
            EXPECT_EQ(table.GetFreeNodeCount(day), 30) << "a write leaked into day " << day;
    }
    // A string written for day 14 must not change day 13. An out-of-range day reports 0 free
    // nodes, and an out-of-range segment reads as invalid in every section, so its string is all
    // '0'.
    CTimeTable table;
    table.SetSectionValueByString(14, 0, "000000");
    table.SetSectionValueByString(0, 5, "000000");
    EXPECT_EQ(table.GetFreeNodeCount(13), 30);
    EXPECT_EQ(table.GetFreeNodeCount(14), 0);
    EXPECT_EQ(table.GetSectionStringOfSegment(0, 5), "000000");
}

// Day 2 has three used nodes and one invalid node, so 30 - 4 = 26 are free. IsDayUsed(2, 3) holds
// and IsDayUsed(2, 4) does not, and an empty day passes with 0 but fails with 1. The results match
// a check for at least that many used nodes, where the invalid node is not counted.
TEST(TimeTable, DayCounts)
{
    CTimeTable table;
    table.SetValue(2, 0, 0, 100);
    table.SetValue(2, 1, 5, 50);
    table.SetValue(2, 2, 0, 100);  // night: counts as used, not as common
    table.SetValue(2, 4, 1, -100);
    EXPECT_EQ(table.GetFreeNodeCount(2), 26);
    EXPECT_EQ(table.GetCommonUsedNodeCount(2), 2);
    EXPECT_TRUE(table.IsDayUsed(2, 3));
    EXPECT_FALSE(table.IsDayUsed(2, 4));
    EXPECT_TRUE(table.IsDayUsed(5, 0));
    EXPECT_FALSE(table.IsDayUsed(5, 1));
}

// In a section string, '1' marks status 0 and '0' marks any other status. Sections 1 to 3 hold 50,
// 100 and -100, so the string reads 1,0,0,0,1,1.
TEST(TimeTable, SectionStrings)
{
    CTimeTable table;
    table.SetValue(0, 0, 1, 50);
    table.SetValue(0, 0, 2, 100);
    table.SetValue(0, 0, 3, -100);
    EXPECT_EQ(table.GetSectionStringOfSegment(0, 0), "100011");

    // Writing the string "110" sets sections 0 and 1 to 0 and section 2 to -100, so '0' writes the
    // invalid status. Section 4 is set first so the test can show that positions past the text
    // keep their value.
    table.SetValue(0, 0, 4, 100);
    table.SetSectionValueByString(0, 0, "110");
    EXPECT_EQ(table.GetValue(0, 0, 0), 0);
    EXPECT_EQ(table.GetValue(0, 0, 1), 0);
    EXPECT_EQ(table.GetValue(0, 0, 2), -100);
    EXPECT_EQ(table.GetValue(0, 0, 3), -100);  // beyond the text: unchanged
    EXPECT_EQ(table.GetValue(0, 0, 4), 100);

    // The 'x' reads back as '0', so a character other than '1' also makes its section non-free.
    // Segment 2 is never written and reads all free.
    table.SetSectionValueByString(0, 1, "1x1111111");  // longer than six: the rest is ignored
    EXPECT_EQ(table.GetSectionStringOfSegment(0, 1), "101111");
    EXPECT_EQ(table.GetSectionStringOfSegment(0, 2), "111111");
}

// SetValue and Clear do not set the flag, Swap does, a copy carries it over, and Clear does not
// reset it.
TEST(TimeTable, DirtyFlag)
{
    CCourseTable table;
    table.SetValue(kNode, 100);
    table.Clear();
    EXPECT_FALSE(table.IsDirty());
    table.Swap({0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(table.IsDirty());
    const CCourseTable copy(table);
    EXPECT_TRUE(copy.IsDirty());
    table.Clear();
    EXPECT_TRUE(table.IsDirty());
}

// Half 2 also holds X, and X is also a further lesson of half 2. Clear("X") empties half 1, which
// then shows room index -1. It also drops the further X, since half 2 then has no more data, while
// the split flag and the further Y of half 1 stay.
TEST(CourseTableNode, ClearWithAndWithoutCourse)
{
    CCourseTableNode cell = Cell("X", "X", true);
    cell.Combine(Cell("Y", "X", false));  // more data 1: Y, more data 2: X
    cell.Clear("X");
    EXPECT_EQ(cell.GetCourseId(1), "");
    EXPECT_EQ(cell.data(1).GetRoomIndex(), -1);
    EXPECT_EQ(cell.GetCourseId(2), "X");  // only the first half holding it is emptied
    EXPECT_TRUE(cell.IsInterleave());
    EXPECT_EQ(CourseIds(cell, 1), Ids{"Y"});
    EXPECT_FALSE(cell.HasMoreData(2));

    // A course that no cell holds leaves the cell unchanged.
    cell.Clear("never interned anywhere");
    EXPECT_EQ(CourseIds(cell, 2), Ids{"X"});

    // The argument-free Clear resets everything, including the split flag and further lessons, so
    // the cell equals a default-built one.
    cell.Clear();
    EXPECT_EQ(cell, CCourseTableNode());
    EXPECT_FALSE(cell.IsInterleave());
    EXPECT_FALSE(cell.HasMoreData(1));
}

// Halves 0 and 1 both read half 1 whether the cell is split or not.
TEST(CourseTableNode, HalvesFollowTheSplit)
{
    const CCourseTableNode whole = Cell("A", "B", false);
    const CCourseTableNode split = Cell("A", "B", true);
    for (int half : {0, 1}) {
        EXPECT_EQ(whole.GetCourseId(half), "A");
        EXPECT_EQ(split.GetCourseId(half), "A");
    }
    EXPECT_EQ(whole.GetCourseId(2), "A");  // not split: half 2 is not read
    EXPECT_EQ(whole.GetRoomId(2), "RA");
    EXPECT_EQ(whole.GetRoomIndex(2), 0);
    EXPECT_EQ(split.GetCourseId(2), "B");
    EXPECT_EQ(split.GetRoomId(2), "RB");
    EXPECT_EQ(split.GetRoomIndex(2), 1);
    EXPECT_EQ(whole.data(2).GetCourseId(), "B");  // data() addresses the half itself

    // In an unsplit cell only half 1 counts, so an empty half 1 gives "". A split cell falls
    // through to half 2.
    EXPECT_EQ(Cell("", "B", false).GetFirstValidCourseId(), "");
    EXPECT_EQ(Cell("", "B", true).GetFirstValidCourseId(), "B");
    EXPECT_EQ(split.GetFirstValidCourseId(), "A");
}

// Both cells get a second lesson through Combine. For the split one, C lands in half 1's further
// lessons and D in half 2's.
TEST(CourseTableNode, GetOddEven)
{
    CCourseTableNode split = Cell("A", "B", true);
    split.Combine(Cell("C", "D", true));
    CCourseTableNode whole = Cell("A", "", false);
    whole.Combine(Cell("C", "", false));
    struct Case {
        const CCourseTableNode* cell;
        const char* course;
        int expected;
    };
    // An unsplit cell gives 0 for any course. A split one gives 1 for half 1 or its further
    // lessons, 2 for half 2 or its further lessons, and 0 for a course it lacks.
    const Case cases[] = {
        {&whole, "A", 0}, {&whole, "C", 0}, {&split, "A", 1}, {&split, "B", 2},
        {&split, "C", 1}, {&split, "D", 2}, {&split, "Z", 0}, {&split, "never interned either", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cell->GetOddEven(c.course), c.expected) << c.course;
    // Half 2 is tested first.
    EXPECT_EQ(Cell("A", "A", true).GetOddEven("A"), 2);
}

// Half 1 of the target is taken, so the other's half 1 (B) goes into further lessons of half 1.
// Its empty half 2 takes C with room index 1, and the split flag becomes set.
TEST(CourseTableNode, CombineFillsEmptyHalvesThenMoreData)
{
    CCourseTableNode cell = Cell("A", "", false);
    CCourseTableNode other = Cell("B", "C", true);
    other.Combine(Cell("D", "", false));  // the other's more data is not taken over
    cell.Combine(other);
    EXPECT_TRUE(cell.IsInterleave());
    EXPECT_EQ(cell.GetCourseId(1), "A");
    EXPECT_EQ(cell.GetCourseId(2), "C");
    EXPECT_EQ(cell.GetRoomIndex(2), 1);
    EXPECT_EQ(CourseIds(cell, 1), (Ids{"A", "B"}));
    EXPECT_EQ(CourseIds(cell, 2), (Ids{"C"}));
    std::vector<NodeData*> more;
    // Half 0 yields the single further lesson here, B, whose room id shows it is the Cell-built
    // copy.
    cell.GetMoreData(more, 0);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0]->GetRoomId(), "RB");

    // Not split: half 2 reads as half 1, with more data 1.
    CCourseTableNode whole = Cell("A", "", false);
    whole.Combine(Cell("B", "", false));
    EXPECT_EQ(CourseIds(whole, 2), (Ids{"A", "B"}));
    Ids appended{"x"};
    // The vector held "x"; "A" and "B" are appended after it, giving 3.
    EXPECT_EQ(whole.GetCourseIds(appended, 1), 3);  // appends and returns the new size

    // Both halves are occupied, so A and C are each appended as further lessons. The cell's own
    // further lesson B is not copied again.
    cell.Combine(cell);  // halves only, as for any other cell
    EXPECT_EQ(CourseIds(cell, 1), (Ids{"A", "B", "A"}));
    EXPECT_EQ(CourseIds(cell, 2), (Ids{"C", "C"}));
}

TEST(CourseTableNode, CopiesOwnTheirMoreData)
{
    CCourseTableNode cell = Cell("A", "B", true);
    cell.Combine(Cell("C", "D", true));
    // The copy's further lessons are separate: clearing C in the copy leaves C in the original's
    // half 1 list.
    CCourseTableNode copy = cell;
    EXPECT_EQ(copy, cell);
    copy.Clear("C");
    EXPECT_NE(copy, cell);
    EXPECT_EQ(CourseIds(cell, 1), (Ids{"A", "C"}));

    CCourseTableNode assigned = Cell("Q", "", false);
    assigned = cell;
    EXPECT_EQ(assigned, cell);
    // Assigning a fresh cell also discards the further lessons that cell had taken on from the
    // earlier assignment.
    assigned = CCourseTableNode();
    EXPECT_FALSE(assigned.HasMoreData(1));

    struct Case {
        CCourseTableNode a, b;
        bool equal;
    };
    CCourseTableNode moreB = Cell("A", "", false);
    moreB.Combine(Cell("B", "", false));
    CCourseTableNode moreC = Cell("A", "", false);
    moreC.Combine(Cell("C", "", false));
    CCourseTableNode splitMore = Cell("A", "B", true);
    splitMore.Combine(Cell("C", "D", true));
    const Case cases[] = {
        {Cell("A", "", false), Cell("A", "", false), true},
        {Cell("A", "", false), Cell("A", "", true), false},
        {Cell("A", "", false), Cell("B", "", false), false},
        {Cell("A", "B", false), Cell("A", "", false), false},  // half 2 counts even when not split
        {moreB, moreB, true},
        {moreB, moreC, false},
        {moreB, Cell("A", "", false), false},
        {Cell("A", "", false), moreB, false},  // further lessons on either side only
        {splitMore, Cell("A", "B", true), false},  // the split bit shares a word with them
        {splitMore, splitMore, true},
    };
    // Equality covers both halves whether or not the cell is split, the split flag, and the
    // further lessons on each side. The index names the failing case.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
}

TEST(CourseTable, NodesOutsideTheGridReadEmptyAndDiscardWrites)
{
    CCourseTable table;
    // An out-of-range GetNode still hands back a writable cell. What is written into it, further
    // lessons included, must not show up on the next read, const or not, nor in any in-grid cell.
    for (const tagTABLE_NODE& node : kOutOfRange) {
        CCourseTableNode& scratch = table.GetNode(node);
        scratch = Cell("A", "B", true);
        scratch.Combine(Cell("C", "", false));
        EXPECT_EQ(table.GetNode(node.day, node.segment, node.section), CCourseTableNode());
        const CCourseTable& constTable = table;
        EXPECT_EQ(constTable.GetNode(node), CCourseTableNode());
    }
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section)
                ASSERT_EQ(table.GetNode(day, segment, section), CCourseTableNode());

    // Swapping with an out-of-range node leaves the in-grid cell in place and does not set the
    // dirty flag.
    table.GetNode(kNode) = Cell("A", "", false);
    table.Swap(kNode, {14, 0, 0});
    EXPECT_EQ(table.GetNode(kNode).GetCourseId(1), "A");
    EXPECT_FALSE(table.IsDirty());
}

TEST(CourseTable, SwapCopyAndClear)
{
    CCourseTable table;
    const tagTABLE_NODE other{9, 4, 5};
    table.GetNode(kNode) = Cell("A", "", false);
    table.GetNode(kNode).Combine(Cell("M", "", false));
    table.SetValue(kNode, 100);
    table.GetNode(other) = Cell("B", "C", true);
    table.SetValue(other, -100);
    ASSERT_FALSE(table.IsDirty());
    // Swap moves the whole cell, split flag and further lessons included, together with its
    // status.
    table.Swap(kNode, other);
    EXPECT_EQ(table.GetNode(kNode), Cell("B", "C", true));
    EXPECT_EQ(table.GetValue(kNode), -100);
    EXPECT_EQ(CourseIds(table.GetNode(other), 1), (Ids{"A", "M"}));
    EXPECT_FALSE(table.GetNode(other).IsInterleave());
    EXPECT_EQ(table.GetValue(other), 100);
    EXPECT_TRUE(table.IsDirty());

    // The copy is deep: clearing a course and resetting a status in it leave the source unchanged,
    // and assigning back makes them equal again.
    CCourseTable copy = table;
    copy.GetNode(other).Clear("M");
    copy.SetValue(other, 0);
    EXPECT_EQ(CourseIds(table.GetNode(other), 1), (Ids{"A", "M"}));
    EXPECT_EQ(table.GetValue(other), 100);
    copy = table;
    EXPECT_EQ(copy.GetNode(other), table.GetNode(other));

    // Clear resets both cells and statuses of this table only; the copy keeps its lessons.
    table.Clear();
    EXPECT_EQ(table.GetNode(other), CCourseTableNode());
    EXPECT_EQ(table.GetValue(kNode), 0);
    EXPECT_EQ(CourseIds(copy.GetNode(other), 1), (Ids{"A", "M"}));
}

// Every slot of the two tables, cells and statuses, the same; the first difference fails.
void ExpectSameSlots(const CCourseTable& a, const CCourseTable& b)
{
    // ASSERT in a void helper returns only from the helper, so the calling test goes on after
    // reporting the first differing slot.
    for (int slot = 0; slot < zem::kSlotCount; ++slot) {
        ASSERT_EQ(a.GetNodeOfSlot(slot), b.GetNodeOfSlot(slot)) << "slot " << slot;
        ASSERT_EQ(a.GetValues()[slot], b.GetValues()[slot]) << "slot " << slot;
    }
}

// Cells are made only when written: what was never written, cleared or copied from nothing reads
// exactly as a fresh cell, from every form of access.
TEST(CourseTable, UnwrittenClearedAndCopiedSlotsReadAsFreshCells)
{
    const CCourseTable fresh;
    CCourseTable table;
    const tagTABLE_NODE neighbour{kNode.day, kNode.segment, kNode.section + 1};
    table.GetNode(kNode) = Cell("A", "B", true);
    EXPECT_EQ(std::as_const(table).GetNode(neighbour), CCourseTableNode());
    EXPECT_EQ(table.GetNode(neighbour), CCourseTableNode());
    // Slot indexes outside 0 to kSlotCount - 1 read as a fresh cell.
    for (const int slot : {-1, zem::kSlotCount, zem::kSlotCount + 5})
        EXPECT_EQ(table.GetNodeOfSlot(slot), CCourseTableNode()) << slot;
    // SlotOf maps a node to the slot index that GetNodeOfSlot takes, and both reach the same cell
    // object.
    EXPECT_EQ(&table.GetNodeOfSlot(SlotOf(kNode)), &table.GetNode(kNode));

    // Written, then cleared by the cell and by the table.
    table.GetNode(kNode).Clear();
    ExpectSameSlots(table, fresh);
    // After C and D are added as lessons and then both cleared by course, the slot must again
    // equal a fresh one.
    table.GetNode(kNode).Combine(Cell("C", "", false));
    table.GetNode(kNode).Combine(Cell("D", "", false));
    table.GetNode(kNode).Clear("C");
    table.GetNode(kNode).Clear("D");
    ExpectSameSlots(table, fresh);
    table.GetNode(kNode) = Cell("E", "", false);
    table.Clear();
    ExpectSameSlots(table, fresh);

    // Swapping two cells never written leaves both unwritten; with one written the other takes it.
    table.Swap(kNode, {0, 0, 0});
    ExpectSameSlots(table, fresh);
    // Only (0,0,0) is written. After the swap kNode holds F, and the const read of (0,0,0) shows a
    // fresh cell.
    table.GetNode(0, 0, 0) = Cell("F", "", false);
    table.Swap(kNode, {0, 0, 0});
    EXPECT_EQ(table.GetNode(kNode), Cell("F", "", false));
    EXPECT_EQ(std::as_const(table).GetNode(0, 0, 0), CCourseTableNode());
}

// A copy holds every cell that differs from a fresh one, even one without a course (a room alone,
// a split alone), and an assignment drops the target's cells that the source does not have.
TEST(CourseTable, CopiesAndAssignmentsKeepExactlyTheSourceCells)
{
    CCourseTable source;
    // Each of these three cells differs from a fresh one by a single field (room id, split flag,
    // or half 2's room index), and the copy must keep all of them.
    CCourseTableNode roomOnly;
    roomOnly.data(1).SetRoomId("R1");
    CCourseTableNode splitOnly;
    splitOnly.SetInterleave(true);
    CCourseTableNode indexOnly;
    indexOnly.data(2).SetRoomIndex(3);
    source.GetNode(0, 0, 0) = roomOnly;
    source.GetNode(13, 4, 5) = splitOnly;
    source.GetNode(7, 2, 0) = indexOnly;
    source.GetNode(kNode) = Cell("A", "", false);
    source.GetNode(kNode).Combine(Cell("M", "", false));
    source.SetValue(kNode, CTimeTable::kFullUsed);
    // A cell written and then cleared must compare like a fresh one in the copy.
    source.GetNode(1, 1, 1) = Cell("gone", "", false);
    source.GetNode(1, 1, 1).Clear();

    const CCourseTable copy = source;
    ExpectSameSlots(copy, source);
    EXPECT_EQ(CourseIds(copy.GetNode(kNode), 1), (Ids{"A", "M"}));

    // The target's (5,0,0) is absent from the source, so the assignment must leave it fresh, and
    // its kNode cell is replaced.
    CCourseTable target;
    target.GetNode(5, 0, 0) = Cell("X", "", false);
    target.GetNode(kNode) = Cell("Y", "Z", true);
    target = source;
    ExpectSameSlots(target, source);
    // Assigning the table to itself through a const reference must change nothing.
    target = std::as_const(target);
    ExpectSameSlots(target, source);

    // The copies are independent of the source and of each other.
    target.GetNode(kNode).Clear("M");
    source.GetNode(0, 0, 0).Clear();
    EXPECT_EQ(CourseIds(copy.GetNode(kNode), 1), (Ids{"A", "M"}));
    EXPECT_EQ(copy.GetNode(0, 0, 0), roomOnly);
    EXPECT_EQ(target.GetNode(0, 0, 0), roomOnly);

    // After the move, the moved-from target is assigned a fresh table and must then read fresh in
    // every slot.
    CCourseTable moved = std::move(target);
    EXPECT_EQ(moved.GetNode(0, 0, 0), roomOnly);
    target = CCourseTable();
    ExpectSameSlots(target, CCourseTable());
}

// Screens keep a pointer to the cell they show: it must stay good through clears and assignments
// of its table, whichever side had the cell.
TEST(CourseTable, ACellReferenceOutlivesClearsAndAssignments)
{
    const auto holding = [](const char* course) {
        CCourseTable table;
        table.GetNode(kNode) = Cell(course, "", false);
        return table;
    };
    CCourseTable table = holding("A");
    // The reference is taken once and checked after each Clear and assignment, so the cell object
    // at kNode must keep its address through all of them.
    CCourseTableNode& held = table.GetNode(kNode);
    table.Clear();
    EXPECT_EQ(held, CCourseTableNode());
    table = holding("B");
    EXPECT_EQ(held, Cell("B", "", false));
    table = CCourseTable();
    EXPECT_EQ(held, CCourseTableNode());
    const CCourseTable other = holding("C");
    table = other;
    EXPECT_EQ(held, Cell("C", "", false));
    table = CCourseTable();
    table = other;
    // Writing through the old reference changes the table it came from, not the table it was
    // copied from.
    held = Cell("D", "", false);
    EXPECT_EQ(table.GetNode(kNode), Cell("D", "", false));
    EXPECT_EQ(other.GetNode(kNode), Cell("C", "", false));
}

// A room with one parallel table per place, each holding what the test puts at kNode.
CComplexTable Room(std::vector<const char*> coursesAtNode, bool temp = true)
{
    // For each place, a non-empty course is written into that table of the chosen set at kNode
    // with status 100. An empty string leaves that table untouched.
    CComplexTable room;
    room.Resize(static_cast<unsigned>(coursesAtNode.size()));
    for (int i = 0; i < static_cast<int>(coursesAtNode.size()); ++i) {
        if (!*coursesAtNode[i])
            continue;
        CCourseTable* table = room.Enum(temp, i);
        table->GetNode(kNode) = Cell(coursesAtNode[i], "", false);
        table->SetValue(kNode, 100);
    }
    return room;
}

TEST(ComplexTable, ResizeKeepsTheFirstTables)
{
    CComplexTable room = Room({"A", "B", "C"});
    room.Enum(false, 1)->SetValue(kNode, 50);
    room.Resize(2);
    ASSERT_EQ(room.GetCount(), 2u);
    // Shrinking keeps the first tables of both sets with their contents, and indexes past the new
    // count give nullptr.
    EXPECT_EQ(room.Enum(true, 1)->GetNode(kNode).GetCourseId(0), "B");
    EXPECT_EQ(room.Enum(false, 1)->GetValue(kNode), 50);
    EXPECT_EQ(room.Enum(true, 2), nullptr);
    // Growing keeps the existing tables and adds fresh ones; a negative index gives nullptr.
    room.Resize(4);
    EXPECT_EQ(room.Enum(true, 0)->GetNode(kNode).GetCourseId(0), "A");
    EXPECT_EQ(room.Enum(true, 3)->GetNode(kNode), CCourseTableNode());
    EXPECT_EQ(room.Enum(true, -1), nullptr);
    room.Resize(0);
    EXPECT_EQ(room.GetCount(), 0u);
    EXPECT_EQ(room.Enum(false, 0), nullptr);
}

// A use is free for a whole-week lesson only with both halves empty, for an even-week one only
// where no whole-week lesson is.
TEST(ComplexTable, PickFreeAndPickUsed)
{
    // Table 0 holds whole-week A, table 3 stays empty.
    CComplexTable room = Room({"A", "", "", ""});
    room.Enum(true, 1)->GetNode(kNode) = Cell("", "C", true);  // even half taken, odd half free
    room.Enum(true, 2)->GetNode(kNode) = Cell("D", "", true);  // odd half taken, even half free

    struct Case {
        int half;
        const char* course;
        int freeIndex;  // -1: none
        int usedIndex;
    };
    // Free picks take the lowest index that fits. For half 1, tables 1 and 3 fit and 1 is chosen;
    // for half 0 only table 3 has both halves empty. Whole-week A is found for half 0 but not for
    // half 2.
    const Case cases[] = {
        {0, "A", 3, 0}, {1, "D", 1, 2}, {2, "C", 2, 1}, {2, "A", 2, -1}, {0, "Z", 3, -1}, {0, "never interned at all", 3, -1},
    };
    for (const Case& c : cases) {
        int index = 99;
        CCourseTable* table = room.PickFree(true, kNode, c.half, index);
        EXPECT_EQ(table, room.Enum(true, c.freeIndex)) << c.half << c.course;
        EXPECT_EQ(index, c.freeIndex < 0 ? 99 : c.freeIndex);

        index = 99;
        table = room.PickUsed(true, kNode, c.half, c.course, index);
        EXPECT_EQ(table, room.Enum(true, c.usedIndex)) << c.half << c.course;
        EXPECT_EQ(index, c.usedIndex < 0 ? 99 : c.usedIndex) << "a miss leaves the index alone";
        EXPECT_EQ(room.PickUsedTableIndex(true, kNode, c.half, c.course), c.usedIndex);
    }
    // The committed set is separate; out-of-range nodes and empty rooms give nothing.
    int index = 99;
    // With E in table 3's odd half, no table has both halves empty, so the whole-week free pick
    // fails.
    room.Enum(true, 3)->GetNode(kNode) = Cell("E", "", true);
    EXPECT_EQ(room.PickFree(true, kNode, 0, index), nullptr);
    // Room filled only the temporary set, so in the committed set nothing is used and table 0 is
    // free.
    EXPECT_EQ(room.PickUsed(false, kNode, 0, "A", index), nullptr);
    EXPECT_EQ(room.PickFree(false, kNode, 0, index), room.Enum(false, 0));
    EXPECT_EQ(room.PickFree(true, {14, 0, 0}, 0, index), nullptr);
    EXPECT_EQ(room.PickUsedTableIndex(true, {0, 0, 6}, 0, ""), -1);
    CComplexTable empty;
    EXPECT_EQ(empty.PickFree(true, kNode, 0, index), nullptr);
    EXPECT_EQ(empty.PickUsedTableIndex(true, kNode, 0, "A"), -1);
}

TEST(ComplexTable, CombineIntoOneTable)
{
    struct Case {
        std::vector<const char*> courses;
        CTimeTable::Status status;
        Ids half1;
    };
    // The status at kNode becomes 100 only when every place holds a lesson: one of two places used
    // leaves it 0. Every lesson lands in half 1.
    const Case cases[] = {
        {{"A", ""}, 0, {"A"}},
        {{"A", "B"}, 100, {"A", "B"}},
        {{"", ""}, 0, {}},
        {{"A", "B", "C"}, 100, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        const CComplexTable room = Room(c.courses);
        CCourseTable target;
        // The target's own blocked status at another node must survive the merge.
        target.SetValue(0, 0, 0, -100);
        room.Combine(target, true);
        EXPECT_EQ(target.GetValue(kNode), c.status);
        EXPECT_EQ(CourseIds(target.GetNode(kNode), 1), c.half1);
        EXPECT_EQ(target.GetValue(0, 0, 0), -100) << "blocked slots stay blocked";
        EXPECT_EQ(target.GetValue(0, 0, 1), 0);
    }
    // Capacity 2, both places used: the second lesson is further data of half 1.
    CCourseTable target;
    Room({"A", "B"}).Combine(target, true);
    std::vector<NodeData*> more;
    target.GetNode(kNode).GetMoreData(more, 1);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_EQ(more[0]->GetCourseId(), "B");

    // Only the chosen set is read, and a room without places changes nothing.
    CCourseTable untouched;
    Room({"A", "B"}).Combine(untouched, false);
    EXPECT_EQ(untouched.GetValue(kNode), 0);
    EXPECT_EQ(untouched.GetNode(kNode), CCourseTableNode());
    untouched.SetValue(kNode, 50);
    CComplexTable().Combine(untouched, true);
    EXPECT_EQ(untouched.GetValue(kNode), 50);
}

TEST(ComplexTable, ReadSaveAndAssign)
{
    // SaveTemps copies the temporary tables into the committed set. ReadTemps copies them back,
    // restoring the cleared cell.
    CComplexTable room = Room({"A", "B"});
    room.SaveTemps();
    EXPECT_EQ(room.Enum(false, 1)->GetNode(kNode).GetCourseId(0), "B");
    room.Enum(true, 1)->GetNode(kNode).Clear();
    room.ReadTemps();
    EXPECT_EQ(room.Enum(true, 1)->GetNode(kNode).GetCourseId(0), "B");

    CComplexTable other = Room({"Z"});
    // The assignment takes over the source's place count and gets its own tables, so clearing one
    // of them leaves the source unchanged.
    other = room;
    ASSERT_EQ(other.GetCount(), 2u);
    other.Enum(true, 0)->GetNode(kNode).Clear();
    EXPECT_EQ(room.Enum(true, 0)->GetNode(kNode).GetCourseId(0), "A");
}

}  // namespace
