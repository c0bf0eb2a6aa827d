/*
 * Carries out substitution records, each naming a cell and a half of the regular teacher's
 * timetable and the teacher who takes it. Execute refuses the whole batch if any substitute is
 * already busy at the cell or any record no longer matches the timetables. Otherwise CarryOut, for
 * each record, takes the lesson off every class plan placed there and places it on a
 * per-substitute copy of each plan, made by CopyFor. It also moves the pre-arranged slot and one
 * lesson of week count from plan to copy. A CChangeCheck then compares findings, with the copies
 * standing in for their plans; any new finding restores the task through the undo and drops the
 * copies that run made.
 */
#include "app/timetable/SubstituteExecute.h"

#include "app/shared/Strings.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ChangeCheck.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"
#include "base/WeekCount.h"
#include "platform/Text.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace {

// Maps a record's part to the node half to read: part 2 reads half 2, and parts 0 (whole cell) and
// 1 read half 1.
int HalfOf(int part) { return part == 2 ? 2 : 1; }

// The plan of the regular teacher's lesson the record names, or null when the cell's half holds
// none any more (or the cell is split where the record is whole, or the other way round).
CCourseInfo* RecordPlan(const CScheduleTask& task, const std::string& regularId, const CSubstituteRecord& record)
{
    const CTeacherInfo* regular = task.GetTeacher(regularId);
    if (!regular)
        return nullptr;
    const tagTABLE_NODE cell{record.day, record.segment, record.section};
    const CCourseTable& table = regular->GetTable(true);
    if (!table.IsUsed(cell))
        return nullptr;
    const CCourseTableNode& node = table.GetNode(cell);
    // A whole-cell record (half 0) needs an unsplit node, and a record for half 1 or 2 needs a
    // split node.
    if (node.IsInterleave() != (record.half != 0))
        return nullptr;
    return task.FindCourse(node.data(HalfOf(record.half)).GetCourseId());
}

// Whether the class's cell holds the plan in the record's part.
bool ClassHolds(const CScheduleTask& task, const CCourseInfo& plan, const tagTABLE_NODE& cell, int part)
{
    const CClassInfo* cls = task.GetClass(plan.GetClassId());
    if (!cls)
        return false;
    const CCourseTableNode& node = cls->GetTable(true).GetNode(cell);
    if (!cls->GetTable(true).IsUsed(cell) || node.IsInterleave() != (part != 0))
        return false;
    return node.data(HalfOf(part)).GetCourseId() == plan.GetId();
}

// The plans the lesson consists of: the plan, or every member of its combined class that is
// placed there with it.
std::vector<CCourseInfo*> LessonPlans(const CScheduleTask& task, CCourseInfo* plan, const tagTABLE_NODE& cell, int part)
{
    std::vector<CCourseInfo*> plans;
    // For a combined-class plan, only the members that their own class's cell holds are taken. An
    // empty result means the lesson is no longer there.
    if (const CCombineClass* combined = task.GetCC(plan->GetId())) {
        for (const std::string& id : combined->GetCombineCourse())
            if (CCourseInfo* member = task.FindCourse(id); member && ClassHolds(task, *member, cell, part))
                plans.push_back(member);
    } else if (ClassHolds(task, *plan, cell, part)) {
        plans.push_back(plan);
    }
    return plans;
}

void AddTeachersOf(const CScheduleTask& task, const CCourseInfo& plan, std::vector<std::string>& ids)
{
    // Adds the plan's teacher and any assistants, each only once.
    StringArrayAddUnique(ids, plan.GetTeacherId());
    if (const CCourseAssistant* assistant = task.GetAssistant(plan.GetId()))
        StringArrayAddAllUnique(ids, assistant->GetAssistants());
}

std::string SlotCode(const tagTABLE_NODE& node)
{
    // Packs the node as day*100+segment*10+section. For example, day 3, segment 2, section 4 gives
    // "324,"; the trailing comma separates slots in a fixed-time string.
    return IntToString(node.day * 100 + node.segment * 10 + node.section) + ",";
}

// A pre-arranged lesson stays pre-arranged when another teacher takes it: its slot goes from the
// plan's pre-arrangement, which no longer holds it, to the copy's.
void HandOverPresetSlot(CScheduleTask& task, const CCourseInfo& plan, const CCourseInfo& copy,
                        const tagTABLE_NODE& cell)
{
    CZemObjectList& presets = task.GetCoursePresetList();
    auto* own = static_cast<CCoursePreset*>(presets.Find(plan.GetId()));
    // Nothing moves unless the plan's preset fixes this very cell.
    if (!own || !own->IsFixedTime(cell))
        return;
    auto* taken = static_cast<CCoursePreset*>(presets.Find(copy.GetId()));
    // A copy without a preset gets a new one, indexed one past the highest index in the list.
    if (!taken) {
        int order = 0;
        for (const auto& [id, object] : presets)
            order = std::max(order, object->GetIndex() + 1);
        taken = new CCoursePreset;
        taken->SetId(copy.GetId());
        taken->SetIndex(order);
        presets.Add(taken);
    }
    taken->ReadFixedTimeFromString(taken->GetAllFixedTime() + SlotCode(cell));
    std::string kept;
    // Rebuilds the plan's fixed times without this cell. A preset left with no slots is removed
    // rather than kept empty.
    for (const tagTABLE_NODE& node : own->GetNodeList())
        if (!(node == cell))
            kept += SlotCode(node);
    if (kept.empty())
        presets.Remove(plan.GetId());
    else
        own->ReadFixedTimeFromString(kept);
}

// The plans and self-study plans the task has now.
std::set<std::string> PlanIds(const CScheduleTask& task)
{
    // Reads both lists, because CopyFor adds each copy to the list that matches its plan's type.
    std::set<std::string> ids;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list)
            ids.insert(id);
    return ids;
}

}  // namespace

void FollowMoveInGroups(std::vector<CSubstituteGroup>& groups, const tagTABLE_NODE& source, const tagTABLE_NODE& target,
                        const std::vector<std::string>& teachers)
{
    // When lessons are moved or swapped between source and target, the given teachers' records
    // follow them: a record at source goes to target, and one at target goes to source, so a swap
    // keeps both. Records without a substitute or belonging to other teachers stay where they are.
    for (CSubstituteGroup& group : groups)
        for (CSubstituteRecord& r : group.records) {
            if (!r.substitute || std::find(teachers.begin(), teachers.end(), r.substitute->GetId()) == teachers.end())
                continue;
            const tagTABLE_NODE cell{r.day, r.segment, r.section};
            const tagTABLE_NODE* to = cell == source ? &target : cell == target ? &source : nullptr;
            if (to) {
                r.day = to->day;
                r.segment = to->segment;
                r.section = to->section;
            }
        }
}

std::vector<std::string> NodeTeachers(const CScheduleTask& task, const CCourseTableNode& node)
{
    std::vector<std::string> teachers;
    // Collects the teachers and assistants of every plan in both halves, each only once.
    for (const int half : {1, 2}) {
        std::vector<std::string> ids;
        node.GetCourseIds(ids, half);
        for (const std::string& id : ids)
            if (const CCourseInfo* plan = task.FindCourse(id))
                AddTeachersOf(task, *plan, teachers);
    }
    return teachers;
}

std::vector<const CSubstituteRecord*> FindSubstituteConflicts(const CScheduleTask& task,
                                                              const std::vector<CSubstituteRecord>& records)
{
    std::vector<const CSubstituteRecord*> conflicts;
    for (const CSubstituteRecord& record : records) {
        // The substitute is looked up again in the task; one no longer there is not a conflict
        // here but is counted by CountStaleRecords.
        const auto* substitute = record.substitute ? task.GetTeacher(record.substitute->GetId()) : nullptr;
        const tagTABLE_NODE cell{record.day, record.segment, record.section};
        // A fixed no-lesson time (a group's research hour, say) is as taken as a lesson.
        if (substitute && (substitute->GetTable(true).IsUsed(cell) || task.IsTeacherFixedTime(substitute->GetId(), cell)))
            conflicts.push_back(&record);
    }
    return conflicts;
}

std::string SubstituteConflictsSaid(const CScheduleTask& task, const std::vector<const CSubstituteRecord*>& conflicts)
{
    std::string said;
    for (const CSubstituteRecord* record : conflicts) {
        const tagTABLE_NODE cell{record->day, record->segment, record->section};
        const std::string& id = record->substitute->GetId();
        std::string why = "已有课程";
        // If the substitute's cell is not used, the conflict came from a fixed no-lesson time, so
        // the reason names that time and adds the activity at the cell when there is one.
        if (const CTeacherInfo* substitute = task.GetTeacher(id); substitute && !substitute->GetTable(true).IsUsed(cell)) {
            const std::string activity = task.GetActivityInfo(id, TABLE_TEACHER, cell);
            why = "是固定不排课时间" + (activity.empty() ? std::string() : "（" + activity + "）");
        }
        // One line per conflict: the teacher's name, the time and the reason.
        said += task.GetTeacherName(id) + " " + task.GetTimeNodeDesc(&cell) + why + "\n";
    }
    return said;
}

int CountStaleRecords(const CScheduleTask& task, const std::string& regularId,
                      const std::vector<CSubstituteRecord>& records)
{
    int stale = 0;
    for (const CSubstituteRecord& record : records) {
        CCourseInfo* plan = RecordPlan(task, regularId, record);
        const tagTABLE_NODE cell{record.day, record.segment, record.section};
        // A record is stale when the regular teacher's cell no longer holds a matching lesson, its
        // substitute is gone, or no class still holds the plan at that cell.
        if (!plan || !record.substitute || !task.GetTeacher(record.substitute->GetId()) ||
            LessonPlans(task, plan, cell, record.half).empty())
            ++stale;
    }
    return stale;
}

CCourseInfo* CSubstitution::CopyFor(CScheduleTask& task, const CCourseInfo& plan, const std::string& regularId,
                                    const std::string& substituteId)
{
    // The key joins the plan id and the substitute id with '#', and StandIns splits it back at the
    // first '#'. A cached copy that is no longer in the task is made again.
    const std::string key = plan.GetId() + "#" + substituteId;
    if (const auto found = m_copies.find(key); found != m_copies.end())
        if (CCourseInfo* copy = task.FindCourse(found->second))
            return copy;

    // The copy goes into the list of its plan's type and is indexed after the last plan of the
    // same class.
    CZemObjectList& list = plan.GetType() == COURSE_TYPE_PLAN ? task.GetCourseInfoList() : task.GetSelfStudyInfoList();
    int order = 0;
    for (const auto& [id, object] : list)
        if (static_cast<const CCourseInfo*>(object)->GetClassId() == plan.GetClassId())
            order = std::max(order, object->GetIndex() + 1);
    CCourseInfo* copy = plan.Clone();
    copy->SetId(NewGuidString());
    copy->SetIndex(order);
    // The copy starts with empty tables and no week count; CarryOut places its lessons and adds
    // them one at a time.
    copy->GetTable(false).Clear();
    copy->GetTable(true).Clear();
    copy->SetWeekCount(CWeekCount());
    // A copy carries single lessons and none of the plan's rules.
    const CCourseInfo fresh;
    copy->SetContinuousNodes(fresh.GetContinuousNodes());
    copy->SetContinuousTimes(fresh.GetContinuousTimes());
    // Only the regular teacher is replaced; a plan taught by someone else keeps its teacher.
    if (copy->GetTeacherId() == regularId)
        copy->SetTeacher(substituteId);
    list.Add(copy);
    // The plan's assistants are copied, with the regular teacher replaced by the substitute
    // wherever he appears among them.
    if (const CCourseAssistant* assistants = task.GetAssistant(plan.GetId())) {
        auto* record = new CCourseAssistant;
        record->SetId(copy->GetId());
        record->SetName(assistants->GetName());
        record->GetAssistants() = assistants->GetAssistants();
        std::replace(record->GetAssistants().begin(), record->GetAssistants().end(), regularId, substituteId);
        task.GetAssistantList().Add(record);
    }
    m_copies[key] = copy->GetId();
    return copy;
}

CSubstitution::Result CSubstitution::Execute(CScheduleTask& task, const std::string& regularId,
                                             const std::vector<CSubstituteRecord>& records)
{
    Result result;
    const std::vector<const CSubstituteRecord*> conflicts = FindSubstituteConflicts(task, records);
    result.conflicts = static_cast<int>(conflicts.size());
    result.conflictsSaid = SubstituteConflictsSaid(task, conflicts);
    result.stale = CountStaleRecords(task, regularId, records);
    // Any conflict, any stale record or an empty record list changes nothing; the counts and the
    // conflict text tell the caller why.
    if (result.conflicts > 0 || result.stale > 0 || records.empty())
        return result;

    // A substitution moves lessons from plans to their copies: the counts change by design. Each
    // copy stands for its plan, so what the plan's lessons broke where they are is not new; what
    // else it breaks (a substitute put beside a teacher he may not teach with, a limit of the task)
    // refuses it, undone, and named: nobody was asked to keep it.
    const CChangeCheck check(task, true, CChangeCheck::Plans::Edited, StandIns(task));
    // The undo is created before any change, so that Restore can bring the task back if the check
    // refuses the result.
    CTaskUndo undo(task);
    // Plan ids taken before the changes, so that the copies this run adds can be told apart
    // afterwards.
    const std::set<std::string> plansBefore = PlanIds(task);
    auto entry = std::make_unique<CAdjustmentEntry>();
    std::vector<std::string> substituteNames;
    StringArrayAddUnique(entry->ids, regularId);
    for (const CSubstituteRecord& record : records) {
        StringArrayAddUnique(substituteNames, record.substitute->GetName());
        CarryOut(task, regularId, record, *entry);
    }
    const ChangeFindings findings = check.Findings(StandIns(task));
    if (!findings.IsClean()) {
        // The copies the refused substitution made go with it.
        for (const std::string& id : PlanIds(task))
            if (!plansBefore.count(id))
                std::erase_if(m_copies, [&id](const auto& copy) { return copy.second == id; });
        undo.Restore();
        result.refusal = RefusedChangeText(findings);
        return result;
    }
    std::string joined;
    for (const std::string& name : substituteNames)
        joined += (joined.empty() ? "" : "，") + name;
    // The title names the current time, the regular teacher, the number of records and the
    // substitutes, joined by a full-width comma.
    entry->title = zem::Format("%s 安排代课 %s %d节 -> %s", GetNowString().c_str(), task.GetTeacherName(regularId).c_str(),
                               static_cast<int>(records.size()), joined.c_str());
    result.entry = std::move(entry);
    result.done = true;
    return result;
}

PlanStandIns CSubstitution::StandIns(const CScheduleTask& task) const
{
    PlanStandIns standIns;
    // Only copies still in the task stand in, each one for the plan id before the '#'.
    for (const auto& [key, copyId] : m_copies)
        if (task.FindCourse(copyId))
            standIns.emplace(copyId, key.substr(0, key.find('#')));
    return standIns;
}

void CSubstitution::CarryOut(CScheduleTask& task, const std::string& regularId, const CSubstituteRecord& record,
                             CAdjustmentEntry& entry)
{
    const tagTABLE_NODE cell{record.day, record.segment, record.section};
    const int part = record.half;
    const std::string substituteId = record.substitute->GetId();
    // Execute calls this only when no record is stale, so the plan exists and at least one class
    // still holds it at the cell.
    CCourseInfo* plan = RecordPlan(task, regularId, record);
    const std::vector<CCourseInfo*> plans = LessonPlans(task, plan, cell, part);

    // Taken out with a helper of its own: it reads the plans once, and copies are added below.
    std::vector<std::string> rooms;
    {
        // The helper lives only in this block, so it is gone before CopyFor adds plans. Each room
        // is read before its node is unset.
        CTaskHelper helper(&task);
        for (CCourseInfo* member : plans) {
            CCourseTable& table = task.GetClass(member->GetClassId())->GetTable(true);
            rooms.push_back(table.GetNode(cell).data(HalfOf(part)).GetRoomId());
            helper.UnsetCourseNode(&table, &table.GetNode(cell), cell, part);
        }
    }
    std::vector<CCourseInfo*> copies;
    for (CCourseInfo* member : plans)
        copies.push_back(CopyFor(task, *member, regularId, substituteId));
    // Several copies of one combined lesson get a combined class of their own, unless the first
    // copy already belongs to one from an earlier substitution. The course map is rebuilt so that
    // GetCC finds the new combined class.
    if (copies.size() > 1 && !task.GetCC(copies.front()->GetId())) {
        auto* combined = new CCombineClass;
        combined->SetId(NewGuidString());
        for (const CCourseInfo* copy : copies)
            combined->GetCombineCourse().push_back(copy->GetId());
        task.GetCombineCourseList().Add(combined);
        task.GetCombineCourseList().ReBuildCourseMap();
    }
    // A whole cell moves CWeekCount(1, false) from plan to copy, and a half cell moves
    // CWeekCount(0, true).
    const CWeekCount lesson = part == 0 ? CWeekCount(1, false) : CWeekCount(0, true);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // Each copy takes its plan's cell, in the same part and with the room the plan had there.
        task.SetCourseNode(copies[i], rooms[i], true, cell, part);
        HandOverPresetSlot(task, *plans[i], *copies[i], cell);
        plans[i]->SetWeekCount(plans[i]->GetWeekCount() - lesson);
        copies[i]->SetWeekCount(copies[i]->GetWeekCount() + lesson);
        // The entry collects every class, teacher, assistant and room the change touched.
        StringArrayAddUnique(entry.ids, plans[i]->GetClassId());
        AddTeachersOf(task, *plans[i], entry.ids);
        AddTeachersOf(task, *copies[i], entry.ids);
        if (!rooms[i].empty())
            StringArrayAddUnique(entry.ids, rooms[i]);
    }
}
