// Changes of placed lessons in the working timetables: place, remove, clear whole timetables,
// swap, change teacher, room and assistants, and undo a series of edits.
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"

#include "base/Utility.h"
#include "platform/Text.h"

#include <utility>

namespace {

int HalfOf(int part) { return part == 2 ? 2 : 1; }

// A shared timetable (a teacher's) may hold another lesson at the slot by now, when a swap has
// already put one there: only the plan's own lesson, or its combined class's, is taken out.
bool SlotHoldsGroup(const CCourseTable& table, const tagTABLE_NODE& period, int part, const CPlanRules& plan)
{
    return plan.Holds(table.GetNode(period).data(HalfOf(part)).GetCourseHandle());
}

// The plans held in a half of a slot: its own lesson, and for a teacher or room the further
// lessons it holds at the same time.
std::vector<std::string> PlansInHalf(const CCourseTableNode& node, int half, bool withFurther)
{
    std::vector<std::string> ids;
    if (withFurther) {
        node.GetCourseIds(ids, half);
    } else if (!node.GetCourseId(half).empty()) {
        ids.push_back(node.GetCourseId(half));
    }
    return ids;
}

// Whether the plan's own table has a lesson at the slot, in either week part.
bool UsedAt(const CPlanRules& plan, int slot)
{
    return slot >= 0 && CTimeTable::IsUsedStatus(plan.plan->GetTable(true).GetValues()[slot]);
}

// The week part of a class's slot that holds the plan: 0 for a whole slot, 1 or 2 for a half; -1
// when the slot does not hold it.
int PartHolding(const CCourseTableNode& node, const std::string& planId)
{
    if (node.IsInterleave()) {
        if (node.GetCourseId(1) == planId)
            return 1;
        return node.GetCourseId(2) == planId ? 2 : -1;
    }
    return node.GetCourseId(1) == planId ? 0 : -1;
}

}  // namespace

CCourseTable* CTaskHelper::ClassTableOf(const CCourseInfo* plan) const
{
    CClassInfo* cls = plan ? GetClass(plan->GetClassId()) : nullptr;
    return cls ? &cls->GetTable(true) : nullptr;
}

void CTaskHelper::SetCourseNode(CCourseTable* classTable, CCourseInfo* plan, const std::string& room,
                                const tagTABLE_NODE& period, int part)
{
    if (!classTable || !plan || !m_task)
        return;
    const CPlanRules& rules = *Rules().Plan(plan);
    NoteChange(rules);
    const int slot = SlotOf(period);
    const bool keeps = KeepsTeachersOf(rules);
    const bool was = keeps && UsedAt(rules, slot);
    m_task->SetCourseNode(rules.targets, room.empty() ? nullptr : GetRoom(room), zem::InternId(room), true, period, part);
    if (keeps && !was && UsedAt(rules, slot))
        NoteTeacherSlot(rules, slot, true);
}

void CTaskHelper::SetCourseNode(const CPlanRules& plan, zem::IdHandle room, const tagTABLE_NODE& period, int part)
{
    if (!m_task)
        return;
    NoteChange(plan);
    const int slot = SlotOf(period);
    const bool keeps = KeepsTeachersOf(plan);
    const bool was = keeps && UsedAt(plan, slot);
    m_task->SetCourseNode(plan.targets, room == zem::kNoId ? nullptr : Rules().Room(room), room, true, period, part);
    if (keeps && !was && UsedAt(plan, slot))
        NoteTeacherSlot(plan, slot, true);
}

void CTaskHelper::NoteChange(const CPlanRules& plan)
{
    ++m_changes;
    auto note = [this](std::vector<std::uint64_t>& changed, std::size_t index) {
        if (changed.size() <= index)
            changed.resize(index + 1, 0);
        changed[index] = m_changes;
    };
    if (plan.classOrder >= 0)
        note(m_classChanged, static_cast<std::size_t>(plan.classOrder));
    for (const CTeacherPlans* teacher : plan.teacherPlans)
        note(m_teacherChanged, teacher->index);
}

bool CTaskHelper::ChangedSince(const CPlanRules& plan, std::uint64_t changes)
{
    auto after = [changes](const std::vector<std::uint64_t>& changed, std::size_t index) {
        return index < changed.size() && changed[index] > changes;
    };
    auto changedOne = [&](const CPlanRules& one) {
        return (one.classOrder >= 0 && after(m_classChanged, static_cast<std::size_t>(one.classOrder))) ||
               std::any_of(one.teacherPlans.begin(), one.teacherPlans.end(),
                           [&](const CTeacherPlans* teacher) { return after(m_teacherChanged, teacher->index); });
    };
    return changedOne(plan) || std::any_of(plan.partners.begin(), plan.partners.end(), [&](CCourseInfo* partner) {
               const CPlanRules* rules = Rules().Plan(partner);
               return rules && changedOne(*rules);
           });
}

bool CTaskHelper::PlaceCourseWithPartners(CCourseTable* classTable, CCourseInfo* plan, const std::string& room,
                                          const tagTABLE_NODE& period, int part)
{
    if (!classTable || !plan || !m_task)
        return false;
    const std::vector<CCourseInfo*>& partners = Rules().Plan(plan)->partners;
    // A partner placed unchecked could book its own teacher twice.
    for (CCourseInfo* partner : partners) {
        CCourseTable* table = ClassTableOf(partner);
        if (!table || CanPlace(table, period, part, partner, room, false))
            continue;
        m_reason->partnerClasses.push_back(zem::InternId(partner->GetClassId()));
        m_textStale = true;
        return false;
    }
    for (CCourseInfo* partner : partners)
        SetCourseNode(ClassTableOf(partner), partner, room, period, part);
    SetCourseNode(classTable, plan, room, period, part);
    return true;
}

void CTaskHelper::UnsetCourseNode(CCourseTable* table, CCourseTableNode* node, const tagTABLE_NODE& period, int part)
{
    ForgetFreed();
    UnsetLesson(table, node, period, part);
    RefillFreed(period);
}

void CTaskHelper::RefillFreed(const tagTABLE_NODE& period)
{
    // Rooms first: a place given names itself in the class's cell, which a teacher's refill copies.
    for (CRoomInfo* room : m_freedRooms)
        RefillRoomSlot(*room, period);
    for (const FreedTeacher& freed : m_freedTeachers)
        RefillTeacherSlot(*freed.teacher, *freed.plans, period);
    ForgetFreed();
}

void CTaskHelper::ForgetFreed()
{
    for (const FreedTeacher& freed : m_freedTeachers)
        m_freed[freed.plans->index] = 0;
    m_freedTeachers.clear();
    m_freedRooms.clear();
}

// Takes the lesson out of every table; the teachers and the full room it freed are kept for a refill.
void CTaskHelper::UnsetLesson(CCourseTable* table, CCourseTableNode* node, const tagTABLE_NODE& period, int part)
{
    if (!table || !node || !m_task)
        return;
    const int half = HalfOf(part);
    const zem::IdHandle planId = node->data(half).GetCourseHandle();
    const zem::IdHandle roomId = node->data(half).GetRoomHandle();
    const CPlanRules* found = planId == zem::kNoId ? nullptr : Rules().Plan(planId);
    std::vector<FreedTeacher>& freed = m_freedTeachers;
    if (found) {
        const CPlanRules& rules = *found;
        NoteChange(rules);
        CCourseInfo* plan = rules.plan;
        const int slot = SlotOf(period);
        const bool keeps = KeepsTeachersOf(rules);
        const bool was = keeps && UsedAt(rules, slot);
        m_task->UnsetTableNode(&plan->GetTable(true), period, part);
        if (keeps && was && !UsedAt(rules, slot))
            NoteTeacherSlot(rules, slot, false);
        // Its own teacher, then its assistants.
        for (std::size_t i = 0; i < rules.targets.teachers.size(); ++i) {
            CTeacherInfo* teacher = rules.targets.teachers[i];
            const CTeacherPlans* plans = rules.teacherPlans[i];
            if (m_freed.size() <= plans->index)
                m_freed.resize(plans->index + 1, 0);
            // A teacher freed by an earlier lesson of this removal has the slot's half empty already.
            if (m_freed[plans->index] || !SlotHoldsGroup(teacher->GetTable(true), period, part, rules))
                continue;
            m_task->UnsetTableNode(&teacher->GetTable(true), period, part);
            m_freed[plans->index] = 1;
            freed.push_back({teacher, plans});
        }
        if (CRoomInfo* room = Rules().Room(roomId)) {
            CComplexTable& places = room->GetComplexTable();
            if (CCourseTable* used = places.Enum(true, places.PickUsedTableIndex(true, period, half, rules.id))) {
                // Only a room with every place taken can have lessons there without one.
                int free = -1;
                if (!places.PickFree(true, period, part, free) &&
                    std::find(m_freedRooms.begin(), m_freedRooms.end(), room) == m_freedRooms.end())
                    m_freedRooms.push_back(room);
                m_task->UnsetTableNode(used, period, part);
            }
        }
    }
    m_task->UnsetTableNode(table, period, part);
}

namespace {

// Visits the class's lessons at the slot that the filter lets through, with its plan and week part
// (0 whole, 1 odd, 2 even), in the order the task's reader reads them: a split cell's odd half first.
template <class Filter, class Visit>
void ForEachLessonOf(CPlacementRules& rules, const CCourseTable& table, int slot, Filter filter, Visit visit)
{
    const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
    for (int half = 1; half <= (cell.IsInterleave() ? 2 : 1); ++half) {
        const CCourseTableNode::NodeData& lesson = cell.data(half);
        if (!lesson.HasCourse() || !filter(lesson))
            continue;
        if (const CPlanRules* plan = rules.Plan(lesson.GetCourseHandle()))
            visit(lesson, *plan, cell.IsInterleave() ? half : 0);
    }
}

}  // namespace

// A teacher booked at one time by two classes (a task may come so from its files) holds one of the
// lessons in the cell: the one the task's reader reads last. When that one goes, the cell is
// written again as the reader would write it from the classes' timetables, so that the timetables
// in memory and those read back from the saved file agree.
void CTaskHelper::RefillTeacherSlot(CTeacherInfo& teacher, const CTeacherPlans& plans, const tagTABLE_NODE& period)
{
    // Mostly no other lesson of the teacher is there: the teacher's plans tell without a walk, and
    // name the classes the walk must look at, in the reader's order (the classes' display order).
    const int slot = SlotOf(period);
    if (slot < 0)
        return;
    if (Kept(plans)) {
        const std::vector<int>& there = TeacherSlotClasses(plans, slot);
        if (there.empty())
            return;
        m_refillClasses.assign(there.begin(), there.end());
    } else {
        const auto used = [slot](const CTimeTable::Status* status) { return CTimeTable::IsUsedStatus(status[slot]); };
        const auto first = std::find_if(plans.status.begin(), plans.status.end(), used);
        if (first == plans.status.end())
            return;
        m_refillClasses.clear();
        for (auto it = first; it != plans.status.end(); ++it)
            if (used(*it))
                m_refillClasses.push_back(plans.classOrder[static_cast<std::size_t>(it - plans.status.begin())]);
    }
    std::sort(m_refillClasses.begin(), m_refillClasses.end());
    m_refillClasses.erase(std::unique(m_refillClasses.begin(), m_refillClasses.end()), m_refillClasses.end());
    m_refillLessons.clear();
    const std::vector<const CCourseTable*>& tables = Rules().ClassTables();
    for (const int order : m_refillClasses)
        ForEachLessonOf(
                Rules(), *tables[order], slot, [](const CCourseTableNode::NodeData&) { return true; },
                [&](const CCourseTableNode::NodeData& lesson, const CPlanRules& plan, int oddEven) {
                    const auto& teachers = plan.targets.teachers;
                    if (std::find(teachers.begin(), teachers.end(), &teacher) != teachers.end())
                        m_refillLessons.push_back({lesson, oddEven});
                });
    if (m_refillLessons.empty())
        return;
    // A whole-week lesson written sets the cell all over again: the writes before the last one
    // leave nothing, so the cell is written from there on (a combined lesson's classes are many).
    auto from = m_refillLessons.end();
    while (from != m_refillLessons.begin() && (from - 1)->second != 0)
        --from;
    if (from != m_refillLessons.begin())
        --from;
    CCourseTable& own = teacher.GetTable(true);
    m_task->UnsetTableNode(&own, period, 0);
    for (auto it = from; it != m_refillLessons.end(); ++it)
        m_task->SetTableNode(&own, it->first, period, it->second);
}

void CTaskHelper::TrackTeacherSlots(bool on, std::size_t fromPlans)
{
    m_tracking = std::max(0, m_tracking + (on ? 1 : -1));
    // What was kept holds only while the helper alone writes, and a plan's teachers only while its
    // rules stay: a new user reads both afresh.
    if (on ? m_tracking == 1 : m_tracking == 0) {
        m_teacherSlots.clear();
        m_planEntries.clear();
    }
    if (on && m_tracking == 1)
        m_keptFromPlans = fromPlans;
}

bool CTaskHelper::Kept(const CTeacherPlans& plans) const
{
    return m_tracking > 0 && plans.status.size() >= m_keptFromPlans;
}

const std::vector<int>& CTaskHelper::TeacherSlotClasses(const CTeacherPlans& plans, int slot)
{
    if (m_teacherSlots.size() <= plans.index)
        m_teacherSlots.resize(plans.index + 1);
    std::unique_ptr<TeacherSlots>& kept = m_teacherSlots[plans.index];
    if (!kept)
        kept = std::make_unique<TeacherSlots>();
    std::vector<int>& classes = kept->classes[static_cast<std::size_t>(slot)];
    if (!kept->known[static_cast<std::size_t>(slot)]) {
        classes.clear();
        for (std::size_t i = 0; i < plans.status.size(); ++i)
            if (CTimeTable::IsUsedStatus(plans.status[i][slot]))
                classes.push_back(plans.classOrder[i]);
        kept->known[static_cast<std::size_t>(slot)] = true;
    }
    return classes;
}

bool CTaskHelper::KeepsTeachersOf(const CPlanRules& plan)
{
    return m_tracking > 0 && !EntriesOf(plan).teachers.empty();
}

const CTaskHelper::PlanEntries& CTaskHelper::EntriesOf(const CPlanRules& plan)
{
    if (m_planEntries.size() <= plan.id)
        m_planEntries.resize(plan.id + 1);
    PlanEntries& entries = m_planEntries[plan.id];
    if (!entries.read) {
        // The teacher's plans list the plan once for each way the teacher takes part in it.
        const CTimeTable::Status* own = plan.plan->GetTable(true).GetValues();
        for (const CTeacherPlans* plans : plan.teacherPlans) {
            if (!Kept(*plans) || std::any_of(entries.teachers.begin(), entries.teachers.end(),
                            [&](const auto& known) { return known[0] == plans->index; }))
                continue;
            std::size_t count = 0;
            std::size_t order = 0;
            for (std::size_t i = 0; i < plans->status.size(); ++i)
                if (plans->status[i] == own) {
                    ++count;
                    order = static_cast<std::size_t>(plans->classOrder[i]);
                }
            if (count > 0)
                entries.teachers.push_back({plans->index, count, order});
        }
        entries.read = true;
    }
    return entries;
}

void CTaskHelper::NoteTeacherSlot(const CPlanRules& plan, int slot, bool used)
{
    for (const auto& [index, count, order] : EntriesOf(plan).teachers) {
        if (index >= m_teacherSlots.size() || !m_teacherSlots[index] || !m_teacherSlots[index]->known[static_cast<std::size_t>(slot)])
            continue;
        std::vector<int>& classes = m_teacherSlots[index]->classes[static_cast<std::size_t>(slot)];
        for (std::size_t k = 0; k < count; ++k) {
            if (used) {
                classes.push_back(static_cast<int>(order));
            } else if (const auto at = std::find(classes.begin(), classes.end(), static_cast<int>(order)); at != classes.end()) {
                *at = classes.back();
                classes.pop_back();
            }
        }
    }
}

// Likewise a room the classes' lessons book beyond its places: the reader gives a freed place to
// the first lesson there without one, in the order it reads them (the classes in display order).
// Only a lesson entered there without a place of its own can be without one now, so only those are
// asked, first in the reader's order, and only until no place is left: a crowded room asks one or
// two lessons, not all it holds. A lesson that left is forgotten when it is asked.
void CTaskHelper::RefillRoomSlot(CRoomInfo& room, const tagTABLE_NODE& period)
{
    const int slot = SlotOf(period);
    CComplexTable& places = room.GetComplexTable();
    std::vector<zem::IdHandle>* placeless = places.Placeless(true, slot);
    if (!placeless)
        return;
    // The reader reads the classes it lists; a plan of no listed class has no lesson there.
    std::erase_if(*placeless, [&](zem::IdHandle lessonPlan) {
        const CPlanRules* plan = Rules().Plan(lessonPlan);
        return !plan || plan->classOrder < 0;
    });
    if (placeless->empty())
        return;
    // In the reader's order: a class's lessons of one slot are read together, by half.
    std::sort(placeless->begin(), placeless->end(), [this](zem::IdHandle a, zem::IdHandle b) {
        return Rules().Plan(a)->classOrder < Rules().Plan(b)->classOrder;
    });
    // The lessons holding a place, by half: read once, not for each lesson and partner asked.
    std::vector<zem::IdHandle>* holders = m_roomHolders;
    for (int half = 1; half <= 2; ++half) {
        holders[half - 1].clear();
        for (int i = 0; const CCourseTable* place = places.Enum(true, i); ++i)
            if (const zem::IdHandle id = place->GetNodeOfSlot(slot).data(half).GetCourseHandle(); id != zem::kNoId)
                holders[half - 1].push_back(id);
    }
    // No place takes either half: no lesson further on can have one.
    auto anyPlaceLeft = [&] {
        int index = -1;
        return places.PickFree(true, period, 1, index) || places.PickFree(true, period, 2, index);
    };
    const zem::IdHandle roomId = zem::InternId(room.GetId());
    const std::vector<const CCourseTable*>& classTables = Rules().ClassTables();
    std::size_t asked = 0;
    std::size_t kept = 0;
    for (std::size_t next = 0; asked < placeless->size() && anyPlaceLeft(); asked = next) {
        const int classOrder = Rules().Plan((*placeless)[asked])->classOrder;
        const CCourseTableNode& cell = classTables[static_cast<std::size_t>(classOrder)]->GetNodeOfSlot(slot);
        m_roomLessons.clear();
        for (next = asked; next < placeless->size() && Rules().Plan((*placeless)[next])->classOrder == classOrder;
             ++next) {
            const zem::IdHandle lessonPlan = (*placeless)[next];
            bool there = false;
            for (int half = 1; half <= (cell.IsInterleave() ? 2 : 1); ++half) {
                const CCourseTableNode::NodeData& lesson = cell.data(half);
                if (lesson.GetCourseHandle() != lessonPlan || lesson.GetRoomHandle() != roomId)
                    continue;
                m_roomLessons.push_back({classOrder, half, cell.IsInterleave() ? half : 0, Rules().Plan(lessonPlan)});
                there = true;
            }
            if (there)
                (*placeless)[kept++] = lessonPlan;
        }
        std::sort(m_roomLessons.begin(), m_roomLessons.end(),
                  [](const RoomLesson& a, const RoomLesson& b) { return a.half < b.half; });
        for (const RoomLesson& lesson : m_roomLessons)
            GivePlace(places, roomId, lesson, period, holders);
    }
    // Those not asked stay listed as they were.
    placeless->erase(std::move(placeless->begin() + static_cast<std::ptrdiff_t>(asked), placeless->end(),
                               placeless->begin() + static_cast<std::ptrdiff_t>(kept)),
                     placeless->end());
}

// Gives the lesson a free place of the room, unless it or a combined partner holds one already.
void CTaskHelper::GivePlace(CComplexTable& places, zem::IdHandle roomId, const RoomLesson& lesson,
                            const tagTABLE_NODE& period, std::vector<zem::IdHandle>* holders)
{
    const int slot = SlotOf(period);
    // A lesson of a combined class shares its partners' place.
    const CPlanRules& plan = *lesson.plan;
    std::vector<zem::IdHandle>& held = holders[lesson.half - 1];
    auto holds = [&held](zem::IdHandle id) { return std::find(held.begin(), held.end(), id) != held.end(); };
    if (holds(plan.id) || std::any_of(plan.targets.combinedIds.begin(), plan.targets.combinedIds.end(), holds))
        return;
    int index = -1;
    CCourseTable* place = places.PickFree(true, period, lesson.oddEven, index);
    if (!place)
        return;
    const CCourseTableNode::NodeData placed(plan.id, roomId, index);
    m_task->SetTableNode(place, placed, period, lesson.oddEven);
    for (int half = 1; half <= 2; ++half)
        if (place->GetNodeOfSlot(slot).data(half).GetCourseHandle() == plan.id)
            holders[half - 1].push_back(plan.id);
    // Its other tables name the place, as the reader writes them; a teacher's cell that holds
    // another lesson keeps it.
    auto name = [&](CCourseTable& table) {
        if (table.GetNodeOfSlot(slot).data(lesson.half).GetCourseHandle() == plan.id)
            m_task->SetTableNode(&table, placed, period, lesson.oddEven);
    };
    name(plan.plan->GetTable(true));
    if (plan.targets.cls)
        name(plan.targets.cls->GetTable(true));
    for (CTeacherInfo* teacher : plan.targets.teachers)
        name(teacher->GetTable(true));
}

void CTaskHelper::RemoveCourseWithPartners(CCourseTable* table, CCourseTableNode* node, const tagTABLE_NODE& period,
                                           int part)
{
    if (!table || !node || !m_task)
        return;
    // The teachers and the room the lessons free are refilled once all of them are gone: the
    // partners' lessons share the teachers' cells and the room's place, and what those hold in
    // between is of no matter.
    ForgetFreed();
    // The rules know each partner's class: no lookup by its id on every move.
    if (const CPlanRules* plan = Rules().PlanOfSlot(*node, part))
        for (CCourseTable* partnerTable : plan->partnerTables)
            if (partnerTable && partnerTable != table)
                UnsetLesson(partnerTable, &partnerTable->GetNode(period), period, part);
    UnsetLesson(table, node, period, part);
    RefillFreed(period);
}

void CTaskHelper::ClearTimetables(int scope, std::vector<std::string> ids)
{
    CScheduleTask* task = m_task;
    if (!task)
        return;
    if (scope == kClearAll) {
        ids.clear();
        for (const auto& entry : task->GetClassInfoList())
            ids.push_back(entry.first);
    }
    const bool byClass = scope == kClearAll || scope == kClearClasses;
    const CSchoolStructure& week = task->GetSchoolStructure();
    for (const std::string& id : ids) {
        std::vector<CCourseTable*> tables;
        if (byClass) {
            if (CClassInfo* cls = task->GetClass(id))
                tables.push_back(&cls->GetTable(true));
        } else if (scope == kClearTeachers) {
            if (CTeacherInfo* teacher = task->GetTeacher(id))
                tables.push_back(&teacher->GetTable(true));
        } else if (CRoomInfo* room = task->GetRoom(id)) {
            // Each place of a shared room: one merged table would show only one lesson of a slot.
            for (unsigned i = 0; i < room->GetComplexTable().GetCount(); ++i)
                tables.push_back(room->GetComplexTable().Enum(true, static_cast<int>(i)));
        }
        for (CCourseTable* table : tables) {
            ForEachSlot(week, [&](const tagTABLE_NODE& period) {
                if (!table->IsUsed(period))
                    return;
                const CCourseTableNode& node = table->GetNode(period);
                const std::vector<int> parts = node.IsInterleave() ? std::vector<int>{2, 1} : std::vector<int>{0};
                // Taken before anything goes: removing one half changes the slot.
                std::vector<std::pair<int, std::string>> lessons;
                for (int part : parts)
                    for (const std::string& planId : PlansInHalf(node, HalfOf(part), !byClass))
                        lessons.emplace_back(part, planId);
                for (const auto& [part, planId] : lessons) {
                    CCourseInfo* plan = task->FindCourse(planId);
                    if (!plan)
                        continue;
                    if (byClass) {
                        RemoveCourseWithPartners(table, &table->GetNode(period), period, part);
                        continue;
                    }
                    // A teacher's or room's lesson is removed where it belongs, in its class.
                    CClassInfo* cls = task->GetClass(plan->GetClassId());
                    if (!cls)
                        continue;
                    CCourseTable& classTable = cls->GetTable(true);
                    const int classPart = PartHolding(classTable.GetNode(period), planId);
                    if (classPart >= 0)
                        RemoveCourseWithPartners(&classTable, &classTable.GetNode(period), period, classPart);
                }
            });
        }
    }
}

void CTaskHelper::EmptyNode(CCourseTable* table, const tagTABLE_NODE& period)
{
    CCourseTableNode& node = table->GetNode(period);
    if (node.IsInterleave()) {
        if (node.data(2).HasCourse())
            UnsetCourseNode(table, &node, period, 2);
        if (node.data(1).HasCourse())
            UnsetCourseNode(table, &node, period, 1);
    } else if (node.data(1).HasCourse()) {
        UnsetCourseNode(table, &node, period, 0);
    }
}

void CTaskHelper::FillNode(CCourseTable* table, const CCourseTableNode& from, const tagTABLE_NODE& period,
                           std::vector<CCourseInfo*>& placed)
{
    auto put = [&](int half, int part) {
        const CCourseTableNode::NodeData& lesson = from.data(half);
        if (!lesson.HasCourse())
            return;
        if (const CPlanRules* rules = Rules().Plan(lesson.GetCourseHandle())) {
            SetCourseNode(table, rules->plan, lesson.GetRoomId(), period, part);
            placed.push_back(rules->plan);
        } else {
            // A lesson of no known plan still moves with its slot rather than vanish.
            m_task->SetTableNode(table, lesson.GetCourseId(), lesson.GetRoomId(), lesson.GetRoomIndex(), period, part);
        }
    };
    if (from.IsInterleave()) {
        put(1, 1);
        put(2, 2);
    } else {
        put(1, 0);
    }
}

void CTaskHelper::MoveNodeOnce(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b,
                               std::vector<CCourseInfo*>& placed)
{
    const CCourseTableNode nodeA = table->GetNode(a);
    const CCourseTableNode nodeB = table->GetNode(b);
    EmptyNode(table, b);
    FillNode(table, nodeA, b, placed);
    EmptyNode(table, a);
    FillNode(table, nodeB, a, placed);
}

void CTaskHelper::MoveNode(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b,
                           std::vector<std::string>* touchedClasses, bool* partnersMoved)
{
    if (!table || !m_task || a == b || !IsNodeInRange(a) || !IsNodeInRange(b))
        return;
    std::vector<std::string> ownList;
    std::vector<std::string>& touched = touchedClasses ? *touchedClasses : ownList;
    const bool outermost = touched.empty();
    // Nothing below moves slots again, so one list serves every call.
    std::vector<CCourseInfo*>& placed = m_placed;
    placed.clear();
    MoveNodeOnce(table, a, b, placed);
    if (!placed.empty())
        AddUniqueString(touched, placed.front()->GetClassId());
    if (!outermost)
        return;
    // Partner classes move their slots too, and the lessons that come along bring their own
    // partners' classes, so the walk goes on until no new class turns up. The classes are told
    // apart by their tables, which the rules hold: no lookup or comparison of ids on the way.
    std::vector<const CCourseTable*>& movedTables = m_movedTables;
    movedTables.clear();
    if (!placed.empty())
        movedTables.push_back(ClassTableOf(placed.front()));
    bool moved = false;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const CPlanRules& rules = *Rules().Plan(placed[i]);
        for (std::size_t k = 0; k < rules.partners.size(); ++k) {
            CCourseTable* partnerTable = rules.partnerTables[k];
            if (!partnerTable || partnerTable == table ||
                std::find(movedTables.begin(), movedTables.end(), partnerTable) != movedTables.end())
                continue;
            movedTables.push_back(partnerTable);
            touched.push_back(rules.partners[k]->GetClassId());
            MoveNodeOnce(partnerTable, a, b, placed);
            moved = true;
        }
    }
    if (moved && partnersMoved)
        *partnersMoved = true;
}

bool CTaskHelper::SwapByHand(CCourseTable* table, const tagTABLE_NODE& target, const tagTABLE_NODE& source,
                             std::vector<std::string>* touchedClasses, bool* partnersMoved)
{
    // Asked in the order the picks mark the cells, so a refusal reads as the refused drop's tip.
    if (!CanSwap(table, target, source, false))
        return false;
    MoveNode(table, target, source, touchedClasses, partnersMoved);
    return true;
}

void CTaskHelper::ChangeTeacher(CCourseInfo* plan, CTeacherInfo* oldTeacher, CTeacherInfo* newTeacher,
                                bool wholeClass)
{
    // Without an old teacher (a plan that had none) the lessons only enter the new teacher's table.
    if (!plan || !newTeacher || !m_task)
        return;
    // Every teacher who gives up a plan of the class gives up its lessons, the partners' too.
    std::vector<CTeacherInfo*> leaving{oldTeacher};
    if (plan->GetTeacherId() == newTeacher->GetId())
        for (CCourseInfo* other : PartnersTakingTeacher(plan, oldTeacher ? oldTeacher->GetId() : "", wholeClass)) {
            leaving.push_back(GetTeacher(other->GetTeacherId()));
            other->SetTeacher(newTeacher->GetId());
        }
    m_rules.reset();
    const CPlanRules& rules = *Rules().Plan(plan);
    ForEachPlacedLesson(m_task->GetSchoolStructure(), *plan, [&](const tagTABLE_NODE& node, int part,
                                                                 const CCourseTableNode& cell) {
        const int half = HalfOf(part);
        m_task->SetTableNode(&newTeacher->GetTable(true), plan->GetId(), cell.GetRoomId(half), cell.GetRoomIndex(half),
                             node, part);
        for (CTeacherInfo* teacher : leaving)
            if (teacher && teacher != newTeacher && SlotHoldsGroup(teacher->GetTable(true), node, part, rules))
                m_task->UnsetTableNode(&teacher->GetTable(true), node, part);
    });
}

void CTaskHelper::ApplyAssistantChange(const std::string& planId, const std::vector<std::string>& newAssistants)
{
    CCourseInfo* plan = FindCourse(planId);
    if (!plan)
        return;
    std::vector<std::string> added = newAssistants;
    std::vector<std::string> removed;
    if (const CCourseAssistant* assistant = m_task->GetAssistant(planId))
        removed = assistant->GetAssistants();
    for (auto it = added.begin(); it != added.end();) {
        auto same = std::find_if(removed.begin(), removed.end(),
                                 [&](const std::string& id) { return zem::EqualsNoCase(id, *it); });
        if (same == removed.end()) {
            ++it;
            continue;
        }
        removed.erase(same);
        it = added.erase(it);
    }
    const CPlanRules& rules = *Rules().Plan(plan);
    ForEachPlacedLesson(m_task->GetSchoolStructure(), *plan, [&](const tagTABLE_NODE& node, int part,
                                                                 const CCourseTableNode& cell) {
        const int half = HalfOf(part);
        for (const std::string& teacherId : added)
            if (CTeacherInfo* teacher = GetTeacher(teacherId))
                m_task->SetTableNode(&teacher->GetTable(true), planId, cell.GetRoomId(half), cell.GetRoomIndex(half),
                                     node, part);
        for (const std::string& teacherId : removed)
            if (CTeacherInfo* teacher = GetTeacher(teacherId);
                teacher && SlotHoldsGroup(teacher->GetTable(true), node, part, rules))
                m_task->UnsetTableNode(&teacher->GetTable(true), node, part);
    });
    // The caller stores the new list; the rules read from the old one are dropped.
    m_rules.reset();
}

void CTaskHelper::ChangeRoom(CCourseInfo* plan, const tagTABLE_NODE& period, int part, const std::string& newRoom)
{
    if (!plan || !m_task)
        return;
    const int half = HalfOf(part);
    std::vector<CCourseInfo*> plans{plan};
    for (CCourseInfo* partner : Rules().Plan(plan)->partners)
        plans.push_back(partner);
    for (CCourseInfo* each : plans) {
        const std::string oldRoom = each->GetTable(true).GetNode(period).data(half).GetRoomId();
        if (CRoomInfo* room = GetRoom(oldRoom)) {
            int index = -1;
            if (CCourseTable* used = room->GetComplexTable().PickUsed(true, period, half, each->GetId(), index))
                m_task->UnsetTableNode(used, period, part);
        }
        CCourseTable* classTable = ClassTableOf(each);
        if (classTable && classTable->GetNode(period).data(half).GetCourseId() == each->GetId())
            SetCourseNode(classTable, each, newRoom, period, part);
    }
}

namespace {

template <class Visit>
void ForEachTableObject(CScheduleTask& task, Visit visit)
{
    for (CZemObjectList* list : {&task.GetClassInfoList(), &task.GetTeacherInfoList()})
        for (const auto& [id, object] : *list)
            visit(*static_cast<CZemTableObject*>(object));
    for (CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list)
            visit(*static_cast<CZemTableObject*>(object));
}

template <class Visit>
void ForEachRoomTable(CScheduleTask& task, Visit visit)
{
    for (const auto& [id, object] : task.GetRoomInfoList()) {
        CComplexTable& tables = static_cast<CRoomInfo*>(object)->GetComplexTable();
        visit(tables);
        for (const bool temp : {true, false})
            for (int i = 0; CCourseTable* table = tables.Enum(temp, i); ++i)
                table->SetDirty(false);
    }
}

}  // namespace

void CTaskHelper::RestoreTempTables()
{
    if (m_task)
        m_task->ReadTempTables();
}

// Commits the working tables as the saved ones. Separate from the rest, as it writes the task's
// timetable file.
void CommitTempTables(CScheduleTask& task)
{
    ForEachTableObject(task, [](CZemTableObject& object) {
        object.SaveTempTable();
        object.GetTempTable().SetDirty(false);
    });
    ForEachRoomTable(task, [](CComplexTable& tables) { tables.SaveTemps(); });
}
