// The report text shown after an automatic run and kept in report.txt.
#include "base/ReportInfo.h"
#include "base/LessonsLeft.h"

#include "base/ScheduleTask.h"
#include "base/Utility.h"
#include "platform/Text.h"

#include <algorithm>

// Builds the whole report in a local string and replaces m_strReport only at the end. The time and
// data headings always come first; the result part depends on kind, and a kind other than the two
// handled leaves just those headings.
void CReportInfo::MakeReport(const CScheduleTask& task, const std::string& title, int kind)
{
    std::string text = "【排课时间】\n" + GetTime() + "\n\n【基础数据】\n";
    // An empty title prints the stored counts of the basic data; any other title replaces that
    // line entirely.
    if (title.empty())
        text += zem::Format("周课时数：%-10d班级数：%-10d课程数：%-10d教师数：%-10d早读和晚自习：%-10d教学计划：%d",
                            m_nWeekNodeCount, m_nClassCount, m_nSubjectCount, m_nTeacherCount, m_nSSCount,
                            m_nCourseCount);
    else
        text += title;
    text += "\n\n";

    if (kind == kRunFinished) {
        if (m_courseLost.empty()) {
            // Every lesson placed is no success while the result breaks the task's rules.
            text += std::string(kResultHeading) + (m_brokenRules.empty()
                                                       ? "\n全部排完，排课成功！您可以查看并调整课表\n"
                                                       : "\n全部排完，但排课结果违反了排课规则，请查看并调整课表\n");
            AddUnDistributionInfo(task, text);
        } else {
            text += std::string(kResultHeading) + "\n本次自动排课结束。因资源紧张或排课条件限制，下面部分计划未排：\n";
            std::vector<std::string> ids;
            // ids holds only plans whose course and class the task still finds, ordered by class,
            // so each lookup below finds its course.
            SortLostCoursesByClass(task, ids);
            for (const std::string& id : ids) {
                const CCourseInfo* course = task.FindCourse(id);
                text += zem::Format("%s（班级:%s 课程:%s 教师:%s 周课时:%s）每周还有 %s 节课未排\n",
                                    GetActivityTypeName(course->GetType()).c_str(),
                                    task.GetClassNameA(course->GetClassId()).c_str(),
                                    task.GetSubjectName(course->GetSubjectId()).c_str(),
                                    task.GetTeacherName(course->GetTeacherId()).c_str(),
                                    course->GetWeekCount().ToString().c_str(), m_courseLost.at(id).ToString().c_str());
            }
            // The lines count each class's lessons; the total is the one count the run window showed.
            text += "以上共有 " + LessonsLeft(task, m_courseLost).ToString() + " 节课未排（几个班合班上的一节课只计一次）\n";
            AddUnDistributionInfo(task, text);
            text += "\n【建议】\n"
                    "1. 在“5 查看课表（手工调课）”中打开未排课程的班级课表，手工调整和安排课程\n"
                    "2. 适当调整（放松）相关的排课条件设置，再重新开始自动排课\n"
                    "3. 重新开始自动排课，每次自动排课的结果可能不同\n\n";
        }
        // Reached on both outcomes of a finished run: the broken rules follow either the lost list
        // or the success line.
        if (!m_brokenRules.empty())
            text += std::string("\n") + kBrokenRulesHeading + "\n" + m_brokenRules;
    } else if (kind == kCheckFailed) {
        text += std::string(kResultHeading) + "\n本次自动排课未开始！请按以下提示调整您的基本数据或排课条件设置\n\n"
                "您所设置的排课数据和排课条件存在以下不合理的地方：\n";
        // A failed check lists each stored error on its own line and gives no suggestions.
        for (const std::string& line : m_errorInfo) {
            text += line;
            text += '\n';
        }
    }
    m_strReport = std::move(text);
}

void CReportInfo::SortLostCoursesByClass(const CScheduleTask& task, std::vector<std::string>& ids) const
{
    // Pointers to the map's keys stay valid because m_courseLost is not changed while the list is
    // built.
    std::vector<std::pair<int, const std::string*>> lost;  // class index, course id
    for (const auto& [courseId, count] : m_courseLost) {
        const CCourseInfo* course = task.FindCourse(courseId);
        const CClassInfo* cls = course ? task.GetClass(course->GetClassId()) : nullptr;
        // A plan or class the task no longer has is dropped, so its lost lessons are not printed.
        if (cls)
            lost.emplace_back(cls->GetIndex(), &courseId);
    }
    // Stable, so plans of one class keep the map's iteration order. ids is appended to, not
    // cleared.
    std::stable_sort(lost.begin(), lost.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, courseId] : lost)
        ids.push_back(*courseId);
}

void CReportInfo::AddUnDistributionInfo(const CScheduleTask& task, std::string& text) const
{
    // With strict distribution set the warning does not apply, so nothing is added.
    if (task.GetTaskSetting().GetStrictDistribution())
        return;
    // A plan deleted since the run has nothing left to report.
    std::size_t shown = 0;
    for (const std::string& id : m_unDistribution) {
        const CCourseInfo* course = task.FindCourse(id);
        if (!course)
            continue;
        // The heading is written once, only when the first plan that still exists is found.
        if (shown == 0)
            text += "\n由于在基本规则中没有勾选“课时分布均匀”，下面部分计划可能分布不均衡：";
        // Two plans per line: the first, third and fifth start new lines and the others follow
        // after "，", so three plans give "A，B" then "C".
        text += shown % 2 == 0 ? "\n" : "，";
        text += task.GetCourseDesc(course);
        ++shown;
    }
    if (shown > 0)
        text += '\n';
}
