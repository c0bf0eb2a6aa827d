#pragma once
// Every change of a task's plans or timetables asks the task's own rules before and after it: a
// rule the change broke is refused and named, or listed in the change's message, never met by a
// bare success. A violation the task had before the change is not the change's.
#include "base/RulePrint.h"
#include "base/ScheduleValidator.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CScheduleTask;

// The checks whose findings are records, not rules: a split cell holding one plan twice, class,
// teacher and room tables that disagree, a combined class placed apart. A user may never keep
// one: a change that leaves one wrong is refused, whatever it may keep of the rules.
constexpr unsigned kRecordChecks = kCheckHalves | kCheckConsistency | kCheckCombined;

// What a change brought, found after it.
struct ChangeFindings {
    ScheduleValidation broken;        // rules broken now that were kept before
    ScheduleValidation records;       // records wrong now that were right before (kRecordChecks)
    ScheduleValidation counts;        // plans whose weekly count a change that keeps plans changed
    std::vector<std::string> limits;  // limits of base/TaskLimits the task passes now

    bool IsClean() const { return broken.IsClean() && records.IsClean() && counts.IsClean() && limits.empty(); }
    // Whether the change must be put back whatever its user may knowingly keep: a record left wrong, a
    // count changed that the change keeps, a limit passed.
    bool Refuses() const { return !records.IsClean() || !counts.IsClean() || !limits.empty(); }
    // The user's lines: the limits, the records, the changed counts, then the broken rules; the
    // first `most` of each and a line saying how many more.
    std::string Said(std::size_t most = 10) const;
    // Every line: a change that went on, or that the user is asked to keep, names each rule it
    // broke, however many.
    std::string SaidEvery() const;
};

// What a change the user asked for may break knowingly where it puts lessons: a block of
// consecutive lessons split. Such a change goes on and names each; other rules it broke are its
// own to refuse or ask about.
constexpr unsigned kChecksAChangeMayKeep = kCheckBlocks;
// Takes the violations of `checks` out of the findings' broken rules and returns them.
ScheduleValidation TakeBroken(ChangeFindings& findings, unsigned checks);
// The findings of a change by hand without what its user may keep (kChecksAChangeMayKeep): what
// leaves it unresolved.
ChangeFindings WithoutWhatAChangeMayKeep(ChangeFindings findings);

// The violations of `after` that `before` did not have. A violation is the same wherever its
// lessons went (a day swap or a row shift takes a rule the task broke along with its lessons), so
// violations are compared by what they name without their slot (their key where they have one);
// each counts once. Those of the checks in `atTheirSlot`, whose rules the change itself changed,
// are compared with their slot: a rule moved onto a lesson breaks it anew.
ScheduleValidation NewViolations(const ScheduleValidation& before, const ScheduleValidation& after,
                                 unsigned atTheirSlot = 0);

// The violations of one state of the tables, counted line by line and by what they name without
// their slot, as NewViolations compares them.
class ViolationCounts {
public:
    ViolationCounts() = default;
    explicit ViolationCounts(ScheduleValidation violations);
    int Lines(const ScheduleViolation& violation) const;
    // Keyed on first use, check by check: a key costs a walk of its text, and many states are
    // never asked, or asked of one check.
    int Count(const std::string& key) const;
    const ScheduleValidation& Violations() const { return m_violations; }

private:
    ScheduleValidation m_violations;
    std::unordered_map<std::string, int> m_lines;
    mutable std::unordered_map<std::string, int> m_keys;
    mutable unsigned m_keyed = 0;  // the checks whose lines are keyed
};

// The first violation a move of lessons brings: one the check finds after the move (`after`) that
// it did not find before it, of a kind the tables then hold more of than both when the change began
// (`open`) and before the move (`now`, over the whole tables). `after` and `before` (asked only
// when needed, in the tables as they were before the move) are over the whole tables, or over any
// part of them that holds all the move changed (CMoveCheck). Violations of the `kept` checks are
// the user's to keep. None when the move brings none. A move changes no rule, so violations are
// compared without their slot: one carried along with its lesson is not brought.
std::optional<ScheduleViolation> FirstBroughtByMove(const ViolationCounts& open, const ViolationCounts& now,
                                                    const ScheduleValidation& after,
                                                    const std::function<ScheduleValidation()>& before,
                                                    unsigned kept);

// What the whole check finds after a move, from what it found before (`whole`) and what the check
// over the move's part found before and after it (`partBefore`, `partAfter`, over one scope): the
// lines the part lost go, those it gained come, at the end of their check's lines; the lines
// outside the part are the move's to keep as they were.
ScheduleValidation WholeAfterMove(const ScheduleValidation& whole, const ScheduleValidation& partBefore,
                                  const ScheduleValidation& partAfter);

class CChangeCheck {
public:
    // Whether the change may change the plans' weekly counts (a plan edit, an import of plans), or
    // may add and remove plans with the objects it adds and removes (a basic-data page), every plan
    // it keeps keeping its count; or that and plan a class a subject it was not taught, or was by
    // other teachers (a reverse import), never growing what a teacher taught it.
    enum class Plans { Kept, Edited, KeptWhereTheyStay, KeptOrNewSubjects };

    // Takes the state before the change: what the rules find over the committed tables (temp
    // false) or the working copies the change works on (temp true), and each plan's weekly count.
    // `standIns`: the plans that stand for others in the task as it is.
    CChangeCheck(CScheduleTask& task, bool temp, Plans plans = Plans::Kept, const PlanStandIns& standIns = {});
    // The same from what the whole check already found over those tables, without stand-ins, and
    // the print of the rules it read (CMoveCheck::Whole): the task's tables are not read again.
    CChangeCheck(CScheduleTask& task, bool temp, ScheduleValidation before, CRulePrint rules,
                 Plans plans = Plans::Kept);

    // Asks the rules again, over the same tables: what the change brought. `standIns`: those of
    // the state before and those the change made.
    ChangeFindings Findings(const PlanStandIns& standIns = {}) const { return FindingsOver(m_temp, standIns); }
    // The same over the working copies, for a change made there before it is committed: the state
    // before was taken over the committed tables, which the working copies then equalled.
    // `found`, when given, gets every violation the check found there.
    ChangeFindings FindingsInWorkingTables(const PlanStandIns& standIns = {}, ScheduleValidation* found = nullptr) const
    {
        return FindingsOver(true, standIns, found);
    }
    // The same from what the whole check found over the working copies and the print of the rules
    // it read (CMoveCheck::Whole).
    ChangeFindings FindingsOf(const ScheduleValidation& after, const CRulePrint& rules) const;
    // The same for a change that only moved lessons, which changes no rule.
    ChangeFindings FindingsOfMoves(const ScheduleValidation& after) const { return FindingsOf(after, 0u); }
    // What the rules found in the state before the change.
    const ScheduleValidation& Before() const { return m_before; }
    // Only what the change did to the plans' weekly counts and to the task's limits, without asking
    // the rules again: enough to tell whether a whole result must be refused.
    ChangeFindings CountsAndLimits() const;

private:
    // `changedRules`: the checks whose rules the change changed, whose violations count at their slot.
    ChangeFindings FindingsOf(const ScheduleValidation& after, unsigned changedRules) const;
    ChangeFindings FindingsOver(bool temp, const PlanStandIns& standIns, ScheduleValidation* found = nullptr) const;

    CScheduleTask& m_task;
    bool m_temp;
    Plans m_plans;
    ScheduleValidation m_before;
    PlanCountSnapshot m_counts;
    // KeptWhereTheyStay and KeptOrNewSubjects: each class's weekly lessons of each subject and plan
    // kind (and teacher, for KeptOrNewSubjects), in halves, so that a plan added beside a kept one
    // cannot grow them unseen.
    std::map<std::string, int> m_subjectHalves;
    CRulePrint m_rules;
};

// The user's message for a change refused: the change has been undone, and why.
std::string RefusedChangeText(const ChangeFindings& findings);
// The user's message for a change that went on but broke rules: every one of them.
std::string KeptChangeText(const ChangeFindings& findings);
// The user's message for a save refused over what no change may keep (findings.Refuses()).
std::string RefusedSaveText(const ChangeFindings& findings);
// The question of a save that would keep rules broken, each named: 是 keeps them.
std::string KeepBrokenRulesQuestion(const ChangeFindings& findings);
// The same for an import: "导入" where the adjustment's texts say "调整".
std::string RefusedImportText(const ChangeFindings& findings);
std::string KeptImportText(const ChangeFindings& findings);
