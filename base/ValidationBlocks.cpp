// The blocks of the task's check: a plan's consecutive lessons stand as whole blocks, falling back
// to single lessons only where the plan has singles besides its blocks (base/PlanBlocks.h). A
// stand-in's lessons count as its plan's, so a substitute teaching one lesson of a block keeps it.
#include "base/GroupPresets.h"
#include "base/PlanBlocks.h"
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include "platform/Text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace validation {

namespace {

class Blocks {
public:
    explicit Blocks(ValidationFacts& facts) : m_facts(facts) {}

    void Run();

private:
    int WholeCount(int plan) const;
    void CollectSlots(int plan);
    void Report(int plan, int nodes, int split);

    ValidationFacts& m_facts;
    std::vector<std::pair<int, unsigned>> m_cells;  // slot and weeks of the plan's lessons
    std::vector<int> m_slots;                       // its whole-week lessons off its presets
};

void Blocks::Run()
{
    if (!m_facts.Wants(kCheckBlocks))
        return;
    for (int p = 0; p < static_cast<int>(m_facts.plans.size()); ++p) {
        if (m_facts.Whole(p) != p || !m_facts.WholeWeekOf(p) || m_facts.plans[p].course->GetContinuousNodes() < 2)
            continue;
        const BlockRule rule = BlockRuleOf(*m_facts.plans[p].course, WholeCount(p));
        if (rule.mayFallBack)
            continue;
        CollectSlots(p);
        if (const int split = SplitBlocks(rule, m_slots); split > 0)
            Report(p, rule.nodes, split);
    }
}

// The plan's weekly lessons with those its stand-ins carry.
int Blocks::WholeCount(int plan) const
{
    int count = m_facts.plans[plan].course->GetWeekCount().GetWholeCount();
    for (const int standIn : m_facts.standInsOf[plan])
        count += m_facts.plans[standIn].course->GetWeekCount().GetWholeCount();
    return count;
}

void Blocks::CollectSlots(int plan)
{
    m_cells.clear();
    auto add = [this](int q) {
        const ValidationFacts::Plan& lessons = m_facts.plans[q];
        for (int k = lessons.firstLesson; k < lessons.endLesson; ++k)
            m_cells.emplace_back(m_facts.lessons[k].slot, m_facts.lessons[k].weeks);
    };
    add(plan);
    for (const int standIn : m_facts.standInsOf[plan])
        add(standIn);
    if (!m_facts.standInsOf[plan].empty())
        std::sort(m_cells.begin(), m_cells.end());
    // A stand-in's presets are its plan's: one preset lesson for all of them.
    SlotSet presets = GroupPresetSlots(m_facts.task, m_facts.plans[plan].course->GetId());
    for (const int standIn : m_facts.standInsOf[plan])
        presets |= GroupPresetSlots(m_facts.task, m_facts.plans[standIn].course->GetId());
    m_slots.clear();
    for (std::size_t i = 0; i < m_cells.size();) {
        const int slot = m_cells[i].first;
        unsigned weeks = 0;
        for (; i < m_cells.size() && m_cells[i].first == slot; ++i)
            weeks |= m_cells[i].second;
        if (weeks == kEveryWeek && !presets[slot])
            m_slots.push_back(slot);
    }
}

// Names the lessons outside whole blocks: those of every run that is not a number of blocks.
void Blocks::Report(int plan, int nodes, int split)
{
    std::string text = m_facts.PlanText(plan) +
                       zem::Format(": %d of its blocks of %d consecutive lessons split, loose lessons", split, nodes);
    std::string said;
    std::size_t first = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (i + 1 < m_slots.size() && FollowsInSegment(m_slots[i], m_slots[i + 1]))
            continue;
        if ((i + 1 - first) % static_cast<std::size_t>(nodes) != 0)
            for (std::size_t k = first; k <= i; ++k) {
                text += " at " + SlotText(m_facts.task, m_slots[k]);
                said += (said.empty() ? "" : "、") + m_facts.SlotSaid(m_slots[k], kEveryWeek);
            }
        first = i + 1;
    }
    const std::string broken = split == 1 ? zem::Format("的 %d 节连排被拆开了", nodes)
                                          : zem::Format("有 %d 处 %d 节连排被拆开了", split, nodes);
    m_facts.Report(kCheckBlocks, std::move(text), m_facts.PlanSaid(plan) + broken + "：分开排在" + said,
                   ViolationPlace{.plan = plan});
}

}  // namespace

void CheckBlocks(ValidationFacts& facts) { Blocks(facts).Run(); }

}  // namespace validation
