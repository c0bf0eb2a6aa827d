// Entering lessons into every timetable that shows them, and taking them out again.
#include "base/ScheduleTask.h"

namespace {

// Half 2 holds the even-week lesson; every other value addresses half 1.
int HalfOf(int oddEven) { return oddEven == 2 ? 2 : 1; }

// SetTableNode's work for a node in range: here, so that placing a lesson in all its tables makes
// no call through the library's symbol table for each.
void WriteCell(CCourseTable& table, const CCourseTableNode::NodeData& lesson, const tagTABLE_NODE& node, int oddEven)
{
    // For odd or even weeks (oddEven 1 or 2) only that half is written. The cell becomes kFullUsed
    // if the other half already holds a course, otherwise kHalfUsed. For example, writing half 1
    // while half 2 holds a course gives kFullUsed.
    CCourseTableNode& cell = table.GetNode(node);
    if (oddEven == 1 || oddEven == 2) {
        const int other = oddEven == 1 ? 2 : 1;
        cell.data(oddEven) = lesson;
        cell.SetInterleave(true);
        table.SetValue(node, cell.data(other).HasCourse() ? CTimeTable::kFullUsed : CTimeTable::kHalfUsed);
        return;
    }
    // Any other oddEven fills the whole cell: half 2 is cleared so no stale half lesson remains.
    cell.data(1) = lesson;
    cell.SetInterleave(false);
    cell.data(2).Clear();
    table.SetValue(node, CTimeTable::kFullUsed);
}

}  // namespace

void CScheduleTask::SetTableNode(CCourseTable* table, const std::string& courseId, const std::string& roomId,
                                 int roomIndex, tagTABLE_NODE node, int oddEven)
{
    // Null tables and out-of-range slots are ignored silently.
    if (!table || !IsNodeInRange(node))
        return;
    SetTableNode(table, CCourseTableNode::NodeData(courseId, roomId, roomIndex), node, oddEven);
}

void CScheduleTask::SetTableNode(CCourseTable* table, const CCourseTableNode::NodeData& lesson, tagTABLE_NODE node,
                                 int oddEven)
{
    // The same guard as the overload above; WriteCell itself does no range check.
    if (table && IsNodeInRange(node))
        WriteCell(*table, lesson, node, oddEven);
}

void CScheduleTask::UnsetTableNode(CCourseTable* table, tagTABLE_NODE node, int oddEven)
{
    if (!table || !IsNodeInRange(node))
        return;
    CCourseTableNode& cell = table->GetNode(node);
    // Clearing one half leaves kHalfUsed while the other half still holds a course. Otherwise the
    // cell drops its interleave and becomes kFree.
    if (oddEven == 1 || oddEven == 2) {
        const int other = oddEven == 1 ? 2 : 1;
        cell.data(oddEven).Clear();
        if (cell.data(other).HasCourse()) {
            table->SetValue(node, CTimeTable::kHalfUsed);
        } else {
            cell.SetInterleave(false);
            table->SetValue(node, CTimeTable::kFree);
        }
        return;
    }
    // Any other oddEven empties the whole cell.
    cell.Clear();
    table->SetValue(node, CTimeTable::kFree);
}

void CScheduleTask::SetCourseNode(CCourseInfo* course, const std::string& roomId, bool temp, tagTABLE_NODE node,
                                  int oddEven)
{
    if (!course || !IsNodeInRange(node))
        return;
    CourseNodeTargets targets;
    // The targets are resolved again on each call; callers placing many lessons of one course can
    // resolve once and use the overload below.
    ResolveCourseNode(course, targets);
    // An empty room id means no room table is touched.
    SetCourseNode(targets, roomId.empty() ? nullptr : GetRoom(roomId), zem::InternId(roomId), temp, node, oddEven);
}

void CScheduleTask::ResolveCourseNode(CCourseInfo* course, CourseNodeTargets& out) const
{
    out.course = course;
    out.courseId = zem::InternId(course->GetId());
    // Both lists are cleared first, so one targets object can be reused across courses.
    out.combinedIds.clear();
    if (const CCombineClass* combined = GetCC(course->GetId()))
        for (const std::string& courseId : combined->GetCombineCourse())
            // An empty id would match every empty cell.
            if (!courseId.empty())
                out.combinedIds.push_back(HandleToMatch(courseId));
    // The class may be null. The main teacher comes first, then each assistant that resolves;
    // unknown ids are skipped.
    out.cls = GetClass(course->GetClassId());
    out.teachers.clear();
    if (CTeacherInfo* teacher = GetTeacher(course->GetTeacherId()))
        out.teachers.push_back(teacher);
    if (const CCourseAssistant* assistant = GetAssistant(course->GetId()))
        for (const std::string& teacherId : assistant->GetAssistants())
            if (CTeacherInfo* teacher = GetTeacher(teacherId))
                out.teachers.push_back(teacher);
}

void CScheduleTask::SetCourseNode(const CourseNodeTargets& targets, CRoomInfo* room, zem::IdHandle roomId, bool temp,
                                  tagTABLE_NODE node, int oddEven)
{
    if (!targets.course || !IsNodeInRange(node))
        return;
    // The index stays -1 when there is no room or no room table is found, and that -1 is what the
    // lesson records.
    int roomIndex = -1;
    if (room) {
        CComplexTable& tables = room->GetComplexTable();
        const int half = HalfOf(oddEven);
        // A lesson that shares its place with a combined-class partner gets no room entry of its own.
        bool shared = false;
        // Partners are searched in the half the lesson occupies (HalfOf), taking the first partner
        // found in a room table.
        for (zem::IdHandle courseId : targets.combinedIds) {
            const int found = tables.PickUsedTableIndex(temp, node, half, courseId);
            if (found >= 0) {
                roomIndex = found;
                shared = true;
                break;
            }
        }
        if (!shared) {
            // The lesson may be written again (the engine rewrites whole tables): keep its place.
            roomIndex = tables.PickUsedTableIndex(temp, node, half, targets.courseId);
            CCourseTable* table = roomIndex >= 0 ? tables.Enum(temp, roomIndex) : tables.PickFree(temp, node, oddEven, roomIndex);
            if (table)
                WriteCell(*table, CCourseTableNode::NodeData(targets.courseId, roomId, roomIndex), node, oddEven);
        }
        // Shared or unplaced lessons are recorded against the slot, so the room's tables hold no
        // entry for them.
        if (shared || roomIndex < 0)
            tables.NotePlaceless(temp, SlotOf(node), targets.courseId);
    }
    const CCourseTableNode::NodeData lesson(targets.courseId, roomId, roomIndex);
    // The same data, room index included, goes to the course's table, the class's table and each
    // teacher's table.
    WriteCell(targets.course->GetTable(temp), lesson, node, oddEven);
    if (targets.cls)
        WriteCell(targets.cls->GetTable(temp), lesson, node, oddEven);
    for (CTeacherInfo* teacher : targets.teachers)
        WriteCell(teacher->GetTable(temp), lesson, node, oddEven);
}

bool CScheduleTask::IsRoomUsedForCC(CRoomInfo* room, tagTABLE_NODE node, int oddEven, CCourseInfo* course, bool temp,
                                    int& roomIndex)
{
    if (!room || !course)
        return false;
    // Only a course that belongs to a combined class can share a room.
    const CCombineClass* combined = GetCC(course->GetId());
    if (!combined)
        return false;
    for (const std::string& courseId : combined->GetCombineCourse()) {
        // An empty id would match every empty cell.
        if (courseId.empty())
            continue;
        // This is the same search SetCourseNode makes, but by string id; `roomIndex` is written
        // only when a partner is found.
        const int found = room->GetComplexTable().PickUsedTableIndex(temp, node, HalfOf(oddEven), courseId);
        if (found >= 0) {
            roomIndex = found;
            return true;
        }
    }
    return false;
}
