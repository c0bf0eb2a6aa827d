#pragma once
// The task's check asked over what a move of lessons between slots can change, for a window that
// judges many moves in turn: the rules bound to the slots over every object there, and the whole
// weeks of the plans whose lessons there the move changed. What it finds differs from what the
// whole check finds only by what the move leaves as it was, so what a move brings
// (FirstBroughtByMove, ChangeCheck.h) is the same whichever of the two is asked.
#include "base/RulePrint.h"
#include "base/ScheduleValidator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace validation {
class ValidationFacts;
}

class CMoveCheck {
public:
    // The part of the tables a move is judged over.
    struct Scope {
        struct Held {
            int plan;
            int period;  // in periods
            CCourseTableNode cell;
        };
        std::vector<int> periods;         // slot numbers
        std::vector<std::uint8_t> plans;  // by the check's number of the plan: whole weeks asked
        std::vector<Held> held;           // the plans' cells at the slots that held something, in order
        // With the holders read: the plans whose tables held something at the slots, in order;
        // a move between the slots changes no other plan's table.
        std::vector<int> holders;
        bool narrowed = false;  // every plan when not
    };

    // Reads the task's objects, plans and rules once, over the committed tables (temp false) or the
    // working copies: those must stay as they are while the check lives; the tables may change.
    CMoveCheck(CScheduleTask& task, bool temp);
    ~CMoveCheck();
    CMoveCheck(const CMoveCheck&) = delete;
    CMoveCheck& operator=(const CMoveCheck&) = delete;

    // Reads which plans' tables hold something at each slot, for the scopes taken from the tables
    // as they are now: a pick's, whose moves are each taken back. Read once until forgotten.
    void ReadHolders();
    // The move the scope was taken for was kept: the holders at its slots are read again.
    void Moved(const Scope& scope);
    // The tables changed otherwise: scopes look at every plan until the holders are read again.
    void ForgetHolders() { m_holdersRead = false; }
    // The slots, with the plans' cells there as they are now: taken before the move.
    Scope ScopeOf(const std::vector<tagTABLE_NODE>& cells) const;
    // Adds the plans whose cells at the scope's slots differ now: asked after the move, the scope
    // holds everything the move changed.
    void Widen(Scope& scope) const;
    // What the check finds within the scope in the tables as they are now.
    ScheduleValidation Violations(const Scope& scope);
    // What Violations(scope) would find in the tables as they are now, taken from what the whole
    // check found there (`whole`, by this check or one over the same task) without asking again.
    ScheduleValidation Within(const Scope& scope, const ScheduleValidation& whole) const;
    // What the whole check finds in the tables as they are now, and the print of its rules: the
    // task's check without reading the objects, plans and rules again.
    ScheduleValidation Whole(CRulePrint& rules);

private:
    // Calls visit(plan) for each plan the scope may change, in order.
    template <class Visit>
    void ForEachPlan(const Scope& scope, Visit visit) const;

    std::unique_ptr<validation::ValidationFacts> m_facts;
    std::vector<std::vector<int>> m_holders;  // by slot: the plans whose tables hold something there
    bool m_holdersRead = false;
};
