// The texts the task shows: the record of a timetable cell, a plan's one-line description, a
// slot's name, a combined class's name, and the activities and closed slots of an object.
#include "base/ScheduleTask.h"

#include "base/CellLayouts.h"
#include "base/CellTextMemo.h"
#include "base/CellRecord.h"

#include "base/Utility.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A teacher id as a plan names it, with the teacher it finds (null for none).
using TeacherRef = std::pair<std::string, const CTeacherInfo*>;

// What a lesson's text needs of its plan, found once per plan.
struct PlanRefs {
    // Filled by FindPlanRefs; when the plan is not found, every other field keeps its default
    // (null or false).
    CCourseInfo* course = nullptr;
    const CClassInfo* cls = nullptr;
    const CSubjectInfo* subject = nullptr;
    // Only the plan's own teacher id is checked, so a lesson whose own teacher is missing gets no
    // text even when an assistant is found.
    bool hasTeacher = false;
    // The combined class that GetCC finds under the plan's id, or null for a plan taught alone.
    const CCombineClass* combined = nullptr;
};

// A combined class: its plan ids, each with the plan it finds (null for none), and the teachers of
// all its plans in their order, each once.
struct CombinedGroup {
    // Ids that find no plan are kept with a null plan, so that AllTeacherNames can still compare
    // every member's id with its own plan's id.
    std::vector<std::pair<std::string, const CCourseInfo*>> members;
    // Points into memo.ownTeachers; the vectors there are not changed after their first fill, and
    // an unordered_map keeps references to its values across rehashing, so these pointers stay
    // valid as long as the memo does.
    std::vector<const TeacherRef*> teachers;
};

// Each map is filled on first use and never refreshed here, so a memo gives back the task's data
// as it was when each entry was first looked up.
struct CellTextMemo::Lookups {
    // Keyed by the lesson's course handle, so every lesson of one plan shares one lookup.
    std::unordered_map<zem::IdHandle, PlanRefs> plans;
    // A room id that finds no room is cached too, as null.
    std::unordered_map<zem::IdHandle, const CRoomInfo*> rooms;
    // LessonText keeps a pointer to these strings, which stays valid because map values do not
    // move.
    std::unordered_map<const CCombineClass*, std::string> combinedNames;
    std::unordered_map<const CCombineClass*, CombinedGroup> groups;
    // A plan's teacher, then its assistants.
    std::unordered_map<const CCourseInfo*, std::vector<TeacherRef>> ownTeachers;
    // Index 0 holds short names and index 1 full names, picked by `full ? 1 : 0` in
    // AllTeacherNames.
    std::unordered_map<const CCourseInfo*, std::string> teacherNames[2];  // short, full
    std::unordered_map<std::string, std::vector<std::pair<std::string, const CTeacherGroupInfo*>>> teacherGroups;
};

// The memo owns its lookups through a unique_ptr, so Lookups is declared in the header but defined
// only in this file.
CellTextMemo::CellTextMemo() : m_lookups(std::make_unique<Lookups>()) {}
// The destructor is defaulted here, where Lookups is complete, as unique_ptr needs the full type
// to delete it.
CellTextMemo::~CellTextMemo() = default;

namespace {

using NodeData = CCourseTableNode::NodeData;

// Separates the lines of a room's further lessons inside one half of a cell.
constexpr std::string_view kJoin = "，";

using Piece = zem::CellPiece;

// The two lines of a cell.
struct Lines {
    // None appends nothing, so a layout that leaves a line at None gives that line empty text.
    Piece line1 = Piece::None;
    Piece line2 = Piece::None;
    bool Uses(Piece piece) const { return line1 == piece || line2 == piece; }
};

// Relies on TABLE_CLASS, TABLE_TEACHER and TABLE_ROOM being the contiguous values 0..2; any other
// value cast to the enum is refused.
bool IsKnownType(TABLE_TYPE type) { return type >= TABLE_CLASS && type <= TABLE_ROOM; }

// An unknown type, or a layout FindCellLayout does not find, gives both lines as None, so the
// cell's lines come out empty.
Lines LayoutOf(TABLE_TYPE type, int layout)
{
    const zem::CellLayout* found = IsKnownType(type) ? zem::FindCellLayout(type, layout) : nullptr;
    return found ? Lines{found->line1, found->line2} : Lines{};
}

// An int needs at most 11 characters including its sign, so 16 always fit; for 3 the text "3" is
// appended.
void AppendNumber(std::string& out, int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Built once per plan: the plan's own teacher first, then its assistants in their order; ids that
// find no teacher stay in with a null pointer.
const std::vector<TeacherRef>& OwnTeachers(const CScheduleTask& task, const CCourseInfo* course,
                                           CellTextMemo::Lookups& memo)
{
    auto [it, fresh] = memo.ownTeachers.try_emplace(course);
    if (fresh) {
        // The own teacher id goes in even when it finds no teacher, so that the same id among the
        // assistants is still dropped as a repeat.
        it->second.emplace_back(course->GetTeacherId(), task.GetTeacher(course->GetTeacherId()));
        if (const CCourseAssistant* assistant = task.GetAssistant(course->GetId()))
            for (const std::string& teacherId : assistant->GetAssistants())
                it->second.emplace_back(teacherId, task.GetTeacher(teacherId));
    }
    return it->second;
}

// Whether the first `count` teachers (all for npos) hold the teacher's id.
bool HoldsTeacher(const std::vector<const TeacherRef*>& teachers, const TeacherRef& teacher,
                  std::size_t count = std::string::npos)
{
    // A count larger than the vector, npos included, means the whole vector.
    const auto end = teachers.begin() + static_cast<std::ptrdiff_t>(std::min(count, teachers.size()));
    // Ids are compared without letter case, so "T01" and "t01" count as one teacher.
    return std::any_of(teachers.begin(), end,
                       [&](const TeacherRef* other) { return zem::EqualsNoCase(other->first, teacher.first); });
}

// Gathered once per combined class, in GetCombineCourse order; its teacher list covers every
// member plan, the asking plan included, each id once.
const CombinedGroup& GroupOf(const CScheduleTask& task, const CCombineClass* combined, CellTextMemo::Lookups& memo)
{
    auto [it, fresh] = memo.groups.try_emplace(combined);
    if (fresh) {
        // An id that finds no plan adds a member with a null plan and no teachers.
        for (const std::string& id : combined->GetCombineCourse()) {
            const CCourseInfo* plan = task.FindCourse(id);
            it->second.members.emplace_back(id, plan);
            if (plan)
                for (const TeacherRef& teacher : OwnTeachers(task, plan, memo))
                    if (!HoldsTeacher(it->second.teachers, teacher))
                        it->second.teachers.push_back(&teacher);
        }
    }
    return it->second;
}

// CScheduleTask::GetAllTeacherName with combined partners, from what the memo holds: the plan's own
// teachers, then its partners' in the group's order, each named once. The group's teachers are
// gathered once, so that a large combined class costs its size, not its size squared per plan.
const std::string& AllTeacherNames(const CScheduleTask& task, CCourseInfo* course, bool full,
                                   CellTextMemo::Lookups& memo)
{
    // One cache per plan and name form; a later call for the same plan returns the stored text
    // directly.
    auto [it, fresh] = memo.teacherNames[full ? 1 : 0].try_emplace(course);
    if (!fresh)
        return it->second;
    // The plan's own teachers come first, repeats among them dropped.
    std::vector<const TeacherRef*> teachers;
    for (const TeacherRef& teacher : OwnTeachers(task, course, memo))
        if (!HoldsTeacher(teachers, teacher))
            teachers.push_back(&teacher);
    // The group also holds this plan, so its own teachers appear again in group.teachers and are
    // dropped by the check below.
    if (const CCombineClass* combined = task.GetCC(course->GetId())) {
        const CombinedGroup& group = GroupOf(task, combined, memo);
        // Another plan under this plan's id in other letter case is left out as the plan itself is:
        // the group's gathering would count it, so such a group is named the long way.
        const bool alike = std::any_of(group.members.begin(), group.members.end(), [&](const auto& member) {
            // A member other than this plan whose id equals this plan's id apart from letter case,
            // for example plans "C1" and "c1" in one group.
            return member.second && member.second != course && zem::EqualsNoCase(member.first, course->GetId());
        });
        // The task's own method builds the name; the result is still stored in the cache.
        if (alike)
            return it->second = task.GetAllTeacherName(course, full, true);
        // The group's teachers are already unique, so each needs checking only against the plan's
        // own ones: own [A, B] and group [A, B, C] give A B C.
        const std::size_t own = teachers.size();
        for (const TeacherRef* teacher : group.teachers)
            if (!HoldsTeacher(teachers, *teacher, own))
                teachers.push_back(teacher);
    }
    for (const TeacherRef* teacher : teachers) {
        // A teacher id that finds no teacher adds no name, though it still counted as a repeat
        // above.
        if (!teacher->second)
            continue;
        // Names are separated by one space; when none is found the text stays empty.
        if (!it->second.empty())
            it->second += ' ';
        it->second += full ? teacher->second->GetName() : teacher->second->GetShortName();
    }
    return it->second;
}

// The plan's class, subject, own teacher and combined class, each looked up by its id.
PlanRefs FindPlanRefs(const CScheduleTask& task, const std::string& courseId)
{
    PlanRefs refs;
    refs.course = task.FindCourse(courseId);
    if (refs.course) {
        refs.cls = task.GetClass(refs.course->GetClassId());
        refs.subject = task.GetSubject(refs.course->GetSubjectId());
        refs.hasTeacher = task.GetTeacher(refs.course->GetTeacherId()) != nullptr;
        refs.combined = task.GetCC(refs.course->GetId());
    }
    return refs;
}

// Without a memo (GetCellInfo) the lookups are done afresh for each lesson; with one, the first
// lesson of a course handle fills the entry that later lessons reuse.
PlanRefs PlanRefsOf(const CScheduleTask& task, const NodeData& data, CellTextMemo::Lookups* memo)
{
    if (!memo)
        return FindPlanRefs(task, data.GetCourseId());
    auto [it, fresh] = memo->plans.try_emplace(data.GetCourseHandle());
    if (fresh)
        it->second = FindPlanRefs(task, data.GetCourseId());
    return it->second;
}

// Same caching as PlanRefsOf, by room handle; a room not found is cached as null.
const CRoomInfo* RoomOf(const CScheduleTask& task, const NodeData& data, CellTextMemo::Lookups* memo)
{
    if (!memo)
        return task.GetRoom(data.GetRoomId());
    auto [it, fresh] = memo->rooms.try_emplace(data.GetRoomHandle());
    if (fresh)
        it->second = task.GetRoom(data.GetRoomId());
    return it->second;
}

// The pieces of one lesson's two lines. Names are referenced, not copied; only the texts that
// the layout shows are looked up.
class LessonText {
public:
    // False when the lesson gets no text: its course, class, subject or teacher is missing, or
    // the subject filter leaves it out.
    bool Load(const CScheduleTask& task, const NodeData& data, TABLE_TYPE type, const CellInfoParam& param,
              Lines lines, CellTextMemo::Lookups* memo)
    {
        // An unknown table type gets no text before any lookup is made.
        if (!IsKnownType(type))
            return false;
        const PlanRefs refs = PlanRefsOf(task, data, memo);
        CCourseInfo* course = refs.course;
        if (!course)
            return false;
        const CClassInfo* cls = refs.cls;
        const CSubjectInfo* subject = refs.subject;
        // A plan whose class, subject or own teacher is missing is left out of the cell text
        // entirely.
        if (!cls || !subject || !refs.hasTeacher)
            return false;
        // The filter is matched against the plan's subject id, not its name.
        if (!param.subjectFilter.empty() && !IsStringInArray(param.subjectFilter, course->GetSubjectId()))
            return false;

        m_type = type;
        const bool full = param.fullName;
        // The subject is always loaded, whatever the layout; the texts below are loaded only when
        // a piece of the layout needs them.
        m_subject = full ? &subject->GetName() : &subject->GetShortName();
        // Combo shows the class in a teacher table and the teacher in class and room tables (see
        // AppendCombo), so each text is loaded only where the layout shows it.
        const bool combo = lines.Uses(Piece::Combo);
        if (lines.Uses(Piece::Class) || lines.Uses(Piece::Head) || (combo && type == TABLE_TEACHER)) {
            if (const CCombineClass* combined = refs.combined) {
                // With a memo the combined name is built once per combined class and m_class
                // points at the map's copy.
                if (memo) {
                    auto [it, fresh] = memo->combinedNames.try_emplace(combined);
                    if (fresh)
                        it->second = task.GetCCName(combined);
                    m_class = &it->second;
                } else {
                    // Without a memo the name is kept in this object, and m_class points at that
                    // member.
                    m_combinedName = task.GetCCName(combined);
                    m_class = &m_combinedName;
                }
            } else {
                // A plan taught alone shows its class's own name.
                m_class = full ? &cls->GetName() : &cls->GetShortName();
            }
        }
        if (lines.Uses(Piece::Teacher) || (combo && type != TABLE_TEACHER))
            m_teacher = memo ? AllTeacherNames(task, course, full, *memo) : task.GetAllTeacherName(course, full, true);
        // kNoId means the lesson has no room, so no room text and no seat are shown.
        if (data.GetRoomHandle() != zem::kNoId) {
            if (const CRoomInfo* room = RoomOf(task, data, memo)) {
                m_room = full ? &room->GetName() : &room->GetShortName();
                // The stored index is 0-based and shown as 1-based: index 2 in a shared room of
                // capacity 4 shows seat 3; an index outside 0..capacity-1 shows no seat.
                const int index = data.GetRoomIndex();
                // A playground takes any number of classes; its places are not seats worth naming.
                if (param.showRoomSeat && room->IsComplex() && room->GetName() != "操场" && index >= 0 &&
                    index < static_cast<int>(room->GetCapacity()))
                    m_seat = index + 1;
            }
        }
        // True even when the layout uses no pieces; the lines are then empty.
        return true;
    }

    // Only the pieces of the Lines given to Load may be appended, as only those were looked up;
    // Class, Head and Combo read pointers that Load may have left null.
    void Append(std::string& out, Piece piece) const
    {
        switch (piece) {
        case Piece::None:
            break;
        case Piece::Subject:
            out += *m_subject;
            break;
        case Piece::Teacher:
            out += m_teacher;
            break;
        case Piece::Class:
            out += *m_class;
            break;
        case Piece::Room:
            AppendRoom(out);
            break;
        // The seat, when shown, goes before the class, as in "3: " then the class name.
        case Piece::Head:
            if (m_seat > 0) {
                AppendNumber(out, m_seat);
                out += ": ";
            }
            out += *m_class;
            break;
        case Piece::Combo:
            AppendCombo(out);
            break;
        }
    }

private:
    // A seat is only set when a room was found, so a seat never appears without a room.
    bool HasRoomText() const { return m_seat > 0 || (m_room && !m_room->empty()); }

    // A room name with its seat reads "name:3"; without a seat, the name alone.
    void AppendRoom(std::string& out) const
    {
        if (m_room)
            out += *m_room;
        if (m_seat > 0) {
            out += ':';
            AppendNumber(out, m_seat);
        }
    }

    // Layouts 0 and 4 put two texts on one line.
    void AppendCombo(std::string& out) const
    {
        // In a room's own table the room is not repeated: the teacher and, in brackets, the
        // subject.
        if (m_type == TABLE_ROOM) {
            out += m_teacher;
            out += '(';
            out += *m_subject;
            out += ')';
            return;
        }
        // A class table shows the teacher and a teacher table the class, followed by the room in
        // brackets only when there is room text.
        out += m_type == TABLE_CLASS ? m_teacher : *m_class;
        if (HasRoomText()) {
            out += '(';
            AppendRoom(out);
            out += ')';
        }
    }

    TABLE_TYPE m_type = TABLE_CLASS;
    const std::string* m_subject = nullptr;
    const std::string* m_class = nullptr;
    const std::string* m_room = nullptr;
    // The combined class name when no memo holds it; m_class may point here.
    std::string m_combinedName;
    std::string m_teacher;
    int m_seat = 0;  // 1-based, 0 when not shown
};

// Adds a further lesson's line to the cell's line.
void JoinLine(std::string& out, const std::string& line)
{
    // A further lesson whose line is empty adds nothing, so no stray separator appears.
    if (line.empty())
        return;
    if (!out.empty())
        out += kJoin;
    out += line;
}

// The fixed-time entry's activity at the node; null when the entry does not mark the node.
const std::string* MarkedActivity(const CZemObjectList& list, const std::string& id, const tagTABLE_NODE& node)
{
    // The list must hold CFixedTimeOfObject entries for this cast; an id with no entry gives null.
    const auto* fixed = static_cast<const CFixedTimeOfObject*>(list.Find(id));
    if (!fixed || !fixed->IsFixedTime(node))
        return nullptr;
    // The pointer points into the entry's activities: an empty text marks a closed slot, any other
    // text an activity shown in the slot.
    return &fixed->GetActivities().GetActivity(node);
}

bool IsClosedBy(const CZemObjectList& list, const std::string& id, const tagTABLE_NODE& node)
{
    // Closed means marked with an empty activity; a marked slot with an activity is not closed.
    const std::string* activity = MarkedActivity(list, id, node);
    return activity && activity->empty();
}

}  // namespace

namespace {

// A combined class is one lesson: it is listed once, also when the half's own lesson is of it.
void MoreDataExceptCC(const CScheduleTask& task, const CCourseTableNode& cell, int half,
                      std::vector<const NodeData*>& out)
{
    // Any half other than 2 is read as the odd half 1.
    const int which = half == 2 ? 2 : 1;
    std::vector<const CCombineClass*> listed;
    // The half's own lesson's combined class is listed first, so further lessons of that same
    // combined class are skipped.
    if (const CCombineClass* own = task.GetCC(cell.data(which).GetCourseId()))
        listed.push_back(own);
    // Lessons with no combined class are always listed; only repeats of a combined class are
    // dropped.
    for (const NodeData& data : cell.GetMoreVector(which)) {
        if (const CCombineClass* combined = task.GetCC(data.GetCourseId())) {
            if (std::find(listed.begin(), listed.end(), combined) != listed.end())
                continue;
            listed.push_back(combined);
        }
        out.push_back(&data);
    }
}

// The memo is null when called through GetCellInfo and shared across cells through CellInfoOf.
std::string CellInfoText(const CScheduleTask& task, const CCourseTableNode& cell, TABLE_TYPE type,
                         const CellInfoParam& param, CellTextMemo::Lookups* memo)
{
    const Lines lines = LayoutOf(type, param.layout);

    // The half's two lines: its own lesson's, then, in a room, the further lessons' joined on.
    auto linesOf = [&](int half) {
        LessonText lesson;
        const bool hasText = lesson.Load(task, cell.data(half), type, param, lines, memo);
        std::string main, secondary;
        if (hasText) {
            lesson.Append(main, lines.line1);
            lesson.Append(secondary, lines.line2);
        }
        // Only a room's cell holds further lessons in one half, since a shared room takes several
        // classes at once.
        if (type == TABLE_ROOM && cell.HasMoreData(half)) {
            std::vector<const NodeData*> further;
            MoreDataExceptCC(task, cell, half, further);
            for (const NodeData* data : further) {
                LessonText other;
                // A further lesson without text adds neither of its lines.
                if (!other.Load(task, *data, type, param, lines, memo))
                    continue;
                std::string line1, line2;
                other.Append(line1, lines.line1);
                other.Append(line2, lines.line2);
                JoinLine(main, line1);
                JoinLine(secondary, line2);
            }
        }
        return std::pair{std::move(main), std::move(secondary)};
    };

    const auto [oddMain, oddSecondary] = linesOf(1);
    // A cell that is not split into odd and even weeks shows only half 1.
    if (!cell.IsInterleave())
        return zem::WriteWholeCell(oddMain, oddSecondary);
    // Half 2 is the even-week lesson of an interleaved cell.
    const auto [evenMain, evenSecondary] = linesOf(2);
    return zem::WriteOddEvenCell({oddMain, oddSecondary}, {evenMain, evenSecondary});
}

}  // namespace

std::string CScheduleTask::GetCellInfo(const CCourseTableNode& cell, TABLE_TYPE type, const CellInfoParam& param) const
{
    // No memo: every name is looked up again for this one cell.
    return CellInfoText(*this, cell, type, param, nullptr);
}

std::string CellInfoOf(const CScheduleTask& task, const CCourseTableNode& cell, TABLE_TYPE type,
                       const CellInfoParam& param, CellTextMemo& memo)
{
    // The caller's memo lets a fill of many cells reuse plan, room, name and group lookups.
    return CellInfoText(task, cell, type, param, &memo.Get());
}

void CScheduleTask::GetCellCourseInfo(const CCourseTableNode::NodeData& data, TABLE_TYPE type,
                                      const CellInfoParam& param, std::string& line1, std::string& line2) const
{
    // When the lesson gets no text, line1 and line2 keep what the caller passed in; otherwise both
    // are cleared first.
    const Lines lines = LayoutOf(type, param.layout);
    LessonText lesson;
    if (!lesson.Load(*this, data, type, param, lines, nullptr))
        return;
    line1.clear();
    line2.clear();
    lesson.Append(line1, lines.line1);
    lesson.Append(line2, lines.line2);
}

void CScheduleTask::GetMoreDataExceptCC(const CCourseTableNode& cell, int half,
                                        std::vector<const CCourseTableNode::NodeData*>& out) const
{
    MoreDataExceptCC(*this, cell, half, out);
}

std::string CScheduleTask::GetCCName(const CCombineClass* combined) const
{
    // A null combined class gives empty text.
    if (!combined)
        return {};
    std::string name = "合班";
    const std::size_t bare = name.size();
    // Classes are named by their short names, joined by '|': classes "1" and "2" give the prefix
    // followed by "1|2".
    for (const std::string& courseId : combined->GetCombineCourse()) {
        const CCourseInfo* course = FindCourse(courseId);
        const CClassInfo* cls = course ? GetClass(course->GetClassId()) : nullptr;
        // A plan that is missing, or whose class is missing, is skipped; when none is found the
        // name is the prefix alone.
        if (!cls)
            continue;
        if (name.size() > bare)
            name += '|';
        name += cls->GetShortName();
    }
    return name;
}

std::string CScheduleTask::GetCourseDesc(const CCourseInfo* course) const
{
    if (!course)
        return {};
    std::string text;
    // Morning-reading and self-study plans get their activity type name and a full-width colon in
    // front.
    if (course->GetType() == COURSE_TYPE_MORNING_READING || course->GetType() == COURSE_TYPE_SELF_STUDY) {
        text = GetActivityTypeName(course->GetType());
        text += "：";
    }
    // Missing names come back as empty text, so the shape "class subject(teacher room)" holds even
    // with blanks.
    text += GetClassNameA(course->GetClassId());
    text += ' ';
    text += GetSubjectName(course->GetSubjectId());
    text += '(';
    text += GetTeacherName(course->GetTeacherId());
    // The room is added only when the plan's special room id finds a room.
    if (const CRoomInfo* room = GetRoom(course->GetSpecialRoomId())) {
        text += ' ';
        text += room->GetName();
    }
    text += ')';
    return text;
}

std::string CScheduleTask::GetCourseDesc(const std::string& courseId) const { return GetCourseDesc(FindCourse(courseId)); }

std::string CScheduleTask::GetTimeNodeDesc(const tagTABLE_NODE* node) const { return GetTimeNodeText(node); }

std::string CScheduleTask::GetTimeNodeDesc(int day, int segment, int section) const
{
    // Fields in the order day, segment, section.
    const tagTABLE_NODE node{day, segment, section};
    return GetTimeNodeDesc(&node);
}

// A class closes at its own fixed times, a teacher at its own or at those of any group listing it;
// every type, rooms included, closes at a slot the school structure marks invalid when the school
// gives it no activity.
bool CScheduleTask::IsDisabledNode(const std::string& id, TABLE_TYPE type, tagTABLE_NODE node) const
{
    // A marked slot with an activity is not closed: it shows the activity instead.
    if (type == TABLE_CLASS && IsClosedBy(m_fixedClasses, id, node))
        return true;
    if (type == TABLE_TEACHER) {
        if (IsClosedBy(m_fixedTeachers, id, node))
            return true;
        for (const auto& [groupId, object] : m_teacherGroups) {
            const auto* group = static_cast<const CTeacherGroupInfo*>(object);
            if (IsStringInArray(group->GetTeacherArray(), id) && IsClosedBy(m_fixedTeacherGroups, groupId, node))
                return true;
        }
    }
    return m_schoolStructure.IsInvalid(node) && m_activities.GetActivity(node).empty();
}

// Unlike IsDisabledNode, any mark counts, with or without an activity, and the school structure is
// not consulted.
bool CScheduleTask::IsTeacherFixedTime(const std::string& teacherId, tagTABLE_NODE node) const
{
    if (MarkedActivity(m_fixedTeachers, teacherId, node))
        return true;
    for (const auto& [groupId, object] : m_teacherGroups) {
        const auto* group = static_cast<const CTeacherGroupInfo*>(object);
        if (IsStringInArray(group->GetTeacherArray(), teacherId) && MarkedActivity(m_fixedTeacherGroups, groupId, node))
            return true;
    }
    return false;
}

namespace {

// A teacher's groups in the list's order, each with its id in the list.
using TeacherGroups = std::vector<std::pair<std::string, const CTeacherGroupInfo*>>;

// Groups come in the list's iteration order; ActivityText picks among them by GetIndex, not by
// this order.
TeacherGroups FindTeacherGroups(const CScheduleTask& task, const std::string& teacherId)
{
    TeacherGroups groups;
    for (const auto& [groupId, object] : task.GetTeacherGroupInfoList()) {
        const auto* group = static_cast<const CTeacherGroupInfo*>(object);
        if (IsStringInArray(group->GetTeacherArray(), teacherId))
            groups.emplace_back(groupId, group);
    }
    return groups;
}

// Order of precedence: the class's own activity, the teacher's own, the teacher's groups, then a
// school-wide activity at an invalid slot; otherwise empty.
std::string ActivityText(const CScheduleTask& task, const std::string& id, TABLE_TYPE type, tagTABLE_NODE node,
                         CellTextMemo::Lookups* memo)
{
    auto shown = [](const std::string* activity) { return activity && !activity->empty(); };
    if (type == TABLE_CLASS) {
        if (const std::string* activity = MarkedActivity(task.GetFixedTimeOfClassList(), id, node); shown(activity))
            return *activity;
    }
    if (type == TABLE_TEACHER) {
        if (const std::string* activity = MarkedActivity(task.GetFixedTimeOfTeacherList(), id, node); shown(activity))
            return *activity;
        // Of the teacher's groups, the first in display order that names an activity here. A fill
        // of the whole school finds a teacher's groups once, not at each of its free periods.
        TeacherGroups found;
        const TeacherGroups* groups = &found;
        if (memo) {
            auto [it, fresh] = memo->teacherGroups.try_emplace(id);
            if (fresh)
                it->second = FindTeacherGroups(task, id);
            groups = &it->second;
        } else {
            found = FindTeacherGroups(task, id);
        }
        // Keeps the group with the lowest GetIndex that shows an activity here: groups of index 5
        // and 2, both marked, give index 2's activity.
        const CZemObject* first = nullptr;
        const std::string* firstActivity = nullptr;
        for (const auto& [groupId, group] : *groups) {
            // Groups that cannot come before the best one so far are not checked.
            if (first && group->GetIndex() >= first->GetIndex())
                continue;
            const std::string* activity = MarkedActivity(task.GetFixedTimeOfTeacherGroupList(), groupId, node);
            if (shown(activity)) {
                first = group;
                firstActivity = activity;
            }
        }
        if (firstActivity)
            return *firstActivity;
    }
    // The school-wide activity is returned only for invalid slots, and may itself be empty.
    if (task.GetSchoolStructure().IsInvalid(node))
        return task.GetActivities().GetActivity(node);
    return {};
}

}  // namespace

std::string CScheduleTask::GetActivityInfo(const std::string& id, TABLE_TYPE type, tagTABLE_NODE node) const
{
    // No memo: the teacher's groups are searched again for each slot.
    return ActivityText(*this, id, type, node, nullptr);
}

std::string CellActivityOf(const CScheduleTask& task, const std::string& id, TABLE_TYPE type, const tagTABLE_NODE& node,
                           CellTextMemo& memo)
{
    // With the caller's memo, a teacher's groups are found once for all the slots it fills.
    return ActivityText(task, id, type, node, &memo.Get());
}
