/*
 * Keeps one row per teaching plan, listing the teachers who assist on it, and each row owns a
 * cloned CCourseAssistant whose name is set to the plan's course text. Adding, editing and
 * imported rows (WM_PAGE_ROW, handled in OnAssistantRow) change only those row copies. Choices
 * made in the chooser pass through CheckAssistants, which may open the conflict dialog through
 * m_resolution. Save checks the changed records again, applies every change to the helper's
 * working tables, rebuilds the task's assistant list from the rows in row order, commits the
 * tables and writes the task files. SettleResolution runs after each add, edit or delete and
 * before each save, so that a resolution made for an assistant the page no longer holds does not
 * stay pending.
 */
#include "app/data/AssistantListPage.h"

#include "app/shared/Vocabulary.h"
#include "app/shared/AppServices.h"
#include "app/controls/DialogLook.h"
#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/HoverButton.h"
#include "app/data/BasicDataPage.h"
#include "app/output/import/BaseDataImportDlg.h"
#include "app/output/workbook/CombinedClassWorkbooks.h"
#include "app/shared/Strings.h"
#include "app/shared/TextBuilders.h"
#include "app/data/TaskFileSave.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/shared/SaveFailure.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <algorithm>

using zem::gui::ReportList;

namespace {

// kId holds the plan id as item text (see AppendRow), which FindPlanRow matches; kPlan shows the
// plan's course text and kAssistants the joined teacher names.
enum Column { kId, kPlan, kAssistants };
constexpr int kPlanWidth = 200;

CScheduleTask* Task()
{
    return AppServices().GetTask();
}

// Case-insensitive match, used to keep each assistant id only once.
bool Contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& each) { return zem::EqualsNoCase(each, id); });
}

// The teachers an imported row's cell names as assistants, each once, the plan's own teacher left
// out; the refusal when it names none, or names strangers beside them, who would be dropped without
// a word and the row said imported.
std::string AssistantIds(CScheduleTask& task, const std::string& cell, const std::string& teacherId,
                         std::vector<std::string>& ids)
{
    std::vector<std::string> separators;
    std::vector<std::string> names;
    SplitNameList(cell, separators, &names, true);
    std::string unknown;
    for (const std::string& name : names) {
        const CZemObject* assistant = FindByImportedName(task.GetTeacherInfoList(), name);
        // Unknown names are gathered, trimmed and joined with "、" so that one refusal can name
        // them all.
        if (!assistant)
            unknown += (unknown.empty() ? "" : "、") + std::string(zem::Trim(name));
        else if (assistant->GetId() != teacherId && !Contains(ids, assistant->GetId()))
            ids.push_back(assistant->GetId());
    }
    // Tested before the unknown names, so a cell in which nothing usable was found is reported
    // with the whole cell text rather than only the unknown part.
    if (ids.empty())
        return zem::Format("在第2页教师信息中没有找到这些助教信息: %s", cell.c_str());
    if (!unknown.empty())
        return zem::Format("在第2页教师信息中没有找到这些助教信息: %s", unknown.c_str());
    return {};
}

// A number cell names the class, subject or teacher whose name is that number; where several are,
// the row is refused with them (the text returned), as a name none is.
std::string ReadNumberCells(CScheduleTask& task, const CPageNotify& notify, CPageRow& cells)
{
    struct NamedCell {
        std::size_t index;
        const char* kind;
        const CZemObjectList& list;
    };
    // Cells 0, 1, 2 and 4 are class, subject, teacher and assistants, and the assistants cell is
    // read against the teacher list; cell 3 (the plan kind) is never read as a number.
    const NamedCell named[] = {{0, "班级", task.GetClassInfoList()}, {1, "课程", task.GetSubjectInfoList()},
                               {2, "教师", task.GetTeacherInfoList()}, {4, "教师", task.GetTeacherInfoList()}};
    for (const NamedCell& each : named) {
        if (!notify.IsNumberCell(each.index))
            continue;
        const NumberCellName number = ReadNumberCell(cells[each.index], each.list);
        // The first ambiguous cell ends the reading, so cells after it stay unread.
        if (!number.several.empty())
            return SeveralNamesOfNumberText(each.kind, number.name, number.several);
        // The cell is rewritten with the resolved name, so the later lookups by name in
        // OnAssistantRow find it.
        cells[each.index] = number.name;
    }
    return {};
}

}  // namespace

CAssistantListPage::~CAssistantListPage() = default;

CAssistantListPage::CAssistantListPage(QWidget* parent) : CListBaseDlg(parent)
{
    m_title = "助教";
    m_gradeOrderSort = true;
    SetOption(true);
}

bool CAssistantListPage::OnInitDialog()
{
    if (!CListBaseDlg::OnInitDialog())
        return false;
    // The export button is placed next to the print button.
    InsertButton(AddHoverButton(this, IDC_EXPORT, "导出(&T)"), GetDlgItem(IDC_PRINT), 6);
    return true;
}

void CAssistantListPage::OnCommand(int id)
{
    if (id == IDC_EXPORT) {
        // ExportPageWorkbook first asks to save a modified page and stops if the user declines or
        // the save fails.
        ExportPageWorkbook(this, kAssistantExport, true, "助教信息");
        return;
    }
    CListBaseDlg::OnCommand(id);
}

void CAssistantListPage::Import()
{
    RunBaseDataImport(this, "助教信息", ImportColumns(*this));
}

void CAssistantListPage::InitColumns()
{
    CListBaseDlg::InitColumns();
    ReportList* list = GetList();
    // The id column has width 0, so it stays hidden while FindPlanRow still reads plan ids from
    // it.
    list->InsertColumn(kId, "ID", ReportList::Align::Left, 0);
    list->InsertColumn(kPlan, "教学计划", ReportList::Align::Left, kPlanWidth);
    list->InsertColumn(kAssistants, "助教", ReportList::Align::Left, 300);
    CScheduleTask* task = Task();
    if (!task)
        return;
    CTaskHelper helper(task);
    for (CCourseAssistant* record : ObjectsInOrder<CCourseAssistant>(task->GetAssistantList())) {
        // A record whose plan is gone gets no row and leaves the list at the next save.
        const CCourseInfo* plan = task->FindCourse(record->GetId());
        if (!plan)
            continue;
        // The row works on a clone, so the task's record stays as it was until Save; the name is
        // refreshed from the plan's current course text.
        CCourseAssistant* copy = record->Clone();
        copy->SetName(helper.GetCourseText(plan, true));
        AppendRow(copy);
    }
}

void CAssistantListPage::resizeEvent(QResizeEvent* event)
{
    CListBaseDlg::resizeEvent(event);
    // The assistants column takes whatever width is left, and never less than 100; a list 800 wide
    // gives it 575.
    if (ReportList* list = GetList())
        list->SetColumnWidth(kAssistants, std::max(100, list->width() - 225));
}

CCourseAssistant* CAssistantListPage::RowRecord(int row) const
{
    // AppendRow stores the pointer as a CZemObject*, so casting it back here matches that exact
    // type.
    return static_cast<CCourseAssistant*>(GetList()->GetItemPtr<CZemObject>(row));
}

int CAssistantListPage::FindPlanRow(const std::string& planId) const
{
    // Linear scan that returns the first row whose hidden id equals planId, ignoring case.
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        if (zem::EqualsNoCase(GetList()->GetItemText(row, kId), planId))
            return row;
    return -1;
}

int CAssistantListPage::AppendRow(CCourseAssistant* record)
{
    ReportList* list = GetList();
    const int row = list->InsertItem(list->GetItemCount(), record->GetId());
    // The row now owns the record pointer, and RowRecord reads it back from the item data.
    list->SetItemData(row, reinterpret_cast<std::uintptr_t>(static_cast<CZemObject*>(record)));
    ShowRow(row);
    return row;
}

void CAssistantListPage::ShowRow(int row)
{
    const CCourseAssistant* record = RowRecord(row);
    if (!record)
        return;
    GetList()->SetItemText(row, kPlan, record->GetName());
    // Names are looked up in the task each time the row is shown, so they follow any teacher
    // renames.
    GetList()->SetItemText(row, kAssistants, JoinTeacherNames(record->GetAssistants(), Task()));
}

void CAssistantListPage::SelectOnly(int row)
{
    GetList()->ClearSelectedRows();
    GetList()->SetSelected(row, true);
    GetList()->EnsureVisible(row);
}

// ---- add and modify

bool CAssistantListPage::ChooseAssistants(const CCourseInfo* plan, const std::string& caption,
                                          std::vector<std::string>* ids)
{
    CScheduleTask* task = Task();
    // Every teacher except the plan's own is listed, with the current ids already ticked; the page
    // itself serves as the chooser's check, and the plan id goes with it so CheckChosenIds checks
    // the choice against this plan.
    CMultiSelectDlg chooser(this);
    chooser.m_caption = caption;
    chooser.SetItems(&task->GetTeacherInfoList());
    chooser.m_excluded = {plan->GetTeacherId()};
    chooser.m_preChecked = *ids;
    chooser.m_check = this;
    chooser.m_checkId = plan->GetId();
    if (chooser.DoModal() != zem::IDOK)
        return false;
    *ids = chooser.GetChosenIds();
    return true;
}

// A chooser left, or an assistant unticked: a resolution made for him is not the page's.
void CAssistantListPage::Add()
{
    AddRow();
    SettleResolution();
}

void CAssistantListPage::Edit()
{
    EditRow();
    SettleResolution();
}

void CAssistantListPage::DeleteSelected()
{
    CListBaseDlg::DeleteSelected();
    SettleResolution();
}

void CAssistantListPage::SettleResolution()
{
    // The predicate reports whether the plan's row still lists the teacher named in the
    // resolution's key; a missing row or a missing teacher counts as abandoned.
    m_resolution.SettleAbandoned([this](const std::string& key) {
        const CPendingResolution::PlanTeacher change = CPendingResolution::PlanTeacherOf(key);
        const int row = FindPlanRow(change.planId);
        const CCourseAssistant* record = row >= 0 ? RowRecord(row) : nullptr;
        // A nonzero count converts to true, and this teacher comparison respects case, unlike
        // FindPlanRow.
        return record && std::count(record->GetAssistants().begin(), record->GetAssistants().end(), change.teacherId);
    });
}

void CAssistantListPage::AddRow()
{
    CScheduleTask* task = Task();
    if (!task)
        return;
    CCoursePlanPickerDlg picker(this);
    picker.SetTitle("选择要安排助教的教学计划");
    // Only the first plan the picker returns is used.
    if (picker.DoModal() != zem::IDOK || picker.GetChosenPlans().empty())
        return;
    const CCourseInfo* plan = picker.GetChosenPlans().front();
    // A plan that already has a row is edited in that row instead of getting a second one, which
    // keeps one row per plan.
    if (const int row = FindPlanRow(plan->GetId()); row >= 0) {
        SelectOnly(row);
        Edit();
        return;
    }
    const std::string name = CTaskHelper(task).GetCourseText(plan, true);
    std::vector<std::string> ids;
    if (!ChooseAssistants(plan, zem::Format("选择 %s 的助理教师", name.c_str()), &ids))
        return;
    // The record is created only after the chooser returns OK, so cancelling adds no row; from
    // here on the row owns it.
    auto* record = new CCourseAssistant;
    record->SetId(plan->GetId());
    record->SetName(name);
    record->GetAssistants() = ids;
    SelectOnly(AppendRow(record));
    SetModified(true);
    UpdateStatus();
    UpdateButtons();
}

void CAssistantListPage::EditRow()
{
    CScheduleTask* task = Task();
    // Only the first selected row is edited.
    const int row = GetList()->GetFirstSelected();
    CCourseAssistant* record = row >= 0 ? RowRecord(row) : nullptr;
    // A row whose plan has gone from the task since the page opened cannot be edited.
    const CCourseInfo* plan = record && task ? task->FindCourse(record->GetId()) : nullptr;
    if (!plan)
        return;
    std::vector<std::string> ids = record->GetAssistants();
    if (!ChooseAssistants(plan, zem::Format("选择 %s 的助教", record->GetName().c_str()), &ids))
        return;
    record->GetAssistants() = ids;
    ShowRow(row);
    SetModified(true);
}

// ---- checks

bool CAssistantListPage::CheckChosenIds(const std::vector<std::string>& ids, const std::string& checkId)
{
    // The chooser only needs a yes or a no, so whether a dialog opened is thrown away.
    bool noDialog = true;
    return CheckAssistants(ids, checkId, &noDialog);
}

bool CAssistantListPage::CheckAssistants(const std::vector<std::string>& ids, const std::string& planId,
                                         bool* noDialog)
{
    // Set to true up front and turned false only when a clash is sent to the conflict dialog.
    if (noDialog)
        *noDialog = true;
    CScheduleTask* task = Task();
    // With no task, an empty plan id or an unknown plan there is nothing to check, so the choice
    // is accepted.
    CCourseInfo* plan = task && !planId.empty() ? task->FindCourse(planId) : nullptr;
    if (!plan)
        return true;
    CTaskHelper helper(task);
    // Moving lessons in the conflict dialog may clash with an assistant already checked: check
    // them all again after each visit.
    for (bool again = true; again;) {
        again = false;
        for (const std::string& id : ids) {
            // Ids that name no teacher are skipped, not refused.
            CTeacherInfo* teacher = task->GetTeacher(id);
            if (!teacher)
                continue;
            int reason = 0;
            if (helper.CheckTeacherChange(plan, teacher, &reason, false))
                continue;
            // A nonzero reason is a clash the dialog cannot resolve: the helper's text is shown
            // and the check fails with no dialog.
            if (reason != 0) {
                ShowMessage(helper.GetText());
                return false;
            }
            // The assistant has lessons of his own then: the user may move them out of the way.
            if (noDialog)
                *noDialog = false;
            // The lambda checks the teacher again after the user has moved lessons, and reason is
            // reset first because CheckTeacherChange writes into it; if ResolveClash gives false,
            // the whole check fails.
            if (!m_resolution.ResolveClash(
                    *task, this, *plan, *teacher, "助教时间冲突",
                    zem::Format("为 %s 添加助教 %s", task->GetCourseDesc(plan).c_str(), teacher->GetName().c_str()),
                    [&] {
                        reason = 0;
                        return helper.CheckTeacherChange(plan, teacher, &reason, false);
                    },
                    nullptr))
                return false;
            again = true;
        }
    }
    return true;
}

// ---- save

bool CAssistantListPage::Save()
{
    CScheduleTask* task = Task();
    if (!task)
        return false;
    // Nothing saved for an assistant the page no longer holds goes with the save unsaid.
    SettleResolution();
    // Row order matters: it becomes the index order of the rebuilt task list, so the third row
    // gets index 2.
    std::vector<CCourseAssistant*> records;
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        if (CCourseAssistant* record = RowRecord(row))
            records.push_back(record);
    // A record counts as changed when the task has no record for that plan or its committed record
    // differs.
    auto isChanged = [task](const CCourseAssistant* record) {
        const CCourseAssistant* own = task->GetAssistant(record->GetId());
        return !own || *own != *record;
    };
    // A pass that opened the conflict dialog may have moved lessons of records it had passed.
    for (bool again = true; again;) {
        again = false;
        for (const CCourseAssistant* record : records) {
            bool noDialog = true;
            if (isChanged(record) && !CheckAssistants(record->GetAssistants(), record->GetId(), &noDialog))
                return false;
            // A pass that opened a dialog forces one more pass over all the changed records.
            again = again || !noDialog;
        }
    }

    // The helper changes the working tables: start them from the committed ones.
    CTaskHelper helper(task);
    helper.RestoreTempTables();
    BeginStore(CChangeCheck::Plans::Kept);
    bool tablesChanged = false;
    CZemObjectList& list = task->GetAssistantList();
    for (const CCourseAssistant* record : records) {
        if (isChanged(record)) {
            // Only changed records touch the tables; unchanged ones are still removed from the
            // list below.
            helper.ApplyAssistantChange(record->GetId(), record->GetAssistants());
            tablesChanged = true;
        }
        // Removing each row's plan id leaves only the records whose rows were deleted.
        list.Remove(record->GetId());
    }
    // What is left belonged to deleted rows: their assistants give the plans' lessons back.
    std::vector<std::string> deleted;
    // The ids are copied out first because the list is emptied straight after.
    for (const auto& [id, object] : list)
        deleted.push_back(id);
    for (const std::string& id : deleted) {
        // An empty assistant list stands for a deleted row, which releases the lessons its
        // assistants held.
        helper.ApplyAssistantChange(id, {});
        tablesChanged = true;
    }

    // The task gets fresh clones, so the row records stay owned by the page and further edits
    // leave the task alone.
    list.RemoveAll();
    for (std::size_t i = 0; i < records.size(); ++i) {
        CCourseAssistant* copy = records[i]->Clone();
        copy->SetIndex(static_cast<int>(i));
        list.Add(copy);
    }
    // Committed in memory at once, so that the tables always agree with the list; the files are
    // written until one save succeeds.
    if (tablesChanged)
        CommitTempTables(*task);
    if (!KeepsTaskRules())
        return false;
    // Set when the tables changed and passed to SaveTaskFiles together with the save.
    if (tablesChanged)
        m_outputPending = true;
    if (!SaveStored([&] { return SaveTaskFiles(*task, m_outputPending); }, "助教"))
        return false;
    // The assistants the dialog's saves were made for are in the task now.
    m_resolution.Carried();
    return true;
}

void CAssistantListPage::OnClose()
{
    CListBaseDlg::OnClose();
    m_resolution.OfferBackOnceClosed(*this, "助教没有保存");
}

void CAssistantListPage::OnCancel()
{
    CListBaseDlg::OnCancel();
    m_resolution.OfferBackOnceClosed(*this, "助教没有保存");
}

// ---- rows from a workbook

zem::LRESULT CAssistantListPage::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    // Rows from the import dialog are handled here instead of by CListBaseDlg.
    if (message == WM_PAGE_ROW)
        return OnAssistantRow(zem::FromWParam<CPageNotify>(wParam), zem::FromLParam<const CPageRow>(lParam));
    return CListBaseDlg::WindowProc(message, wParam, lParam);
}

zem::LRESULT CAssistantListPage::OnAssistantRow(CPageNotify* notify, const CPageRow* cells)
{
    CScheduleTask* task = Task();
    // Only rows matched by name are handled; any other row returns -1 with no message.
    if (!notify || !cells || !task || !notify->byName)
        return -1;
    notify->accepted = false;
    // Every refusal in this handler sets error along with its message.
    auto refuse = [notify](const std::string& message) {
        notify->error = true;
        notify->message = message;
        return -1;
    };
    // Working on a copy lets ReadNumberCells rewrite number cells without touching the caller's
    // row.
    CPageRow cell = *cells;
    // Five cells are needed: class, subject, teacher, plan kind and assistants.
    if (cell.size() < 5)
        return refuse(zem::Format("只有%d列数据。请参考导入界面，至少应提供%d列数据", static_cast<int>(cell.size()), 5));
    if (const std::string several = ReadNumberCells(*task, *notify, cell); !several.empty())
        return refuse(several);
    CTaskHelper helper(task);
    const std::string classId = IdByImportedName(task->GetClassInfoList(), cell[0]);
    if (classId.empty())
        return refuse(zem::Format("班级不存在: %s", cell[0].c_str()));
    const CZemObject* course = FindByImportedName(task->GetSubjectInfoList(), cell[1]);
    if (!course)
        return refuse(zem::Format("课程不存在: %s", cell[1].c_str()));
    const CZemObject* teacher = FindByImportedName(task->GetTeacherInfoList(), cell[2]);
    if (!teacher)
        return refuse(zem::Format("教师不存在: %s", cell[2].c_str()));
    // The two self-study kinds are looked up among the self-study plans; any other kind is looked
    // up among the ordinary course plans.
    const bool selfStudy = cell[3] == "早读" || cell[3] == "晚自习";

    std::vector<std::string> ids;
    if (const std::string refusal = AssistantIds(*task, cell[4], teacher->GetId(), ids); !refusal.empty())
        return refuse(refusal);

    const CCourseInfo* plan = nullptr;
    // The first plan whose class, subject and teacher ids all match is taken.
    for (CCourseInfo* each : ObjectsInOrder<CCourseInfo>(selfStudy ? task->GetSelfStudyInfoList()
                                                                  : task->GetCourseInfoList()))
        if (each->GetClassId() == classId && each->GetSubjectId() == course->GetId() &&
            each->GetTeacherId() == teacher->GetId()) {
            plan = each;
            break;
        }
    // For the regular kind the message names the teaching plan; for any other kind it repeats the
    // kind cell.
    if (!plan)
        return refuse(zem::Format("%s不存在: %s %s %s", cell[3] == "常规" ? "教学计划" : cell[3].c_str(),
                                  cell[0].c_str(), cell[1].c_str(), cell[2].c_str()));

    notify->accepted = true;
    // One row per plan: a second row for it would give its teachers the lessons twice over while
    // the task keeps one record. The imported assistants join the row's (or replace them).
    const int existing = FindPlanRow(plan->GetId());
    int row = existing;
    if (existing >= 0) {
        CCourseAssistant* record = RowRecord(existing);
        // With replace, the imported ids replace the row's list; without it they are merged in, so
        // [A,B] plus [B,C] gives [A,B,C]. Imported assistants are not checked here: the record
        // differs from the task's, so Save checks it.
        if (notify->replace)
            record->GetAssistants().clear();
        for (const std::string& id : ids)
            if (!Contains(record->GetAssistants(), id))
                record->GetAssistants().push_back(id);
        ShowRow(existing);
    } else {
        auto* record = new CCourseAssistant;
        record->SetId(plan->GetId());
        record->SetName(helper.GetCourseText(plan, true));
        record->GetAssistants() = ids;
        row = AppendRow(record);
    }
    SelectOnly(row);
    SetModified(true);
    UpdateStatus();
    UpdateButtons();
    // 0 means handled; the caller still reads notify->accepted.
    return 0;
}
