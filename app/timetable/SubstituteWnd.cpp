/*
 * Lets the user plan substitutions for one regular teacher. The upper grid shows that teacher's
 * timetable. A right click on a used cell opens a menu that assigns a substitute to that cell, to
 * the lesson's course, to every lesson of its subject or to every lesson, or that cancels records.
 * Each change of m_plan is followed by Refill, which rewrites the grid and tells m_notify with
 * WM_SUBSTITUTES_CHANGED. SetConflictCount stores a count that the status band paints. Create must
 * run first: it builds the button, grid and help tree, and Layout does nothing until m_ready is
 * set.
 */
#include "app/timetable/SubstituteWnd.h"

#include "app/controls/DialogLook.h"
#include "app/controls/DialogPlacement.h"
#include "app/controls/GdiResources.h"
#include "app/controls/HoverButton.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/controls/WeekTableCells.h"
#include "app/shared/AppServices.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/SubstituteTeacherDlg.h"
#include "base/CellRecord.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/DC.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/QtText.h"
#include "table/TableDefs.h"

#include <QCursor>
#include <QTreeWidget>

using zem::Rect;

namespace {

// Fills the whole client area in paintEvent, behind the status text.
constexpr zem::COLORREF kBandColor = zem::RGB(0xF0, 0xF0, 0xF0);

// The two lines of a lesson as they read with a substitute.
void MarkSubstitute(std::string& line1, std::string& line2, const CSubstituteRecord& record)
{
    // The lesson's two lines are merged into the first so that the second can name the substitute.
    // For example, lines "A" and "B" become "A B" and "【代】" followed by the substitute's name.
    line1 += " " + line2;
    line2 = "【代】" + record.substitute->GetName();
}

}  // namespace

// Returns the text unchanged unless the plan holds a record for this cell. A pair cell is looked
// up per half, where half 1 is the first entry and half 2 the second, and only the halves with a
// record are marked. A single-entry cell is looked up as half 0. Any other layout passes through
// as read.
std::string DecorateSubstituteCell(const std::string& text, const CSubstitutePlan& plan, const tagTABLE_NODE& cell)
{
    const zem::CellFields fields = zem::ReadCellRecord(text);
    if (fields.IsPair()) {
        const CSubstituteRecord* odd = plan.Find(cell, 1);
        const CSubstituteRecord* even = plan.Find(cell, 2);
        // With no record for either half, the text is returned as read rather than rewritten.
        if (!odd && !even)
            return text;
        std::string oddMain(fields.entries[0].main), oddSecondary(fields.entries[0].secondary);
        std::string evenMain(fields.entries[1].main), evenSecondary(fields.entries[1].secondary);
        if (odd)
            MarkSubstitute(oddMain, oddSecondary, *odd);
        if (even)
            MarkSubstitute(evenMain, evenSecondary, *even);
        // Written again from the four strings, so an unmarked half keeps its original lines.
        return zem::WriteOddEvenCell({oddMain, oddSecondary}, {evenMain, evenSecondary});
    }
    if (fields.entries.size() == 1) {
        // A whole cell's record is kept under half 0.
        const CSubstituteRecord* whole = plan.Find(cell, 0);
        if (!whole)
            return text;
        std::string main(fields.entries[0].main), secondary(fields.entries[0].secondary);
        MarkSubstitute(main, secondary, *whole);
        return zem::WriteWholeCell(main, secondary);
    }
    return text;
}

CSubstituteWnd::CSubstituteWnd() = default;
CSubstituteWnd::~CSubstituteWnd() = default;

// SetTeacher fills the grid before show(). m_ready is set only afterwards, so that a Layout
// reached through resizeEvent during show() returns early, and the explicit Layout call then
// places the children once they all exist.
bool CSubstituteWnd::Create(QWidget* owner, zem::MessageTarget* notify, CScheduleTask* task,
                            const std::string& teacherId)
{
    setParent(owner);
    setObjectName("Substitute_Wnd");
    m_task = task;
    m_notify = notify;
    m_button = new CHoverButton("", this);
    m_button->setAutoDefault(false);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { ChooseTeacher(); });
    m_table.Init(this, this);
    m_table.SetTitleHeight(18);
    CWeekTableCells cells(m_table);
    // The week grid's frame is set up from the task before any cell is written into it.
    CTaskHelper(m_task, AppHelperContext()).SetupWeekTable(&cells, nullptr, true);

    m_help = new QTreeWidget(this);
    m_help->setHeaderHidden(true);
    WrapTreeTexts(m_help);
    m_help->setFrameShape(QFrame::StyledPanel);
    m_help->setStyleSheet("QTreeWidget { background: #F0F0F0; }");
    m_help->setFont(CGdiResources::GetInstance()->NormalFont.GetQFont());
    auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("代课操作说明")});
    for (const char* step : {"1 在上方课表的节次上单击鼠标右键，拟定代课教师", "2 如果有冲突，在中间的课表上调整以解决冲突",
                             "3 点击“执行代课”按钮执行代课操作", "4 导出或打印临时课表"})
        root->addChild(new QTreeWidgetItem(QStringList{zem::gui::ToQ(step)}));
    m_help->addTopLevelItem(root);
    root->setExpanded(true);

    SetTeacher(teacherId);
    show();
    m_ready = true;
    Layout();
    return true;
}

void CSubstituteWnd::SetTeacher(const std::string& teacherId)
{
    // m_plan is given the task and the teacher. The button shows the teacher's name, or an empty
    // text without a task.
    m_plan.SetTask(m_task, teacherId);
    m_button->setText(zem::gui::ToQ(m_task ? m_task->GetTeacherName(teacherId) : std::string()));
    Refill();
}

// Turns a cell whose day is a week day number into grid coordinates, where day is the day's column
// order; segment and section pass through. OnRightClick does the reverse with
// GetWeekNumberByOrder.
tagTABLE_NODE CSubstituteWnd::ToGridNode(const tagTABLE_NODE& cell) const
{
    return {m_task->GetSchoolStructure().GetWeekOrderByNumber(cell.day), cell.segment, cell.section};
}

// The grid is cleared first so that cells of a previous teacher or of cancelled records do not
// remain. Only the cells m_plan reports as used are written, from the regular teacher's timetable,
// each decorated with its substitute.
void CSubstituteWnd::Refill()
{
    m_table.Clear();
    if (const CTeacherInfo* teacher = m_task ? m_task->GetTeacher(GetRegularId()) : nullptr) {
        CTaskHelper helper(m_task, AppHelperContext());
        CWeekTableCells cells(m_table);
        const CCourseTable& table = teacher->GetTable(true);
        CellInfoParam param;
        param.showRoomSeat = AppServices().GetShowRoomNumber();
        for (const tagTABLE_NODE& cell : m_plan.UsedCells()) {
            const std::string text = m_task->GetCellInfo(table.GetNode(cell), TABLE_TEACHER, param);
            helper.SetCellInfo(&cells, cell.day, cell.segment, cell.section, DecorateSubstituteCell(text, m_plan, cell));
        }
    }
    m_table.Refresh();
    // Only the status band is repainted here, because its text depends on how many records there
    // are.
    update(m_statusRect.left, m_statusRect.top, m_statusRect.Width(), m_statusRect.Height());
    zem::SendMessage(m_notify, WM_SUBSTITUTES_CHANGED, 0, 0);
}

void CSubstituteWnd::SetConflictCount(int count)
{
    // The whole window is repainted, because the status text changes with the count.
    m_conflicts = count;
    update();
}

// With no records it returns a hint; otherwise it reports the stored conflict count, so a count of
// 3 reads “有 3 节冲突”.
std::string CSubstituteWnd::GetStatusText() const
{
    if (m_plan.GetRecords().empty())
        return "在课表上点击鼠标右键可以选择代课教师";
    if (m_conflicts == 0)
        return "没有冲突";
    return zem::Format("有 %d 节冲突", m_conflicts);
}

zem::LRESULT CSubstituteWnd::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    // Only right clicks from the grid are handled, and every message returns 0. lParam tells which
    // side of the cell was clicked.
    if (message == WM_TABLE_CELL_RCLICK)
        OnRightClick(*zem::FromWParam<tagTABLE_NODE>(wParam), static_cast<int>(lParam));
    return 0;
}

void CSubstituteWnd::OnRightClick(const tagTABLE_NODE& gridNode, int side)
{
    const CTeacherInfo* teacher = m_task ? m_task->GetTeacher(GetRegularId()) : nullptr;
    if (!teacher)
        return;
    // The grid column goes back to a week day number. A day that maps below zero, or a cell the
    // regular teacher does not use, opens no menu.
    const tagTABLE_NODE cell{m_task->GetSchoolStructure().GetWeekNumberByOrder(gridNode.day), gridNode.segment,
                             gridNode.section};
    const CCourseTable& table = teacher->GetTable(true);
    if (cell.day < 0 || !table.IsUsed(cell))
        return;
    m_clicked = cell;
    // The half is 0 for a whole cell. For an interleaved cell, side 2 picks half 2 and any other
    // side picks half 1.
    m_clickedHalf = table.GetNode(cell).IsInterleave() ? (side == 2 ? 2 : 1) : 0;
    const CCourseInfo* course = m_plan.CourseAt(cell, m_clickedHalf);
    // If the plan has no course at that half, no menu is shown.
    if (!course)
        return;
    const std::string subject = m_task->GetSubjectName(course->GetSubjectId());
    const std::string lesson = m_task->GetClassNameA(course->GetClassId()) + " " + subject;
    const std::vector<zem::gui::MenuItem> menu = {
        {ID_SUBSTITUTE_CELL, "为 当前节次 指定代课教师"},
        {ID_SUBSTITUTE_COURSE, zem::Format("为 %s 指定代课教师", lesson.c_str())},
        {ID_SUBSTITUTE_SUBJECT, zem::Format("为 所有%s 指定代课教师", subject.c_str())},
        {ID_SUBSTITUTE_ALL, "为 所有课程 指定代课教师"},
        {},
        {ID_CANCEL_CELL, "取消当前节次代课"},
        {ID_CANCEL_ALL, "取消所有代课"},
    };
    const QPoint at = QCursor::pos();
    // A zero result, meaning the menu was dismissed, runs nothing.
    if (const int command = zem::gui::TrackPopupMenu(this, menu, {at.x(), at.y()}))
        OnCommand(command);
}

void CSubstituteWnd::OnCommand(int id)
{
    switch (id) {
    case ID_SUBSTITUTE_CELL:
    case ID_SUBSTITUTE_COURSE:
    case ID_SUBSTITUTE_SUBJECT:
    case ID_SUBSTITUTE_ALL:
        // The mode is the command's offset from ID_SUBSTITUTE_CELL. The four substitute ids must
        // therefore stay consecutive in this order: cell 0, course 1, subject 2, all 3.
        Substitute(id - ID_SUBSTITUTE_CELL);
        return;
    case ID_CANCEL_CELL:
        // Uses the cell and half remembered from the last right click.
        m_plan.Cancel(m_clicked, m_clickedHalf);
        Refill();
        return;
    case ID_CANCEL_ALL:
        m_plan.CancelAll();
        Refill();
        return;
    case IDC_TEACHER:
        ChooseTeacher();
        return;
    default:
        return;
    }
}

void CSubstituteWnd::Substitute(int mode)
{
    if (!m_task || GetRegularId().empty())
        return;
    // The targets are focused while the chooser is open so that the user sees which lessons are
    // given away. They are unfocused afterwards whether or not a substitute was chosen.
    const std::vector<tagTABLE_NODE> targets = m_plan.TargetCells(m_clicked, m_clickedHalf, mode);
    const auto focus = [&](bool on) {
        for (const tagTABLE_NODE& cell : targets)
            m_table.SetCellFocus(ToGridNode(cell), on);
        m_table.Refresh();
    };
    focus(true);
    CSubstituteTeacherDlg chooser(window());
    chooser.SetContext(m_task, GetRegularId(), targets);
    // Only OK with a chosen substitute changes the plan.
    if (chooser.DoModal() == zem::IDOK && chooser.GetSubstitute()) {
        m_plan.Assign(targets, m_clicked, m_clickedHalf, mode, chooser.GetSubstitute());
        Refill();
    }
    focus(false);
}

void CSubstituteWnd::ChooseTeacher()
{
    if (!m_task)
        return;
    // Switching the regular teacher is refused while records are planned, so they are not dropped
    // before being carried out. The message gives their count.
    if (const std::size_t planned = m_plan.GetRecords().size()) {
        zem::ShowMessage(zem::Format("当前拟定的%d节代课尚未执行，您可以点击“执行代课”按钮完成代课操作",
                                     static_cast<int>(planned)));
        return;
    }
    CTeacherAbsencePickerDlg picker(window());
    picker.SetTitle("选择原任课教师");
    picker.m_source = &m_task->GetTeacherInfoList();
    if (picker.DoModal() != zem::IDOK || !picker.GetSelectedObject())
        return;
    SetTeacher(picker.GetSelectedObject()->GetId());
}

void CSubstituteWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CSubstituteWnd::Layout()
{
    if (!m_ready)
        return;
    // Inside a 2-pixel margin the button is 26 high, and the grid starts at y 35 and takes three
    // fifths of the window's height. For a height of 500, the grid spans 35 to 335, the band
    // starts at 338, the status spans 339 to 367, and the help spans 401 to 497.
    Rect r(0, 0, width(), height());
    r.DeflateRect(2, 2, 2, 2);
    SetWidgetRect(m_button, Rect(r.left + 2, r.top + 2, r.right - 2, r.top + 28));
    const int tableTop = r.top + 33;
    const int tableBottom = tableTop + height() * 3 / 5;
    SetWidgetRect(&m_table, Rect(r.left, tableTop, r.right, tableBottom));
    const int band = tableBottom + 3;
    m_statusRect = Rect(r.left + 3, band + 1, r.right - 3, band + 29);
    // std::max keeps the help's rectangle from turning upside down in a short window.
    SetWidgetRect(m_help, Rect(r.left, band + 63, r.right, std::max(band + 63, height() - 3)));
    update();
}

void CSubstituteWnd::paintEvent(QPaintEvent*)
{
    PaintOffscreen(this, [this](zem::gui::DC& dc, const Rect& client) {
        dc.FillSolidRect(client, kBandColor);
        dc.SelectFont(CGdiResources::GetInstance()->NormalFont);
        dc.SetTextColor(zem::RGB(0, 0, 0));
        dc.SetBkMode(zem::gui::TRANSPARENT);
        const std::string status = GetStatusText();
        // Text that fits goes on one line, centred vertically in the status rectangle.
        if (dc.GetTextExtent(status).cx <= m_statusRect.Width()) {
            dc.DrawText(status, m_statusRect, zem::gui::DT_SINGLELINE | zem::gui::DT_VCENTER | zem::gui::DT_LEFT);
            return;
        }
        // A column narrowed by the user: the status goes on over the blank band above the help.
        Rect lines = m_statusRect;
        lines.top += 4;
        // The lower bound is the help tree's top, so wrapped lines can use the gap of about 34
        // pixels between the status rectangle and the help.
        lines.bottom = WidgetRect(m_help).top - 2;
        dc.DrawText(status, lines, zem::gui::DT_WORDBREAK | zem::gui::DT_EDITCONTROL | zem::gui::DT_LEFT);
    });
}
