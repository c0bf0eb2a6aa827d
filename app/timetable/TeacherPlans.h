#pragma once
// The plans a teacher's week timetable lists: those it teaches or assists, and those combined with
// one of them.
#include <string>
#include <vector>

class CCourseInfo;
class CScheduleTask;

// Of the plans, in their order, each of which CTaskHelper::IsTeacherOfCourse says the teacher
// teaches; the combined classes are read once for all of them, not once for each plan.
std::vector<CCourseInfo*> PlansOfTeacher(const CScheduleTask& task, const std::vector<CCourseInfo*>& plans,
                                         const std::string& teacherId);
