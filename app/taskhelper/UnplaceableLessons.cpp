#include "app/taskhelper/UnplaceableLessons.h"

#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"

#include "base/PlanBlocks.h"
#include "base/SchoolStructure.h"
#include "base/TableNode.h"
#include "core/Core.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kSlotsPerDay = zem::kSlotCount / zem::kDayCount;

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

int Count(const SlotSet& slots) { return static_cast<int>(slots.count()); }

// A plan with its partners, as the tables hold it: one lesson at a slot for all of them.
struct Group {
    std::vector<const CPlanRules*> members;
    std::set<const void*> resources;  // the classes and teachers it takes at its slots
    SlotSet open;                     // where the lessons its presets leave may go
    std::array<int, zem::kDayCount> dayRoom{};  // how many of them a day takes
    int lessons = 0;                  // beside its presets
    int never = 0;                    // lost by its own rules alone
};

// Whole-week lessons of plans that may be placed count; leaving the others out only makes the
// bound smaller.
bool Counts(const CPlanRules& plan, const CAutoRange* range)
{
    const CCourseInfo& course = *plan.plan;
    return plan.complete && plan.cls && !course.GetWeekCount().HasHalfNode() && (!range || range->IsCourseIn(&course));
}

// Whole blocks of the plan's lessons that no free run of periods of a segment holds: a plan
// without single lessons besides its blocks keeps every block whole.
int BlockLessonsWithoutRoom(const Group& group)
{
    const CCourseInfo& plan = *group.members.front()->plan;
    const BlockRule rule = BlockRuleOf(plan, plan.GetWeekCount().GetWholeCount());
    if (rule.nodes < 2 || rule.mayFallBack || group.members.front()->groupPreset.any())
        return 0;
    for (const CPlanRules* member : group.members)
        if (member->plan->GetContinuousNodes() != rule.nodes)
            return 0;
    int room = 0;
    int run = 0;
    for (int slot = 0; slot <= zem::kSlotCount; ++slot) {
        if (slot < zem::kSlotCount && group.open.test(static_cast<std::size_t>(slot)) &&
            (run == 0 || FollowsInSegment(slot - 1, slot))) {
            ++run;
            continue;
        }
        room += run / rule.nodes;
        run = slot < zem::kSlotCount && group.open.test(static_cast<std::size_t>(slot)) ? 1 : 0;
    }
    return std::max(0, group.lessons / rule.nodes - room) * rule.nodes;
}

// The most lessons of `groups` one class or teacher can take: each at its own period, each group
// only where it may go and no more a day than its rules let it. A small max flow: source, groups,
// their days, periods, sink.
class Flow {
public:
    explicit Flow(int nodes) : m_edges(static_cast<std::size_t>(nodes)) {}

    void Add(int from, int to, int capacity)
    {
        m_edges[static_cast<std::size_t>(from)].push_back({to, capacity, m_edges[static_cast<std::size_t>(to)].size()});
        m_edges[static_cast<std::size_t>(to)].push_back({from, 0, m_edges[static_cast<std::size_t>(from)].size() - 1});
    }

    int Max(int source, int sink)
    {
        int total = 0;
        while (Levels(source, sink)) {
            m_next.assign(m_edges.size(), 0);
            while (const int pushed = Push(source, sink, INT_MAX))
                total += pushed;
        }
        return total;
    }

private:
    struct Edge {
        int to;
        int capacity;
        std::size_t back;
    };

    bool Levels(int source, int sink)
    {
        m_level.assign(m_edges.size(), -1);
        std::vector<int> queue{source};
        m_level[static_cast<std::size_t>(source)] = 0;
        for (std::size_t k = 0; k < queue.size(); ++k)
            for (const Edge& edge : m_edges[static_cast<std::size_t>(queue[k])])
                if (edge.capacity > 0 && m_level[static_cast<std::size_t>(edge.to)] < 0) {
                    m_level[static_cast<std::size_t>(edge.to)] = m_level[static_cast<std::size_t>(queue[k])] + 1;
                    queue.push_back(edge.to);
                }
        return m_level[static_cast<std::size_t>(sink)] >= 0;
    }

    int Push(int node, int sink, int most)
    {
        if (node == sink)
            return most;
        auto& edges = m_edges[static_cast<std::size_t>(node)];
        for (std::size_t& k = m_next[static_cast<std::size_t>(node)]; k < edges.size(); ++k) {
            Edge& edge = edges[k];
            if (edge.capacity <= 0 || m_level[static_cast<std::size_t>(edge.to)] != m_level[static_cast<std::size_t>(node)] + 1)
                continue;
            if (const int pushed = Push(edge.to, sink, std::min(most, edge.capacity))) {
                edge.capacity -= pushed;
                m_edges[static_cast<std::size_t>(edge.to)][edge.back].capacity += pushed;
                return pushed;
            }
        }
        return 0;
    }

    std::vector<std::vector<Edge>> m_edges;
    std::vector<int> m_level;
    std::vector<std::size_t> m_next;
};

int MostPlaced(const std::vector<const Group*>& groups)
{
    const int days = zem::kDayCount;
    const int groupNodes = static_cast<int>(groups.size());
    const int source = 0;
    const int firstGroup = 1;
    const int firstDay = firstGroup + groupNodes;
    const int firstSlot = firstDay + groupNodes * days;
    const int sink = firstSlot + zem::kSlotCount;
    Flow flow(sink + 1);
    SlotSet used;
    for (int g = 0; g < groupNodes; ++g) {
        const Group& group = *groups[static_cast<std::size_t>(g)];
        flow.Add(source, firstGroup + g, group.lessons);
        for (int day = 0; day < days; ++day) {
            const SlotSet open = group.open & DayMasks()[static_cast<std::size_t>(day)];
            const int room = group.dayRoom[static_cast<std::size_t>(day)];
            if (room <= 0 || open.none())
                continue;
            const int dayNode = firstDay + g * days + day;
            flow.Add(firstGroup + g, dayNode, room);
            for (int slot = day * kSlotsPerDay; slot < (day + 1) * kSlotsPerDay; ++slot)
                if (open.test(static_cast<std::size_t>(slot)))
                    flow.Add(dayNode, firstSlot + slot, 1);
            used |= open;
        }
    }
    for (int slot = 0; slot < zem::kSlotCount; ++slot)
        if (used.test(static_cast<std::size_t>(slot)))
            flow.Add(firstSlot + slot, sink, 1);
    return flow.Max(source, sink);
}

}  // namespace

int UnplaceableLessons(CTaskHelper& helper, const CAutoRange* range)
{
    CScheduleTask& task = *helper.GetTask();
    const bool strict = task.GetTaskSetting().GetStrictDistribution();
    CPlacementRules& rules = *helper.GetRules();
    std::vector<CCourseInfo*> courses;
    task.GetFullCourseList(courses);
    // The periods of the week: a plan's own rules leave it some of them.
    SlotSet week;
    ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) { week.set(static_cast<std::size_t>(SlotOf(node))); });
    // The periods presets hold, by class or teacher: what the user fixed never moves.
    std::map<const void*, SlotSet> presetsOf;
    for (CCourseInfo* course : courses)
        if (const CPlanRules* plan = rules.Plan(course); plan && plan->groupPreset.any()) {
            presetsOf[plan->cls] |= plan->groupPreset;
            for (const CTeacherRules* teacher : plan->teachers)
                presetsOf[teacher] |= plan->groupPreset;
        }
    std::set<const void*> seen;
    std::vector<Group> groups;
    for (CCourseInfo* course : courses) {
        const CPlanRules* plan = rules.Plan(course);
        if (!plan || !seen.insert(GroupOf(*plan)).second)
            continue;
        Group group;
        group.members.push_back(plan);
        for (CCourseInfo* partner : plan->partners)
            if (const CPlanRules* other = rules.Plan(partner))
                group.members.push_back(other);
        if (!std::all_of(group.members.begin(), group.members.end(),
                         [&](const CPlanRules* member) { return Counts(*member, range); }))
            continue;
        SlotSet allowed = week;
        int dayMax = 0;
        for (const CPlanRules* member : group.members) {
            allowed &= member->allowed;
            dayMax = std::max(dayMax, member->dayMax);
            group.resources.insert(member->cls);
            for (const CTeacherRules* teacher : member->teachers)
                group.resources.insert(teacher);
        }
        const SlotSet held = plan->groupPreset & week;
        group.open = allowed & ~held;
        for (const void* resource : group.resources)
            if (const auto found = presetsOf.find(resource); found != presetsOf.end())
                group.open &= ~found->second;
        group.lessons = std::max(0, course->GetWeekCount().GetWholeCount() - Count(held));
        // Under strict spreading a day holds no more of its lessons than its maximum, presets too;
        // otherwise a day's maximum is only a wish.
        int room = 0;
        for (std::size_t day = 0; day < group.dayRoom.size(); ++day) {
            const int open = Count(group.open & DayMasks()[day]);
            group.dayRoom[day] = strict ? std::min(open, std::max(std::max(dayMax, 1) - Count(held & DayMasks()[day]), 0)) : open;
            room += group.dayRoom[day];
        }
        group.never = std::max(group.lessons - room, BlockLessonsWithoutRoom(group));
        groups.push_back(std::move(group));
    }
    // Lessons of different groups are different lessons: what each loses by its own rules adds up.
    int never = 0;
    std::map<const void*, std::vector<const Group*>> byResource;
    for (const Group& group : groups) {
        never += group.never;
        for (const void* resource : group.resources)
            byResource[resource].push_back(&group);
    }
    // A class or teacher takes one lesson at a period: the lessons of its plans beyond what it can
    // take at all are lost, over what those plans lose by their own rules.
    int bound = never;
    for (const auto& [resource, on] : byResource) {
        int lessons = 0;
        int ownNever = 0;
        for (const Group* group : on) {
            lessons += group->lessons;
            ownNever += group->never;
        }
        const int lost = lessons - MostPlaced(on);
        bound = std::max(bound, never + std::max(0, lost - ownNever));
    }
    return bound;
}
