// The task's check: the facts read once, each family of rules over them, and the record of what
// they found.
#include "base/ScheduleValidator.h"

#include "base/RulePrint.h"
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"
#include "platform/Text.h"

#include <algorithm>

const char* ScheduleCheckName(ScheduleCheck check)
{
    // Only single check values match; a mask of several bits falls through to the empty tag.
    switch (check) {
    case kCheckDoubleBooking:
        return "double-booking";
    case kCheckRoomCapacity:
        return "room-capacity";
    case kCheckFixedTime:
        return "fixed-time";
    case kCheckUnavailable:
        return "unavailable";
    case kCheckPreset:
        return "preset";
    case kCheckCombined:
        return "combined";
    case kCheckHalves:
        return "halves";
    case kCheckWeekCount:
        return "week-count";
    case kCheckSegment:
        return "segment";
    case kCheckConsistency:
        return "consistency";
    case kCheckMutexTeacher:
        return "mutex-teacher";
    case kCheckMutexSubject:
        return "mutex-subject";
    case kCheckCountChanged:
        return "count-changed";
    case kCheckReopen:
        return "reopen";
    case kCheckDayMaximum:
        return "day-maximum";
    case kCheckBlocks:
        return "blocks";
    }
    return "";
}

void ScheduleValidation::Append(const ScheduleValidation& other)
{
    // The other's violations follow this one's, in their own order.
    m_violations.insert(m_violations.end(), other.m_violations.begin(), other.m_violations.end());
}

std::size_t ScheduleValidation::Count(ScheduleCheck check) const
{
    return static_cast<std::size_t>(std::count_if(m_violations.begin(), m_violations.end(),
                                                  [check](const ScheduleViolation& v) { return v.check == check; }));
}

unsigned ScheduleValidation::Checks() const
{
    unsigned checks = 0;
    for (const ScheduleViolation& violation : m_violations)
        checks |= violation.check;
    return checks;
}

std::string ScheduleValidation::Text() const
{
    std::string text;
    for (const ScheduleViolation& violation : m_violations)
        text += std::string("[") + ScheduleCheckName(violation.check) + "] " + violation.text + "\n";
    return text;
}

std::string ScheduleValidation::Said(std::size_t most) const
{
    std::string text;
    // The user sentence is preferred and the log text stands in when it is empty. For example, 12
    // violations with `most` 10 give ten lines and "……另有 2 处".
    for (std::size_t i = 0; i < m_violations.size() && i < most; ++i)
        text += (m_violations[i].said.empty() ? m_violations[i].text : m_violations[i].said) + "\n";
    if (m_violations.size() > most)
        text += zem::Format("……另有 %zu 处\n", m_violations.size() - most);
    return text;
}

void ScheduleValidation::SortByCheck()
{
    // A stable sort keeps each family's order of discovery within a check.
    std::stable_sort(m_violations.begin(), m_violations.end(),
                     [](const ScheduleViolation& a, const ScheduleViolation& b) { return a.check < b.check; });
}

namespace {

// The families of rules, each over the facts in turn; a new family is one more entry.
constexpr void (*kFamilies[])(validation::ValidationFacts&) = {
    validation::CheckBookings,
    validation::CheckFixedTimes,
    validation::CheckPlanCounts,
    validation::CheckExclusions,
    validation::CheckBlocks,
};

}  // namespace

ScheduleValidation validation::CheckEveryFamily(ValidationFacts& facts)
{
    // The families run in table order over the same facts, each adding to facts.violations.
    for (const auto check : kFamilies)
        check(facts);
    facts.violations.SortByCheck();
    // The violations are moved out, so the facts carry none afterwards and should not be checked
    // again.
    return std::move(facts.violations);
}

std::map<std::string, CWeekCount> LessonsNotPlaced(CScheduleTask& task, bool temp)
{
    std::map<std::string, CWeekCount> notPlaced;
    std::vector<CCourseInfo*> plans;
    task.GetFullCourseList(plans);
    for (const CCourseInfo* plan : plans) {
        const CCourseTable& table = plan->GetTable(temp);
        // A plan id that was never interned skips the loop, so its whole weekly count is reported
        // missing.
        const zem::IdHandle id = zem::FindId(plan->GetId());
        int halves = 0;  // lessons placed, in half lessons
        for (int slot = 0; slot < zem::kSlotCount && id != zem::kNoId; ++slot) {
            const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
            if (!CTimeTable::IsUsedStatus(table.GetValues()[slot]))
                continue;
            // A whole cell counts two halves if half 1 holds the plan; an interleaved cell counts
            // one for each half that does.
            if (!cell.IsInterleave())
                halves += cell.data(1).GetCourseHandle() == id ? 2 : 0;
            else
                halves += (cell.data(1).GetCourseHandle() == id) + (cell.data(2).GetCourseHandle() == id);
        }
        const CWeekCount& count = plan->GetWeekCount();
        // For example, 3 whole lessons plus a half lesson ask for 7 halves. With 4 placed, 3 are
        // missing, which gives CWeekCount(1, true).
        const int missing = count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0) - halves;
        if (missing > 0)
            notPlaced[plan->GetId()] = CWeekCount(missing / 2, missing % 2 != 0);
    }
    return notPlaced;
}

ScheduleValidation ValidateSchedule(CScheduleTask& task, bool temp, unsigned checks, const PlanStandIns& standIns)
{
    validation::ValidationFacts facts(task, temp, checks, standIns);
    return validation::CheckEveryFamily(facts);
}

ScheduleValidation ValidateAndPrintRules(CScheduleTask& task, bool temp, const PlanStandIns& standIns,
                                         CRulePrint& rules)
{
    validation::ValidationFacts facts(task, temp, kAllTableChecks, standIns);
    // Every check is forced, and the rule printout is built from the facts before any family adds
    // violations.
    rules = CRulePrint(facts);
    return validation::CheckEveryFamily(facts);
}
