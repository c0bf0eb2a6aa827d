// The repair's walk: several lessons may be out of the tables at once; each step puts one where the
// fewest lessons are in its way and queues those instead; the walk ends at its best step.
#include "app/taskhelper/RepairSearch.h"

#include <climits>
#include <cstdint>
#include <map>

namespace repair {

namespace {

// What the walk placed, by lost plan: the start's lessons less those its best step left out.
std::vector<std::pair<const CPlanRules*, int>> PlacedByPlan(const std::vector<Unit>& start,
                                                           const std::vector<Unit>& best)
{
    std::vector<std::pair<const CPlanRules*, int>> placed;
    for (const Unit& unit : start) {
        auto known =
                std::find_if(placed.begin(), placed.end(), [&](const auto& entry) { return entry.first == unit.plan; });
        if (known == placed.end())
            known = placed.insert(placed.end(), {unit.plan, 0});
        known->second += unit.length;
    }
    for (const Unit& unit : best)
        for (auto& entry : placed)
            if (GroupOf(*entry.first) == GroupOf(*unit.plan) && entry.second > 0) {
                entry.second -= unit.length;
                break;
            }
    return placed;
}

// What a walk from many lessons out knows of them: that it ends once `walkPatience` tries, or as
// many as its best step took, bring no better step; and the lessons out no short chain of moves
// placed, each with the helper's count of changes then. Such a lesson is not asked again until its
// classes or teachers change: a pass over every lesson out is most of such a walk's work, and most
// of them stand as they stood at the pass before.
template <class Chain>
class ManyOut {
public:
    ManyOut(CTaskHelper& helper, bool many, int patience, Chain chain)
        : patience(many ? patience : INT_MAX), m_helper(helper), m_chain(chain)
    {
    }
    // Whether a chain placed the unit; false at once for one blocked as the tables still stand.
    bool Place(const Unit& unit)
    {
        if (patience == INT_MAX)
            return m_chain(unit);
        auto known = std::find_if(m_blocked.begin(), m_blocked.end(), [&](const Blocked& blocked) {
            return blocked.plan == unit.plan && blocked.length == unit.length;
        });
        if (known != m_blocked.end() && !m_helper.ChangedSince(*unit.plan, known->changes))
            return false;
        if (m_chain(unit))
            return true;
        if (known == m_blocked.end())
            known = m_blocked.insert(m_blocked.end(), {unit.plan, unit.length, 0});
        known->changes = m_helper.Changes();
        return false;
    }

    const int patience;

private:
    struct Blocked {
        const CPlanRules* plan;
        int length;
        std::uint64_t changes;
    };
    CTaskHelper& m_helper;
    Chain m_chain;
    std::vector<Blocked> m_blocked;
};

}  // namespace

std::vector<std::pair<const CPlanRules*, int>> Repair::Walk(std::vector<Unit> queue, bool anyDay)
{
    std::erase_if(queue, [&](const Unit& unit) { return !Movable(*unit.plan); });
    m_round = anyDay ? LostLessonRound::Crowded : LostLessonRound::DayMaximum;
    m_locked.clear();
    // Lessons out of the tables by group: never more of a group than were lost at the start.
    std::map<const void*, int> lostAtStart;
    for (const Unit& unit : queue)
        lostAtStart[GroupOf(*unit.plan)] += unit.length;
    const std::vector<Unit> start = queue;
    std::vector<Unit> best = queue;
    std::size_t bestMark = m_steps.size();
    int leftAtBest = m_walk.tries;  // its tries left when its best step was last bettered
    auto keepIfBest = [&] {
        std::map<const void*, int> out;
        for (const Unit& unit : queue)
            if ((out[GroupOf(*unit.plan)] += unit.length) > lostAtStart[GroupOf(*unit.plan)])
                return;
        if (LessonsIn(queue) < LessonsIn(best)) {
            best = queue;
            bestMark = m_steps.size();
            leftAtBest = m_left;
        }
    };
    std::vector<Unit> waiting;  // units no slot took since the last placement
    m_left = m_walk.tries;
    std::size_t fresh = 0;  // units from here on went out in the last step
    ManyOut manyOut(m_helper, LessonsIn(queue) > m_bounds.walkPatientFrom, m_bounds.walkPatience,
                    [this](const Unit& unit) { return PlaceByChain(unit); });
    auto patient = [&] { return leftAtBest - m_left < std::max(manyOut.patience, m_walk.tries - leftAtBest); };
    for (m_walk.step = 1; m_left > 0 && patient() && !queue.empty() && !m_helper.IsStopping(); ++m_walk.step) {
        // What the memory no longer holds goes, so that the searches ask a small memory.
        if (m_walk.step % std::max(m_bounds.walkMemory, 1) == 0) {
            m_walk.stays.ForgetUpTo(m_walk.step);
            m_walk.keptAway.ForgetUpTo(m_walk.step);
        }
        // Every unit out that a short chain of moves places goes back first: those just moved out
        // at each step, all of them now and then.
        const std::size_t from = m_walk.step % std::max(m_bounds.walkAllOutEvery, 1) == 1 ? 0 : std::min(fresh, queue.size());
        for (std::size_t k = queue.size(); k-- > from && k < queue.size() && !m_helper.IsStopping();)
            if (manyOut.Place(queue[k])) {
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(k));
                keepIfBest();
            }
        // Then the unit out last is put where the fewest lessons are in its way, which go out in
        // turn; a unit no slot takes waits until another placement changed the tables.
        const auto next = std::find_if(queue.rbegin(), queue.rend(), [&](const Unit& unit) {
            return std::none_of(waiting.begin(), waiting.end(), [&](const Unit& other) {
                return other.plan == unit.plan && other.length == unit.length;
            });
        });
        if (next == queue.rend()) {
            // A dead end: the walk goes on from its best step, along other ways, unless it has
            // taken no step since it last started from there.
            if (m_steps.size() == bestMark)
                break;
            Undo(bestMark, 0);
            queue = best;
            waiting.clear();
            m_walk.stays.Clear();
            m_walk.keptAway.Clear();
            fresh = 0;
            continue;
        }
        const Unit unit = *next;
        queue.erase(std::next(next).base());
        fresh = queue.size();
        if (!WalkStep(unit, queue)) {
            queue.insert(queue.begin(), unit);
            waiting.push_back(unit);
            continue;
        }
        waiting.clear();
        keepIfBest();
    }
    Undo(bestMark, 0);
    m_walk.stays.Clear();
    m_walk.keptAway.Clear();
    m_walk.step = 0;
    return PlacedByPlan(start, best);
}

bool Repair::HasOtherStart(const InTheWay& lesson)
{
    const Unit& unit = lesson.unit;
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    const int limit = DayLimit(unit);
    bool found = false;
    ForEachSlot(week, [&](const tagTABLE_NODE& first) {
        if (found || first == lesson.first || first.section + unit.length > SectionsOf(first.segment))
            return;
        if (first.day != lesson.first.day) {
            int used = 0;
            ForEachInGroup(*unit.plan,
                           [&](const CPlanRules& member) { used = std::max(used, LessonsOnDay(member, first.day)); });
            if (used + unit.length > limit)
                return;
        }
        bool allowed = true;
        for (int i = 0; i < unit.length && allowed; ++i) {
            const int slot = SlotOf(Shifted(first, i));
            ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
                allowed = allowed && member.allowed[slot] && !member.groupPreset[slot];
            });
        }
        found = allowed;
    });
    return found;
}

bool Repair::WalkStep(const Unit& unit, std::vector<Unit>& queue)
{
    if (TryWalkStep(unit, queue))
        return true;
    // Nothing in the way may move now: the walk's memory lets go for this step.
    m_walk.forget = true;
    const bool placed = TryWalkStep(unit, queue);
    m_walk.forget = false;
    return placed;
}

bool Repair::TryWalkStep(const Unit& unit, std::vector<Unit>& queue)
{
    std::vector<Candidate>& candidates = m_walk.candidates;
    candidates.clear();
    std::vector<InTheWay>& inTheWay = m_walk.inTheWay;
    const void* group = GroupOf(*unit.plan);
    ForEachStart(unit, [&](const tagTABLE_NODE& first, bool crowds) {
        if (!CollectInTheWay(unit, first, inTheWay))
            return;
        int lessons = 0;
        for (const InTheWay& lesson : inTheWay) {
            // A lesson with nowhere else to go would only come back here.
            if (!HasOtherStart(lesson))
                return;
            lessons += lesson.unit.length;
        }
        // A slot the unit was just moved away from counts only when nothing is in the way there.
        if (lessons > 0 && !m_walk.forget && m_walk.keptAway.At(group, SlotOf(first)) > m_walk.step)
            return;
        candidates.push_back({first, lessons, crowds});
    });
    if (candidates.empty())
        return false;
    // Fewest lessons in the way first, ties in a random order; now and then a random slot first, so
    // that the walk does not go round the same few slots.
    std::shuffle(candidates.begin(), candidates.end(), m_random);
    std::stable_sort(candidates.begin(), candidates.end(), Better);
    if (candidates.front().inTheWay > 0 && m_random() % 8 == 0)
        std::swap(candidates.front(), candidates[m_random() % candidates.size()]);
    for (const Candidate& candidate : candidates) {
        if (--m_left < 0)
            return false;
        if (!CollectInTheWay(unit, candidate.first, inTheWay))
            continue;
        const std::size_t mark = m_steps.size();
        for (const InTheWay& lesson : inTheWay)
            for (int i = 0; i < lesson.unit.length; ++i)
                if (lesson.unit.plan->cls->GetTable(true).IsUsed(Shifted(lesson.first, i)))
                    Remove(*lesson.unit.plan, Shifted(lesson.first, i), true);
        if (!CanPut(unit, candidate.first)) {
            Undo(mark, m_locked.size());
            continue;
        }
        const int memory = m_bounds.walkMemory + static_cast<int>(m_random() % static_cast<unsigned>(std::max(m_bounds.walkMemory, 1)));
        for (int i = 0; i < unit.length; ++i) {
            Put(*unit.plan, Shifted(candidate.first, i), unit.room, true);
            m_walk.stays.Set(group, SlotOf(Shifted(candidate.first, i)), m_walk.step + memory);
        }
        for (const InTheWay& lesson : inTheWay) {
            m_walk.keptAway.Set(GroupOf(*lesson.unit.plan), SlotOf(lesson.first), m_walk.step + memory);
            queue.push_back(lesson.unit);
        }
        return true;
    }
    return false;
}

}  // namespace repair
