#pragma once
// Whether an exchange of two slots of a class brings a broken rule, as a window judges the slots it
// offers a picked lesson: tried on the working tables and taken back, the task's check asked over
// what the exchange changes only (base/MoveCheck.h), with the verdict the whole check would give.
#include "base/ChangeCheck.h"
#include "base/MoveCheck.h"

#include <optional>

class CTaskHelper;

// The first rule the exchange of slots a and b of the class table (partners along) would break that
// the tables broke neither when the change began (`open`) nor now (`now`, the whole check's lines
// there), found by the check read over the task's working tables; none when it breaks none. Rules
// of the `kept` checks are the user's to keep. The tables are as they were after.
std::optional<ScheduleViolation> RuleASwapBreaks(CTaskHelper& helper, CCourseTable& table, const tagTABLE_NODE& a,
                                                 const tagTABLE_NODE& b, CMoveCheck& check,
                                                 const ViolationCounts& open, const ViolationCounts& now,
                                                 unsigned kept);

// What the whole check finds after an exchange of two slots, made since `scope` was taken
// (check.ScopeOf of the two before it), from what it found before (`whole`): the check is asked
// over what the exchange changed only, and whole's lines there are what it held before. The scope
// is widened to what the exchange changed.
ScheduleValidation WholeAfterSwap(CMoveCheck& check, CMoveCheck::Scope& scope, const ScheduleValidation& whole);
