// The task's lists copied before a change and put back after a refused or abandoned one.
#include "base/TaskUndo.h"

#include "base/ScheduleTask.h"

#include <string_view>
#include <typeinfo>
#include <unordered_set>

namespace {

// Copies a kept object's state into the object that stands under its id now, through the kind's own
// typed Copy, so that whoever points at it keeps pointing at the object put back.
using CopyInto = void (*)(CZemObject& into, const CZemObject& from);

template <class T>
void CopyAs(CZemObject& into, const CZemObject& from)
{
    static_cast<T&>(into).Copy(&static_cast<const T&>(from));
}

struct ListKind {
    CZemObjectList& (*list)(CScheduleTask&);
    CopyInto copy;
};

template <class T, CZemObjectList& (CScheduleTask::*Get)()>
ListKind Kind()
{
    return {[](CScheduleTask& task) -> CZemObjectList& { return (task.*Get)(); }, CopyAs<T>};
}

template <class T, class List, List& (CScheduleTask::*Get)()>
ListKind DerivedKind()
{
    return {[](CScheduleTask& task) -> CZemObjectList& { return (task.*Get)(); }, CopyAs<T>};
}

const std::vector<ListKind>& Kinds()
{
    static const std::vector<ListKind> kinds{
        Kind<CSubjectInfo, &CScheduleTask::GetSubjectInfoList>(),
        Kind<CTeacherInfo, &CScheduleTask::GetTeacherInfoList>(),
        Kind<CTeacherGroupInfo, &CScheduleTask::GetTeacherGroupInfoList>(),
        Kind<CClassInfo, &CScheduleTask::GetClassInfoList>(),
        Kind<CRoomInfo, &CScheduleTask::GetRoomInfoList>(),
        Kind<CCourseInfo, &CScheduleTask::GetCourseInfoList>(),
        Kind<CCourseInfo, &CScheduleTask::GetSelfStudyInfoList>(),
        Kind<CFixedTimeOfObject, &CScheduleTask::GetFixedTimeOfTeacherList>(),
        Kind<CFixedTimeOfObject, &CScheduleTask::GetFixedTimeOfTeacherGroupList>(),
        Kind<CFixedTimeOfObject, &CScheduleTask::GetFixedTimeOfClassList>(),
        Kind<CFixedTimeOfObject, &CScheduleTask::GetFixedTimeOfSubjectList>(),
        Kind<CFixedTimeOfObject, &CScheduleTask::GetFixedTimeOfCourseList>(),
        Kind<CCoursePreset, &CScheduleTask::GetCoursePresetList>(),
        Kind<CCourseAssistant, &CScheduleTask::GetAssistantList>(),
        Kind<COETeam, &CScheduleTask::GetOETeamList>(),
        Kind<CMutexSubject, &CScheduleTask::GetMutexSubjectList>(),
        DerivedKind<CMutexOfTeacher, CMutexOfTeacherList, &CScheduleTask::GetMutexOfTeacherList>(),
        DerivedKind<CCombineClass, CCombineClassList, &CScheduleTask::GetCombineCourseList>(),
    };
    return kinds;
}

void PutListBack(CZemObjectList& list, CopyInto copy, const std::vector<std::unique_ptr<CZemObject>>& kept)
{
    // Each object is found by its id, so that putting a school back grows with the school.
    std::unordered_set<std::string_view> keptIds;
    keptIds.reserve(kept.size());
    for (const std::unique_ptr<CZemObject>& object : kept)
        keptIds.insert(object->GetId());
    // A list that held nothing is emptied at once: an import into a new task puts back thousands.
    if (kept.empty()) {
        list.RemoveAll();
        return;
    }
    std::vector<std::string> added;
    for (const auto& [id, object] : list)
        if (!keptIds.count(id))
            added.push_back(id);
    // The lists' own maps (a plan's combined class, a teacher's exclusions) are rebuilt once, after
    // every list is back, not at each removal.
    for (const std::string& id : added)
        list.CZemObjectList::Remove(id);
    for (const std::unique_ptr<CZemObject>& object : kept) {
        CZemObject* now = list.Find(object->GetId());
        // A renamed object would stay found under its new name too: it is replaced instead.
        if (now && typeid(*now) == typeid(*object) && now->GetName() == object->GetName())
            copy(*now, *object);
        else
            list.Add(object->Clone());
    }
}

}  // namespace

std::vector<CZemObjectList*> TaskObjectLists(CScheduleTask& task)
{
    std::vector<CZemObjectList*> lists;
    for (const ListKind& kind : Kinds())
        lists.push_back(&kind.list(task));
    return lists;
}

CTaskUndo::CTaskUndo(CScheduleTask& task) : m_task(task), m_tables(task.GetTablesSaveState())
{
    for (const CZemObjectList* list : TaskObjectLists(task)) {
        std::vector<std::unique_ptr<CZemObject>>& copies = m_lists.emplace_back();
        for (const CZemObject* object : ObjectsInOrder(*list))
            copies.emplace_back(object->Clone());
    }
}

CTaskUndo::~CTaskUndo() = default;

void CTaskUndo::Restore()
{
    const std::vector<ListKind>& kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        PutListBack(kinds[i].list(m_task), kinds[i].copy, m_lists[i]);
    m_task.GetCombineCourseList().ReBuildCourseMap();
    m_task.GetMutexOfTeacherList().RebuildEachTeacherMap();
    m_task.PutBackTablesSaveState(m_tables);
}
