// What the repair's searches share: which lessons may move, the day limits of the rounds, the
// lessons in a unit's way, and the changes of the tables with their undo.
#include "app/taskhelper/RepairSearch.h"

namespace repair {

bool Repair::Movable(const CPlanRules& plan) { return KnownOf(plan).movable; }

Repair::Known& Repair::ReadKnown(const CPlanRules& plan)
{
    if (plan.id >= m_known.size())
        m_known.resize(plan.id + 1);
    Known& entry = m_known[plan.id];
    for (CCourseInfo* partner : plan.partners)
        if (const CPlanRules* rules = m_rules.Plan(partner))
            entry.partners.push_back(rules);
    entry.movable = MovableGroup(plan, entry.partners);
    entry.read = true;
    return entry;
}

const Repair::Lesson& Repair::ReadLesson(zem::IdHandle id)
{
    Lesson lesson;
    lesson.read = true;
    lesson.rules = m_rules.Plan(id);
    if (lesson.rules) {
        lesson.id = lesson.rules->id;
        lesson.movable = Movable(*lesson.rules);
        lesson.blocks = lesson.rules->plan->GetContinuousNodes() > 1;
        lesson.group = GroupOf(*lesson.rules);
        lesson.classTable = lesson.rules->cls ? &lesson.rules->cls->GetTable(true) : nullptr;
    }
    // A handle beyond those given out is not kept, so the table never grows that far.
    if (id > zem::IdCount())
        return m_unlisted = lesson;
    if (id >= m_lessons.size())
        m_lessons.resize(std::max<std::size_t>(id + 1, m_lessons.size() * 2));
    return m_lessons[id] = lesson;
}

bool Repair::MovableGroup(const CPlanRules& plan, const std::vector<const CPlanRules*>& partners) const
{
    auto movable = [&](const CPlanRules& member) {
        return member.complete && member.cls && (!m_range || m_range->IsCourseIn(member.plan));
    };
    return movable(plan) && std::all_of(partners.begin(), partners.end(),
                                        [&](const CPlanRules* partner) { return movable(*partner); });
}

// For each day: how many more lessons of the unit's plan (its partners' too) it takes, and whether
// they would go beyond the plan's spreading.
void Repair::DaysOf(const Unit& unit, int* dayFree, bool* crowds)
{
    const int limit = DayLimit(unit);
    const int spread = SpreadLimit(unit);
    // Only the days in use have slots to start on.
    std::fill_n(dayFree, zem::kDayCount, 0);
    std::fill_n(crowds, zem::kDayCount, false);
    for (const int day : m_daysInUse) {
        int used = 0;
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) { used = std::max(used, LessonsOnDay(member, day)); });
        dayFree[day] = limit - used;
        crowds[day] = used + unit.length > spread;
    }
}

const std::vector<Repair::Start>& Repair::AllowedStarts(const CPlanRules& plan, int length)
{
    static const std::vector<Start> none;
    // No segment has more sections than a block this long.
    if (length < 0 || length > zem::kSectionCount)
        return none;
    if (plan.id >= m_starts.size())
        m_starts.resize(plan.id + 1);
    std::unique_ptr<Starts>& entry = m_starts[plan.id];
    if (!entry)
        entry = std::make_unique<Starts>();
    std::vector<Start>& starts = entry->byLength[static_cast<std::size_t>(length)];
    if (entry->read & (1u << length))
        return starts;
    entry->read |= 1u << length;
    ForEachSlot(m_task.GetSchoolStructure(), [&](const tagTABLE_NODE& first) {
        if (first.section + length > SectionsOf(first.segment))
            return;
        bool allowed = true;
        for (int i = 0; i < length && allowed; ++i) {
            const int slot = SlotOf(Shifted(first, i));
            ForEachInGroup(plan, [&](const CPlanRules& member) { allowed = allowed && member.allowed[slot]; });
        }
        if (allowed)
            starts.push_back({first, SlotOf(first)});
    });
    return starts;
}

int Repair::CountDay(const CPlanRules& plan, int day)
{
    if (plan.id >= m_dayCounts.size())
        m_dayCounts.resize(plan.id + 1);
    DayCounts& counts = m_dayCounts[plan.id];
    counts.used[static_cast<std::size_t>(day)] = static_cast<std::uint8_t>(plan.plan->GetTable(true).GetUsedNodeCount(day));
    counts.counted |= 1u << day;
    return counts.used[static_cast<std::size_t>(day)];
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

bool Repair::CollectInTheWay(const Unit& unit, const tagTABLE_NODE& first, std::vector<InTheWay>& out,
                             std::size_t most)
{
    out.clear();
    bool movable = true;
    for (int i = 0; i < unit.length && movable; ++i) {
        const tagTABLE_NODE node = Shifted(first, i);
        // Every table is read at the node's slot, worked out once; outside the week nothing is there.
        const int slot = SlotOf(node);
        if (slot < 0)
            continue;
        // A class's lesson at the node asked again (a combined lesson's teacher, a teacher of the
        // class's own lesson) is in the list already.
        m_collected.clear();
        auto add = [&](CCourseTable& table) {
            if (std::find(m_collected.begin(), m_collected.end(), &table) != m_collected.end())
                return true;
            if (!AddInTheWay(unit, table, node, slot, out))
                return false;
            m_collected.push_back(&table);
            return true;
        };
        ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
            if (!movable)
                return;
            CCourseTable& table = member.cls->GetTable(true);
            // Where nothing may be in the way, a taken period is enough to pass the start over.
            if (CTimeTable::IsUsedStatus(table.GetValues()[slot]))
                movable = most > 0 && add(table) && out.size() <= most;
            for (const CTeacherRules* teacher : member.teachers) {
                const CCourseTable& busy = teacher->teacher->GetTable(true);
                if (!movable)
                    break;
                if (!CTimeTable::IsUsedStatus(busy.GetValues()[slot]))
                    continue;
                const CCourseTableNode& cell = busy.GetNodeOfSlot(slot);
                const zem::IdHandle lesson = PlanHandleIn(cell);
                const Lesson* other = lesson == zem::kNoId ? nullptr : &LessonOf(lesson);
                if (other && other->rules && other->group == GroupOf(*unit.plan))
                    continue;
                CCourseTable* otherClass = other ? other->classTable : nullptr;
                movable = most > 0 && otherClass && add(*otherClass) && out.size() <= most;
            }
        });
        // A room with no place left for the unit: the lessons holding it are in its way too.
        if (movable && RoomFullAt(unit.room, GroupOf(*unit.plan), node, m_roomHolders))
            for (const zem::IdHandle holder : m_roomHolders) {
                CCourseTable* otherClass = LessonOf(holder).classTable;
                movable = movable && most > 0 && otherClass && add(*otherClass) && out.size() <= most;
            }
    }
    return movable;
}

// Whether the room holds as many lessons of other groups at the node as it has places, each of
// them then in `holders`; a room the unit does not ask for is never full.
bool Repair::RoomFullAt(zem::IdHandle roomId, const void* group, const tagTABLE_NODE& node,
                        std::vector<zem::IdHandle>& holders)
{
    holders.clear();
    CRoomInfo* room = roomId == zem::kNoId ? nullptr : m_rules.Room(roomId);
    if (!room)
        return false;
    CComplexTable& places = room->GetComplexTable();
    std::size_t taken = 0;
    for (int i = 0; const CCourseTable* place = places.Enum(true, i); ++i) {
        const CCourseTableNode& cell = place->GetNode(node);
        bool used = false;
        for (int half = 1; half <= 2; ++half) {
            const zem::IdHandle id = cell.GetCourseHandle(half);
            if (id == zem::kNoId)
                continue;
            used = true;
            const Lesson& lesson = LessonOf(id);
            // The room's check lets a combined lesson's partners share its place.
            if (lesson.rules && lesson.group == group)
                return false;
            if (std::find(holders.begin(), holders.end(), id) == holders.end())
                holders.push_back(id);
        }
        taken += used;
    }
    return taken + 1 > room->GetCapacity();
}

// The class's lesson at the node with the rest of its block, as a unit and its start; false when a
// period of it is a preset's or locked by the search.
bool Repair::BlockAt(CCourseTable& table, const tagTABLE_NODE& node, const Lesson& lesson, InTheWay& out)
{
    int low = node.section;
    int high = node.section;
    if (lesson.blocks) {
        while (HoldsAt(table, node, low - 1, lesson.id))
            --low;
        while (HoldsAt(table, node, high + 1, lesson.id))
            ++high;
    }
    // The sections of a segment are consecutive slots.
    const int slot = SlotOf(node);
    for (int section = low; section <= high; ++section) {
        const int at = slot + section - node.section;
        if (m_rules.FixedByPreset(table.GetNodeOfSlot(at), at) || Locked(lesson.group, at))
            return false;
    }
    out = {Unit{lesson.rules, high - low + 1, table.GetNodeOfSlot(slot).GetRoomHandle(1)}, {node.day, node.segment, low}};
    return true;
}

// The class's lesson at the node, with the rest of its block, unless it may not move.
bool Repair::AddInTheWay(const Unit& unit, CCourseTable& table, const tagTABLE_NODE& node, int slot,
                         std::vector<InTheWay>& out)
{
    const Lesson* lesson = MovableLessonIn(table.GetNodeOfSlot(slot));
    InTheWay block;
    if (!lesson || lesson->group == GroupOf(*unit.plan) || !BlockAt(table, node, *lesson, block))
        return false;
    for (const InTheWay& known : out)
        if (GroupOf(*known.unit.plan) == lesson->group && known.first == block.first)
            return true;
    out.push_back(block);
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
    // Writing over a lesson of its own leaves the plan's count of the day as it was.
    for (const CPlanRules* partner : PartnersOf(plan)) {
        if (!UsesNode(*partner, node))
            Recount(partner->id, node.day);
        m_helper.SetCourseNode(*partner, roomId, node, 0);
    }
    if (!UsesNode(plan, node))
        Recount(plan.id, node.day);
    m_helper.SetCourseNode(plan, roomId, node, 0);
    ++m_writes;
    if (record)
        m_steps.push_back({true, &plan, node, roomId});
    NoteMoved(plan);
}

void Repair::NoteMoved(const CPlanRules& plan)
{
    if (m_round >= LostLessonRound::AnyDay && !KnownOf(plan).moved) {
        KnownOf(plan).moved = true;
        m_moved.push_back(&plan);
    }
}

void Repair::Remove(const CPlanRules& plan, const tagTABLE_NODE& node, bool record)
{
    CCourseTable& table = plan.cls->GetTable(true);
    CCourseTableNode& cell = table.GetNode(node);
    if (record)
        m_steps.push_back({false, &plan, node, cell.GetRoomHandle(1)});
    // The helper takes out the lesson the cell holds and those its partners' tables hold there.
    if (const CPlanRules* held = m_rules.PlanOfSlot(cell, 0))
        for (const CCourseTable* partnerTable : held->partnerTables)
            if (partnerTable && partnerTable != &table)
                Recount(partnerTable->GetNode(node).GetCourseHandle(1), node.day);
    Recount(cell.GetCourseHandle(1), node.day);
    m_helper.RemoveCourseWithPartners(&table, &cell, node, 0);
    ++m_writes;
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

}  // namespace repair
