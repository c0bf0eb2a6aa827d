#pragma once
// A school for the engine's later tries: 一班 in a week of 5 days of 2 forenoon periods, and plans of
// one weekly lesson whose teachers are free only at some of Monday's periods, so that the order of
// a try alone decides which of them it places.
#include "support/SchoolBuilder.h"

#include <string>

inline void MondayWeek(SchoolBuilder& b)
{
    CSchoolStructure& week = b.Task().GetSchoolStructure();
    week.SetSectionNodeMaxCount(0, 2, true);
    week.SetSectionNodeMaxCount(1, 0, true);
    week.RefreshData();
    b.Class("c1", "一班");
}

// The plan `id` of the subject, taught by a teacher of its own who is free only at Monday's periods
// `first` to `last` (nowhere when `last` is before `first`); the subject weighs `priority`.
inline void MondayPlan(SchoolBuilder& b, const std::string& id, const std::string& subject, int first, int last,
                       int priority = 0)
{
    const std::string subjectId = "s" + id;
    const std::string teacherId = "t" + id;
    b.Subject(subjectId, subject)->SetPriority(priority);
    b.Teacher(teacherId, subject + "老师");
    b.Course(id, "c1", subjectId, teacherId, "1");
    std::string closed;
    for (int day = 0; day < 5; ++day)
        for (int section = 0; section < 2; ++section)
            if (day > 0 || section < first || section > last)
                closed += std::to_string(day * 100 + section) + ",";
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), teacherId, closed);
}
