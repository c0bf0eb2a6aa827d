#pragma once
// What the texts of a whole school's cells look up again and again: a combined class's name and a
// plan's teachers with its partners' (a combined class of thirty plans is thirty cells, each naming
// all thirty teachers; a teacher's groups at each of its free periods). It holds pointers into the task: made for one fill of a grid and dropped
// before the task changes.
#include "base/ScheduleTask.h"

#include <memory>
#include <string>

class CellTextMemo {
public:
    CellTextMemo();
    ~CellTextMemo();
    CellTextMemo(const CellTextMemo&) = delete;
    CellTextMemo& operator=(const CellTextMemo&) = delete;

    struct Lookups;
    Lookups& Get() { return *m_lookups; }

private:
    std::unique_ptr<Lookups> m_lookups;
};

// CScheduleTask::GetActivityInfo, a teacher's groups taken from the memo.
std::string CellActivityOf(const CScheduleTask& task, const std::string& id, TABLE_TYPE type, const tagTABLE_NODE& node,
                           CellTextMemo& memo);

// CScheduleTask::GetCellInfo, the names it repeats taken from the memo.
std::string CellInfoOf(const CScheduleTask& task, const CCourseTableNode& cell, TABLE_TYPE type,
                       const CellInfoParam& param, CellTextMemo& memo);
