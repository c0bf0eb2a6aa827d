#pragma once
// The task's rules, family by family, as they stood at one moment, and a print of the lessons the
// plans hold: what tells a change of the rules themselves from a move of lessons. A rule moved
// under a lesson the user kept elsewhere breaks it anew at its new slot; a move that takes a
// lesson from one of its no-lesson times to another carries the violation along.
#include "base/ScheduleValidator.h"

#include <cstdint>
#include <string>
#include <vector>

class CScheduleTask;

namespace validation {
class ValidationFacts;
}

class CRulePrint {
public:
    CRulePrint() = default;
    // The lessons as the task's check read them (its facts' walk of the plans' tables, committed or
    // working), the rules as the task holds them.
    explicit CRulePrint(const validation::ValidationFacts& facts);

    // The checks (ScheduleCheck bits) whose rules differ from `before`'s, when the plans hold the
    // same lessons; none when a lesson moved, since a move takes its rules along (a row shift
    // moves the fixed times with the lessons).
    unsigned ChangedRulesSince(const CRulePrint& before) const;

private:
    std::vector<std::string> m_families;  // one text per family, in the order of the family table
    std::uint64_t m_lessons = 0;
};

// The task's check (ValidateSchedule over every rule) and the print of its rules from the one
// reading of the task: what a check before and after a change takes.
ScheduleValidation ValidateAndPrintRules(CScheduleTask& task, bool temp, const PlanStandIns& standIns,
                                         CRulePrint& rules);
