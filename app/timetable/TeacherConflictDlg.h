#pragma once
// Resolves the clashes a change of teacher or room, or an exchange of two teachers' plans, would
// cause: the plans' (or teacher A's) timetable on the left, the new teacher's or room's (or teacher
// B's) on the right, and a class timetable in the centre where lessons are swapped and cleared.
// Every change goes to the task's working timetables at once; Save keeps them, anything else
// restores them. A change that breaks a rule of the task is not resolved, clashes or none: the
// dialog judges every move by the task's own check, as the save does, and lists what the moves
// broke at once. A pick judges each slot, and a swap made judges itself, over what the move there
// changes only, with the verdict the whole check would give: the window answers at once whatever
// the size of the school.
#include "app/timetable/TableContainer.h"
#include "base/ChangeCheck.h"
#include "base/MoveCheck.h"
#include "platform/gui/Dialog.h"
#include "table/WeekTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCourseInfo;
class CHoverButton;
class CPlacementRules;
class CZemObject;
class CZemTableObject;

class CTeacherConflictDlg : public zem::gui::Dialog, public ITableChangeListener {
public:
    enum {
        IDD = 310,
        IDC_LEFT_TITLE = 1146,
        IDC_LEFT_TABLE = 1138,
        IDC_RIGHT_TITLE = 1313,
        IDC_RIGHT_TABLE = 1139,
        IDC_CENTRE_TITLE = 1147,
        IDC_GOTO = 1287,
        IDC_CENTRE_TABLE = 1140,
        IDC_SAVE = 1028,
        ID_GOTO_FIRST = 1524,
        ID_GOTO_LAST = 1624,
        ID_OTHER_CLASS = 32830,
    };

    explicit CTeacherConflictDlg(QWidget* parent = nullptr);
    ~CTeacherConflictDlg() override;

    // Before DoModal: the plans that are to get the focus object (kind 1 teacher, 2 room) ...
    void AddConflict(CCourseInfo* plan, CZemObject* focusObject, int focusKind);
    void AddConflicts(const std::vector<CCourseInfo*>& plans, CZemObject* focusObject, int focusKind);
    // ... or the two teachers whose listed plans are to be exchanged.
    void SetObjectPair(CZemObject* objectA, const std::vector<std::string>& idsA, CZemObject* objectB,
                       const std::vector<std::string>& idsB);
    // Replaces the caption when not empty.
    void SetWindowTitle(const std::string& title) { m_windowTitle = title; }

    // After IDOK: the classes, teachers and rooms whose timetables the dialog changed.
    const std::vector<std::string>& GetResultIds() const { return m_resultIds; }

    int GetConflictCount() const { return m_conflictCount; }
    const std::string& GetStatus() const { return m_status; }
    // The first rule the dialog's changes broke, as the save would name it; empty while none is.
    const std::string& GetRuleText() const
    {
        static const std::string none;
        return m_brokenRules.empty() ? none : m_brokenRules.front();
    }
    // Every rule the dialog's changes broke, a line each.
    const std::vector<std::string>& GetBrokenRules() const { return m_brokenRules; }
    const std::vector<std::string>& GetClassIds() const { return m_classIds; }
    const std::string& GetCentreTitle() const { return m_centreTitle; }
    const std::string& GetLeftTitle() const { return m_leftTitle; }
    const std::string& GetRightTitle() const { return m_rightTitle; }
    CTableContainer& GetCentre() { return m_centre; }
    CWeekTable& GetLeftGrid() { return m_leftGrid; }
    CWeekTable& GetRightGrid() { return m_rightGrid; }

    // Shows the class's timetable in the centre with the plans (or the focus object) marked; an
    // id the task does not hold is ignored.
    void ShowClass(const std::string& classId);

    // ITableChangeListener
    void SetCentreTitle(const std::string& name) override;
    void OnTableChanged(int code, void* object) override;
    // A swap in the centre that would break a rule the task keeps is not offered: it is tried on
    // the working tables and the task's check is asked over what it changes, before and after.
    // Made anyway, the rule is listed and Save stays off.
    bool OffersSwap(const tagTABLE_NODE& target, const tagTABLE_NODE& source, std::string* why) override;
    // A swap is judged over what it changes, as a pick judges it: the part of the tables it may
    // change is taken before it.
    void OnSwapping(const tagTABLE_NODE& target, const tagTABLE_NODE& source) override;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    // Only Save ends the dialog with IDOK: Enter must not report unsaved changes as kept.
    void OnOK() override {}
    void OnCancel() override;
    zem::LRESULT WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The move check and the baseline over the task as the dialog opens, and their first judgement.
    void ReadChecks(CScheduleTask& task);
    void FillSideGrids();
    void CountConflicts(bool takeClassIds);
    // The rules the working tables break that the task kept when the dialog opened, a line each;
    // what the whole check found there becomes the state the picks judge their moves against.
    std::vector<std::string> BrokenRules();
    // The same from what the whole check finds in the tables now and what the tables brought.
    std::vector<std::string> BrokenRules(ScheduleValidation now, ChangeFindings findings);
    bool IsResolved() const { return m_conflictCount == 0 && m_brokenRules.empty(); }
    void PaintBrokenRules(zem::gui::DC& dc);
    // Marks the plans of the shown class, or the focus object when none of them is in it.
    void MarkCentre();
    void OnGoto();
    void OnOtherClass();
    void OnSave();
    // The object's timetable as the grids show it: a room's places merged into one.
    static const CCourseTable* TableOf(CZemTableObject* object);

    CWeekTable m_leftGrid;
    CWeekTable m_rightGrid;
    CTableContainer m_centre;
    CHoverButton* m_save = nullptr;

    std::string m_leftTitle;
    std::string m_rightTitle;
    std::string m_centreTitle;
    std::string m_windowTitle;

    std::vector<CCourseInfo*> m_plans;
    CZemObject* m_focusObject = nullptr;
    int m_focusKind = 1;
    bool m_pairMode = false;
    CZemObject* m_objectA = nullptr;
    CZemObject* m_objectB = nullptr;
    std::vector<std::string> m_idsA;
    std::vector<std::string> m_idsB;

    std::vector<std::string> m_classIds;
    int m_conflictCount = 0;
    std::string m_status;
    std::vector<std::string> m_brokenRules;
    // The task's rules as the dialog opened over it: what its changes broke is theirs.
    std::optional<CChangeCheck> m_rules;
    // What the check found when the dialog opened and in the tables as they are now, by kind; the
    // latter and the broken rules are of the tables now unless a change came since (m_judged).
    ViolationCounts m_open;
    ViolationCounts m_now;
    bool m_judged = false;
    // The check over what one move changes, read once: the dialog changes tables only.
    std::optional<CMoveCheck> m_moveCheck;
    // The part of the tables the swap being made may change, as it was before it.
    std::optional<CMoveCheck::Scope> m_swap;
    // The task helper's reading of the rules, shared by the judgements of a pick.
    std::shared_ptr<CPlacementRules> m_placementRules;
    std::vector<std::string> m_resultIds;

    // Placed in OnInitDialog from the frames, in client pixels.
    zem::Rect m_leftTitleRect;
    zem::Rect m_rightTitleRect;
    zem::Rect m_centreTitleRect;
    zem::Rect m_statusRect;
    zem::Rect m_hintRect;
    zem::Rect m_centreArea;
};
