// What every rule of the task's check reads, found once a check.
#include "base/ValidationFacts.h"

#include "base/Utility.h"

#include "platform/ByteWords.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstring>

namespace validation {

namespace {

// Whether every status of a row is free or closed, the row's bytes tested as one word.
bool OnlyFreeOrClosed(const CTimeTable::Status* row)
{
    // The row must fit one 64-bit word. Since kFree is zero, the zero bytes past the row read as
    // free, so only the row's own bytes decide the result.
    static_assert(zem::kSectionCount <= 8 && CTimeTable::kFree == 0);
    std::uint64_t word = 0;  // the bytes past the row read as free
    std::memcpy(&word, row, zem::kSectionCount);
    return (zem::ZeroBytes(word) | zem::BytesEqual(word, static_cast<std::uint8_t>(CTimeTable::kInvalid))) == zem::kHighBits;
}

}  // namespace

tagTABLE_NODE NodeOf(int slot)
{
    // Sections vary fastest within a slot number, then segments, then days.
    return {slot / kSlotsPerDay, slot / zem::kSectionCount % zem::kSegmentCount, slot % zem::kSectionCount};
}

// An unsplit cell counts for every week; in a split cell, half 2 is the even weeks and any other
// half the odd weeks.
unsigned WeeksOf(bool split, int half) { return !split ? kEveryWeek : half == 2 ? kEvenWeeks : kOddWeeks; }

const char* WeeksText(unsigned weeks)
{
    return weeks == kEveryWeek ? "every week" : weeks == kOddWeeks ? "odd weeks" : "even weeks";
}

std::string SlotText(const CScheduleTask& task, int slot)
{
    const tagTABLE_NODE node = NodeOf(slot);
    return zem::Format("%s (%d/%d/%d)", task.GetTimeNodeDesc(&node).c_str(), node.day, node.segment, node.section);
}

// Only odd or even weeks get a marker after the slot description; every week and other masks get
// the bare description.
std::string SlotSaid(const CScheduleTask& task, int slot, unsigned weeks)
{
    const tagTABLE_NODE node = NodeOf(slot);
    const std::string text = task.GetTimeNodeDesc(&node);
    return weeks == kOddWeeks ? text + "（单周）" : weeks == kEvenWeeks ? text + "（双周）" : text;
}

std::string Named(const char* kind, const CZemObject& object)
{
    return std::string(kind) + " " + object.GetId() + " " + object.GetName();
}

std::string PlanText(const CScheduleTask& task, const CCourseInfo& course)
{
    return "plan " + course.GetId() + " " + task.GetCourseDesc(&course);
}

// Names the plan id held in that half, or "nothing", and notes whether the cell is split.
std::string HoldsText(const CCourseTableNode& cell, int half)
{
    const std::string& held = cell.data(half).GetCourseId();
    return " (it holds " + (held.empty() ? std::string("nothing") : "plan " + held) +
           (cell.IsInterleave() ? ", split)" : ")");
}

ValidationFacts::ValidationFacts(CScheduleTask& checked, bool working, unsigned wanted, const PlanStandIns& standIns)
    : task(checked), temp(working), checks(wanted), standInIds(standIns)
{
    for (int slot = 0; slot < kSlots; ++slot)
        scopeSlots.push_back(slot);
    IndexObjects();
    IndexPlans();
    IndexStandIns();
    IndexFixedTimes();
    IndexPartners();
    CollectLessons();
    ClaimObjects();
}

void ValidationFacts::Report(ScheduleCheck check, std::string text, std::string said, ViolationPlace place)
{
    if (!Wants(check))
        return;
    std::string key = StandInKey(text);
    violations.Add({check, std::move(text), std::move(said), std::move(key), place});
}

std::string ValidationFacts::StandInKey(const std::string& text) const
{
    std::string key = text;
    bool named = false;
    for (const auto& [standIn, plan] : standInTexts)
        for (std::size_t at = 0; (at = key.find(standIn, at)) != std::string::npos; at += plan.size()) {
            key.replace(at, standIn.size(), plan);
            named = true;
        }
    return named ? key : std::string();
}

bool ValidationFacts::IsConflicted(int object, int slot, unsigned weeks) const
{
    // Bits 0 and 1 of `weeks` select the two week entries of the object at the slot.
    for (int week = 0; week < 2; ++week)
        if ((weeks & (1u << week)) && conflicted[OccupancyIndex(object, slot, week)])
            return true;
    return false;
}

// Object indices run through classes, then teachers, then room places, each range starting after
// the last. For example, with 3 classes and 2 teachers, object 6 is overall place 1.
std::string ValidationFacts::ObjectText(int object) const
{
    if (object < static_cast<int>(classes.size()))
        return Named("class", *classes[object]);
    object -= static_cast<int>(classes.size());
    if (object < static_cast<int>(teachers.size()))
        return Named("teacher", *teachers[object]);
    object -= static_cast<int>(teachers.size());
    const int room = RoomOfPlace(object);
    return PlaceText(room, object - placeBase[room]);
}

int ValidationFacts::RoomOfPlace(int place) const
{
    // Finds the last room whose first place is at most `place`. For example, with placeBase {0, 2,
    // 5}, place 3 lies in room 1. With {0, 0, 3}, place 0 goes to room 1, passing over the empty
    // room 0.
    return static_cast<int>(std::upper_bound(placeBase.begin(), placeBase.end(), place) - placeBase.begin()) - 1;
}

std::string ValidationFacts::PlaceText(int room, int place) const
{
    return Named("room", *rooms[room]) + " place " + std::to_string(place);
}

const std::string& ValidationFacts::PlanText(int plan) const
{
    // The texts are built lazily. An empty entry means not yet built, and growing the vector keeps
    // the earlier entries.
    m_planTexts.resize(plans.size());
    std::string& text = m_planTexts[static_cast<std::size_t>(plan)];
    if (text.empty())
        text = validation::PlanText(task, *plans[plan].course);
    return text;
}

const std::string& ValidationFacts::PlanSaid(int plan) const
{
    m_planSaids.resize(plans.size());
    std::string& said = m_planSaids[static_cast<std::size_t>(plan)];
    if (said.empty())
        said = task.GetCourseDesc(plans[plan].course);
    return said;
}

std::string ValidationFacts::PlansText(const std::vector<int>& listed) const
{
    std::string text;
    for (const int plan : listed)
        text += (text.empty() ? "" : ", ") + PlanText(plan);
    return text;
}

std::string ValidationFacts::At(int slot, unsigned weeks) const
{
    return " at " + SlotText(task, slot) + ", " + WeeksText(weeks) + ": ";
}

std::string ValidationFacts::PlansSaid(const std::vector<int>& listed) const
{
    std::string text;
    for (const int plan : listed)
        text += (text.empty() ? "" : "、") + PlanSaid(plan);
    return text;
}

// The day as the slot names say it.
std::string ValidationFacts::DaySaid(int day) const { return GetTimeDayText(day); }

std::string ValidationFacts::ObjectSaid(int object) const
{
    if (object < static_cast<int>(classes.size()))
        return classes[object]->GetName();
    object -= static_cast<int>(classes.size());
    if (object < static_cast<int>(teachers.size()))
        return teachers[object]->GetName();
    object -= static_cast<int>(teachers.size());
    // A place is said by its room's name alone.
    return rooms[RoomOfPlace(object)]->GetName();
}

int ValidationFacts::PlanOf(zem::IdHandle course) const
{
    const auto it = planByHandle.find(course);
    return it == planByHandle.end() ? -1 : it->second;
}

// The same handle always matches, except when there is no id. Otherwise the groups must be equal,
// and a plan outside any combined class has its own negative group, so only that plan matches it.
bool ValidationFacts::SameGroup(int plan, zem::IdHandle other) const
{
    if (other != zem::kNoId && other == plans[plan].handle)
        return true;
    const int otherPlan = PlanOf(other);
    return otherPlan >= 0 && plans[otherPlan].group == plans[plan].group;
}

// Objects are sorted by id, so their indices do not depend on list order. placeBase holds each
// room's first place index.
void ValidationFacts::IndexObjects()
{
    classes = SortedById<CClassInfo>(task.GetClassInfoList());
    teachers = SortedById<CTeacherInfo>(task.GetTeacherInfoList());
    rooms = SortedById<CRoomInfo>(task.GetRoomInfoList());
    for (int i = 0; i < static_cast<int>(classes.size()); ++i)
        classIndex.emplace(classes[i]->GetId(), i);
    for (int i = 0; i < static_cast<int>(teachers.size()); ++i)
        teacherIndex.emplace(teachers[i]->GetId(), i);
    int places = 0;
    for (int i = 0; i < static_cast<int>(rooms.size()); ++i) {
        placeBase.push_back(places);
        places += static_cast<int>(rooms[i]->GetComplexTable().GetCount());
        // A room whose id has no handle gets no entry here, so lessons in it get room -1 and book
        // no place.
        if (const zem::IdHandle handle = zem::FindId(rooms[i]->GetId()))
            roomByHandle.emplace(handle, i);
    }
    const std::size_t objects = classes.size() + teachers.size() + places;
    // Each object has one entry per slot for each of the two weeks. occupancy starts at -1 (no
    // lesson) and conflicted at 0.
    occupancy.assign(objects * kSlots * 2, -1);
    conflicted.assign(objects * kSlots * 2, 0);

    const CSchoolStructure& week = task.GetSchoolStructure();
    for (int slot = 0; slot < kSlots; ++slot) {
        const tagTABLE_NODE node = NodeOf(slot);
        // A slot is available when its day is in use, its section lies within its segment's count,
        // and the node is not marked invalid.
        available[slot] = week.IsDayInUse(node.day) && node.section < week.GetSectionNodeMaxCount(node.segment) &&
                           !week.IsInvalid(node);
    }
}

int ValidationFacts::IndexOf(const std::unordered_map<std::string_view, int>& index, const std::string& id) const
{
    const auto it = index.find(id);
    return it == index.end() ? -1 : it->second;
}

void ValidationFacts::IndexPlans()
{
    // Plans before self-study plans, each list by id; an id in both lists is the plan's.
    std::vector<CCourseInfo*> courses = SortedById<CCourseInfo>(task.GetCourseInfoList());
    const std::vector<CCourseInfo*> selfStudies = SortedById<CCourseInfo>(task.GetSelfStudyInfoList());
    courses.insert(courses.end(), selfStudies.begin(), selfStudies.end());

    std::unordered_map<const CCombineClass*, int> groups;
    classPlans.resize(classes.size());
    for (const CCourseInfo* course : courses) {
        // The index is the position the plan will take, so planById points at it before it is
        // pushed.
        const int index = static_cast<int>(plans.size());
        Plan plan;
        plan.course = course;
        // A repeated id is skipped, so the first plan with it, from the course list, is kept.
        if (!planById.emplace(course->GetId(), index).second)
            continue;
        plan.handle = zem::FindId(course->GetId());
        if (plan.handle != zem::kNoId)
            planByHandle.emplace(plan.handle, index);
        plan.cls = IndexOf(classIndex, course->GetClassId());
        if (plan.cls >= 0)
            classPlans[plan.cls].push_back(index);
        const CCombineClass* combined = task.GetCC(course->GetId());
        // Each combined class gets a dense index in the order it is first met. Any other plan gets
        // -1 - index, for example -5 for plan 4, which matches no other plan.
        plan.group = combined ? groups.emplace(combined, static_cast<int>(groups.size())).first->second
                              : -1 - index;
        // Ids of unknown teachers and repeated ids are dropped. The main teacher comes first, then
        // the assistants.
        auto addTeacher = [&plan, this](const std::string& id) {
            const int teacher = IndexOf(teacherIndex, id);
            if (teacher >= 0 && std::find(plan.teachers.begin(), plan.teachers.end(), teacher) == plan.teachers.end())
                plan.teachers.push_back(teacher);
        };
        addTeacher(course->GetTeacherId());
        if (const CCourseAssistant* assistant = task.GetAssistant(course->GetId()))
            for (const std::string& id : assistant->GetAssistants())
                addTeacher(id);
        plans.push_back(std::move(plan));
    }
}

// Each stand-in's plan, followed to the plan that stands for no other (a copy of a copy).
void ValidationFacts::IndexStandIns()
{
    standsFor.assign(plans.size(), -1);
    standInsOf.resize(plans.size());
    for (const auto& [standIn, plan] : standInIds) {
        const int s = PlanOfId(standIn);
        const int p = PlanOfId(plan);
        if (s >= 0 && p >= 0 && s != p)
            standsFor[s] = p;
    }
    for (int s = 0; s < static_cast<int>(plans.size()); ++s) {
        int root = standsFor[s];
        // Follows the chain for at most plans.size() steps. For example, with C standing for B and
        // B for A, where A stands for none, C's root is A.
        for (std::size_t steps = 0; root >= 0 && standsFor[root] >= 0 && steps < plans.size(); ++steps)
            root = standsFor[root];
        // This also skips every plan that stands for no other, since its root is -1.
        if (root < 0 || standsFor[root] >= 0)
            continue;  // a loop of stand-ins stands for nothing
        standsFor[s] = root;
        standInsOf[root].push_back(s);
        standInTexts.emplace_back(PlanText(s), PlanText(root));
    }
}

// Nodes that fall outside the grid (SlotOf < 0) are dropped. Returns the entry's index in
// fixedTimes.
int ValidationFacts::AddFixed(const CFixedTimeOfObject& entry, std::string owner, std::string ownerSaid)
{
    Fixed fixed{&entry, {}, std::move(owner), std::move(ownerSaid)};
    for (const tagTABLE_NODE& node : entry.GetNodeList())
        if (const int slot = SlotOf(node); slot >= 0)
            fixed.slots.set(slot);
    fixedTimes.push_back(std::move(fixed));
    return static_cast<int>(fixedTimes.size()) - 1;
}

void ValidationFacts::IndexFixedTimes()
{
    classFixed.assign(classes.size(), -1);
    teacherFixed.assign(teachers.size(), -1);
    teacherGroupFixed.resize(teachers.size());
    // A later entry for the same class, or below for the same teacher, overwrites the earlier one.
    for (const auto* entry : SortedById<CFixedTimeOfObject>(task.GetFixedTimeOfClassList()))
        if (const int cls = IndexOf(classIndex, entry->GetId()); cls >= 0)
            classFixed[cls] = AddFixed(*entry, Named("class", *classes[cls]), classes[cls]->GetName());
    for (const auto* entry : SortedById<CFixedTimeOfObject>(task.GetFixedTimeOfTeacherList()))
        if (const int teacher = IndexOf(teacherIndex, entry->GetId()); teacher >= 0)
            teacherFixed[teacher] = AddFixed(*entry, Named("teacher", *teachers[teacher]), teachers[teacher]->GetName());
    for (const auto* entry : SortedById<CFixedTimeOfObject>(task.GetFixedTimeOfTeacherGroupList())) {
        const auto* group = static_cast<const CTeacherGroupInfo*>(task.GetTeacherGroupInfoList().Find(entry->GetId()));
        if (!group)
            continue;
        const int fixed = AddFixed(*entry, Named("teacher group", *group), "教师组" + group->GetName());
        // Each teacher of the group gets the group's entry once; ids of unknown teachers are
        // skipped.
        for (const std::string& id : group->GetTeacherArray()) {
            const int teacher = IndexOf(teacherIndex, id);
            if (teacher < 0)
                continue;
            std::vector<int>& list = teacherGroupFixed[teacher];
            if (std::find(list.begin(), list.end(), fixed) == list.end())
                list.push_back(fixed);
        }
    }
    presets = SortedById<CCoursePreset>(task.GetCoursePresetList());
    for (const CCoursePreset* preset : presets)
        presetPlans.push_back(PlanOfId(preset->GetId()));
    std::unordered_map<std::string_view, int> subjectFixed;
    for (const auto* entry : SortedById<CFixedTimeOfObject>(task.GetFixedTimeOfSubjectList()))
        subjectFixed.emplace(entry->GetId(),
                             AddFixed(*entry, "subject " + entry->GetId() + " " + task.GetSubjectName(entry->GetId()),
                                      "科目" + task.GetSubjectName(entry->GetId())));
    std::unordered_map<std::string_view, int> courseFixed;
    for (const auto* entry : SortedById<CFixedTimeOfObject>(task.GetFixedTimeOfCourseList()))
        courseFixed.emplace(entry->GetId(), AddFixed(*entry, "the plan itself", "这个教学计划"));
    for (Plan& plan : plans) {
        plan.subjectFixed = IndexOf(subjectFixed, plan.course->GetSubjectId());
        plan.courseFixed = IndexOf(courseFixed, plan.course->GetId());
    }
    // A stand-in's lessons keep the fixed times of the plan they belong to.
    for (int p = 0; p < static_cast<int>(plans.size()); ++p)
        if (plans[p].courseFixed < 0)
            plans[p].courseFixed = plans[Whole(p)].courseFixed;
}

void ValidationFacts::IndexPartners()
{
    for (const auto* group : SortedById<CCombineClass>(task.GetCombineCourseList())) {
        std::vector<int> members;
        for (const std::string& id : group->GetCombineCourse())
            if (const int p = PlanOfId(id); p >= 0)
                members.push_back(p);
        combined.emplace_back(group, std::move(members));
    }
    const CMutexOfTeacherList& list = task.GetMutexOfTeacherList();
    for (int a = 0; a < static_cast<int>(teachers.size()); ++a) {
        const std::vector<std::string>* partners = list.FindTeacherMutexInfo(teachers[a]->GetId());
        if (!partners)
            continue;
        for (const std::string& id : *partners)
            // The list holds every pair both ways.
            if (const int b = IndexOf(teacherIndex, id); b > a)
                mutexTeachers.emplace_back(a, b);
    }
}

// Reads every plan's own table, once for every family: its lessons, each counted in its plan's
// week and days, and every cell held. What else the table holds is the bookings' to say. Out of a
// narrower scope, a plan's table is read at the scope's slots only.
void ValidationFacts::CollectLessons()
{
    for (int p = 0; p < static_cast<int>(plans.size()); ++p) {
        Plan& plan = plans[p];
        // A plan's lessons are contiguous, from firstLesson up to endLesson.
        plan.firstLesson = static_cast<int>(lessons.size());
        // A table that holds nothing at the slots is not read there.
        if (!WholeWeekOf(p) && !scope.holders.empty() && !scope.holders[p]) {
            plan.endLesson = plan.firstLesson;
            continue;
        }
        const CCourseTable& table = TableOf(*plan.course);
        const CTimeTable::Status* statuses = table.GetValues();
        // A plan whose week is not wholly read looks only at the scope's slots.
        if (!WholeWeekOf(p)) {
            for (const int slot : scopeSlots)
                CollectCell(p, slot, statuses[slot], table.GetNodeOfSlot(slot));
            plan.endLesson = static_cast<int>(lessons.size());
            continue;
        }
        // A plan's table holds few rows of a day's segment: a row never written gives every slot
        // of it the one shared empty cell, that of a slot outside the grid, asked for once a row.
        // Such a row whose slots are all free or closed holds nothing to collect.
        const CCourseTableNode& unwritten = table.GetNodeOfSlot(-1);
        for (int row = 0; row < kSlots; row += zem::kSectionCount) {
            // Comparing addresses shows whether the row shares the empty cell.
            const bool rowUnwritten = &table.GetNodeOfSlot(row) == &unwritten;
            if (rowUnwritten && OnlyFreeOrClosed(statuses + row))
                continue;
            for (int slot = row; slot < row + zem::kSectionCount; ++slot)
                CollectCell(p, slot, statuses[slot], rowUnwritten ? unwritten : table.GetNodeOfSlot(slot));
        }
        plan.endLesson = static_cast<int>(lessons.size());
    }
}

void ValidationFacts::CollectCell(int p, int slot, CTimeTable::Status status, const CCourseTableNode& cell)
{
    // Cells that Holds rejects add nothing; own cells are kept only at the scope's slots.
    if (!Holds(status, cell))
        return;
    Plan& plan = plans[p];
    if (AtSlot(slot))
        ownCells.push_back({p, slot, status, &cell});
    const bool split = cell.IsInterleave();
    for (int half = 1; half <= (split ? 2 : 1); ++half) {
        const Lesson& data = cell.data(half);
        // Only halves holding this plan's own lessons are collected; other plans' lessons in the
        // table are skipped.
        if (!data.HasCourse() || data.GetCourseHandle() != plan.handle)
            continue;
        const auto room = roomByHandle.find(data.GetRoomHandle());
        lessons.push_back(
            {p, slot, half, split, WeeksOf(split, half), data, room == roomByHandle.end() ? -1 : room->second});
        // Counts week-halves. For example, three unsplit lessons and one split half give 7.
        plan.halfLessons += lessons.back().weeks == kEveryWeek ? 2 : 1;
        plan.days |= 1u << (slot / kSlotsPerDay);
    }
}

// Rebuilds the lessons and claims for a new scope. Only the occupancy entries that were booked are
// reset, rather than the whole arrays.
void ValidationFacts::Rescope(ValidationScope next)
{
    // A conflict is marked only where a booking was made.
    for (const std::size_t index : booked) {
        occupancy[index] = -1;
        conflicted[index] = 0;
    }
    booked.clear();
    scope = std::move(next);
    scopeSlots.clear();
    for (int slot = 0; slot < kSlots; ++slot)
        if (scope.periods.test(slot))
            scopeSlots.push_back(slot);
    WidenScope();
    // Violations found under the earlier scope are dropped.
    violations = ScheduleValidation();
    lessons.clear();
    ownCells.clear();
    conflicts.clear();
    roomClaims.clear();
    for (Plan& plan : plans) {
        plan.firstLesson = plan.endLesson = plan.halfLessons = 0;
        plan.days = 0;
    }
    CollectLessons();
    ClaimObjects();
}

// A plan's week holds the lessons of those standing in for it, and its class's exclusive subjects
// read the days of all the class's plans.
void ValidationFacts::WidenScope()
{
    if (!scope.plans.empty())
        Widen(scope.plans, scopeClasses);
}

void ValidationFacts::Widen(std::vector<std::uint8_t>& scoped, std::vector<std::uint8_t>& scopedClasses) const
{
    scoped.resize(plans.size(), 0);
    const int count = static_cast<int>(plans.size());
    for (int p = 0; p < count; ++p)
        if (scoped[p])
            scoped[Whole(p)] = 1;
    scopedClasses.assign(classes.size(), 0);
    for (int p = 0; p < count; ++p)
        if (scoped[p] && plans[p].cls >= 0)
            scopedClasses[plans[p].cls] = 1;
    for (int cls = 0; cls < static_cast<int>(classes.size()); ++cls)
        if (scopedClasses[cls])
            for (const int p : classPlans[cls])
                scoped[p] = 1;
    for (int p = 0; p < count; ++p)
        if (scoped[Whole(p)])
            scoped[p] = 1;
}

// The slot is tested first, then the plan, then the class. An empty plan list means every plan,
// and a place with none of the three set is always within.
bool ValidationFacts::Within(const ValidationScope& asked, const std::vector<std::uint8_t>& askedClasses,
                             const ViolationPlace& place)
{
    if (place.slot >= 0)
        return asked.periods.test(static_cast<std::size_t>(place.slot));
    if (place.plan >= 0)
        return asked.plans.empty() || asked.plans[static_cast<std::size_t>(place.plan)] != 0;
    if (place.cls >= 0)
        return asked.plans.empty() || askedClasses[static_cast<std::size_t>(place.cls)] != 0;
    return true;
}

// The first lesson at an object, slot and week keeps the entry and is remembered for Rescope. A
// later lesson of another group marks a conflict, while lessons of one combined class share the
// entry without conflict.
void ValidationFacts::Claim(int object, int lesson)
{
    const Placed& placed = lessons[lesson];
    for (int week = 0; week < 2; ++week) {
        if (!(placed.weeks & (1u << week)))
            continue;
        const std::size_t index = OccupancyIndex(object, placed.slot, week);
        int& first = occupancy[index];
        if (first < 0) {
            first = lesson;
            booked.push_back(index);
        } else if (plans[lessons[first].plan].group != plans[placed.plan].group) {
            conflicted[index] = 1;
            conflicts.emplace_back(index, lesson);
        }
    }
}

// Every lesson books its class, its teachers and the room place it took.
void ValidationFacts::ClaimObjects()
{
    for (int lesson = 0; lesson < static_cast<int>(lessons.size()); ++lesson) {
        const Placed& placed = lessons[lesson];
        // Lessons outside the scope's slots book nothing.
        if (!AtSlot(placed.slot))
            continue;
        const Plan& plan = plans[placed.plan];
        if (plan.cls >= 0)
            Claim(ClassObject(plan.cls), lesson);
        for (const int teacher : plan.teachers)
            Claim(TeacherObject(teacher), lesson);
        if (placed.room < 0)
            continue;
        const int place = placed.data.GetRoomIndex();
        // A place index outside the room's places books no place, but the room is still claimed
        // below, once for each week the lesson takes.
        if (place >= 0 && place < static_cast<int>(rooms[placed.room]->GetComplexTable().GetCount()))
            Claim(PlaceObject(placed.room, place), lesson);
        for (int week = 0; week < 2; ++week)
            if (placed.weeks & (1u << week))
                roomClaims.push_back({placed.room, placed.slot, week, plan.group, placed.plan});
    }
}

}  // namespace validation
