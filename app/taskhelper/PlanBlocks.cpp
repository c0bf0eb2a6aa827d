/*
 * Reads a plan's block rule from its continuous settings and whole-week count, then scans its
 * table for runs of full-used sections that break into short pieces.
 */
#include "app/taskhelper/PlanBlocks.h"

#include "base/BasicData.h"

#include <algorithm>

PlanBlockRule BlockRuleOf(const CCourseInfo& plan)
{
    PlanBlockRule rule;
    rule.length = std::max(1, plan.GetContinuousNodes());
    if (rule.length < 2)
        return rule;
    const int whole = plan.GetWeekCount().GetWholeCount();
    const int times = plan.GetContinuousTimes();
    // With 5 lessons a week in blocks of 2 taken twice, 1 single is left over; with no continuous
    // times set, none is counted.
    rule.extraSingles = times != 0 ? std::max(0, whole - times * rule.length) : 0;
    rule.remainder = whole % rule.length;
    return rule;
}

int SplitBlockLessons(const CCourseInfo& plan, bool temp)
{
    const PlanBlockRule rule = BlockRuleOf(plan);
    if (rule.Loose())
        return 0;
    const CCourseTable& table = plan.GetTable(temp);
    int shortLessons = 0;
    int shortPieces = 0;
    bool remainderSeen = false;
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            int run = 0;
            // The extra pass at section == kSectionCount ends the run at the segment's end.
            for (int section = 0; section <= zem::kSectionCount; ++section) {
                if (section < zem::kSectionCount && table.IsFullUsed(day, segment, section)) {
                    ++run;
                    continue;
                }
                // A run of 5 in blocks of 2 leaves a piece of 1; a run of 4 leaves none.
                const int piece = run % rule.length;
                run = 0;
                if (piece == 0)
                    continue;
                // The weekly count's one shorter block is whole as it is.
                if (piece == rule.remainder && !remainderSeen) {
                    remainderSeen = true;
                    continue;
                }
                shortLessons += piece;
                ++shortPieces;
            }
        }
    return shortPieces > 0 ? shortLessons : 0;
}
