/*
 * Provides the shared frame of the adjust wizards. It is a fixed dialog with two step buttons, the
 * chosen plans' week on the left, the target's week on the right, a status band with a coloured
 * mark, and export, solve and execute buttons. Subclasses supply choosing, showing, status and
 * execution, while the base keeps m_plans, m_target, the conflict count and the history entries. A
 * timer opens the plan chooser by itself shortly after the dialog appears. TakeStateBefore
 * snapshots the task for undo and for a rule check. CommitAndSave checks the working tables, backs
 * up, commits and saves, putting the change back on any failure. A conflict resolution is tracked
 * so that it can be undone when the choice changes or the window closes unexecuted, trimming the
 * entries it added.
 */
#include "app/timetable/AdjustWizardBase.h"

#include "app/controls/DialogPlacement.h"
#include "app/shared/AppServices.h"
#include "app/controls/AdjustToolLook.h"
#include "app/controls/CoursePlanPickerDlg.h"
#include "app/controls/ObjectPickerDlg.h"
#include "app/shared/TextBuilders.h"
#include "app/timetable/ChangedTimetableDlg.h"
#include "app/timetable/ConflictResolution.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "app/controls/DialogLook.h"
#include "app/controls/GdiResources.h"
#include "app/controls/HoverButton.h"
#include "app/controls/WeekTableCells.h"
#include "app/shared/Strings.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/shared/SaveFailure.h"
#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/gui/DC.h"
#include "platform/gui/ModalState.h"

#include <algorithm>
#include <tuple>

using zem::Rect;

namespace {

// Layout in pixels: the client is 720 by 440, with a 12-pixel margin around and between the two
// grids.
constexpr int kMargin = 12;
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 440;
constexpr int kStepHeight = 28;
constexpr int kStatusTextOffset = 45;
// The status mark's colours: green without a conflict, red with one.
constexpr zem::COLORREF kOkColor = zem::RGB(34, 139, 34);
constexpr zem::COLORREF kConflictColor = zem::RGB(220, 0, 0);

}  // namespace

CAdjustWizardBase::CAdjustWizardBase(QWidget* parent)
    : Dialog(parent, "教学计划调整", {360, 220}), m_timers([this](int id) { OnTimer(id); })
{
}

CAdjustWizardBase::~CAdjustWizardBase()
{
    // Closing saved the entries; a window ended otherwise still keeps them.
    if (!m_entries.empty() && AppServices().GetTask())
        SaveAdjustmentHistory(m_entries);
}

// Subclass constructors call this; OnInitDialog reads the three texts.
void CAdjustWizardBase::SetCaptions(const std::string& title, const std::string& step1, const std::string& step2)
{
    m_title = title;
    m_step1 = step1;
    m_step2 = step2;
}

bool CAdjustWizardBase::OnInitDialog()
{
    // Taken once here; the pick and resolution methods do nothing while it is null.
    m_task = AppServices().GetTask();
    SetCaption("教学计划调整 - " + m_title);
    setFixedSize(kClientWidth, kClientHeight);
    // Each frame is (720 - 3 * 12) / 2 = 342 wide: the left frame spans 12 to 354 and the right
    // frame 366 to 708.
    const int half = (kClientWidth - 3 * kMargin) / 2;
    const int stepTop = kDialogBandHeight + 10;
    const int tableTop = stepTop + kStepHeight + 6;
    const int tableBottom = kClientHeight - kDialogFooterHeight - 10;
    m_leftFrame = Rect(kMargin, tableTop, kMargin + half, tableBottom);
    m_rightFrame = Rect(2 * kMargin + half, tableTop, kClientWidth - kMargin, tableBottom);

    const int stepBottom = stepTop + kStepHeight;
    AddHoverButton(this, IDC_STEP1, m_step1, Rect(m_leftFrame.left, stepTop, m_leftFrame.left + half, stepBottom));
    AddHoverButton(this, IDC_STEP2, m_step2, Rect(m_rightFrame.left, stepTop, m_rightFrame.left + half, stepBottom));

    CTaskHelper helper(m_task, AppHelperContext());
    for (CWeekTable* grid : {&m_left, &m_right}) {
        grid->Init(this, nullptr);
        CWeekTableCells cells(*grid);
        // Both grids are set up the same way before anything fills them.
        helper.SetupWeekTable(&cells, nullptr, true);
    }
    Rect inner = m_leftFrame;
    // Each grid sits 1 pixel inside its frame so the drawn border stays visible.
    inner.DeflateRect(1);
    SetWidgetRect(&m_left, inner);
    inner = m_rightFrame;
    inner.DeflateRect(1);
    SetWidgetRect(&m_right, inner);

    const int buttonHeight = Units().Y(14);
    SetWidgetSize(AddHoverButton(this, IDC_EXPORT, "导出打印本次变动的课表"), Units().X(110), buttonHeight);
    AddHoverButton(this, IDC_SOLVE, "解决冲突");
    AddHoverButton(this, zem::IDOK, "执行调整")->setDefault(true);
    PlaceButtonRow(this, kClientHeight - kDialogFooterHeight + (kDialogFooterHeight - buttonHeight) / 2, {},
                   {IDC_EXPORT, IDC_SOLVE, zem::IDOK});
    // Solve and execute wait for a status count, and export waits for a successful commit.
    EnableItem(IDC_SOLVE, false);
    EnableItem(zem::IDOK, false);
    EnableItem(IDC_EXPORT, false);
    const int exportLeft = GetDlgItem(IDC_EXPORT)->x();
    // The status band runs across the footer, from the margin to 8 pixels left of the export
    // button.
    m_statusRect = Rect(kMargin, kClientHeight - kDialogFooterHeight, exportLeft - 8, kClientHeight);

    ShowIntro();
    // Snapshots the task before any change, so even the first resolution or execution can be
    // checked and undone.
    TakeStateBefore();
    m_timers.SetTimer(kChooseTimer, kChooseDelayMs);
    return true;
}

void CAdjustWizardBase::OnTimer(int id)
{
    if (id != kChooseTimer)
        return;
    // One shot: the chooser opens at most once by itself.
    m_timers.KillTimer(kChooseTimer);
    // The chooser opens by itself only over the wizard alone, never over a window opened meanwhile.
    if (zem::gui::OtherModalOpen(this))
        return;
    ChoosePlans();
}

void CAdjustWizardBase::OnCommand(int id)
{
    // Whatever the user does first takes the place of the chooser opening by itself.
    m_timers.KillTimer(kChooseTimer);
    switch (id) {
    case IDC_STEP1:
        ChoosePlans();
        return;
    case IDC_STEP2:
        ChooseTarget();
        return;
    case IDC_SOLVE:
        // A command for a disabled button is ignored.
        if (IsItemEnabled(IDC_SOLVE))
            SolveConflicts();
        return;
    case IDC_EXPORT:
        if (IsItemEnabled(IDC_EXPORT))
            ShowChangedTimetables(this, m_entries);
        return;
    default:
        Dialog::OnCommand(id);
    }
}

void CAdjustWizardBase::OnCancel()
{
    m_timers.KillAll();
    // A resolution that no execution carried may be undone here, trimming its entries before they
    // are saved.
    OfferToPutResolutionBack();
    if (AppServices().GetTask())
        SaveAdjustmentHistory(m_entries);
    Dialog::OnCancel();
}

void CAdjustWizardBase::SetStatusText(const std::string& text, bool conflict)
{
    m_statusText = text;
    m_statusConflict = conflict;
    // The status is drawn in paintEvent, so a repaint is asked for.
    update();
}

void CAdjustWizardBase::ShowObjectTable(CWeekTable& grid, const CCourseTable* table, int kind)
{
    CTaskHelper helper(m_task, AppHelperContext());
    CWeekTableCells cells(grid);
    cells.Clear();
    // A null table leaves the grid cleared.
    if (table)
        helper.FillWeekTable(&cells, table, static_cast<TABLE_TYPE>(kind), false, false, 0, "");
    grid.Refresh();
}

void CAdjustWizardBase::ShowPlansTable()
{
    CTaskHelper helper(m_task, AppHelperContext());
    CWeekTableCells cells(m_left);
    cells.Clear();
    std::vector<const CCourseTable*> tables;
    // All chosen plans' tables are overlaid in one grid.
    for (CCourseInfo* plan : m_plans)
        tables.push_back(&plan->GetTable(true));
    if (!tables.empty())
        helper.FillWeekTableEx(&cells, tables, TABLE_TEACHER);
    m_left.Refresh();
}

void CAdjustWizardBase::SetChangedTables(const std::vector<std::string>& ids)
{
    // Ids accumulate, each once, until the next AddHistoryEntry takes them.
    StringArrayAddAllUnique(m_pendingIds, ids);
}

void CAdjustWizardBase::AddHistoryEntry(std::unique_ptr<CAdjustmentEntry> entry)
{
    // Ids pending from a resolution go into this entry and are cleared, so each lands in one entry
    // only.
    StringArrayAddAllUnique(entry->ids, m_pendingIds);
    m_pendingIds.clear();
    // The history writer puts the last given first, so the list keeps the order of execution.
    m_entries.push_back(std::move(entry));
}

void CAdjustWizardBase::CountConflicts(int kind, const std::string& same, const std::string& none)
{
    // Both are off first: when every plan already has the target, the "same" text shows and both
    // stay off.
    EnableItem(IDC_SOLVE, false);
    EnableItem(zem::IDOK, false);
    CTaskHelper helper(m_task, AppHelperContext());
    CWeekTableCells left(m_left);
    CWeekTableCells right(m_right);
    std::vector<std::string> classes;
    bool allAlready = false;
    // MarkPlanConflicts marks both grids and returns the count that MayExecute later checks.
    m_conflictCount = helper.MarkPlanConflicts(m_plans, &left, m_target, &right, kind, &classes, &allAlready);
    m_left.Refresh();
    m_right.Refresh();
    if (allAlready)
        SetStatusText(same, false);
    else
        ShowConflictCount(m_conflictCount, none);
}

void CAdjustWizardBase::ShowConflictCount(int count, const std::string& none)
{
    // Exactly one of the two is on: execute with no conflict, solve with at least one.
    EnableItem(zem::IDOK, count == 0);
    EnableItem(IDC_SOLVE, count != 0);
    if (count == 0)
        SetStatusText(none, false);
    else
        SetStatusText(zem::Format("有%d个冲突，您可以单击右侧的“解决冲突”按钮尝试调整", count), true);
}

std::string CAdjustWizardBase::PlansText() const
{
    // Described by the first plan and the number of plans.
    return m_plans.empty() ? std::string() : DescribeCourses(m_plans.front(), static_cast<int>(m_plans.size()));
}

void CAdjustWizardBase::ShowPlans()
{
    SetDlgItemText(IDC_STEP1, m_plans.empty() ? m_step1 : PlansText());
    ShowPlansTable();
}

void CAdjustWizardBase::PickPlans()
{
    if (!m_task)
        return;
    CPlanPairPickerDlg picker(this);
    // ChooseAdjustPlans updates m_plans and m_plansChosen; on false nothing is redrawn.
    if (!ChooseAdjustPlans(picker, "选择要调整的教学计划", m_plans, m_plansChosen))
        return;
    ShowPlans();
    RefreshStatus();
}

CTeacherInfo* CAdjustWizardBase::PickTeacher()
{
    if (!m_task)
        return nullptr;
    CTeacherPickerDlg picker(this);
    if (picker.DoModal() != zem::IDOK)
        return nullptr;
    return dynamic_cast<CTeacherInfo*>(picker.GetSelectedObject());
}

bool CAdjustWizardBase::MayExecute()
{
    // Remaining conflicts refuse execution with a message.
    if (m_conflictCount >= 1) {
        zem::ShowMessage(kUnsolved);
        return false;
    }
    // The button is off while the change would mean nothing; Enter is not to get past that.
    return IsItemEnabled(zem::IDOK);
}

bool CAdjustWizardBase::Confirm(const std::string& text, bool noByDefault)
{
    zem::MessageRequest question;
    question.text = text;
    question.icon = zem::MessageIcon::Question;
    question.buttons = zem::MessageButtons::YesNo;
    if (noByDefault)
        question.defaultAnswer = zem::IDNO;
    return zem::ShowMessage(question) == zem::IDYES;
}

// Moves both frames down by height and returns the bands freed above them: a frame with top t and
// a height of 30 gives the band t to t+30, and the frame and its grid then start at t+30.
std::pair<Rect, Rect> CAdjustWizardBase::LowerPreviews(int height)
{
    std::pair<Rect, Rect> freed;
    for (auto [frame, grid, band] : {std::tuple(&m_leftFrame, &m_left, &freed.first),
                                     std::tuple(&m_rightFrame, &m_right, &freed.second)}) {
        *band = Rect(frame->left, frame->top, frame->right, frame->top + height);
        frame->top += height;
        Rect inner = *frame;
        inner.DeflateRect(1);
        SetWidgetRect(grid, inner);
    }
    update();
    return freed;
}

void CAdjustWizardBase::RefreshStatus()
{
    // Settling runs first so that an abandoned resolution is undone and the tables redrawn before
    // the recount.
    SettleResolution();
    ShowStatus();
}

// The target id, then each plan id after a tab: target R and plans P and Q give "R\tP\tQ". A
// resolution is tied to this key.
std::string CAdjustWizardBase::ChoiceKey() const
{
    std::string key = m_target ? m_target->GetId() : std::string();
    for (const CCourseInfo* plan : m_plans)
        key += "\t" + plan->GetId();
    return key;
}

bool CAdjustWizardBase::ResolveConflicts(CTeacherConflictDlg& dialog, const std::string& change)
{
    if (!m_task)
        return false;
    // The entry count when a new resolution starts, so undoing it trims back to there.
    if (!m_resolution.IsPending())
        m_resolutionEntries = m_entries.size();
    // Compared after Resolve to tell whether this save moved anything.
    const std::vector<std::string> before = m_resolution.ChangesSince().lines;
    if (!m_resolution.Resolve(*m_task, dialog, {ChoiceKey(), change}))
        return false;
    // The ids the dialog changed wait for the next history entry.
    SetChangedTables(dialog.GetResultIds());
    const CConflictResolution::Changes changes = m_resolution.ChangesSince();
    // A save that moved nothing is no change of its own.
    if (changes.lines == before)
        return true;
    auto entry = std::make_unique<CAdjustmentEntry>();
    entry->title = zem::Format("%s 解决冲突 %s：调动%d节，清除%d节", GetNowString().c_str(), dialog.Caption().c_str(),
                               changes.moved, changes.cleared);
    AddHistoryEntry(std::move(entry));
    // Next checks and undo start from the task as the resolution left it.
    TakeStateBefore();
    return true;
}

void CAdjustWizardBase::OfferToPutResolutionBack()
{
    // Entries are trimmed only when the user takes the resolution back; min keeps a shorter list
    // as it is.
    if (m_resolution.OfferBack("没有执行调整"))
        m_entries.resize(std::min(m_entries.size(), m_resolutionEntries));
}

bool CAdjustWizardBase::SettleResolution()
{
    const std::string key = ChoiceKey();
    // The test tells whether a resolution was made for the current choice; on true something was
    // put back.
    if (!m_resolution.SettleAbandoned([&key](const std::string& madeFor) { return madeFor == key; }))
        return false;
    m_entries.resize(std::min(m_entries.size(), m_resolutionEntries));
    TakeStateBefore();
    ShowTables();
    return true;
}

void CAdjustWizardBase::TakeStateBefore()
{
    if (!m_task)
        return;
    // The committed timetables are what the working ones start from: the change is made there.
    m_check.emplace(*m_task, false);
    // Together with m_check this is what PutChangeBack and KeepsTheRules work from.
    m_undo = std::make_unique<CTaskUndo>(*m_task);
    // PutChangeBack drops entries added after this count.
    m_entriesBefore = m_entries.size();
}

void CAdjustWizardBase::PutChangeBack()
{
    if (m_undo)
        m_undo->Restore();
    // The task is restored first, then the working tables, then the entries added since the
    // snapshot are dropped.
    CTaskHelper(m_task).RestoreTempTables();
    m_entries.resize(m_entriesBefore);
}

bool CAdjustWizardBase::KeepsTheRules(std::string& kept)
{
    if (!m_check)
        return true;
    ChangeFindings findings = m_check->FindingsInWorkingTables();
    ChangeFindings keptFindings;
    // Broken checks a change may keep move to keptFindings; only what remains refuses the change,
    // while the kept ones are reported after success.
    keptFindings.broken = TakeBroken(findings, kChecksAChangeMayKeep);
    if (findings.IsClean()) {
        kept = keptFindings.IsClean() ? std::string() : KeptChangeText(keptFindings);
        return true;
    }
    PutChangeBack();
    SetStatusText(kNotDone, true);
    zem::ShowMessage(RefusedChangeText(findings), "提示", zem::MessageIcon::Warning);
    return false;
}

bool CAdjustWizardBase::BackedUp()
{
    // A failed backup undoes the change before anything is committed.
    if (m_task->AutoBackup(true, "教学计划调整前", false))
        return true;
    PutChangeBack();
    SetStatusText(kNotSaved, true);
    zem::ShowMessage("调整前无法备份当前排课任务，教学计划没有调整", "提示", zem::MessageIcon::Error);
    return false;
}

bool CAdjustWizardBase::CommitAndSave()
{
    // Whatever happens, the next change is checked against the task as this one leaves it.
    struct Retake {
        CAdjustWizardBase* wizard;
        // Runs on every return from CommitAndSave, successful or not.
        ~Retake() { wizard->TakeStateBefore(); }
    } retake{this};
    std::string kept;
    if (!KeepsTheRules(kept) || !BackedUp())
        return false;
    // The working tables are committed only after the rule check and the backup passed.
    CommitTempTables(*m_task);
    // The timetables only follow the plans: a lesson of a plan that input.xml lacks is dropped on
    // reading, so the plans go first.
    CScheduleTask* task = m_task;
    if (!SaveSayingWhy([task] { return task->SaveInputAndOutput(); }, NotSavedText("教学计划调整"),
                       kCheckTaskFolderReason)) {
        // Not saved is not done: memory goes back to what the files hold.
        PutChangeBack();
        SetStatusText(kNotSaved, true);
        return false;
    }
    // The execution took the resolution before it along: it is no longer the user's to abandon.
    m_resolution.Carried();
    SetStatusText(kSuccess, false);
    // Execution is off until the status is counted again, and export now has entries to show.
    EnableItem(zem::IDOK, false);
    EnableItem(IDC_EXPORT, true);
    if (kept.empty())
        zem::ShowMessage(kSuccess);
    else
        zem::ShowMessage(std::string(kSuccess) + "\n\n" + kept, "提示", zem::MessageIcon::Warning);
    return true;
}

void CAdjustWizardBase::paintEvent(QPaintEvent*)
{
    PaintOffscreen(this, [this](zem::gui::DC& dc, const Rect& client) {
        const CGdiResources* gdi = CGdiResources::GetInstance();
        PaintAdjustToolBands(dc, client, m_title);
        DrawFramedBox(dc, m_leftFrame, false);
        DrawFramedBox(dc, m_rightFrame, false);
        if (m_statusText.empty())
            return;
        // The status mark: green without a conflict, red with one.
        const int size = 22;
        // A 22-pixel square, centred vertically in the band: (height - 22) / 2 from its top.
        const int top = m_statusRect.top + (m_statusRect.Height() - size) / 2;
        dc.FillSolidRect(Rect(m_statusRect.left + 8, top, m_statusRect.left + 8 + size, top + size),
                         m_statusConflict ? kConflictColor : kOkColor);
        dc.SelectFont(gdi->NormalFont);
        dc.SetTextColor(zem::RGB(0, 0, 0));
        // A long status (the conflict text) takes two lines of the band.
        Rect text(m_statusRect.left + kStatusTextOffset, m_statusRect.top, m_statusRect.right, m_statusRect.bottom);
        Rect measured = text;
        dc.DrawText(m_statusText, measured, zem::gui::DT_WORDBREAK | zem::gui::DT_EDITCONTROL | zem::gui::DT_CALCRECT);
        // The text is centred by its measured height; max(0, …) keeps text taller than the band at
        // the top.
        text.top += std::max(0, (text.Height() - measured.Height()) / 2);
        dc.DrawText(m_statusText, text, zem::gui::DT_WORDBREAK | zem::gui::DT_EDITCONTROL | zem::gui::DT_LEFT);
    });
}
