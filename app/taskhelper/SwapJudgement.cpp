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
    return FirstBroughtByMove(open, now, after, [&] { return check.Violations(scope); }, kept);
}

ScheduleValidation WholeAfterSwap(CTaskHelper& helper, CCourseTable& table, const tagTABLE_NODE& a,
                                  const tagTABLE_NODE& b, CMoveCheck& check, CMoveCheck::Scope& scope,
                                  const ScheduleValidation& whole)
{
    check.Widen(scope);
    const ScheduleValidation after = check.Violations(scope);
    helper.MoveNode(&table, a, b, nullptr, nullptr);
    const ScheduleValidation before = check.Violations(scope);
    helper.MoveNode(&table, a, b, nullptr, nullptr);
    return WholeAfterMove(whole, before, after);
}
