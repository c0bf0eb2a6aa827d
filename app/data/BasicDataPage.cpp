/*
 * Base for list pages of plain named records. It adds a batch-add button and import, and handles
 * WM_PAGE_ROW, sent by SendDialogRow from add and modify dialogs. Each row is read cell by cell
 * and rejected if a cell holds hidden text; number cells are resolved, the subclass's Validate
 * runs, and the row is checked against the task's count limit for m_limitKind before WriteRow puts
 * it into the list. Replacing rows overwrite the first selected row; new rows get a fresh GUID as
 * their id text. The free functions read priority names from the task's priority set (a default
 * set when there is no task) and export a workbook after the page has been saved.
 */
#include "app/data/BasicDataPage.h"

#include "app/shared/AppServices.h"
#include "app/controls/DialogLook.h"
#include "app/controls/HoverButton.h"
#include "app/output/ListExport.h"
#include "app/output/import/BaseDataImportDlg.h"
#include "app/shared/ObjectLists.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "base/ScheduleTask.h"
#include "platform/NameText.h"
#include "platform/Text.h"

CBasicDataPage::CBasicDataPage(QWidget* parent) : CListBaseDlg(parent)
{
    SetOption(true);
}

CScheduleTask* CBasicDataPage::Task()
{
    // Static, so the free functions below reach the current task through it.
    return AppServices().GetTask();
}

bool CBasicDataPage::OnInitDialog()
{
    if (!CListBaseDlg::OnInitDialog())
        return false;
    CHoverButton* batchAdd = AddHoverButton(this, IDC_BATCH_ADD, "批量添加(&T)");
    // The batch-add button is placed next to the add button and enabled only when HasBatchAdd says
    // so.
    InsertButton(batchAdd, GetDlgItem(IDC_ADD), 6);
    EnableItem(IDC_BATCH_ADD, HasBatchAdd());
    EnableItem(IDC_IMPORT, HasImport());
    return true;
}

void CBasicDataPage::OnCommand(int id)
{
    if (id == IDC_BATCH_ADD) {
        BatchAdd();
        UpdateStatus();
        UpdateButtons();
        return;
    }
    CListBaseDlg::OnCommand(id);
}

zem::LRESULT CBasicDataPage::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    if (message == WM_PAGE_ROW)
        return OnPageRow(zem::FromWParam<CPageNotify>(wParam), zem::FromLParam<const CPageRow>(lParam));
    // The refusal text, empty when the rows are allowed, is written back into the check, and the
    // message always returns 0.
    if (message == WM_PAGE_ROWS_CHECK) {
        if (auto* check = zem::FromWParam<CPageRowsCheck>(wParam); check && check->rows)
            check->refusal = CheckAddedRows(*check->rows, check->byName);
        return 0;
    }
    return CListBaseDlg::WindowProc(message, wParam, lParam);
}

// Keys are taken from column 1 after NameKey normalisation, so names that normalise alike count
// once; skippedRow leaves out the row that is being replaced.
std::set<std::string> CBasicDataPage::NormalizedNames(int skippedRow) const
{
    std::set<std::string> names;
    for (int row = 0; GetList() && row < GetList()->GetItemCount(); ++row) {
        if (row == skippedRow)
            continue;
        names.insert(zem::NameKey(GetList()->GetItemText(row, 1)));
    }
    return names;
}

// The rows of names the page holds already are refused one by one later; only new names count.
std::string CBasicDataPage::CheckAddedRows(const std::vector<CPageRow>& rows, bool, int replacedRow) const
{
    if (!m_limitKind || !GetList())
        return {};
    // New distinct names are counted as names.size() - before: with 10 rows, no replaced row and
    // imported names X, Y, X where Y is already listed, the total checked is 10 + 1 = 11.
    std::set<std::string> names = NormalizedNames(replacedRow);
    const std::size_t before = names.size();
    for (const CPageRow& row : rows) {
        if (row.empty())
            continue;
        if (std::string key = zem::NameKey(row[0]); !key.empty())
            names.insert(std::move(key));
    }
    // The replaced row is taken off the kept count because its replacement is among the rows being
    // added.
    const std::size_t kept = static_cast<std::size_t>(GetList()->GetItemCount() - (replacedRow >= 0 ? 1 : 0));
    return CheckTaskLimitTotal(*m_limitKind, kept + names.size() - before);
}

void CBasicDataPage::Import()
{
    if (HasImport())
        RunBaseDataImport(this, m_importTitle, ImportHeadings());
}

std::vector<std::string> CBasicDataPage::ImportHeadings() const
{
    return ImportColumns(*this);
}

// error is set only when the refusal stops the import or was already set; the message is shown
// unless the notify is quiet, and the result is always false.
bool CBasicDataPage::Refuse(CPageNotify* notify, const std::string& message, bool stopsImport)
{
    if (notify) {
        notify->message = message;
        notify->error = notify->error || stopsImport;
    }
    if (!message.empty() && !(notify && notify->quiet))
        ShowMessage(message);
    return false;
}

bool CBasicDataPage::ReadRow(const CPageRow& cells, CPageNotify* notify, const std::vector<std::string>& headings,
                             CPageRow& read)
{
    read.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const zem::NameReading reading = zem::ReadName(cells[i]);
        std::string message;
        // The place is named by its heading in quotes, or by its 1-based position when there are
        // more cells than headings.
        const std::string place = i < headings.size() ? "“" + headings[i] + "”" : zem::Format("第 %zu 项", i + 1);
        if (!CheckHiddenText(reading.name, place, &message))
            return Refuse(notify, message, true);
        read.push_back(reading.name);
    }
    return true;
}

zem::LRESULT CBasicDataPage::OnPageRow(CPageNotify* notify, const CPageRow* typedCells)
{
    if (!notify || !typedCells || !GetList())
        return -1;
    notify->accepted = false;
    CPageRow read;
    if (!ReadRow(*typedCells, notify, ImportHeadings(), read))
        return -1;
    // Ambiguous numbers are not refused: the cell takes the name ReadNumberCell gives, and the
    // ambiguity is appended to numbersSaid.
    ReadNumberCells(read, notify);
    const CPageRow* cells = &read;
    const int count = static_cast<int>(cells->size());
    if (count < MinimumCells()) {
        // Too few cells stops the whole import only when m_cellCountStopsImport is set.
        notify->error = m_cellCountStopsImport;
        notify->message = zem::Format("只有%d列数据。请参考导入界面，至少应提供%d列数据", count, MinimumCells());
        return -1;
    }
    // A replacing row needs the row it replaces; without one it would be written nowhere.
    if (notify->replace && GetList()->GetFirstSelected() < 0) {
        Refuse(notify, "请先选择要修改的行", false);
        return -1;
    }
    if (!Validate(cells, notify))
        return -1;
    // A row of an add dialog, and every modified row, on the page as it would be after it; imports
    // and batch adds asked about all their added rows before the first.
    if (notify->replace != 0 || !notify->quiet) {
        const int replaced = notify->replace != 0 ? GetList()->GetFirstSelected() : -1;
        if (const std::string refusal = CheckAddedRows({*cells}, notify->byName, replaced); !refusal.empty()) {
            Refuse(notify, refusal, true);
            return -1;
        }
    }

    // A replacing row overwrites the first selected row; a new row is inserted with a new GUID as
    // its id text, and it is deleted again if WriteRow fails so no empty row is left behind.
    const bool isNew = notify->replace == 0;
    int row = GetList()->GetFirstSelected();
    if (isNew)
        row = GetList()->InsertItem(GetList()->GetItemCount(), NewGuidString());
    if (!WriteRow(row, isNew, *cells, *notify)) {
        if (isNew)
            GetList()->DeleteItem(row);
        return -1;
    }
    notify->accepted = true;
    // An imported name is stored normalised: the report says so when that is not as typed.
    if (isNew && notify->typed && !notify->typed->empty()) {
        const std::string typed = zem::TrimBlanks(notify->typed->front());
        const std::string stored = GetList()->GetItemText(row, 1);
        // For example, typed "x" stored as "X" is reported as "x → X".
        if (!typed.empty() && !stored.empty() && typed != stored)
            notify->rewritten = typed + " → " + stored;
    }
    GetList()->ClearSelectedRows();
    GetList()->SetSelected(row, true);
    GetList()->EnsureVisible(row);
    SetModified(true);
    UpdateStatus();
    UpdateButtons();
    return 0;
}

CBasicDataPage::NumberCellNames CBasicDataPage::NamesForNumberCell(std::size_t index) const
{
    NumberCellNames names;
    // Only cell 0 of a page with a limit kind gets candidates, taken from column 1 in row order.
    if (index != 0 || !m_limitKind || !GetList())
        return names;
    names.kind = GetTaskLimit(*m_limitKind).name;
    for (int row = 0; row < GetList()->GetItemCount(); ++row)
        names.names.push_back(GetList()->GetItemText(row, 1));
    return names;
}

CBasicDataPage::NumberCellNames CBasicDataPage::NamesOfList(const std::string& kind, const CZemObjectList& list)
{
    NumberCellNames names{kind, {}};
    std::vector<CZemObject*> ordered;
    MapToOrderedList(list, ordered);
    for (const CZemObject* object : ordered)
        names.names.push_back(object->GetName());
    return names;
}

void CBasicDataPage::ReadNumberCells(CPageRow& read, CPageNotify* notify) const
{
    // With no notify nothing is read; several messages are joined with "；".
    for (std::size_t i = 0; notify && i < read.size(); ++i) {
        if (!notify->IsNumberCell(i))
            continue;
        const NumberCellNames candidates = NamesForNumberCell(i);
        const NumberCellName number = ReadNumberCell(read[i], candidates.names);
        read[i] = number.name;
        if (!number.several.empty())
            notify->numbersSaid += (notify->numbersSaid.empty() ? "" : "；") +
                                   SeveralNamesOfNumberText(candidates.kind, number.name, number.several) + "，按数字导入";
    }
}

bool CBasicDataPage::WriteRow(int row, bool, const CPageRow& cells, CPageNotify&)
{
    // Column c takes cell c - 1, because column 0 holds the id; a null text from CellText or
    // MissingCellText leaves the column as it was.
    for (int column = 1; column < GetList()->GetColumnCount(); ++column) {
        const auto index = static_cast<std::size_t>(column - 1);
        const std::optional<std::string> text =
            index < cells.size() ? CellText(column - 1, cells[index]) : MissingCellText(column - 1);
        if (text)
            GetList()->SetItemText(row, column, *text);
    }
    return true;
}

std::string CBasicDataPage::CellText(int index, const std::string& cell) const
{
    // Names and short names are kept without the blanks around them.
    if (index <= 1)
        return std::string(zem::Trim(cell));
    return cell;
}

bool SendDialogRow(QWidget* dialog, zem::MessageTarget* page, const CPageRow& row, bool modify)
{
    // Without an explicit page, the row goes to the dialog's parent widget.
    if (!page && dialog)
        page = dynamic_cast<zem::MessageTarget*>(dialog->parentWidget());
    CPageNotify notify;
    notify.replace = modify ? 1 : 0;
    // Success needs both a 0 result and the page's acceptance.
    return zem::SendMessage(page, WM_PAGE_ROW, zem::ToWParam(&notify), zem::ToLParam(&row)) == 0 && notify.accepted;
}

namespace {

const CZemPrioritySet& Priorities()
{
    // Used when no task is open.
    static const CZemPrioritySet defaults;
    CScheduleTask* task = CBasicDataPage::Task();
    return task ? task->GetPrioritySet() : defaults;
}

}  // namespace

std::string PriorityDesc(int index)
{
    return Priorities().GetDescByIndex(index);
}

int PriorityIndex(const std::string& desc)
{
    return Priorities().GetIndexByDesc(desc);
}

void ExportPageWorkbook(CListBaseDlg* page, int kind, bool flag, const std::string& name,
                        const std::function<std::string(CScheduleTask&)>& check)
{
    CScheduleTask* task = CBasicDataPage::Task();
    if (!page || !task)
        return;
    // A modified page is exported only after the user agrees and the save succeeds.
    if (page->IsModified()) {
        if (AskQuestion("当前页面有未保存的修改，导出前需要先保存。\n现在保存并导出吗？", zem::MessageButtons::YesNo) !=
                zem::IDYES ||
            !page->Save())
            return;
    }
    if (check) {
        // A non-empty result from the check is a refusal, shown as a warning in place of the
        // export.
        const std::string refusal = check(*task);
        if (!refusal.empty()) {
            zem::ShowMessage(refusal, "提示", zem::MessageIcon::Warning);
            return;
        }
    }
    ExportTaskWorkbook(page, task, kind, flag, name);
}
