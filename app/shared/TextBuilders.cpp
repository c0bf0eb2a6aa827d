/*
 * Builds the display texts and small checks that dialogs share from a schedule task, either the
 * one passed in or the open one, which TaskOr supplies. Name lists all go through Join, with a
 * per-id lookup into the task, so every list follows the same separator rule. The invigilation
 * texts combine CProctorData plans and teacher info with the task's [Proctor] settings. The
 * remaining helpers each read one value: cell records from zem's writers, the subject selection
 * from AppServices, and one comparison of two tables.
 */
#include "app/shared/TextBuilders.h"

#include "app/shared/AppServices.h"
#include "app/shared/Strings.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/CellRecord.h"
#include "base/ScheduleTask.h"
#include "base/Utility.h"
#include "platform/Text.h"

namespace {

// Gives the passed task, else the application's open task; the result can still be null, so every
// caller checks it before use.
const CScheduleTask* TaskOr(const CScheduleTask* task)
{
    return task ? task : AppServices().GetTask();
}

// Joins with the separator before every element after the first non-empty text, so leading empty
// texts leave no separator and a later one leaves two in a row.
template <class TextOf>
std::string Join(const std::vector<std::string>& ids, const char* separator, TextOf textOf)
{
    std::string joined;
    for (const std::string& id : ids) {
        if (!joined.empty())
            joined += separator;
        joined += textOf(id);
    }
    return joined;
}

// Only the year is dropped in the short form. Month 6, day 5 gives "06月05日", or "2024年06月05日" in
// full.
std::string FormatDate(const CProctorData::DateTime& date, bool shortDate)
{
    if (shortDate)
        return zem::Format("%02d月%02d日", date.month, date.day);
    return zem::Format("%04d年%02d月%02d日", date.year, date.month, date.day);
}

// Turns a time into one integer so that times compare directly: 08:30:00 gives 8*3600 + 30*60 =
// 30600.
int SecondsOfDay(const CProctorData::DateTime& time)
{
    return time.hour * 3600 + time.minute * 60 + time.second;
}

}  // namespace

std::string MakeCellKey(const std::string& first, const std::string& second)
{
    return zem::WriteWholeCell(first, second);
}

std::string MakeOddEvenCellKey(const std::string& oddFirst, const std::string& oddSecond, const std::string& evenFirst,
                               const std::string& evenSecond)
{
    return zem::WriteOddEvenCell({oddFirst, oddSecond}, {evenFirst, evenSecond});
}

std::string DescribeSubjects(bool showAll)
{
    std::string text;
    if (const CScheduleTask* task = AppServices().GetTask()) {
        const std::vector<std::string> chosen = AppServices().GetSubjectSelection();
        const int count = static_cast<int>(chosen.size());
        // A selection as large as the task's subject list counts as "all" and leaves the text
        // empty, as does no selection. Otherwise five chosen gives the first chosen name plus
        // "等5门", and two chosen gives both names with no separator, such as "语文数学".
        if (count > 0 && count < task->GetSubjectInfoList().GetCount()) {
            if (count > 3) {
                text = zem::Format("%s等%d门", task->GetSubjectName(chosen[0]).c_str(), count);
            } else {
                for (const std::string& id : chosen)
                    text += task->GetSubjectName(id);
            }
        }
    }
    if (text.empty() && showAll)
        text = "全部";
    return text;
}

std::string AppendSubjectScope(const std::string& name)
{
    // Asterisks are stripped before the scope goes in parentheses. An empty description, meaning
    // no partial selection, leaves the name bare.
    const std::string scope = zem::ReplaceAll(DescribeSubjects(false), "*", "");
    return scope.empty() ? name : name + "(" + scope + ")";
}

std::string DescribeCourses(const CCourseInfo* item, int count)
{
    const CScheduleTask* task = TaskOr(nullptr);
    if (!task || !item)
        return {};
    // CTaskHelper is built from a non-const task pointer, so the const is cast away here.
    CTaskHelper helper(const_cast<CScheduleTask*>(task));
    std::string text = helper.GetCourseText(item, false);
    // A plan whose id GetCC finds is marked as combined. A count of 0 or 1 adds nothing, and a
    // count of 3 adds " 等3门课程".
    if (task->GetCC(item->GetId()))
        text += " 合班";
    if (count > 1)
        text += zem::Format(" 等%d门课程", count);
    return text;
}

std::string DescribeClassesOfCourse(const CScheduleTask* task, const CCombineClass* combined)
{
    task = TaskOr(task);
    if (!task || !combined)
        return {};
    std::vector<std::string> classIds;
    // Plans the task cannot find are skipped, so the list can be shorter than the combined course.
    // A class reached by two plans is named twice.
    for (const std::string& planId : combined->GetCombineCourse())
        if (const CCourseInfo* plan = task->FindCourse(planId))
            classIds.push_back(plan->GetClassId());
    return Join(classIds, ",", [&](const std::string& id) { return task->GetClassNameA(id); });
}

std::string JoinTeacherNames(const std::vector<std::string>& teacherIds, const CScheduleTask* task)
{
    task = TaskOr(task);
    if (!task)
        return {};
    // Teacher and subject lists use the full-width comma "，", while class and room lists use the
    // ASCII ",".
    return Join(teacherIds, "，", [&](const std::string& id) { return task->GetTeacherName(id); });
}

std::string JoinSubjectNames(const std::vector<std::string>& subjectIds, const CScheduleTask* task)
{
    task = TaskOr(task);
    if (!task)
        return {};
    return Join(subjectIds, "，", [&](const std::string& id) { return task->GetSubjectName(id); });
}

std::string GetClassOrRoomName(const CScheduleTask* task, const std::string& id)
{
    task = TaskOr(task);
    if (!task)
        return {};
    // The class name is tried first. An id that is neither a class nor a room gives empty text,
    // and Join still puts a separator before it when text already precedes it.
    std::string name = task->GetClassNameA(id);
    return name.empty() ? task->GetRoomName(id) : name;
}

std::string JoinClassOrRoomNames(const CScheduleTask* task, const std::vector<std::string>& ids)
{
    task = TaskOr(task);
    if (!task)
        return {};
    return Join(ids, ",", [&](const std::string& id) { return GetClassOrRoomName(task, id); });
}

std::string FormatTimeRange(const CProctorData::Plan& exam, bool shortDate)
{
    // Seconds are not shown. A start of 8:30 and an end of 10:00 give "… 08:30-10:00".
    return zem::Format("%s %02d:%02d-%02d:%02d", FormatDate(exam.date, shortDate).c_str(), exam.startTime.hour,
                       exam.startTime.minute, exam.endTime.hour, exam.endTime.minute);
}

std::string FormatTeacherTag(const std::string& teacherId, const std::string& examSubjectId, const std::string& classId,
                             const CProctorData* data)
{
    const CScheduleTask* task = TaskOr(nullptr);
    if (!task)
        return {};
    std::string text = task->GetTeacherName(teacherId);
    // Without proctor data, or with the setting at 0 (also the default when absent), only the name
    // is returned.
    if (!data || task->GetConfigInt(kProctorSection, kShowTeacherTagKey, 0) == 0)
        return text;
    const auto found = data->GetTeacherInfoMap().find(teacherId);
    if (found == data->GetTeacherInfoMap().end())
        return text;
    std::string tag;
    // Both lookups ignore ASCII case. "科" always comes before "班", so a teacher matching both gets
    // "name(科班)".
    if (StringArrayContainsNoCase(found->second.subjects, examSubjectId))
        tag += "科";
    if (StringArrayContainsNoCase(found->second.classes, classId))
        tag += "班";
    if (!tag.empty())
        text += "(" + tag + ")";
    return text;
}

std::string JoinTeacherTags(const std::vector<std::string>& teacherIds, const std::string& examSubjectId,
                            const std::string& classId, const CProctorData* data)
{
    // Every teacher is tagged against the same exam subject and class.
    return Join(teacherIds, "，",
                [&](const std::string& id) { return FormatTeacherTag(id, examSubjectId, classId, data); });
}

bool ExamTimesOverlap(const CProctorData::Plan* a, const CProctorData::Plan* b)
{
    if (!a || !b)
        return false;
    // Dates are compared field by field, so exams on different days never overlap.
    if (a->date.year != b->date.year || a->date.month != b->date.month || a->date.day != b->date.day)
        return false;
    const int aBegin = SecondsOfDay(a->startTime), aEnd = SecondsOfDay(a->endTime);
    const int bBegin = SecondsOfDay(b->startTime), bEnd = SecondsOfDay(b->endTime);
    // The strict "inside" test below misses two identical ranges, which is why they are caught
    // here. 08:00-10:00 against 09:00-11:00 overlaps because 09:00 lies strictly inside.
    // 08:00-10:00 against 10:00-11:00 does not, since the shared 10:00 lies strictly inside
    // neither range.
    if (aBegin == bBegin && aEnd == bEnd)
        return true;
    auto inside = [](int t, int begin, int end) { return t > begin && t < end; };
    return inside(aBegin, bBegin, bEnd) || inside(aEnd, bBegin, bEnd) || inside(bBegin, aBegin, aEnd) ||
           inside(bEnd, aBegin, aEnd);
}

std::string FormatNoDataMessage(const std::string& kindName)
{
    return zem::Format("没有可用的%s！\n\n您可以在排课软件主窗口“2 基本数据维护”中添加%s", kindName.c_str(),
                       kindName.c_str());
}

bool HasObjectsOrSay(const CZemObjectList& list, const std::string& kindName)
{
    if (list.GetCount() > 0)
        return true;
    // The message box appears as a side effect before false is returned, so callers only need to
    // stop.
    ShowMessage(FormatNoDataMessage(kindName));
    return false;
}

int TablesDiffer(const CSchoolStructure& structure, const CCourseTable* a, const CCourseTable* b)
{
    // A missing table gives -1 before any slot is compared. Otherwise ForEachSlot's result, called
    // with a per-slot node comparison, maps to 1 or 0.
    if (!a || !b)
        return -1;
    return ForEachSlot(structure, [&](const tagTABLE_NODE& node) { return a->GetNode(node) != b->GetNode(node); })
               ? 1
               : 0;
}
