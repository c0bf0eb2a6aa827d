#pragma once
// The one count of lessons left that a run's threshold, its window and its report all use.
#include "base/ReportInfo.h"
#include "base/WeekCount.h"

class CScheduleTask;

// The lessons of `lost`: a combined lesson once (each of its classes' plans lists it); plans the
// report no longer lists (their plan or class deleted since) left out.
CWeekCount LessonsLeft(const CScheduleTask& task, const CReportInfo::CourseLostMap& lost);
