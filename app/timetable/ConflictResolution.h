#pragma once
// What the teacher conflict dialog's saves changed while a change that needed them was still open:
// the task as it stood before the first save, the lessons moved or cleared since, and the offer to
// put them back when that change is abandoned. The dialog writes the task at once, so without this
// an abandoned change would leave its lessons off the timetable unsaid.
#include "base/ScheduleTask.h"
#include "base/TaskUndo.h"
#include "platform/gui/Dialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTeacherConflictDlg;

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
    // Runs the conflict dialog; a save that changed the task is marked. True when the dialog saved.
    bool Resolve(CTeacherConflictDlg& dialog);
    // Marks a save of the dialog that changed the task; the record is then worth an offer.
    void MarkSaved() { m_saved = true; }
    bool Saved() const { return m_saved; }
    // Names what was saved after `lead` and asks whether to put it back; on 是 writes the files
    // back, then memory. True when the task is as it was when the record was made.
    bool OfferToPutBack(const std::string& lead);

private:
    using PlanLessons = std::map<std::string, std::vector<tagTABLE_NODE>>;

    CScheduleTask& m_task;
    CTaskUndo m_undo;
    CScheduleTask::SavedPair m_files;
    PlanLessons m_lessons;
    bool m_saved = false;
};

// Once `page` has closed without saving the changes a record was kept for, offers it back and drops
// it; a page still open keeps it.
void OfferBackOnceClosed(const zem::gui::Dialog& page, std::unique_ptr<CConflictResolution>& resolution,
                         const std::string& lead);
