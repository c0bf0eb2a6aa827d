/*
 * Picks from a list of plans those a teacher teaches: directly, as the plan's teacher or an
 * assistant, or through a combined class in which the teacher teaches another member. One pass
 * marks the direct plans, a second maps each combined class to the member ids the teacher teaches,
 * and a third keeps the qualifying plans in input order.
 */
#include "app/timetable/TeacherPlans.h"

#include "base/ScheduleTask.h"
#include "base/Utility.h"
#include "platform/Text.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The plan's own teacher or one of its assistants.
bool TeachesItself(const CScheduleTask& task, const CCourseInfo& plan, const std::string& teacherId)
{
    // The main teacher matches regardless of case; assistants are looked up by the plan's id.
    if (zem::EqualsNoCase(plan.GetTeacherId(), teacherId))
        return true;
    const CCourseAssistant* assistant = task.GetAssistant(plan.GetId());
    return assistant && IsStringInArray(assistant->GetAssistants(), teacherId);
}

}  // namespace

std::vector<CCourseInfo*> PlansOfTeacher(const CScheduleTask& task, const std::vector<CCourseInfo*>& plans,
                                         const std::string& teacherId)
{
    std::unordered_set<const CCourseInfo*> own;
    for (const CCourseInfo* plan : plans)
        if (TeachesItself(task, *plan, teacherId))
            own.insert(plan);
    // Each combined class's plans the teacher teaches itself, under the ids the class names them by.
    std::unordered_map<const CCombineClass*, std::vector<std::string>> taughtIn;
    for (const auto& [groupId, object] : task.GetCombineCourseList()) {
        // Entries of the combined list that are not combined classes are skipped.
        const auto* group = dynamic_cast<const CCombineClass*>(object);
        if (!group)
            continue;
        for (const std::string& id : group->GetCombineCourse())
            if (const CCourseInfo* member = task.FindCourse(id);
                member && (own.count(member) || TeachesItself(task, *member, teacherId)))
                taughtIn[group].push_back(id);
    }
    std::vector<CCourseInfo*> taught;
    for (CCourseInfo* plan : plans) {
        bool teaches = own.count(plan) > 0;
        // Example: a combined class holds X and Y and the teacher teaches only X. Then taughtIn
        // holds {X}, X differs from Y, and Y is kept.
        if (!teaches && !taughtIn.empty())
            if (const CCombineClass* group = task.GetCC(plan->GetId()))
                if (const auto it = taughtIn.find(group); it != taughtIn.end())
                    for (const std::string& id : it->second)
                        teaches = teaches || !zem::EqualsNoCase(id, plan->GetId());
        if (teaches)
            taught.push_back(plan);
    }
    return taught;
}
