#pragma once
// The task's data as it stood before a change, to put back whole when the change is refused or
// abandoned: every list of basic data, plans and rules, each object with both its timetables. An
// object that is still there takes its old state in place, so a window holding it keeps a live
// object; one the change removed comes back as a copy, one it added goes.
#include "base/ScheduleTask.h"

#include <memory>
#include <vector>

class CZemObject;
class CZemObjectList;

// Every list of the task's objects: basic data, plans and rules.
std::vector<CZemObjectList*> TaskObjectLists(CScheduleTask& task);

class CTaskUndo {
public:
    explicit CTaskUndo(CScheduleTask& task);
    ~CTaskUndo();
    CTaskUndo(const CTaskUndo&) = delete;
    CTaskUndo& operator=(const CTaskUndo&) = delete;

    // Puts every list back as it was when the undo was taken, and what its timetables are to
    // output.xml; it may be put back again.
    void Restore();

private:
    CScheduleTask& m_task;
    // Copies of each list's objects, in the order of the task's lists.
    std::vector<std::vector<std::unique_ptr<CZemObject>>> m_lists;
    CScheduleTask::TablesSaveState m_tables;
};
