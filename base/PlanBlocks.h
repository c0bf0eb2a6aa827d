#pragma once
// A plan's blocks of consecutive lessons: its lessons per block, in consecutive sections of one
// segment of one day, as many blocks as its weekly count holds, the last one as long as what is
// left of the count. A plan whose weekly count is above its blocks (times x lessons per block)
// has single lessons besides them, and may fall back to single lessons where no block fits; any
// other keeps every block whole. Lessons on the plan's presets stand where the user put them and
// take no part; half lessons are single lessons.
//
// One rule for the task's check, the engine, the passes, the repair and the benchmarks.
#include "base/TableNode.h"

#include <span>

class CCourseInfo;
class CCourseTable;
class CScheduleTask;

struct BlockRule {
    int nodes = 1;             // lessons per block; 1: the plan has no blocks
    bool mayFallBack = false;  // the plan has single lessons besides its blocks
    int extraSingles = 0;      // how many: the weekly count less its blocks' lessons; 0 without fallback

    // The length of the next piece of the plan's lessons when `left` whole lessons are still to
    // place: a whole block (or what is left of one) while its single lessons do not cover the rest.
    int Next(int left) const { return extraSingles >= left ? 1 : (left < nodes ? left : nodes); }
};

// The rule of a plan with `wholeCount` whole lessons a week.
BlockRule BlockRuleOf(const CCourseInfo& plan, int wholeCount);

// Whether the lost-lesson pass after a try may place `left` whole lessons of the plan one at a
// time: a plan without blocks, or a single lesson missing where it may stand alone (a single
// lesson beside the blocks, or the shorter block of an odd count).
bool LostLessonsPlaceableSingly(const CCourseInfo& plan, int left);

// How many of the plan's blocks its whole-week lessons at `slots` (ascending, none twice, presets
// left out) split: runs of consecutive sections beyond the fewest pieces the lessons can make.
// 0 when every block is whole, or when the plan may fall back to single lessons.
int SplitBlocks(const BlockRule& rule, std::span<const int> slots);

// The same for the plan's lessons in `table` (a class's table, or the plan's own), with the
// weekly count and presets the task gives it.
int SplitBlocks(const CScheduleTask& task, const CCourseInfo& plan, const CCourseTable& table);
// The plan's lessons in its class's table (the plan's own table when its class is gone): the
// committed tables (temp false) or the working copies.
int SplitBlocks(const CScheduleTask& task, const CCourseInfo& plan, bool temp);

// Whether the section after `slot` is the next one of the same segment of the same day.
inline bool FollowsInSegment(int slot, int next)
{
    return next == slot + 1 && next % zem::kSectionCount != 0;
}
