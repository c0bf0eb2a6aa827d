// The checks that refuse data no run can schedule: missing or incomplete plans, more lessons than
// the week holds, inconsistent combined classes and impossible preset lessons.
#include "core/Engine.h"

#include "platform/Text.h"

#include <map>
#include <set>

namespace {

const char* KindName(int kind)
{
    switch (kind) {
    case COURSE_TYPE_MORNING_READING:
        return "早读";
    case COURSE_TYPE_SELF_STUDY:
        return "晚自习";
    default:
        return "教学计划";
    }
}

bool SameGroup(const CScheduleTask& task, const CCourseInfo* a, const CCourseInfo* b)
{
    const CCombineClass* combined = task.GetCC(a->GetId());
    return combined && combined == task.GetCC(b->GetId());
}

class CDataCheck {
public:
    explicit CDataCheck(CScheduleTask& task) : m_task(task), m_report(task.GetLastReportInfo()) {}

    // Stages run in a fixed order and the first failing stage ends the run, so at most one stage's
    // errors reach the report. CheckPlans runs first because the hour checks key their sums on
    // teacher ids, which it has confirmed exist for plans with a known class.
    bool Run()
    {
        if (!CheckPlans())
            return false;
        // All six pairs of kind (teaching, morning reading, self-study) and owner (class, teacher)
        // are tried. The first pair that finds an overload stops the loop, but that pair has
        // already reported every owner it found over the limit.
        for (const bool byTeacher : {false, true})
            for (int kind = 0; kind < 3; ++kind)
                if (!CheckHours(kind, byTeacher))
                    return false;
        // The && short-circuits: combined classes are checked only if room hours pass, and presets
        // only if combined classes pass.
        return CheckRoomHours() && CheckCombinedClasses() && CheckPresets();
    }

private:
    void Add(const std::string& line) { m_report.AddErrorInfo(line); }

    // Kind 0 uses the week's teaching slots. Kind 1 uses the reading slots, and any other kind
    // uses the self-study slots.
    int AvailableNodes(int kind) const
    {
        const CSchoolStructure& week = m_task.GetSchoolStructure();
        return kind == 0 ? week.GetWeekNodeCount()
                         : kind == 1 ? week.GetWeekNodeCountOfReading() : week.GetWeekNodeCountOfSelfStudy();
    }

    // The plans of a kind: every teaching plan for 0, the self-study plans of the kind otherwise.
    std::vector<CCourseInfo*> PlansOf(int kind) const
    {
        // Kind 0 takes the teaching plan list as it stands. Other kinds filter the self-study list
        // by plan type, so plans of another type are left out.
        if (kind == 0)
            return ObjectsInOrder<CCourseInfo>(m_task.GetCourseInfoList());
        std::vector<CCourseInfo*> plans;
        for (CCourseInfo* course : ObjectsInOrder<CCourseInfo>(m_task.GetSelfStudyInfoList()))
            if (course->GetType() == kind)
                plans.push_back(course);
        return plans;
    }

    // Errors here stop the run at once.
    bool CheckPlans()
    {
        // Only when both lists are empty is there nothing to schedule. Either list alone is enough
        // to go on.
        if (m_task.GetCourseInfoList().IsEmpty() && m_task.GetSelfStudyInfoList().IsEmpty()) {
            Add("教学计划列表为空！请先添加教学计划，再开始自动排课。");
            return false;
        }
        for (const CCourseInfo* course : ObjectsInOrder<CCourseInfo>(m_task.GetCourseInfoList())) {
            // A plan whose class cannot be found is passed over here and not reported.
            if (!m_task.GetClass(course->GetClassId()))
                continue;
            // The first plan that names a missing subject or teacher ends the check with its
            // class's name in the report.
            if (!m_task.GetSubject(course->GetSubjectId()) || !m_task.GetTeacher(course->GetTeacherId())) {
                Add(zem::Format("%s 的教学计划数据不完整，请检查。", m_task.GetClassNameA(course->GetClassId()).c_str()));
                return false;
            }
        }
        return true;
    }

    // Lessons per class (or per teacher, a combined lesson once) against the slots of the kind.
    bool CheckHours(int kind, bool byTeacher)
    {
        // By class, every plan adds its week count to its class. By teacher, a combined class adds
        // its count once, through its first plan met. The counted list lives only for this call.
        std::map<std::string, CWeekCount> sums;
        std::vector<const CCombineClass*> counted;
        for (const CCourseInfo* course : PlansOf(kind)) {
            if (!byTeacher)
                sums[course->GetClassId()] += course->GetWeekCount();
            else if (FirstOfGroup(course, counted))
                sums[course->GetTeacherId()] += course->GetWeekCount();
        }
        // The comparison below uses CWeekCount's own > operator. With 30 available slots, a class
        // holding 31 lessons is reported and one holding exactly 30 is not.
        const CWeekCount available(AvailableNodes(kind), false);
        const auto owners = byTeacher ? ObjectsInOrder<CZemObject>(m_task.GetTeacherInfoList())
                                      : ObjectsInOrder<CZemObject>(m_task.GetClassInfoList());
        bool ok = true;
        // Owners are walked in list order, so report lines keep that order. A sum whose key
        // matches no owner is never reported.
        for (const CZemObject* owner : owners) {
            auto it = sums.find(owner->GetId());
            if (it == sums.end() || !(it->second > available))
                continue;
            const char* format = byTeacher ? "%s老师 的%s课时数(%s节)超出可用的教学时间(%d节)"
                                           : "在第2页基本数据维护中，%s 的%s总课时数(%s节)超出可用的教学时间(%d节)";
            Add(zem::Format(format, owner->GetName().c_str(), KindName(kind), it->second.ToString().c_str(),
                            AvailableNodes(kind)));
            ok = false;
        }
        return ok;
    }

    // Of the plans of one combined class only the first met counts: they are one lesson.
    bool FirstOfGroup(const CCourseInfo* course, std::vector<const CCombineClass*>& counted) const
    {
        // A plan outside any combined class always counts. Otherwise only the first plan of its
        // combined class met in this call returns true.
        const CCombineClass* combined = m_task.GetCC(course->GetId());
        if (!combined)
            return true;
        for (const CCombineClass* c : counted)
            if (c == combined)
                return false;
        counted.push_back(combined);
        return true;
    }

    // Only plans with the fixed room strategy that name an existing room are summed, and a
    // combined class counts once.
    bool CheckRoomHours()
    {
        std::map<std::string, CWeekCount> sums;
        std::vector<const CCombineClass*> counted;
        for (const CCourseInfo* course : ObjectsInOrder<CCourseInfo>(m_task.GetCourseInfoList())) {
            if (course->GetRoomStrategy() != ROOM_STRATEGY_FIXED || course->GetRoomParam().empty() ||
                !m_task.GetRoom(course->GetRoomParam()))
                continue;
            if (FirstOfGroup(course, counted))
                sums[course->GetRoomParam()] += course->GetWeekCount();
        }
        const int weekNodes = m_task.GetSchoolStructure().GetWeekNodeCount();
        bool ok = true;
        for (const CRoomInfo* room : ObjectsInOrder<CRoomInfo>(m_task.GetRoomInfoList())) {
            auto it = sums.find(room->GetId());
            if (it == sums.end())
                continue;
            // A capacity of 0 is read as 1. A room of capacity 2 in a week of 35 slots therefore
            // allows 70 lessons; a sum of 71 is reported.
            const int capacity = room->GetCapacity() == 0 ? 1 : static_cast<int>(room->GetCapacity());
            const int limit = capacity * weekNodes;
            if (!(it->second > CWeekCount(limit, false)))
                continue;
            Add(zem::Format("\"%s\" 教室的教学计划课时数(%s节)超出可用的教学时间(%d节，按 周课时数%d 乘以 教室数量%d 计算)",
                            room->GetName().c_str(), it->second.ToString().c_str(), limit, weekNodes, capacity));
            ok = false;
        }
        return ok;
    }

    // Each member of a combined class is compared with the first member found. The first mismatch
    // stops the whole check.
    bool CheckCombinedClasses()
    {
        for (const CCombineClass* combined : ObjectsInOrder<CCombineClass>(m_task.GetCombineCourseList())) {
            const CCourseInfo* reference = nullptr;
            for (const std::string& id : combined->GetCombineCourse()) {
                const CCourseInfo* course = m_task.FindCourse(id);
                // An id with no plan ends the scan of this combined class, so members listed after
                // it are not compared.
                if (!course)
                    break;
                if (!reference) {
                    reference = course;
                    continue;
                }
                const std::string refClass = m_task.GetClassNameA(reference->GetClassId());
                const std::string thisClass = m_task.GetClassNameA(course->GetClassId());
                const std::string subject = m_task.GetSubjectName(reference->GetSubjectId());
                // Room ids are compared without regard to case.
                if (!zem::EqualsNoCase(course->GetRoomParam(), reference->GetRoomParam())) {
                    Add(zem::Format("%s 和 %s 的合班课程 %s 指定两个不同的教室：%s, %s。请在教学计划中为合班课程指定同一教室。",
                                    refClass.c_str(), thisClass.c_str(), subject.c_str(),
                                    m_task.GetRoomName(reference->GetRoomParam()).c_str(),
                                    m_task.GetRoomName(course->GetRoomParam()).c_str()));
                    return false;
                }
                if (course->GetWeekCount() != reference->GetWeekCount()) {
                    Add(zem::Format("%s 和 %s 的合班课程 %s 周课时数不同：%s, %s。请在教学计划中为合班课程指定相同的周课时数。",
                                    refClass.c_str(), thisClass.c_str(), subject.c_str(),
                                    reference->GetWeekCount().ToString().c_str(),
                                    course->GetWeekCount().ToString().c_str()));
                    return false;
                }
            }
        }
        // Runs only once every combined class has passed the room and week-count checks.
        return CheckLinkedHalves();
    }

    // The half lessons of the user's odd/even teams, each with its partner, as a run pairs them:
    // teams in order, both sides half lessons, a plan in one team only.
    std::map<const CCourseInfo*, const CCourseInfo*> TeamPartners() const
    {
        // Pairs odd and even plans team by team, in list order. takeHalf yields nothing for an
        // empty id, an unknown plan, a count with no half lesson, or a plan an earlier team
        // already took. A plan stays taken even when its team paired nothing, so a later team
        // cannot claim it. Only teams with both sides valid enter the map, in both directions.
        std::map<const CCourseInfo*, const CCourseInfo*> partners;
        std::set<const CCourseInfo*> taken;
        auto takeHalf = [&](const std::string& id) -> const CCourseInfo* {
            const CCourseInfo* course = id.empty() ? nullptr : m_task.FindCourse(id);
            if (!course || !course->GetWeekCount().HasHalfNode() || !taken.insert(course).second)
                return nullptr;
            return course;
        };
        for (const COETeam* team : ObjectsInOrder<const COETeam>(m_task.GetOETeamList())) {
            const CCourseInfo* odd = takeHalf(team->GetOdd());
            const CCourseInfo* even = takeHalf(team->GetEven());
            if (odd && even) {
                partners[odd] = even;
                partners[even] = odd;
            }
        }
        return partners;
    }

    // One plan reached from a combined class, with the half of the weeks it is bound to and its
    // own combined class, if any.
    struct Linked {
        const CCourseInfo* course;
        int half;  // 1 or 2
        const CCombineClass* combined;
    };

    // A combined half lesson takes one slot with its team partner; that partner's own combined
    // class and team bring more plans to the same slot, and so on. All of them share one slot, each
    // in its half of the weeks: in one half, one teacher, class or room can hold one lesson only,
    // and two teachers who may not teach at once cannot both teach.
    bool CheckLinkedHalves()
    {
        // Without any odd/even pair no chain can grow, so there is nothing to check.
        const auto partners = TeamPartners();
        if (partners.empty())
            return true;
        for (const CCombineClass* combined : ObjectsInOrder<CCombineClass>(m_task.GetCombineCourseList())) {
            std::vector<Linked> linked;
            // A breadth-first walk starts with the combined class's own plans at half 1. Members
            // of a plan's combined class join in the same half. A team partner joins in the other
            // half: 3 - half turns 1 into 2 and 2 into 1.
            std::vector<std::pair<const CCourseInfo*, int>> pending;
            for (const std::string& id : combined->GetCombineCourse())
                if (const CCourseInfo* course = m_task.FindCourse(id))
                    pending.emplace_back(course, 1);
            const std::size_t members = pending.size();
            for (std::size_t next = 0; next < pending.size(); ++next) {
                const auto [course, half] = pending[next];
                // A plan met again is skipped, so the half it got first stands.
                if (std::any_of(linked.begin(), linked.end(), [&](const Linked& l) { return l.course == course; }))
                    continue;
                const CCombineClass* group = m_task.GetCC(course->GetId());
                linked.push_back({course, half, group});
                if (group)
                    for (const std::string& id : group->GetCombineCourse())
                        if (const CCourseInfo* other = m_task.FindCourse(id))
                            pending.emplace_back(other, half);
                if (auto it = partners.find(course); it != partners.end())
                    pending.emplace_back(it->second, 3 - half);
            }
            // Only chains that grew past the class's own members are checked; the class alone has
            // passed the earlier checks. For example, with members A and B, and A paired with C, C
            // joins at half 2. Three linked plans exceed two members, so CheckLinked runs.
            if (linked.size() > members && !CheckLinked(combined, linked))
                return false;
        }
        return true;
    }

    // Compares every pair of plans that share a half and are not of one combined class. The first
    // clash of class, teacher or mutually exclusive teachers is reported; room capacity is checked
    // after that.
    bool CheckLinked(const CCombineClass* combined, const std::vector<Linked>& linked)
    {
        // Two plans go together only when both have the same non-null combined class. Plans
        // without one never go together.
        auto together = [](const Linked& a, const Linked& b) { return a.combined && a.combined == b.combined; };
        for (std::size_t i = 0; i < linked.size(); ++i)
            for (std::size_t j = i + 1; j < linked.size(); ++j) {
                const Linked& a = linked[i];
                const Linked& b = linked[j];
                if (a.half != b.half || together(a, b))
                    continue;
                if (a.course->GetClassId() == b.course->GetClassId())
                    return FailLinked(combined, {a.course, b.course},
                                      m_task.GetClassNameA(a.course->GetClassId()) + "不能同时上两节课");
                // Teachers include the plan's own teacher and any non-empty assistant ids.
                const std::vector<std::string> others = TeachersOf(b.course);
                for (const std::string& teacher : TeachersOf(a.course)) {
                    if (Contains(others, teacher))
                        return FailLinked(combined, {a.course, b.course},
                                          m_task.GetTeacherName(teacher) + "老师不能同时上两节课");
                    // The exclusion list may be missing, in which case only shared teachers clash.
                    const std::vector<std::string>* exclusive =
                        m_task.GetMutexOfTeacherList().FindTeacherMutexInfo(teacher);
                    for (const std::string& other : others)
                        if (exclusive && Contains(*exclusive, other))
                            return FailLinked(combined, {a.course, b.course},
                                              m_task.GetTeacherName(teacher) + "老师和" + m_task.GetTeacherName(other) +
                                                  "老师不能同时上课");
                }
            }
        // A fixed room holds as many lessons at once as its capacity; a combined class is one.
        for (const int half : {1, 2}) {
            // Within a half, users are grouped by RoomOf. A combined class keeps only its first
            // plan, so it takes one place.
            std::map<std::string, std::vector<const Linked*>> byRoom;
            for (const Linked& l : linked) {
                if (l.half != half)
                    continue;
                std::vector<const Linked*>& users = byRoom[RoomOf(l.course)];
                if (std::none_of(users.begin(), users.end(), [&](const Linked* u) { return together(*u, l); }))
                    users.push_back(&l);
            }
            for (const auto& [roomId, users] : byRoom) {
                // Plans with no room id, or an id naming no room, are not counted against any
                // room.
                const CRoomInfo* room = roomId.empty() ? nullptr : m_task.GetRoom(roomId);
                if (!room)
                    continue;
                // As in CheckRoomHours, a capacity of 0 is read as 1.
                const int capacity = room->GetCapacity() == 0 ? 1 : static_cast<int>(room->GetCapacity());
                if (static_cast<int>(users.size()) <= capacity)
                    continue;
                std::vector<const CCourseInfo*> courses;
                for (const Linked* u : users)
                    courses.push_back(u->course);
                return FailLinked(combined, courses,
                                  zem::Format("\"%s\" 教室只能容纳%d个班", room->GetName().c_str(), capacity));
            }
        }
        return true;
    }

    std::vector<std::string> TeachersOf(const CCourseInfo* course) const
    {
        std::vector<std::string> teachers;
        if (!course->GetTeacherId().empty())
            teachers.push_back(course->GetTeacherId());
        if (const CCourseAssistant* assistant = m_task.GetAssistant(course->GetId()))
            for (const std::string& id : assistant->GetAssistants())
                if (!id.empty())
                    teachers.push_back(id);
        return teachers;
    }

    static bool Contains(const std::vector<std::string>& list, const std::string& id)
    {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    // Its own fixed room, else the one a plan of its combined class names.
    std::string RoomOf(const CCourseInfo* course) const
    {
        if (course->GetRoomStrategy() == ROOM_STRATEGY_FIXED)
            return course->GetRoomParam();
        if (const CCombineClass* group = m_task.GetCC(course->GetId()))
            for (const std::string& id : group->GetCombineCourse())
                if (const CCourseInfo* other = m_task.FindCourse(id);
                    other && other != course && other->GetRoomStrategy() == ROOM_STRATEGY_FIXED)
                    return other->GetRoomParam();
        return {};
    }

    // Always returns false so callers can return its result directly. The group part lists every
    // known plan of the combined class.
    bool FailLinked(const CCombineClass* combined, const std::vector<const CCourseInfo*>& clashing,
                    const std::string& reason)
    {
        std::string group;
        for (const std::string& id : combined->GetCombineCourse())
            if (const CCourseInfo* course = m_task.FindCourse(id))
                group += (group.empty() ? "" : "、") + m_task.GetCourseDesc(course);
        std::string plans;
        for (std::size_t k = 0; k < clashing.size(); ++k)
            plans += (k == 0 ? "" : k + 1 == clashing.size() ? " 和 " : "、") + m_task.GetCourseDesc(clashing[k]);
        Add(zem::Format("合班课程 %s 与单双周搭配相连，使 %s 只能排在同一时间的同一单双周，但%s。请修改合班课程或单双周搭配。",
                        group.c_str(), plans.c_str(), reason.c_str()));
        return false;
    }

    // Returns null when the list holds nothing under the id; callers test for that.
    const CFixedTimeOfObject* FixedTime(CZemObjectList& list, const std::string& id) const
    {
        return static_cast<const CFixedTimeOfObject*>(list.Find(id));
    }

    // The first preset slot that the fixed time holds, or null.
    static const tagTABLE_NODE* FirstFixed(const CCoursePreset& preset, const CFixedTimeOfObject* fixed)
    {
        if (!fixed)
            return nullptr;
        for (const tagTABLE_NODE& node : preset.GetNodeList())
            if (fixed->IsFixedTime(node))
                return &node;
        return nullptr;
    }

    bool FailFixed(const CCourseInfo* course, const tagTABLE_NODE* node, const char* format)
    {
        Add(zem::Format(format, m_task.GetCourseDesc(course).c_str(), m_task.GetTimeNodeDesc(node).c_str()));
        return false;
    }

    // A preset shares its id with its plan. Presets whose plan cannot be found are left out, and
    // the first failing preset ends the check.
    bool CheckPresets()
    {
        std::vector<std::pair<const CCoursePreset*, const CCourseInfo*>> presets;
        for (const CCoursePreset* preset : ObjectsInOrder<CCoursePreset>(m_task.GetCoursePresetList()))
            if (const CCourseInfo* course = m_task.FindCourse(preset->GetId()))
                presets.emplace_back(preset, course);
        for (std::size_t i = 0; i < presets.size(); ++i)
            if (!CheckPreset(presets, i))
                return false;
        return true;
    }

    // Checks run in order: invalid slots, then fixed times of the teacher, teacher groups, class,
    // subject and plan. Last come clashes with later presets and room capacity. Each stage reports
    // only its first hit.
    bool CheckPreset(const std::vector<std::pair<const CCoursePreset*, const CCourseInfo*>>& presets, std::size_t i)
    {
        const CCoursePreset& preset = *presets[i].first;
        const CCourseInfo* course = presets[i].second;
        const std::vector<tagTABLE_NODE>& nodes = preset.GetNodeList();
        const CSchoolStructure& week = m_task.GetSchoolStructure();

        // Any preset slot outside the valid teaching time fails before fixed times are looked at.
        for (const tagTABLE_NODE& node : nodes)
            if (week.IsInvalid(node))
                return FailFixed(course, &node, "%s 的预排课时间(%s)不是有效的教学时间，请查看教学时间设置。");

        if (const tagTABLE_NODE* node = FirstFixed(preset, FixedTime(m_task.GetFixedTimeOfTeacherList(), course->GetTeacherId())))
            return FailFixed(course, node, "%s 的预排课时间(%s)是该教师的固定无课时间，请查看教师固定无课时间设置。");

        const auto groups = ObjectsInOrder<CTeacherGroupInfo>(m_task.GetTeacherGroupInfoList());
        // Every teacher group that holds the plan's teacher is tested, slot by slot.
        for (const tagTABLE_NODE& node : nodes) {
            for (const CTeacherGroupInfo* group : groups) {
                if (!group->FindTeacher(course->GetTeacherId()))
                    continue;
                const CFixedTimeOfObject* fixed = FixedTime(m_task.GetFixedTimeOfTeacherGroupList(), group->GetId());
                if (fixed && fixed->IsFixedTime(node)) {
                    Add(zem::Format("%s 的预排课时间(%s)是该教师（ %s ）的固定无课时间，请查看教师组固定无课时间设置。",
                                    m_task.GetCourseDesc(course).c_str(), m_task.GetTimeNodeDesc(&node).c_str(),
                                    group->GetName().c_str()));
                    return false;
                }
            }
        }

        if (const tagTABLE_NODE* node = FirstFixed(preset, FixedTime(m_task.GetFixedTimeOfClassList(), course->GetClassId())))
            return FailFixed(course, node, "%s 的预排课时间(%s)是该班级的固定无课时间，请查看班级固定无课时间设置。");
        if (const tagTABLE_NODE* node = FirstFixed(preset, FixedTime(m_task.GetFixedTimeOfSubjectList(), course->GetSubjectId())))
            return FailFixed(course, node, "%s 的预排课时间(%s)是该课程的固定无课时间，请查看课程固定无课时间设置。");
        if (const tagTABLE_NODE* node = FirstFixed(preset, FixedTime(m_task.GetFixedTimeOfCourseList(), course->GetId())))
            return FailFixed(course, node, "%s 的预排课时间(%s)是该教学计划的固定无课时间，请查看教学计划固定无课时间设置。");

        return CheckPresetOthers(presets, i) && CheckPresetRoom(presets, i);
    }

    // Lessons of one class or one teacher on one slot.
    bool CheckPresetOthers(const std::vector<std::pair<const CCoursePreset*, const CCourseInfo*>>& presets, std::size_t i)
    {
        const CCoursePreset& preset = *presets[i].first;
        const CCourseInfo* course = presets[i].second;
        const std::vector<tagTABLE_NODE>& nodes = preset.GetNodeList();
        for (std::size_t j = i + 1; j < presets.size(); ++j) {
            const CCourseInfo* other = presets[j].second;
            if (other == course || (other->GetClassId() != course->GetClassId() &&
                                    other->GetTeacherId() != course->GetTeacherId()))
                continue;
            for (const tagTABLE_NODE& node : nodes) {
                if (!presets[j].first->IsFixedTime(node))
                    continue;
                std::string line = zem::Format("%s 和 %s 的预排课时间(%s)冲突。", m_task.GetCourseDesc(course).c_str(),
                                               m_task.GetCourseDesc(other).c_str(), m_task.GetTimeNodeDesc(&node).c_str());
                // Different classes that clash must share a teacher. When they are of one combined
                // class, the line adds that only one of them needs a preset.
                if (other->GetClassId() != course->GetClassId() && SameGroup(m_task, course, other))
                    line += "合班课程只需设置其中之一。";
                Add(line);
                return false;
            }
        }
        return true;
    }

    // More lessons in a fixed room at once than it holds; a combined class is one lesson.
    bool CheckPresetRoom(const std::vector<std::pair<const CCoursePreset*, const CCourseInfo*>>& presets, std::size_t i)
    {
        // Uses the plan's special room, not the room parameter the room-hour check sums. A plan
        // without one has nothing to check.
        const CCoursePreset& preset = *presets[i].first;
        const CCourseInfo* course = presets[i].second;
        const std::vector<tagTABLE_NODE>& nodes = preset.GetNodeList();
        const std::string& roomId = course->GetSpecialRoomId();
        if (roomId.empty())
            return true;
        const CRoomInfo* room = m_task.GetRoom(roomId);
        for (const tagTABLE_NODE& node : nodes) {
            // Starts with this plan and adds each later preset on the same room and slot, unless
            // it is of one combined class with a plan already collected. For example, with
            // capacity 2, three presets of different classes on one slot give 3 collected and a
            // report.
            std::vector<const CCourseInfo*> collected{course};
            for (std::size_t j = i + 1; j < presets.size(); ++j) {
                const CCourseInfo* other = presets[j].second;
                if (other->GetSpecialRoomId() != roomId || !presets[j].first->IsFixedTime(node))
                    continue;
                bool sameAsEarlier = false;
                // The test includes this plan itself, so a later plan of its own combined class is
                // never counted again.
                for (const CCourseInfo* member : collected)
                    sameAsEarlier = sameAsEarlier || SameGroup(m_task, member, other);
                if (!sameAsEarlier)
                    collected.push_back(other);
            }
            // An id that names no room is not checked.
            if (!room || room->GetCapacity() >= collected.size())
                continue;
            std::string others;
            for (std::size_t k = 1; k < collected.size(); ++k) {
                if (k > 1)
                    others += "，";
                others += m_task.GetCourseDesc(collected[k]);
            }
            Add(zem::Format("%s 和 %s 的预排课时间(%s)教室(%s 容纳班数:%d)冲突。", m_task.GetCourseDesc(course).c_str(),
                            others.c_str(), m_task.GetTimeNodeDesc(&node).c_str(), room->GetName().c_str(),
                            static_cast<int>(room->GetCapacity())));
            return false;
        }
        return true;
    }

    CScheduleTask& m_task;
    CReportInfo& m_report;
};

}  // namespace

bool CCoreEngine::CheckData()
{
    // Posts a status line, then pauses before checking.
    PostStatus("正在检查排课数据,请稍候...");
    Pause(500);
    // A stopped run (a stop ends the pause at once) makes no report and posts no result.
    if (Stopped())
        return false;
    const bool passed = CDataCheck(*m_task).Run();
    // A passed check returns true even if a stop came meanwhile. A failed check during a stop
    // returns false with no report and no posted result.
    if (passed || Stopped())
        return passed;
    // Only a failure outside a stop builds the check-failed report, sets the stats code to 2 and
    // posts result 2.
    m_task->GetLastReportInfo().MakeReport(*m_task, MakeTitle(), CReportInfo::kCheckFailed);
    m_stats.code = 2;
    PostResult(2);
    return false;
}
