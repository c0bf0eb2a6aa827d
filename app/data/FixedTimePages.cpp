/*
 * Lists, for one kind of owner (class, teaching plan, subject, teacher or teacher group), the
 * fixed times at which that owner has no lessons. CFixedTimePage holds the list, add, edit and
 * save logic. Each subclass supplies the task list that holds its entries, how to create an entry,
 * how to name an owner and how owners are chosen, and sets captions and flags in its constructor.
 * InitColumns fills the rows with clones of the task's entries, and each row keeps a pointer to
 * its clone as item data. Add and Edit change those clones through the time slot picker, and Save
 * copies the rows back into the task's list.
 */
#include "app/data/FixedTimePages.h"

#include "app/shared/AppServices.h"
#include "app/shared/Vocabulary.h"
#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/MultiSelectDlg.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/controls/TimeSlotPickerDlg.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/BasicData.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"
#include "platform/gui/ReportList.h"

#include <algorithm>

using zem::gui::ReportList;

namespace {

// Column 0 is the hidden ID column that InitColumns inserts with width 0; FindRow matches owner
// ids against it.
enum { kOwnerColumn = 1, kTimesColumn = 2 };

// Can return null; every caller here checks for that before using the task.
CScheduleTask* Task()
{
    return AppServices().GetTask();
}

// An unknown id gives an empty name, which the pages read as "owner no longer exists".
std::string ObjectName(const CZemObjectList& list, const std::string& id)
{
    const CZemObject* object = list.Find(id);
    return object ? object->GetName() : std::string();
}

// The one object the picker chose, as a list of ids.
std::vector<std::string> PickOne(CObjectPickerDlg& picker)
{
    // A cancelled picker, or one with nothing selected, gives an empty list, which Add treats as
    // nothing to do.
    if (picker.DoModal() != zem::IDOK || !picker.GetSelectedObject())
        return {};
    return {picker.GetSelectedObject()->GetId()};
}

// The list argument is a member pointer that picks which of the task's lists the chooser offers,
// e.g. &CScheduleTask::GetClassInfoList.
std::vector<std::string> ChooseFromList(QWidget* parent, const char* caption,
                                        CZemObjectList& (CScheduleTask::*list)())
{
    CScheduleTask* task = Task();
    // Without a task there is nothing to choose from, so the result is empty.
    if (!task)
        return {};
    CMultiSelectDlg chooser(parent);
    chooser.m_caption = caption;
    chooser.SetItems(&(task->*list)());
    if (chooser.DoModal() != zem::IDOK)
        return {};
    return chooser.GetChosenIds();
}

}  // namespace

// ---- the family

CFixedTimePage::CFixedTimePage(QWidget* parent) : CListBaseDlg(parent) {}

// After the base setup, the times column gets the list width minus m_timesMargin, but never less
// than 100. For example, a plan page 600 wide with margin 275 gives 325, and one 350 wide gives
// 100.
bool CFixedTimePage::OnInitDialog()
{
    if (!CListBaseDlg::OnInitDialog())
        return false;
    // The times take what the list's width leaves.
    GetList()->SetColumnWidth(kTimesColumn, std::max(100, GetList()->width() - m_timesMargin));
    return true;
}

// Rows are loaded in ObjectsInOrder order. Each row gets its own clone, so Add and Edit change the
// task only when Save copies the rows back.
void CFixedTimePage::InitColumns()
{
    CListBaseDlg::InitColumns();
    ReportList* list = GetList();
    list->InsertColumn(0, "ID", ReportList::Align::Left, 0);
    list->InsertColumn(kOwnerColumn, m_ownerHeading, ReportList::Align::Left, m_ownerWidth);
    list->InsertColumn(kTimesColumn, "固定无课时间", ReportList::Align::Left, 300);
    CScheduleTask* task = Task();
    if (!task)
        return;
    for (CZemObject* object : ObjectsInOrder(Entries(*task))) {
        // Objects in the list that are not fixed-time entries are skipped.
        const auto* stored = dynamic_cast<const CFixedTimeOfObject*>(object);
        if (!stored)
            continue;
        // An entry of an owner the task no longer has is dropped at the next save.
        const std::string name = OwnerName(stored->GetId());
        if (name.empty())
            continue;
        // The clone takes the owner's current name, so a renamed owner is shown under its new
        // name.
        CFixedTimeOfObject* copy = stored->Clone();
        copy->SetName(name);
        AppendRow(copy);
    }
}

// Linear search by owner id in column 0. Returns -1 when no row has that owner.
int CFixedTimePage::FindRow(const std::string& ownerId) const
{
    ReportList* list = GetList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == ownerId)
            return row;
    return -1;
}

void CFixedTimePage::AppendRow(CFixedTimeOfObject* entry)
{
    ReportList* list = GetList();
    // The entry pointer is stored as the row's item data; Add and Edit get it back with
    // GetItemPtr.
    const int row = list->InsertItem(list->GetItemCount(), entry->GetId(), reinterpret_cast<std::uintptr_t>(entry));
    ShowEntry(row, *entry);
}

void CFixedTimePage::ShowEntry(int row, const CFixedTimeOfObject& entry)
{
    GetList()->SetItemText(row, kOwnerColumn, entry.GetName());
    GetList()->SetItemText(row, kTimesColumn, entry.GetAllFixedTimeWithPopularWord());
}

// Chooses owners, then asks for times once and applies them to every chosen owner. Owners without
// a row get a new row, and owners with a row have their held entry updated in place.
void CFixedTimePage::Add()
{
    const std::vector<std::string> owners = ChooseOwners();
    if (owners.empty())
        return;
    // An owner chosen alone that has a row already is edited there: a page holds one row per owner.
    if (owners.size() == 1 || m_manyCaption.empty()) {
        const int row = FindRow(owners.front());
        if (row >= 0) {
            GetList()->ClearSelectedRows();
            GetList()->SetSelected(row, true);
            GetList()->EnsureVisible(row);
            // Edit acts on the first selected row, which is the one selected just above.
            Edit();
            return;
        }
    }

    // The title names the first owner only. With three owners it uses the many-owner template,
    // filled with the first owner's name for %s and 3 for %d.
    const std::string first = OwnerName(owners.front());
    CTimeSlotPickerDlg picker(this);
    picker.SetTitle(owners.size() == 1
                        ? zem::Format(m_oneCaption.c_str(), first.c_str())
                        : zem::Format(m_manyCaption.c_str(), first.c_str(), static_cast<int>(owners.size())));
    picker.m_activityMode = m_activities;
    // Allowed slots come from the first owner alone but are applied to every chosen owner.
    picker.SetAllowedSlots(AllowedSegments(owners.front()));
    if (picker.DoModal() != zem::IDOK)
        return;

    for (const std::string& ownerId : owners) {
        // A fresh entry per owner, all read from the same picker marks.
        CFixedTimeOfObject* entry = NewEntry();
        entry->SetId(ownerId);
        entry->SetName(OwnerName(ownerId));
        entry->ReadFixedTimeFromTable(&picker.m_marks);
        if (m_activities)
            entry->GetActivities() = picker.m_activities;
        // When the owner already has a row, the new entry is used only to update the held one.
        // With m_combine it is merged through Combine; otherwise the held entry's times are read
        // from the marks.
        const int row = FindRow(ownerId);
        if (row < 0) {
            AppendRow(entry);
            continue;
        }
        auto* held = GetList()->GetItemPtr<CFixedTimeOfObject>(row);
        if (m_combine)
            held->Combine(entry);
        else
            held->ReadFixedTimeFromTable(&picker.m_marks);
        // The temporary entry is freed here; the held entry stays owned by its row.
        delete entry;
        ShowEntry(row, *held);
    }
    SetModified(true);
    UpdateButtons();
}

// The picker starts from the selected entry's own marks, and its activities when the page edits
// activities. Only OK writes the picker's result back.
void CFixedTimePage::Edit()
{
    const int row = GetList()->GetFirstSelected();
    if (row < 0)
        return;
    auto* entry = GetList()->GetItemPtr<CFixedTimeOfObject>(row);
    if (!entry)
        return;
    CTimeSlotPickerDlg picker(this);
    // The title uses the owner column text of the row.
    picker.SetTitle(zem::Format(m_oneCaption.c_str(), GetList()->GetItemText(row, kOwnerColumn).c_str()));
    entry->WriteFixedTimeToTable(&picker.m_marks);
    if (m_activities) {
        picker.m_activities = entry->GetActivities();
        picker.m_activityMode = true;
    }
    picker.SetAllowedSlots(AllowedSegments(entry->GetId()));
    if (picker.DoModal() != zem::IDOK)
        return;
    entry->ReadFixedTimeFromTable(&picker.m_marks);
    if (m_activities)
        entry->GetActivities() = picker.m_activities;
    ShowEntry(row, *entry);
    SetModified(true);
}

// Fails without a task. Otherwise it stores with plans kept, copies the rows into the page's task
// list, then clears the deleted ids before the base save.
bool CFixedTimePage::Save()
{
    CScheduleTask* task = Task();
    if (!task)
        return false;
    BeginStore(CChangeCheck::Plans::Kept);
    CopyRowsInto(Entries(*task));
    m_deletedIds.clear();
    return CListBaseDlg::Save();
}

// ---- classes

CClassFixedTimePage::CClassFixedTimePage(QWidget* parent) : CFixedTimePage(parent)
{
    // The class page edits activities and merges new times into an owner's existing entry rather
    // than replacing them.
    m_title = m_printTitle = "班级固定无课时间";
    m_ownerHeading = "班级";
    m_oneCaption = "设置 %s 的固定无课时间";
    m_manyCaption = "设置 %s 等%d个班级的固定无课时间";
    m_activities = true;
    m_combine = true;
    m_gradeOrderSort = true;
}

CZemObjectList& CClassFixedTimePage::Entries(CScheduleTask& task) const
{
    return task.GetFixedTimeOfClassList();
}

CFixedTimeOfObject* CClassFixedTimePage::NewEntry() const
{
    return new CFixedTimeOfClass;
}

// An empty name here makes InitColumns drop the class's entry.
std::string CClassFixedTimePage::OwnerName(const std::string& ownerId) const
{
    const CScheduleTask* task = Task();
    return task ? task->GetClassNameA(ownerId) : std::string();
}

std::vector<std::string> CClassFixedTimePage::ChooseOwners()
{
    return ChooseFromList(this, "选择班级", &CScheduleTask::GetClassInfoList);
}

// ---- teaching plans

CPlanFixedTimePage::CPlanFixedTimePage(QWidget* parent) : CFixedTimePage(parent)
{
    m_title = m_printTitle = "教学计划固定无课时间";
    m_ownerHeading = "教学计划";
    // Plan names are long, so the owner column is wider; the larger margin keeps the times column
    // from overflowing the list in OnInitDialog.
    m_ownerWidth = 250;
    m_timesMargin = 275;
    m_oneCaption = "设置 %s 的固定无课时间";
    m_manyCaption = "设置 %s 等%d个教学计划的固定无课时间";
    m_gradeOrderSort = true;
}

CZemObjectList& CPlanFixedTimePage::Entries(CScheduleTask& task) const
{
    return task.GetFixedTimeOfCourseList();
}

CFixedTimeOfObject* CPlanFixedTimePage::NewEntry() const
{
    return new CFixedTimeOfCourse;
}

// Returns an empty name when the plan is not found, so its entry is not shown.
std::string CPlanFixedTimePage::OwnerName(const std::string& ownerId) const
{
    CScheduleTask* task = Task();
    const CCourseInfo* plan = task ? task->FindCourse(ownerId) : nullptr;
    return plan ? CTaskHelper(task).GetCourseText(plan, false) : std::string();
}

std::vector<std::string> CPlanFixedTimePage::ChooseOwners()
{
    CCoursePlanPickerDlg picker(this);
    picker.SetTitle("选择教学计划");
    picker.m_singleSelection = false;
    // Add takes its allowed segments from the first chosen plan's type only.
    picker.m_sameKindRequired = true;
    if (picker.DoModal() != zem::IDOK)
        return {};
    std::vector<std::string> ids;
    for (const CCourseInfo* plan : picker.GetChosenPlans())
        ids.push_back(plan->GetId());
    return ids;
}

// Returns no segments when there is no task or the plan is not found; otherwise it returns the
// segments of the plan's course kind.
std::vector<int> CPlanFixedTimePage::AllowedSegments(const std::string& ownerId) const
{
    std::vector<int> segments;
    const CScheduleTask* task = Task();
    if (const CCourseInfo* plan = task ? task->FindCourse(ownerId) : nullptr)
        AddSegmentsOfCourseKind(plan->GetType(), &segments);
    return segments;
}

// ---- subjects

CSubjectFixedTimePage::CSubjectFixedTimePage(QWidget* parent) : CFixedTimePage(parent)
{
    // The window title and the print title differ on this page only.
    m_title = "设置课程固定无课时间";
    m_printTitle = "课程固定无课时间";
    m_ownerHeading = "课程";
    m_oneCaption = "设置 %s 课程的固定无课时间";
    m_manyCaption = "设置 %s 等%d个课程的固定无课时间";
}

CZemObjectList& CSubjectFixedTimePage::Entries(CScheduleTask& task) const
{
    return task.GetFixedTimeOfSubjectList();
}

CFixedTimeOfObject* CSubjectFixedTimePage::NewEntry() const
{
    return new CFixedTimeOfSubject;
}

std::string CSubjectFixedTimePage::OwnerName(const std::string& ownerId) const
{
    const CScheduleTask* task = Task();
    return task ? task->GetSubjectName(ownerId) : std::string();
}

std::vector<std::string> CSubjectFixedTimePage::ChooseOwners()
{
    return ChooseFromList(this, "选择课程", &CScheduleTask::GetSubjectInfoList);
}

// ---- teachers

CTeacherFixedTimePage::CTeacherFixedTimePage(QWidget* parent) : CFixedTimePage(parent)
{
    m_title = m_printTitle = "教师固定无课时间";
    m_ownerHeading = "教师";
    m_oneCaption = "设置 %s 老师的固定无课时间";
    // There is no many-owner caption, so Add treats the single picked teacher like any lone owner.
    m_activities = true;
}

CZemObjectList& CTeacherFixedTimePage::Entries(CScheduleTask& task) const
{
    return task.GetFixedTimeOfTeacherList();
}

CFixedTimeOfObject* CTeacherFixedTimePage::NewEntry() const
{
    return new CFixedTimeOfTeacher;
}

std::string CTeacherFixedTimePage::OwnerName(const std::string& ownerId) const
{
    const CScheduleTask* task = Task();
    return task ? task->GetTeacherName(ownerId) : std::string();
}

std::vector<std::string> CTeacherFixedTimePage::ChooseOwners()
{
    // At most one teacher, through PickOne.
    CTeacherPickerDlg picker(this);
    return PickOne(picker);
}

// ---- teacher groups

CTeacherGroupFixedTimePage::CTeacherGroupFixedTimePage(QWidget* parent) : CFixedTimePage(parent)
{
    m_title = m_printTitle = "教师组固定无课时间";
    m_ownerHeading = "教师组";
    m_oneCaption = "设置 %s 的固定无课时间";
    m_activities = true;
}

CZemObjectList& CTeacherGroupFixedTimePage::Entries(CScheduleTask& task) const
{
    return task.GetFixedTimeOfTeacherGroupList();
}

CFixedTimeOfObject* CTeacherGroupFixedTimePage::NewEntry() const
{
    return new CFixedTimeOfTeacherGroup;
}

std::string CTeacherGroupFixedTimePage::OwnerName(const std::string& ownerId) const
{
    const CScheduleTask* task = Task();
    // The group name comes from the teacher group list; it is empty when the id is not found.
    return task ? ObjectName(task->GetTeacherGroupInfoList(), ownerId) : std::string();
}

std::vector<std::string> CTeacherGroupFixedTimePage::ChooseOwners()
{
    CTeacherGroupPickerDlg picker(this);
    return PickOne(picker);
}
