#pragma once
// Where a plan's lesson is preset: one preset lesson for a whole combined class, which the program
// asks for on one of its plans only. One reading for the check, the blocks and the placement rules.
#include "base/TableNode.h"

#include <bitset>
#include <string>

class CScheduleTask;

// The slots of the plan's own presets and of those of the other plans of its combined class that
// the task holds.
std::bitset<zem::kSlotCount> GroupPresetSlots(const CScheduleTask& task, const std::string& planId);
