#include "app/taskhelper/UnplaceableLessons.h"

#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"

#include "base/SchoolStructure.h"
#include "base/TableNode.h"
#include "core/Core.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kSlotsPerDay = zem::kSlotCount / zem::kDayCount;

using DayCounts = std::array<int, zem::kDayCount>;

const std::array<SlotSet, zem::kDayCount>& DayMasks()
{
    static const std::array<SlotSet, zem::kDayCount> masks = [] {
        std::array<SlotSet, zem::kDayCount> out;
        for (int slot = 0; slot < zem::kSlotCount; ++slot)
            out[static_cast<std::size_t>(slot / kSlotsPerDay)].set(static_cast<std::size_t>(slot));
        return out;
    }();
    return masks;
}

// What the plans of one teacher or class need on each day, and the periods where they may go.
struct Resource {
    DayCounts needed{};
    SlotSet open;
};

// A plan with its partners, as the tables hold it: one lesson at a slot for all of them.
struct Group {
    std::vector<const CPlanRules*> members;
    SlotSet allowed;
    int lessons = 0;
    int dayMax = 0;
};

// Only whole-week single lessons of plans that may be placed count: blocks, half weeks and presets
// have rules of their own, and leaving them out only makes the bound smaller.
bool Counts(const CPlanRules& plan, const CAutoRange* range)
{
    const CCourseInfo& course = *plan.plan;
    return plan.complete && plan.cls && !course.GetWeekCount().HasHalfNode() && course.GetContinuousNodes() < 2 &&
           plan.preset.none() && (!range || range->IsCourseIn(&course));
}

// The lessons each day must hold when every other day holds as many as it can; what no week holds
// at all comes back as the result.
int NeededByDay(const Group& group, DayCounts& needed)
{
    DayCounts most{};
    int week = 0;
    for (std::size_t day = 0; day < most.size(); ++day) {
        const int open = static_cast<int>((group.allowed & DayMasks()[day]).count());
        most[day] = std::min(std::max(group.dayMax, 1), open);
        week += most[day];
    }
    for (std::size_t day = 0; day < most.size(); ++day)
        needed[day] = std::max(0, group.lessons - week + most[day]);
    return std::max(0, group.lessons - week);
}

}  // namespace

int UnplaceableLessons(CTaskHelper& helper, const CAutoRange* range)
{
    CScheduleTask& task = *helper.GetTask();
    if (!task.GetTaskSetting().GetStrictDistribution())
        return 0;
    CPlacementRules& rules = *helper.GetRules();
    std::vector<CCourseInfo*> courses;
    task.GetFullCourseList(courses);
    // The periods of the week: a plan's own rules leave it some of them.
    SlotSet week;
    ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) { week.set(static_cast<std::size_t>(SlotOf(node))); });
    std::set<const void*> seen;
    std::map<const void*, Resource> resources;  // by class or teacher
    int bound = 0;
    for (CCourseInfo* course : courses) {
        const CPlanRules* plan = rules.Plan(course);
        if (!plan || !seen.insert(GroupOf(*plan)).second)
            continue;
        Group group{{plan}, plan->allowed & week, course->GetWeekCount().GetWholeCount(), plan->dayMax};
        for (CCourseInfo* partner : plan->partners)
            if (const CPlanRules* other = rules.Plan(partner)) {
                group.members.push_back(other);
                group.allowed &= other->allowed;
                group.dayMax = std::max(group.dayMax, other->dayMax);
            }
        if (!std::all_of(group.members.begin(), group.members.end(),
                         [&](const CPlanRules* member) { return Counts(*member, range); }))
            continue;
        DayCounts needed{};
        if (const int never = NeededByDay(group, needed); never > 0) {
            // Its own rules leave too few periods: its shortfall on a day says nothing of the others'.
            bound = std::max(bound, never);
            continue;
        }
        std::set<const void*> used;
        for (const CPlanRules* member : group.members) {
            used.insert(member->cls);
            for (const CTeacherRules* teacher : member->teachers)
                used.insert(teacher);
        }
        for (const void* key : used) {
            Resource& resource = resources[key];
            for (std::size_t day = 0; day < needed.size(); ++day)
                if (needed[day] > 0) {
                    resource.needed[day] += needed[day];
                    resource.open |= group.allowed & DayMasks()[day];
                }
        }
    }
    // A teacher's or class's lessons lost on a day are lessons of its plans lost to the week: the
    // days add up.
    for (const auto& [key, resource] : resources) {
        int lost = 0;
        for (std::size_t day = 0; day < resource.needed.size(); ++day)
            lost += std::max(0, resource.needed[day] - static_cast<int>((resource.open & DayMasks()[day]).count()));
        bound = std::max(bound, lost);
    }
    return bound;
}
