#pragma once
// How a plan's consecutive lessons must lie: whole blocks of its continuous length, falling back to
// shorter pieces only where its weekly count leaves single lessons beside its blocks, as the engine
// places them. The repair, the passes and the benchmarks read blocks through this one rule.
class CCourseInfo;

struct PlanBlockRule {
    int length = 1;        // a block's lessons; 1 for a plan without blocks
    int extraSingles = 0;  // single lessons the plan may have besides its blocks
    int remainder = 0;     // the length of the one shorter block a weekly count not a multiple leaves
    // True when a lesson may lie outside a whole block whatever the others do.
    bool Loose() const { return length < 2 || extraSingles > 0; }
};

PlanBlockRule BlockRuleOf(const CCourseInfo& plan);

// Whole-week lessons of the plan in its own table (working or committed) that lie in pieces
// shorter than a block, beyond the one shorter block its weekly count may leave: 0 when every
// block is whole.
int SplitBlockLessons(const CCourseInfo& plan, bool temp);
