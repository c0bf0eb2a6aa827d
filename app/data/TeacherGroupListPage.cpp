/*
 * Lists the task's teacher groups as rows, each holding its own clone of a group as item data, so
 * edits and imports change only the copies until Save. WriteRow turns a name cell and a member
 * cell into a group, and refuses rows that name unknown teachers or no teachers. Save runs the
 * task's limits over all rows, copies them into the task's group list, and drops the fixed times
 * of groups that are no longer there. Add and Edit open the group dialog with the task's teachers,
 * and BatchAdd runs the batch dialog.
 */
#include "app/data/TeacherGroupListPage.h"

#include "app/shared/Vocabulary.h"
#include "app/shared/Strings.h"
#include "app/shared/TextBuilders.h"
#include "app/data/BatchAddTeacherGroupDlg.h"
#include "app/data/TeacherGroupDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/ReportList.h"

#include <algorithm>

using zem::gui::ReportList;

CTeacherGroupListPage::CTeacherGroupListPage(QWidget* parent) : CBasicDataPage(parent)
{
    m_title = "教师组信息列表";
    m_importTitle = "教师组信息";
    m_importKey = "tg";
    m_limitKind = TaskObjectKind::TeacherGroup;
    m_cellCountStopsImport = true;
}

// The members column gets the list's width minus 265. A 500-pixel list gives it 235, and any list
// under 365 pixels gives the floor of 100.
bool CTeacherGroupListPage::OnInitDialog()
{
    if (!CBasicDataPage::OnInitDialog())
        return false;
    // The members take what the list's width leaves.
    GetList()->SetColumnWidth(3, std::max(100, GetList()->width() - 265));
    return true;
}

void CTeacherGroupListPage::InitColumns()
{
    CBasicDataPage::InitColumns();
    ReportList* list = GetList();
    // Column 0 holds the id at zero width, and WriteRow reads a new row's id back from it.
    list->InsertColumn(0, "ID", ReportList::Align::Left, 0);
    list->InsertColumn(1, "教师组", ReportList::Align::Left, 180);
    list->InsertColumn(2, "人数", ReportList::Align::Left, 60);
    list->InsertColumn(3, "成员", ReportList::Align::Left, 300);
    CScheduleTask* task = Task();
    if (!task)
        return;
    for (const CTeacherGroupInfo* group : ObjectsInOrder<CTeacherGroupInfo>(task->GetTeacherGroupInfoList())) {
        // Each row owns a clone, so the task's group objects stay untouched until Save copies the
        // rows back.
        CTeacherGroupInfo* copy = group->Clone();
        const int row = list->InsertItem(list->GetItemCount(), copy->GetId(), reinterpret_cast<std::uintptr_t>(copy));
        ShowGroup(row, *copy);
    }
}

void CTeacherGroupListPage::ShowGroup(int row, const CTeacherGroupInfo& group)
{
    ReportList* list = GetList();
    list->SetItemText(row, 1, group.GetName());
    list->SetItemText(row, 2, IntToString(static_cast<int>(group.GetTeacherArray().size())));
    list->SetItemText(row, 3, JoinTeacherNames(group.GetTeacherArray(), Task()));
}

std::vector<std::string> CTeacherGroupListPage::ParseMembers(const std::string& cell, bool byName,
                                                             std::vector<std::string>* unknown)
{
    // Without a task nothing is parsed, and unknown stays empty.
    CScheduleTask* task = Task();
    if (!task)
        return {};
    const CZemObjectList& teachers = task->GetTeacherInfoList();
    std::vector<std::string> pieces;
    // Names may be separated by ASCII or full-width commas and semicolons, by 、, or by any line
    // break; ids are separated only by ",".
    if (byName) {
        std::vector<std::string> separators{",", "，", "、", ";", "；", "\r\n", "\n", "\r"};
        SplitNameList(cell, separators, &pieces, true);
    } else {
        SplitToArray(cell, ",", pieces, true);
    }
    std::vector<std::string> ids;
    for (const std::string& piece : pieces) {
        // A name is resolved through IdByImportedName and an id is only trimmed; either way, the
        // result must exist among the task's teachers.
        const std::string id = byName ? IdByImportedName(teachers, piece) : std::string(zem::Trim(piece));
        if (id.empty() || !teachers.Find(id)) {
            if (unknown)
                unknown->push_back(std::string(zem::Trim(piece)));
            continue;
        }
        // Duplicates keep their first place: "A,B,A" gives A, then B.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// A number cell of members is one teacher, named by that number.
CBasicDataPage::NumberCellNames CTeacherGroupListPage::NamesForNumberCell(std::size_t index) const
{
    CScheduleTask* task = Task();
    // Index 1 is the member cell. Every other cell falls back to the base page's names.
    return index == 1 && task ? NamesOfList("教师", task->GetTeacherInfoList()) : CBasicDataPage::NamesForNumberCell(index);
}

bool CTeacherGroupListPage::WriteRow(int row, bool isNew, const CPageRow& cells, CPageNotify& notify)
{
    ReportList* list = GetList();
    const std::string name(zem::Trim(cells[0]));
    std::vector<std::string> unknown;
    const std::vector<std::string> members = ParseMembers(cells[1], notify.byName, &unknown);
    // A group of no teacher the task knows would go at the next opening, and a member dropped
    // would be lost without a word: the row is refused, naming them.
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& each : unknown)
            names += (names.empty() ? "" : "、") + each;
        return Refuse(&notify, zem::Format("教师组 %s 的成员中有不是已有教师的名字：%s", name.c_str(), names.c_str()), false);
    }
    if (members.empty())
        return Refuse(&notify, zem::Format("教师组 %s 没有成员", name.c_str()), false);
    CTeacherGroupInfo* group = list->GetItemPtr<CTeacherGroupInfo>(row);
    // A new row, or a row without a group, gets a fresh group whose id comes from the row's hidden
    // id cell. Any group the row held before is deleted first.
    if (isNew || !group) {
        delete group;
        group = new CTeacherGroupInfo;
        group->SetId(list->GetItemText(row, 0));
        list->SetItemData(row, reinterpret_cast<std::uintptr_t>(group));
    }
    group->SetName(name);
    // The members are replaced as a whole, so a teacher left out of the cell leaves the group.
    group->ResetGroup(members);
    ShowGroup(row, *group);
    return true;
}

bool CTeacherGroupListPage::Save()
{
    CScheduleTask* task = Task();
    if (!task)
        return false;
    // The rows as they stand are the result, whatever brought them (an add, a modify, a batch
    // add, a promotion): the task's limits are asked of them before anything is stored.
    if (const std::string refusal = CheckAddedRows({}, false); !refusal.empty()) {
        zem::ShowMessage(refusal, "提示", zem::MessageIcon::Warning);
        return false;
    }
    // Storing begins only after the check passes, so a refused save changes nothing in the task.
    BeginStore(CChangeCheck::Plans::Kept);
    CZemObjectList& groups = task->GetTeacherGroupInfoList();
    CopyRowsInto(groups);
    m_deletedIds.clear();
    // The no-class times of the groups that are gone go with them.
    CZemObjectList& fixedTimes = task->GetFixedTimeOfTeacherGroupList();
    std::vector<std::string> stale;
    // Stale ids are gathered first and removed afterwards, so the list is not changed while it is
    // being walked.
    for (const auto& [id, fixed] : fixedTimes)
        if (!groups.Find(id))
            stale.push_back(id);
    for (const std::string& id : stale)
        fixedTimes.Remove(id);
    // The base save runs last, once the group list and the fixed times agree.
    return CBasicDataPage::Save();
}

void CTeacherGroupListPage::Add()
{
    CTeacherGroupDlg dialog(this);
    dialog.m_caption = "添加教师组信息";
    if (CScheduleTask* task = Task())
        dialog.m_teachers = &task->GetTeacherInfoList();
    dialog.DoModal();
}

void CTeacherGroupListPage::Edit()
{
    // Without a selected row, nothing opens.
    const int row = GetList()->GetFirstSelected();
    if (row < 0)
        return;
    const auto* group = GetList()->GetItemPtr<CTeacherGroupInfo>(row);
    CTeacherGroupDlg dialog(this);
    dialog.m_caption = "修改教师组信息";
    dialog.m_modify = true;
    dialog.m_name = GetList()->GetItemText(row, 1);
    // A row without a group object opens with its name and no members.
    if (group)
        dialog.m_memberIds = group->GetTeacherArray();
    if (CScheduleTask* task = Task())
        dialog.m_teachers = &task->GetTeacherInfoList();
    dialog.DoModal();
}

void CTeacherGroupListPage::BatchAdd()
{
    RunBatchAdd<CBatchAddTeacherGroupDlg>(this);
}
