// Repairs of the input after it is read and after basic data is deleted: what points at objects
// that are gone is removed, with what hangs on it. Keys are collected first and removed after the
// walk, so no walk sees a removed entry.
#include "base/ScheduleTask.h"

#include "base/Log.h"
#include "base/TaskXmlRepair.h"
#include "base/Utility.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>

namespace {

// The ids of the list's objects that the test picks.
std::vector<std::string> IdsWhere(const CZemObjectList& list, const std::function<bool(CZemObject*)>& test)
{
    std::vector<std::string> ids;
    for (const auto& [id, object] : list)
        if (test(object))
            ids.push_back(id);
    return ids;
}

void RemoveIds(CZemObjectList& list, const std::vector<std::string>& ids)
{
    for (const std::string& id : ids)
        list.Remove(id);
}

// Keeps only the ids that name an object of the list, in their order.
std::vector<std::string> ExistingIds(const std::vector<std::string>& ids, const CZemObjectList& list)
{
    std::vector<std::string> kept;
    for (const std::string& id : ids)
        if (list.Find(id))
            kept.push_back(id);
    return kept;
}

bool HalfHolds(const CCourseTableNode& cell, int half)
{
    return cell.data(half).HasCourse() || cell.HasMoreData(half);
}

bool InMore(const CCourseTableNode& cell, int half, zem::IdHandle course)
{
    const std::vector<CCourseTableNode::NodeData>& more = cell.GetMoreVector(half);
    return std::any_of(more.begin(), more.end(), [course](const auto& d) { return d.GetCourseHandle() == course; });
}

// Takes the course out of the cell and sets the status from what the cell still holds. Returns
// the half the course occupied (1 or 2), -1 when it was only among the further lessons, 0 when
// the cell did not hold it; such a cell keeps its status, whatever it is (not available, for one).
int TakeOut(CCourseTable& table, int day, int segment, int section, zem::IdHandle course)
{
    CCourseTableNode& cell = table.GetNode(day, segment, section);
    const int half = cell.data(1).GetCourseHandle() == course   ? 1
                     : cell.data(2).GetCourseHandle() == course ? 2
                     : InMore(cell, 1, course) || InMore(cell, 2, course) ? -1
                                                                          : 0;
    if (half == 0)
        return 0;
    cell.Clear(course);
    CTimeTable::Status status = CTimeTable::kFree;
    if (!cell.IsInterleave()) {
        status = HalfHolds(cell, 1) ? CTimeTable::kFullUsed : CTimeTable::kFree;
    } else {
        const int halves = (HalfHolds(cell, 1) ? 1 : 0) + (HalfHolds(cell, 2) ? 1 : 0);
        status = halves == 2 ? CTimeTable::kFullUsed : halves == 1 ? CTimeTable::kHalfUsed : CTimeTable::kFree;
        if (halves == 0)
            cell.SetInterleave(false);
    }
    table.SetValue(day, segment, section, status);
    return half;
}

using SharedLesson = std::function<bool(const CCourseInfo&, const CCourseTableNode::NodeData&)>;

// Takes the course out of the cell at the node. Where a partner of its dissolved combined class had
// the lesson with it (`shares`: the partner's lesson belongs in this table too), the partner's lesson
// takes the cell over, so the teacher who taught both or the room they shared stays booked for it.
void TakeOutAt(CCourseTable& table, const tagTABLE_NODE& node, zem::IdHandle course, bool temp,
               const std::vector<const CCourseInfo*>& partners, const SharedLesson& shares)
{
    const bool split = table.GetNode(node).IsInterleave();
    const int half = TakeOut(table, node.day, node.segment, node.section, course);
    if (half <= 0 || table.GetNode(node).data(half).HasCourse())
        return;
    for (const CCourseInfo* partner : partners) {
        const CCourseTableNode& own = partner->GetTable(temp).GetNode(node);
        const CCourseTableNode::NodeData& lesson = own.data(half);
        if (lesson.GetCourseId() == partner->GetId() && own.IsInterleave() == split && shares(*partner, lesson)) {
            CScheduleTask::SetTableNode(&table, lesson, node, split ? half : 0);
            return;
        }
    }
}

// The removed plans that are placed somewhere, by handle, with the partners that stay.
using RemovedPlans = std::unordered_map<zem::IdHandle, const std::vector<const CCourseInfo*>*>;

// The removed plans in the cell, each once.
std::vector<zem::IdHandle> RemovedIn(const CCourseTableNode& cell, const RemovedPlans& removed)
{
    std::vector<zem::IdHandle> found;
    auto note = [&](zem::IdHandle handle) {
        if (removed.count(handle) && std::find(found.begin(), found.end(), handle) == found.end())
            found.push_back(handle);
    };
    for (const int half : {1, 2}) {
        note(cell.data(half).GetCourseHandle());
        for (const CCourseTableNode::NodeData& more : cell.GetMoreVector(half))
            note(more.GetCourseHandle());
    }
    return found;
}

// Takes the removed plans out of every cell of the table, every day and segment, in one walk: a
// lesson left in a table blocks its teacher, class or room. A room's tables hold lessons of any
// plan, and a walk of them per plan made deleting a grade grow with the square of the school.
void TakeOutEverywhere(CCourseTable& table, const RemovedPlans& removed, bool temp, const SharedLesson& shares)
{
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section) {
                const tagTABLE_NODE node{day, segment, section};
                if (table.GetNode(node).IsEmpty())
                    continue;
                for (const zem::IdHandle handle : RemovedIn(table.GetNode(node), removed))
                    TakeOutAt(table, node, handle, temp, *removed.at(handle), shares);
            }
}

}  // namespace

void CScheduleTask::RemoveCourseRelatedData(CCourseInfo* course, bool clearTables)
{
    if (course)
        RemoveCoursesRelatedData({course}, clearTables);
}

void CScheduleTask::RemoveCoursesRelatedData(const std::vector<CCourseInfo*>& courses, bool clearTables)
{
    std::set<std::string> removedIds;
    for (const CCourseInfo* course : courses)
        removedIds.insert(course->GetId());
    // The partners that stay, found before any combined class goes: a plan removed too takes no
    // lesson over, whichever of them comes first.
    std::vector<std::vector<const CCourseInfo*>> partners(courses.size());
    for (std::size_t i = 0; i < courses.size(); ++i)
        if (const CCombineClass* combined = GetCC(courses[i]->GetId()))
            for (const std::string& id : combined->GetCombineCourse())
                if (!removedIds.count(id))
                    if (const CCourseInfo* partner = FindCourse(id))
                        partners[i].push_back(partner);
    for (const CCourseInfo* course : courses) {
        const std::string& courseId = course->GetId();
        m_presets.Remove(courseId);
        if (const CCombineClass* combined = GetCC(courseId))
            m_combineClasses.Remove(combined->GetId());
        m_fixedCourses.Remove(courseId);
    }
    if (!clearTables)
        return;

    RemovedPlans placed;
    for (std::size_t i = 0; i < courses.size(); ++i) {
        const zem::IdHandle handle = zem::FindId(courses[i]->GetId());
        if (handle == zem::kNoId)
            continue;  // never placed anywhere
        placed.emplace(handle, &partners[i]);
        TakeOutOfOwnTables(*courses[i], handle, partners[i]);
    }
    if (placed.empty())
        return;
    // Manual adjustment may have put the lessons in rooms other than the plan's own, so every
    // room is searched.
    for (const auto& [id, object] : m_rooms) {
        const std::string& roomId = id;  // a lambda may not capture a structured binding in every compiler
        CComplexTable& set = static_cast<CRoomInfo*>(object)->GetComplexTable();
        for (const bool temp : {false, true})
            for (int index = 0; CCourseTable* table = set.Enum(temp, index); ++index) {
                const SharedLesson samePlace = [&](const CCourseInfo&, const CCourseTableNode::NodeData& lesson) {
                    return lesson.GetRoomId() == roomId && lesson.GetRoomIndex() == index;
                };
                TakeOutEverywhere(*table, placed, temp, samePlace);
            }
    }
}

void CScheduleTask::TakeOutOfOwnTables(const CCourseInfo& course, zem::IdHandle handle,
                                       const std::vector<const CCourseInfo*>& partners)
{
    std::vector<std::string> teachers{course.GetTeacherId()};
    if (const CCourseAssistant* assistant = GetAssistant(course.GetId()))
        teachers.insert(teachers.end(), assistant->GetAssistants().begin(), assistant->GetAssistants().end());
    const RemovedPlans removed{{handle, &partners}};
    const SharedLesson ownClassOnly = [](const CCourseInfo&, const CCourseTableNode::NodeData&) { return false; };
    for (const bool temp : {false, true}) {
        if (CClassInfo* cls = GetClass(course.GetClassId()))
            TakeOutEverywhere(cls->GetTable(temp), removed, temp, ownClassOnly);
        for (const std::string& teacherId : teachers) {
            CTeacherInfo* teacher = GetTeacher(teacherId);
            if (!teacher)
                continue;
            // A teacher of both partners kept the one lesson for the two.
            const SharedLesson taughtBoth = [&](const CCourseInfo& partner, const CCourseTableNode::NodeData&) {
                if (partner.GetTeacherId() == teacherId)
                    return true;
                const CCourseAssistant* helpers = GetAssistant(partner.GetId());
                return helpers && std::find(helpers->GetAssistants().begin(), helpers->GetAssistants().end(),
                                            teacherId) != helpers->GetAssistants().end();
            };
            TakeOutEverywhere(teacher->GetTable(temp), removed, temp, taughtBoth);
        }
    }
}

std::vector<std::string> CScheduleTask::LostPlans() const
{
    std::vector<std::string> plans;
    for (const CZemObjectList* list : {&m_courses, &m_selfStudies}) {
        for (const CCourseInfo* course : ObjectsInOrder<CCourseInfo>(*list)) {
            std::string missing;
            for (const auto& [kind, found] : {std::pair{"班级", GetClass(course->GetClassId()) != nullptr},
                                              std::pair{"课程", GetSubject(course->GetSubjectId()) != nullptr},
                                              std::pair{"教师", GetTeacher(course->GetTeacherId()) != nullptr}})
                if (!found)
                    missing += (missing.empty() ? "" : "、") + std::string(kind);
            if (!missing.empty())
                plans.push_back(taskxml::PlanText(*this, *course) + "：" + missing + "不存在");
        }
    }
    return plans;
}

void CScheduleTask::ShowLostPlans(const std::vector<std::string>& plans) const
{
    constexpr std::size_t kListed = 20;
    if (plans.empty() && m_lessonsWithoutPlan == 0)
        return;
    std::string text = "打开排课任务时发现：";
    if (!plans.empty()) {
        text += zem::Format("以下 %zu 个教学计划所指的班级、课程或教师不存在，这些教学计划已删去，保存后不能恢复：",
                            plans.size());
        for (std::size_t i = 0; i < plans.size() && i < kListed; ++i)
            text += "\n" + plans[i];
        if (plans.size() > kListed)
            text += zem::Format("\n……另有 %zu 个", plans.size() - kListed);
        if (m_lessonsWithoutPlan > 0)
            text += "\n\n";
    }
    if (m_lessonsWithoutPlan > 0)
        text += zem::Format("output.xml 中有 %d 节课所属的教学计划不存在，这些课没有读入，保存课表后不能恢复。",
                            m_lessonsWithoutPlan);
    CLog::inst()->Log("file", "%s", text.c_str());
    zem::ShowMessage(text, "提示", zem::MessageIcon::Warning);
}

void CScheduleTask::MaintainInputIntegrities()
{
    MaintainSchoolStructureIntegrity();
    MaintainClassIntegrity(false);
    MaintainSubjectIntegrity(false);
    MaintainTeacherIntegrity(false);
    MaintainRoomIntegrity(false);
    MaintainCourseIntegrity(false);
}

void CScheduleTask::MaintainSchoolStructureIntegrity()
{
    // Activities name what fills a slot that takes no lessons; anywhere else they are stale. A key
    // that names no slot is dropped as well.
    std::vector<std::string> stale;
    for (const auto& [key, name] : m_activities.GetMap()) {
        int day = 0, segment = 0, section = 0;
        if (!ParseNodeKey(key, day, segment, section) || !m_schoolStructure.IsInvalid(day, segment, section))
            stale.push_back(key);
    }
    for (const std::string& key : stale)
        m_activities.DeleteActivity(key);
}

void CScheduleTask::RemoveCourses(CZemObjectList& list, const std::function<bool(const CCourseInfo&)>& orphan,
                                  bool clearTables)
{
    const std::vector<std::string> ids =
        IdsWhere(list, [&](CZemObject* object) { return orphan(*static_cast<CCourseInfo*>(object)); });
    std::vector<CCourseInfo*> courses;
    for (const std::string& id : ids)
        courses.push_back(static_cast<CCourseInfo*>(list.Find(id)));
    RemoveCoursesRelatedData(courses, clearTables);
    RemoveIds(list, ids);
}

void CScheduleTask::RemovePlans(const std::vector<std::string>& ids)
{
    const std::set<std::string> doomed(ids.begin(), ids.end());
    auto isDoomed = [&](const CCourseInfo& course) { return doomed.count(course.GetId()) > 0; };
    RemoveCourses(m_courses, isDoomed, true);
    RemoveCourses(m_selfStudies, isDoomed, true);
    MaintainCourseIntegrity(true);
}

void CScheduleTask::MaintainClassIntegrity(bool clearTables)
{
    auto orphan = [this](const CCourseInfo& course) { return !GetClass(course.GetClassId()); };
    RemoveCourses(m_courses, orphan, clearTables);
    RemoveCourses(m_selfStudies, orphan, clearTables);
    RemoveIds(m_fixedClasses, IdsWhere(m_fixedClasses, [this](CZemObject* o) { return !GetClass(o->GetId()); }));
}

void CScheduleTask::MaintainSubjectIntegrity(bool clearTables)
{
    auto orphan = [this](const CCourseInfo& course) { return !GetSubject(course.GetSubjectId()); };
    RemoveCourses(m_courses, orphan, clearTables);
    RemoveCourses(m_selfStudies, orphan, clearTables);

    // Rules of a deleted subject would otherwise stay in input.xml and keep counting in the checks.
    RemoveIds(m_fixedSubjects, IdsWhere(m_fixedSubjects, [this](CZemObject* o) { return !GetSubject(o->GetId()); }));
    RemoveIds(m_mutexSubjects, IdsWhere(m_mutexSubjects, [this](CZemObject* object) {
                  auto* rule = static_cast<CMutexSubject*>(object);
                  rule->Reset(ExistingIds(rule->GetSubjectArray(), m_subjects));
                  return rule->GetSubjectArray().size() < 2;  // one subject excludes nothing
              }));
}

void CScheduleTask::MaintainTeacherIntegrity(bool clearTables)
{
    RemoveIds(m_teacherGroups, IdsWhere(m_teacherGroups, [this](CZemObject* object) {
                  auto* group = static_cast<CTeacherGroupInfo*>(object);
                  group->ResetGroup(ExistingIds(group->GetTeacherArray(), m_teachers));
                  return group->GetTeacherArray().empty();
              }));

    auto orphan = [this](const CCourseInfo& course) { return !GetTeacher(course.GetTeacherId()); };
    RemoveCourses(m_courses, orphan, clearTables);
    RemoveCourses(m_selfStudies, orphan, clearTables);

    RemoveIds(m_fixedTeachers, IdsWhere(m_fixedTeachers, [this](CZemObject* o) { return !GetTeacher(o->GetId()); }));
    RemoveIds(m_fixedTeacherGroups,
              IdsWhere(m_fixedTeacherGroups, [this](CZemObject* o) { return !m_teacherGroups.Find(o->GetId()); }));

    RemoveIds(m_assistants, IdsWhere(m_assistants, [this](CZemObject* object) {
                  auto* assistant = static_cast<CCourseAssistant*>(object);
                  assistant->GetAssistants() = ExistingIds(assistant->GetAssistants(), m_teachers);
                  return assistant->GetAssistants().empty();
              }));

    // A deleted teacher leaves no exclusive pairing behind, on either side.
    RemoveIds(m_mutexTeachers, IdsWhere(m_mutexTeachers, [this](CZemObject* object) {
                  auto* rule = static_cast<CMutexOfTeacher*>(object);
                  rule->GetMutexTeachers() = ExistingIds(rule->GetMutexTeachers(), m_teachers);
                  return !GetTeacher(rule->GetId()) || rule->GetMutexTeachers().empty();
              }));
    m_mutexTeachers.RebuildEachTeacherMap();
}

void CScheduleTask::MaintainRoomIntegrity(bool)
{
    // The plan keeps its lessons; it only stops asking for a room that is gone.
    for (CZemObjectList* list : {&m_courses, &m_selfStudies}) {
        for (const auto& [id, object] : *list) {
            auto* course = static_cast<CCourseInfo*>(object);
            if (!course->GetRoomParam().empty() && !GetRoom(course->GetRoomParam())) {
                course->SetRoomParam({});
                course->SetRoomStrategy(ROOM_STRATEGY_NONE);
            }
        }
    }
}

void CScheduleTask::MaintainCourseIntegrity(bool)
{
    RemoveIds(m_combineClasses, IdsWhere(m_combineClasses, [this](CZemObject* object) {
                  for (const std::string& id : static_cast<CCombineClass*>(object)->GetCombineCourse())
                      if (!FindCourse(id))
                          return true;
                  return false;
              }));
    RemoveIds(m_assistants, IdsWhere(m_assistants, [this](CZemObject* o) { return !FindCourse(o->GetId()); }));
    RemoveIds(m_oeTeams, IdsWhere(m_oeTeams, [this](CZemObject* object) {
                  auto* team = static_cast<COETeam*>(object);
                  return !FindCourse(team->GetOdd()) || !FindCourse(team->GetEven());
              }));
}
