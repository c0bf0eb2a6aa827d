// The repair's swaps of two periods: a single lesson goes to a start once each lesson in its way there
// changes places with a period its class or teacher has free, together with every lesson it meets
// there (of its classes and of its teachers) and those they meet in turn, so that no class or
// teacher is taken twice. In a week whose classes are full, the free period a lesson needs is
// somewhere else in each of its classes; a combined lesson of several classes needs them all free
// at once, which moving one lesson at a time seldom reaches. Lessons of presets, of half weeks and
// of blocks never swap.
#include "app/taskhelper/RepairSearch.h"

namespace repair {

Repair::SwapCell Repair::SwapLessonAt(CCourseTable& table, const tagTABLE_NODE& node, Swapped& out)
{
    if (!table.IsUsed(node))
        return SwapCell::Free;
    const CCourseTableNode& cell = table.GetNode(node);
    const Lesson* lesson = MovableLessonIn(cell);
    if (!lesson)
        return SwapCell::Fixed;
    // A block moves whole: the other searches move it.
    if (lesson->blocks &&
        (HoldsAt(table, node, node.section - 1, lesson->id) || HoldsAt(table, node, node.section + 1, lesson->id)))
        return SwapCell::Fixed;
    const int slot = SlotOf(node);
    if (m_rules.FixedByPreset(cell, slot) || Locked(lesson->group, slot))
        return SwapCell::Fixed;
    out.plan = lesson->rules;
    out.room = cell.GetRoomHandle(1);
    out.from = node;
    return SwapCell::Lesson;
}

// Adds the class's lesson at `at`, to go to `to`; false when one there may not move.
bool Repair::AddSwapped(CCourseTable& table, const tagTABLE_NODE& at, const tagTABLE_NODE& to,
                        std::vector<Swapped>& out)
{
    Swapped lesson;
    const SwapCell cell = SwapLessonAt(table, at, lesson);
    if (cell != SwapCell::Lesson)
        return cell == SwapCell::Free;
    const void* group = GroupOf(*lesson.plan);
    for (const Swapped& known : out)
        if (GroupOf(*known.plan) == group && known.from == at)
            return true;
    lesson.to = to;
    out.push_back(lesson);
    return out.size() <= static_cast<std::size_t>(m_bounds.swapMost);
}

// The lessons that change places with the seed between its period `a` and `b`: each one's classes,
// teachers and room are met at the other period by those lessons in turn, until none is left.
bool Repair::SwapsWith(CCourseTable& seedTable, const tagTABLE_NODE& a, const tagTABLE_NODE& b,
                       std::vector<Swapped>& out)
{
    out.clear();
    if (!AddSwapped(seedTable, a, b, out))
        return false;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const Swapped lesson = out[k];
        bool movable = true;
        ForEachInGroup(*lesson.plan, [&](const CPlanRules& member) {
            movable = movable && AddSwapped(member.cls->GetTable(true), lesson.to, lesson.from, out);
            for (const CTeacherRules* teacher : member.teachers) {
                const CCourseTable& busy = teacher->teacher->GetTable(true);
                if (!movable || !busy.IsUsed(lesson.to))
                    continue;
                const CCourseTableNode& cell = busy.GetNode(lesson.to);
                const zem::IdHandle id = PlanHandleIn(cell);
                CCourseTable* otherClass = id == zem::kNoId ? nullptr : LessonOf(id).classTable;
                movable = otherClass && AddSwapped(*otherClass, lesson.to, lesson.from, out);
            }
        });
        // The lessons filling its room there take the place it leaves.
        if (movable && RoomFullAt(lesson.room, GroupOf(*lesson.plan), lesson.to, m_roomHolders))
            for (const zem::IdHandle holder : m_roomHolders) {
                CCourseTable* otherClass = LessonOf(holder).classTable;
                movable = movable && otherClass && AddSwapped(*otherClass, lesson.to, lesson.from, out);
            }
        if (!movable)
            return false;
    }
    return true;
}

// Every lesson of the swap where its plans' own rules allow it; each placement passes the helper's
// checks and the day limits. Undone when one fails.
bool Repair::SwapPeriods(CCourseTable& seedTable, const tagTABLE_NODE& a, const tagTABLE_NODE& b)
{
    std::vector<Swapped>& lessons = m_swaps.lessons;
    if (!SwapsWith(seedTable, a, b, lessons))
        return false;
    for (const Swapped& lesson : lessons) {
        bool allowed = true;
        ForEachInGroup(*lesson.plan, [&](const CPlanRules& member) {
            allowed = allowed && member.allowed[SlotOf(lesson.to)] && !member.groupPreset[SlotOf(lesson.to)];
        });
        if (!allowed)
            return false;
    }
    const std::size_t mark = m_steps.size();
    for (const Swapped& lesson : lessons)
        Remove(*lesson.plan, lesson.from, true);
    bool placed = true;
    for (const Swapped& lesson : lessons) {
        const Unit unit{lesson.plan, 1, lesson.room};
        if (!CanPut(unit, lesson.to)) {
            placed = false;
            break;
        }
        Put(*lesson.plan, lesson.to, lesson.room, true);
    }
    if (placed && a.day != b.day)
        for (const Swapped& lesson : lessons) {
            const Unit unit{lesson.plan, 1, lesson.room};
            ForEachInGroup(*lesson.plan, [&](const CPlanRules& member) {
                placed = placed && LessonsOnDay(member, lesson.to.day) <= DayLimit(unit);
            });
        }
    if (!placed)
        Undo(mark, m_locked.size());
    return placed;
}

// The periods the start may swap with to free it for the table's owner: where that class or teacher
// is free.
void Repair::FreePeriodsOf(const CCourseTable& owner, const tagTABLE_NODE& first, std::vector<tagTABLE_NODE>& out)
{
    out.clear();
    ForEachSlot(m_task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) {
        if (!(node == first) && !owner.IsUsed(node))
            out.push_back(node);
    });
    std::shuffle(out.begin(), out.end(), m_random);
}

// The first class or teacher of the unit's group taken at the start, and the class table of the
// lesson there (null when it has none). False when all are free.
bool Repair::FirstTaken(const Unit& unit, const tagTABLE_NODE& first, const CCourseTable*& owner,
                        CCourseTable*& seedTable)
{
    owner = nullptr;
    ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
        CCourseTable& table = member.cls->GetTable(true);
        if (!owner && table.IsUsed(first)) {
            seedTable = &table;
            owner = &table;
        }
        for (const CTeacherRules* teacher : member.teachers) {
            const CCourseTable& busy = teacher->teacher->GetTable(true);
            if (owner || !busy.IsUsed(first))
                continue;
            const CCourseTableNode& cell = busy.GetNode(first);
            const zem::IdHandle id = PlanHandleIn(cell);
            owner = &busy;
            seedTable = id == zem::kNoId ? nullptr : LessonOf(id).classTable;
        }
    });
    return owner != nullptr;
}

// Frees the start for the unit by swaps, one lesson in its way after the other; false when one of
// them stays.
bool Repair::FreeBySwaps(const Unit& unit, const tagTABLE_NODE& first)
{
    std::vector<tagTABLE_NODE> periods;
    for (int round = 0;; ++round) {
        const CCourseTable* owner = nullptr;
        CCourseTable* seedTable = nullptr;
        if (!FirstTaken(unit, first, owner, seedTable))
            return true;
        if (!seedTable || round == m_bounds.swapRounds)
            return false;
        FreePeriodsOf(*owner, first, periods);
        bool swapped = false;
        for (const tagTABLE_NODE& other : periods) {
            if (--m_swaps.left < 0)
                return false;
            if ((swapped = SwapPeriods(*seedTable, first, other)))
                break;
        }
        if (!swapped)
            return false;
    }
}

// A block is left to the other searches, which free its periods whole: freeing them one by one by
// swaps moved lessons about without placing more where blocks are long.
bool Repair::PlaceBySwaps(const Unit& unit, int tries)
{
    if (unit.length != 1 || tries <= 0 || !Movable(*unit.plan) || m_bounds.swapRounds <= 0)
        return false;
    m_swaps.left = tries;
    std::vector<tagTABLE_NODE> starts;
    ForEachStart(unit, [&](const tagTABLE_NODE& first, bool) { starts.push_back(first); });
    std::shuffle(starts.begin(), starts.end(), m_random);
    for (const tagTABLE_NODE& first : starts) {
        if (m_swaps.left <= 0 || m_helper.IsStopping())
            return false;
        const std::size_t mark = m_steps.size();
        const std::size_t lockMark = m_locked.size();
        if (FreeBySwaps(unit, first) && FitsItsDay(unit, first) && CanPut(unit, first)) {
            Put(*unit.plan, first, unit.room, true);
            return true;
        }
        Undo(mark, lockMark);
    }
    return false;
}

// The swaps may have moved lessons of the unit's own plan to or from the start's day.
bool Repair::FitsItsDay(const Unit& unit, const tagTABLE_NODE& first)
{
    int dayFree[zem::kDayCount];
    bool crowds[zem::kDayCount];
    DaysOf(unit, dayFree, crowds);
    return dayFree[first.day] >= 1;
}

}  // namespace repair
