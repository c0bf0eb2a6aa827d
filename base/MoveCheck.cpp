// The task's check over the slots and plans a move of lessons can change.
#include "base/MoveCheck.h"

#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include <algorithm>

// The facts over every table check (kAllTableChecks) are built once here. Every later check only
// rescopes them.
CMoveCheck::CMoveCheck(CScheduleTask& task, bool temp)
    : m_facts(std::make_unique<validation::ValidationFacts>(task, temp, kAllTableChecks, PlanStandIns()))
{
}

CMoveCheck::~CMoveCheck() = default;

void CMoveCheck::ReadHolders()
{
    if (m_holdersRead)
        return;
    // Every slot's list is reset, so a read after ForgetHolders starts from empty lists.
    m_holders.assign(zem::kSlotCount, {});
    for (std::size_t p = 0; p < m_facts->plans.size(); ++p) {
        const CCourseTable& table = m_facts->TableOf(*m_facts->plans[p].course);
        const CTimeTable::Status* statuses = table.GetValues();
        // A row never written holds nothing but its statuses.
        const CCourseTableNode& unwritten = table.GetNodeOfSlot(-1);
        for (int first = 0; first < zem::kSlotCount; first += zem::kSectionCount) {
            // A row of kSectionCount slots whose first node is the shared node of slot -1 was
            // never written. All of its slots are then judged against that one node instead of
            // being fetched one by one.
            const bool written = &table.GetNodeOfSlot(first) != &unwritten;
            for (int slot = first; slot < first + zem::kSectionCount; ++slot)
                if (validation::ValidationFacts::Holds(statuses[slot], written ? table.GetNodeOfSlot(slot) : unwritten))
                    m_holders[static_cast<std::size_t>(slot)].push_back(static_cast<int>(p));
        }
    }
    m_holdersRead = true;
}

void CMoveCheck::Moved(const Scope& scope)
{
    // A scope taken while the holders were unread cannot update them one slot at a time, so they
    // are dropped. The next ReadHolders then reads every slot again.
    if (!m_holdersRead || !scope.narrowed) {
        ForgetHolders();
        return;
    }
    for (const int slot : scope.periods) {
        std::vector<int>& holders = m_holders[static_cast<std::size_t>(slot)];
        holders.clear();
        // Only the scope's holders are asked again, because the move changed no other plan's
        // table. Their ascending order keeps each slot's list sorted.
        for (const int p : scope.holders) {
            const CCourseTable& table = m_facts->TableOf(*m_facts->plans[static_cast<std::size_t>(p)].course);
            if (validation::ValidationFacts::Holds(table.GetValues()[slot], table.GetNodeOfSlot(slot)))
                holders.push_back(p);
        }
    }
}

template <class Visit>
void CMoveCheck::ForEachPlan(const Scope& scope, Visit visit) const
{
    // Holders are sorted, so both branches visit plans in ascending order. Widen relies on this to
    // walk `held` in step with ScopeOf.
    if (scope.narrowed) {
        for (const int p : scope.holders)
            visit(static_cast<std::size_t>(p));
        return;
    }
    for (std::size_t p = 0; p < m_facts->plans.size(); ++p)
        visit(p);
}

CMoveCheck::Scope CMoveCheck::ScopeOf(const std::vector<tagTABLE_NODE>& cells) const
{
    Scope scope;
    for (const tagTABLE_NODE& node : cells)
        if (const int slot = SlotOf(node);
            slot >= 0 && std::find(scope.periods.begin(), scope.periods.end(), slot) == scope.periods.end())
            scope.periods.push_back(slot);
    scope.plans.assign(m_facts->plans.size(), 0);
    if (m_holdersRead) {
        for (const int slot : scope.periods)
            scope.holders.insert(scope.holders.end(), m_holders[static_cast<std::size_t>(slot)].begin(),
                                 m_holders[static_cast<std::size_t>(slot)].end());
        // The per-slot lists are merged into one ascending list with no repeats. For example,
        // slots holding {1,3} and {3,4} give {1,3,4}.
        std::sort(scope.holders.begin(), scope.holders.end());
        scope.holders.erase(std::unique(scope.holders.begin(), scope.holders.end()), scope.holders.end());
        scope.narrowed = true;
    }
    // Held cells are recorded plan by plan and, within a plan, in period order. Widen depends on
    // exactly this order.
    ForEachPlan(scope, [&](std::size_t p) {
        const CCourseTable& table = m_facts->TableOf(*m_facts->plans[p].course);
        for (std::size_t i = 0; i < scope.periods.size(); ++i)
            if (const CCourseTableNode& cell = table.GetNodeOfSlot(scope.periods[i]); !cell.IsEmpty())
                scope.held.push_back({static_cast<int>(p), static_cast<int>(i), cell});
    });
    return scope;
}

void CMoveCheck::Widen(Scope& scope) const
{
    std::size_t next = 0;  // the held cells, in the order they were taken
    ForEachPlan(scope, [&](std::size_t p) {
        const CCourseTable& table = m_facts->TableOf(*m_facts->plans[p].course);
        for (std::size_t i = 0; i < scope.periods.size(); ++i) {
            const CCourseTableNode& cell = table.GetNodeOfSlot(scope.periods[i]);
            // Because Widen walks plans and periods in the same order as ScopeOf, the next held
            // entry matches exactly when this (plan, period) held a cell before the move.
            const bool wasHeld = next < scope.held.size() && scope.held[next].plan == static_cast<int>(p) &&
                                 scope.held[next].period == static_cast<int>(i);
            // For example, a plan that held a cell at period 0 and now has an empty cell there has
            // changed. A cell that was empty before counts as changed only if it now holds
            // something.
            const bool changed = wasHeld ? !(scope.held[next].cell == cell) : !cell.IsEmpty();
            next += wasHeld ? 1 : 0;
            if (changed)
                scope.plans[p] = 1;
        }
    });
}

ScheduleValidation CMoveCheck::Violations(const Scope& scope)
{
    validation::ValidationScope within;
    // All period bits are cleared first, so only the scope's slots are set.
    within.periods.reset();
    for (const int slot : scope.periods)
        within.periods.set(static_cast<std::size_t>(slot));
    // Empty only when the task has no plan, where every plan is none.
    within.plans = scope.plans;
    // An unnarrowed scope leaves holders empty.
    if (scope.narrowed) {
        within.holders.assign(m_facts->plans.size(), 0);
        for (const int p : scope.holders)
            within.holders[static_cast<std::size_t>(p)] = 1;
    }
    // The facts keep this scope for every later check until Rescope is called again; Whole resets
    // them to the default scope.
    m_facts->Rescope(std::move(within));
    return validation::CheckEveryFamily(*m_facts);
}

ScheduleValidation CMoveCheck::Within(const Scope& scope, const ScheduleValidation& whole) const
{
    validation::ValidationScope asked;
    asked.periods.reset();
    for (const int slot : scope.periods)
        asked.periods.set(static_cast<std::size_t>(slot));
    asked.plans = scope.plans;
    std::vector<std::uint8_t> classes;
    // Widen is asked only when there are plans to widen from; otherwise classes stays empty.
    if (!asked.plans.empty())
        m_facts->Widen(asked.plans, classes);
    ScheduleValidation within;
    for (const ScheduleViolation& violation : whole.Violations())
        if (validation::ValidationFacts::Within(asked, classes, violation.place))
            within.Add(violation);
    return within;
}

ScheduleValidation CMoveCheck::Whole(CRulePrint& rules)
{
    m_facts->Rescope(validation::ValidationScope{});
    // The rule print is built from the facts after they have been reset to the default scope.
    rules = CRulePrint(*m_facts);
    return validation::CheckEveryFamily(*m_facts);
}
