// The times of the task's check: no lesson on a fixed no-lesson time of its class, teachers (their
// own or their groups'), subject or plan, nor on a slot the school week does not use, nor in a
// segment its kind of plan does not use; every preset slot holding its plan.
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include "base/Segment.h"

namespace validation {

namespace {

// Holds only a reference to the facts: it reads the lessons gathered once per check and reports
// into the facts, so one object serves one call of CheckFixedTimes.
class FixedTimes {
public:
    explicit FixedTimes(ValidationFacts& facts) : m_facts(facts) {}

    // Each lesson outside the scope's slots is skipped. Presets run once afterwards with their own
    // slot filter, because they come from the preset list, not from placed lessons.
    void Run()
    {
        for (const ValidationFacts::Placed& placed : m_facts.lessons) {
            if (!m_facts.AtSlot(placed.slot))
                continue;
            CheckTimes(placed);
            CheckSegment(placed);
        }
        CheckPresets();
    }

private:
    using Plan = ValidationFacts::Plan;
    using Placed = ValidationFacts::Placed;

    void CheckTimes(const Placed& placed);
    void CheckSegment(const Placed& placed);
    void CheckPresets();

    ValidationFacts& m_facts;
};

void FixedTimes::CheckTimes(const Placed& placed)
{
    const tagTABLE_NODE node = NodeOf(placed.slot);
    // An unused slot is reported with the school week's activity for that slot, in brackets, when
    // it has one.
    if (m_facts.Wants(kCheckUnavailable) && !m_facts.available[placed.slot]) {
        const std::string& activity = m_facts.task.GetActivities().GetActivity(node);
        m_facts.Report(kCheckUnavailable,
                       m_facts.PlanText(placed.plan) + m_facts.At(placed.slot, placed.weeks) +
                           "not a lesson time of the school week" + (activity.empty() ? "" : " (" + activity + ")"),
                       m_facts.PlanSaid(placed.plan) + "排在" + m_facts.SlotSaid(placed.slot, placed.weeks) +
                           "，这不是上课时间" + (activity.empty() ? "" : "（" + activity + "）"),
                       ViolationPlace{.slot = placed.slot});
    }
    if (!m_facts.Wants(kCheckFixedTime))
        return;
    const Plan& plan = m_facts.plans[placed.plan];
    // Collects the distinct fixed-time entries the slot falls in, so an entry reached through more
    // than one owner is reported once for the lesson.
    std::vector<int> broken;
    // A negative index means that owner has no fixed time.
    auto test = [&](int fixed) {
        if (fixed >= 0 && m_facts.fixedTimes[fixed].slots.test(placed.slot) &&
            std::find(broken.begin(), broken.end(), fixed) == broken.end())
            broken.push_back(fixed);
    };
    // A plan whose class is gone (cls -1) skips the class's fixed time.
    if (plan.cls >= 0)
        test(m_facts.classFixed[plan.cls]);
    // Each teacher brings its own fixed time and those of its groups.
    for (const int teacher : plan.teachers) {
        test(m_facts.teacherFixed[teacher]);
        for (const int fixed : m_facts.teacherGroupFixed[teacher])
            test(fixed);
    }
    test(plan.subjectFixed);
    test(plan.courseFixed);
    // Each entry gives one report, naming that entry's own activity for the slot, not the school
    // week's.
    for (const int fixed : broken) {
        const std::string& activity = m_facts.fixedTimes[fixed].entry->GetActivities().GetActivity(node);
        m_facts.Report(kCheckFixedTime,
                       m_facts.PlanText(placed.plan) + m_facts.At(placed.slot, placed.weeks) +
                           "a fixed no-lesson time of " + m_facts.fixedTimes[fixed].owner +
                           (activity.empty() ? "" : " (" + activity + ")"),
                       m_facts.PlanSaid(placed.plan) + "排在" + m_facts.SlotSaid(placed.slot, placed.weeks) + "，这是" +
                           m_facts.fixedTimes[fixed].ownerSaid + "的固定不排课时间" +
                           (activity.empty() ? "" : "（" + activity + "）"),
                       ViolationPlace{.slot = placed.slot});
    }
}

void FixedTimes::CheckSegment(const Placed& placed)
{
    const int segment = NodeOf(placed.slot).segment;
    const _CourseType type = m_facts.plans[placed.plan].course->GetType();
    const char* fault = nullptr;
    const char* said = nullptr;
    // The first case that matches wins: morning reading outside its segment, self-study outside
    // evening study, or any other type in a segment IsRegularSegment rejects.
    if (type == COURSE_TYPE_MORNING_READING && segment != zem::kMorningReading) {
        fault = "a morning-reading lesson outside the morning-reading segment";
        said = "，早读课只能排在早读时段";
    } else if (type == COURSE_TYPE_SELF_STUDY && segment != zem::kEveningStudy) {
        fault = "an evening self-study lesson outside the evening self-study segment";
        said = "，晚自习只能排在晚自习时段";
    } else if (type != COURSE_TYPE_MORNING_READING && type != COURSE_TYPE_SELF_STUDY &&
               !zem::IsRegularSegment(segment)) {
        fault = "a teaching lesson in the morning-reading or evening self-study segment";
        said = "，授课不能排在早读或晚自习时段";
    }
    if (fault)
        m_facts.Report(kCheckSegment, m_facts.PlanText(placed.plan) + m_facts.At(placed.slot, placed.weeks) + fault,
                       m_facts.PlanSaid(placed.plan) + "排在" + m_facts.SlotSaid(placed.slot, placed.weeks) + said,
                       ViolationPlace{.slot = placed.slot});
}

// Every preset slot holds its plan in the class's table (the plan's own table when the class
// is gone).
void FixedTimes::CheckPresets()
{
    if (!m_facts.Wants(kCheckPreset))
        return;
    for (std::size_t k = 0; k < m_facts.presets.size(); ++k) {
        const CCoursePreset* preset = m_facts.presets[k];
        // A preset whose plan was not found (-1) is skipped.
        const int p = m_facts.presetPlans[k];
        if (p < 0)
            continue;
        const Plan& plan = m_facts.plans[p];
        // The class's table is read, or the plan's own table when it has no class.
        const CZemTableObject& holder =
            plan.cls >= 0 ? static_cast<const CZemTableObject&>(*m_facts.classes[plan.cls]) : *plan.course;
        for (const tagTABLE_NODE& node : preset->GetNodeList()) {
            // A node with no slot (SlotOf below 0) is still checked; only slots outside the scope
            // are skipped.
            if (SlotOf(node) >= 0 && !m_facts.AtSlot(SlotOf(node)))
                continue;
            const CCourseTableNode& cell = m_facts.TableOf(holder).GetNode(node);
            std::vector<zem::IdHandle> held;
            // Half 1 is always read and half 2 only in a split cell, so the plan passes when
            // either half holds it.
            cell.GetCourseHandles(held, 1);
            if (cell.IsInterleave())
                cell.GetCourseHandles(held, 2);
            // The report names the slot for every week, since a preset takes the whole cell.
            if (std::find(held.begin(), held.end(), plan.handle) == held.end())
                m_facts.Report(kCheckPreset,
                               "preset of " + m_facts.PlanText(p) + " at " + SlotText(m_facts.task, SlotOf(node)) +
                                   ": not in the table of " +
                                   (plan.cls >= 0 ? Named("class", *m_facts.classes[plan.cls]) : "the plan") +
                                   HoldsText(cell, 1),
                               m_facts.PlanSaid(p) + "预排在" + m_facts.SlotSaid(SlotOf(node), kEveryWeek) +
                                   "，课表上那里没有这节课",
                               ViolationPlace{.slot = SlotOf(node)});
        }
    }
}

}  // namespace

void CheckFixedTimes(ValidationFacts& facts) { FixedTimes(facts).Run(); }

}  // namespace validation
