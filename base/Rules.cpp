/*
 * Implements the rule objects of a task: slot lists read from and written to time tables and text,
 * fixed no-lesson times that also carry activities, preset lessons written into a course table,
 * and lookup maps kept beside the combined-class and exclusive-teacher lists. Slots enter a list
 * through AddFixedTime, which drops any off the grid, except when read by a table's own grid loop.
 * The combined-class map is rebuilt after Replace and Remove and cleared by RemoveAll, while the
 * teacher map changes only on RebuildEachTeacherMap, so its lookups reflect the last rebuild.
 */
#include "base/Rules.h"

#include "base/Utility.h"
#include "platform/Text.h"

#include <algorithm>

// ---- CNodeListObject

bool CNodeListObject::IsFixedTime(const tagTABLE_NODE& node) const
{
    // Linear search; a slot listed twice still answers true.
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

void CNodeListObject::AddFixedTime(int day, int segment, int section)
{
    if (IsNodeInRange(day, segment, section))
        m_nodes.push_back({day, segment, section});
}

void CNodeListObject::AppendNodes(const CNodeListObject& other)
{
    // Through a copy: appending its own list grows it while it is read.
    const std::vector<tagTABLE_NODE> theirs = other.m_nodes;
    // Each slot goes through AddFixedTime again, so the other's slots are range-checked on the way
    // in.
    for (const tagTABLE_NODE& node : theirs)
        AddFixedTime(node.day, node.segment, node.section);
}

void CNodeListObject::AppendNewNodes(const CNodeListObject& other)
{
    const std::vector<tagTABLE_NODE> theirs = other.m_nodes;
    // The check runs against this list as it grows, so a slot repeated in the other is added only
    // once; when the other is this object nothing is added.
    for (const tagTABLE_NODE& node : theirs)
        if (!IsFixedTime(node))
            AddFixedTime(node.day, node.segment, node.section);
}

void CNodeListObject::ReadFixedTimeFromTable(const CTimeTable* table)
{
    if (!table)
        return;
    ClearAll();
    // The loop bounds are the grid itself, so slots go in directly without the range check.
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section)
                if (table->IsInvalid(day, segment, section))
                    m_nodes.push_back({day, segment, section});
}

void CNodeListObject::MarkNodesInvalid(CTimeTable* table) const
{
    if (!table)
        return;
    for (const tagTABLE_NODE& node : m_nodes)
        table->SetValue(node, CTimeTable::kInvalid);
}

std::string CNodeListObject::GetAllFixedTime() const
{
    std::string text;
    for (const tagTABLE_NODE& node : m_nodes)
        text += zem::Format("%d,", node.day * 100 + node.segment * 10 + node.section);
    return text;
}

void CNodeListObject::ReadFixedTimeFromString(const std::string& text)
{
    ClearAll();
    std::vector<std::string> pieces;
    SplitTextToArray(text, ",", pieces, true);
    for (const std::string& piece : pieces) {
        // A value naming no slot of the grid ("9999"; "59" has section 9) is skipped rather than
        // read into another slot.
        const int value = zem::ParseIntPrefix(piece);
        if (value >= 0)
            AddFixedTime(value / 100, value / 10 % 10, value % 10);
    }
}

std::string CNodeListObject::DescribeNodes(const CActivities* activities) const
{
    std::string text;
    for (const tagTABLE_NODE& node : m_nodes) {
        // Slots keep their list order; the separator goes before every slot but the first.
        if (!text.empty())
            text += "，";
        text += GetTimeNodeText(&node);
        if (activities) {
            const std::string& activity = activities->GetActivity(node);
            // An empty activity adds no brackets.
            if (!activity.empty())
                text += "(" + activity + ")";
        }
    }
    return text;
}

// ---- CFixedTimeOfObject

void CFixedTimeOfObject::Combine(const CZemObject* other)
{
    const auto* fixed = dynamic_cast<const CFixedTimeOfObject*>(other);
    // Null or an object that is not a fixed time leaves this entry unchanged.
    if (!fixed)
        return;
    // A set of slots: one the entry holds already is not listed twice.
    AppendNewNodes(*fixed);
    m_activities.Combine(fixed->m_activities);
}

void CFixedTimeOfObject::Copy(const CFixedTimeOfObject* other)
{
    // Clearing first would empty a copy onto itself.
    if (!other || other == this)
        return;
    CZemObject::Copy(other);
    ClearAll();
    // AppendNodes re-checks the other's slots against the grid while copying.
    AppendNodes(*other);
    m_activities = other->m_activities;
}

void CFixedTimeOfObject::ClearAll()
{
    CNodeListObject::ClearAll();
    // Activities are cleared with the slots, so a cleared entry keeps no labels for slots it no
    // longer holds.
    m_activities.GetMap().clear();
}

// ---- CCoursePreset

void CCoursePreset::Copy(const CCoursePreset* other)
{
    if (!other || other == this)
        return;
    CZemObject::Copy(other);
    ClearAll();
    AppendNodes(*other);
}

void CCoursePreset::WriteFixedTimeToTable(CCourseTable* table, const std::string& roomId) const
{
    if (!table)
        return;
    // Ids are interned once, outside the loop; every slot gets the same course and room handles.
    const zem::IdHandle course = zem::InternId(GetId());
    const zem::IdHandle room = zem::InternId(roomId);
    for (const tagTABLE_NODE& node : GetNodeList()) {
        table->SetValue(node, CTimeTable::kFullUsed);
        // Only half 1 is written; half 2 keeps whatever the table held.
        CCourseTableNode::NodeData& half = table->GetNode(node).data(1);
        half.SetCourseHandle(course);
        half.SetRoomHandle(room);
    }
}

// ---- CCombineClass

bool CCombineClass::HasCourse(const std::string& courseId) const { return IsStringInArray(Ids(), courseId); }

// ---- CCombineClassList

void CCombineClassList::ReBuildCourseMap()
{
    m_courseMap.clear();
    // Objects of another type in the list are passed over; only the plan ids of combined groups
    // are mapped.
    for (const auto& [id, object] : *this)
        if (const auto* group = dynamic_cast<const CCombineClass*>(object))
            for (const std::string& courseId : group->GetCombineCourse())
                m_courseMap[courseId] = group->GetId();
}

void CCombineClassList::AddCourse(CCombineClass& group, const std::string& courseId)
{
    group.GetCombineCourse().push_back(courseId);
    // A plan already mapped is now in two groups, so a full rebuild settles which group it maps
    // to; otherwise the new entry alone is enough.
    if (m_courseMap.count(courseId))
        ReBuildCourseMap();
    else
        m_courseMap[courseId] = group.GetId();
}

CCombineClass* CCombineClassList::FindByCourse(const std::string& courseId) const
{
    auto it = m_courseMap.find(courseId);
    if (it == m_courseMap.end())
        return nullptr;
    // The map holds ids, so the group is looked up in the list as it is now; a lookup yielding no
    // CCombineClass gives null.
    auto* group = dynamic_cast<CCombineClass*>(Find(it->second));
    if (!group)
        return nullptr;
    // The group under that id may have been replaced by one without the plan.
    const std::vector<std::string>& courses = group->GetCombineCourse();
    // Exact, case-sensitive comparison, unlike HasCourse.
    return std::find(courses.begin(), courses.end(), courseId) != courses.end() ? group : nullptr;
}

void CCombineClassList::Replace(const std::string& oldId, const std::string& newId)
{
    CZemObjectList::Replace(oldId, newId);
    ReBuildCourseMap();
}

bool CCombineClassList::Remove(const std::string& id)
{
    CZemObjectList::Remove(id);
    ReBuildCourseMap();
    // Always reports true; the map is rebuilt whatever the base removal did.
    return true;
}

bool CCombineClassList::RemoveAll()
{
    CZemObjectList::RemoveAll();
    m_courseMap.clear();
    return true;
}

// ---- CMutexOfTeacherList

void CMutexOfTeacherList::RebuildEachTeacherMap()
{
    ClearEachTeacherMap();
    for (const auto& [id, object] : *this) {
        const auto* record = dynamic_cast<const CMutexOfTeacher*>(object);
        if (!record)
            continue;
        const std::string& teacher = record->GetId();
        const std::vector<std::string>& partners = record->GetMutexTeachers();
        // References into the map stay valid while it grows.
        std::vector<std::string>& own = BuildEachTeacherInfo(teacher);
        // Partners go in from the back, so A: [B, C] read into an empty entry gives A → [C, B].
        for (auto partner = partners.rbegin(); partner != partners.rend(); ++partner) {
            if (!IsInStringArray(own, *partner))
                own.push_back(*partner);
        }
        // Each partner gets the record's teacher in its own entry, giving the reverse direction: B
        // and C each map to [A].
        for (const std::string& partner : partners) {
            std::vector<std::string>& theirs = BuildEachTeacherInfo(partner);
            if (!IsInStringArray(theirs, teacher))
                theirs.push_back(teacher);
        }
    }
}

const std::vector<std::string>* CMutexOfTeacherList::FindTeacherMutexInfo(const std::string& teacherId) const
{
    auto it = m_teacherMap.find(teacherId);
    return it == m_teacherMap.end() ? nullptr : &it->second;
}

std::vector<std::string>& CMutexOfTeacherList::BuildEachTeacherInfo(const std::string& teacherId)
{
    return m_teacherMap[teacherId];
}

bool CMutexOfTeacherList::IsInStringArray(const std::vector<std::string>& array, const std::string& id)
{
    return std::find(array.rbegin(), array.rend(), id) != array.rend();
}

// ---- COETeam

void COETeam::Replace(const std::string& oldIdRef, const std::string& newIdRef)
{
    // Copies: the caller may pass this pair's own ids.
    const std::string oldId = oldIdRef;
    const std::string newId = newIdRef;
    // Both ids equal to the old one are changed, so a pair naming one plan twice names the new
    // plan twice.
    if (m_oddCourseId == oldId)
        m_oddCourseId = newId;
    if (m_evenCourseId == oldId)
        m_evenCourseId = newId;
}

void COETeam::Copy(const COETeam* other)
{
    if (!other || other == this)
        return;
    CZemObject::Copy(other);
    // The base part is copied first, then both plan ids.
    m_oddCourseId = other->m_oddCourseId;
    m_evenCourseId = other->m_evenCourseId;
}

void COETeam::Set(const std::string& oddCourseId, const std::string& evenCourseId)
{
    m_oddCourseId = oddCourseId;
    m_evenCourseId = evenCourseId;
}
