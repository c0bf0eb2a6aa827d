// The rule of a plan's blocks of consecutive lessons.
#include "base/PlanBlocks.h"

#include "base/GroupPresets.h"
#include "base/ScheduleTask.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

BlockRule BlockRuleOf(const CCourseInfo& plan, int wholeCount)
{
    BlockRule rule;
    // Continuous nodes of 0 or below become 1, which means the plan has no blocks.
    rule.nodes = std::max(1, plan.GetContinuousNodes());
    const int times = plan.GetContinuousTimes();
    // Automatic times (0) make every lesson part of a block.
    rule.mayFallBack = rule.nodes > 1 && times != 0 && wholeCount - times * rule.nodes >= 1;
    rule.extraSingles = rule.mayFallBack ? wholeCount - times * rule.nodes : 0;
    return rule;
}

bool LostLessonsPlaceableSingly(const CCourseInfo& plan, int left)
{
    const int whole = plan.GetWeekCount().GetWholeCount();
    const BlockRule blocks = BlockRuleOf(plan, whole);
    // For example, with 3 nodes, a count of 7 and no fallback: 7 % 3 == 1, so a single missing
    // lesson may be placed alone as the short block.
    return blocks.nodes <= 1 || (left <= 1 && (blocks.mayFallBack || whole % blocks.nodes == 1));
}

int SplitBlocks(const BlockRule& rule, std::span<const int> slots)
{
    if (rule.nodes < 2 || rule.mayFallBack || slots.empty())
        return 0;
    const int n = rule.nodes;
    int pieces = 0;
    int run = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ++run;
        // A run ends at the last slot, or where the next slot is not the following section of the
        // same segment.
        if (i + 1 == slots.size() || !FollowsInSegment(slots[i], slots[i + 1])) {
            pieces += (run + n - 1) / n;
            run = 0;
        }
    }
    const int lessons = static_cast<int>(slots.size());
    // For example, with n = 2 and slots {0,2,4,5}: the runs are 1, 1 and 2, giving 3 pieces, while
    // the 4 lessons need only ⌈4/2⌉ = 2 pieces, so 1 block is split.
    return pieces - (lessons + n - 1) / n;
}

int SplitBlocks(const CScheduleTask& task, const CCourseInfo& plan, const CCourseTable& table)
{
    const BlockRule rule = BlockRuleOf(plan, plan.GetWeekCount().GetWholeCount());
    const zem::IdHandle handle = zem::FindId(plan.GetId());
    // A plan whose id has no handle cannot be matched in any cell, so it counts as splitting
    // nothing.
    if (rule.nodes < 2 || rule.mayFallBack || handle == zem::kNoId)
        return 0;
    const std::bitset<zem::kSlotCount> preset = GroupPresetSlots(task, plan.GetId());
    std::vector<int> slots;
    for (int slot = 0; slot < zem::kSlotCount; ++slot) {
        const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
        const bool first = cell.data(1).GetCourseHandle() == handle;
        // A split cell holds the plan every week only when both its halves do.
        const bool whole = cell.IsInterleave() ? first && cell.data(2).GetCourseHandle() == handle : first;
        // Preset slots are left out, as the header says they take no part in blocks.
        if (whole && !preset[slot])
            slots.push_back(slot);
    }
    return SplitBlocks(rule, slots);
}

int SplitBlocks(const CScheduleTask& task, const CCourseInfo& plan, bool temp)
{
    const CClassInfo* cls = task.GetClass(plan.GetClassId());
    // When the class is missing, the plan's own table is used.
    const CZemTableObject& owner = cls ? static_cast<const CZemTableObject&>(*cls) : plan;
    return SplitBlocks(task, plan, owner.GetTable(temp));
}
