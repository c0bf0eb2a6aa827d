/*
 * Builds and caches, for the passes, each plan's and teacher's placement rules as slot bitsets
 * read from the task: fixed times, presets, teachers, partners of a combined class, exclusive
 * subjects and the slots a plan may take. Most tables are filled lazily on first use and then
 * kept: teachers' rules by id, teacher groups, open slots per lesson kind, week slots, classes in
 * order with their tables, and each teacher's plans. Fill calls Teacher, OpenSlots, ClassOrder and
 * TeacherPlans, so one plan's rules pull in those of its teachers and classes. Handle-indexed
 * tables give lookups by interned id, and Renewed hands the class and teacher caches on to a fresh
 * object.
 */
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "base/GroupPresets.h"

#include "platform/Text.h"

#include <utility>

// Nodes whose SlotOf is negative are skipped; an id missing from the list leaves the set
// untouched.
void CPlacementRules::AddSlots(SlotSet& set, CZemObjectList& list, const std::string& id)
{
    if (const auto* fixed = static_cast<const CNodeListObject*>(list.Find(id)))
        for (const tagTABLE_NODE& node : fixed->GetNodeList())
            if (const int slot = SlotOf(node); slot >= 0)
                set.set(slot);
}

const CTeacherRules* CPlacementRules::Teacher(const std::string& id)
{
    auto found = m_teachers.find(id);
    if (found != m_teachers.end())
        return found->second.get();
    // The entry is created before the teacher is checked, so an id the task does not know stays
    // cached as null and later calls return nullptr without asking the task again.
    auto& rules = m_teachers[id];
    CTeacherInfo* teacher = m_task.GetTeacher(id);
    if (!teacher)
        return nullptr;
    rules = std::make_unique<CTeacherRules>();
    rules->teacher = teacher;
    AddSlots(rules->fixed, m_task.GetFixedTimeOfTeacherList(), id);
    // Groups are read once, in list order, and shared by every teacher looked up later.
    if (!m_groupsRead) {
        for (const CTeacherGroupInfo* group : ObjectsInOrder<CTeacherGroupInfo>(m_task.GetTeacherGroupInfoList()))
            m_groups.push_back(group);
        m_groupsRead = true;
    }
    for (const CTeacherGroupInfo* group : m_groups) {
        if (!group->FindTeacher(id))
            continue;
        SlotSet fixed;
        AddSlots(fixed, m_task.GetFixedTimeOfTeacherGroupList(), group->GetId());
        // Only groups with at least one fixed slot are kept; groupFixed is the union of all of
        // them.
        if (fixed.any()) {
            rules->groups.push_back({group, fixed});
            rules->groupFixed |= fixed;
        }
    }
    // Exclusive teachers whose ids the task does not know are dropped.
    if (const std::vector<std::string>* others = m_task.GetMutexOfTeacherList().FindTeacherMutexInfo(id))
        for (const std::string& otherId : *others)
            if (CTeacherInfo* other = m_task.GetTeacher(otherId))
                rules->exclusive.push_back(other);
    return rules.get();
}

void CPlacementRules::Fill(CPlanRules& rules, CCourseInfo* plan)
{
    rules.plan = plan;
    rules.id = zem::InternId(plan->GetId());
    rules.cls = m_task.GetClass(plan->GetClassId());
    rules.classOrder = ClassOrder(rules.cls);
    rules.subject = m_task.GetSubject(plan->GetSubjectId());
    rules.mainTeacher = m_task.GetTeacher(plan->GetTeacherId());
    // complete needs the class, the subject and at least one found teacher; a teacher id that
    // cannot be found clears it below.
    rules.complete = rules.cls && rules.subject;
    rules.dayMax = m_task.GetOneDayMaxNodes(plan);

    std::vector<std::string> teacherIds;
    m_task.GetAllTeacherId(teacherIds, plan, false);
    rules.complete = rules.complete && !teacherIds.empty();
    for (const std::string& teacherId : teacherIds) {
        const CTeacherRules* teacher = Teacher(teacherId);
        if (!teacher) {
            rules.complete = false;
            continue;
        }
        rules.teachers.push_back(teacher);
        // blocked collects every slot closed by any of the plan's teachers, their groups, the
        // class, the subject or the plan itself.
        rules.blocked |= teacher->fixed | teacher->groupFixed;
        for (const CTeacherInfo* other : teacher->exclusive)
            rules.exclusivePairs.emplace_back(teacher, other);
    }
    teacherIds.clear();
    m_task.GetAllTeacherId(teacherIds, plan, true);
    // Unlike the loop above, an unknown id here is skipped without touching complete.
    for (const std::string& teacherId : teacherIds)
        if (const CTeacherInfo* teacher = m_task.GetTeacher(teacherId))
            rules.allTeachers.push_back(teacher);

    AddSlots(rules.classFixed, m_task.GetFixedTimeOfClassList(), plan->GetClassId());
    AddSlots(rules.subjectFixed, m_task.GetFixedTimeOfSubjectList(), plan->GetSubjectId());
    AddSlots(rules.planFixed, m_task.GetFixedTimeOfCourseList(), plan->GetId());
    rules.blocked |= rules.classFixed | rules.subjectFixed | rules.planFixed;
    AddSlots(rules.preset, m_task.GetCoursePresetList(), plan->GetId());
    rules.groupPreset = GroupPresetSlots(m_task, plan->GetId());

    rules.combined = m_task.GetCC(plan->GetId());
    if (rules.combined) {
        // The plan itself is left out of partners and group, but its class is added to
        // combinedClasses like the partners' classes; partner ids the task does not hold are
        // skipped.
        for (const std::string& otherId : rules.combined->GetCombineCourse()) {
            CCourseInfo* other = otherId == plan->GetId() ? plan : m_task.FindCourse(otherId);
            if (!other)
                continue;
            if (other != plan) {
                rules.partners.push_back(other);
                rules.group.push_back(zem::InternId(other->GetId()));
                rules.groupHasNoId = rules.groupHasNoId || rules.group.back() == zem::kNoId;
            }
            if (const CClassInfo* cls = m_task.GetClass(other->GetClassId()))
                rules.combinedClasses.push_back(cls);
        }
    }

    // The passes' guards ask for the tables a combined lesson moves in after every try: read once.
    for (const CCourseInfo* partner : rules.partners) {
        CClassInfo* partnerClass = m_task.GetClass(partner->GetClassId());
        // Kept parallel to partners: a partner without a class leaves a null entry, so indices
        // still match.
        rules.partnerTables.push_back(partnerClass ? &partnerClass->GetTable(true) : nullptr);
    }

    if (const CMutexSubject* rule = m_task.GetMutexSubject(plan->GetSubjectId())) {
        rules.hasMutexSubject = true;
        for (const std::string& subjectId : rule->GetSubjectArray())
            if (const CSubjectInfo* subject = m_task.GetSubject(subjectId); subject && subject != rules.subject)
                rules.exclusiveSubjects.push_back(subject);
    }

    // For an incomplete plan allowed is not assigned here. Example: if slot 3 is open for the
    // plan's kind but its class has slot 3 fixed, allowed lacks slot 3.
    if (rules.complete)
        rules.allowed = OpenSlots(plan->GetType()) & ~rules.blocked;
    m_task.ResolveCourseNode(plan, rules.targets);
    for (const CTeacherInfo* teacher : rules.targets.teachers)
        rules.teacherPlans.push_back(&TeacherPlans(teacher));
}

const SlotSet& CPlacementRules::OpenSlots(_CourseType type)
{
    // Kind 0 covers every type other than morning reading (1) and self study (2).
    const int kind = type == COURSE_TYPE_MORNING_READING ? 1 : type == COURSE_TYPE_SELF_STUDY ? 2 : 0;
    if (!m_openRead) {
        const CSchoolStructure& week = m_task.GetSchoolStructure();
        // All three kinds are filled on the first call, whichever was asked for; invalid nodes
        // stay unset. A slot decodes as day, segment, section: with 3 segments of 4 sections, slot
        // 17 is day 1, segment (17/4)%3 = 1, section 1.
        for (int slot = 0; slot < zem::kSlotCount; ++slot) {
            const tagTABLE_NODE node{slot / (zem::kSegmentCount * zem::kSectionCount),
                                     slot / zem::kSectionCount % zem::kSegmentCount, slot % zem::kSectionCount};
            if (week.IsInvalid(node))
                continue;
            m_open[0][slot] = SegmentTakes(node.segment, COURSE_TYPE_PLAN);
            m_open[1][slot] = SegmentTakes(node.segment, COURSE_TYPE_MORNING_READING);
            m_open[2][slot] = SegmentTakes(node.segment, COURSE_TYPE_SELF_STUDY);
        }
        m_openRead = true;
    }
    return m_open[kind];
}

const SlotSet& CPlacementRules::WeekSlots()
{
    if (!m_weekRead) {
        ForEachSlot(m_task.GetSchoolStructure(),
                    [&](const tagTABLE_NODE& node) { m_week.set(static_cast<std::size_t>(SlotOf(node))); });
        m_weekRead = true;
    }
    return m_week;
}

// Sentinel for handle entries never looked up, so a stored nullptr can mean looked up and found no
// rules.
const CPlanRules CPlacementRules::kNotLooked;

const SlotSet* CPlacementRules::LookUpGroupPreset(zem::IdHandle id)
{
    const CPlanRules* plan = Plan(id);
    // Once the handle has been looked up, the cached preset pointer is returned; otherwise the
    // answer comes from the plan's own groupPreset.
    if (id < m_byHandle.size() && m_byHandle[id] != &kNotLooked)
        return m_presetByHandle[id];
    return plan && plan->groupPreset.any() ? &plan->groupPreset : nullptr;
}

void CPlacementRules::ReadAnyPreset()
{
    // The union of every preset slot of every plan, read once.
    for (const auto& [id, object] : m_task.GetCoursePresetList())
        for (const tagTABLE_NODE& node : static_cast<const CNodeListObject*>(object)->GetNodeList())
            if (const int slot = SlotOf(node); slot >= 0)
                m_anyPreset.set(slot);
    m_anyPresetRead = true;
}

const CPlanRules* CPlacementRules::LookUp(zem::IdHandle id)
{
    CCourseInfo* plan = m_task.FindCourse(zem::IdText(id));
    const CPlanRules* rules = plan ? Plan(plan) : nullptr;
    // A handle beyond those given out is not kept, so the table never grows that far.
    if (id > zem::IdCount())
        return rules;
    if (id >= m_byHandle.size()) {
        // Growth at least doubles: size 8 and id 10 give max(11, 16) = 16 entries; both tables
        // stay the same size.
        m_byHandle.resize(std::max<std::size_t>(id + 1, m_byHandle.size() * 2), &kNotLooked);
        m_presetByHandle.resize(m_byHandle.size(), nullptr);
    }
    m_byHandle[id] = rules;
    // A plan without rules is cached as nullptr, not kNotLooked.
    m_presetByHandle[id] = rules && rules->groupPreset.any() ? &rules->groupPreset : nullptr;
    return rules;
}

const CPlanRules* CPlacementRules::FindOrFill(CCourseInfo* plan)
{
    if (!plan)
        return nullptr;
    if (auto found = m_byPointer.find(plan); found != m_byPointer.end())
        return found->second;
    // A plan object the task does not hold (an edited copy) gets rules of its own too.
    auto rules = std::make_unique<CPlanRules>();
    Fill(*rules, plan);
    const CPlanRules* raw = rules.get();
    m_byPointer.emplace(plan, raw);
    m_owned.push_back(std::move(rules));
    return raw;
}

std::shared_ptr<CPlacementRules> CPlacementRules::Renewed(CPlacementRules& from)
{
    auto renewed = std::make_shared<CPlacementRules>(from.m_task);
    renewed->m_plansOf = std::move(from.m_plansOf);
    // The flags are reset in `from` so it rebuilds these tables if used again; the clears below
    // leave its moved-from containers empty. Teacher and plan rules are not carried over: the new
    // object fills them again.
    renewed->m_plansOfRead = std::exchange(from.m_plansOfRead, false);
    // The map's entries stay where they are: the new rules' plans may point at them.
    renewed->m_teacherPlans = std::move(from.m_teacherPlans);
    renewed->m_classes = std::move(from.m_classes);
    renewed->m_classTables = std::move(from.m_classTables);
    renewed->m_classOrder = std::move(from.m_classOrder);
    renewed->m_teacherOrder = std::move(from.m_teacherOrder);
    renewed->m_ordered = std::exchange(from.m_ordered, false);
    from.m_plansOf.clear();
    from.m_teacherPlans.clear();
    from.m_classes.clear();
    from.m_classTables.clear();
    from.m_classOrder.clear();
    from.m_teacherOrder.clear();
    return renewed;
}

const std::vector<CCourseInfo*>& CPlacementRules::PlansOf(const CTeacherInfo* teacher)
{
    if (!m_plansOfRead) {
        m_plansOfRead = true;
        std::vector<CCourseInfo*> plans;
        m_task.GetFullCourseList(plans);
        // Built once for all teachers: each plan is listed under its main teacher and under each
        // assistant found.
        for (CCourseInfo* plan : plans) {
            if (const CTeacherInfo* own = m_task.GetTeacher(plan->GetTeacherId()))
                m_plansOf[own].push_back(plan);
            if (const CCourseAssistant* assistant = m_task.GetAssistant(plan->GetId()))
                for (const std::string& id : assistant->GetAssistants())
                    if (const CTeacherInfo* helper = m_task.GetTeacher(id))
                        m_plansOf[helper].push_back(plan);
        }
    }
    // A teacher with no plans gets this shared empty list.
    static const std::vector<CCourseInfo*> kNone;
    const auto found = m_plansOf.find(teacher);
    return found == m_plansOf.end() ? kNone : found->second;
}

const CTeacherPlans& CPlacementRules::TeacherPlans(const CTeacherInfo* teacher)
{
    auto found = m_teacherPlans.find(teacher);
    if (found == m_teacherPlans.end()) {
        CTeacherPlans plans;
        // The index counts the entries before this one, so the first teacher asked for gets 0.
        plans.index = m_teacherPlans.size();
        for (const CCourseInfo* plan : PlansOf(teacher))
            if (const int order = ClassOrder(m_task.GetClass(plan->GetClassId())); order >= 0) {
                plans.status.push_back(plan->GetTable(true).GetValues());
                plans.classOrder.push_back(order);
            }
        // The map keeps its entries in place, so the plans' rules may point at them.
        found = m_teacherPlans.emplace(teacher, std::move(plans)).first;
    }
    return found->second;
}

int CPlacementRules::ClassOrder(const CClassInfo* cls)
{
    Classes();
    const auto found = m_classOrder.find(cls);
    // -1 for a null class or one not in the task's class list.
    return found == m_classOrder.end() ? -1 : found->second;
}

CRoomInfo* CPlacementRules::LookUpRoom(zem::IdHandle id)
{
    // A handle beyond those given out names no room and is not kept.
    if (id > zem::IdCount())
        return m_task.GetRoom(zem::IdText(id));
    if (id >= m_roomByHandle.size())
        m_roomByHandle.resize(std::max<std::size_t>(id + 1, m_roomByHandle.size() * 2));
    // looked tells a room found missing from one not yet asked for, so a missing room is asked for
    // only once.
    RoomEntry& entry = m_roomByHandle[id];
    if (!entry.looked)
        entry = {true, m_task.GetRoom(zem::IdText(id))};
    return entry.room;
}

const std::vector<CClassInfo*>& CPlacementRules::Classes()
{
    if (!m_ordered) {
        m_classes = ObjectsInOrder<CClassInfo>(m_task.GetClassInfoList());
        m_teacherOrder = ObjectsInOrder<CTeacherInfo>(m_task.GetTeacherInfoList());
        for (CClassInfo* cls : m_classes) {
            // A class's order is its index in m_classTables, so the two lookups agree; the teacher
            // order is read in the same pass.
            m_classOrder.emplace(cls, static_cast<int>(m_classTables.size()));
            m_classTables.push_back(&cls->GetTable(true));
        }
        m_ordered = true;
    }
    return m_classes;
}

const std::vector<const CCourseTable*>& CPlacementRules::ClassTables()
{
    Classes();
    return m_classTables;
}

const std::vector<CTeacherInfo*>& CPlacementRules::Teachers()
{
    Classes();
    return m_teacherOrder;
}
