#pragma once
// The families of the task's rules, each read over the facts found once a check
// (ValidationFacts.h) and each in a file of its own. Each reports what it finds into the facts.
#include "base/ScheduleValidator.h"

namespace validation {

class ValidationFacts;

// Every family over the facts, in turn: the violations they found, by check.
ScheduleValidation CheckEveryFamily(ValidationFacts& facts);

// Double bookings, rooms over their capacity, combined classes together, and the class, teacher
// and room tables telling the plans' own tables' story, halves and all.
void CheckBookings(ValidationFacts& facts);
// Fixed no-lesson times, slots the school week does not use, segments and presets.
void CheckFixedTimes(ValidationFacts& facts);
// Weekly counts and, with strict spreading, the daily maximum.
void CheckPlanCounts(ValidationFacts& facts);
// Mutually exclusive teachers and subjects.
void CheckExclusions(ValidationFacts& facts);
// Blocks of consecutive lessons kept whole, with the fallback to singles a plan allows.
void CheckBlocks(ValidationFacts& facts);

}  // namespace validation
