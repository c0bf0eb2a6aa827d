// An exchange of two slots judged over what it changes.
#include "app/taskhelper/SwapJudgement.h"

#include "app/taskhelper/TaskHelper.h"

std::optional<ScheduleViolation> RuleASwapBreaks(CTaskHelper& helper, CCourseTable& table, const tagTABLE_NODE& a,
                                                 const tagTABLE_NODE& b, CMoveCheck& check,
                                                 const ViolationCounts& open, const ViolationCounts& now,
                                                 unsigned kept)
{
    // A swap of two slots is its own undo. The scope takes the plans whose cells at the two slots
    // the swap changed, so it holds all the swap changed.
    CMoveCheck::Scope scope = check.ScopeOf({a, b});
    helper.MoveNode(&table, a, b, nullptr, nullptr);
    check.Widen(scope);
    const ScheduleValidation after = check.Violations(scope);
    helper.MoveNode(&table, a, b, nullptr, nullptr);
    // The part before the move is the whole check's lines there: the tables are as `now` found them.
    return FirstBroughtByMove(open, now, after, [&] { return check.Within(scope, now.Violations()); }, kept);
}

ScheduleValidation WholeAfterSwap(CMoveCheck& check, CMoveCheck::Scope& scope, const ScheduleValidation& whole)
{
    check.Widen(scope);
    const ScheduleValidation after = check.Violations(scope);
    return WholeAfterMove(whole, check.Within(scope, whole), after);
}
