// The repair's first search: a lost lesson goes to a slot whose lessons in its way (its class's
// there, its teachers' in other classes) move elsewhere, each of them placed again the same way one
// level shallower; a failed branch is undone step by step.
#include "app/taskhelper/RepairSearch.h"

namespace repair {

bool Repair::Place(const Unit& unit, int depth)
{
    std::vector<Candidate>& candidates = m_candidates[static_cast<std::size_t>(depth)];
    ListCandidates(unit, depth, candidates);
    for (const Candidate& candidate : candidates) {
        if (OutOfTries())
            return false;
        --m_left;
        --m_leftForLesson;
        if (TryAt(unit, candidate.first, depth))
            return true;
    }
    return false;
}

// The slots where the unit may start, fewest lessons in the way first.
void Repair::ListCandidates(const Unit& unit, int depth, std::vector<Candidate>& out)
{
    out.clear();
    // A combined lesson takes a period in each of its classes: its limit grows with them.
    const int classes = 1 + static_cast<int>(PartnersOf(*unit.plan).size());
    const int most = depth > 0 ? m_bounds.inTheWayPerLesson * unit.length * classes : 0;
    std::vector<InTheWay>& inTheWay = m_inTheWay[static_cast<std::size_t>(depth)];
    ForEachStart(unit, [&](const tagTABLE_NODE& first, bool crowds) {
        if (CollectInTheWay(unit, first, inTheWay, static_cast<std::size_t>(most)))
            out.push_back({first, static_cast<int>(inTheWay.size()), crowds});
    });
    std::stable_sort(out.begin(), out.end(), Better);
}

// Moves the lessons in the way, puts the unit there and places each moved lesson again one level
// down; undoes it all when one of them finds no place.
bool Repair::TryAt(const Unit& unit, const tagTABLE_NODE& first, int depth)
{
    std::vector<InTheWay>& inTheWay = m_inTheWay[static_cast<std::size_t>(depth)];
    if (!CollectInTheWay(unit, first, inTheWay))
        return false;
    const std::size_t mark = m_steps.size();
    const std::size_t lockMark = m_locked.size();
    for (const InTheWay& lesson : inTheWay)
        for (int i = 0; i < lesson.unit.length; ++i)
            if (lesson.unit.plan->cls->GetTable(true).IsUsed(Shifted(lesson.first, i)))
                Remove(*lesson.unit.plan, Shifted(lesson.first, i), true);
    if (!CanPut(unit, first)) {
        Undo(mark, lockMark);
        return false;
    }
    for (int i = 0; i < unit.length; ++i) {
        Put(*unit.plan, Shifted(first, i), unit.room, true);
        m_locked.emplace_back(GroupOf(*unit.plan), SlotOf(Shifted(first, i)));
    }
    // Nested calls work on the lists one level down, so this level's list stays as it is.
    for (const InTheWay& lesson : inTheWay) {
        if (depth == 0 || !Place(lesson.unit, depth - 1)) {
            Undo(mark, lockMark);
            return false;
        }
    }
    return true;
}

}  // namespace repair
