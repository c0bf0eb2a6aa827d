/*
 * Four list pages of basic data (classes, teachers, subjects, rooms) built on CObjectListPage.
 * Each page is given its column headings and widths, a member pointer to the task list it shows,
 * and a member pointer to the task's repair routine. Rows are shown from that list in order, with
 * the object id in a hidden column 0. Save first checks the task's limits and each row's CanStore,
 * then writes the rows back by id, creating objects for new ids, removing deleted ids, and finally
 * running the repair and course integrity checks. Subclasses add a head-teacher column, sorting by
 * teacher group, a one-shot batch-add offer, and room capacity parsing and limits.
 */
#include "app/data/ObjectListPages.h"

#include "app/controls/DialogLook.h"
#include "app/controls/HoverButton.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "app/data/PromoteGradeDlg.h"
#include "base/ScheduleTask.h"
#include "platform/NameText.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/ModalState.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ReportList.h"

#include <algorithm>
#include <charconv>

using zem::gui::ReportList;

namespace {

// Column texts of the rows, 1-based as the list's: index 0 is column 1.
const std::string& At(const std::vector<std::string>& columns, std::size_t index)
{
    // Static, so the reference returned for a missing column stays valid after the call.
    static const std::string empty;
    return index < columns.size() ? columns[index] : empty;
}

}  // namespace

// ---- shared by the four pages

CObjectListPage::CObjectListPage(QWidget* parent, std::vector<Column> columns, TaskListOf list, Repair repair)
    : CBasicDataPage(parent), m_columns(std::move(columns)), m_taskList(list), m_repair(repair)
{
}

// Column 0 holds the id at width 0; headings go in columns 1 to n. ObjectColumns texts are placed
// from column 1 on.
void CObjectListPage::InitColumns()
{
    CBasicDataPage::InitColumns();
    ReportList* list = GetList();
    list->InsertColumn(0, "ID", ReportList::Align::Left, 0);
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        list->InsertColumn(static_cast<int>(i + 1), m_columns[i].heading, ReportList::Align::Left, m_columns[i].width);
    CScheduleTask* task = Task();
    if (!task)
        return;
    for (CZemObject* object : ObjectsInOrder((task->*m_taskList)())) {
        const int row = list->InsertItem(list->GetItemCount(), object->GetId());
        const std::vector<std::string> texts = ObjectColumns(*object);
        for (std::size_t i = 0; i < texts.size(); ++i)
            list->SetItemText(row, static_cast<int>(i + 1), texts[i]);
    }
}

// Reads columns 1 up to the last, so index 0 of the result is column 1, matching At and
// StoreColumns.
std::vector<std::string> CObjectListPage::RowColumns(int row) const
{
    std::vector<std::string> columns;
    for (int column = 1; column < GetList()->GetColumnCount(); ++column)
        columns.push_back(GetList()->GetItemText(row, column));
    return columns;
}

bool CObjectListPage::Save()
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
    CZemObjectList& objects = (task->*m_taskList)();
    ReportList* list = GetList();
    // Every row is checked before anything is written. The first refusal ends Save with the task
    // untouched.
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (!CanStore(objects.Find(list->GetItemText(row, 0)), RowColumns(row)))
            return false;
    // A row removed takes its plans along; every plan that stays keeps its count.
    BeginStore(CChangeCheck::Plans::KeptWhereTheyStay);
    // Rows are matched to objects by id. The row position becomes the object's index, so the list
    // order is what gets stored.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const std::string id = list->GetItemText(row, 0);
        const std::vector<std::string> columns = RowColumns(row);
        if (CZemObject* object = objects.Find(id)) {
            StoreColumns(*object, columns);
            object->SetIndex(row);
            objects.Modify(object);
        } else {
            // An id the task does not have yet comes from a row added on this page, so a new
            // object is created with that id.
            CZemObject* added = NewObject();
            added->SetId(id);
            StoreColumns(*added, columns);
            added->SetIndex(row);
            objects.Add(added);
        }
    }
    // Deletions run after every row is written.
    for (const std::string& id : m_deletedIds)
        objects.Remove(id);
    m_deletedIds.clear();
    (task->*m_repair)(true);
    // Assistants and odd/even pairs of the plans that went with the removed objects.
    task->MaintainCourseIntegrity(true);
    return CBasicDataPage::Save();
}

// Null columns tell NewDialog the dialog is for a new object.
void CObjectListPage::Add()
{
    std::unique_ptr<CObjectInfoDlg> dialog = NewDialog(nullptr);
    dialog->DoModal();
}

// Name and short name are prefilled from columns 1 and 2 of the selected row.
void CObjectListPage::Edit()
{
    const int row = GetList()->GetFirstSelected();
    if (row < 0)
        return;
    const std::vector<std::string> columns = RowColumns(row);
    std::unique_ptr<CObjectInfoDlg> dialog = NewDialog(&columns);
    dialog->m_modify = true;
    dialog->m_name = At(columns, 0);
    dialog->m_shortName = At(columns, 1);
    dialog->DoModal();
}

// ---- classes

CClassListPage::CClassListPage(QWidget* parent)
    : CPriorityListPage(parent, {{"班级名称", 260}, {"简称", 120}, {"优先级", 100}, {"班主任", 100}},
                        &CScheduleTask::GetClassInfoList, &CScheduleTask::MaintainClassIntegrity),
      m_timers([this](int id) {
          // The timer is used for one shot: it is killed at once so the batch add is offered only
          // once.
          if (id != kBatchAddTimer)
              return;
          m_timers.KillTimer(kBatchAddTimer);
          // The offer never opens over a window the user opened meanwhile.
          if (zem::gui::OtherModalOpen(this))
              return;
          BatchAdd();
          UpdateStatus();
      })
{
    m_title = "班级信息列表";
    m_importTitle = "班级信息";
    m_importKey = "class";
    m_limitKind = TaskObjectKind::Class;
    m_gradeOrderSort = true;
}

bool CClassListPage::OnInitDialog()
{
    if (!CPriorityListPage::OnInitDialog())
        return false;
    // The promote button goes in with the other page buttons. On an empty list with batch add
    // available, a timer offers the batch add 500 ms later.
    CHoverButton* promote = AddHoverButton(this, IDC_PROMOTE, "升年级(&G)");
    InsertButton(promote, nullptr, 15);
    // A school without classes starts with adding them all at once.
    if (GetList()->GetItemCount() == 0 && HasBatchAdd())
        m_timers.SetTimer(kBatchAddTimer, 500);
    return true;
}

// Any command cancels the pending batch-add offer before it is handled.
void CClassListPage::OnCommand(int id)
{
    // Once the user acts, the page no longer offers the batch add by itself.
    m_timers.KillTimer(kBatchAddTimer);
    if (id == IDC_PROMOTE) {
        PromoteGrades();
        return;
    }
    CPriorityListPage::OnCommand(id);
}

void CClassListPage::PromoteGrades()
{
    // The page is marked modified only when the promotion reports a change to the rows.
    if (PromoteClassRows(this, *GetList()))
        SetModified(true);
}

std::vector<std::string> CClassListPage::ObjectColumns(const CZemObject& object) const
{
    // The head teacher follows the base columns at index 3, which StoreColumns and NewDialog read
    // back.
    std::vector<std::string> columns = CPriorityListPage::ObjectColumns(object);
    columns.push_back(static_cast<const CClassInfo&>(object).GetHeadTeacherName());
    return columns;
}

void CClassListPage::StoreColumns(CZemObject& object, const std::vector<std::string>& columns) const
{
    CPriorityListPage::StoreColumns(object, columns);
    static_cast<CClassInfo&>(object).SetHeadTeacherName(At(columns, 3));
}

std::unique_ptr<CObjectInfoDlg> CClassListPage::NewDialog(const std::vector<std::string>* columns)
{
    std::unique_ptr<CObjectInfoDlg> dialog = CPriorityListPage::NewDialog(columns);
    if (columns)
        static_cast<CClassInfoDlg&>(*dialog).m_headTeacher = At(*columns, 3);
    return dialog;
}

std::optional<std::string> CClassListPage::MissingCellText(int index) const
{
    // Other indexes fall back to the base behaviour.
    if (index == 3)
        return std::nullopt;  // no head teacher given: the column keeps its text
    return CPriorityListPage::MissingCellText(index);
}

// ---- teachers

CTeacherListPage::CTeacherListPage(QWidget* parent)
    : CPriorityListPage(parent, {{"教师姓名", 200}, {"简称", 100}, {"优先级", 100}}, &CScheduleTask::GetTeacherInfoList,
                        &CScheduleTask::MaintainTeacherIntegrity)
{
    m_title = "教师信息列表";
    m_importTitle = "教师信息";
    m_importKey = "teacher";
    m_limitKind = TaskObjectKind::Teacher;
}

// Shows a menu below the sort button. Dismissing the menu leaves the sort as it was. Before
// sorting, each row's teacher is mapped to the first group, in list order, that contains them, or
// to an empty name when no group does.
void CTeacherListPage::Sort()
{
    QWidget* button = GetDlgItem(IDC_SORT);
    const QPoint corner = button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint();
    const int chosen = zem::gui::TrackPopupMenu(
        this, {{ID_SORT_BY_NAME, "按姓名排序"}, {ID_SORT_BY_GROUP, "按教师组排序"}}, {corner.x(), corner.y()});
    if (chosen != ID_SORT_BY_NAME && chosen != ID_SORT_BY_GROUP)
        return;
    // Mode 1 sorts by group and mode 0 by name; CompareRows reads this mode.
    m_sortMode = chosen == ID_SORT_BY_GROUP ? 1 : 0;

    m_groupOfRow.clear();
    CScheduleTask* task = Task();
    const std::vector<CTeacherGroupInfo*> groups =
        task ? ObjectsInOrder<CTeacherGroupInfo>(task->GetTeacherGroupInfoList()) : std::vector<CTeacherGroupInfo*>();
    for (int row = 0; row < GetList()->GetItemCount(); ++row) {
        const std::string id = GetList()->GetItemText(row, 0);
        std::string group;
        for (const CTeacherGroupInfo* candidate : groups) {
            if (candidate->FindTeacher(id)) {
                group = candidate->GetName();
                break;
            }
        }
        // Indexed by row number as it stands when Sort runs.
        m_groupOfRow.push_back(group);
    }
    CPriorityListPage::Sort();
}

// In group mode, rows in different groups are ordered by group name using a case-insensitive GBK
// compare. Teachers without a group go last: an empty group against a named one gives 1. Rows in
// the same group, rows with no group entry, and name mode all use the base compare.
int CTeacherListPage::CompareRows(int row1, int row2)
{
    const auto count = static_cast<int>(m_groupOfRow.size());
    if (m_sortMode == 1 && row1 < count && row2 < count) {
        const std::string& group1 = m_groupOfRow[static_cast<std::size_t>(row1)];
        const std::string& group2 = m_groupOfRow[static_cast<std::size_t>(row2)];
        if (!zem::EqualsNoCase(group1, group2)) {
            if (group1.empty())
                return 1;
            if (group2.empty())
                return -1;
            return zem::CompareGbkNoCase(group1, group2);
        }
    }
    return CPriorityListPage::CompareRows(row1, row2);
}

// ---- subjects

CSubjectListPage::CSubjectListPage(QWidget* parent)
    : CPriorityListPage(parent, {{"课程名称", 260}, {"简称", 120}, {"优先级", 100}}, &CScheduleTask::GetSubjectInfoList,
                        &CScheduleTask::MaintainSubjectIntegrity)
{
    m_title = "课程信息列表";
    m_importTitle = "课程信息";
    m_importKey = "subject";
    m_limitKind = TaskObjectKind::Subject;
}

// ---- rooms

// What the room dialog takes: digits alone, 1 to the largest capacity. A blank cell of an import
// is a room of one class at a time, as a row without the column is.
std::string RoomCapacityRefusal(const std::string& cell, int* capacity)
{
    // Traces: " 12 " gives 12. A blank cell gives 1, because from_chars fails on no digits and
    // leaves the starting 1. "0" is refused as not above 0. "-3" is refused the same way, and "-"
    // alone as not an integer. "1.5" is not all digits. A digit string too long for the type is
    // refused as over the maximum.
    const std::string_view text = zem::Trim(cell);
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (negative && digits.empty()))
        return zem::Format("容纳班数必须是整数: %s", cell.c_str());
    unsigned long value = digits.empty() ? 1 : 0;
    const auto error = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
    if (negative || (error != std::errc::result_out_of_range && value < 1))
        return zem::Format("容纳班数必须大于0: %s", cell.c_str());
    if (error == std::errc::result_out_of_range || value > CRoomInfo::kMaxCapacity)
        return zem::Format("容纳班数不能超过%u: %s", CRoomInfo::kMaxCapacity, cell.c_str());
    if (capacity)
        *capacity = static_cast<int>(value);
    return {};
}

bool ParseRoomCapacity(const std::string& cell, int* capacity)
{
    // Writes the capacity only on success, so callers preset 1 as the value for a cell that fails.
    return RoomCapacityRefusal(cell, capacity).empty();
}

CRoomListPage::CRoomListPage(QWidget* parent)
    : CObjectListPage(parent, {{"教室(场地)名称", 200}, {"简称", 100}, {"容纳班数", 100}}, &CScheduleTask::GetRoomInfoList,
                      &CScheduleTask::MaintainRoomIntegrity)
{
    m_title = "教室和场地信息列表 （此处维护有竞争性的特殊教室，如计算机机房、操场等。每班一个的固定教室可以不录入）";
    m_importTitle = "教室和场地信息";
    m_importKey = "room";
    m_limitKind = TaskObjectKind::Room;
}

// Applies to imported rows that reach the capacity column. With a notifier, the cell is taken
// through its NumberCell; without one, the raw text is used.
bool CRoomListPage::Validate(const CPageRow* cells, CPageNotify* notify)
{
    if (!CObjectListPage::Validate(cells, notify))
        return false;
    // What the room dialog refuses, an imported row may not bring either.
    if (cells->size() > 2) {
        const std::string& capacity = notify ? notify->NumberCell(*cells, 2) : (*cells)[2];
        if (const std::string refusal = RoomCapacityRefusal(capacity, nullptr); !refusal.empty())
            return Refuse(notify, refusal, true);
    }
    return true;
}

// Rooms have two limits: their number and their places summed.
std::string CRoomListPage::CheckAddedRows(const std::vector<CPageRow>& rows, bool byName, int replacedRow) const
{
    std::string refusal = CObjectListPage::CheckAddedRows(rows, byName, replacedRow);
    if (!refusal.empty())
        return refusal;
    std::size_t places = 0;
    int capacity = 0;
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        if (row != replacedRow && ParseRoomCapacity(GetList()->GetItemText(row, 3), &capacity))
            places += static_cast<std::size_t>(capacity);
    std::set<std::string> names = NormalizedNames(replacedRow);
    for (const CPageRow& row : rows) {
        const std::string key = row.empty() ? std::string() : zem::NameKey(row[0]);
        if (row.size() > 2 && names.insert(key).second && ParseRoomCapacity(row[2], &capacity))
            places += static_cast<std::size_t>(capacity);
    }
    return CheckTaskLimitTotal(TaskObjectKind::RoomPlace, places);
}

std::string CRoomListPage::CellText(int index, const std::string& cell) const
{
    // Only the capacity column is rewritten here.
    if (index != 2)
        return CObjectListPage::CellText(index, cell);
    // The column shows the capacity the room will get.
    int capacity = 1;
    // Shows what will be stored: " 05" shows 5, and a cell that fails to parse shows 1.
    ParseRoomCapacity(cell, &capacity);
    return IntToString(capacity);
}

CZemObject* CRoomListPage::NewObject() const
{
    return new CRoomInfo;
}

std::vector<std::string> CRoomListPage::ObjectColumns(const CZemObject& object) const
{
    const auto& room = static_cast<const CRoomInfo&>(object);
    // The capacity is shown as a decimal number so that parsing reads it back unchanged.
    return {room.GetName(), room.GetShortName(), IntToString(static_cast<int>(room.GetCapacity()))};
}

void CRoomListPage::StoreColumns(CZemObject& object, const std::vector<std::string>& columns) const
{
    auto& room = static_cast<CRoomInfo&>(object);
    room.SetName(At(columns, 0));
    room.SetShortName(At(columns, 1));
    int capacity = 1;
    // A cell that fails to parse is stored as capacity 1.
    ParseRoomCapacity(At(columns, 2), &capacity);
    // Unchanged, so that the parallel timetables of a room in use stay as they are.
    if (static_cast<unsigned>(capacity) != room.GetCapacity())
        room.SetCapacity(capacity);
}

// New rows (no object yet) always pass. An existing room may not drop below the places its
// timetable already uses: with 3 in use, a capacity of 2 is refused and Save stops.
bool CRoomListPage::CanStore(const CZemObject* object, const std::vector<std::string>& columns) const
{
    const auto* room = static_cast<const CRoomInfo*>(object);
    if (!room)
        return true;
    int capacity = 1;
    ParseRoomCapacity(At(columns, 2), &capacity);
    const unsigned inUse = room->GetComplexTable().GetPlacesInUse();
    if (static_cast<unsigned>(capacity) >= inUse)
        return true;
    ShowMessage(zem::Format("%s 的第 %u 个位置已经排了课，容纳班数不能少于 %u。请先调整该教室的课表。",
                            At(columns, 0).c_str(), inUse, inUse));
    return false;
}

// The capacity is prefilled only when editing an existing row.
std::unique_ptr<CObjectInfoDlg> CRoomListPage::NewDialog(const std::vector<std::string>* columns)
{
    auto dialog = std::make_unique<CRoomInfoDlg>(this);
    if (columns) {
        int capacity = 1;
        ParseRoomCapacity(At(*columns, 2), &capacity);
        dialog->m_capacity = capacity;
    }
    return dialog;
}
