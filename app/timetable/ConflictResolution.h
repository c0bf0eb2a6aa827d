#pragma once
// What the teacher conflict dialog's saves changed while a change that needed them was still open:
// the task as it stood before the first save, the lessons moved or cleared since, the changes they
// were made for, and the offer to put them back when such a change is not what is saved or
// executed. The dialog writes the task at once, so without this an abandoned change would leave
// its lessons off the timetable unsaid.
#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCourseInfo;
class CTeacherConflictDlg;
class CTeacherInfo;
class QWidget;

namespace zem::gui {
class Dialog;
}

// The record: the task, its files and its lessons as they stood before the first save.
class CConflictResolution {
public:
    // What a resolution changed, a line a lesson: moved from one slot to another, or cleared.
    struct Changes {
        std::vector<std::string> lines;
        int moved = 0;
        int cleared = 0;
    };

    // Keeps the task, its files and its lessons as they stand now.
    explicit CConflictResolution(CScheduleTask& task);

    Changes ChangesSince() const;
    // Names what was saved after `lead` and asks whether to put it back; on 是 writes the files
    // back, then memory. True when the task is as it was when the record was made.
    bool OfferToPutBack(const std::string& lead);

private:
    using PlanLessons = std::map<std::string, std::vector<tagTABLE_NODE>>;

    CScheduleTask& m_task;
    CTaskUndo m_undo;
    CScheduleTask::SavedPair m_files;
    PlanLessons m_lessons;
};

// A change a resolution was made for: as its owner tells it from others (`key`), and in the
// conflict dialog's own words for the user ("将 … 的任课教师修改为 李四").
struct ResolutionPurpose {
    std::string key;
    std::string text;
};

// The one owner of a window's resolution, from the conflict dialog's first save for a change to
// the change being saved or executed (the record goes with it) or left (the record is offered
// back). Pages and wizards alike hold one and tell it which changes they still mean.
class CPendingResolution {
public:
    CPendingResolution();
    ~CPendingResolution();
    CPendingResolution(const CPendingResolution&) = delete;
    CPendingResolution& operator=(const CPendingResolution&) = delete;

    // Runs the conflict dialog for the change; a save that moved lessons keeps the record, taken
    // before the first such dialog, for it. True when the dialog saved.
    bool Resolve(CScheduleTask& task, CTeacherConflictDlg& dialog, const ResolutionPurpose& purpose);
    bool IsPending() const { return m_record != nullptr; }
    // What the dialog's saves moved and cleared since the record was taken.
    CConflictResolution::Changes ChangesSince() const;
    // The changes it was made for that `meant` no longer holds are named, and the record offered
    // back at once. True when the task was put back (the caller shows the task again).
    bool SettleAbandoned(const std::function<bool(const std::string& key)>& meant);
    // Every change it was made for is left at once, named by `lead`. True when put back.
    bool OfferBack(const std::string& lead);
    // Offers back under `lead` once `window` has closed; a window still open keeps it.
    void OfferBackOnceClosed(const zem::gui::Dialog& window, const std::string& lead);
    // The changes were saved or executed: the record goes with them.
    void Carried();

    // A page's change of `plan` to `teacher` (its teacher, or an assistant) that the teacher's own
    // lessons clash with: the conflict dialog captioned "`kind` - `change`", then `passes` asks
    // again; refused after a save there, what was saved for the change is offered back at once.
    // Whether the change passes; `changedTask` whether the task's tables changed meanwhile.
    bool ResolveClash(CScheduleTask& task, QWidget* parent, CCourseInfo& plan, CTeacherInfo& teacher,
                      const std::string& kind, const std::string& change, const std::function<bool()>& passes,
                      bool* changedTask);

    // The plan and teacher a page's change is for, from its key.
    struct PlanTeacher {
        std::string planId, teacherId;
    };
    static PlanTeacher PlanTeacherOf(const std::string& key);

private:
    std::unique_ptr<CConflictResolution> m_record;
    std::vector<ResolutionPurpose> m_purposes;
};
