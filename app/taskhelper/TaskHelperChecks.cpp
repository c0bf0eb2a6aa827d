// The placement and swap rules, and the reasons of their refusals.
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"

#include "base/Segment.h"
#include "platform/Text.h"

namespace {

// Decides whether a lesson plan may be placed at a timetable position, whether two positions of a
// class timetable may trade their contents, and whether a plan may change teacher, and records why
// not when the answer is no. Every refusal fills the one shared Reason through Refusal, which
// resets it and marks the cached text stale; GetText then builds the text lazily with
// FormatReason. Placement runs CheckAtNode's chain (week structure, presets, fixed times,
// exclusive teachers, exclusive subjects, busy teachers, room capacity) and stops at the first
// failure, so that failure's reason is the one kept. A swap checks each side with CanPlace at the
// other position, then follows combined-class partners through TablesMovedWith and
// SwapPartnerClasses.
constexpr const char* kInvalid = "无效的参数";

template <class T, class U>
bool Contains(const std::vector<T>& items, const U& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Interns the id text, so the Reason can hold ids as handles and turn them back into text with
// zem::IdText when formatting.
zem::IdHandle Handle(const std::string& id) { return zem::InternId(id); }

}  // namespace

// ---- The reason text ----

const std::string& CTaskHelper::GetText() const
{
    // The text is rebuilt only after a Refusal or an appended partner class has marked it stale,
    // so repeated calls format once; assigning members inside this const method relies on m_text
    // and m_textStale being mutable.
    if (m_textStale) {
        m_text = FormatReason(*m_reason);
        m_textStale = false;
    }
    return m_text;
}

void CTaskHelper::SetText(const std::string& text)
{
    // The text is also stored in the reason as a kText refusal, so if partner classes are appended
    // later and the text is rebuilt, the same message comes back.
    Refusal(Reason::kText, {}).text = text;
    m_text = text;
    m_textStale = false;
}

// Resets the shared reason for a new refusal and returns it, so the caller can fill the fields its
// kind uses; the text field is not cleared here, so kText callers set it after this call.
CTaskHelper::Reason& CTaskHelper::Refusal(int kind, const tagTABLE_NODE& node)
{
    Reason& reason = *m_reason;
    reason.kind = static_cast<Reason::Kind>(kind);
    reason.node = node;
    // Both ids start empty, so kinds that use only ids[0] leave ids[1] at kNoId.
    reason.ids[0] = reason.ids[1] = zem::kNoId;
    reason.number = 0;
    reason.list.clear();
    reason.partnerClasses.clear();
    // Forces the next GetText to format the new reason instead of returning the old text.
    m_textStale = true;
    return reason;
}

bool CTaskHelper::RefuseText(const char* text)
{
    Refusal(Reason::kText, {}).text = text;
    return false;
}

std::string CTaskHelper::FormatReason(const Reason& r) const
{
    // Without a task, periods and names cannot be resolved, so only the stored text is returned.
    if (!m_task)
        return r.text;
    const std::string period = m_task->GetTimeNodeDesc(&r.node);
    auto id = [](zem::IdHandle handle) -> const std::string& { return zem::IdText(handle); };
    std::string text;
    switch (r.kind) {
    case Reason::kText:
        text = r.text;
        break;
    case Reason::kSchoolWide:
        // The wording depends on whether the school-wide activity schedule has a label at this
        // node: an empty label gives the no-lesson wording, otherwise the activity wording.
        text = zem::Format("%s 是全校固定%s时间", period.c_str(),
                           m_task->GetActivities().GetActivity(r.node).empty() ? "无课" : "活动");
        break;
    case Reason::kPreset:
        text = zem::Format("%s 是预排课设置", period.c_str());
        break;
    case Reason::kClassFixed:
        text = zem::Format("%s 是 %s 班级的固定无课时间", period.c_str(), GetClassName(id(r.ids[0])).c_str());
        break;
    case Reason::kSubjectFixed:
        text = zem::Format("%s 是 %s 课程的固定无课时间", period.c_str(), GetSubjectName(id(r.ids[0])).c_str());
        break;
    case Reason::kTeacherFixed:
        text = zem::Format("%s 是 %s 老师的固定无课时间", period.c_str(), GetTeacherName(id(r.ids[0])).c_str());
        break;
    case Reason::kGroupFixed:
        // In a group refusal ids[0] is the teacher and ids[1] is the group, whose name comes from
        // the teacher group list.
        text = zem::Format("%s 是 %s 老师（%s）的固定无课时间", period.c_str(), GetTeacherName(id(r.ids[0])).c_str(),
                           m_task->GetTeacherGroupInfoList().GetObjectName(id(r.ids[1])).c_str());
        break;
    case Reason::kPlanFixed:
        text = zem::Format("%s 是 %s 的教学计划固定无课时间", period.c_str(),
                           GetCourseText(FindCourse(id(r.ids[0])), false).c_str());
        break;
    case Reason::kMutexTeacher: {
        const std::string busy = GetTeacherName(id(r.ids[0]));
        const std::string own = GetTeacherName(id(r.ids[1]));
        // ids[0] is the exclusive teacher who already teaches then, and ids[1] is the plan's own
        // teacher; the busy teacher's name is used twice.
        text = zem::Format("%s 老师在 %s 已经有课\n%s 老师和 %s 老师是互斥教师组，不能排在同一时间上课", busy.c_str(),
                           period.c_str(), own.c_str(), busy.c_str());
        break;
    }
    case Reason::kMutexSubject: {
        const std::string other = GetSubjectName(id(r.ids[0]));
        const std::string own = GetSubjectName(id(r.ids[1]));
        text = zem::Format("在 %s 已经安排了 %s 课程\n%s 和 %s 是互斥课程，不能安排在同一天", period.c_str(),
                           other.c_str(), own.c_str(), other.c_str());
        break;
    }
    case Reason::kTeacherBusy: {
        // number indexes this table and must be 0, 1 or 2: 0 for the whole week, 1 or 2 for one
        // half of a split cell, as set by CheckTeachersFree.
        static const char* const kPartNames[] = {"", "单周", "双周"};
        text = zem::Format("%s老师在 %s%s 已经有课【%s】", GetTeacherName(id(r.ids[0])).c_str(), period.c_str(),
                           kPartNames[r.number], GetCourseText(FindCourse(id(r.ids[1])), true).c_str());
        break;
    }
    case Reason::kRoom: {
        std::string plans;
        // list holds the lessons already in the room at that period; each is shown by its
        // combined-class name and subject when it belongs to a combined class, otherwise by its
        // course text, joined with separators.
        for (const zem::IdHandle planId : r.list) {
            if (!plans.empty())
                plans += "，";
            const CCourseInfo* plan = FindCourse(id(planId));
            if (const CCombineClass* combined = m_task->GetCC(id(planId)))
                plans += zem::Format("%s %s", m_task->GetCCName(combined).c_str(),
                                     plan ? GetSubjectName(plan->GetSubjectId()).c_str() : "");
            else
                plans += GetCourseText(plan, true);
        }
        // number is 1 when the room holds more than one lesson at a time, choosing the full-room
        // wording, and 0 for a single-lesson room.
        text = zem::Format("%s 教室在 %s 已经%s【%s】", GetRoomName(id(r.ids[0])).c_str(), period.c_str(),
                           r.number ? "排满" : "有课", plans.c_str());
        break;
    }
    }
    // Each partner class is put in front of the text so far, so the last one appended is shown
    // first: partners X then Y give Y's line, X's line, then the reason.
    for (const zem::IdHandle classId : r.partnerClasses)
        text = "合班课程(" + GetClassName(id(classId)) + " 有冲突)\n" + text;
    return text;
}

std::string CTaskHelper::BusyText(const std::string& teacherId, const std::string& lessonId, const tagTABLE_NODE& period)
{
    // Overwrites the helper's current reason with this busy-teacher refusal, so any earlier reason
    // is lost; the formatted text is returned.
    Reason& reason = Refusal(Reason::kTeacherBusy, period);
    reason.ids[0] = Handle(teacherId);
    reason.ids[1] = Handle(lessonId);
    return GetText();
}

// ---- Swaps ----

bool CTaskHelper::CanSwap(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b, bool skipPartners)
{
    // Swapping a position with itself is refused with an empty text and no reason kind of its own.
    if (a == b) {
        SetText("");
        return false;
    }
    if (!table || !m_task)
        return RefuseText(kInvalid);
    // Regular segments swap freely among themselves; any special segment swaps only within the
    // same segment, so a special with a regular, or two different specials, is refused.
    const bool regular = zem::IsRegularSegment(a.segment) && zem::IsRegularSegment(b.segment);
    if (!regular && a.segment != b.segment)
        return RefuseText("早读、晚自习和普通教学计划之间不能交换位置");
    const CCourseTableNode& nodeA = table->GetNode(a);
    const CCourseTableNode& nodeB = table->GetNode(b);
    // Equal contents would leave the timetable unchanged, so the swap is refused.
    if (nodeA == nodeB)
        return RefuseText("这两个节次的内容是一样的，调换没有意义");
    // If either cell is split, the two halves are checked separately as parts 1 and 2; otherwise
    // the whole-week part 0 is checked once.
    const bool allowed = !nodeA.IsInterleave() && !nodeB.IsInterleave()
                             ? CanSwapPart(table, a, b, 0, skipPartners)
                             : CanSwapPart(table, a, b, 1, skipPartners) && CanSwapPart(table, a, b, 2, skipPartners);
    if (!allowed)
        return false;
    // Partner-table checks pass skipPartners, so they skip the transitive walk; only the outer
    // call follows the chain of combined classes.
    return skipPartners || SwapPartnerClasses(table, a, b);
}

bool CTaskHelper::CanSwapPart(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b, int part,
                              bool skipPartners)
{
    if (!table || !m_task)
        return RefuseText(kInvalid);
    const CCourseTableNode& nodeA = table->GetNode(a);
    const CCourseTableNode& nodeB = table->GetNode(b);
    // Parts 0 and 1 use the room of half 1, and part 2 uses the room of half 2.
    const int half = part == 2 ? 2 : 1;
    // Checks moving this node's lesson for the part from its own position to the other one.
    auto side = [&](const CCourseTableNode& node, const tagTABLE_NODE& from, const tagTABLE_NODE& to) {
        const CPlanRules* plan = Rules().PlanOfSlot(node, part);
        // An empty half moves nothing, so this side has nothing to check.
        if (!plan)
            return true;
        // A preset lesson may not leave its position, and the destination is checked as part of a
        // swap so the partner-class exception in CheckTeachersFree applies.
        if (!IsPreset(table, from, part) || !CanPlace(table, to, part, plan->plan, node.GetRoomId(half), true))
            return false;
        if (skipPartners)
            return true;
        // Each direct partner class's table must accept the same swap; partner tables are listed
        // at the same index as their plans.
        for (std::size_t k = 0; k < plan->partners.size(); ++k) {
            CCourseTable* partnerTable = plan->partnerTables[k];
            // A missing partner table, or one that is this table, is not checked.
            if (!partnerTable || partnerTable == table || CanSwap(partnerTable, a, b, true))
                continue;
            // The failing partner check left its reason; the partner's class is added to it, and
            // the stale mark makes the text gain the combined-class prefix.
            m_reason->partnerClasses.push_back(Handle(plan->partners[k]->GetClassId()));
            m_textStale = true;
            return false;
        }
        return true;
    };
    // Both directions must pass, and the second is checked only when the first passes.
    return side(nodeA, a, b) && side(nodeB, b, a);
}

// Combined lessons chain: a partner class moves its whole slots, whose other lessons may have
// partners of their own. Those further classes move too, so they must take the swap as well.
bool CTaskHelper::SwapPartnerClasses(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b)
{
    MovedTables& reached = m_reached;
    // Entries before directCount are the origin and its direct partners, which CanSwapPart has
    // already checked.
    const std::size_t directCount = TablesMovedWith(table, a, b, reached);
    // The origin's own partners were checked with its lessons. The checks below never come back
    // here (they skip partners), so the list stays as it is while they run.
    for (std::size_t i = directCount; i < reached.size(); ++i) {
        if (CanSwap(reached[i].first, a, b, true))
            continue;
        m_reason->partnerClasses.push_back(Handle(reached[i].second->GetClassId()));
        m_textStale = true;
        return false;
    }
    return true;
}

std::size_t CTaskHelper::TablesMovedWith(CCourseTable* table, const tagTABLE_NODE& a, const tagTABLE_NODE& b,
                                         MovedTables& reached)
{
    // Reuses the member buffer; the origin goes first with no plan, since its own lessons are
    // checked directly.
    reached.assign(1, {table, nullptr});
    // True if any half of either swapped node holds a plan with combined-class partners.
    auto hasPartners = [&](const CCourseTable* t) {
        for (const tagTABLE_NODE& node : {a, b})
            for (int half = 1; half <= 2; ++half)
                if (const CPlanRules* plan = Rules().PlanOfSlot(t->GetNode(node), half); plan && !plan->partners.empty())
                    return true;
        return false;
    };
    // Returning 1 with only the origin listed leaves the caller's loop empty.
    if (!hasPartners(table))
        return 1;
    std::size_t directCount = 0;
    // A combined lesson reaches the same partners from each of their tables: each group once.
    std::vector<const void*>& groups = m_reachedGroups;
    groups.clear();
    // An index loop because the list grows while it is walked: tables found here are visited later
    // in turn, and emplace_back may reallocate, which would break a range-for.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const CCourseTableNode* nodes[] = {&reached[i].first->GetNode(a), &reached[i].first->GetNode(b)};
        for (const CCourseTableNode* node : nodes) {
            for (int half = 1; half <= 2; ++half) {
                const CPlanRules* plan = Rules().PlanOfSlot(*node, half);
                // A combined group reached again from another of its tables is skipped, so its
                // partners are added only once.
                if (!plan || plan->partners.empty() ||
                    std::find(groups.begin(), groups.end(), GroupOf(*plan)) != groups.end())
                    continue;
                groups.push_back(GroupOf(*plan));
                for (std::size_t k = 0; k < plan->partners.size(); ++k) {
                    CCourseTable* partnerTable = plan->partnerTables[k];
                    if (!partnerTable)
                        continue;
                    // Each table enters the list at most once, which also stops cycles between
                    // partner groups and ends the walk.
                    bool known = false;
                    for (const auto& entry : reached)
                        known = known || entry.first == partnerTable;
                    if (!known)
                        reached.emplace_back(partnerTable, plan->partners[k]);
                }
            }
        }
        // After the origin's own nodes, the list holds the origin plus its direct partners; with
        // two partner tables directCount is 3 and the caller checks from index 3.
        if (i == 0)
            directCount = reached.size();
    }
    return directCount;
}

bool CTaskHelper::IsPreset(CCourseTable* table, const tagTABLE_NODE& period, int part)
{
    if (!table || !m_task)
        return RefuseText(kInvalid);
    // A preset slot may not be left, so any attempt to move out of it is refused as a preset.
    if (Rules().FixedByPreset(table->GetNode(period), SlotOf(period), part)) {
        Refusal(Reason::kPreset, period);
        return false;
    }
    return true;
}

// ---- Placing ----

bool CTaskHelper::CheckSlotInWeek(const tagTABLE_NODE& period)
{
    if (!m_task)
        return RefuseText(kInvalid);
    // A section past its segment's count keeps whatever status it had when the count was larger.
    const CSchoolStructure& week = m_task->GetSchoolStructure();
    if (week.IsDayInUse(period.day) && period.section >= 0 &&
        period.section < week.GetSectionNodeMaxCount(period.segment) && !week.IsInvalid(period))
        return true;
    // A day not in use, a section out of range or a position marked invalid is reported as a
    // school-wide fixed time.
    Refusal(Reason::kSchoolWide, period);
    return false;
}

bool CTaskHelper::CanPlaceCourse(CCourseTable* table, const tagTABLE_NODE& period, int part, CCourseInfo* plan,
                                 const std::string& room)
{
    // An ordinary placement outside a swap, so no partner-class exception applies to busy
    // teachers.
    return CanPlace(table, period, part, plan, room, false);
}

bool CTaskHelper::CanPlace(CCourseTable* table, const tagTABLE_NODE& period, int part, CCourseInfo* plan,
                           const std::string& room, bool inSwap)
{
    if (!table || !plan || !m_task)
        return RefuseText(kInvalid);
    // Refuses plans whose type the segment does not take, before any rules are looked up.
    if (!SegmentTakes(period.segment, plan->GetType()))
        return RefuseText("教学计划类型和位置不匹配");
    const CPlanRules& rules = *Rules().Plan(plan);
    if (!CheckAtNode(table, period, part, rules, room, inSwap))
        return false;
    // A weekly lesson must fit the even weeks too.
    return part != 0 || CheckEvenWeeksToo(table, period, rules, room, inSwap);
}

// The even weeks' check of a weekly lesson whose whole-week check passed. Unless the cell is split,
// its slot, presets and fixed times and the lesson it replaces are the same for both: only what
// the other timetables hold in the even weeks is asked again.
bool CTaskHelper::CheckEvenWeeksToo(CCourseTable* table, const tagTABLE_NODE& period, const CPlanRules& rules,
                                    const std::string& room, bool inSwap)
{
    const CCourseTableNode& cell = table->GetNode(period);
    // A split cell has different contents per half, so the even half gets the full check.
    if (cell.IsInterleave())
        return CheckAtNode(table, period, 2, rules, room, inSwap);
    // Otherwise only the checks that depend on other timetables are run again, for part 2.
    return CheckExclusiveSubjects(rules, table, period, 2) &&
           CheckTeachersFree(rules, period, 2, Rules().PlanOfSlot(cell, 2), inSwap) &&
           !RoomConflict(room, period, 2, &rules, cell.GetRoomId(2), nullptr);
}

bool CTaskHelper::CheckCourseAtNode(CCourseTable* table, const tagTABLE_NODE& period, int part, CCourseInfo* plan,
                                    const std::string& room)
{
    if (!table || !plan || !m_task)
        return RefuseText(kInvalid);
    return CheckAtNode(table, period, part, *Rules().Plan(plan), room, false);
}

bool CTaskHelper::CheckAtNode(CCourseTable* table, const tagTABLE_NODE& period, int part, const CPlanRules& rules,
                              const std::string& room, bool inSwap)
{
    const int slot = SlotOf(period);
    // Incomplete rules or a position with no slot index are refused as invalid arguments.
    if (!rules.complete || slot < 0)
        return RefuseText(kInvalid);
    const CCourseTableNode& cell = table->GetNode(period);
    // The lesson there now, which the new one would replace.
    const CPlanRules* replaced = Rules().PlanOfSlot(cell, part);

    // Week structure and presets come first, so those refusals win over the plan's own rules.
    if (!CheckSlotInWeek(period))
        return false;
    if (Rules().FixedByPreset(cell, slot, part)) {
        Refusal(Reason::kPreset, period);
        return false;
    }
    // The checks run in this order and stop at the first failure, whose reason is the one
    // reported.
    return CheckFixedTimes(rules, period, slot) && CheckExclusiveTeachers(rules, period, replaced) &&
           CheckExclusiveSubjects(rules, table, period, part) &&
           CheckTeachersFree(rules, period, part, replaced, inSwap) &&
           !RoomConflict(room, period, part, &rules, cell.GetRoomId(part == 2 ? 2 : 1), nullptr);
}

// The fixed times of the class, subject, teachers, their groups and the plan itself.
bool CTaskHelper::CheckFixedTimes(const CPlanRules& rules, const tagTABLE_NODE& period, int slot)
{
    // blocked summarises the flags below; when it is clear no further check is needed.
    if (!rules.blocked[slot])
        return true;
    // The order is class, subject, each teacher and its groups, then the plan itself; the first
    // flag set gives the reason.
    if (rules.classFixed[slot]) {
        Refusal(Reason::kClassFixed, period).ids[0] = Handle(rules.cls->GetId());
        return false;
    }
    if (rules.subjectFixed[slot]) {
        Refusal(Reason::kSubjectFixed, period).ids[0] = Handle(rules.subject->GetId());
        return false;
    }
    for (const CTeacherRules* teacher : rules.teachers)
        if (!CheckTeacherFixedTimes(*teacher, period, slot))
            return false;
    if (rules.planFixed[slot]) {
        Refusal(Reason::kPlanFixed, period).ids[0] = Handle(rules.plan->GetId());
        return false;
    }
    return true;
}

std::string CTaskHelper::FixedTimeHolder(CCourseInfo* plan, const tagTABLE_NODE& period, std::string* activity)
{
    // Returns an empty string when nothing blocks the slot; otherwise it reads the reason
    // CheckFixedTimes just left, which replaces the helper's earlier reason.
    const CPlanRules* rules = plan && m_task ? Rules().Plan(plan) : nullptr;
    const int slot = SlotOf(period);
    if (!rules || slot < 0 || CheckFixedTimes(*rules, period, slot))
        return {};
    // ids[0] is the class, subject, teacher or plan id; for a group refusal it is the teacher, so
    // the teacher's name is returned.
    const std::string& id = zem::IdText(m_reason->ids[0]);
    if (activity)
        *activity = FixedTimeActivity(*m_reason);
    switch (m_reason->kind) {
    // A class refusal returns a fixed label rather than the class name, as does a plan refusal
    // through the default case.
    case Reason::kClassFixed: return "班级";
    case Reason::kSubjectFixed: return GetSubjectName(id);
    case Reason::kTeacherFixed:
    case Reason::kGroupFixed: return GetTeacherName(id);
    default: return "教学计划";
    }
}

// The label the fixed time behind a refusal gives its slot.
std::string CTaskHelper::FixedTimeActivity(const Reason& reason) const
{
    const CZemObjectList* list = nullptr;
    switch (reason.kind) {
    case Reason::kClassFixed: list = &m_task->GetFixedTimeOfClassList(); break;
    case Reason::kSubjectFixed: list = &m_task->GetFixedTimeOfSubjectList(); break;
    case Reason::kTeacherFixed: list = &m_task->GetFixedTimeOfTeacherList(); break;
    case Reason::kGroupFixed: list = &m_task->GetFixedTimeOfTeacherGroupList(); break;
    case Reason::kPlanFixed: list = &m_task->GetFixedTimeOfCourseList(); break;
    default: return {};
    }
    // A group refusal is owned by the group in ids[1]; every other kind is owned by ids[0].
    const zem::IdHandle owner = reason.kind == Reason::kGroupFixed ? reason.ids[1] : reason.ids[0];
    const auto* fixed = static_cast<const CFixedTimeOfObject*>(list->Find(zem::IdText(owner)));
    // The owner's activity label at the refused node, or empty if the owner has no fixed-time
    // entry.
    return fixed ? fixed->GetActivities().GetActivity(reason.node) : std::string();
}

// The teacher's own fixed times, then those of the groups listing the teacher.
bool CTaskHelper::CheckTeacherFixedTimes(const CTeacherRules& teacher, const tagTABLE_NODE& period, int slot)
{
    // The teacher's own fixed time is checked first; among groups, the first that blocks the slot
    // is reported.
    if (teacher.fixed[slot]) {
        Refusal(Reason::kTeacherFixed, period).ids[0] = Handle(teacher.teacher->GetId());
        return false;
    }
    for (const CTeacherRules::Group& group : teacher.groups) {
        if (!group.fixed[slot])
            continue;
        Reason& reason = Refusal(Reason::kGroupFixed, period);
        reason.ids[0] = Handle(teacher.teacher->GetId());
        reason.ids[1] = Handle(group.group->GetId());
        return false;
    }
    return true;
}

// No teacher who may not teach at the same time as one of the plan's is busy then, unless the
// lesson being replaced is that teacher's.
bool CTaskHelper::CheckExclusiveTeachers(const CPlanRules& rules, const tagTABLE_NODE& period,
                                         const CPlanRules* replaced)
{
    // Only the main teacher of the lesson being replaced is exempt, since that lesson leaves the
    // slot.
    const CTeacherInfo* leaving = replaced ? replaced->mainTeacher : nullptr;
    for (const auto& [teacher, other] : rules.exclusivePairs) {
        // Refused when the exclusive partner teaches at this period according to their own
        // timetable.
        if (other != leaving && other->GetTable(true).IsUsed(period))
            return RefuseExclusive(*other, *teacher->teacher, period);
    }
    return true;
}

bool CTaskHelper::CheckExclusiveOf(const CTeacherRules& teacher, const tagTABLE_NODE& period,
                                   std::span<const CTeacherInfo* const> leaving)
{
    for (const CTeacherInfo* other : teacher.exclusive) {
        // Teachers in the leaving list are skipped, since their lessons go away with the teacher
        // change.
        if (!other->GetTable(true).IsUsed(period) || std::find(leaving.begin(), leaving.end(), other) != leaving.end())
            continue;
        return RefuseExclusive(*other, *teacher.teacher, period);
    }
    return true;
}

bool CTaskHelper::RefuseExclusive(const CTeacherInfo& busy, const CTeacherInfo& teacher, const tagTABLE_NODE& period)
{
    Reason& reason = Refusal(Reason::kMutexTeacher, period);
    reason.ids[0] = Handle(busy.GetId());
    reason.ids[1] = Handle(teacher.GetId());
    return false;
}

// The main teachers of the plan and of its combined-class partners: all of them give up its
// lessons when the class changes teacher.
std::vector<const CTeacherInfo*> CTaskHelper::TeachersGivingUp(CCourseInfo* plan)
{
    std::vector<const CTeacherInfo*> teachers;
    const CPlanRules* rules = plan && m_task ? Rules().Plan(plan) : nullptr;
    if (!rules)
        return teachers;
    // The plan's main teacher first, then the teacher of each combined-class partner plan.
    teachers.push_back(rules->mainTeacher);
    for (const CCourseInfo* partner : rules->partners)
        teachers.push_back(GetTeacher(partner->GetTeacherId()));
    return teachers;
}

bool CTaskHelper::CanTeacherTakeAt(const std::string& teacherId, const tagTABLE_NODE& period,
                                   std::span<const CTeacherInfo* const> leaving)
{
    const int slot = SlotOf(period);
    // An unknown teacher, a missing task or a position with no slot is refused as invalid.
    const CTeacherRules* teacher = m_task && slot >= 0 ? Rules().Teacher(teacherId) : nullptr;
    if (!teacher)
        return RefuseText(kInvalid);
    return CheckTeacherFixedTimes(*teacher, period, slot) && CheckExclusiveOf(*teacher, period, leaving);
}

// No lesson of an exclusive subject of the same kind elsewhere on the class's day.
bool CTaskHelper::CheckExclusiveSubjects(const CPlanRules& rules, const CCourseTable* table,
                                         const tagTABLE_NODE& period, int part)
{
    if (rules.exclusiveSubjects.empty())
        return true;
    // Scans every segment and section of the same day in the class's table, using the same part.
    for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
        for (int section = 0; section < zem::kSectionCount; ++section) {
            const tagTABLE_NODE other{period.day, segment, section};
            if (other == period || !table->IsUsed(other))
                continue;
            const CPlanRules* there = Rules().PlanOfSlot(table->GetNode(other), part);
            // Skips empty halves, the same subject, subjects not exclusive with the plan's, and
            // plans of another type.
            if (!there || there->subject == rules.subject || !Contains(rules.exclusiveSubjects, there->subject) ||
                there->plan->GetType() != rules.plan->GetType())
                continue;
            // The reason's node is the position of the conflicting lesson, not the target
            // position.
            Reason& reason = Refusal(Reason::kMutexSubject, other);
            reason.ids[0] = Handle(there->subject->GetId());
            reason.ids[1] = Handle(rules.subject->GetId());
            return false;
        }
    }
    return true;
}

// Every teacher of the plan is free for the weeks of the part, but for the lesson being replaced
// and lessons of the same combined class.
bool CTaskHelper::CheckTeachersFree(const CPlanRules& rules, const tagTABLE_NODE& period, int part,
                                    const CPlanRules* replaced, bool inSwap)
{
    const int half = part == 2 ? 2 : 1;
    for (const CTeacherRules* teacher : rules.teachers) {
        const CCourseTable& own = teacher->teacher->GetTable(true);
        // A teacher whose timetable is unused at this period is free.
        if (!own.IsUsed(period))
            continue;
        const CCourseTableNode& node = own.GetNode(period);
        const zem::IdHandle lessonId = node.GetCourseHandle(half);
        // An empty half is free, and so is any teacher of the lesson being replaced.
        if (lessonId == zem::kNoId || (replaced && Contains(replaced->allTeachers, teacher->teacher)))
            continue;
        const CPlanRules* lesson = Rules().Plan(lessonId);
        // A lesson of the same combined class is shared with this plan, not a clash.
        if (lesson && lesson->combined && lesson->combined == rules.combined)
            continue;
        // In a swap the partner class's slot moves too, taking the other class's lesson with it;
        // the partner's own check covers where that lesson goes.
        if (inSwap && lesson && rules.combined && rules.combined->GetCombineCourse().size() == 2 &&
            Contains(rules.combinedClasses, static_cast<const CClassInfo*>(lesson->cls)))
            continue;
        // The reason names the teacher and the lesson already there.
        Reason& reason = Refusal(Reason::kTeacherBusy, period);
        reason.ids[0] = Handle(teacher->teacher->GetId());
        reason.ids[1] = lessonId;
        if (node.IsInterleave()) {
            const bool odd = node.data(1).HasCourse();
            const bool even = node.data(2).HasCourse();
            // A given half is reported as is; for a weekly check on a split cell, number is 1 if
            // only the odd half has a lesson, 2 if only the even half does, and 0 if both do; e.g.
            // part 0 with only data(1) holding a course gives 1.
            reason.number = part != 0 ? part : odd != even ? (odd ? 1 : 2) : 0;
        }
        return false;
    }
    return true;
}

bool CTaskHelper::CheckRoomConflict(const std::string& roomId, const tagTABLE_NODE& period, int part,
                                    const std::string& planId, const std::string& roomAtPeriod, std::string* message)
{
    // An unknown plan passes no rules, so no combined-class exception applies.
    CCourseInfo* plan = m_task ? FindCourse(planId) : nullptr;
    return RoomConflict(roomId, period, part, plan ? Rules().Plan(plan) : nullptr, roomAtPeriod, message);
}

// With a message the text is written there; without one the conflict becomes the helper's reason.
bool CTaskHelper::RoomConflict(const std::string& roomId, const tagTABLE_NODE& period, int part,
                               const CPlanRules* plan, const std::string& roomAtPeriod, std::string* message)
{
    // No room, a lesson keeping the room it already has there, or no task means no conflict.
    if (roomId.empty() || roomId == roomAtPeriod || !m_task)
        return false;
    CRoomInfo* room = m_task->GetRoom(roomId);
    if (!room)
        return false;
    const int half = part == 2 ? 2 : 1;
    const CCombineClass* combined = plan ? plan->combined : nullptr;
    m_scratch.clear();
    CComplexTable& tables = room->GetComplexTable();
    // Walks the room's tables until Enum returns null, collecting the lessons in the needed half.
    for (int i = 0; const CCourseTable* table = tables.Enum(true, i); ++i) {
        const zem::IdHandle id = table->GetNode(period).GetCourseHandle(half);
        if (id == zem::kNoId)
            continue;
        // A lesson of the same combined class shares the room, so there is no conflict at all.
        if (combined && m_task->GetCC(zem::IdText(id)) == combined)
            return false;
        m_scratch.push_back(id);
    }
    // The new lesson must fit beside those already there: capacity 2 with one lesson passes, since
    // 2 >= 2, but with two it fails, since 2 >= 3 is false.
    if (room->GetCapacity() >= m_scratch.size() + 1)
        return false;
    Reason local;
    // With a message, a local reason is filled and formatted so the helper's reason stays
    // untouched.
    Reason& reason = message ? local : Refusal(Reason::kRoom, period);
    // Kind and node are set here because the local reason has not gone through Refusal.
    reason.kind = Reason::kRoom;
    reason.node = period;
    reason.ids[0] = Handle(roomId);
    reason.number = room->GetCapacity() > 1 ? 1 : 0;
    reason.list = m_scratch;
    if (message)
        *message = FormatReason(local);
    return true;
}

// ---- Teacher changes ----

bool CTaskHelper::IsTeacherGroupFixedTime(const std::string& teacherId, const tagTABLE_NODE& period,
                                          std::string* groupName)
{
    // Only reports the first group of the teacher that is fixed at the slot; the helper's reason
    // is not touched.
    const int slot = SlotOf(period);
    if (!m_task || slot < 0)
        return false;
    const CTeacherRules* teacher = Rules().Teacher(teacherId);
    if (!teacher)
        return false;
    for (const CTeacherRules::Group& group : teacher->groups) {
        if (!group.fixed[slot])
            continue;
        if (groupName)
            *groupName = group.group->GetName();
        return true;
    }
    return false;
}

bool CTaskHelper::CheckTeacherChange(CCourseInfo* plan, CTeacherInfo* newTeacher, int* reason, bool replacesTeacher)
{
    if (!plan || !newTeacher || !m_task)
        return RefuseText(kInvalid);
    // A plan already taught by this teacher needs no checks.
    if (IsTeacherOfCourse(plan, newTeacher->GetId()))
        return true;
    const CCourseTable& lessons = plan->GetTable(true);
    const CCourseTable& busy = newTeacher->GetTable(true);
    const auto* fixed =
        static_cast<const CFixedTimeOfObject*>(m_task->GetFixedTimeOfTeacherList().Find(newTeacher->GetId()));
    const std::string className = GetClassName(plan->GetClassId());
    const std::string subjectName = GetSubjectName(plan->GetSubjectId());
    const CTeacherRules* taker = Rules().Teacher(newTeacher->GetId());
    // When the plan's teachers are replaced, their exclusive relations no longer hold at its
    // lessons.
    const std::vector<const CTeacherInfo*> leaving =
        replacesTeacher ? TeachersGivingUp(plan) : std::vector<const CTeacherInfo*>{};
    bool refused = false;
    // The lambda cannot stop the walk, so the flag makes the remaining slots return at once after
    // the first refusal.
    ForEachSlot(m_task->GetSchoolStructure(), {.counted = false}, [&](const tagTABLE_NODE& node) {
        // Only slots where the plan has lessons matter.
        if (refused || !lessons.IsUsed(node))
            return;
        const std::string period = m_task->GetTimeNodeDesc(&node);
        std::string group;
        int kind = -1;
        std::string text;
        // The checks run in order: busy, own fixed time, group fixed time, exclusive teacher; the
        // kind code 0 to 3 is handed back through reason.
        if (busy.IsUsed(node)) {
            kind = 0;
            text = zem::Format("%s的%s在 %s 已经排课，而 %s 老师在该时间也已经有课。时间冲突。\n", className.c_str(),
                               subjectName.c_str(), period.c_str(), newTeacher->GetName().c_str());
        } else if (fixed && fixed->IsFixedTime(node)) {
            kind = 1;
            text = zem::Format("%s的%s在 %s 已经排课，而该时间是 %s 老师的固定无课时间。您可以调整固定无课时间的设置，"
                               "再修改教师。",
                               className.c_str(), subjectName.c_str(), period.c_str(), newTeacher->GetName().c_str());
        } else if (IsTeacherGroupFixedTime(newTeacher->GetId(), node, &group)) {
            kind = 2;
            text = zem::Format("%s的%s在 %s 已经排课，而该时间是 %s 老师所在教师组（%s）的固定无课时间。"
                               "您可以调整教师组固定无课时间的设置，再修改教师。",
                               className.c_str(), subjectName.c_str(), period.c_str(), newTeacher->GetName().c_str(),
                               group.c_str());
        } else if (taker && !CheckExclusiveOf(*taker, node, leaving)) {
            // The placement's own refusal, kept as its reason.
            kind = 3;
        }
        if (kind < 0)
            return;
        // Kind 3 keeps the reason CheckExclusiveOf already recorded instead of setting text.
        if (kind != 3)
            SetText(text);
        if (reason)
            *reason = kind;
        refused = true;
    });
    return !refused;
}
