// The repair's reshuffle of whole days: every lesson the lost lesson's classes hold on one day (or
// two) comes out, and all of them, the lost one too, go back into those days by a search over their
// starts, the one with the fewest starts left first. In a full week a combined lesson needs a free
// period in each of its classes at one time, and a double period two in a row: moving the lessons
// of those classes together finds them where moving one at a time never does. The lessons of other
// classes stay, so each placement passes the same checks against them. Presets, half weeks and
// lessons locked by the search stay where they are.
#include "app/taskhelper/RepairSearch.h"

namespace repair {

namespace {

// The lessons one reshuffle moves at most: each is a level of its search.
constexpr std::size_t kReshuffledMost = 400;

}  // namespace

bool Repair::PlaceByReshuffle(const Unit& unit)
{
    if (!Movable(*unit.plan) || m_bounds.reshuffleTries <= 0 || m_reshuffle.spent >= m_bounds.reshuffleTotal)
        return false;
    const int budget = std::min(m_bounds.reshuffleTries, m_bounds.reshuffleTotal - m_reshuffle.spent);
    int dayFree[zem::kDayCount];
    bool crowds[zem::kDayCount];
    DaysOf(unit, dayFree, crowds);
    std::vector<int> lostDays;
    std::vector<int> days;
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (!m_task.GetSchoolStructure().IsDayInUse(day))
            continue;
        days.push_back(day);
        int one[zem::kDayCount] = {};
        one[day] = dayFree[day];
        if (StartsWithin(unit, one, [](const tagTABLE_NODE&) { return true; }))
            lostDays.push_back(day);
    }
    // One day first: its lessons keep their day and so their plans' spreading. Then a day of the lost
    // lesson with another, where a lesson of the first may give it its place by going to the second.
    // Each with the lost lesson's classes alone first, then reaching further (ReshuffledClasses).
    std::vector<std::array<int, 2>> daySets;
    for (const int day : lostDays)
        daySets.push_back({day, -1});
    for (std::size_t i = 0; i < lostDays.size(); ++i)
        for (const int other : days)
            if (other != lostDays[i] &&
                std::find(lostDays.begin(), lostDays.begin() + static_cast<std::ptrdiff_t>(i), other) ==
                        lostDays.begin() + static_cast<std::ptrdiff_t>(i))
                daySets.push_back({lostDays[i], other});
    bool placed = false;
    // Each set of days has a share of the lesson's budget: a search that goes astray in one leaves the
    // others theirs.
    int spent = 0;
    for (const Reach reach : {Reach::Classes, Reach::TeachersFirstDay, Reach::TeachersBothDays, Reach::Wide})
        for (const std::array<int, 2>& set : daySets) {
            if (reach >= Reach::TeachersBothDays && set[1] < 0)
                continue;
            if (placed || spent >= budget || m_helper.IsStopping())
                continue;
            m_reshuffle.left = std::min(budget - spent, m_bounds.reshuffleTriesPerDays);
            const int share = m_reshuffle.left;
            placed = ReshuffleDays(unit, set, reach);
            spent += share - std::max(m_reshuffle.left, 0);
        }
    m_reshuffle.spent += spent;
    return placed;
}

// The classes whose lessons on the days a reshuffle moves: the unit's own; then also those its
// teachers teach on the lost lesson's day (their lessons of that day alone); then on both days; then
// those taught on both days by every teacher of the own classes' lessons there, who must be free
// wherever a lesson of theirs moves.
void Repair::ReshuffledClasses(const Unit& unit, std::array<int, 2> days, Reach reach)
{
    std::vector<CCourseTable*>& classes = m_reshuffle.classes;
    classes.clear();
    auto add = [&](CCourseTable* table) {
        if (table && std::find(classes.begin(), classes.end(), table) == classes.end())
            classes.push_back(table);
    };
    ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { add(&member.cls->GetTable(true)); });
    m_reshuffle.ownClasses = reach >= Reach::TeachersBothDays ? SIZE_MAX : classes.size();
    if (reach == Reach::Classes)
        return;
    std::vector<const CTeacherRules*> teachers;
    auto addTeachers = [&](const CPlanRules& plan) {
        for (const CTeacherRules* teacher : plan.teachers)
            if (std::find(teachers.begin(), teachers.end(), teacher) == teachers.end())
                teachers.push_back(teacher);
    };
    ForEachInGroup(*unit.plan, addTeachers);
    const std::size_t own = classes.size();
    for (std::size_t k = 0; k < own && reach == Reach::Wide; ++k)
        for (const int day : days)
            if (day >= 0)
                ForEachSlot(m_task.GetSchoolStructure(), SlotWalk{.day = day}, [&](const tagTABLE_NODE& node) {
                    if (!classes[k]->IsUsed(node))
                        return;
                    if (const Lesson& lesson = LessonOf(classes[k]->GetNode(node).GetCourseHandle(1)); lesson.rules)
                        addTeachers(*lesson.rules);
                });
    for (const CTeacherRules* teacher : teachers)
        for (const int day : days) {
            const CCourseTable& busy = teacher->teacher->GetTable(true);
            if (day < 0 || (reach == Reach::TeachersFirstDay && day != days[0]))
                continue;
            ForEachSlot(m_task.GetSchoolStructure(), SlotWalk{.day = day}, [&](const tagTABLE_NODE& node) {
                if (!busy.IsUsed(node))
                    return;
                const zem::IdHandle id = PlanHandleIn(busy.GetNode(node));
                add(id == zem::kNoId ? nullptr : LessonOf(id).classTable);
            });
        }
}

bool Repair::ReshuffleDays(const Unit& unit, std::array<int, 2> days, Reach reach)
{
    ReshuffledClasses(unit, days, reach);
    std::vector<Reshuffled>& units = m_reshuffle.units;
    units.clear();
    units.push_back({unit, {}, 0, false, {}, {}});
    bool fits = true;
    for (std::size_t k = 0; k < m_reshuffle.classes.size(); ++k)
        for (const int day : days) {
            CCourseTable* table = m_reshuffle.classes[k];
            if (day < 0 || (k >= m_reshuffle.ownClasses && day != days[0]))
                continue;
            ForEachSlot(m_task.GetSchoolStructure(), SlotWalk{.day = day}, [&](const tagTABLE_NODE& node) {
                if (fits && table->IsUsed(node))
                    fits = AddReshuffled(*table, node, units);
            });
        }
    if (!fits)
        return false;
    const std::size_t mark = m_steps.size();
    const std::size_t lockMark = m_locked.size();
    for (std::size_t k = 1; k < units.size(); ++k)
        for (int i = 0; i < units[k].unit.length; ++i)
            Remove(*units[k].unit.plan, Shifted(units[k].from, i), true);
    if (m_reshuffle.starts.size() < units.size())
        m_reshuffle.starts.resize(units.size());
    if (EnoughPeriods(days)) {
        for (Reshuffled& entry : units) {
            ReshuffledStarts(entry, days);
            ClassesOfReshuffled(entry);
        }
        if (AssignReshuffled(0))
            return true;
    }
    Undo(mark, lockMark);
    return false;
}

// Whether each class has as many free periods on the days as its lessons out take: a search that
// cannot end otherwise would try every order of them first.
bool Repair::EnoughPeriods(std::array<int, 2> days)
{
    for (CCourseTable* table : m_reshuffle.classes) {
        int free = 0;
        for (const int day : days)
            if (day >= 0)
                ForEachSlot(m_task.GetSchoolStructure(), SlotWalk{.day = day},
                            [&](const tagTABLE_NODE& node) { free += !table->IsUsed(node); });
        for (const Reshuffled& entry : m_reshuffle.units)
            ForEachInGroup(*entry.unit.plan, [&](const CPlanRules& member) {
                if (&member.cls->GetTable(true) == table)
                    free -= entry.unit.length;
            });
        if (free < 0)
            return false;
    }
    return true;
}

// Adds the class's lesson at the node, its whole block, unless it is one already in or may not move;
// false when the days hold more than one search may move.
bool Repair::AddReshuffled(CCourseTable& table, const tagTABLE_NODE& node, std::vector<Reshuffled>& units)
{
    const Lesson* lesson = MovableLessonIn(table.GetNode(node));
    InTheWay block;
    if (!lesson)
        return true;
    for (const Reshuffled& known : units)
        if (!known.unit.lost && GroupOf(*known.unit.plan) == lesson->group && known.from.day == node.day &&
            known.from.segment == node.segment && known.from.section <= node.section &&
            node.section < known.from.section + known.unit.length)
            return true;
    if (!BlockAt(table, node, *lesson, block))
        return true;
    units.push_back({block.unit, block.first, LessonsOnDayOf(block.unit, node.day), false, {}, {}});
    return units.size() <= kReshuffledMost;
}

// The starts the unit may take on the days, once the lessons are out, each asked of the helper's
// checks (one try of the budget each); its own start first.
void Repair::ReshuffledStarts(Reshuffled& entry, std::array<int, 2> days)
{
    std::vector<tagTABLE_NODE>& out = entry.starts;
    out.clear();
    const Unit& unit = entry.unit;
    int within[zem::kDayCount] = {};
    for (const int day : days)
        if (day >= 0)
            within[day] = zem::kSlotCount;
    StartsWithin(unit, within, [&](const tagTABLE_NODE& first) {
        if (--m_reshuffle.left <= 0)
            return true;
        bool open = true;
        for (int i = 0; i < unit.length && open; ++i) {
            const int slot = SlotOf(Shifted(first, i));
            ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { open = open && !member.groupPreset[slot]; });
        }
        if (open && CanPut(unit, first))
            out.push_back(first);
        return false;
    });
    if (!unit.lost)
        if (auto own = std::find(out.begin(), out.end(), entry.from); own != out.end())
            std::rotate(out.begin(), own, own + 1);
}

// Whether the start is still open to the unit while others of the reshuffle come in: its classes and
// teachers free there, its day within its limit. The helper's checks are asked only of the start
// the search takes.
bool Repair::StillOpen(const Reshuffled& entry, const tagTABLE_NODE& first)
{
    const Unit& unit = entry.unit;
    bool open = true;
    for (int i = 0; i < unit.length && open; ++i) {
        const tagTABLE_NODE node = Shifted(first, i);
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
            open = open && !member.cls->GetTable(true).IsUsed(node);
            for (const CTeacherRules* teacher : member.teachers)
                open = open && !teacher->teacher->GetTable(true).IsUsed(node);
        });
    }
    if (!open)
        return false;
    // A lesson back on its own day may be as many there as before: the day is no fuller for it.
    int limit = DayLimit(unit);
    if (!unit.lost && first.day == entry.from.day)
        limit = std::max(limit, entry.fromDay);
    return LessonsOnDayOf(unit, first.day) + unit.length <= limit;
}

// The reshuffle's classes each unit takes a period of, by their place in its list.
void Repair::ClassesOfReshuffled(Reshuffled& entry)
{
    entry.classes.clear();
    ForEachInGroup(*entry.unit.plan, [&](const CPlanRules& member) {
        const auto table = std::find(m_reshuffle.classes.begin(), m_reshuffle.classes.end(), &member.cls->GetTable(true));
        if (table != m_reshuffle.classes.end())
            entry.classes.push_back(static_cast<std::size_t>(table - m_reshuffle.classes.begin()));
    });
}

// Places the units not yet placed, the one with the fewest starts still open first; undoes what it
// placed when they do not all go. A class whose units left have fewer periods open to any of them
// than they take ends the branch at once: otherwise the search tries every order of the lessons
// that still fit before it finds out.
bool Repair::AssignReshuffled(std::size_t level)
{
    std::vector<Reshuffled>& units = m_reshuffle.units;
    std::vector<tagTABLE_NODE>& open = m_reshuffle.starts[level];
    std::vector<tagTABLE_NODE>& scratch = m_reshuffle.scratch;
    std::vector<SlotSet>& periods = m_reshuffle.periods;
    std::vector<int>& needed = m_reshuffle.needed;
    periods.assign(m_reshuffle.classes.size(), SlotSet{});
    needed.assign(m_reshuffle.classes.size(), 0);
    int chosen = -1;
    for (std::size_t k = 0; k < units.size(); ++k) {
        Reshuffled& entry = units[k];
        if (entry.placed)
            continue;
        scratch.clear();
        for (const tagTABLE_NODE& first : entry.starts)
            if (StillOpen(entry, first))
                scratch.push_back(first);
        for (const std::size_t cls : entry.classes) {
            needed[cls] += entry.unit.length;
            for (const tagTABLE_NODE& first : scratch)
                for (int i = 0; i < entry.unit.length; ++i)
                    periods[cls].set(static_cast<std::size_t>(SlotOf(Shifted(first, i))));
        }
        if (chosen < 0 || scratch.size() < open.size()) {
            chosen = static_cast<int>(k);
            open.swap(scratch);
        }
        if (open.empty())
            return false;
    }
    if (chosen < 0)
        return true;
    for (std::size_t cls = 0; cls < periods.size(); ++cls)
        if (static_cast<int>(periods[cls].count()) < needed[cls])
            return false;
    if (--m_reshuffle.left <= 0 || m_helper.IsStopping())
        return false;
    Reshuffled& entry = units[static_cast<std::size_t>(chosen)];
    const std::size_t mark = m_steps.size();
    for (std::size_t s = 0; s < m_reshuffle.starts[level].size(); ++s) {
        const tagTABLE_NODE first = m_reshuffle.starts[level][s];
        if (--m_reshuffle.left <= 0)
            return false;
        if (!CanPut(entry.unit, first))
            continue;
        for (int i = 0; i < entry.unit.length; ++i)
            Put(*entry.unit.plan, Shifted(first, i), entry.unit.room, true);
        entry.placed = true;
        if (AssignReshuffled(level + 1))
            return true;
        entry.placed = false;
        Undo(mark, m_locked.size());
        if (m_reshuffle.left <= 0)
            return false;
    }
    return false;
}

// The most lessons a plan of the unit's group has on the day.
int Repair::LessonsOnDayOf(const Unit& unit, int day)
{
    int used = 0;
    ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { used = std::max(used, LessonsOnDay(member, day)); });
    return used;
}

}  // namespace repair
