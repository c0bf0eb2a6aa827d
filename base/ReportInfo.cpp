/*
 * Keeps the record of one scheduling run. Clear stamps the time and empties the counts, error
 * lines, lost lessons and broken rules. One try's lost lessons and undistributed plans collect in
 * the temporary containers, and SaveTempInfo moves them into the kept record. LessonsLeft adds up
 * a lost map, counting a combined lesson once and skipping plans whose course or class is gone.
 */
#include "base/ReportInfo.h"
#include "base/LessonsLeft.h"

#include "base/ScheduleTask.h"
#include "platform/Text.h"

#include <algorithm>

CReportInfo::CReportInfo() { Clear(); }

void CReportInfo::Clear()
{
    SetCurrentTime();
    m_nWeekNodeCount = m_nClassCount = m_nTeacherCount = 0;
    m_nSubjectCount = m_nSSCount = m_nCourseCount = 0;
    m_errorInfo.clear();
    m_courseLost.clear();
    m_brokenRules.clear();
}

void CReportInfo::SetCurrentTime() { m_time = zem::Now(); }

std::string CReportInfo::GetTime() const
{
    return zem::Format("%d年%d月%d日 %d时%d分%d秒", m_time.year, m_time.month, m_time.day, m_time.hour, m_time.minute,
                       m_time.second);
}

void CReportInfo::ClearTempInfo()
{
    m_tempCourseLost.clear();
    m_tempUnDistribution.clear();
}

void CReportInfo::AddTempCourseLostInfo(const std::string& courseId, const CWeekCount& count)
{
    // operator[] replaces any earlier count stored under the same id.
    m_tempCourseLost[courseId] = count;
}

CWeekCount CReportInfo::GetTempCourseLostCount() const
{
    CWeekCount sum;
    for (const auto& [id, count] : m_tempCourseLost)
        sum += count;
    return sum;
}

CWeekCount LessonsLeft(const CScheduleTask& task, const CReportInfo::CourseLostMap& lost)
{
    CWeekCount lessons;
    // A combined lesson's classes lose it together: the most any of them lists.
    std::map<const CCombineClass*, CWeekCount> combined;
    for (const auto& [id, count] : lost) {
        const CCourseInfo* course = task.FindCourse(id);
        // Ids whose course or class no longer exists are skipped.
        if (!course || !task.GetClass(course->GetClassId()))
            continue;
        if (const CCombineClass* group = task.GetCC(id))
            combined[group] = std::max(combined[group], count);
        else
            lessons += count;
    }
    for (const auto& [group, count] : combined)
        lessons += count;
    return lessons;
}

void CReportInfo::SaveTempInfo()
{
    // A moved-from map is valid but in an unspecified state, so it is cleared to be sure it ends
    // empty. The undistributed plans are copied, so their temporary list stays.
    m_courseLost = std::move(m_tempCourseLost);
    m_tempCourseLost.clear();
    m_unDistribution = m_tempUnDistribution;
}
