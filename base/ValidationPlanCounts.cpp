// The counts of the task's check: no plan with more lessons than its weekly count, nor, with
// strict spreading, with more on a day than its daily maximum.
#include "base/GroupPresets.h"
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include "platform/Text.h"

#include <memory>

namespace validation {

namespace {

std::string CountText(int halfLessons) { return CWeekCount(halfLessons / 2, halfLessons % 2 != 0).ToString(); }

class PlanCounts {
public:
    explicit PlanCounts(ValidationFacts& facts) : m_facts(facts) {}

    void Run()
    {
        CheckWeekCounts();
        CheckDayMaximum();
    }

private:
    using Plan = ValidationFacts::Plan;

    void CheckWeekCounts();
    int WholeDayMaximum(int plan) const;
    void CheckDayMaximum();

    ValidationFacts& m_facts;
};

void PlanCounts::CheckWeekCounts()
{
    if (!m_facts.Wants(kCheckWeekCount))
        return;
    for (int p = 0; p < static_cast<int>(m_facts.plans.size()); ++p) {
        if (!m_facts.WholeWeekOf(p))
            continue;
        const CWeekCount& count = m_facts.plans[p].course->GetWeekCount();
        if (m_facts.plans[p].halfLessons > count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0))
            m_facts.Report(kCheckWeekCount,
                           m_facts.PlanText(p) + ": " + CountText(m_facts.plans[p].halfLessons) +
                               " lessons placed, more than its weekly " + count.ToString(),
                           m_facts.PlanSaid(p) + "排了 " + CountText(m_facts.plans[p].halfLessons) +
                               " 节课，多于周课时 " + count.ToString(),
                           ViolationPlace{.plan = p});
    }
}

// The daily maximum of the plan with the weekly counts of its stand-ins, which carry part of
// its week.
int PlanCounts::WholeDayMaximum(int plan) const
{
    const CCourseInfo& course = *m_facts.plans[plan].course;
    if (m_facts.standInsOf[plan].empty())
        return m_facts.task.GetOneDayMaxNodes(&course);
    std::unique_ptr<CCourseInfo> whole(course.Clone());
    for (const int standIn : m_facts.standInsOf[plan])
        whole->SetWeekCount(whole->GetWeekCount() + m_facts.plans[standIn].course->GetWeekCount());
    return m_facts.task.GetOneDayMaxNodes(whole.get());
}

// With strict spreading no plan has more lessons (slots in use) on a day than its daily
// maximum; a stand-in's lessons count as its plan's. Presets of its combined class that
// already pass it are the user's choice.
void PlanCounts::CheckDayMaximum()
{
    if (!m_facts.Wants(kCheckDayMaximum) || !m_facts.task.GetTaskSetting().GetStrictDistribution())
        return;
    for (int p = 0; p < static_cast<int>(m_facts.plans.size()); ++p) {
        if (m_facts.Whole(p) != p || !m_facts.WholeWeekOf(p))
            continue;  // counted with its plan, or not asked
        int lessons[zem::kDayCount] = {};
        int preset[zem::kDayCount] = {};
        SlotSet counted;  // both halves of a split cell are one slot in use
        auto count = [&](int q) {
            const Plan& plan = m_facts.plans[q];
            const SlotSet presets = GroupPresetSlots(m_facts.task, plan.course->GetId());
            for (int k = plan.firstLesson; k < plan.endLesson; ++k) {
                const int slot = m_facts.lessons[k].slot;
                if (counted[slot])
                    continue;
                counted.set(slot);
                ++lessons[slot / kSlotsPerDay];
                if (presets[slot])
                    ++preset[slot / kSlotsPerDay];
            }
        };
        count(p);
        for (const int standIn : m_facts.standInsOf[p])
            count(standIn);
        const int most = WholeDayMaximum(p);
        for (int day = 0; day < zem::kDayCount; ++day)
            if (lessons[day] > std::max(most, preset[day]))
                m_facts.Report(kCheckDayMaximum,
                               m_facts.PlanText(p) +
                                   zem::Format(" on day %d: %d lessons, at most %d a day", day, lessons[day], most),
                               m_facts.PlanSaid(p) + m_facts.DaySaid(day) +
                                   zem::Format("排了 %d 节，每天最多 %d 节", lessons[day], most),
                               ViolationPlace{.plan = p});
    }
}

}  // namespace

void CheckPlanCounts(ValidationFacts& facts) { PlanCounts(facts).Run(); }

}  // namespace validation
