/*
 * A list page: a report list with a column of hover buttons at its right, a status line below, and
 * a small find dialog. Each row's item data is a CZemObject that the page owns and deletes when
 * the row goes. Ids of deleted rows are collected. Every change to the list calls SetModified,
 * which marks the caption and the save button. Saving goes through a store bracket: BeginStore
 * takes an undo snapshot of the task and an optional rule check, KeepsTaskRules asks or refuses,
 * and SaveStored either writes or puts the snapshot back. The find dialog sends WM_FIND_NEXT to
 * its owner, which WindowProc hands to FindNext. Print copies the list's text out of the window
 * before the printer job draws it.
 */
#include "app/controls/ListBaseDlg.h"

#include "app/controls/DialogPlacement.h"
#include "app/shared/AppServices.h"
#include "app/controls/DialogLook.h"
#include "app/controls/GdiResources.h"
#include "app/controls/HoverButton.h"
#include "app/controls/SkinHeaderCtrl.h"
#include "app/shared/Strings.h"
#include "app/controls/TipWnd.h"
#include "app/shared/Vocabulary.h"
#include "app/controls/PrinterJob.h"
#include "app/shared/SaveFailure.h"
#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"
#include "base/ZemObject.h"
#include "platform/Hooks.h"
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/gui/QtText.h"
#include "table/UICore.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

using zem::Rect;
using zem::RGB;
using zem::gui::DC;
using zem::gui::ReportList;

namespace {

// The save button's background while the page holds unsaved changes.
constexpr zem::COLORREF kModifiedSave = RGB(255, 255, 200);
constexpr zem::COLORREF kWarningText = RGB(255, 0, 0);
// Pixels per list row, set in InitColumns.
constexpr int kRowHeight = 25;
// RemoveButton closes the gap with a literal 6 of its own rather than this constant.
constexpr int kButtonGap = 6;  // between the buttons of the column

// Paper outside the list's scale: the printed table leaves 300 pixels at either side.
constexpr int kPrintSideMargins = 600;

}  // namespace

// ---- find dialog

CListFindDlg::CListFindDlg(QWidget* parent, zem::MessageTarget* owner)
    : Dialog(parent, "查找", {263, 32}), m_owner(owner)
{
}

bool CListFindDlg::OnInitDialog()
{
    // The editor has no frame of its own; paintEvent draws the framed box at m_editFrame around
    // it.
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    AddControl(IDC_FIND_TEXT, m_edit);
    // As the default button, Enter in the editor also ends up in OnOK.
    AddHoverButton(this, zem::IDOK, "下一个")->setDefault(true);
    setFixedSize(size());
    Layout();
    m_edit->setFocus();
    return true;
}

void CListFindDlg::Layout()
{
    const auto& u = Units();
    const int margin = u.X(7);
    const int buttonWidth = u.X(50), buttonHeight = u.Y(14);
    const int top = (height() - buttonHeight) / 2;
    PlaceButtonRow(this, top, {}, {zem::IDOK});
    // Runs from the left margin to just before the button, which PlaceButtonRow put at the right.
    m_editFrame = Rect(margin, top, width() - 2 * margin - buttonWidth - u.X(4), top + buttonHeight);
    if (m_edit)
        PlaceEditInFrame(m_edit, m_editFrame);
}

void CListFindDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Layout();
}

void CListFindDlg::paintEvent(QPaintEvent*)
{
    PaintOffscreen(this, [this](DC& dc, const Rect& client) {
        dc.FillSolidRect(client, kDialogBandColor);
        DrawFramedBox(dc, m_editFrame, true);
    });
}

// The request is a member, so its row carries from one press of "下一个" to the next and each search
// starts after the last match.
void CListFindDlg::OnOK()
{
    if (!m_owner)
        return;
    // NameKey ignores the blanks, so text of blanks alone has an empty key.
    m_request.text = GetDlgItemText(IDC_FIND_TEXT);
    // Blanks alone would find every row.
    if (zem::NameKey(m_request.text).empty()) {
        ShowMessage("请输入查找的内容");
        m_edit->setFocus();
        return;
    }
    m_request.found = false;
    // found is read straight after Send, so the owner must have handled the message before Send
    // returns.
    m_owner->Send(WM_FIND_NEXT, zem::ToWParam(&m_request), 0);
    if (!m_request.found)
        ShowMessage("没有找到：" + m_request.text);
}

// ---- list page

CListBaseDlg::CListBaseDlg(QWidget* parent) : Dialog(parent, "", {581, 341}) {}

CListBaseDlg::~CListBaseDlg()
{
    // Frees the objects the rows still hold; the list widget itself is a child of the dialog.
    DeleteAllRowObjects();
}

void CListBaseDlg::DeleteAllRowObjects()
{
    if (!m_list)
        return;
    // Item data is cleared after each delete, so a later pass over the rows finds nothing to
    // delete twice.
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        delete m_list->GetItemPtr<CZemObject>(row);
        m_list->SetItemData(row, 0);
    }
}

void CListBaseDlg::SetOption(bool showImport)
{
    // OnInitDialog reads this, so it must be set before the dialog is initialised for the import
    // button to stay.
    m_showImport = showImport;
}

CHoverButton* CListBaseDlg::Button(int id) const
{
    return Item<CHoverButton>(id);
}

bool CListBaseDlg::OnInitDialog()
{
    // Without a task the list stays empty.
    if (CScheduleTask* task = AppServices().GetTask()) {
        const CZemPrioritySet& priorities = task->GetPrioritySet();
        for (int i = 0; i < priorities.GetCount(); ++i)
            m_priorityDescs.push_back(priorities.GetAt(i)->GetDesc());
    }

    const auto& u = Units();
    m_buttonWidth = u.X(50);
    m_buttonHeight = u.Y(14);

    m_list = new ReportList(this);
    AddControl(IDC_LIST, m_list);
    // Selection changes re-enable the buttons that need a selected row.
    m_list->onSelectionChanged = [this] { UpdateButtons(); };
    m_list->onDoubleClick = [this](int) { OnRowDoubleClick(); };

    struct ButtonText {
        int id;
        const char* text;
    };
    // Save and cancel are placed by Layout; the others form the movable column built below.
    const ButtonText buttons[] = {{IDC_SAVE, "保存(&S)"},      {zem::IDCANCEL, "取消(&C)"}, {IDC_ADD, "添加(&A)"},
                                  {IDC_EDIT, "修改(&E)"},      {IDC_DELETE, "删除(&D)"},    {IDC_MOVE_UP, "上移(&U)"},
                                  {IDC_MOVE_DOWN, "下移(&W)"}, {IDC_IMPORT, "导入(&I)"},    {IDC_PRINT, "打印(&P)"},
                                  {IDC_FIND, "查找(&F)"},      {IDC_SORT, "排序(&R)"}};
    for (const ButtonText& b : buttons)
        AddHoverButton(this, b.id, b.text);

    // The column below the save button, in this order.
    int top = u.Y(7) + m_buttonHeight + u.Y(10);
    // Each top is fixed now; resizing moves only the column's x, and InsertButton and RemoveButton
    // shift these tops.
    for (int id : {IDC_ADD, IDC_EDIT, IDC_DELETE, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_IMPORT, IDC_PRINT, IDC_FIND, IDC_SORT}) {
        m_buttonColumn.push_back(GetDlgItem(id));
        m_buttonTops.push_back(top);
        top += m_buttonHeight + kButtonGap;
    }

    // Columns are set up before the import button is removed, so a page can still change the
    // column in InitColumns.
    InitColumns();
    // Removing it moves every button below it up.
    if (!m_showImport)
        RemoveButton(GetDlgItem(IDC_IMPORT));
    // Layout needs the list and the column, and UpdateStatus counts the rows, so both come after
    // the list is created.
    Layout();
    UpdateStatus();
    UpdateButtons();
    SetCaption(m_title);
    return true;
}

void CListBaseDlg::InitColumns()
{
    m_list->SetHeader(new CSkinHeaderCtrl);
    m_list->setShowGrid(true);
    m_list->SetRowHeight(kRowHeight);
}

void CListBaseDlg::Layout()
{
    if (!m_list)
        return;
    const auto& u = Units();
    const int margin = u.X(7);
    // Worked out from the current width on every call, so the column follows the right edge when
    // the dialog is resized.
    const int columnLeft = width() - margin - m_buttonWidth;
    const int statusHeight = u.Y(14);
    m_statusRect = Rect(margin, height() - margin - statusHeight, columnLeft - margin, height() - margin);
    Rect list(margin, u.Y(7), columnLeft - margin, m_statusRect.top - u.Y(3));
    // The list sits one pixel inside its area, two at the bottom.
    list.DeflateRect(1, 1, 1, 2);
    SetWidgetRect(m_list, list);
    if (QWidget* save = GetDlgItem(IDC_SAVE))
        SetWidgetTopLeft(save, columnLeft, u.Y(7));
    if (QWidget* cancel = GetDlgItem(zem::IDCANCEL))
        SetWidgetTopLeft(cancel, columnLeft, height() - margin - m_buttonHeight);
    PlaceButtonColumn();
}

void CListBaseDlg::PlaceButtonColumn()
{
    // The same x as in Layout; only the stored tops decide the heights.
    const int columnLeft = width() - Units().X(7) - m_buttonWidth;
    for (std::size_t i = 0; i < m_buttonColumn.size(); ++i)
        SetWidgetTopLeft(m_buttonColumn[i], columnLeft, m_buttonTops[i]);
}

void CListBaseDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Layout();
}

void CListBaseDlg::InsertButton(QWidget* control, QWidget* before, int gap)
{
    if (!control)
        return;
    // A control with no size gets a standard button's size.
    if (control->size().isEmpty())
        SetWidgetSize(control, m_buttonWidth, m_buttonHeight);
    control->setParent(this);
    control->show();
    auto it = std::find(m_buttonColumn.begin(), m_buttonColumn.end(), before);
    // The new control takes the top of before, and before and every button below it move down by
    // its height plus gap: before at 100, a control 20 high and gap 6 put the control at 100 and
    // before at 126.
    if (before && it != m_buttonColumn.end()) {
        const auto index = static_cast<std::size_t>(it - m_buttonColumn.begin());
        const int top = m_buttonTops[index];
        for (std::size_t i = index; i < m_buttonTops.size(); ++i)
            m_buttonTops[i] += control->height() + gap;
        m_buttonColumn.insert(m_buttonColumn.begin() + static_cast<std::ptrdiff_t>(index), control);
        m_buttonTops.insert(m_buttonTops.begin() + static_cast<std::ptrdiff_t>(index), top);
    } else {
        // With no button to insert before, the control goes below the last one, or at the top of
        // the column when it is empty.
        int top = Units().Y(7);
        if (!m_buttonColumn.empty())
            top = m_buttonTops.back() + m_buttonColumn.back()->height() + gap;
        m_buttonColumn.push_back(control);
        m_buttonTops.push_back(top);
    }
    PlaceButtonColumn();
}

void CListBaseDlg::RemoveButton(QWidget* control)
{
    if (!control)
        return;
    // Hidden even when it is not in the column.
    control->hide();
    auto it = std::find(m_buttonColumn.begin(), m_buttonColumn.end(), control);
    if (it == m_buttonColumn.end())
        return;
    const auto index = static_cast<std::size_t>(it - m_buttonColumn.begin());
    // Buttons below it move up by its height plus the fixed 6-pixel gap, whatever gap they were
    // inserted with.
    for (std::size_t i = index + 1; i < m_buttonTops.size(); ++i)
        m_buttonTops[i] -= control->height() + 6;
    m_buttonColumn.erase(it);
    m_buttonTops.erase(m_buttonTops.begin() + static_cast<std::ptrdiff_t>(index));
    PlaceButtonColumn();
}

void CListBaseDlg::SetModified(bool modified)
{
    // The caption is rebuilt from m_title, so a page that changes its title must call this again
    // to show it.
    m_modified = modified;
    // The caption is the page caption, which a page may keep apart from its title.
    SetCaption(modified ? zem::Format("%s (已修改,未保存)", m_title.c_str()) : m_title);
    if (CHoverButton* save = Button(IDC_SAVE))
        save->SetBkColor(modified ? kModifiedSave : RGB(255, 255, 255));
}

void CListBaseDlg::BeginStore(CChangeCheck::Plans plans)
{
    // The undo snapshot is taken before the check is created, and PutStoreBack restores that
    // snapshot when the check fails.
    BeginStoreUnchecked();
    if (CScheduleTask* task = AppServices().GetTask())
        m_storeCheck = std::make_unique<CChangeCheck>(*task, false, plans);
}

void CListBaseDlg::BeginStoreUnchecked()
{
    CScheduleTask* task = AppServices().GetTask();
    // A bracket left over from an earlier store is dropped, and without a task nothing is
    // snapshotted.
    m_storeCheck.reset();
    m_storeUndo.reset();
    if (!task)
        return;
    m_storeUndo = std::make_unique<CTaskUndo>(*task);
    // The deleted ids are kept with the snapshot, so restoring the task also restores which rows
    // count as deleted.
    m_storeDeletedIds = m_deletedIds;
}

void CListBaseDlg::PutStoreBack()
{
    // Moving the undo out makes each snapshot restorable once. Without one, the page is only
    // marked modified.
    const std::unique_ptr<CTaskUndo> undo = std::move(m_storeUndo);
    if (undo) {
        undo->Restore();
        m_deletedIds = m_storeDeletedIds;
    }
    SetModified(true);
}

bool CListBaseDlg::KeepsTaskRules()
{
    if (!m_storeCheck)
        return true;
    // The check is used up here; a second call without a new BeginStore passes.
    const std::unique_ptr<CChangeCheck> check = std::move(m_storeCheck);
    const ChangeFindings findings = check->Findings();
    if (findings.IsClean())
        return true;
    // A refusing finding is not asked about. Other findings are put to the user, and No restores
    // the snapshot without a further message.
    const bool refused = findings.Refuses();
    if (!refused && AskQuestion(KeepBrokenRulesQuestion(findings), zem::MessageButtons::YesNo) == zem::IDYES)
        return true;
    PutStoreBack();
    if (refused)
        zem::ShowMessage(RefusedSaveText(findings), "提示", zem::MessageIcon::Warning);
    return false;
}

bool CListBaseDlg::SaveStored(const std::function<bool()>& save, const std::string& what)
{
    // Writing goes through SaveSayingWhy, which carries the text saying what was not saved and the
    // reason to check the task folder.
    if (!SaveSayingWhy(save, NotSavedText(what), kCheckTaskFolderReason)) {
        // Nothing the user was told is not saved stays in memory for a later save to write.
        PutStoreBack();
        return false;
    }
    // The snapshot is dropped once the data is written, so the written state is not rolled back.
    m_storeUndo.reset();
    SetModified(false);
    return true;
}

bool CListBaseDlg::Save()
{
    CScheduleTask* task = AppServices().GetTask();
    // The rules are checked before anything is written; with no task nothing is saved.
    if (!task || !KeepsTaskRules())
        return false;
    return SaveStored([task] { return task->SaveInputData(); }, m_title);
}

void CListBaseDlg::DeleteRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // Column 0 holds the row's id.
    const std::string id = m_list->GetItemText(row, 0);
    delete m_list->GetItemPtr<CZemObject>(row);
    m_list->SetItemData(row, 0);
    // The id counts as deleted only when the list actually removed the row.
    if (m_list->DeleteItem(row))
        m_deletedIds.push_back(id);
    SetModified(true);
}

void CListBaseDlg::CopyRowsInto(CZemObjectList& list) const
{
    // Rows without an object are skipped, so the indices of the copies can have gaps; each copy's
    // index is its row position, so the list's order becomes the stored order.
    list.RemoveAll();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const auto* object = m_list->GetItemPtr<CZemObject>(row);
        if (!object)
            continue;
        CZemObject* copy = object->Clone();
        copy->SetIndex(row);
        list.Add(copy);
    }
}

void CListBaseDlg::DeleteSelected()
{
    // The rows leave the list at once: one at a time shifted every row after each (a grade of a
    // large school took the square of the page).
    const std::vector<int> rows = m_list->GetSelectedRows();
    // The rows leave in one DeleteItems call after their objects are freed. The ids are gathered
    // from the last selected row to the first.
    if (rows.empty())
        return;
    std::vector<std::string> ids;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        ids.push_back(m_list->GetItemText(*it, 0));
        delete m_list->GetItemPtr<CZemObject>(*it);
        m_list->SetItemData(*it, 0);
    }
    m_list->DeleteItems(rows);
    m_deletedIds.insert(m_deletedIds.end(), ids.begin(), ids.end());
    SetModified(true);
}

void CListBaseDlg::Sort()
{
    m_list->SortItems([this](int a, int b) { return CompareRows(a, b); });
    SetModified(true);
}

int CListBaseDlg::CompareRows(int row1, int row2)
{
    // Compares the text of m_sortColumn; with grade order both texts are first turned into their
    // grade sort keys.
    std::string a = m_list->GetItemText(row1, m_sortColumn);
    std::string b = m_list->GetItemText(row2, m_sortColumn);
    if (m_gradeOrderSort) {
        GradeSortKey(a);
        GradeSortKey(b);
    }
    return zem::CompareGbkNoCase(a, b);
}

bool CListBaseDlg::Validate(const CPageRow* cells, CPageNotify* notify)
{
    if (!cells || cells->empty())
        return false;
    // Quiet validation still records the message in notify; it only skips the message box.
    const bool quiet = notify && notify->quiet;
    auto refuse = [&](const std::string& message, bool stopImport) {
        if (notify) {
            notify->message = message;
            // The error flag is never cleared here, so one refusal that stops an import stays set
            // across later rows.
            notify->error = notify->error || stopImport;
        }
        if (!quiet)
            ShowMessage(message);
        return false;
    };
    // A character the task's files cannot hold would come back as "?": refuse it here, naming it.
    for (const std::string& cell : *cells) {
        std::string message;
        if (!CheckGbkText(cell, &message))
            return refuse(message, true);
    }
    // The first cell is the name; it is normalised before the empty check, so a name of blanks
    // alone is refused.
    std::string name = (*cells)[0];
    NormalizeName(name);
    if (name.empty())
        return refuse("名称不能为空", false);

    const std::string key = zem::NameKey(name);
    // When a row is being replaced, the first selected row is left out, so keeping a row's own
    // name is not a duplicate.
    const int excluded = (notify && notify->replace == 1) ? m_list->GetFirstSelected() : -1;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (row == excluded)
            continue;
        // Existing names are read from column 1 and compared by NameKey, so differently written
        // forms of a name collide.
        const std::string other = m_list->GetItemText(row, 1);
        if (zem::NameKey(other) != key)
            continue;
        // The name the list holds is said too where it is written with other characters ("初一(１)班").
        std::string shown = other;
        NormalizeName(shown);
        return refuse(zem::EqualsNoCase(shown, name) ? zem::Format("%s 已存在", name.c_str())
                                    : zem::Format("%s 已存在（“%s”）", name.c_str(), other.c_str()),
                      false);
    }
    return true;
}

std::string CListBaseDlg::Title()
{
    return m_title;
}

std::string CListBaseDlg::StatusText()
{
    return zem::Format("当前共有 %d 条记录。（按住Ctrl或Shift键，再用鼠标单击可以多选；Ctrl+A全选）",
                       m_list ? m_list->GetItemCount() : 0);
}

void CListBaseDlg::UpdateStatus()
{
    m_statusText = StatusText();
    // Only the status rectangle is repainted.
    update(m_statusRect.left, m_statusRect.top, m_statusRect.Width(), m_statusRect.Height());
}

void CListBaseDlg::UpdateButtons()
{
    if (!m_list)
        return;
    // Edit, delete and the moves need a selected row; sorting needs at least two rows.
    const bool selected = m_list->GetSelectedCount() > 0;
    for (int id : {IDC_EDIT, IDC_DELETE, IDC_MOVE_UP, IDC_MOVE_DOWN})
        EnableItem(id, selected);
    EnableItem(IDC_SORT, m_list->GetItemCount() > 1);
}

void CListBaseDlg::MoveSelectedUp()
{
    // Going down from row 1, a block of selected rows moves up together: with rows 2 and 3
    // selected, row 2 swaps into 1, then row 3 into 2. A selected row 0 has nowhere to go.
    for (int row = 1; row < m_list->GetItemCount(); ++row) {
        if (!m_list->IsSelected(row))
            continue;
        m_list->SwapItems(row - 1, row);
        m_list->SetSelected(row - 1, true);
        m_list->SetSelected(row, false);
    }
    SetModified(true);
}

void CListBaseDlg::MoveSelectedDown()
{
    // Going up from the second-to-last row, so a block moves down one place together, mirroring
    // MoveSelectedUp.
    for (int row = m_list->GetItemCount() - 2; row >= 0; --row) {
        if (!m_list->IsSelected(row))
            continue;
        m_list->SwapItems(row, row + 1);
        m_list->SetSelected(row + 1, true);
        m_list->SetSelected(row, false);
    }
    SetModified(true);
}

void CListBaseDlg::FindNext(CFindRequest* request)
{
    if (!request)
        return;
    const int count = m_list->GetItemCount();
    const std::string typed = zem::NameKey(request->text);
    // The previous match is deselected; other selected rows stay selected.
    if (request->row >= 0 && request->row < count)
        m_list->SetSelected(request->row, false);
    // The search wraps and starts after the previous match: with 5 rows and row 3, rows 4, 0, 1, 2
    // and 3 are checked; a row of -1 starts at 0, and an empty list finds nothing.
    for (int k = 0; k < count; ++k) {
        const int row = (request->row + 1 + k) % count;
        // Column 0 (the id) is not searched.
        for (int column = 1; column < m_list->GetColumnCount(); ++column) {
            // Read as every search box reads names: "初一(1" finds "初一（1）班".
            if (!zem::KeyHolds(zem::NameKey(m_list->GetItemText(row, column)), typed))
                continue;
            m_list->SetSelected(row, true);
            m_list->EnsureVisible(row);
            request->row = row;
            request->found = true;
            return;
        }
    }
}

namespace {

// A list as printed: read from the window before the pages are drawn on a worker.
struct PrintedList {
    // Each field is copied from the widget before printing, so the printing code reads no widget.
    std::string title;
    std::string face;
    // At least 1, since the scale is the page width divided by it.
    int listWidth = 1;
    std::vector<int> widths;  // of the list's columns from the second, in pixels of the screen
    std::string header;
    std::vector<std::string> rows;
};

void PrintListPages(CPrinterJob& job, const PrintedList& list)
{
    // The three font sets are added in order; the title and body handles are kept, the second set
    // is not selected here.
    job.StartDoc();
    const int body = job.AddFontSet(list.face, 8, 8);
    job.AddFontSet(list.face, 9, 9);
    const int title = job.AddFontSet(list.face, 12, 12);
    job.SetMargins(40, 160, 300, 300);
    job.SetLineSpacing(5);
    const zem::Size page = job.GetPageSize();
    job.SetLineHeight(page.cy - job.GetPrintRect().top);

    job.SelectFontSet(body);
    job.StartPage();
    job.SelectFont(title, true);
    job.PrintText(title, list.title, CPrinterJob::kCenter);
    job.SkipLines(title, 1);

    // Whole printer pixels per screen pixel: a page 3000 wide and a list 500 wide give (3000 -
    // 600) / 500 = 4, so a column 100 wide prints 400 less two column gaps.
    const int scale = (page.cx - kPrintSideMargins) / list.listWidth;
    std::vector<int> widths;
    // A column never prints narrower than nothing.
    for (const int width : list.widths)
        widths.push_back(std::max(0, width * scale - 2 * job.GetColumnGap()));
    job.SetColumnCount(static_cast<int>(widths.size()));
    job.SetColumns(static_cast<int>(widths.size()), widths);
    job.SetOption2(1);
    job.SetOption3(1);
    job.SetOption1(200);
    job.SetOption5(1);
    job.SetOption4(5);

    job.SelectFont(body, true);
    job.PrintTable(body, list.header);
    job.SelectFont(body, false);
    for (const std::string& row : list.rows) {
        // A nonzero result stops the remaining rows from printing.
        if (job.PrintTable(body, row) != 0)
            break;
    }
    job.EndPage();
    job.EndDoc();
}

}  // namespace

void CListBaseDlg::Print()
{
    CPrinterJob job;
    // -1 means no printer was chosen.
    if (job.SelectPrinter() == -1)
        return;
    job.SetOrientation(1);
    PrintedList list;
    list.title = PrintTitle();
    list.face = CUICore::instance()->GetDefaultFontName();
    list.listWidth = std::max(1, m_list->width());
    const int columns = m_list->GetColumnCount();
    // Column 0 is left out as in FindNext. Headings and cells are joined with "|", the form
    // PrintTable takes.
    for (int column = 1; column < columns; ++column) {
        list.widths.push_back(m_list->GetColumnWidth(column));
        list.header += (column > 1 ? "|" : "") + m_list->GetColumnHeading(column);
    }
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        std::string line;
        for (int column = 1; column < columns; ++column)
            line += (column > 1 ? "|" : "") + m_list->GetItemText(row, column);
        list.rows.push_back(std::move(line));
    }
    // The list is captured by reference, so it must outlive the job's printing.
    job.Run(this, [&list](CPrinterJob& printing) { PrintListPages(printing, list); });
}

void CListBaseDlg::OnCommand(int id)
{
    switch (id) {
    // Commands that change the row count refresh the status line.
    case IDC_ADD:
        Add();
        UpdateStatus();
        break;
    case IDC_EDIT: Edit(); break;
    // Deleting also refreshes the buttons, since the selection has gone with the rows.
    case IDC_DELETE:
        DeleteSelected();
        UpdateStatus();
        UpdateButtons();
        break;
    case IDC_MOVE_UP: MoveSelectedUp(); break;
    case IDC_MOVE_DOWN: MoveSelectedDown(); break;
    case IDC_IMPORT:
        Import();
        UpdateStatus();
        break;
    case IDC_SAVE:
        if (Save())
            ShowSavedTip(Button(IDC_SAVE), 1);
        break;
    case IDC_PRINT: Print(); break;
    case IDC_FIND: {
        // The page is the find dialog's owner, so its WM_FIND_NEXT comes back to WindowProc here.
        CListFindDlg find(this, this);
        find.DoModal();
        break;
    }
    case IDC_SORT: Sort(); break;
    default: Dialog::OnCommand(id); break;
    }
}

void CListBaseDlg::OnClose()
{
    // Yes with a failed save keeps the page open; No closes it and drops the changes.
    if (m_modified) {
        if (AskQuestion("列表内容已修改,要保存吗?", zem::MessageButtons::YesNo) == zem::IDYES && !Save())
            return;  // the page stays open with its changes
    }
    Dialog::OnCancel();
}

void CListBaseDlg::OnCancel()
{
    // 取消 would throw away what the page holds unsaved (an import's rows among it): the user
    // decides first, and may stay.
    if (m_modified) {
        // Cancel, or Yes with a failed save, keeps the page open with its changes.
        const int answer = AskQuestion("列表内容已修改,要保存吗?", zem::MessageButtons::YesNoCancel);
        if (answer == zem::IDCANCEL || (answer == zem::IDYES && !Save()))
            return;
    }
    Dialog::OnCancel();
}

// Returning true consumes the key.
bool CListBaseDlg::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = event->key();
    if (key == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        m_list->SelectAllRows();
        return true;
    }
    // Delete goes through OnCommand, so the status line and buttons are refreshed as for the
    // button.
    if (key == Qt::Key_Delete) {
        SendCommand(IDC_DELETE);
        return true;
    }
    // Return, Enter and Escape are consumed without doing anything.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

zem::LRESULT CListBaseDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    // The find dialog passes its request as a pointer in wParam.
    if (message == WM_FIND_NEXT) {
        FindNext(zem::FromWParam<CFindRequest>(wParam));
        return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

void CListBaseDlg::paintEvent(QPaintEvent*)
{
    PaintOffscreen(this, [this](DC& dc, const Rect& client) {
        dc.FillSolidRect(client, kDialogBandColor);
        dc.Draw3dRect(m_statusRect, kDialogFrameColor, kDialogFrameColor);
        dc.SelectFont(CGdiResources::GetInstance()->DefaultFont);
        dc.SetBkMode(zem::gui::TRANSPARENT);
        // m_statusWarning shows the status text in red.
        dc.SetTextColor(m_statusWarning ? kWarningText : RGB(0, 0, 0));
        Rect text = m_statusRect;
        text.DeflateRect(6, 0, 6, 0);
        dc.DrawText(m_statusText, text, zem::gui::DT_SINGLELINE | zem::gui::DT_VCENTER);
        // Drawn last, so what DrawExtra draws lies over the band and the status line.
        DrawExtra(dc, client);
    });
}
