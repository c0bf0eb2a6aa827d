#include "base/GroupPresets.h"

#include "base/ScheduleTask.h"

std::bitset<zem::kSlotCount> GroupPresetSlots(const CScheduleTask& task, const std::string& planId)
{
    std::bitset<zem::kSlotCount> slots;
    const CZemObjectList& presetList = task.GetCoursePresetList();
    // Asked for every plan of a combined class, for each of its plans: few plans have presets, so
    // the preset is looked for before the plan.
    if (presetList.IsEmpty())
        return slots;
    auto add = [&](const CCoursePreset* presets) {
        for (const tagTABLE_NODE& node : presets->GetNodeList())
            if (const int slot = SlotOf(node); slot >= 0)
                slots.set(slot);
    };
    if (const auto* own = static_cast<const CCoursePreset*>(presetList.Find(planId)))
        add(own);
    if (const CCombineClass* combined = task.GetCC(planId))
        for (const std::string& id : combined->GetCombineCourse())
            if (id != planId)
                if (const auto* presets = static_cast<const CCoursePreset*>(presetList.Find(id)); presets && task.FindCourse(id))
                    add(presets);
    return slots;
}
