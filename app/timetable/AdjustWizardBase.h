#pragma once
// The frame of the plan adjustment wizards: the chosen plans' timetable on the left, the target's
// (a teacher or a room) on the right, a step button over each, the status with its conflict count,
// and the entries of what was executed, which go to the adjustment history when the window closes.
// The plan chooser opens by itself right after the window is shown.
#include "app/shared/AdjustmentHistory.h"
#include "app/timetable/ConflictResolution.h"
#include "base/ChangeCheck.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Timers.h"
#include "table/WeekTable.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCourseInfo;
class CCourseTable;
class CScheduleTask;
class CTaskHelper;
class CTaskUndo;
class CTeacherConflictDlg;
class CTeacherInfo;
class CZemTableObject;

class CAdjustWizardBase : public zem::gui::Dialog {
public:
    enum {
        IDD = 256,
        IDC_LEFT_FRAME = 1138,
        IDC_RIGHT_FRAME = 1139,
        IDC_STEP1 = 1140,
        IDC_STEP2 = 1141,
        IDC_STATUS = 1023,
        IDC_SOLVE = 1143,
        IDC_EXPORT = 1359,
    };
    static constexpr int kChooseTimer = 1;
    static constexpr int kChooseDelayMs = 300;
    static constexpr const char* kSuccess = "调整成功";
    static constexpr const char* kNotSaved = "调整没有保存";
    static constexpr const char* kNotDone = "调整会违反排课规则，已撤销";
    static constexpr const char* kUnsolved = "冲突还未解决，不能直接调整";

    explicit CAdjustWizardBase(QWidget* parent = nullptr);
    ~CAdjustWizardBase() override;

    // The steps; each wizard gives them their meaning.
    virtual void ShowIntro() {}
    virtual void ChoosePlans() {}
    virtual void ChooseTarget() {}
    virtual void SolveConflicts() {}
    virtual void Execute() {}
    // After the choice changed: a resolution made for another change is offered back first, then
    // the status is shown for the choice.
    void RefreshStatus();

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetStatusText() const { return m_statusText; }
    bool IsStatusConflict() const { return m_statusConflict; }
    int GetConflictCount() const { return m_conflictCount; }
    const std::vector<CCourseInfo*>& GetPlans() const { return m_plans; }
    CZemTableObject* GetTarget() const { return m_target; }
    // What was executed in this window, in execution order.
    const CAdjustmentEntryList& GetEntries() const { return m_entries; }
    CWeekTable& GetLeftTable() { return m_left; }
    CWeekTable& GetRightTable() { return m_right; }

protected:
    // The status and buttons for the choice as it stands.
    virtual void ShowStatus() {}
    // Both previews, refilled from the task.
    virtual void ShowTables() {}
    // The change the wizard would execute now, told apart from any other: the chosen plans and
    // the target; a resolution belongs to the choice it was made for.
    virtual std::string ChoiceKey() const;

    void SetCaptions(const std::string& title, const std::string& step1, const std::string& step2);
    void SetStatusText(const std::string& text, bool conflict);
    // The target's timetable on the right: kind 1 a teacher's, 2 a room's; null clears it.
    void ShowTargetTable(const CCourseTable* table, int kind) { ShowObjectTable(m_right, table, kind); }
    // One timetable in either preview; null clears it.
    void ShowObjectTable(CWeekTable& grid, const CCourseTable* table, int kind);
    // The chosen plans' timetables together on the left.
    void ShowPlansTable();
    void SetChangedTables(const std::vector<std::string>& ids);
    // Takes the pending changed timetables into the entry and keeps the entry.
    void AddHistoryEntry(std::unique_ptr<CAdjustmentEntry> entry);
    // Counts the clashes of the plans with the target (kind 1 teacher, 2 room) and sets the status
    // and the buttons; `same` is the text when every plan has the target already.
    void CountConflicts(int kind, const std::string& same, const std::string& none);
    // The status and buttons for a count of clashes: `none` enables execution, clashes their solving.
    void ShowConflictCount(int count, const std::string& none);
    // The plan picker of the wizards that change plans: on OK step 1's button and the left
    // preview show the new plans, and the status is refreshed.
    void PickPlans();
    // Step 1's button and the left preview after the plans changed.
    void ShowPlans();
    // The chosen plans' description.
    std::string PlansText() const;
    // The teacher chosen in the teacher picker; null when none was.
    CTeacherInfo* PickTeacher();
    // The refusals every execution shares; true when it may go on to its question.
    bool MayExecute();
    // The question before an execution (Yes/No); true on Yes.
    static bool Confirm(const std::string& text, bool noByDefault = false);
    // Runs the conflict dialog over the task for the change `change` names (the dialog's caption
    // ends with it). A save there is a change of its own: it is logged as an entry, and, when the
    // window closes or the choice changes without an execution of that change, named and offered
    // to be put back. True when the dialog saved.
    bool ResolveConflicts(CTeacherConflictDlg& dialog, const std::string& change);
    // Asks the task's rules over the change made since the wizard started or last changed the task:
    // a rule it broke puts the task back (the plans, the timetables and the change's entries) and
    // is named. Then backs the task up, commits the working timetables and writes input.xml, then
    // output.xml; sets the status and tells the user either way; on success the changed timetables
    // can be exported and printed. The entries of the change are kept even when the save fails: the
    // change stays in memory and a later save writes it.
    bool CommitAndSave();

    // Moves the tops of both previews down by `height` pixels; the freed bands, left and right.
    std::pair<zem::Rect, zem::Rect> LowerPreviews(int height);

    CScheduleTask* Task() const { return m_task; }
    std::string StepCaption(int step) const { return step == 1 ? m_step1 : m_step2; }

    std::vector<CCourseInfo*> m_plans;
    bool m_plansChosen = false;
    CZemTableObject* m_target = nullptr;
    int m_conflictCount = 0;

    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override { Execute(); }
    void OnCancel() override;
    void paintEvent(class QPaintEvent* event) override;

private:
    void OnTimer(int id);
    // The state the next change is checked against and put back to: taken when the wizard starts
    // and again after every change it kept.
    void TakeStateBefore();
    // Whether the change may be committed; a block of consecutive lessons the user's own moves
    // split is kept, and `kept` names it.
    bool KeepsTheRules(std::string& kept);
    bool BackedUp();
    void PutChangeBack();
    // A saved resolution that no execution followed: named, and put back on 是.
    void OfferToPutResolutionBack();
    // A saved resolution made for another choice than the one now made: named, and put back on 是,
    // its entries with it. True when the task was put back.
    bool SettleResolution();

    CScheduleTask* m_task = nullptr;
    std::string m_title;
    std::string m_step1;
    std::string m_step2;
    std::string m_statusText;
    bool m_statusConflict = false;
    std::vector<std::string> m_pendingIds;
    CAdjustmentEntryList m_entries;
    std::optional<CChangeCheck> m_check;
    std::unique_ptr<CTaskUndo> m_undo;
    std::size_t m_entriesBefore = 0;
    CPendingResolution m_resolution;
    std::size_t m_resolutionEntries = 0;
    CWeekTable m_left;
    CWeekTable m_right;
    zem::Rect m_leftFrame;
    zem::Rect m_rightFrame;
    zem::Rect m_statusRect;
    zem::gui::WindowTimers m_timers;
};
