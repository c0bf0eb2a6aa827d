#pragma once
// How many lessons no timetable can hold, whatever moves: a plan whose fixed times, presets and
// partners leave it fewer periods than lessons (under strict spreading, fewer than its daily maximum
// lets each day take), a block longer than any free run of periods, and a teacher or class whose
// plans need more periods than their rules leave it. The repair stops once no more lessons are lost
// than that, and a run short by no more does not go again, instead of searching for what cannot be.
class CAutoRange;
class CTaskHelper;

// A lower bound on the lessons of plans in the range that no timetable under the task's rules
// holds, a combined lesson counted once.
int UnplaceableLessons(CTaskHelper& helper, const CAutoRange* range);
