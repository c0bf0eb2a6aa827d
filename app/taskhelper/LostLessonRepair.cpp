// The repair of a run's best try across class and teacher timetables: a lost lesson goes to a slot
// whose lessons in its way (its class's there, its teachers' in other classes) move elsewhere, and
// each of them is placed again the same way, one level shallower. A failed branch is undone step by
// step, so the tables end as they were or with the lesson placed. What that leaves, the chains of
// single moves and the walk take in turn, with the same undo.
#include "app/taskhelper/LostLessonRepair.h"

#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/UnplaceableLessons.h"

#include "base/Log.h"
#include "base/PlanBlocks.h"
#include "base/Utility.h"
#include "core/Core.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// More lessons in the way than this for each lesson placed and the slot is passed over: each one
// moved is a branch.
constexpr int kMaxInTheWay = 2;

tagTABLE_NODE Shifted(const tagTABLE_NODE& first, int sections) { return {first.day, first.segment, first.section + sections}; }

// Lessons of one plan to place together: one, or a block of consecutive sections of a segment.
struct Unit {
    const CPlanRules* plan = nullptr;
    int length = 1;
    zem::IdHandle room = zem::kNoId;
    bool lost = false;  // the lost lesson itself, not one in its way
};

// A lesson in the way and where its block starts.
struct InTheWay {
    Unit unit;
    tagTABLE_NODE first{};
};

// One change of the tables, undone in reverse order.
struct Step {
    bool placed = false;  // else removed
    const CPlanRules* plan = nullptr;
    tagTABLE_NODE node{};
    zem::IdHandle room = zem::kNoId;
};

struct Candidate {
    tagTABLE_NODE first{};
    int inTheWay = 0;
    bool crowds = false;  // beyond the plan's spreading, where only the last round allows it
};

// Fewest lessons in the way first, then those that keep their plan's spreading.
bool Better(const Candidate& a, const Candidate& b)
{
    return a.inTheWay != b.inTheWay ? a.inTheWay < b.inTheWay : a.crowds < b.crowds;
}

// A group's lesson at a slot, as one number.
std::uint64_t SlotKey(const void* group, int slot)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(group)) * zem::kSlotCount +
           static_cast<std::uint64_t>(slot);
}

int LessonsIn(const std::vector<Unit>& units)
{
    int lessons = 0;
    for (const Unit& unit : units)
        lessons += unit.length;
    return lessons;
}

// The walk's random numbers: each walk of a repair starts from its own seed, so that a seeded run
// repeats and a walk that starts again goes other ways.
constexpr unsigned kWalkSeed = 20261212;

class Repair {
public:
    Repair(CTaskHelper& helper, const CAutoRange* range, const LostLessonRepairBounds& bounds)
        : m_helper(helper), m_rules(*helper.GetRules()), m_task(*helper.GetTask()), m_range(range), m_bounds(bounds),
          m_left(bounds.tries)
    {
        const std::size_t levels =
                static_cast<std::size_t>(std::max({bounds.depth, bounds.deeperDepth, bounds.walkDepth, 0})) + 1;
        m_candidates.resize(levels);
        m_inTheWay.resize(levels);
    }

    // Lessons of the plan as one unit of the given length, in the round's way of counting a day's
    // lessons, with up to `tries` placements tried; deeper searches only when shallower ones fail.
    bool PlaceLost(const CPlanRules& plan, int length, LostLessonRound round, int tries)
    {
        if (!Movable(plan))
            return false;
        m_round = round;
        const Unit unit{&plan, length, zem::InternId(plan.plan->GetSpecialRoomId()), true};
        return PlaceUpTo(unit, round == LostLessonRound::EvenSpread ? m_bounds.depth : m_bounds.deeperDepth, tries);
    }

    // Each way of counting a day's lessons has a budget of tries of its own: the later ones run only
    // where the first one failed.
    void StartRound(int tries) { m_left = tries; }

    const std::vector<const CPlanRules*>& MovedOnAnyDay() const { return m_moved; }
    // A walk that starts again has fewer tries: it starts from a better step than the first.
    void StartWalk(int walk)
    {
        m_random.seed(kWalkSeed + static_cast<unsigned>(walk));
        m_walkTries = walk == 0 ? m_bounds.walkTries : m_bounds.walkAgainTries;
    }

    bool OutOfTries() const { return m_left <= 0 || m_leftForLesson <= 0 || m_helper.IsStopping(); }

    // Every change this repair made to the tables, undone.
    void UndoAll()
    {
        Undo(0, 0);
        m_moved.clear();
    }

    // The walk after the rounds: the lost units go in a queue; each step puts one of them where the
    // fewest lessons are in its way and queues those lessons instead, so that several lessons may be
    // out of the tables at once, which a chain of single moves never allows. A lesson just placed may
    // not be moved again, nor one just moved go back, for a few steps. It ends with the tables of its
    // best step: the fewest lessons out, none of a plan that was not lost before. Returns how many
    // lessons of each lost plan it placed.
    std::vector<std::pair<const CPlanRules*, int>> Walk(std::vector<Unit> queue, bool anyDay);

private:
    bool Place(const Unit& unit, int depth);
    bool TryAt(const Unit& unit, const tagTABLE_NODE& first, int depth);
    void ListCandidates(const Unit& unit, int depth, std::vector<Candidate>& out);
    // The lessons in the unit's way at the start; false when one may not move, or as soon as there
    // are more than `most`.
    bool CollectInTheWay(const Unit& unit, const tagTABLE_NODE& first, std::vector<InTheWay>& out,
                         std::size_t most = SIZE_MAX);
    bool AddInTheWay(const Unit& unit, CCourseTable& table, const tagTABLE_NODE& node, std::vector<InTheWay>& out);
    bool CanPut(const Unit& unit, const tagTABLE_NODE& first);
    void Put(const CPlanRules& plan, const tagTABLE_NODE& node, zem::IdHandle room, bool record);
    void Remove(const CPlanRules& plan, const tagTABLE_NODE& node, bool record);
    void Undo(std::size_t mark, std::size_t lockMark);
    bool Movable(const CPlanRules& plan);
    bool Locked(const CPlanRules& plan, int slot) const;
    // Places the unit with up to `tries` placements tried, deeper searches only when shallower ones
    // fail.
    bool PlaceUpTo(const Unit& unit, int deepest, int tries)
    {
        m_leftForLesson = tries;
        for (int depth = 0; depth <= deepest; ++depth) {
            m_locked.clear();
            if (Place(unit, depth))
                return true;
            if (OutOfTries())
                break;
        }
        return !m_helper.IsStopping() && (PlaceByChainOfOne(unit, false) || PlaceByChainOfOne(unit, true));
    }
    // The rounds' search for one unit of the walk, shallower and with fewer tries.
    bool PlaceByChain(const Unit& unit) { return PlaceUpTo(unit, m_bounds.walkDepth, m_bounds.walkTriesPerLesson); }
    // A single lesson placed by a chain of single moves: it takes a period where one lesson is in its
    // way (its class's there, or one its teacher gives elsewhere), that lesson takes another period
    // where one is in its way, and so on until one takes a period where none is. A search over every
    // chain, shortest first, however long, since each link moves one lesson only. Every placement
    // passes the helper's checks and the day limits; a chain that fails them is undone and its last
    // link passed over. Where no such chain ends at a free period, `closing` lets one end at a period
    // an earlier link of it leaves: lessons of full weeks change places.
    bool PlaceByChainOfOne(const Unit& unit, bool closing);
    // A lesson the chain moves: where it is, and which link moved it out by taking that period.
    struct Link {
        Unit unit;
        tagTABLE_NODE from{};
        int previous = -1;
    };
    // The one lesson in the way of the `k`th link's lesson at the node, or none; false when more, or
    // one that may not move alone. When `closing`, lessons the links before it move out are not in
    // its way.
    bool OneInTheWay(const std::vector<Link>& links, std::size_t k, const tagTABLE_NODE& node, bool closing,
                     std::vector<InTheWay>& out);
    bool ApplyChain(const std::vector<Link>& links, int last, const tagTABLE_NODE& free);
    // Whether the lesson's own rules and its plan's days leave it a start other than where it is.
    bool HasOtherStart(const InTheWay& lesson);
    // A walk's choice of where the unit goes; false when no slot takes it.
    bool WalkStep(const Unit& unit, std::vector<Unit>& queue);
    bool TryWalkStep(const Unit& unit, std::vector<Unit>& queue);
    int LessonsOnDay(const CPlanRules& plan, int day) const;
    void DaysOf(const Unit& unit, int* dayFree, bool* crowds);
    // Every start the unit's day limit and its plans' own rules allow, and whether it crowds the day.
    template <class Visit>
    void ForEachStart(const Unit& unit, Visit visit)
    {
        const CSchoolStructure& week = m_task.GetSchoolStructure();
        int dayFree[zem::kDayCount];
        bool crowds[zem::kDayCount];
        DaysOf(unit, dayFree, crowds);
        ForEachSlot(week, [&](const tagTABLE_NODE& first) {
            if (dayFree[first.day] < unit.length ||
                first.section + unit.length > week.GetSectionNodeMaxCount(first.segment))
                return;
            bool allowed = true;
            for (int i = 0; i < unit.length && allowed; ++i) {
                const int slot = SlotOf(Shifted(first, i));
                ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { allowed = allowed && member.allowed[slot]; });
            }
            if (allowed)
                visit(first, crowds[first.day]);
        });
    }
    int DayLimit(const Unit& unit) const;
    int SpreadLimit(const Unit& unit) const;
    // What the search asks of a plan at every slot, looked up once: its partners' rules and whether
    // its lessons may move.
    struct Known {
        bool read = false;
        bool movable = false;
        std::vector<const CPlanRules*> partners;
    };
    const Known& KnownOf(const CPlanRules& plan)
    {
        if (plan.id >= m_known.size())
            m_known.resize(plan.id + 1);
        Known& entry = m_known[plan.id];
        if (!entry.read) {
            for (CCourseInfo* partner : plan.partners)
                if (const CPlanRules* rules = m_rules.Plan(partner))
                    entry.partners.push_back(rules);
            entry.movable = MovableGroup(plan, entry.partners);
            entry.read = true;
        }
        return entry;
    }
    const std::vector<const CPlanRules*>& PartnersOf(const CPlanRules& plan) { return KnownOf(plan).partners; }
    bool MovableGroup(const CPlanRules& plan, const std::vector<const CPlanRules*>& partners) const;
    template <class Visit>
    void ForEachInGroup(const CPlanRules& plan, Visit visit)
    {
        visit(plan);
        if (!plan.partners.empty())
            for (const CPlanRules* partner : PartnersOf(plan))
                visit(*partner);
    }

    CTaskHelper& m_helper;
    CPlacementRules& m_rules;
    CScheduleTask& m_task;
    const CAutoRange* m_range;
    LostLessonRepairBounds m_bounds;
    LostLessonRound m_round = LostLessonRound::EvenSpread;
    int m_left;
    int m_leftForLesson = 0;
    std::vector<Step> m_steps;
    std::vector<std::pair<const void*, int>> m_locked;  // lessons placed in this search, by group and slot
    // One list per depth: a nested call works one level down and leaves the caller's list alone.
    std::vector<std::vector<Candidate>> m_candidates;
    std::vector<std::vector<InTheWay>> m_inTheWay;
    std::vector<Known> m_known;  // by plan handle
    // The walk's memory, by group and slot: until which step a lesson placed there stays, and until
    // which step a lesson moved away from there may not come back.
    std::unordered_map<std::uint64_t, int> m_stays;
    std::unordered_map<std::uint64_t, int> m_keptAway;
    int m_step = 0;
    std::vector<const CPlanRules*> m_moved;  // plans placed in the round that may crowd a day
    bool m_forget = false;
    std::mt19937 m_random{kWalkSeed};
    int m_walkTries = m_bounds.walkTries;  // of the walk under way
};

bool Repair::Movable(const CPlanRules& plan) { return KnownOf(plan).movable; }

bool Repair::MovableGroup(const CPlanRules& plan, const std::vector<const CPlanRules*>& partners) const
{
    auto movable = [&](const CPlanRules& member) {
        return member.complete && member.cls && (!m_range || m_range->IsCourseIn(member.plan));
    };
    return movable(plan) && std::all_of(partners.begin(), partners.end(),
                                        [&](const CPlanRules* partner) { return movable(*partner); });
}

bool Repair::Locked(const CPlanRules& plan, int slot) const
{
    const void* group = GroupOf(plan);
    if (!m_stays.empty() && !m_forget) {
        const auto stays = m_stays.find(SlotKey(group, slot));
        if (stays != m_stays.end() && stays->second > m_step)
            return true;
    }
    return std::any_of(m_locked.begin(), m_locked.end(),
                       [&](const auto& entry) { return entry.first == group && entry.second == slot; });
}

// For each day: how many more lessons of the unit's plan (its partners' too) it takes, and whether
// they would go beyond the plan's spreading.
void Repair::DaysOf(const Unit& unit, int* dayFree, bool* crowds)
{
    const int limit = DayLimit(unit);
    const int spread = SpreadLimit(unit);
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    for (int day = 0; day < zem::kDayCount; ++day) {
        // Only the days in use have slots to start on.
        if (!week.IsDayInUse(day)) {
            dayFree[day] = 0;
            crowds[day] = false;
            continue;
        }
        int used = 0;
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { used = std::max(used, LessonsOnDay(member, day)); });
        dayFree[day] = limit - used;
        crowds[day] = used + unit.length > spread;
    }
}

int Repair::LessonsOnDay(const CPlanRules& plan, int day) const
{
    return plan.plan->GetTable(true).GetUsedNodeCount(day);
}

// A block goes to a day its plan does not use; a single lesson first to a day with fewer of its
// lessons than an even spread over the week gives, so that the repair does not crowd a day the tries
// kept light, then up to the plan's daily maximum. Without strict spreading the lost lesson itself
// may at last go to any day, as the relaxed pass places it, and at the very last so may a single
// lesson in its way: spreading is then a wish, and a lesson placed counts for more.
int Repair::DayLimit(const Unit& unit) const
{
    if ((m_round == LostLessonRound::AnyDay && unit.lost) ||
        (m_round == LostLessonRound::Crowded && (unit.lost || unit.length == 1)))
        return zem::kSlotCount;
    return SpreadLimit(unit);
}

// The day limit of the rounds that keep the plans' spreading.
int Repair::SpreadLimit(const Unit& unit) const
{
    if (unit.length > 1)
        return unit.length;
    const CPlanRules& plan = *unit.plan;
    if (m_round != LostLessonRound::EvenSpread)
        return std::max(plan.dayMax, 1);
    const CWeekCount& count = plan.plan->GetWeekCount();
    const int lessons = count.GetWholeCount() + (count.HasHalfNode() ? 1 : 0);
    const int days = std::max(m_task.GetSchoolStructure().GetWeekDayCount(), 1);
    return std::min(std::max((lessons + days - 1) / days, 1), std::max(plan.dayMax, 1));
}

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
    const int most = depth > 0 ? kMaxInTheWay * unit.length : 0;
    std::vector<InTheWay>& inTheWay = m_inTheWay[static_cast<std::size_t>(depth)];
    ForEachStart(unit, [&](const tagTABLE_NODE& first, bool crowds) {
        if (CollectInTheWay(unit, first, inTheWay, static_cast<std::size_t>(most)))
            out.push_back({first, static_cast<int>(inTheWay.size()), crowds});
    });
    std::stable_sort(out.begin(), out.end(), Better);
}

bool Repair::CollectInTheWay(const Unit& unit, const tagTABLE_NODE& first, std::vector<InTheWay>& out,
                             std::size_t most)
{
    out.clear();
    bool movable = true;
    for (int i = 0; i < unit.length && movable; ++i) {
        const tagTABLE_NODE node = Shifted(first, i);
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
            if (!movable)
                return;
            CCourseTable& table = member.cls->GetTable(true);
            // Where nothing may be in the way, a taken period is enough to pass the start over.
            if (table.IsUsed(node))
                movable = most > 0 && AddInTheWay(unit, table, node, out) && out.size() <= most;
            for (const CTeacherRules* teacher : member.teachers) {
                const CCourseTable& busy = teacher->teacher->GetTable(true);
                if (!movable || !busy.IsUsed(node))
                    continue;
                const CCourseTableNode& cell = busy.GetNode(node);
                const zem::IdHandle lesson =
                    cell.GetCourseHandle(1) != zem::kNoId ? cell.GetCourseHandle(1) : cell.GetCourseHandle(2);
                const CPlanRules* other = lesson == zem::kNoId ? nullptr : m_rules.Plan(lesson);
                if (other && GroupOf(*other) == GroupOf(*unit.plan))
                    continue;
                movable = most > 0 && other && other->cls && AddInTheWay(unit, other->cls->GetTable(true), node, out) &&
                          out.size() <= most;
            }
        });
    }
    return movable;
}

// The class's lesson at the node, with the rest of its block, unless it may not move.
bool Repair::AddInTheWay(const Unit& unit, CCourseTable& table, const tagTABLE_NODE& node, std::vector<InTheWay>& out)
{
    const CCourseTableNode& cell = table.GetNode(node);
    const CPlanRules* plan = cell.IsInterleave() ? nullptr : m_rules.PlanOfSlot(cell, 0);
    if (!plan || GroupOf(*plan) == GroupOf(*unit.plan) || !Movable(*plan))
        return false;
    auto holds = [&](int section) {
        if (section < 0 || section >= zem::kSectionCount)
            return false;
        const CCourseTableNode& other = table.GetNode(node.day, node.segment, section);
        return table.IsUsed(node.day, node.segment, section) && !other.IsInterleave() &&
               other.GetCourseHandle(1) == plan->id;
    };
    int low = node.section;
    int high = node.section;
    if (plan->plan->GetContinuousNodes() > 1) {
        while (holds(low - 1))
            --low;
        while (holds(high + 1))
            ++high;
    }
    const tagTABLE_NODE first{node.day, node.segment, low};
    for (int section = low; section <= high; ++section) {
        const int slot = SlotOf(node.day, node.segment, section);
        if (plan->preset[slot] || Locked(*plan, slot))
            return false;
    }
    for (const InTheWay& known : out)
        if (GroupOf(*known.unit.plan) == GroupOf(*plan) && known.first == first)
            return true;
    out.push_back({Unit{plan, high - low + 1, cell.GetRoomHandle(1)}, first});
    return true;
}

bool Repair::CanPut(const Unit& unit, const tagTABLE_NODE& first)
{
    bool can = true;
    for (int i = 0; i < unit.length && can; ++i) {
        const tagTABLE_NODE node = Shifted(first, i);
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
            CCourseTable& table = member.cls->GetTable(true);
            can = can && !table.IsUsed(node) && m_helper.CanPlaceCourse(&table, node, 0, member.plan, zem::IdText(unit.room));
        });
    }
    return can;
}

void Repair::Put(const CPlanRules& plan, const tagTABLE_NODE& node, zem::IdHandle roomId, bool record)
{
    for (const CPlanRules* partner : PartnersOf(plan))
        m_helper.SetCourseNode(*partner, roomId, node, 0);
    m_helper.SetCourseNode(plan, roomId, node, 0);
    if (record)
        m_steps.push_back({true, &plan, node, roomId});
    if (m_round >= LostLessonRound::AnyDay && std::find(m_moved.begin(), m_moved.end(), &plan) == m_moved.end())
        m_moved.push_back(&plan);
}

void Repair::Remove(const CPlanRules& plan, const tagTABLE_NODE& node, bool record)
{
    CCourseTable& table = plan.cls->GetTable(true);
    CCourseTableNode& cell = table.GetNode(node);
    if (record)
        m_steps.push_back({false, &plan, node, cell.GetRoomHandle(1)});
    m_helper.RemoveCourseWithPartners(&table, &cell, node, 0);
}

void Repair::Undo(std::size_t mark, std::size_t lockMark)
{
    while (m_steps.size() > mark) {
        const Step step = std::move(m_steps.back());
        m_steps.pop_back();
        if (step.placed)
            Remove(*step.plan, step.node, false);
        else
            Put(*step.plan, step.node, step.room, false);
    }
    m_locked.resize(lockMark);
}

// How many steps a lesson just placed stays, and a lesson just moved keeps away from where it was.
constexpr int kWalkMemory = 6;
// Every so many steps the walk tries chains for every lesson out, not only for those just moved out.
constexpr int kWalkAllOutEvery = 10;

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
    auto keepIfBest = [&] {
        std::map<const void*, int> out;
        for (const Unit& unit : queue)
            if ((out[GroupOf(*unit.plan)] += unit.length) > lostAtStart[GroupOf(*unit.plan)])
                return;
        if (LessonsIn(queue) < LessonsIn(best)) {
            best = queue;
            bestMark = m_steps.size();
        }
    };
    std::vector<Unit> waiting;  // units no slot took since the last placement
    m_left = m_walkTries;
    std::size_t fresh = 0;  // units from here on went out in the last step
    for (m_step = 1; m_left > 0 && !queue.empty() && !m_helper.IsStopping(); ++m_step) {
        // What the memory no longer holds goes, so that the searches ask a small memory.
        if (m_step % kWalkMemory == 0) {
            auto over = [&](const auto& entry) { return entry.second <= m_step; };
            std::erase_if(m_stays, over);
            std::erase_if(m_keptAway, over);
        }
        // Every unit out that a short chain of moves places goes back first: those just moved out
        // at each step, all of them now and then.
        const std::size_t from = m_step % kWalkAllOutEvery == 1 ? 0 : std::min(fresh, queue.size());
        for (std::size_t k = queue.size(); k-- > from && k < queue.size() && !m_helper.IsStopping();)
            if (PlaceByChain(queue[k])) {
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
            m_stays.clear();
            m_keptAway.clear();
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
    m_stays.clear();
    m_keptAway.clear();
    m_step = 0;
    return PlacedByPlan(start, best);
}

// How often a chain of single moves is searched again after the helper's checks refused one.
constexpr int kChainRetries = 8;
// Lessons out a chain search looks at, at most.
constexpr std::size_t kChainLinks = 3000;

bool Repair::PlaceByChainOfOne(const Unit& unit, bool closing)
{
    if (unit.length != 1 || unit.plan->combined || !unit.plan->partners.empty())
        return false;
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    std::vector<InTheWay> inTheWay;
    using Key = std::pair<const void*, int>;  // a lesson by its class and slot; the placed one by none
    std::vector<std::pair<Key, int>> refused;  // a lesson and a slot it may not go to
    for (int attempt = 0; attempt <= kChainRetries && !m_helper.IsStopping(); ++attempt) {
        std::vector<Link> links{{unit, {}, -1}};
        std::set<Key> seen;
        int goal = -1;
        tagTABLE_NODE free{};
        for (std::size_t k = 0; k < links.size() && k < kChainLinks && goal < 0; ++k) {
            const Link link = links[k];
            const bool out = link.previous >= 0;
            const Key key{out ? link.unit.plan->cls : nullptr, SlotOf(link.from)};
            ForEachSlot(week, [&](const tagTABLE_NODE& to) {
                if (goal >= 0 || (out && to == link.from) || !link.unit.plan->allowed[SlotOf(to)])
                    return;
                if ((!out || to.day != link.from.day) &&
                    LessonsOnDay(*link.unit.plan, to.day) + 1 > DayLimit(link.unit))
                    return;
                if (std::find(refused.begin(), refused.end(), std::pair{key, SlotOf(to)}) != refused.end() ||
                    !OneInTheWay(links, k, to, closing, inTheWay))
                    return;
                if (inTheWay.empty()) {
                    goal = static_cast<int>(k);
                    free = to;
                } else if (seen.insert({inTheWay.front().unit.plan->cls, SlotOf(inTheWay.front().first)}).second) {
                    links.push_back({inTheWay.front().unit, inTheWay.front().first, static_cast<int>(k)});
                }
            });
        }
        if (goal < 0)
            return false;
        if (ApplyChain(links, goal, free))
            return true;
        const Link& last = links[static_cast<std::size_t>(goal)];
        refused.push_back({{last.previous >= 0 ? last.unit.plan->cls : nullptr, SlotOf(last.from)}, SlotOf(free)});
    }
    return false;
}

// Whether two lessons would clash at one period: the same class or a teacher of both.
bool Meet(const CPlanRules& a, const CPlanRules& b)
{
    if (a.cls == b.cls)
        return true;
    return std::any_of(a.teachers.begin(), a.teachers.end(), [&](const CTeacherRules* teacher) {
        return std::find(b.teachers.begin(), b.teachers.end(), teacher) != b.teachers.end();
    });
}

bool Repair::OneInTheWay(const std::vector<Link>& links, std::size_t k, const tagTABLE_NODE& node, bool closing,
                         std::vector<InTheWay>& out)
{
    const Unit& mover = links[k].unit;
    // Closing, a lesson that is in the way now may be gone by the time the mover comes.
    if (!CollectInTheWay(mover, node, out, closing ? SIZE_MAX : 1))
        return false;
    for (int j = static_cast<int>(k); closing && j > 0; j = links[static_cast<std::size_t>(j)].previous) {
        const Link& link = links[static_cast<std::size_t>(j)];
        const auto left = std::find_if(out.begin(), out.end(), [&](const InTheWay& lesson) {
            return lesson.unit.plan == link.unit.plan && lesson.first == link.from;
        });
        if (left == out.end())
            continue;
        // The lesson that takes the period it leaves would meet the mover there.
        if (Meet(*links[static_cast<std::size_t>(link.previous)].unit.plan, *mover.plan))
            return false;
        out.erase(left);
    }
    if (out.size() > 1)
        return false;
    return out.empty() || (out.front().unit.length == 1 && !out.front().unit.plan->combined);
}

// Moves every lesson of the chain ending at `last` out, then each to the period the next one left,
// the placed lesson first and the last one to the free period; undoes it all when a placement fails
// the checks or a day limit.
bool Repair::ApplyChain(const std::vector<Link>& links, int last, const tagTABLE_NODE& free)
{
    std::vector<std::size_t> chain;
    for (int k = last; k >= 0; k = links[static_cast<std::size_t>(k)].previous)
        chain.insert(chain.begin(), static_cast<std::size_t>(k));
    const std::size_t mark = m_steps.size();
    const std::size_t lockMark = m_locked.size();
    for (std::size_t k = 1; k < chain.size(); ++k)
        Remove(*links[chain[k]].unit.plan, links[chain[k]].from, true);
    bool fits = true;
    for (std::size_t k = 0; k < chain.size() && fits; ++k) {
        const Unit& mover = links[chain[k]].unit;
        const tagTABLE_NODE to = k + 1 < chain.size() ? links[chain[k + 1]].from : free;
        fits = CanPut(mover, to) && LessonsOnDay(*mover.plan, to.day) + 1 <= DayLimit(mover);
        if (fits)
            Put(*mover.plan, to, mover.room, true);
    }
    if (!fits)
        Undo(mark, lockMark);
    return fits;
}

bool Repair::HasOtherStart(const InTheWay& lesson)
{
    const Unit& unit = lesson.unit;
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    const int limit = DayLimit(unit);
    bool found = false;
    ForEachSlot(week, [&](const tagTABLE_NODE& first) {
        if (found || first == lesson.first || first.section + unit.length > week.GetSectionNodeMaxCount(first.segment))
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
                allowed = allowed && member.allowed[slot] && !member.preset[slot];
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
    m_forget = true;
    const bool placed = TryWalkStep(unit, queue);
    m_forget = false;
    return placed;
}

bool Repair::TryWalkStep(const Unit& unit, std::vector<Unit>& queue)
{
    std::vector<Candidate>& candidates = m_candidates[0];
    candidates.clear();
    std::vector<InTheWay>& inTheWay = m_inTheWay[0];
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
        const auto away = m_keptAway.find(SlotKey(group, SlotOf(first)));
        if (lessons > 0 && !m_forget && away != m_keptAway.end() && away->second > m_step)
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
        const int memory = kWalkMemory + static_cast<int>(m_random() % kWalkMemory);
        for (int i = 0; i < unit.length; ++i) {
            Put(*unit.plan, Shifted(candidate.first, i), unit.room, true);
            m_stays[SlotKey(group, SlotOf(Shifted(candidate.first, i)))] = m_step + memory;
        }
        for (const InTheWay& lesson : inTheWay) {
            m_keptAway[SlotKey(GroupOf(*lesson.unit.plan), SlotOf(lesson.first))] = m_step + memory;
            queue.push_back(lesson.unit);
        }
        return true;
    }
    return false;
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

}  // namespace

namespace {

// How the engine cuts a plan's lessons into pieces: whole blocks while the plan's single lessons do
// not cover what is left; shorter pieces only where the plan has single lessons besides its blocks.
struct Pieces {
    explicit Pieces(const CCourseInfo& plan)
        : whole(plan.GetWeekCount().GetWholeCount()), rule(BlockRuleOf(plan, whole)),
          extraSingles(rule.mayFallBack ? whole - plan.GetContinuousTimes() * rule.nodes : 0)
    {
    }
    int Next(int left) const { return extraSingles >= left ? 1 : std::min(rule.nodes, left); }

    int whole;
    BlockRule rule;
    int extraSingles;  // the single lessons beside the blocks, as the engine counts them
};

// A combined class's lost lesson is listed under each of its plans: true only the first time one of
// them comes, so that it is placed once, with its partners.
bool FirstOfItsGroup(const CPlanRules& plan, std::vector<const CCombineClass*>& done)
{
    if (!plan.combined)
        return true;
    if (std::find(done.begin(), done.end(), plan.combined) != done.end())
        return false;
    done.push_back(plan.combined);
    return true;
}

// Places up to `lost` whole lessons of the plan in the round; returns how many. A plan with blocks
// takes them as whole blocks while its single lessons do not cover what is left, as the engine
// places them, and falls back to shorter pieces only where the plan has single lessons besides its
// blocks.
int PlaceLessonsOf(Repair& repair, const CPlanRules& plan, int lost, LostLessonRound round, int tries)
{
    const Pieces pieces(*plan.plan);
    const BlockRule& rule = pieces.rule;
    int left = lost;
    while (left > 0) {
        const int length = pieces.Next(left);
        int placed = 0;
        for (int piece = length; piece >= 1 && placed == 0; --piece) {
            if (repair.PlaceLost(plan, piece, round, tries))
                placed = piece;
            else if (!rule.mayFallBack || repair.OutOfTries())
                break;
        }
        if (placed == 0)
            break;
        left -= placed;
    }
    return lost - left;
}

// A plan placed beyond its daily maximum is listed as not evenly distributed, partners too.
void NoteCrowdedDays(CScheduleTask& task, const CPlanRules& plan)
{
    auto note = [&](const CCourseInfo& course) {
        const int most = std::max(task.GetOneDayMaxNodes(&course), 1);
        for (int day = 0; day < zem::kDayCount; ++day)
            if (course.GetTable(true).IsDayUsed(day, most + 1)) {
                AddUniqueString(task.GetLastReportInfo().GetTempUnDistributionCourse(), course.GetId());
                return;
            }
    };
    note(*plan.plan);
    for (const CCourseInfo* partner : plan.partners)
        note(*partner);
}

// Takes what was placed off the entry; remembers an entry that is now empty.
void TakeOff(CReportInfo::CourseLostMap& lost, const std::string& planId, int placed, std::vector<std::string>& emptied)
{
    auto entry = lost.find(planId);
    if (entry == lost.end())
        return;
    CWeekCount& count = entry->second;
    count.SetWholeCount(std::max(0, count.GetWholeCount() - placed));
    if (count.IsEmpty() && std::find(emptied.begin(), emptied.end(), planId) == emptied.end())
        emptied.push_back(planId);
}

}  // namespace

namespace {

// One walk over the lost lessons in a round's way of counting a day's lessons.
struct Sweep {
    LostLessonRound round;
    int triesPerLesson;
};

// The lost plans in the list's order; after the first round those with the fewest slots their own
// rules allow come first, so that a lesson with little choice finds its slots still to be had.
std::vector<std::pair<std::string, const CPlanRules*>> LostPlans(CTaskHelper& helper, LostLessonRound round)
{
    CScheduleTask& task = *helper.GetTask();
    std::vector<std::pair<std::string, const CPlanRules*>> plans;
    for (const auto& [planId, count] : task.GetLastReportInfo().GetTempCourseLostInfo()) {
        CCourseInfo* plan = task.FindCourse(planId);
        if (const CPlanRules* rules = plan ? helper.GetRules()->Plan(plan) : nullptr; rules && count.GetWholeCount() > 0)
            plans.emplace_back(planId, rules);
    }
    if (round != LostLessonRound::EvenSpread)
        std::stable_sort(plans.begin(), plans.end(), [](const auto& a, const auto& b) {
            return a.second->allowed.count() < b.second->allowed.count();
        });
    return plans;
}

int RunSweep(CTaskHelper& helper, Repair& repair, const Sweep& sweep, std::vector<std::string>& emptied)
{
    CScheduleTask& task = *helper.GetTask();
    CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetTempCourseLostInfo();
    int placed = 0;
    // A combined class's lesson placed is taken off every partner's list.
    std::vector<const CCombineClass*> combinedDone;
    for (const auto& [planId, planRules] : LostPlans(helper, sweep.round)) {
        if (helper.IsStopping())
            break;
        const auto entry = lost.find(planId);
        if (entry == lost.end() || entry->second.GetWholeCount() <= 0 || !FirstOfItsGroup(*planRules, combinedDone))
            continue;
        const int lessons =
                PlaceLessonsOf(repair, *planRules, entry->second.GetWholeCount(), sweep.round, sweep.triesPerLesson);
        if (lessons == 0)
            continue;
        placed += lessons;
        TakeOff(lost, planId, lessons, emptied);
        for (CCourseInfo* partner : planRules->partners)
            TakeOff(lost, partner->GetId(), lessons, emptied);
    }
    return placed;
}

// The lessons the rounds left, as units the engine would place: whole blocks while the plan's single
// lessons do not cover what is left.
std::vector<Unit> LostUnits(CTaskHelper& helper)
{
    std::vector<Unit> units;
    std::vector<const CCombineClass*> combinedDone;
    CReportInfo::CourseLostMap& lost = helper.GetTask()->GetLastReportInfo().GetTempCourseLostInfo();
    for (const auto& [planId, plan] : LostPlans(helper, LostLessonRound::DayMaximum)) {
        const int lessons = lost[planId].GetWholeCount();
        if (lessons <= 0 || !plan->complete || !plan->cls || !FirstOfItsGroup(*plan, combinedDone))
            continue;
        const Pieces pieces(*plan->plan);
        for (int left = lessons; left > 0;) {
            const int length = pieces.Next(left);
            units.push_back(Unit{plan, length, zem::InternId(plan->plan->GetSpecialRoomId()), true});
            left -= length;
        }
    }
    // The walk takes the last unit first: the one with the least choice goes last in the list.
    std::reverse(units.begin(), units.end());
    return units;
}

// The whole lessons still lost, a combined class's once.
int LessonsLost(CTaskHelper& helper)
{
    int lessons = 0;
    std::vector<const CCombineClass*> combinedDone;
    for (const auto& [planId, count] : helper.GetTask()->GetLastReportInfo().GetTempCourseLostInfo()) {
        CCourseInfo* plan = helper.GetTask()->FindCourse(planId);
        const CPlanRules* rules = plan ? helper.GetRules()->Plan(plan) : nullptr;
        if (!rules || FirstOfItsGroup(*rules, combinedDone))
            lessons += count.GetWholeCount();
    }
    return lessons;
}

int RunWalk(CTaskHelper& helper, Repair& repair, const std::vector<Unit>& units, std::vector<std::string>& emptied)
{
    CScheduleTask& task = *helper.GetTask();
    const bool anyDay = !task.GetTaskSetting().GetStrictDistribution();
    int placed = 0;
    CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetTempCourseLostInfo();
    for (const auto& [plan, lessons] : repair.Walk(units, anyDay)) {
        if (lessons <= 0)
            continue;
        placed += lessons;
        TakeOff(lost, plan->plan->GetId(), lessons, emptied);
        for (CCourseInfo* partner : plan->partners)
            TakeOff(lost, partner->GetId(), lessons, emptied);
    }
    return placed;
}

// The walks: the first from what the rounds left, each next one from the best step of the one
// before, while no more than a few lessons are out; the last lessons of a nearly complete timetable
// are the hardest, and a walk that starts again with other random numbers goes other ways.
int RunWalks(CTaskHelper& helper, Repair& repair, const LostLessonRepairBounds& bounds, int unplaceable,
             std::vector<std::string>& emptied)
{
    int placed = 0;
    for (int walk = 0; walk < std::max(bounds.walks, 1) && !helper.IsStopping() && LessonsLost(helper) > unplaceable;
         ++walk) {
        const std::vector<Unit> units = LostUnits(helper);
        if (units.empty() || (walk > 0 && LessonsIn(units) > bounds.fewLeft))
            break;
        repair.StartWalk(walk);
        placed += RunWalk(helper, repair, units, emptied);
    }
    return placed;
}

// The quick repair's bounds: fewer tries for each lesson and for each walk.
LostLessonRepairBounds QuickBounds(const LostLessonRepairBounds& bounds)
{
    LostLessonRepairBounds quick = bounds;
    quick.triesPerLesson = bounds.quickTriesPerLesson;
    quick.walkTries = std::min(bounds.walkTries, bounds.quickWalkTries);
    quick.walkAgainTries = std::min(bounds.walkAgainTries, bounds.quickWalkTries);
    return quick;
}

// The rounds' sweeps over the lost lessons, then the walks; a quick repair walks only when a few
// lessons are left.
int RunRepair(CTaskHelper& helper, Repair& repair, const LostLessonRepairBounds& bounds, bool quick, int unplaceable,
              std::vector<std::string>& emptied)
{
    // Each round goes over what the ones before it left. A lesson the rounds leave is the walks' to
    // place: more tries for it in a second sweep placed none the walks did not.
    const int tries = bounds.triesPerLesson;
    std::vector<Sweep> sweeps{{LostLessonRound::EvenSpread, tries}, {LostLessonRound::DayMaximum, tries}};
    if (!helper.GetTask()->GetTaskSetting().GetStrictDistribution()) {
        sweeps.push_back({LostLessonRound::AnyDay, tries});
        sweeps.push_back({LostLessonRound::Crowded, tries});
    }
    int placed = 0;
    // What no timetable holds is not searched for.
    for (std::size_t k = 0; k < sweeps.size() && !helper.IsStopping() && LessonsLost(helper) > unplaceable; ++k) {
        if (k == 0 || sweeps[k - 1].round != sweeps[k].round)
            repair.StartRound(k == 0 ? bounds.tries : bounds.laterTries);
        placed += RunSweep(helper, repair, sweeps[k], emptied);
    }
    if (bounds.walkTries > 0 && !helper.IsStopping() && (!quick || LessonsLost(helper) <= bounds.fewLeft))
        placed += RunWalks(helper, repair, bounds, unplaceable, emptied);
    return placed;
}

}  // namespace

int RepairLostLessons(CTaskHelper& helper, const CAutoRange* range, const LostLessonRepairBounds& bounds)
{
    CScheduleTask* task = helper.GetTask();
    if (!task)
        return 0;
    CReportInfo::CourseLostMap& lost = task->GetLastReportInfo().GetTempCourseLostInfo();
    const int unplaceable = UnplaceableLessons(helper, range);
    std::vector<std::string> emptied;
    int placed = 0;
    auto finish = [&](const Repair& repair) {
        // A plan whose lessons the last round put beyond its spreading is listed as not evenly
        // distributed, partners too.
        for (const CPlanRules* plan : repair.MovedOnAnyDay())
            NoteCrowdedDays(*task, *plan);
        for (const std::string& planId : emptied)
            lost.erase(planId);
        if (placed > 0 && CLog::inst()->IsEnabled())
            CLog::inst()->Log("repair", "placed %d lost lessons", placed);
        return placed;
    };
    // Most timetables the tries left a few lessons short are completed by the quick repair; one it
    // does not complete goes back as it was, so that the whole repair's result is what it would be
    // alone.
    if (bounds.quickTriesPerLesson > 0 && LessonsLost(helper) <= bounds.quickMostLost) {
        const CReportInfo::CourseLostMap before = lost;
        const LostLessonRepairBounds quickBounds = QuickBounds(bounds);
        Repair quick(helper, range, quickBounds);
        placed = RunRepair(helper, quick, quickBounds, true, unplaceable, emptied);
        if (LessonsLost(helper) <= unplaceable || helper.IsStopping())
            return finish(quick);
        quick.UndoAll();
        lost = before;
        emptied.clear();
    }
    Repair repair(helper, range, bounds);
    placed = RunRepair(helper, repair, bounds, false, unplaceable, emptied);
    return finish(repair);
}
