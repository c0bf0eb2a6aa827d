// The exclusions of the task's check: two mutually exclusive teachers never teach at once, and a
// class never has two subjects of one exclusive set on one day.
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include "base/Utility.h"
#include "platform/Text.h"

namespace validation {

namespace {

// Runs the two exclusion checks over the shared facts. It keeps only a reference, so the facts
// must outlive it.
class Exclusions {
public:
    explicit Exclusions(ValidationFacts& facts) : m_facts(facts) {}

    void Run()
    {
        CheckMutexTeachers();
        CheckMutexSubjects();
    }

private:
    void CheckMutexTeachers();
    void CheckMutexSubjects();
    unsigned WholeDays(int plan) const;

    ValidationFacts& m_facts;
};

// Two mutually exclusive teachers never teach in the same week at the same slot.
void Exclusions::CheckMutexTeachers()
{
    // The whole scan is skipped when the check is not wanted.
    if (!m_facts.Wants(kCheckMutexTeacher))
        return;
    // Each pair appears once, with a < b, as IndexPartners builds it.
    for (const auto& [a, b] : m_facts.mutexTeachers) {
        for (const int slot : m_facts.Slots()) {
            unsigned weeks = 0;
            std::vector<int> plans;
            for (int week = 0; week < 2; ++week) {
                // The occupancy entry is the first lesson booked for that teacher at the slot and
                // week, or -1 when there is none. So only that first lesson of each teacher is
                // named.
                const int first = m_facts.occupancy[m_facts.OccupancyIndex(m_facts.TeacherObject(a), slot, week)];
                const int second = m_facts.occupancy[m_facts.OccupancyIndex(m_facts.TeacherObject(b), slot, week)];
                // Only weeks in which both teachers teach count.
                if (first < 0 || second < 0)
                    continue;
                weeks |= 1u << week;
                // Plans are gathered across both weeks without repeats. For example, one plan met
                // in both weeks is listed once.
                for (const int lesson : {first, second})
                    if (std::find(plans.begin(), plans.end(), m_facts.lessons[lesson].plan) == plans.end())
                        plans.push_back(m_facts.lessons[lesson].plan);
            }
            // There is one report per pair and slot, with the clashing weeks combined into one
            // mask.
            if (weeks)
                m_facts.Report(kCheckMutexTeacher,
                               "mutually exclusive " + Named("teacher", *m_facts.teachers[a]) + " and " +
                                   Named("teacher", *m_facts.teachers[b]) + m_facts.At(slot, weeks) +
                                   "both teach: " + m_facts.PlansText(plans),
                               m_facts.teachers[a]->GetName() + "和" + m_facts.teachers[b]->GetName() +
                                   "是互斥教师，却在" + m_facts.SlotSaid(slot, weeks) + "同时上课：" +
                                   m_facts.PlansSaid(plans),
                               ViolationPlace{.slot = slot});
        }
    }
}

// A class never has two subjects of one exclusive set, in plans of the same kind, on one day.
void Exclusions::CheckMutexSubjects()
{
    if (!m_facts.Wants(kCheckMutexSubject))
        return;
    for (const auto* rule : SortedById<CMutexSubject>(m_facts.task.GetMutexSubjectList())) {
        for (int cls = 0; cls < static_cast<int>(m_facts.classes.size()); ++cls) {
            // Only classes for which WholeWeekOfClass holds are checked.
            if (!m_facts.WholeWeekOfClass(cls))
                continue;
            std::vector<int> members;
            // A stand-in's days are its plan's.
            for (const int p : m_facts.classPlans[cls])
                if (m_facts.Whole(p) == p &&
                    IsStringInArray(rule->GetSubjectArray(), m_facts.plans[p].course->GetSubjectId()))
                    members.push_back(p);
            for (std::size_t i = 0; i < members.size(); ++i)
                for (std::size_t j = i + 1; j < members.size(); ++j) {
                    const CCourseInfo& a = *m_facts.plans[members[i]].course;
                    const CCourseInfo& b = *m_facts.plans[members[j]].course;
                    // Plans of different kinds, or with the same subject (compared without case),
                    // are never exclusive.
                    if (a.GetType() != b.GetType() || zem::EqualsNoCase(a.GetSubjectId(), b.GetSubjectId()))
                        continue;
                    // For example, plans on days {0, 2} and {2} share day 2, which gives one
                    // report for that day.
                    const unsigned days = WholeDays(members[i]) & WholeDays(members[j]);
                    for (int day = 0; day < zem::kDayCount; ++day)
                        if (days & (1u << day))
                            m_facts.Report(kCheckMutexSubject,
                                           Named("class", *m_facts.classes[cls]) +
                                               zem::Format(" on day %d: subjects exclusive by rule %s: ", day,
                                                           rule->GetId().c_str()) +
                                               m_facts.PlansText({members[i], members[j]}),
                                           m_facts.classes[cls]->GetName() + m_facts.DaySaid(day) + "有互斥的科目：" +
                                               m_facts.PlansSaid({members[i], members[j]}),
                                           ViolationPlace{.cls = cls});
                }
        }
    }
}

unsigned Exclusions::WholeDays(int plan) const
{
    unsigned days = m_facts.plans[plan].days;
    for (const int standIn : m_facts.standInsOf[plan])
        days |= m_facts.plans[standIn].days;
    return days;
}

}  // namespace

void CheckExclusions(ValidationFacts& facts) { Exclusions(facts).Run(); }

}  // namespace validation
