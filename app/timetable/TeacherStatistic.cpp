/*
 * Counts each teacher's weekly workload for one task and one choice of lesson kinds, then turns
 * the finished records into the dialog's detail lines and the export tables. The constructor fixes
 * the used days, the counted periods and the teacher order. It also indexes every counted plan
 * under each teacher id the task reports for it. Count walks only that teacher's indexed plans to
 * fill the planned lessons, classes, subjects and detail texts, and CountTimetable adds the actual
 * lessons from the teacher's own table. The three Build functions read finished records and look
 * plans, classes and subjects up again in the task to order them.
 */
#include "app/timetable/TeacherStatistic.h"

#include "app/shared/ObjectLists.h"
#include "app/shared/TextBuilders.h"
#include "app/shared/Vocabulary.h"
#include "base/ScheduleTask.h"
#include "base/Segment.h"
#include "platform/Text.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

namespace {

// Counted for a half-used slot, and for each of the two plans of an interleaved cell, whatever the
// slot itself counted.
const CWeekCount kHalfLesson(0, true);

bool IsCancelled(const std::atomic<bool>* cancel)
{
    // A null pointer means the count cannot be cancelled; the load is relaxed, so it orders no
    // other memory.
    return cancel && cancel->load(std::memory_order_relaxed);
}

std::string CombinedClassText(const CScheduleTask* task, const CCombineClass* combined)
{
    // Count and BuildStatisticDetails both use it, so a combined class reads the same in a plan's
    // text and in the detail tree.
    return "合班：" + DescribeClassesOfCourse(task, combined);
}

// The object's position in its list, for sorting; an object the task lacks goes last.
int OrderOf(const CZemObject* object)
{
    // Missing objects all share the largest value, so the stable sorts below keep them in their
    // map order after every object that was found.
    return object ? object->GetIndex() : std::numeric_limits<int>::max();
}

// The record's plans: regular ones, then morning reading, then evening self-study, each by class.
std::vector<const CCourseInfo*> OrderedPlans(const CScheduleTask* task, const CTeacherStatisticRecord& record)
{
    // The plans come from the keys of the record's details, so a plan id the task no longer finds
    // is dropped.
    std::vector<const CCourseInfo*> plans;
    for (const auto& [planId, text] : record.details)
        if (const CCourseInfo* plan = task->FindCourse(planId))
            plans.push_back(plan);
    // The sort is stable: plans of one type and one class order keep the details map's order,
    // which is by plan id.
    std::stable_sort(plans.begin(), plans.end(), [&](const CCourseInfo* a, const CCourseInfo* b) {
        if (a->GetType() != b->GetType())
            return a->GetType() < b->GetType();
        return OrderOf(task->GetClass(a->GetClassId())) < OrderOf(task->GetClass(b->GetClassId()));
    });
    return plans;
}

// Names of objects of the task joined in the objects' order.
std::string JoinInOrder(const std::map<std::string, std::string>& names,
                        const std::function<const CZemObject*(const std::string&)>& lookUp)
{
    // Pairs of list position and name; the stable sort keeps id order among names whose objects
    // share a position or are missing.
    std::vector<std::pair<int, std::string>> ordered;
    for (const auto& [id, name] : names)
        ordered.push_back({OrderOf(lookUp(id)), name});
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [order, name] : ordered)
        text += (text.empty() ? "" : "、") + name;
    return text;
}

}  // namespace

// A type outside the three plan kinds never counts, whatever the flags.
bool CStatisticKinds::CountsKind(int kind) const
{
    switch (kind) {
    case COURSE_TYPE_PLAN: return regular;
    case COURSE_TYPE_MORNING_READING: return morningReading;
    case COURSE_TYPE_SELF_STUDY: return selfStudy;
    default: return false;
    }
}

// Morning reading and evening study follow their own flags even when regular is off; any other
// segment needs both the regular flag and IsRegularSegment.
bool CStatisticKinds::CountsSegment(int segment) const
{
    if (segment == zem::kMorningReading)
        return morningReading;
    if (segment == zem::kEveningStudy)
        return selfStudy;
    return regular && zem::IsRegularSegment(segment);
}

CTeacherStatistic::CTeacherStatistic(CScheduleTask* task, const CStatisticKinds& kinds)
    : m_task(task), m_kinds(kinds)
{
    // Without a task the days, periods, teachers and plan index all stay empty.
    if (!task)
        return;
    const CSchoolStructure& week = task->GetSchoolStructure();
    // Days are pushed in ascending number, so the day columns follow the week.
    for (int day = 0; day < zem::kDayCount; ++day)
        if (week.IsDayInUse(day))
            m_days.push_back(day);
    // Periods follow kSegmentsInDayOrder, not the segment numbers. Day is -1 because one period
    // column serves every day; for example, a counted forenoon of 4 sections adds {-1, forenoon,
    // 0} through {-1, forenoon, 3}.
    for (const int segment : zem::kSegmentsInDayOrder)
        if (kinds.CountsSegment(segment))
            for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section)
                m_periods.push_back({-1, segment, section});

    // The teacher list is turned into its ordered form, and each entry is cast back to
    // CTeacherInfo.
    std::vector<CZemObject*> teachers;
    MapToOrderedList(task->GetTeacherInfoList(), teachers);
    for (CZemObject* teacher : teachers)
        m_teachers.push_back(static_cast<CTeacherInfo*>(teacher));
    // Without the self-study kinds their list need not be walked at all.
    std::vector<CCourseInfo*> plans;
    if (kinds.morningReading || kinds.selfStudy)
        CTaskHelper(task).GetAllCourses(&plans);
    else
        plans = ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList());
    // The plans' order here becomes each teacher's plan order in Count.
    IndexPlansByTeacher(plans);
}

void CTeacherStatistic::IndexPlansByTeacher(const std::vector<CCourseInfo*>& plans)
{
    std::vector<std::string> teacherIds;
    for (CCourseInfo* plan : plans) {
        // A plan of an unchosen kind is never indexed, so it adds nothing to planned, classes,
        // subjects or details.
        if (!m_kinds.CountsKind(plan->GetType()))
            continue;
        // The buffer is reused for each plan, so it is cleared first; otherwise one plan's ids
        // would carry over into the next.
        teacherIds.clear();
        // Whom the helper's IsTeacherOfCourse answers yes for: asked once per plan, not per teacher.
        m_task->GetAllTeacherId(teacherIds, plan, true);
        for (const std::string& id : teacherIds)
            m_plansOfTeacher[zem::ToLowerAscii(id)].push_back(plan);
    }
}

std::unique_ptr<CTeacherStatisticRecord> CTeacherStatistic::Count(const CTeacherInfo& teacher,
                                                                  const std::atomic<bool>* cancel) const
{
    auto record = std::make_unique<CTeacherStatisticRecord>();
    record->teacherId = teacher.GetId();
    record->name = teacher.GetName();
    // Combined classes already counted for this teacher; the first plan met stands for the whole
    // group.
    std::set<const CCombineClass*> combinedSeen;
    // A static empty list lets the loop bind a reference even when the teacher has no plans.
    static const std::vector<const CCourseInfo*> kNone;
    const auto taught = m_plansOfTeacher.find(zem::ToLowerAscii(teacher.GetId()));
    for (const CCourseInfo* plan : taught == m_plansOfTeacher.end() ? kNone : taught->second) {
        // A cancelled count returns null, and the partial record is freed with the unique_ptr.
        if (IsCancelled(cancel))
            return nullptr;
        // The class and subject are recorded before the combined-class check. A later plan of an
        // already counted combined class therefore still adds its class and subject, even though
        // its lessons and detail are skipped.
        record->classes[plan->GetClassId()] = m_task->GetClassNameA(plan->GetClassId());
        const std::string subjectName = m_task->GetSubjectName(plan->GetSubjectId());
        record->subjects[plan->GetSubjectId()] = subjectName;

        std::string classText = m_task->GetClassNameA(plan->GetClassId());
        if (const CCombineClass* combined = m_task->GetCC(plan->GetId())) {
            // The classes taught together are one lesson for the teacher: counted once.
            if (!combinedSeen.insert(combined).second)
                continue;
            classText = CombinedClassText(m_task, combined);
        }
        // A combined class adds only its first plan's count: two combined plans of 4 lessons each
        // give 4, not 8.
        record->planned += plan->GetWeekCount();
        // Regular plans get no kind prefix; other kinds get their kind name and a space.
        const std::string kind = plan->GetType() == COURSE_TYPE_PLAN ? "" : GetCourseKindName(plan->GetType()) + " ";
        // The teacher is an assistant when the plan's own teacher id differs from this teacher's
        // id as stored.
        const char* assists = plan->GetTeacherId() != teacher.GetId() ? "助 " : "";
        // For example, class text "初一(2)班", subject "数学", a regular plan of the teacher's own with
        // 5 lessons gives "初一(2)班数学(5节)".
        record->details[plan->GetId()] = zem::Format("%s%s(%s%s%s节)", classText.c_str(), subjectName.c_str(),
                                                     kind.c_str(), assists, plan->GetWeekCount().ToString().c_str());
    }
    // The timetable is counted even for a teacher with no plans, and cancellation is not checked
    // while it runs.
    CountTimetable(teacher, *record);
    return record;
}

void CTeacherStatistic::CountTimetable(const CTeacherInfo& teacher, CTeacherStatisticRecord& record) const
{
    const CCourseTable& table = teacher.GetTable(false);
    const CSchoolStructure& week = m_task->GetSchoolStructure();
    // The plan and every partner of its combined class get the same amount, so each plan of a
    // combined class shows the lessons taught together. An empty id, meaning no plan in that part
    // of the cell, adds nothing.
    auto addToCourse = [&](const std::string& planId, const CWeekCount& amount) {
        if (planId.empty())
            return;
        record.perCourseActual[planId] += amount;
        if (const CCombineClass* combined = m_task->GetCC(planId))
            for (const std::string& partner : combined->GetCombineCourse())
                if (partner != planId)
                    record.perCourseActual[partner] += amount;
    };
    for (const int day : m_days) {
        // Segments run in number order here, unlike m_periods; only the indexes matter, so the
        // order changes no total.
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            if (!m_kinds.CountsSegment(segment))
                continue;
            for (int section = 0; section < week.GetSectionNodeMaxCount(segment); ++section) {
                CWeekCount lessons;
                // Half use is tested first, so a slot that reports both counts as half a lesson.
                if (table.IsHalfUsed(day, segment, section))
                    lessons = kHalfLesson;
                else if (table.IsFullUsed(day, segment, section))
                    lessons = CWeekCount(1, false);
                else
                    continue;
                record.perDay[static_cast<std::size_t>(day)] += lessons;
                // The period index is segment * kSectionCount + section; for example, with 6
                // sections, segment 1 section 2 goes to index 8.
                record.perPeriod[static_cast<std::size_t>(segment * zem::kSectionCount + section)] += lessons;
                record.actual += lessons;
                const CCourseTableNode& node = table.GetNode(day, segment, section);
                // Plans 1 and 2 of an interleaved cell each get half a lesson, even when the slot
                // counted as full.
                if (node.IsInterleave()) {
                    addToCourse(node.GetCourseId(1), kHalfLesson);
                    addToCourse(node.GetCourseId(2), kHalfLesson);
                } else {
                    // A whole cell gives its plan what the slot counts.
                    addToCourse(node.GetCourseId(0), lessons);
                }
            }
        }
    }
}

std::vector<CStatisticDetailGroup> BuildStatisticDetails(const CScheduleTask* task,
                                                         const CTeacherStatisticRecord& record)
{
    std::vector<CStatisticDetailGroup> groups;
    // Without a task there are no groups.
    if (!task)
        return groups;
    // The subjects in their order (a stable sort keeps equal ones as the record holds them).
    std::vector<std::string> subjectIds;
    for (const auto& [id, name] : record.subjects)
        subjectIds.push_back(id);
    std::stable_sort(subjectIds.begin(), subjectIds.end(), [&](const std::string& a, const std::string& b) {
        return OrderOf(task->GetSubject(a)) < OrderOf(task->GetSubject(b));
    });
    // One group per recorded subject, made up front; a subject whose plans are all skipped keeps
    // an empty group.
    for (const std::string& id : subjectIds)
        groups.push_back({record.subjects.at(id), {}});

    // Ids of plans already covered by a combined-class line: once one plan of the class is listed,
    // its partners are skipped.
    std::set<std::string> shown;
    for (const CCourseInfo* plan : OrderedPlans(task, record)) {
        if (shown.count(plan->GetId()))
            continue;
        const auto subject = std::find(subjectIds.begin(), subjectIds.end(), plan->GetSubjectId());
        // A plan whose subject is not in the record's subjects gets no line.
        if (subject == subjectIds.end())
            continue;
        std::string classText = task->GetClassNameA(plan->GetClassId());
        if (const CCombineClass* combined = task->GetCC(plan->GetId())) {
            classText = CombinedClassText(task, combined);
            shown.insert(combined->GetCombineCourse().begin(), combined->GetCombineCourse().end());
        }
        const auto actual = record.perCourseActual.find(plan->GetId());
        // A plan with no lessons in the timetable shows "0".
        const std::string actualText = actual == record.perCourseActual.end() ? "0" : actual->second.ToString();
        const std::string plannedText = plan->GetWeekCount().ToString();
        // The texts are compared, not the counts. For example, actual "3" and planned "4" give
        // "3节(计划4)"; equal texts show no plan part.
        const std::string plannedPart = actualText != plannedText ? "(计划" + plannedText + ")" : "";
        const std::string kind = plan->GetType() == COURSE_TYPE_PLAN ? "" : GetCourseKindName(plan->GetType());
        // By id, not by name: of two teachers with one name the other's plan is still assisted.
        const char* assists = plan->GetTeacherId() != record.teacherId ? "(助)" : "";
        // Groups were pushed in subjectIds order, so the subject's position there is its group
        // index.
        groups[static_cast<std::size_t>(subject - subjectIds.begin())].lines.push_back(
            zem::Format("%s%s节%s %s%s", kind.c_str(), actualText.c_str(), plannedPart.c_str(), classText.c_str(),
                        assists));
    }
    return groups;
}

CTeacherWorkloadTable BuildTeacherWorkloadTable(const CScheduleTask* task, const std::vector<int>& days,
                                                const std::vector<tagTABLE_NODE>& periods,
                                                const std::vector<const CTeacherStatisticRecord*>& records)
{
    CTeacherWorkloadTable table;
    for (const int day : days)
        table.dayNames.push_back(GetWeekdayName(day, true));
    for (const tagTABLE_NODE& period : periods)
        table.sectionNames.push_back(task ? task->GetSchoolStructure().GetPeriodName(period.segment, period.section, true)
                                          : std::string());
    for (const CTeacherStatisticRecord* record : records) {
        TeacherWorkloadRow row;
        row.teacher = record->name;
        row.planned = record->planned.ToString();
        row.actual = record->actual.ToString();
        // The numbers of distinct class ids and subject ids in the record.
        row.classCount = std::to_string(record->classes.size());
        row.courseCount = std::to_string(record->subjects.size());
        // Each used day's count text, joined by commas in the order of days.
        for (const int day : days)
            row.dayDistribution += (row.dayDistribution.empty() ? "" : ",") +
                                   record->perDay[static_cast<std::size_t>(day)].ToString();
        for (std::size_t i = 0; i < periods.size(); ++i)
            row.periodDistribution +=
                (i == 0 ? "" : ",") +
                record->perPeriod[static_cast<std::size_t>(periods[i].segment * zem::kSectionCount + periods[i].section)]
                    .ToString();
        // Without a task, the class, course and plan columns stay empty.
        if (task) {
            row.classes = JoinInOrder(record->classes, [task](const std::string& id) { return task->GetClass(id); });
            row.courses = JoinInOrder(record->subjects, [task](const std::string& id) { return task->GetSubject(id); });
            for (const CCourseInfo* plan : OrderedPlans(task, *record))
                row.plans += (row.plans.empty() ? "" : "；") + record->details.at(plan->GetId());
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<LessonCalendarRow> BuildLessonCalendarRows(const std::vector<const CTeacherStatisticRecord*>& records)
{
    std::vector<LessonCalendarRow> rows;
    for (const CTeacherStatisticRecord* record : records) {
        LessonCalendarRow row;
        row.name = record->name;
        // Every slot of counts is copied by day index, whether or not that day is in use.
        for (std::size_t day = 0; day < row.counts.size(); ++day)
            row.counts[day] = record->perDay[day];
        rows.push_back(std::move(row));
    }
    return rows;
}
