#include "base/GroupPresets.h"

#include "base/ScheduleTask.h"

std::bitset<zem::kSlotCount> GroupPresetSlots(const CScheduleTask& task, const std::string& planId)
{
    std::bitset<zem::kSlotCount> slots;
    auto add = [&](const std::string& id) {
        if (const auto* presets = static_cast<const CCoursePreset*>(task.GetCoursePresetList().Find(id)))
            for (const tagTABLE_NODE& node : presets->GetNodeList())
                if (const int slot = SlotOf(node); slot >= 0)
                    slots.set(slot);
    };
    add(planId);
    if (const CCombineClass* combined = task.GetCC(planId))
        for (const std::string& id : combined->GetCombineCourse())
            if (id != planId && task.FindCourse(id))
                add(id);
    return slots;
}
