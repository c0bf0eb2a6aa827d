// The task's check over the slots and plans a move of lessons can change.
#include "base/MoveCheck.h"

#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include <algorithm>

CMoveCheck::CMoveCheck(CScheduleTask& task, bool temp)
    : m_facts(std::make_unique<validation::ValidationFacts>(task, temp, kAllTableChecks, PlanStandIns()))
{
}

CMoveCheck::~CMoveCheck() = default;

CMoveCheck::Scope CMoveCheck::ScopeOf(const std::vector<tagTABLE_NODE>& cells) const
{
    Scope scope;
    for (const tagTABLE_NODE& node : cells)
        if (const int slot = SlotOf(node);
            slot >= 0 && std::find(scope.periods.begin(), scope.periods.end(), slot) == scope.periods.end())
            scope.periods.push_back(slot);
    scope.plans.assign(m_facts->plans.size(), 0);
    for (std::size_t p = 0; p < m_facts->plans.size(); ++p) {
        const CCourseTable& table = m_facts->TableOf(*m_facts->plans[p].course);
        for (std::size_t i = 0; i < scope.periods.size(); ++i)
            if (const CCourseTableNode& cell = table.GetNodeOfSlot(scope.periods[i]); !cell.IsEmpty())
                scope.held.push_back({static_cast<int>(p), static_cast<int>(i), cell});
    }
    return scope;
}

void CMoveCheck::Widen(Scope& scope) const
{
    std::size_t next = 0;  // the held cells, in the order they were taken
    for (std::size_t p = 0; p < m_facts->plans.size(); ++p) {
        const CCourseTable& table = m_facts->TableOf(*m_facts->plans[p].course);
        for (std::size_t i = 0; i < scope.periods.size(); ++i) {
            const CCourseTableNode& cell = table.GetNodeOfSlot(scope.periods[i]);
            const bool wasHeld = next < scope.held.size() && scope.held[next].plan == static_cast<int>(p) &&
                                 scope.held[next].period == static_cast<int>(i);
            const bool changed = wasHeld ? !(scope.held[next].cell == cell) : !cell.IsEmpty();
            next += wasHeld ? 1 : 0;
            if (changed)
                scope.plans[p] = 1;
        }
    }
}

ScheduleValidation CMoveCheck::Violations(const Scope& scope)
{
    validation::ValidationScope within;
    within.periods.reset();
    for (const int slot : scope.periods)
        within.periods.set(static_cast<std::size_t>(slot));
    // Empty only when the task has no plan, where every plan is none.
    within.plans = scope.plans;
    m_facts->Rescope(std::move(within));
    return validation::CheckEveryFamily(*m_facts);
}

ScheduleValidation CMoveCheck::Whole(CRulePrint& rules)
{
    m_facts->Rescope(validation::ValidationScope{});
    rules = CRulePrint(*m_facts);
    return validation::CheckEveryFamily(*m_facts);
}
