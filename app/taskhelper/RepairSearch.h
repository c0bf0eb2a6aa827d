#pragma once
// The repair's search state, shared by its searches: the units it places, the lessons in their way,
// the changes it makes to the tables (each undone in reverse order) and the day limits of each
// round. Each search is a unit of its own: the depth-first moves (RepairDepthSearch.cpp), the chains
// of single moves (RepairChains.cpp), the swaps of two periods (RepairSwaps.cpp), the walk
// (RepairWalk.cpp) and the reshuffle of whole days (RepairReshuffle.cpp); RepairSearch.cpp holds
// what they share; LostLessonRepair.cpp runs them over the lost lessons.
#include "app/taskhelper/LostLessonRepair.h"
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"

#include "base/Utility.h"
#include "core/Core.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace repair {

inline tagTABLE_NODE Shifted(const tagTABLE_NODE& first, int sections) { return {first.day, first.segment, first.section + sections}; }

// The plan a teacher's cell names: of its whole or odd week, else of its even week.
inline zem::IdHandle PlanHandleIn(const CCourseTableNode& cell)
{
    return cell.GetCourseHandle(1) != zem::kNoId ? cell.GetCourseHandle(1) : cell.GetCourseHandle(2);
}

// Whether the class's cell at the section of the node's segment holds the plan's lesson for the
// whole week.
inline bool HoldsAt(const CCourseTable& table, const tagTABLE_NODE& node, int section, zem::IdHandle plan)
{
    if (section < 0 || section >= zem::kSectionCount || !table.IsUsed(node.day, node.segment, section))
        return false;
    const CCourseTableNode& cell = table.GetNode(node.day, node.segment, section);
    return !cell.IsInterleave() && cell.GetCourseHandle(1) == plan;
}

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
    std::size_t listed = 0;  // where the depth search's list keeps its lessons in the way
};

// Fewest lessons in the way first, then those that keep their plan's spreading.
inline bool Better(const Candidate& a, const Candidate& b)
{
    return a.inTheWay != b.inTheWay ? a.inTheWay < b.inTheWay : a.crowds < b.crowds;
}

// The walk's memory of slots: for a group's lesson at a slot, a step. Asked at every slot a search
// looks at, where it holds a few entries at most.
class SlotMemory {
public:
    // The step kept for the group at the slot, 0 for none.
    int At(const void* group, int slot) const
    {
        if (slot < 0 || slot >= zem::kSlotCount)
            return 0;
        for (const Entry& entry : m_slots[static_cast<std::size_t>(slot)])
            if (entry.group == group)
                return entry.step;
        return 0;
    }
    void Set(const void* group, int slot, int step)
    {
        if (slot < 0 || slot >= zem::kSlotCount)
            return;
        std::vector<Entry>& entries = m_slots[static_cast<std::size_t>(slot)];
        for (Entry& entry : entries)
            if (entry.group == group) {
                entry.step = step;
                return;
            }
        entries.push_back({group, step});
        ++m_count;
    }
    // Drops the entries of steps up to the one given.
    void ForgetUpTo(int step)
    {
        for (std::vector<Entry>& entries : m_slots)
            m_count -= std::erase_if(entries, [&](const Entry& entry) { return entry.step <= step; });
    }
    void Clear()
    {
        for (std::vector<Entry>& entries : m_slots)
            entries.clear();
        m_count = 0;
    }
    bool Empty() const { return m_count == 0; }

private:
    struct Entry {
        const void* group;
        int step;
    };
    std::array<std::vector<Entry>, zem::kSlotCount> m_slots;
    std::size_t m_count = 0;
};

// Teachers marked by their place among the rules' teachers (`CTeacherPlans::index`), all unmarked
// again at once: asked for every teacher of every lesson in the way, where a list of them grows
// long with a combined lesson of many classes.
class TeacherMarks {
public:
    void Clear()
    {
        if (++m_round == 0) {
            std::fill(m_marks.begin(), m_marks.end(), 0);
            m_round = 1;
        }
    }
    // Marks the teacher; whether it was marked already.
    bool Mark(std::size_t teacher)
    {
        if (teacher >= m_marks.size())
            m_marks.resize(teacher + 1, 0);
        if (m_marks[teacher] == m_round)
            return true;
        m_marks[teacher] = m_round;
        return false;
    }
    bool Marked(std::size_t teacher) const { return teacher < m_marks.size() && m_marks[teacher] == m_round; }

private:
    std::vector<std::uint32_t> m_marks;
    std::uint32_t m_round = 1;
};

inline int LessonsIn(const std::vector<Unit>& units)
{
    int lessons = 0;
    for (const Unit& unit : units)
        lessons += unit.length;
    return lessons;
}

class Repair {
public:
    Repair(CTaskHelper& helper, const CAutoRange* range, const LostLessonRepairBounds& bounds)
        : m_helper(helper), m_rules(*helper.GetRules()), m_task(*helper.GetTask()), m_range(range), m_bounds(bounds),
          m_left(bounds.tries)
    {
        const std::size_t levels =
                static_cast<std::size_t>(std::max({bounds.depth, bounds.deeperDepth, bounds.walkDepth, 0})) + 1;
        m_depth.candidates.resize(levels);
        m_depth.inTheWay.resize(levels);
        m_depth.listed.resize(levels);
        m_depth.listedAt.resize(levels);
        m_walk.tries = bounds.walkTries;
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            m_sections[static_cast<std::size_t>(segment)] = m_task.GetSchoolStructure().GetSectionNodeMaxCount(segment);
        for (int day = 0; day < zem::kDayCount; ++day)
            if (m_task.GetSchoolStructure().IsDayInUse(day))
                m_daysInUse.push_back(day);
        // Every change the repair makes goes through the helper.
        m_helper.TrackTeacherSlots(true);
    }
    ~Repair() { m_helper.TrackTeacherSlots(false); }
    Repair(const Repair&) = delete;
    Repair& operator=(const Repair&) = delete;

    // Lessons of the plan as one unit of the given length, in the round's way of counting a day's
    // lessons, with up to `tries` placements tried; deeper searches only when shallower ones fail.
    bool PlaceLost(const CPlanRules& plan, int length, LostLessonRound round, int tries)
    {
        if (!Movable(plan))
            return false;
        m_round = round;
        const Unit unit{&plan, length, zem::InternId(plan.plan->GetSpecialRoomId()), true};
        if (m_reshuffleOnly)
            return PlaceByReshuffle(unit);
        return PlaceUpTo(unit, round == LostLessonRound::EvenSpread ? m_bounds.depth : m_bounds.deeperDepth, tries,
                         m_bounds.swapTries);
    }

    // Each way of counting a day's lessons has a budget of tries of its own: the later ones run only
    // where the first one failed.
    void StartRound(int tries) { m_left = tries; }

    const std::vector<const CPlanRules*>& MovedOnAnyDay() const { return m_moved; }
    // From now on a lost lesson is placed by the reshuffle of whole days alone: the sweep after the
    // walks, over what they left.
    void ReshuffleOnly() { m_reshuffleOnly = true; }
    // A walk that starts again from a few lessons out has fewer tries: it starts from a better step
    // than the first.
    void StartWalk(int walk, bool fewOut)
    {
        m_random.seed(m_bounds.walkSeed + static_cast<unsigned>(walk));
        m_walk.tries = walk > 0 && fewOut ? m_bounds.walkAgainTries : m_bounds.walkTries;
    }

    bool OutOfTries() const { return m_left <= 0 || m_leftForLesson <= 0 || m_helper.IsStopping(); }

    // Every change this repair made to the tables, undone.
    void UndoAll()
    {
        Undo(0, 0);
        for (const CPlanRules* plan : m_moved)
            KnownOf(*plan).moved = false;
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
    bool TryAt(const Unit& unit, const Candidate& candidate, int depth);
    void ListCandidates(const Unit& unit, int depth, std::vector<Candidate>& out);
    // The lessons in the unit's way at the start; false when one may not move, or as soon as there
    // are more than `most`.
    bool CollectInTheWay(const Unit& unit, const tagTABLE_NODE& first, std::vector<InTheWay>& out,
                         std::size_t most = SIZE_MAX);
    bool AddInTheWay(const Unit& unit, CCourseTable& table, const tagTABLE_NODE& node, int slot, std::vector<InTheWay>& out);
    bool RoomFullAt(zem::IdHandle room, const void* group, const tagTABLE_NODE& node, std::vector<zem::IdHandle>& holders);
    bool CanPut(const Unit& unit, const tagTABLE_NODE& first);
    // Every change of the tables goes through these two, each counted in `m_writes`.
    void Put(const CPlanRules& plan, const tagTABLE_NODE& node, zem::IdHandle room, bool record);
    // A plan put in a round that may crowd a day is noted once.
    void NoteMoved(const CPlanRules& plan);
    void Remove(const CPlanRules& plan, const tagTABLE_NODE& node, bool record);
    // The day of the plan (by its id, the handle its cells hold) to be counted again: a lesson of
    // it is written or taken out there.
    void Recount(zem::IdHandle id, int day)
    {
        if (id < m_dayCounts.size() && day >= 0 && day < zem::kDayCount)
            m_dayCounts[id].counted &= ~(1u << day);
    }
    static bool UsesNode(const CPlanRules& plan, const tagTABLE_NODE& node) { return plan.plan->GetTable(true).IsUsed(node); }
    void Undo(std::size_t mark, std::size_t lockMark);
    bool Movable(const CPlanRules& plan);
    bool Locked(const CPlanRules& plan, int slot) const { return Locked(GroupOf(plan), slot); }
    // Asked for every period of every lesson in the way.
    bool Locked(const void* group, int slot) const
    {
        if (!m_walk.stays.Empty() && !m_walk.forget && m_walk.stays.At(group, slot) > m_walk.step)
            return true;
        for (const auto& [lockedGroup, lockedSlot] : m_locked)
            if (lockedGroup == group && lockedSlot == slot)
                return true;
        return false;
    }
    // Places the unit with up to `tries` placements tried, deeper searches only when shallower ones
    // fail.
    bool PlaceUpTo(const Unit& unit, int deepest, int tries, int swapTries)
    {
        m_leftForLesson = tries;
        for (int depth = 0; depth <= deepest; ++depth) {
            m_locked.clear();
            if (Place(unit, depth))
                return true;
            if (OutOfTries())
                break;
        }
        return !m_helper.IsStopping() &&
               (PlaceByChainOfOne(unit, false) || PlaceByChainOfOne(unit, true) || PlaceBySwaps(unit, swapTries));
    }
    // The rounds' search for one unit of the walk, shallower and with fewer tries.
    bool PlaceByChain(const Unit& unit)
    {
        return PlaceUpTo(unit, m_bounds.walkDepth, m_bounds.walkTriesPerLesson, m_bounds.walkSwapTries);
    }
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
    // A plan's table changes only where the repair puts or takes out a lesson of it (Put, Remove),
    // which has that day counted again.
    int LessonsOnDay(const CPlanRules& plan, int day)
    {
        if (day < 0 || day >= zem::kDayCount)
            return 0;
        if (plan.id < m_dayCounts.size() && (m_dayCounts[plan.id].counted & (1u << day)))
            return m_dayCounts[plan.id].used[static_cast<std::size_t>(day)];
        return CountDay(plan, day);
    }
    int CountDay(const CPlanRules& plan, int day);
    // The sections of a segment of the week, asked at every start of every search.
    int SectionsOf(int segment) const
    {
        return segment >= 0 && segment < zem::kSegmentCount ? m_sections[static_cast<std::size_t>(segment)] : 0;
    }
    void DaysOf(const Unit& unit, int* dayFree, bool* crowds);
    // Every start the unit's day limit and its plans' own rules allow, and whether it crowds the day.
    template <class Visit>
    void ForEachStart(const Unit& unit, Visit visit)
    {
        int dayFree[zem::kDayCount];
        bool crowds[zem::kDayCount];
        DaysOf(unit, dayFree, crowds);
        StartsWithin(unit, dayFree, [&](const tagTABLE_NODE& first) {
            visit(first, crowds[first.day]);
            return false;
        });
    }
    // A start and its slot: the sections of a segment are consecutive slots.
    struct Start {
        tagTABLE_NODE node;
        int slot = 0;
    };
    // The starts its plans' own rules allow on days with room for the unit, in the week's order,
    // until a visit returns true; whether one did.
    template <class Visit>
    bool StartsWithin(const Unit& unit, const int* dayFree, Visit visit)
    {
        for (const Start& start : AllowedStarts(*unit.plan, unit.length))
            if (dayFree[start.node.day] >= unit.length && visit(start.node))
                return true;
        return false;
    }
    // The starts of a unit of the plan's group of the given length that fit their segment and that
    // the rules of every plan of the group allow, whatever the tables hold: read once for the
    // repair, since the searches ask them at every level for every lesson in the way.
    const std::vector<Start>& AllowedStarts(const CPlanRules& plan, int length);
    // The unit placed by taking every lesson of its classes out of one day or two and placing them
    // all again there (RepairReshuffle.cpp); the last search, over what the walks left.
    bool PlaceByReshuffle(const Unit& unit);
    struct Reshuffled {
        Unit unit;
        tagTABLE_NODE from{};
        int fromDay = 0;  // its group's lessons on its day before it came out
        bool placed = false;
        std::vector<tagTABLE_NODE> starts;  // those the helper's checks allow once all are out
        std::vector<std::size_t> classes;  // of the reshuffle's, those it takes a period of
    };
    void ClassesOfReshuffled(Reshuffled& entry);
    // How far a reshuffle reaches: the lost lesson's classes; those its teachers teach on its day too;
    // those they teach on either day; those the teachers of all those classes' lessons teach.
    enum class Reach { Classes, TeachersFirstDay, TeachersBothDays, Wide };
    void ReshuffledClasses(const Unit& unit, std::array<int, 2> days, Reach reach);
    bool ReshuffleDays(const Unit& unit, std::array<int, 2> days, Reach reach);
    bool AddReshuffled(CCourseTable& table, const tagTABLE_NODE& node, std::vector<Reshuffled>& units);
    void ReshuffledStarts(Reshuffled& entry, std::array<int, 2> days);
    bool StillOpen(const Reshuffled& entry, const tagTABLE_NODE& first);
    bool EnoughPeriods(std::array<int, 2> days);
    bool AssignReshuffled(std::size_t level);
    int LessonsOnDayOf(const Unit& unit, int day);
    // A single lesson placed where the lessons in its way change places with those of other periods
    // (RepairSwaps.cpp).
    bool PlaceBySwaps(const Unit& unit, int tries);
    struct Swapped {
        const CPlanRules* plan = nullptr;
        zem::IdHandle room = zem::kNoId;
        tagTABLE_NODE from{};
        tagTABLE_NODE to{};
    };
    enum class SwapCell { Free, Lesson, Fixed };
    SwapCell SwapLessonAt(CCourseTable& table, const tagTABLE_NODE& node, Swapped& out);
    bool AddSwapped(CCourseTable& table, const tagTABLE_NODE& at, const tagTABLE_NODE& to, std::vector<Swapped>& out);
    bool SwapsWith(CCourseTable& seedTable, const tagTABLE_NODE& a, const tagTABLE_NODE& b, std::vector<Swapped>& out);
    bool SwapPeriods(CCourseTable& seedTable, const tagTABLE_NODE& a, const tagTABLE_NODE& b);
    void FreePeriodsOf(const CCourseTable& owner, const tagTABLE_NODE& first, std::vector<tagTABLE_NODE>& out);
    bool FirstTaken(const Unit& unit, const tagTABLE_NODE& first, const CCourseTable*& owner, CCourseTable*& seedTable);
    bool FitsItsDay(const Unit& unit, const tagTABLE_NODE& first);
    bool FreeBySwaps(const Unit& unit, const tagTABLE_NODE& first);
    // Whether a try at the start fails at its first lesson in the way, known without its moves.
    bool FailsFirstInTheWay(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay);
    void RewriteInTheWay(const std::vector<InTheWay>& inTheWay);
    bool UndoOnlyRewrites(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay);
    bool RewrittenAt(const CPlanRules& plan, const tagTABLE_NODE& node);
    bool HeldAsPut(const CPlanRules& plan, const tagTABLE_NODE& node);
    bool NoFurtherLessons();
    bool LeftEmptyAt(const CPlanRules& plan, const tagTABLE_NODE& node, const std::vector<InTheWay>& inTheWay);
    // A table of the first lesson in the way's classes or teachers.
    struct MoverTable {
        const CCourseTable* table = nullptr;
        bool teacher = false;
    };
    // Whether the first lesson in the way finds no start free of other lessons once all of them are
    // out and the unit is in.
    bool NoFreeStartAfterMoves(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay);
    int DayLimit(const Unit& unit) const;
    int SpreadLimit(const Unit& unit) const;
    // What the search asks of a plan at every slot, looked up once: its partners' rules and whether
    // its lessons may move.
    struct Known {
        bool read = false;
        bool movable = false;
        bool moved = false;  // in m_moved
        std::vector<const CPlanRules*> partners;
    };
    Known& KnownOf(const CPlanRules& plan)
    {
        if (plan.id < m_known.size() && m_known[plan.id].read)
            return m_known[plan.id];
        return ReadKnown(plan);
    }
    Known& ReadKnown(const CPlanRules& plan);
    // A plan by the handle a cell holds, with what the searches ask of it at every look, read once:
    // they look at far more cells than there are plans.
    struct Lesson {
        bool read = false;
        bool movable = false;
        bool blocks = false;  // its plan may have blocks of sections
        const CPlanRules* rules = nullptr;  // null for an unknown plan
        zem::IdHandle id = zem::kNoId;  // of the rules
        const void* group = nullptr;
        CCourseTable* classTable = nullptr;  // null for a plan without a class
    };
    const Lesson& LessonOf(zem::IdHandle id)
    {
        if (id < m_lessons.size() && m_lessons[id].read)
            return m_lessons[id];
        return ReadLesson(id);
    }
    const Lesson& ReadLesson(zem::IdHandle id);
    // The lesson of a class's cell, when one that may move (the cell not split by weeks, its plan
    // known and its group movable), else null; it stays until the next plan is read.
    const Lesson* MovableLessonIn(const CCourseTableNode& cell)
    {
        if (cell.IsInterleave() || cell.GetCourseHandle(1) == zem::kNoId)
            return nullptr;
        const Lesson& lesson = LessonOf(cell.GetCourseHandle(1));
        return lesson.rules && lesson.movable ? &lesson : nullptr;
    }
    bool BlockAt(CCourseTable& table, const tagTABLE_NODE& node, const Lesson& lesson, InTheWay& out);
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
    bool m_reshuffleOnly = false;
    std::vector<Step> m_steps;
    std::uint64_t m_writes = 0;  // lessons put or taken out so far
    std::vector<std::pair<const void*, int>> m_locked;  // lessons placed in this search, by group and slot
    std::vector<Known> m_known;  // by plan handle
    // A group's allowed starts by length, by plan handle; each list stays where it is while the
    // searches go through it and read the starts of other plans.
    struct Starts {
        std::uint32_t read = 0;  // a bit by length
        std::array<std::vector<Start>, zem::kSectionCount + 1> byLength;
    };
    std::vector<std::unique_ptr<Starts>> m_starts;
    std::vector<Lesson> m_lessons;  // by plan handle
    Lesson m_unlisted;
    std::vector<zem::IdHandle> m_roomHolders;  // the lessons filling a room at a slot
    std::vector<const CCourseTable*> m_collected;  // class tables whose lesson at a slot is in the way
    std::vector<const CPlanRules*> m_moved;  // plans placed in the round that may crowd a day
    // A plan's lessons by day, as counted since its table last changed: the searches ask them for
    // every start and every lesson in the way, and most of those plans do not move in between.
    struct DayCounts {
        std::uint32_t counted = 0;  // a bit by day
        std::array<std::uint8_t, zem::kDayCount> used{};
    };
    std::vector<DayCounts> m_dayCounts;  // by plan id
    std::array<int, zem::kSegmentCount> m_sections{};
    std::vector<int> m_daysInUse;
    std::mt19937 m_random{m_bounds.walkSeed};

    // Each search's own scratch state. The depth-first moves: one list per depth, so that a nested
    // call works one level down and leaves the caller's list alone, and what the shortcut one level
    // above the last asks.
    struct DepthScratch {
        std::vector<std::vector<Candidate>> candidates;
        std::vector<std::vector<InTheWay>> inTheWay;
        // The lessons in the way of each candidate as listed, and the count of writes then: while
        // no lesson was put or taken out since, a try at a candidate finds them as listed.
        std::vector<std::vector<InTheWay>> listed;
        std::vector<std::uint64_t> listedAt;
        std::vector<const CCourseTable*> written;  // the class and teacher tables a unit placed writes
        std::vector<MoverTable> moverTables;
        // At a slot: the groups of the lessons in the way, and the teachers they are put back to.
        std::vector<const void*> groupsBack;
        TeacherMarks teachersBack;
        TeacherMarks teachersSeen;
        bool furtherRead = false;
        bool noFurther = false;
    } m_depth;
    // The swaps: the lessons of the swap under way, and the swaps left for the lesson.
    struct SwapScratch {
        std::vector<Swapped> lessons;
        int left = 0;
    } m_swaps;
    // The reshuffle: its classes, its lessons, the starts of each level of its search, the checks
    // left for the lesson and those spent by the whole repair.
    struct ReshuffleScratch {
        std::vector<CCourseTable*> classes;
        // The first classes, whose lessons of both days come out; of the others, those of the first.
        std::size_t ownClasses = 0;
        std::vector<Reshuffled> units;
        std::vector<std::vector<tagTABLE_NODE>> starts;
        std::vector<tagTABLE_NODE> scratch;
        std::vector<SlotSet> periods;  // by class: the periods open to its units left
        std::vector<int> needed;       // by class: the periods its units left take
        int left = 0;
        int spent = 0;
    } m_reshuffle;
    // The walk: its memory, by group and slot, of until which step a lesson placed there stays and
    // until which step a lesson moved away from there may not come back; its step, its tries, and
    // its lists of starts.
    struct WalkState {
        SlotMemory stays;
        SlotMemory keptAway;
        int step = 0;
        bool forget = false;
        int tries = 0;  // of the walk under way
        std::vector<Candidate> candidates;
        std::vector<InTheWay> inTheWay;
    } m_walk;
};

}  // namespace repair
