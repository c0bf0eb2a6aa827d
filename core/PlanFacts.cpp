// What the scheduler works out once per run about every plan: the objects it touches, the slots
// closed to it for the whole run, and the parts of its weight that do not change between tries.
#include "core/Engine.h"

#include "base/Segment.h"
#include "base/Utility.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// Finds the fixed-time entry for an id in one of the task's fixed-time lists. The result goes only
// to Close and FixedCount, and both treat a null pointer as having no fixed time.
const CFixedTimeOfObject* FixedTime(CZemObjectList& list, const std::string& id)
{
    return static_cast<const CFixedTimeOfObject*>(list.Find(id));
}

// Writes the object's fixed times into the mask. A null entry leaves the mask as it is.
void Close(CTimeTable& mask, const CFixedTimeOfObject* fixed)
{
    if (fixed)
        fixed->WriteFixedTimeToTable(&mask);
}

// Counts the fixed nodes of the entry, or 0 when there is none. WeighFixedTerms adds this count to
// a plan's weight once for its teacher and once for its course.
int FixedCount(const CFixedTimeOfObject* fixed) { return fixed ? static_cast<int>(fixed->GetNodeList().size()) : 0; }

// The closed slots every plan shares: outside the week or beyond a segment's periods.
void CloseOutsideWeek(const CSchoolStructure& week, CTimeTable& mask)
{
    // Walks every day, segment and section of the grid. A section closes when the week marks it
    // invalid or when its index reaches the segment's period count. For example, if a segment has
    // 4 periods, sections 4 and above of that segment are closed on every day.
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section)
                if (week.IsInvalid(day, segment, section) || section >= week.GetSectionNodeMaxCount(segment))
                    mask.SetValue(day, segment, section, CTimeTable::kInvalid);
}

// The loads a plan's weight counts, gathered in one walk over a plan list rather than one walk
// per plan. Ids compare as the task's queries compare them: teachers and classes without case.
class CListLoads {
public:
    // Makes one pass over the list. Teacher and class keys are lowercased. A teacher's class ids
    // are stored once each, compared as exact text. The teacher's week counts are summed as a
    // CWeekCount, and each course is filed under its class.
    explicit CListLoads(const CZemObjectList& list)
    {
        for (const auto& [id, object] : list) {
            const auto* course = static_cast<const CCourseInfo*>(object);
            TeacherLoad& load = m_teachers[zem::ToLowerAscii(course->GetTeacherId())];
            if (std::find(load.classIds.begin(), load.classIds.end(), course->GetClassId()) == load.classIds.end())
                load.classIds.push_back(course->GetClassId());
            load.lessons += course->GetWeekCount();
            m_classes[zem::ToLowerAscii(course->GetClassId())].push_back(course);
        }
    }

    // Gives the number of distinct class ids the teacher's courses name, or 0 if the teacher has
    // no course in this list.
    int ClassCountOfTeacher(const std::string& teacherId) const
    {
        const TeacherLoad* load = Find(teacherId);
        return load ? static_cast<int>(load->classIds.size()) : 0;
    }

    // Gives the whole part of the teacher's summed week counts, or 0 if the teacher has no course
    // in this list.
    int WeekCountOfTeacher(const std::string& teacherId) const
    {
        const TeacherLoad* load = Find(teacherId);
        return load ? load->lessons.GetWholeCount() : 0;
    }

    // Sums the week counts of the class's courses whose subject is in the rule's subject array,
    // then returns the whole part. A class with no courses gives 0.
    int WeekCountOfMutexSubject(const CMutexSubject& rule, const std::string& classId) const
    {
        CWeekCount sum;
        auto it = m_classes.find(zem::ToLowerAscii(classId));
        if (it != m_classes.end())
            for (const CCourseInfo* course : it->second)
                if (IsStringInArray(rule.GetSubjectArray(), course->GetSubjectId()))
                    sum += course->GetWeekCount();
        return sum.GetWholeCount();
    }

private:
    struct TeacherLoad {
        std::vector<std::string> classIds;
        CWeekCount lessons;
    };

    // Lowercases the id so the lookup matches the keys the constructor built.
    const TeacherLoad* Find(const std::string& teacherId) const
    {
        auto it = m_teachers.find(zem::ToLowerAscii(teacherId));
        return it == m_teachers.end() ? nullptr : &it->second;
    }

    std::unordered_map<std::string, TeacherLoad> m_teachers;
    std::unordered_map<std::string, std::vector<const CCourseInfo*>> m_classes;
};

// The weight's terms that stay for the run.
void WeighFixedTerms(CScheduleTask& task, CPlanState& plan, const CListLoads& loads)
{
    const CCourseInfo* course = plan.course;
    int w = 0;
    if (const CClassInfo* cls = plan.cls)
        w += cls->GetPriority();
    if (const CSubjectInfo* subject = task.GetSubject(course->GetSubjectId()))
        w += subject->GetPriority();
    if (const CTeacherInfo* teacher = plan.teacher)
        w += teacher->GetPriority();
    const CMutexSubject* mutexSubject = task.GetMutexSubject(course->GetSubjectId());
    // With an exclusive-subject rule, g is the class's total lessons across the rule's subjects.
    // Without one, g is the plan's own whole lesson count.
    plan.g = mutexSubject ? loads.WeekCountOfMutexSubject(*mutexSubject, course->GetClassId())
                          : plan.saved.GetWholeCount();
    plan.teacherClasses = loads.ClassCountOfTeacher(course->GetTeacherId());
    plan.teacherLessons = loads.WeekCountOfTeacher(course->GetTeacherId());
    // These three load terms depend on which list was passed in. BuildPlans passes course-list
    // loads for plan courses and self-study loads for all other types.
    w += plan.teacherClasses + plan.teacherLessons + plan.g;
    w += FixedCount(FixedTime(task.GetFixedTimeOfTeacherList(), course->GetTeacherId()));
    w += FixedCount(FixedTime(task.GetFixedTimeOfCourseList(), course->GetId()));
    // A room strategy other than none adds 3. Each of three cases adds a further 10: combined
    // class, assistant, and a teacher-mutex entry.
    if (course->GetRoomStrategy() != ROOM_STRATEGY_NONE)
        w += 3;
    if (plan.combined)
        w += 10;
    if (task.GetAssistant(course->GetId()))
        w += 10;
    if (task.GetMutexOfTeacherList().FindTeacherMutexInfo(course->GetTeacherId()))
        w += 10;
    plan.weightBase = w;
}

// Numbers the distinct keys in the order they are first met.
template <class Key>
class CNumbering {
public:
    // The size is read before the insertion, so a new key gets the next number and a known key
    // keeps its old one. For example, keys "a", "b", "a" give 0, 1, 0.
    int operator()(const Key& key) { return m_numbers.try_emplace(key, static_cast<int>(m_numbers.size())).first->second; }
    int Count() const { return static_cast<int>(m_numbers.size()); }

private:
    std::unordered_map<Key, int> m_numbers;
};

}  // namespace

// Goes from the id through the task's course lookup and then the plan map. It returns -1 when
// either lookup fails.
int CAutoScheduler::PlanOf(const std::string& courseId) const
{
    const CCourseInfo* course = m_task->FindCourse(courseId);
    if (!course)
        return -1;
    auto it = m_planOf.find(course);
    return it == m_planOf.end() ? -1 : it->second;
}

// The order matters. ListObjects fills the plans and the day and slot masks that later steps read.
// NumberKeys sets classIndex and m_classPlans, which FindExclusives needs. In the loop,
// FindPartners must run before FindRoom, which may take a partner's room, and before
// CloseFixedSlots, which closes the partners' class times.
void CAutoScheduler::BuildPlans()
{
    ListObjects();
    CTimeTable weekMask;
    // Built once here and copied for each plan in CloseFixedSlots.
    CloseOutsideWeek(m_task->GetSchoolStructure(), weekMask);
    const auto groups = ObjectsInOrder<CTeacherGroupInfo>(m_task->GetTeacherGroupInfoList());
    const CListLoads planLoads(m_task->GetCourseInfoList());
    const CListLoads selfStudyLoads(m_task->GetSelfStudyInfoList());
    NumberKeys();
    std::vector<std::string> teacherIds;
    for (CPlanState& plan : m_plans) {
        // One vector is reused for all plans, so it is cleared before GetAllTeacherId fills it for
        // the next plan.
        teacherIds.clear();
        m_task->GetAllTeacherId(teacherIds, plan.course, true);
        FindPlanObjects(plan, teacherIds);
        FindPartners(plan);
        FindRoom(plan);
        FindExclusives(plan, teacherIds);
        CloseFixedSlots(plan, weekMask, teacherIds, groups);
        SetDayLimits(plan);
        WeighFixedTerms(*m_task, plan, plan.course->GetType() == COURSE_TYPE_PLAN ? planLoads : selfStudyLoads);
    }
    // Once every plan's id is interned, so that the ids of combined classes are found in cells.
    for (CPlanState& plan : m_plans)
        m_task->ResolveCourseNode(plan.course, plan.targets);
    ListTeams();
}

// Dense numbers for the ids the tries compare plans by (exactly, as the ids' texts).
void CAutoScheduler::NumberKeys()
{
    // Each kind of id gets its own dense numbering. The same text in two kinds gets two unrelated
    // numbers.
    CNumbering<std::string> teachers;
    CNumbering<std::string> classes;
    CNumbering<std::string> subjects;
    m_classPlans.clear();
    for (std::size_t i = 0; i < m_plans.size(); ++i) {
        CPlanState& plan = m_plans[i];
        plan.teacherIndex = teachers(plan.course->GetTeacherId());
        plan.classIndex = classes(plan.course->GetClassId());
        plan.subjectIndex = subjects(plan.course->GetSubjectId());
        // Numbers are handed out in first-met order, so a classIndex equal to the current size can
        // only be a new class. That class needs a new list before the push below.
        if (plan.classIndex == static_cast<int>(m_classPlans.size()))
            m_classPlans.emplace_back();
        m_classPlans[plan.classIndex].push_back(static_cast<int>(i));
    }
    // Sized by the number of distinct teachers and subjects, so both can be indexed directly by
    // teacherIndex and subjectIndex.
    m_lastSide.assign(static_cast<std::size_t>(teachers.Count()), 0);
    m_subjectCounts.assign(static_cast<std::size_t>(subjects.Count()), 0);
}

// The user's odd/even teams, in display order, by the handles of their ids.
void CAutoScheduler::ListTeams()
{
    m_teams.clear();
    // Each team is stored as the pair of handles of its odd and even ids, in the order the list
    // yields them.
    for (const COETeam* team : ObjectsInOrder<const COETeam>(m_task->GetOETeamList()))
        m_teams.emplace_back(HandleToMatch(team->GetOdd()), HandleToMatch(team->GetEven()));
}

void CAutoScheduler::ListObjects()
{
    CScheduleTask& task = *m_task;
    // Rebuilds every run-level table from the task, so a second run does not keep earlier plans,
    // caches or flags.
    m_plans.clear();
    m_planOf.clear();
    const auto courses = ObjectsInOrder<CCourseInfo>(task.GetCourseInfoList());
    const auto selfStudies = ObjectsInOrder<CCourseInfo>(task.GetSelfStudyInfoList());
    // Plans from the course list come first, at indices below m_planCount. Self-study plans
    // follow. FindExclusives uses this split to stay within one list.
    m_planCount = static_cast<int>(courses.size());
    m_plans.resize(courses.size() + selfStudies.size());
    for (std::size_t i = 0; i < courses.size(); ++i)
        m_plans[i].course = courses[i];
    for (std::size_t i = 0; i < selfStudies.size(); ++i)
        m_plans[courses.size() + i].course = selfStudies[i];
    for (std::size_t i = 0; i < m_plans.size(); ++i)
        m_planOf[m_plans[i].course] = static_cast<int>(i);

    m_classes = ObjectsInOrder<CClassInfo>(task.GetClassInfoList());
    m_teachers = ObjectsInOrder<CTeacherInfo>(task.GetTeacherInfoList());
    m_rooms = ObjectsInOrder<CRoomInfo>(task.GetRoomInfoList());
    m_presets = ObjectsInOrder<const CCoursePreset>(task.GetCoursePresetList());
    m_presetPlans.clear();
    for (const CCoursePreset* preset : m_presets)
        m_presetPlans.push_back(PlanOf(preset->GetId()));
    m_sortByMainType = m_teacherMap.IsSortByMainType();
    const CSchoolStructure& week = task.GetSchoolStructure();
    m_daysInUse.clear();
    m_slotInUse.fill(0);
    // Only days in use are listed. Each such day has all of its segment-by-section slots marked
    // from its first slot. SpanOf and CloseBusySlots later read just these days.
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (!week.IsDayInUse(day))
            continue;
        m_daysInUse.push_back(day);
        std::fill_n(&m_slotInUse[SlotOf(day, 0, 0)], zem::kSegmentCount * zem::kSectionCount, 1);
    }
    for (int segment = 0; segment < zem::kSegmentCount; ++segment)
        m_sectionCounts[segment] = week.GetSectionNodeMaxCount(segment);
    m_concentrate = task.GetTaskSetting().GetConcentrateByTeacher();
    m_concentrateSelfStudy = task.GetTaskSetting().GetConcentrateSelfstudy();
    m_roomOf.clear();
    m_tablesReset = false;
    m_committedCopied = false;
}

// The plan's teacher list keeps only ids the task can resolve. The same teacherIds are passed on
// to FindExclusives and CloseFixedSlots.
void CAutoScheduler::FindPlanObjects(CPlanState& plan, const std::vector<std::string>& teacherIds)
{
    CScheduleTask& task = *m_task;
    const CCourseInfo* course = plan.course;
    plan.id = zem::InternId(course->GetId());
    plan.cls = task.GetClass(course->GetClassId());
    plan.teacher = task.GetTeacher(course->GetTeacherId());
    plan.combined = task.GetCC(course->GetId());
    plan.type = course->GetType();
    plan.main = course->IsMainCourse();
    plan.saved = course->GetWeekCount();
    plan.teachers.clear();
    for (const std::string& id : teacherIds)
        if (CTeacherInfo* teacher = task.GetTeacher(id))
            plan.teachers.push_back(teacher);
    // -1 serves as the value here until something else sets it.
    plan.mergedDayMax = -1;
}

// Lists the other courses of the plan's combined class that have plans. Its own id is skipped by
// exact comparison. A partner whose class is not found is still a partner but adds no class, so
// partnerClasses can be shorter than partners.
void CAutoScheduler::FindPartners(CPlanState& plan)
{
    plan.partners.clear();
    plan.partnerClasses.clear();
    if (!plan.combined)
        return;
    for (const std::string& id : plan.combined->GetCombineCourse()) {
        if (id == plan.course->GetId())
            continue;
        const int partner = PlanOf(id);
        if (partner < 0)
            continue;
        plan.partners.push_back(partner);
        if (CClassInfo* cls = m_task->GetClass(m_plans[partner].course->GetClassId()))
            plan.partnerClasses.push_back(cls);
    }
}

// Its own fixed room, else the one a partner of its combined class names.
void CAutoScheduler::FindRoom(CPlanState& plan)
{
    const CCourseInfo* course = plan.course;
    plan.roomId.clear();
    // A fixed strategy uses the plan's own room parameter. Otherwise the first partner in partners
    // order with a fixed strategy supplies the room. If none has one, the room id stays empty.
    if (course->GetRoomStrategy() == ROOM_STRATEGY_FIXED) {
        plan.roomId = course->GetRoomParam();
    } else {
        for (int partner : plan.partners) {
            const CCourseInfo* other = m_plans[partner].course;
            if (other->GetRoomStrategy() == ROOM_STRATEGY_FIXED) {
                plan.roomId = other->GetRoomParam();
                break;
            }
        }
    }
    // The room is null when the id is empty or the task has no such room. The handle is interned
    // in either case.
    plan.room = plan.roomId.empty() ? nullptr : m_task->GetRoom(plan.roomId);
    plan.roomHandle = zem::InternId(plan.roomId);
}

// The teachers who may not teach at the same time as its own, and the plans of its class whose
// subject excludes its own from the day.
void CAutoScheduler::FindExclusives(CPlanState& plan, const std::vector<std::string>& teacherIds)
{
    CScheduleTask& task = *m_task;
    const CCourseInfo* course = plan.course;
    plan.mutexTeachers.clear();
    // A mutex teacher named for several of the plan's teachers is added once for each naming.
    for (const std::string& id : teacherIds)
        if (const std::vector<std::string>* partners = task.GetMutexOfTeacherList().FindTeacherMutexInfo(id))
            for (const std::string& partnerId : *partners)
                if (CTeacherInfo* teacher = task.GetTeacher(partnerId))
                    plan.mutexTeachers.push_back(teacher);

    plan.mutexSubjectPlans.clear();
    const CMutexSubject* mutexSubject = task.GetMutexSubject(course->GetSubjectId());
    if (!mutexSubject)
        return;
    // Among the plans of its own list and class, in order.
    const bool isPlan = course->GetType() == COURSE_TYPE_PLAN;
    const int first = isPlan ? 0 : m_planCount;
    const int last = isPlan ? m_planCount : static_cast<int>(m_plans.size());
    for (int i : m_classPlans[plan.classIndex]) {
        const CCourseInfo* other = m_plans[i].course;
        // Keeps other plans of the same type whose subject differs and is named by the plan's
        // exclusive rule. PlaceCourse then closes whole days that carry their lessons.
        if (i >= first && i < last && other != course && other->GetType() == course->GetType() &&
            other->GetSubjectId() != course->GetSubjectId() &&
            IsStringInArray(mutexSubject->GetSubjectArray(), other->GetSubjectId()))
            plan.mutexSubjectPlans.push_back(i);
    }
}

// Slots closed for the run: the week, the segments of other kinds, and the fixed times of its
// teachers, their groups, its class, subject and itself, and the partners' classes.
void CAutoScheduler::CloseFixedSlots(CPlanState& plan, const CTimeTable& weekMask,
                                     const std::vector<std::string>& teacherIds,
                                     const std::vector<CTeacherGroupInfo*>& groups)
{
    CScheduleTask& task = *m_task;
    const CCourseInfo* course = plan.course;
    // Each plan starts from a copy, so the shared week mask is never changed.
    CTimeTable mask = weekMask;
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            // A morning-reading course may use only the morning-reading segment, and a self-study
            // course only the evening study segment. Every other type may use only the regular
            // segments.
            const bool open = course->GetType() == COURSE_TYPE_MORNING_READING ? segment == zem::kMorningReading
                              : course->GetType() == COURSE_TYPE_SELF_STUDY ? segment == zem::kEveningStudy
                                                                             : zem::IsRegularSegment(segment);
            if (!open)
                for (int section = 0; section < zem::kSectionCount; ++section)
                    mask.SetValue(day, segment, section, CTimeTable::kInvalid);
        }
    for (const std::string& id : teacherIds)
        Close(mask, FixedTime(task.GetFixedTimeOfTeacherList(), id));
    // A group's fixed times apply when any one of the plan's teachers belongs to the group.
    for (const CTeacherGroupInfo* group : groups) {
        bool member = false;
        for (const std::string& id : teacherIds)
            member = member || group->FindTeacher(id);
        if (member)
            Close(mask, FixedTime(task.GetFixedTimeOfTeacherGroupList(), group->GetId()));
    }
    Close(mask, FixedTime(task.GetFixedTimeOfClassList(), course->GetClassId()));
    Close(mask, FixedTime(task.GetFixedTimeOfSubjectList(), course->GetSubjectId()));
    Close(mask, FixedTime(task.GetFixedTimeOfCourseList(), course->GetId()));
    for (const CClassInfo* cls : plan.partnerClasses)
        Close(mask, FixedTime(task.GetFixedTimeOfClassList(), cls->GetId()));
    const CTimeTable::Status* values = mask.GetValues();
    // Flattened to one flag per slot. MarkUnusable ORs these flags into m_closed at the start of
    // every placement.
    for (int slot = 0; slot < zem::kSlotCount; ++slot)
        plan.fixedClosed[slot] = values[slot] == CTimeTable::kInvalid;
}

// perDayLimit comes from the teacher map and dayMax from the task. PlaceCourse raises dayMax to at
// least 1 when it checks full days. The block rule is built from the course and its whole lesson
// count.
void CAutoScheduler::SetDayLimits(CPlanState& plan)
{
    CCourseInfo* course = plan.course;
    plan.perDayLimit = m_teacherMap.GetPerDayLimit(course->GetTeacherId());
    plan.dayMax = m_task->GetOneDayMaxNodes(course);
    plan.blocks = BlockRuleOf(*course, plan.saved.GetWholeCount());
}
