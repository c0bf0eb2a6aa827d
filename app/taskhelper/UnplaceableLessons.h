#pragma once
// How many lessons no timetable can hold, whatever moves: under strict spreading a plan of five
// lessons a week and one a day needs a lesson every day, and a teacher (or class) whose plans need
// more lessons on a day than the periods their rules leave that day must lose the difference. The
// repair stops once no more lessons are lost than that, instead of searching for what cannot be.
class CAutoRange;
class CTaskHelper;

// A lower bound on the lessons of plans in the range that no timetable under the task's rules
// holds; 0 without strict spreading, where a day's maximum is only a wish.
int UnplaceableLessons(CTaskHelper& helper, const CAutoRange* range);
