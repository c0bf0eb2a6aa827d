#pragma once
// What a task's committed timetables hold against its plans: lessons placed of all, and the
// blocks of consecutive lessons split against their plans (base/PlanBlocks.h).
#include "base/PlanBlocks.h"
#include "base/ScheduleTask.h"

#include <algorithm>
#include <vector>

struct PlacedLessons {
    double lessons = 0;  // the plans' weekly counts
    double placed = 0;   // of them in the plans' tables, none counted past its plan's count
    int splitBlocks = 0;
    int splitPlans = 0;
};

inline PlacedLessons CountPlacedLessons(const CScheduleTask& task)
{
    PlacedLessons counts;
    std::vector<CCourseInfo*> plans;
    task.GetFullCourseList(plans);
    for (const CCourseInfo* plan : plans) {
        const CWeekCount& count = plan->GetWeekCount();
        const int halves = count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0);
        const zem::IdHandle handle = zem::FindId(plan->GetId());
        const CCourseTable& table = static_cast<const CZemTableObject&>(*plan).GetTable(false);
        int placed = 0;
        for (int slot = 0; handle != zem::kNoId && slot < zem::kSlotCount; ++slot) {
            const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
            if (!cell.IsInterleave())
                placed += cell.data(1).GetCourseHandle() == handle ? 2 : 0;
            else
                placed += (cell.data(1).GetCourseHandle() == handle) + (cell.data(2).GetCourseHandle() == handle);
        }
        counts.lessons += halves / 2.0;
        counts.placed += std::min(placed, halves) / 2.0;
        const int split = SplitBlocks(task, *plan, false);
        counts.splitBlocks += split;
        counts.splitPlans += split > 0;
    }
    return counts;
}
