/*
 * Implements the copy, rename and lookup members declared for the basic task data. Each typed Copy
 * returns at once for null or for the object itself; otherwise its base class copies the shared
 * fields first, then the derived class copies its own. A room keeps its parallel tables sized to
 * its capacity and merges them into one of its two base tables on request.
 */
#include "base/BasicData.h"

#include "platform/NameText.h"

#include <algorithm>

namespace {

// GetSpecialRoomId returns a reference, so the no-room answer needs an object that outlives every
// call.
const std::string kNoText;

}  // namespace

// ---- CIdArrayObject

void CIdArrayObject::Replace(const std::string& oldIdRef, const std::string& newIdRef)
{
    // Copies: either id may be an element of the array itself.
    const std::string oldId = oldIdRef;
    const std::string newId = newIdRef;
    std::replace(m_ids.begin(), m_ids.end(), oldId, newId);
}

void CIdArrayObject::CopyIds(const CIdArrayObject* other)
{
    if (!other || other == this)
        return;
    CZemObject::Copy(other);
    m_ids = other->m_ids;
}

// ---- CSubjectInfo

void CSubjectInfo::Copy(const CSubjectInfo* other)
{
    if (!other || other == this)
        return;
    CZemObject::Copy(other);
    SetShortName(other->GetShortName());
}

void CSubjectInfo::SetShortName(const std::string& shortName)
{
    m_shortName = shortName;
    // The key is made once here, so GetShortNameKey only reads it; with an empty short name that
    // getter uses the name's key instead.
    m_shortNameKey = zem::NameKey(shortName);
}

// ---- CTeacherGroupInfo

bool CTeacherGroupInfo::FindTeacher(const std::string& teacherId) const
{
    return std::find(Ids().begin(), Ids().end(), teacherId) != Ids().end();
}

void CTeacherGroupInfo::RemoveTeacher(const std::string& teacherId)
{
    std::vector<std::string>& ids = Ids();
    // Searching from the back finds the last match, and std::next(last).base() is the forward
    // iterator of that same element: ids {a, b, a} without a become {a, b}.
    auto last = std::find(ids.rbegin(), ids.rend(), teacherId);
    if (last != ids.rend())
        ids.erase(std::next(last).base());
}

// ---- CClassInfo

void CClassInfo::Copy(const CClassInfo* other)
{
    if (!other || other == this)
        return;
    CZemTableObject::Copy(other);
    m_studentCount = other->m_studentCount;
    m_headTeacherName = other->m_headTeacherName;
}

// ---- CRoomInfo

CRoomInfo::CRoomInfo() { m_complexTable.Resize(m_capacity); }

void CRoomInfo::Copy(const CRoomInfo* other)
{
    if (!other || other == this)
        return;
    CZemTableObject::Copy(other);
    SetCapacity(other->m_capacity);
    m_complexTable = other->m_complexTable;
}

void CRoomInfo::CopyTable(const CRoomInfo* other)
{
    if (!other || other == this)
        return;
    CZemTableObject::CopyTable(other);
    m_complexTable = other->m_complexTable;
}

void CRoomInfo::SetCapacity(long long capacity)
{
    // Clamping in long long before the cast keeps out-of-range input from wrapping: -5 gives 1 and
    // 5000 gives 999.
    m_capacity = static_cast<unsigned>(std::clamp<long long>(capacity, 1, kMaxCapacity));
    // One parallel timetable per place, so the tables are resized on every capacity change.
    m_complexTable.Resize(m_capacity);
}

CCourseTable& CRoomInfo::GetCombineTable(bool temp)
{
    CCourseTable& table = CZemTableObject::GetTable(temp);
    // Cleared first because the combined table must hold only what the parallel tables of that set
    // contain.
    table.Clear();
    m_complexTable.Combine(table, temp);
    return table;
}

// ---- CCourseInfo

void CCourseInfo::Replace(const std::string& oldIdRef, const std::string& newId)
{
    // A copy: the old id may be one of the fields about to change.
    const std::string oldId = oldIdRef;
    // Only the first matching field changes: if both subject and teacher hold the old id, the
    // teacher keeps it.
    for (std::string* field : {&m_subjectId, &m_teacherId, &m_classId, &m_roomParam}) {
        if (*field == oldId) {
            *field = newId;
            return;
        }
    }
}

void CCourseInfo::Copy(const CCourseInfo* other)
{
    if (!other || other == this)
        return;
    CZemTableObject::Copy(other);
    m_classId = other->m_classId;
    m_subjectId = other->m_subjectId;
    m_teacherId = other->m_teacherId;
    m_mainCourse = other->m_mainCourse;
    m_weekCount = other->m_weekCount;
    m_continuousNodes = other->m_continuousNodes;
    m_continuousTimes = other->m_continuousTimes;
    m_roomStrategy = other->m_roomStrategy;
    m_roomParam = other->m_roomParam;
    m_type = other->m_type;
}

void CCourseInfo::SetRoom(const std::string& roomId)
{
    // The strategy follows the id, so GetSpecialRoomId returns a room only for a non-empty id.
    m_roomStrategy = roomId.empty() ? ROOM_STRATEGY_NONE : ROOM_STRATEGY_FIXED;
    m_roomParam = roomId;
}

const std::string& CCourseInfo::GetSpecialRoomId() const
{
    return m_roomStrategy == ROOM_STRATEGY_FIXED ? m_roomParam : kNoText;
}

// ---- CCourseAssistant

bool CCourseAssistant::operator==(const CCourseAssistant& other) const
{
    if (GetId() != other.GetId() || Ids().size() != other.Ids().size())
        return false;
    // Each teacher uses up one entry of the other's, so repeated ids count as often as they occur.
    std::vector<std::string> left = other.Ids();
    for (const std::string& id : Ids()) {
        auto match = std::find(left.begin(), left.end(), id);
        if (match == left.end())
            return false;
        // Erasing each match makes repeats count: {a, a, b} against {a, b, b} fails at the second
        // a.
        left.erase(match);
    }
    return left.empty();
}
