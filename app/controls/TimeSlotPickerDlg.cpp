/*
 * Lets the user mark time slots of the open task's week on a grid and keeps the marks in m_marks,
 * a copy of the week's structure. Marked slots carry the kInvalid status. In label mode a marked
 * cell shows a fixed label; in activity mode a right-click names an activity for a cell, a row, a
 * day or the whole week. OnInitDialog turns the marks the caller set into grid cells.
 * OnCellToggled and the activity commands keep the grid, m_marks and m_activities in step. OnOK
 * accepts only when the marks pass the segment, count and at-least-one checks.
 */
#include "app/controls/TimeSlotPickerDlg.h"

#include "app/shared/AppServices.h"
#include "app/controls/DialogLook.h"
#include "app/controls/HoverButton.h"
#include "app/controls/NameInputDlg.h"
#include "app/shared/Strings.h"
#include "app/shared/TextBuilders.h"
#include "app/shared/Vocabulary.h"
#include "app/controls/WeekTableCells.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/SchoolStructure.h"
#include "base/ScheduleTask.h"
#include "base/WeekCount.h"
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/gui/PopupMenu.h"
#include "table/StructureTable.h"
#include "table/TableDefs.h"

#include <QCursor>
#include <QLabel>

#include <algorithm>

using zem::Rect;

namespace {

// Marks use the kInvalid status, so IsInvalid is how every method here tests whether a slot is
// marked.
constexpr CTimeTable::Status kMarked = CTimeTable::kInvalid;

// Gives the open task's week, or a default structure when no task is open, so the dialog can be
// built without one.
CSchoolStructure OpenWeek()
{
    const CScheduleTask* task = AppServices().GetTask();
    return task ? task->GetSchoolStructure() : CSchoolStructure();
}

}  // namespace

CTimeSlotPickerDlg::CTimeSlotPickerDlg(QWidget* parent)
    : Dialog(parent, "选择时间", {319, 201}), m_marks(OpenWeek())
{
    // Keeps the shape of the week but starts with no marks; the caller sets marks after
    // construction and before OnInitDialog.
    m_marks.Clear();
}

void CTimeSlotPickerDlg::SetLessonLimit(const CWeekCount& weekly, bool group)
{
    // The whole lessons are the maximum: a plan of half a lesson a week (whole part 0) has none, as
    // its one lesson may fall in either week.
    m_maxCount = weekly.GetWholeCount();
    // The message is built here with the limit in it. OnOK shows it in place of its generic text,
    // for example "每周只有2节课" for a plan of 2.5 lessons a week.
    m_overCountMessage = zem::Format(group ? "该组教学计划最少的每周只有%d节课，您的选择已超出。"
                                           : "该教学计划每周只有%d节课，您的选择已超出。",
                                     m_maxCount);
}

// The task's week when a task is open, otherwise m_marks itself, so CountMarks and OnOK always
// have slots to walk.
const CSchoolStructure& CTimeSlotPickerDlg::Week() const
{
    const CScheduleTask* task = AppServices().GetTask();
    return task ? task->GetSchoolStructure() : m_marks;
}

bool CTimeSlotPickerDlg::OnInitDialog()
{
    m_grid = new CStructureTable;
    m_grid->Init(this, this);
    // Label mode locks marked cells; otherwise marked cells are forbidden. The loop below sets
    // which state each cell gets.
    m_grid->SetSelectBehavior(m_labelMode ? CStructureTable::SELECT_LOCK : CStructureTable::SELECT_FORBID);
    CWeekTableCells cells(*m_grid);
    CTaskHelper(AppServices().GetTask()).SetupWeekTable(&cells, nullptr, true, &m_marks);

    for (int day = 0; day < zem::kDayCount; ++day) {
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            for (int section = 0; section < zem::kSectionCount; ++section) {
                if (!m_marks.IsInvalid(day, segment, section))
                    continue;
                // A mark on a day not in use, or past the segment's last section, has no cell. It
                // is dropped here, so CountMarks and OnOK never see it.
                if (!m_marks.IsDayInUse(day) || section >= m_marks.GetSectionNodeMaxCount(segment)) {
                    m_marks.SetValue(day, segment, section, CTimeTable::kFree);
                    continue;
                }
                // The grid is laid out by week order and m_marks by day number, so each cell's
                // column is converted here; OnCellToggled converts back.
                const tagTABLE_NODE cell{m_marks.GetWeekOrderByNumber(day), segment, section};
                if (m_labelMode) {
                    m_grid->SetCellInfo(cell, m_labelText);
                    m_grid->SetCellTag(cell, CELL_TAG_LOCKED);
                    continue;
                }
                m_grid->SetForbidCell(cell, true);
                // A slot with no activity recorded keeps the cell text that SetupWeekTable gave
                // it.
                const std::string& activity = m_activities.GetActivity({day, segment, section});
                if (!activity.empty())
                    m_grid->SetCellInfo(cell, MakeCellKey(activity, {}));
            }
        }
    }

    SetCaption(m_caption);
    AddHoverButton(this, zem::IDOK, m_okText)->setDefault(true);
    AddHoverButton(this, zem::IDCANCEL, "取消");
    m_hint = new QLabel(this);
    m_hint->setTextFormat(Qt::PlainText);
    AddControl(IDC_HINT, m_hint);
    if (m_activityMode) {
        m_hint->setText(QStringLiteral("左键固定无课，右键固定活动"));
        // Kind names passed in by the caller are kept; the defaults are loaded only when none were
        // given.
        if (m_activityNames.empty())
            GetActivityKindNames(m_activityNames);
    }
    Layout();
    m_grid->Refresh();
    return true;
}

void CTimeSlotPickerDlg::Layout()
{
    // resizeEvent can arrive before OnInitDialog has built the grid and the hint.
    if (!m_grid)
        return;
    const auto& u = Units();
    const int margin = u.X(7);
    const int buttonHeight = u.Y(14);
    const int buttonsTop = height() - margin - buttonHeight;
    SetWidgetRect(m_grid, Rect(margin, margin, width() - margin, buttonsTop - u.Y(5)));
    PlaceButtonRow(this, buttonsTop, {}, {zem::IDOK, zem::IDCANCEL});
    const int buttonsLeft = GetDlgItem(zem::IDOK)->x();
    // The hint fills the button row from the left margin up to 4 units before the OK button, which
    // PlaceButtonRow has just placed.
    SetWidgetRect(m_hint, Rect(margin, buttonsTop, buttonsLeft - u.X(4), buttonsTop + buttonHeight));
}

void CTimeSlotPickerDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Layout();
}

zem::LRESULT CTimeSlotPickerDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    switch (message) {
    case WM_TABLE_CELL_TOGGLED:
        // The new value comes in wParam and a pointer to the grid cell in lParam; a null pointer
        // is ignored.
        if (const auto* cell = reinterpret_cast<const tagTABLE_NODE*>(lParam))
            OnCellToggled(static_cast<int>(wParam), *cell);
        return 0;
    case WM_TABLE_CELL_RCLICK:
    case WM_TABLE_HEADER_RCLICK:
        // For right-clicks the target comes in wParam instead. A negative day or segment in it
        // means a header or the corner was clicked, which ApplyActivity reads.
        if (const auto* target = reinterpret_cast<const tagTABLE_NODE*>(wParam))
            OnRightClick(*target);
        return 0;
    default:
        return Dialog::WindowProc(message, wParam, lParam);
    }
}

void CTimeSlotPickerDlg::OnCellToggled(int value, const tagTABLE_NODE& cell)
{
    // The grid column is turned back into the week's day number before m_marks and m_activities
    // are touched.
    const tagTABLE_NODE slot{m_marks.GetWeekNumberByOrder(cell.day), cell.segment, cell.section};
    m_marks.SetValue(slot, value > 0 ? kMarked : CTimeTable::kFree);
    // Unmarking also forgets the slot's activity and blanks the cell, so a cell marked again later
    // does not show an old name.
    if (value <= 0) {
        m_activities.DeleteActivity(slot);
        m_grid->SetCellInfo(cell, MakeCellKey({}, {}));
    } else if (m_labelMode) {
        m_grid->SetCellInfo(cell, m_labelText);
    }
}

void CTimeSlotPickerDlg::OnRightClick(const tagTABLE_NODE& target)
{
    if (!m_activityMode)
        return;
    std::vector<zem::gui::MenuItem> menu;
    // Names beyond the ID_ACTIVITY_FIRST..ID_ACTIVITY_LAST range get no menu item.
    for (std::size_t i = 0; i < m_activityNames.size() && ID_ACTIVITY_FIRST + i <= ID_ACTIVITY_LAST; ++i)
        menu.push_back({ID_ACTIVITY_FIRST + static_cast<int>(i), m_activityNames[i]});
    menu.push_back({});
    menu.push_back({ID_ACTIVITY_OTHER, "其他..."});
    // Saved before the menu opens because ApplyActivity reads the target once a command is chosen.
    // A dismissed menu returns 0 and runs nothing.
    m_target = target;
    const QPoint cursor = QCursor::pos();
    if (const int command = zem::gui::TrackPopupMenu(this, menu, {cursor.x(), cursor.y()}))
        OnCommand(command);
}

void CTimeSlotPickerDlg::OnCommand(int id)
{
    if (id >= ID_ACTIVITY_FIRST && id <= ID_ACTIVITY_LAST) {
        const std::size_t index = static_cast<std::size_t>(id - ID_ACTIVITY_FIRST);
        // The menu is rebuilt from m_activityNames on each right-click, so an id always maps to
        // the index the list had when the menu was shown.
        if (index < m_activityNames.size())
            ApplyActivity(m_activityNames[index]);
        return;
    }
    if (id == ID_ACTIVITY_OTHER) {
        CNameInputDlg input(this);
        if (input.DoModal() != zem::IDOK)
            return;
        // The activity is applied before the list is reordered. The new name then heads the next
        // right-click menu.
        ApplyActivity(input.m_name);
        // The newest name comes first, and only once, however its blanks and widths were typed.
        m_activityNames.erase(std::remove_if(m_activityNames.begin(), m_activityNames.end(),
                                             [&](const std::string& each) { return zem::SameName(each, input.m_name); }),
                              m_activityNames.end());
        m_activityNames.insert(m_activityNames.begin(), input.m_name);
        return;
    }
    Dialog::OnCommand(id);
}

void CTimeSlotPickerDlg::ApplyActivity(const std::string& name)
{
    const int columns = m_marks.GetWeekDayCount();
    auto periodsOf = [&](int column) {
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < m_marks.GetSectionNodeMaxCount(segment); ++section)
                ApplyActivityAt(name, column, segment, section);
    };
    // The cases are: a period header (no day) fills that period on every day, the corner (no day,
    // no segment) fills the whole week, and a day header (no segment) fills every period of that
    // day. A plain cell fills just that cell. Any other target only refreshes the grid.
    if (m_target.day < 0 && m_target.segment >= 0 && m_target.section >= 0) {
        for (int column = 0; column < columns; ++column)
            ApplyActivityAt(name, column, m_target.segment, m_target.section);
    } else if (m_target.day < 0 && m_target.segment < 0) {
        for (int column = 0; column < columns; ++column)
            periodsOf(column);
    } else if (m_target.day >= 0 && m_target.segment < 0) {
        periodsOf(m_target.day);
    } else if (m_target.day >= 0 && m_target.section >= 0) {
        ApplyActivityAt(name, m_target.day, m_target.segment, m_target.section);
    }
    m_grid->Refresh();
}

void CTimeSlotPickerDlg::ApplyActivityAt(const std::string& name, int column, int segment, int section)
{
    // Each slot is filled by turning its grid column into a day number. Slots that IsNodeInRange
    // rejects are skipped, so a whole-row or whole-week fill goes past gaps in the week.
    const tagTABLE_NODE slot{m_marks.GetWeekNumberByOrder(column), segment, section};
    if (!IsNodeInRange(slot))
        return;
    const tagTABLE_NODE cell{column, segment, section};
    m_grid->SetCellInfo(cell, MakeCellKey(name, {}));
    m_grid->SetForbidCell(cell, true);
    m_marks.SetValue(slot, kMarked);
    m_activities.AddActivity(slot, name);
}

int CTimeSlotPickerDlg::CountMarks() const
{
    int count = 0;
    // Each marked slot adds 1 through the bool-to-int conversion; the slots walked are those of
    // Week(), not of m_marks.
    ForEachSlot(Week(), [&](const tagTABLE_NODE& slot) { count += m_marks.IsInvalid(slot); });
    return count;
}

void CTimeSlotPickerDlg::OnOK()
{
    // A marked slot is refused only when m_allowedSegments is non-empty and lacks its segment; an
    // empty list allows every segment.
    const bool refused = ForEachSlot(Week(), [&](const tagTABLE_NODE& slot) {
        return m_marks.IsInvalid(slot) && !m_allowedSegments.empty() &&
               !ArrayContainsValue(m_allowedSegments, slot.segment);
    });
    if (refused) {
        ShowMessage("选择了不被允许的区域");
        return;
    }
    const int count = CountMarks();
    // The checks run in order: forbidden area, then too many, then none. A limit of 0 (a
    // half-lesson plan) skips the count check; with a limit of 2, three marks are refused.
    if (m_maxCount > 0 && m_maxCount < count) {
        const std::string text =
            m_overCountMessage.empty() ? zem::Format("您最多只能选中 %d 项", m_maxCount) : m_overCountMessage;
        zem::ShowMessage(text, "提示", zem::MessageIcon::Warning);
        return;
    }
    if (count == 0) {
        ShowMessage("您必须至少选中一项");
        return;
    }
    EndDialog(zem::IDOK);
}
