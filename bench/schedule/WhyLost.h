#pragma once
// Why each lesson a run left is left, read from the committed timetables: for every lost plan, its
// classes' free periods and what stands there for it (a fixed time, a teacher busy in another class,
// a partner's class taken, its room full, its day already holding its lessons). A developer's view, printed by
// zem-schedule --why.
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"

#include "base/ScheduleTask.h"
#include "base/SchoolStructure.h"

#include <cstdio>
#include <string>

namespace why {

// The lesson a table holds at the node, with what keeps it from moving freely: a combined lesson
// (+partners), a block, a preset.
inline std::string PlanOf(CPlacementRules& rules, const CCourseTable& table, const tagTABLE_NODE& node)
{
    const CCourseTableNode& cell = table.GetNode(node);
    const zem::IdHandle id = cell.GetCourseHandle(1) != zem::kNoId ? cell.GetCourseHandle(1) : cell.GetCourseHandle(2);
    const CPlanRules* plan = id == zem::kNoId ? nullptr : rules.Plan(id);
    if (!plan)
        return "?";
    std::string out = (plan->cls ? plan->cls->GetName() : std::string("-")) + "/" +
                      (plan->subject ? plan->subject->GetName() : std::string("?"));
    if (!plan->partners.empty())
        out += "+" + std::to_string(plan->partners.size());
    if (plan->plan->GetContinuousNodes() > 1)
        out += "[block]";
    if (rules.FixedByPreset(cell, SlotOf(node)))
        out += "[preset]";
    return out;
}

// What keeps the plan's group from the class-free period, empty when nothing does.
inline std::string Obstacles(CScheduleTask& task, CPlacementRules& rules, const CPlanRules& plan, const tagTABLE_NODE& node)
{
    std::string out;
    const int slot = SlotOf(node);
    std::vector<const CPlanRules*> group{&plan};
    for (CCourseInfo* partner : plan.partners)
        if (const CPlanRules* partnerRules = rules.Plan(partner))
            group.push_back(partnerRules);
    for (const CPlanRules* member : group) {
        if (!member->allowed[static_cast<std::size_t>(slot)])
            out += " fixed(" + member->plan->GetId() + ")";
        if (member->cls && member->cls->GetTable(false).IsUsed(node))
            out += " class " + member->cls->GetName() + ":" + PlanOf(rules, member->cls->GetTable(false), node);
        for (const CTeacherRules* teacher : member->teachers)
            if (teacher->teacher->GetTable(false).IsUsed(node))
                out += " teacher " + teacher->teacher->GetName() + ":" + PlanOf(rules, teacher->teacher->GetTable(false), node);
        // Its room, full there.
        if (CRoomInfo* room = task.GetRoom(member->plan->GetSpecialRoomId())) {
            std::string holders;
            unsigned taken = 0;
            for (int i = 0; const CCourseTable* place = room->GetComplexTable().Enum(false, i); ++i)
                if (place->GetNode(node).GetCourseHandle(1) != zem::kNoId ||
                    place->GetNode(node).GetCourseHandle(2) != zem::kNoId) {
                    ++taken;
                    holders += " " + PlanOf(rules, *place, node);
                }
            if (taken >= room->GetCapacity())
                out += " room " + room->GetName() + ":" + holders;
        }
        const int most = std::max(task.GetOneDayMaxNodes(member->plan), 1);
        const int onDay = member->plan->GetTable(false).GetUsedNodeCount(node.day);
        if (onDay >= most)
            out += " day " + std::to_string(onDay) + "/" + std::to_string(most);
    }
    return out;
}

// One block a lost plan: its group, then each period its own class has free with what stands there.
inline void Print(CScheduleTask& task, std::FILE* out)
{
    CTaskHelper helper(&task);
    CPlacementRules& rules = *helper.GetRules();
    for (const auto& [planId, count] : task.GetLastReportInfo().GetCourseLostInfo()) {
        CCourseInfo* course = task.FindCourse(planId);
        const CPlanRules* plan = course ? rules.Plan(course) : nullptr;
        if (!plan || !plan->cls)
            continue;
        std::fprintf(out, "lost %s (%s, %s) x%d, block %d, partners %zu\n", planId.c_str(), plan->cls->GetName().c_str(),
                     plan->subject ? plan->subject->GetName().c_str() : "?", count.GetWholeCount(),
                     course->GetContinuousNodes(), plan->partners.size());
        // Its class's free periods, then every start its own rules and its day leave it.
        int free = 0;
        ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) {
            const bool open = !plan->cls->GetTable(false).IsUsed(node);
            const std::string obstacles = Obstacles(task, rules, *plan, node);
            free += open;
            if (open || (obstacles.find("fixed") == std::string::npos && obstacles.find(" day ") == std::string::npos))
                std::fprintf(out, "  %s %d.%d.%d:%s\n", open ? "free " : "start", node.day, node.segment, node.section,
                             obstacles.c_str());
            else
                return;
            // What keeps the class's lesson there from each free period of the class.
            const CCourseTableNode& cell = plan->cls->GetTable(false).GetNode(node);
            const CPlanRules* there = open ? nullptr : rules.PlanOfSlot(cell, 0);
            if (!there)
                return;
            ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& to) {
                if (!plan->cls->GetTable(false).IsUsed(to) && plan->allowed[static_cast<std::size_t>(SlotOf(to))] == false &&
                    !there->allowed[static_cast<std::size_t>(SlotOf(to))])
                    return;
                if (!plan->cls->GetTable(false).IsUsed(to))
                    std::fprintf(out, "      %s to %d.%d.%d:%s\n", there->subject ? there->subject->GetName().c_str() : "?",
                                 to.day, to.segment, to.section, Obstacles(task, rules, *there, to).c_str());
            });
        });
        std::fprintf(out, "  %d free periods in its class\n", free);
    }
}

}  // namespace why
