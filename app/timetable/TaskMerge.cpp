/*
 * Merges a second schedule task into the open one in one of three kinds: by days, by segments or
 * by classes. CheckMerge tests the task limits first and then the shape: names must not be
 * ambiguous, the used days or segments must not overlap, the class sets and combined classes must
 * agree, or for a class merge the classes must be distinct, the week must be the same and no
 * teacher or room may be double-booked. MergeTaskInto then maps subjects, teachers, rooms and
 * classes by name, then plans by key, pre-arranged and fixed times, and the week, and replays the
 * other task's lessons into the working timetables before committing them. MergeTask wraps that
 * with a TaskSnapshot, so a failed save can put the open task back, and reports the moved lesson
 * count.
 */
#include "app/timetable/TaskMerge.h"

#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/timetable/TableMoveSteps.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "base/TaskLimits.h"
#include "base/Utility.h"
#include "platform/Text.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace move_steps;

namespace {

// The lists of the task that hold a merge's new objects, and whose ids a failed save removes again.
std::vector<CZemObjectList*> MergedLists(CScheduleTask& task)
{
    // Snapshot and Restore both call this and key their id sets by these list addresses, so the
    // task's list objects must stay the same between the two calls.
    return {&task.GetSubjectInfoList(),          &task.GetTeacherInfoList(),          &task.GetClassInfoList(),
            &task.GetRoomInfoList(),             &task.GetCourseInfoList(),           &task.GetSelfStudyInfoList(),
            &task.GetCoursePresetList(),         &task.GetFixedTimeOfClassList(),     &task.GetFixedTimeOfCourseList(),
            &task.GetFixedTimeOfSubjectList(),   &task.GetFixedTimeOfTeacherList(),   &task.GetAssistantList(),
            &task.GetCombineCourseList()};
}

// The snapshot casts every object of these lists to CNodeListObject, so only lists of that kind
// belong here.
std::vector<const CZemObjectList*> NodeListsOf(const CScheduleTask& task)
{
    return {&task.GetCoursePresetList(), &task.GetFixedTimeOfClassList(), &task.GetFixedTimeOfCourseList(),
            &task.GetFixedTimeOfSubjectList(), &task.GetFixedTimeOfTeacherList()};
}

// Everything of the open task a merge changes, to put it back exactly when the save fails.
class TaskSnapshot {
public:
    // The week and the task's activities are copied whole, because MergeWeek rewrites slot values,
    // section counts and period names in place.
    explicit TaskSnapshot(CScheduleTask& task) : m_week(task.GetSchoolStructure()), m_activities(task.GetActivities())
    {
        // The ids present now; anything found in these lists at Restore time that is missing here
        // counts as added by the merge.
        for (CZemObjectList* list : MergedLists(task)) {
            std::set<std::string>& ids = m_ids[list];
            for (const auto& [id, object] : *list)
                ids.insert(id);
        }
        // Fixed times are kept as their text form so Restore can reread them; only fixed-time
        // objects carry activities, and the others store an empty set.
        for (const CZemObjectList* list : NodeListsOf(task))
            for (const auto& [id, object] : *list) {
                auto* nodes = static_cast<CNodeListObject*>(object);
                auto* fixed = dynamic_cast<CFixedTimeOfObject*>(nodes);
                m_nodeLists.push_back({nodes, nodes->GetAllFixedTime(), fixed ? fixed->GetActivities() : CActivities()});
            }
        // Lessons are written into these owners' main timetables, so each one's table is copied.
        for (CZemObjectList* list : {&task.GetClassInfoList(), &task.GetTeacherInfoList(), &task.GetCourseInfoList(),
                                     &task.GetSelfStudyInfoList()})
            for (const auto& [id, object] : *list) {
                auto* owner = static_cast<CZemTableObject*>(object);
                m_tables.emplace_back(owner, owner->GetTable(false));
            }
        // Rooms keep their lessons in a set of parallel timetables rather than a single table, so
        // the whole complex table is copied.
        for (const auto& [id, object] : task.GetRoomInfoList()) {
            auto* room = static_cast<CRoomInfo*>(object);
            m_rooms.emplace_back(room, room->GetComplexTable());
        }
        // MergePlans adds week counts onto matched plans, so every plan's count is kept to be set
        // back.
        std::vector<CCourseInfo*> plans;
        task.GetFullCourseList(plans);
        for (CCourseInfo* plan : plans)
            m_counts.emplace_back(plan, plan->GetWeekCount());
    }

    void Restore(CScheduleTask& task) const
    {
        // The added ids are gathered first and removed afterwards, so the list is not changed
        // while it is being walked.
        for (CZemObjectList* list : MergedLists(task)) {
            const std::set<std::string>& kept = m_ids.at(list);
            std::vector<std::string> added;
            for (const auto& [id, object] : *list)
                if (!kept.count(id))
                    added.push_back(id);
            for (const std::string& id : added)
                list->Remove(id);
        }
        // Only objects that existed at snapshot time are written back below, since the new ones
        // were removed above; the stored pointers must still point at live objects.
        task.GetSchoolStructure() = m_week;
        task.GetActivities() = m_activities;
        for (const NodeList& list : m_nodeLists) {
            list.object->ReadFixedTimeFromString(list.text);
            if (auto* fixed = dynamic_cast<CFixedTimeOfObject*>(list.object))
                fixed->GetActivities() = list.activities;
        }
        for (const auto& [owner, table] : m_tables)
            owner->GetTable(false) = table;
        for (const auto& [room, tables] : m_rooms)
            room->GetComplexTable() = tables;
        for (const auto& [plan, count] : m_counts)
            plan->SetWeekCount(count);
        // Runs after the main tables are put back, so the helper works from the restored state.
        CTaskHelper(&task).RestoreTempTables();
    }

private:
    // One node-list object's fixed times as GetAllFixedTime text, plus its activities when it is a
    // fixed-time object; the pointer belongs to the task's list.
    struct NodeList {
        CNodeListObject* object;
        std::string text;
        CActivities activities;
    };
    CSchoolStructure m_week;
    CActivities m_activities;
    // The ids of each merged list before the merge, keyed by the list's address as MergedLists
    // returns it.
    std::map<const CZemObjectList*, std::set<std::string>> m_ids;
    std::vector<NodeList> m_nodeLists;
    std::vector<std::pair<CZemTableObject*, CCourseTable>> m_tables;
    std::vector<std::pair<CRoomInfo*, CComplexTable>> m_rooms;
    std::vector<std::pair<CCourseInfo*, CWeekCount>> m_counts;
};

// The open task's object the other task's object is: of the same name as names are read wherever
// they meet (zem::NameKey), "张　喆" is the school's "张喆". Null when there is none.
CZemObject* Counterpart(const CZemObjectList& ours, const std::string& name)
{
    return FindByImportedName(ours, name);
}

// The task's class names by their keys, each with its name as the task writes it.
std::map<std::string, std::string> ClassNames(const CScheduleTask& task)
{
    // With emplace, when two classes share a key, the first one in list order keeps its name.
    std::map<std::string, std::string> names;
    for (const CZemObject* cls : ObjectsInOrder<CZemObject>(task.GetClassInfoList()))
        names.emplace(cls->GetNameKey(), cls->GetName());
    return names;
}

// The other task's slots a merge brings over: its days, its segments, or everything.
bool IsBroughtOver(const CScheduleTask& other, MergeKind kind, const tagTABLE_NODE& node)
{
    // Days keeps the slots on the other task's days in use; Segments keeps the segments that have
    // at least one section in the other task.
    const CSchoolStructure& week = other.GetSchoolStructure();
    switch (kind) {
    case MergeKind::Days: return week.IsDayInUse(node.day);
    case MergeKind::Segments: return week.GetSectionNodeMaxCount(node.segment) > 0;
    case MergeKind::Classes: return true;
    }
    // Reached only for a value outside the three kinds.
    return false;
}

std::string NameOf(const CZemObjectList& list, const std::string& id)
{
    // An empty id skips the lookup, and an id that is not found also gives an empty name.
    const CZemObject* object = id.empty() ? nullptr : list.Find(id);
    return object ? object->GetName() : std::string();
}

std::string NameKeyOf(const CZemObjectList& list, const std::string& id)
{
    // An empty result makes that part of a plan key blank, so two plans both lacking a teacher can
    // share a key.
    const CZemObject* object = id.empty() ? nullptr : list.Find(id);
    return object ? object->GetNameKey() : std::string();
}

// A plan as both tasks know it: class, subject and teacher by the keys of their names, and its kind.
std::string PlanKey(const CScheduleTask& task, const CCourseInfo& plan)
{
    // Keys use name keys, not ids, so the same plan in two tasks gets the same key; for example
    // type 1, class key c, no subject and teacher key t give "1#c##t".
    return zem::Format("%d#%s#%s#%s", static_cast<int>(plan.GetType()),
                       NameKeyOf(task.GetClassInfoList(), plan.GetClassId()).c_str(),
                       NameKeyOf(task.GetSubjectInfoList(), plan.GetSubjectId()).c_str(),
                       NameKeyOf(task.GetTeacherInfoList(), plan.GetTeacherId()).c_str());
}

std::map<std::string, CCourseInfo*> PlansByKey(const CScheduleTask& task)
{
    std::vector<CCourseInfo*> plans;
    task.GetFullCourseList(plans);
    std::map<std::string, CCourseInfo*> byKey;
    // When two plans share a key, emplace keeps the first and later ones are not indexed.
    for (CCourseInfo* plan : plans)
        byKey.emplace(PlanKey(task, *plan), plan);
    return byKey;
}

// A combined class of the other task must meet the open task's plans either nowhere or as one
// combined class of the same plans: its lessons are placed plan by plan.
std::string CheckCombinedClasses(const CScheduleTask& task, const CScheduleTask& other)
{
    // Each group's member plans are looked up in the open task by key; members the other task
    // cannot find are skipped.
    const std::map<std::string, CCourseInfo*> ours = PlansByKey(task);
    for (CCombineClass* group : ObjectsInOrder<CCombineClass>(other.GetCombineCourseList())) {
        std::set<std::string> matched;
        int missing = 0;
        for (const std::string& id : group->GetCombineCourse()) {
            const CCourseInfo* plan = other.FindCourse(id);
            if (!plan)
                continue;
            const auto found = ours.find(PlanKey(other, *plan));
            if (found == ours.end())
                ++missing;
            else
                matched.insert(found->second->GetId());
        }
        // A group that meets none of the open task's plans will be copied in as a whole by
        // MergePlans.
        if (matched.empty())
            continue;
        // Matched is an ordered set, so the open task's group is taken from the smallest matched
        // plan id, and every other matched plan must belong to that same group.
        const CCombineClass* mine = task.GetCC(*matched.begin());
        // For example, a group of three plans where two match and one has no counterpart has
        // missing equal to 1 and is refused. When mine is null, same is already false, and the &&
        // below then never dereferences it.
        bool same = missing == 0 && mine && mine->GetCombineCourse().size() == matched.size();
        for (const std::string& id : matched)
            same = same && mine->HasCourse(id);
        if (!same)
            return zem::Format("合班“%s”在两个排课任务中的组成不同，无法合并", other.GetCCName(group).c_str());
    }
    return {};
}

bool SameWeek(const CSchoolStructure& a, const CSchoolStructure& b)
{
    // Section counts are compared first, so in the slot loop a's count bounds both weeks.
    for (int segment = 0; segment < zem::kSegmentCount; ++segment)
        if (a.GetSectionNodeMaxCount(segment) != b.GetSectionNodeMaxCount(segment))
            return false;
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (a.IsDayInUse(day) != b.IsDayInUse(day))
            return false;
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < a.GetSectionNodeMaxCount(segment); ++section)
                if (a.IsInvalid(day, segment, section) != b.IsInvalid(day, segment, section))
                    return false;
    }
    return true;
}

// A room of the open task with no parallel timetable free at the slot.
bool IsRoomTaken(const CRoomInfo& room, const tagTABLE_NODE& node)
{
    // A room counts as taken only if none of its parallel timetables is free at the slot; a room
    // with no tables at all counts as taken.
    for (unsigned i = 0; i < room.GetComplexTable().GetCount(); ++i)
        if (room.GetComplexTable().Enum(false, static_cast<int>(i))->GetValue(node) == CTimeTable::kFree)
            return false;
    return true;
}

// The first teacher or room of the other task's lessons that the open task has busy at that slot.
std::string FindDoubleBooking(const CScheduleTask& task, const CScheduleTask& other)
{
    // Every lesson of the other task is visited, because the filter accepts all slots, but once a
    // clash is recorded the first check skips the remaining lessons.
    std::string clash;
    ForEachLesson(
        other, [](const tagTABLE_NODE&) { return true; },
        [&](const Lesson& lesson) {
            if (!clash.empty())
                return;
            std::vector<std::string> teachers;
            other.GetAllTeacherId(teachers, lesson.plan, false);
            // A teacher with no counterpart in the open task is new and cannot clash.
            for (const std::string& id : teachers) {
                const std::string name = NameOf(other.GetTeacherInfoList(), id);
                const auto* mine = static_cast<CTeacherInfo*>(Counterpart(task.GetTeacherInfoList(), name));
                if (mine && mine->GetTable(false).IsUsed(lesson.node)) {
                    clash = zem::Format("教师“%s”在%s已有课，合并后会同时上两节课", mine->GetName().c_str(),
                                        task.GetTimeNodeDesc(&lesson.node).c_str());
                    return;
                }
            }
            const std::string room = NameOf(other.GetRoomInfoList(), lesson.roomId);
            const auto* mine = static_cast<CRoomInfo*>(Counterpart(task.GetRoomInfoList(), room));
            if (mine && IsRoomTaken(*mine, lesson.node))
                clash = zem::Format("教室“%s”在%s已有课，合并后会同时上两节课", mine->GetName().c_str(),
                                    task.GetTimeNodeDesc(&lesson.node).c_str());
        });
    return clash;
}

int NextIndex(const CZemObjectList& list)
{
    // One past the highest index in use, or 0 for an empty list; for indexes 0, 3 and 1 it gives
    // 4. It is recomputed for each copy, so successive copies get successive indexes.
    int next = 0;
    for (const auto& [id, object] : list)
        next = std::max(next, object->GetIndex() + 1);
    return next;
}

// The ids of the other task's objects of a list in the open task: the object of the same name (its
// name kept as the open task writes it), or a copy of it added under a new id, without timetables.
std::map<std::string, std::string> MatchByName(CZemObjectList& ours, const CZemObjectList& theirs)
{
    std::map<std::string, std::string> ids;
    for (CZemObject* object : ObjectsInOrder<CZemObject>(theirs)) {
        // A copy added earlier in this loop can itself be the counterpart of a later name of the
        // same key; CheckTwinNames refuses such pairs before a merge.
        if (const CZemObject* mine = Counterpart(ours, object->GetName())) {
            ids[object->GetId()] = mine->GetId();
            continue;
        }
        CZemObject* copy = object->Clone();
        copy->SetId(NewGuidString());
        copy->SetIndex(NextIndex(ours));
        // Copies start with no lessons: the other task's lessons are placed later through
        // SetCourseNode, which fills these tables.
        if (auto* tables = dynamic_cast<CZemTableObject*>(copy)) {
            tables->GetTable(false).Clear();
            tables->GetTempTable().Clear();
        }
        if (auto* room = dynamic_cast<CRoomInfo*>(copy))
            for (unsigned i = 0; i < room->GetComplexTable().GetCount(); ++i) {
                room->GetComplexTable().Enum(false, static_cast<int>(i))->Clear();
                room->GetComplexTable().Enum(true, static_cast<int>(i))->Clear();
            }
        ids[object->GetId()] = copy->GetId();
        // The copy is stored in the open task's list, and Restore removes it by id if the save
        // fails.
        ours.Add(copy);
    }
    return ids;
}

std::string Mapped(const std::map<std::string, std::string>& ids, const std::string& id)
{
    const auto found = ids.find(id);
    // An empty result means no counterpart, and every caller treats an empty id that way.
    return found == ids.end() ? std::string() : found->second;
}

struct IdMaps {
    // Each map takes an id in the other task to the id of the same object in the open task.
    std::map<std::string, std::string> subjects, teachers, classes, rooms, plans;
};

// The other task's plans in the open task: matched by class, subject and teacher, their weekly
// counts joined when they teach on other days or segments; otherwise copied in.
void MergePlans(CScheduleTask& task, const CScheduleTask& other, MergeKind kind, IdMaps& maps)
{
    // The map grows as plans are copied in, so a later plan of the other task with the same key
    // joins the copy instead of making a second one.
    std::map<std::string, CCourseInfo*> ours = PlansByKey(task);
    // Courses are handled first and then self-study plans, each into its own list of the open
    // task.
    for (const bool selfStudy : {false, true}) {
        const CZemObjectList& theirs = selfStudy ? other.GetSelfStudyInfoList() : other.GetCourseInfoList();
        CZemObjectList& list = selfStudy ? task.GetSelfStudyInfoList() : task.GetCourseInfoList();
        for (CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(theirs)) {
            const std::string key = PlanKey(other, *plan);
            if (const auto found = ours.find(key); found != ours.end()) {
                maps.plans[plan->GetId()] = found->second->GetId();
                // For a days or segments merge the plan's weekly count grows by the other task's
                // count, for example 3 and 2 giving 5. A class merge leaves the count unchanged.
                if (kind != MergeKind::Classes)
                    found->second->SetWeekCount(found->second->GetWeekCount() + plan->GetWeekCount());
                continue;
            }
            CCourseInfo* copy = plan->Clone();
            copy->SetId(NewGuidString());
            copy->SetIndex(NextIndex(list));
            // A class, subject or teacher missing from the maps leaves an empty id on the copy.
            copy->SetClass(Mapped(maps.classes, plan->GetClassId()));
            copy->SetSubject(Mapped(maps.subjects, plan->GetSubjectId()));
            copy->SetTeacher(Mapped(maps.teachers, plan->GetTeacherId()));
            // The room parameter is treated as a room id only under the fixed room strategy, so
            // only then is it mapped.
            if (plan->GetRoomStrategy() == ROOM_STRATEGY_FIXED)
                copy->SetRoom(Mapped(maps.rooms, plan->GetRoomParam()));
            copy->GetTable(false).Clear();
            copy->GetTempTable().Clear();
            maps.plans[plan->GetId()] = copy->GetId();
            ours.emplace(key, copy);
            list.Add(copy);
            // A new plan brings its assistants.
            if (const CCourseAssistant* assistant = other.GetAssistant(plan->GetId())) {
                auto* record = new CCourseAssistant();
                record->SetId(copy->GetId());
                record->SetIndex(NextIndex(task.GetAssistantList()));
                for (const std::string& id : assistant->GetAssistants())
                    if (const std::string mine = Mapped(maps.teachers, id); !mine.empty())
                        record->GetAssistants().push_back(mine);
                task.GetAssistantList().Add(record);
            }
        }
    }
    // A combined class of new plans comes along; one of matched plans is there already.
    for (CCombineClass* group : ObjectsInOrder<CCombineClass>(other.GetCombineCourseList())) {
        // Members that did not map are left out of the copy.
        std::vector<std::string> members;
        for (const std::string& id : group->GetCombineCourse())
            if (const std::string mine = Mapped(maps.plans, id); !mine.empty())
                members.push_back(mine);
        // If the first member already belongs to a group in the open task, that group is kept;
        // CheckCombinedClasses has already required it to match for days and segments merges.
        if (members.empty() || task.GetCC(members.front()))
            continue;
        auto* copy = new CCombineClass();
        copy->SetId(NewGuidString());
        copy->SetName(group->GetName());
        copy->SetIndex(NextIndex(task.GetCombineCourseList()));
        copy->GetCombineCourse() = members;
        task.GetCombineCourseList().Add(copy);
    }
    // The plan-to-group lookup is rebuilt once, after all groups are added, so it covers the new
    // ones.
    task.GetCombineCourseList().ReBuildCourseMap();
}

// The other task's pre-arranged lessons and fixed no-class times at the slots brought over, joined
// to the open task's of the same object, with their activities.
void MergeNodeLists(CScheduleTask& task, const CScheduleTask& other, MergeKind kind, const IdMaps& maps)
{
    // Presets and fixed course times map through the plan ids, and the other lists through the ids
    // of their owning objects; a node-list object takes the mapped id.
    struct Pair {
        const CZemObjectList* theirs;
        CZemObjectList* ours;
        const std::map<std::string, std::string>* ids;
    };
    const Pair pairs[] = {{&other.GetCoursePresetList(), &task.GetCoursePresetList(), &maps.plans},
                          {&other.GetFixedTimeOfClassList(), &task.GetFixedTimeOfClassList(), &maps.classes},
                          {&other.GetFixedTimeOfCourseList(), &task.GetFixedTimeOfCourseList(), &maps.plans},
                          {&other.GetFixedTimeOfSubjectList(), &task.GetFixedTimeOfSubjectList(), &maps.subjects},
                          {&other.GetFixedTimeOfTeacherList(), &task.GetFixedTimeOfTeacherList(), &maps.teachers}};
    for (const Pair& pair : pairs)
        for (CNodeListObject* object : ObjectsInOrder<CNodeListObject>(*pair.theirs)) {
            const std::string id = Mapped(*pair.ids, object->GetId());
            // An object whose owner has no counterpart in the open task is skipped.
            if (id.empty())
                continue;
            auto* mine = static_cast<CNodeListObject*>(pair.ours->Find(id));
            const bool added = !mine;
            // A new object starts as an empty clone and is kept below only if it ends up with at
            // least one fixed time; otherwise the clone is deleted.
            if (added) {
                mine = static_cast<CNodeListObject*>(object->Clone());
                mine->SetId(id);
                mine->SetIndex(NextIndex(*pair.ours));
                mine->ClearAll();
            }
            auto* fixedMine = dynamic_cast<CFixedTimeOfObject*>(mine);
            const auto* fixedTheirs = dynamic_cast<const CFixedTimeOfObject*>(object);
            CActivities activities = fixedMine ? fixedMine->GetActivities() : CActivities();
            std::string text = mine->GetAllFixedTime();
            // Only slots the merge brings over and that the open task has not already fixed are
            // appended, so a slot is never listed twice.
            for (const tagTABLE_NODE& node : object->GetNodeList()) {
                if (!IsBroughtOver(other, kind, node) || mine->IsFixedTime(node))
                    continue;
                // Each slot is written as day times 100 plus segment times 10 plus section,
                // followed by a comma; day 2, segment 1, section 3 gives "213,".
                text += zem::Format("%d,", node.day * 100 + node.segment * 10 + node.section);
                // Activities come only from the other object's slots that have a non-empty
                // activity.
                if (fixedTheirs && !fixedTheirs->GetActivities().GetActivity(node).empty())
                    activities.AddActivity(node, fixedTheirs->GetActivities().GetActivity(node));
            }
            mine->ReadFixedTimeFromString(text);
            if (fixedMine)
                fixedMine->GetActivities() = activities;
            if (added) {
                if (mine->HasFixedTime())
                    pair.ours->Add(mine);
                else
                    delete mine;
            }
        }
}

// The open task's week gains the other's days or segments, slot states and period names with them.
void MergeWeek(CScheduleTask& task, const CScheduleTask& other, MergeKind kind)
{
    // A class merge has already required both weeks to be the same, so it has nothing to merge
    // here.
    if (kind == MergeKind::Classes)
        return;
    CSchoolStructure& week = task.GetSchoolStructure();
    // A copy of the pre-merge week, because the loops below read the old counts and values while
    // the week is being changed.
    const CSchoolStructure ours = week;
    const CSchoolStructure& theirs = other.GetSchoolStructure();
    for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
        const int mine = ours.GetSectionNodeMaxCount(segment);
        const int others = theirs.GetSectionNodeMaxCount(segment);
        // Days takes the larger section count, for example 4 and 5 give 5; Segments takes the
        // other task's count where it uses the segment, such as 0 and 3 giving 3, and keeps its
        // own count elsewhere.
        week.SetSectionNodeMaxCount(segment, kind == MergeKind::Days ? std::max(mine, others) : (others > 0 ? others : mine),
                                    false);
    }
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section) {
                const tagTABLE_NODE node{day, segment, section};
                if (IsBroughtOver(other, kind, node)) {
                    // Beyond the other task's own periods its days have no lesson time.
                    const bool open = section < theirs.GetSectionNodeMaxCount(segment) && theirs.IsDayInUse(day);
                    // A brought-over slot takes the other task's state, or becomes invalid beyond
                    // the other task's sections or on a day it does not use.
                    week.SetValue(node, open ? theirs.GetValue(node) : CTimeTable::kInvalid);
                } else if (kind == MergeKind::Days && section >= ours.GetSectionNodeMaxCount(segment)) {
                    // A period the other task's days add is none of the open task's days.
                    week.SetValue(node, CTimeTable::kInvalid);
                }
            }
    CPeriodNameList& names = week.GetCustomPeriodNameList();
    for (int segment = 0; segment < zem::kSegmentCount; ++segment)
        for (int section = 0; section < zem::kSectionCount; ++section) {
            const std::string& theirName = theirs.GetCustomPeriodNameList().Query(segment, section);
            // Segments takes the other task's names across its own segments; the other kinds fill
            // only the names the open task leaves empty.
            const bool takes = kind == MergeKind::Segments ? theirs.GetSectionNodeMaxCount(segment) > 0
                                                           : names.Query(segment, section).empty();
            if (!theirName.empty() && takes)
                names.Add(segment, section, theirName);
        }
    // Custom names are turned on when the other task uses them and are never turned off.
    if (theirs.GetCustomPeriodNameList().IsEnabled())
        names.SetEnabled(true);
    week.ParseFromXMLData();
    for (const auto& [key, name] : other.GetActivities().GetMap()) {
        tagTABLE_NODE node;
        // Keys that do not parse, and activities outside the brought-over slots, are skipped.
        if (ParseNodeKey(key, node.day, node.segment, node.section) && IsBroughtOver(other, kind, node))
            task.GetActivities().AddActivity(node, name);
    }
}

}  // namespace

const char* MergeName(MergeKind kind)
{
    // These names appear in refusal messages and in the merge report.
    switch (kind) {
    case MergeKind::Days: return "列合并";
    case MergeKind::Segments: return "行合并";
    case MergeKind::Classes: return "年级合并";
    }
    return "";
}

namespace {

// The task's limits after the merge: the other task's objects of names the task lacks, and its
// plans of keys the task lacks, are added.
std::string CheckMergeLimits(const CScheduleTask& task, const CScheduleTask& other)
{
    // Counts the other task's objects that would be new, using the same name matching that
    // MatchByName uses.
    auto newNames = [](const CZemObjectList& ours, const CZemObjectList& theirs) {
        std::size_t count = 0;
        for (const CZemObject* object : ObjectsInOrder<CZemObject>(theirs))
            count += Counterpart(ours, object->GetName()) ? 0 : 1;
        return count;
    };
    // Room places grow by the capacity of each room the merge would add; matched rooms add
    // nothing.
    std::size_t places = CountTaskObjects(task, TaskObjectKind::RoomPlace);
    for (const CRoomInfo* room : ObjectsInOrder<CRoomInfo>(other.GetRoomInfoList()))
        if (!Counterpart(task.GetRoomInfoList(), room->GetName()))
            places += room->GetCapacity();
    const std::map<std::string, CCourseInfo*> ours = PlansByKey(task);
    // Keys are gathered in a set, so several of the other task's plans with one new key count
    // once, as MergePlans joins them into one copy.
    auto newPlans = [&](const CZemObjectList& theirs) {
        std::set<std::string> keys;
        for (const CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(theirs))
            if (const std::string key = PlanKey(other, *plan); !ours.count(key))
                keys.insert(key);
        return keys.size();
    };
    const std::pair<TaskObjectKind, std::size_t> added[] = {
        {TaskObjectKind::Subject, newNames(task.GetSubjectInfoList(), other.GetSubjectInfoList())},
        {TaskObjectKind::Teacher, newNames(task.GetTeacherInfoList(), other.GetTeacherInfoList())},
        {TaskObjectKind::Class, newNames(task.GetClassInfoList(), other.GetClassInfoList())},
        {TaskObjectKind::Room, newNames(task.GetRoomInfoList(), other.GetRoomInfoList())},
        {TaskObjectKind::Plan, newPlans(other.GetCourseInfoList())},
        {TaskObjectKind::SelfStudy, newPlans(other.GetSelfStudyInfoList())}};
    // The kinds are checked in this order and the first refusal is returned; the room-place total
    // is checked only when all of them pass.
    for (const auto& [kind, count] : added)
        if (std::string refusal = CheckTaskLimit(task, kind, count); !refusal.empty())
            return refusal;
    return CheckTaskLimitTotal(TaskObjectKind::RoomPlace, places);
}

// Where the open task's object of one of the other task's names cannot be told: two of the open
// task's objects are named alike with it (and neither exactly), or two of the other task's objects
// would be one after the merge ("张喆" and "张　喆", which it keeps apart).
std::string CheckTwinNames(const CScheduleTask& task, const CScheduleTask& other)
{
    struct Kind {
        const CZemObjectList& ours;
        const CZemObjectList& theirs;
        const char* name;
    };
    const Kind kinds[] = {{task.GetSubjectInfoList(), other.GetSubjectInfoList(), "科目"},
                          {task.GetTeacherInfoList(), other.GetTeacherInfoList(), "教师"},
                          {task.GetClassInfoList(), other.GetClassInfoList(), "班级"},
                          {task.GetRoomInfoList(), other.GetRoomInfoList(), "教室"}};
    for (const Kind& kind : kinds) {
        // What each of the other task's objects becomes: an object of the open task, or a new one
        // of its name's key.
        std::map<std::string, std::string> taken;
        for (const CZemObject* object : ObjectsInOrder<CZemObject>(kind.theirs)) {
            const std::string& name = object->GetName();
            std::string target;
            // An exact name match wins, so an exact name never raises the twin check.
            if (const CZemObject* same = kind.ours.FindByName(name)) {
                target = same->GetId();
            } else if (std::string twins = TwinNamesRefusal(kind.ours, name, kind.name); !twins.empty()) {
                return twins;
            } else {
                const CZemObject* alike = Counterpart(kind.ours, name);
                target = alike ? alike->GetId() : "+" + object->GetNameKey();
            }
            // Two different names that reach one target are refused; the same exact name seen
            // twice passes.
            const auto [first, added] = taken.emplace(target, name);
            if (!added && first->second != name)
                return TwinNamesText(kind.name, first->second, name);
        }
    }
    return {};
}

// Whether the two tasks fit together for the merge, before the limits.
std::string CheckMergeShape(const CScheduleTask& task, const CScheduleTask& other, MergeKind kind)
{
    const CSchoolStructure& ours = task.GetSchoolStructure();
    const CSchoolStructure& theirs = other.GetSchoolStructure();
    // The cheapest refusals come first; the twin-name check runs before any name matching below
    // relies on it.
    if (other.GetClassInfoList().IsEmpty())
        return "要合并的排课任务中没有班级";
    if (std::string twins = CheckTwinNames(task, other); !twins.empty())
        return twins;
    if (kind == MergeKind::Days) {
        // A days merge refuses any day that both tasks use; a segments merge refuses any segment
        // that both tasks use.
        for (int day = 0; day < zem::kDayCount; ++day)
            if (ours.IsDayInUse(day) && theirs.IsDayInUse(day))
                return zem::Format("两个排课任务都使用%s，列合并要求两个任务使用的日子不重复",
                                   GetTimeDayText(day).c_str());
    } else if (kind == MergeKind::Segments) {
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            if (ours.GetSectionNodeMaxCount(segment) > 0 && theirs.GetSectionNodeMaxCount(segment) > 0)
                return zem::Format("两个排课任务都使用%s的节次，行合并要求两个任务使用的节次不重复",
                                   GetSectionKindNames(segment).c_str());
    }
    if (kind != MergeKind::Classes) {
        const std::map<std::string, std::string> mine = ClassNames(task);
        const std::map<std::string, std::string> others = ClassNames(other);
        // Both maps are walked, so a class key present on either side only is refused, with its
        // name as that task writes it.
        for (const auto* names : {&mine, &others})
            for (const auto& [key, name] : *names)
                if (!mine.count(key) || !others.count(key))
                    return zem::Format("班级“%s”只在一个排课任务中，%s要求两个任务的班级相同", name.c_str(),
                                       MergeName(kind));
        return CheckCombinedClasses(task, other);
    }
    // A class merge requires disjoint classes, the same week and no double booking, which is
    // checked last as the costliest step.
    for (CClassInfo* cls : ObjectsInOrder<CClassInfo>(other.GetClassInfoList()))
        if (const CZemObject* mine = Counterpart(task.GetClassInfoList(), cls->GetName()))
            return zem::Format("班级“%s”已在当前排课任务中，年级合并要求两个任务的班级不重复", mine->GetName().c_str());
    if (!SameWeek(ours, theirs))
        return "两个排课任务的教学时间不同，年级合并要求两个任务的教学时间相同";
    return FindDoubleBooking(task, other);
}

}  // namespace

std::string CheckMerge(const CScheduleTask& task, const CScheduleTask& other, MergeKind kind)
{
    // A task the merge would take past a limit could not be opened again, whatever its shape.
    std::string refusal = CheckMergeLimits(task, other);
    // The shape is checked only when the limits pass, so a limit refusal is reported first.
    return refusal.empty() ? CheckMergeShape(task, other, kind) : refusal;
}

void MergeTaskInto(CScheduleTask& task, const CScheduleTask& other, MergeKind kind, CMoveResult& result)
{
    // The working tables are reset before any lesson is set, as Restore also does.
    CTaskHelper(&task).RestoreTempTables();
    IdMaps maps;
    // Names are matched before the plans, because MergePlans maps classes, subjects, teachers and
    // rooms; plans come before the node lists, because presets and fixed course times map through
    // the plan ids.
    maps.subjects = MatchByName(task.GetSubjectInfoList(), other.GetSubjectInfoList());
    maps.teachers = MatchByName(task.GetTeacherInfoList(), other.GetTeacherInfoList());
    maps.rooms = MatchByName(task.GetRoomInfoList(), other.GetRoomInfoList());
    maps.classes = MatchByName(task.GetClassInfoList(), other.GetClassInfoList());
    MergePlans(task, other, kind, maps);
    MergeNodeLists(task, other, kind, maps);
    MergeWeek(task, other, kind);

    // The lessons, plan by plan, into the working timetables; the teacher and room timetables follow.
    result.onClosedTimes.clear();
    CTaskHelper helper(&task);
    ForEachLesson(
        other, [&](const tagTABLE_NODE& node) { return IsBroughtOver(other, kind, node); },
        [&](const Lesson& lesson) {
            // A lesson whose plan has no mapping is skipped.
            CCourseInfo* plan = task.FindCourse(Mapped(maps.plans, lesson.plan->GetId()));
            if (!plan)
                return;
            const std::string room = Mapped(maps.rooms, lesson.roomId);
            // A room with no mapping is passed as an empty id.
            task.SetCourseNode(plan, room, true, lesson.node, lesson.part);
            ++result.movedLessons;
            // The class, the teachers and the room of every placed lesson are recorded once each
            // in changedIds.
            AddUnique(result.changedIds, plan->GetClassId());
            std::vector<std::string> teachers;
            task.GetAllTeacherId(teachers, plan, false);
            for (const std::string& id : teachers)
                AddUnique(result.changedIds, id);
            AddUnique(result.changedIds, room);
            if (std::string note = ClosedTimeNote(helper, plan, lesson.node); !note.empty())
                result.onClosedTimes.push_back(std::move(note));
        });
    // The working tables are committed only after all lessons have been placed.
    CommitTempTables(task);
}

CMoveResult MergeTask(CScheduleTask& task, const CScheduleTask& other, MergeKind kind, CAdjustmentEntryList& entries)
{
    CMoveResult result;
    // The refusal is stored in the result, and MayMove decides from it whether to go on.
    result.refusal = CheckMerge(task, other, kind);
    if (!MayMove(task, result, true))
        return result;
    // The saved files and the snapshot are both taken before the merge touches the task.
    const SavedFiles before(task.GetTaskInfo());
    const TaskSnapshot snapshot(task);
    MergeTaskInto(task, other, kind, result);
    // SaveMove gets the restore as a callback, and on failure the result is returned without a
    // report.
    if (!SaveMove(task, before, result, [&] { snapshot.Restore(task); }))
        return result;
    const std::string otherName = other.GetTaskInfo().GetTaskName();
    // The report gives the merge kind, the other task's name and the number of lessons moved.
    ReportMove(result, zem::Format("%s %s", MergeName(kind), otherName.c_str()),
               zem::Format("%s完成：排课任务“%s”的 %d 节课已合并到当前排课任务", MergeName(kind), otherName.c_str(),
                           result.movedLessons),
               entries);
    return result;
}
