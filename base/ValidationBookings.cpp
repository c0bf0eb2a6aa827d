// The bookings of the task's check: no class, teacher or room place with two lessons at once, no
// room over its capacity, the plans of a combined class together, and the class, teacher and room
// tables telling the plans' own tables' story, their halves as they hold them.
#include "base/ValidationFacts.h"
#include "base/ValidationFamilies.h"

#include "platform/Text.h"

namespace validation {

namespace {

// A half counts as held when its main lesson names a course or it carries further lessons; halves
// are numbered 1 and 2.
bool HalfHolds(const CCourseTableNode& cell, int half) { return cell.data(half).HasCourse() || cell.HasMoreData(half); }

// The status a cell's contents call for. An unsplit cell looks at half 1 only, so an even-week
// lesson there is left to HalvesFault. A split cell counts its held halves: both give full use,
// one gives half use (only half 2 held still gives kHalfUsed), none gives free.
CTimeTable::Status ExpectedStatus(const CCourseTableNode& cell)
{
    if (!cell.IsInterleave())
        return HalfHolds(cell, 1) ? CTimeTable::kFullUsed : CTimeTable::kFree;
    const int halves = (HalfHolds(cell, 1) ? 1 : 0) + (HalfHolds(cell, 2) ? 1 : 0);
    return halves == 2 ? CTimeTable::kFullUsed : halves == 1 ? CTimeTable::kHalfUsed : CTimeTable::kFree;
}

// What is wrong with a cell's status or split, or empty text. A blocked slot (-100) with nothing in
// it is sound: working tables mark slots a lesson must not take that way.
std::string HalvesFault(const CCourseTableNode& cell, CTimeTable::Status status)
{
    // The blocked-slot exception is tested first and only for empty unsplit cells. An empty split
    // cell marked blocked fails the status comparison instead, since it is worth kFree.
    const CTimeTable::Status expected = ExpectedStatus(cell);
    if (status == CTimeTable::kInvalid && expected == CTimeTable::kFree && !cell.IsInterleave())
        return {};
    if (status != expected)
        return zem::Format("status %d for a cell worth %d%s", status, expected, cell.IsInterleave() ? " (split)" : "");
    // These faults can only show once the status agrees. An empty split cell marked free passes
    // the status test and is caught here.
    if (cell.IsInterleave()) {
        if (expected == CTimeTable::kFree)
            return "a split cell with nothing in it";
        // The handles are compared only when half 1 has a course, so two empty halves never count
        // as the same lesson.
        if (cell.data(1).HasCourse() && cell.data(1).GetCourseHandle() == cell.data(2).GetCourseHandle())
            return "a split cell with the same lesson in both halves";
    } else if (HalfHolds(cell, 2)) {
        // ExpectedStatus ignores half 2 of an unsplit cell, so a cell holding only half 2 could
        // pass the status test; this catches it.
        return "an even-week lesson in a cell that is not split";
    }
    return {};
}

// Hits of one object at one slot in one week (0 odd, 1 even), with the plans involved. Sorted
// by object, slot and week, an odd-week hit and an even-week hit naming the same plans become
// one line for every week.
struct WeekHit {
    // Object index: a room index for capacity hits, the packed class/teacher/place object number
    // for double bookings.
    int object;
    int slot;
    int week;
    std::vector<int> plans;
};

// Sorts by object, slot and week, then merges a week-0 hit with the hit right after it when both
// have the same object and slot and plan lists equal element by element, so the lists must be
// built in the same order. Each unmerged hit is reported with its one week.
template <class Report>
void ReportMergedWeeks(std::vector<WeekHit>& hits, Report report)
{
    std::sort(hits.begin(), hits.end(), [](const WeekHit& a, const WeekHit& b) {
        return std::tie(a.object, a.slot, a.week) < std::tie(b.object, b.slot, b.week);
    });
    for (std::size_t k = 0; k < hits.size(); ++k) {
        const WeekHit& hit = hits[k];
        // 1u << 0 marks the odd week and 1u << 1 the even week; a merged pair gets kEveryWeek.
        unsigned weeks = 1u << hit.week;
        if (hit.week == 0 && k + 1 < hits.size() && hits[k + 1].object == hit.object && hits[k + 1].slot == hit.slot &&
            hits[k + 1].plans == hit.plans) {
            weeks = kEveryWeek;
            // Skips the even-week hit that was folded into this line.
            ++k;
        }
        report(hit, weeks);
    }
}

// Each cell of the table at the slots that holds something or is marked otherwise than free or
// blocked.
template <class Visit>
void ForEachHeldCell(const CCourseTable& table, const std::vector<int>& slots, Visit visit)
{
    // Statuses are indexed by slot, in parallel with GetNodeOfSlot.
    const CTimeTable::Status* statuses = table.GetValues();
    for (const int slot : slots) {
        const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
        const CTimeTable::Status status = statuses[slot];
        // Empty cells marked free or blocked are skipped. A blocked cell that holds something is
        // still visited.
        if (!cell.IsEmpty() || (status != CTimeTable::kFree && status != CTimeTable::kInvalid))
            visit(slot, cell, status);
    }
}

// Runs the booking checks over one ValidationFacts. Run's order matters: CountRoomUse fills
// m_overCapacity, which ReportDoubleBookings and CheckCopies read to avoid reporting a full room
// twice. It also sorts facts.roomClaims, and ReportDoubleBookings reorders facts.conflicts in
// place.
class Bookings {
public:
    // One zeroed flag per room, slot and week, laid out as IsOverCapacity reads it.
    explicit Bookings(ValidationFacts& facts) : m_facts(facts), m_overCapacity(facts.rooms.size() * kSlots * 2, 0) {}

    void Run()
    {
        CheckOwnTables();
        // Must run before the double-booking and copy checks, whatever checks are wanted, because
        // they need the over-capacity flags.
        CountRoomUse();
        ReportDoubleBookings();
        // Copies are checked only for lessons at slots the check covers.
        if (m_facts.Wants(kCheckConsistency))
            for (const ValidationFacts::Placed& placed : m_facts.lessons)
                if (m_facts.AtSlot(placed.slot))
                    CheckCopies(placed);
        CheckHolders();
        CheckCombined();
    }

private:
    using Plan = ValidationFacts::Plan;
    using Placed = ValidationFacts::Placed;
    using RoomClaim = ValidationFacts::RoomClaim;
    // Class and Teacher holders are indexed into facts.classes and facts.teachers. Place holders
    // use a room index plus a place number within that room.
    enum class Holder { Class, Teacher, Place };

    // Where a plan is, slot by slot: the weeks and the room of its lessons.
    struct Spot {
        int slot;
        unsigned weeks;
        zem::IdHandle room;
        int place;
        bool operator==(const Spot&) const = default;
    };

    bool IsOverCapacity(int room, int slot, unsigned weeks) const;
    void CheckOwnTables();
    template <class Name, class Said>
    void CheckHalves(const CCourseTableNode& cell, CTimeTable::Status status, int slot, Name name, Said said);
    void CountRoomUse();
    void ReportDoubleBookings();
    void CheckCopies(const Placed& placed);
    std::string MissesSaid(const std::string& holder, const Placed& placed) const;
    void CheckHolders();
    std::string HolderSaid(Holder kind, int index) const;
    std::string HolderText(Holder kind, int index, int place) const;
    void CheckHolder(Holder kind, int index, int place, const CCourseTable& table);
    void CheckShown(Holder kind, int index, int place, int slot, int half, bool split, const Lesson& shown);
    int PlanRoom(const Lesson& lesson) const;
    std::vector<Spot> SpotsOf(int p) const;
    static std::string SpotText(const Spot* spot);
    void CheckCombined();

    ValidationFacts& m_facts;
    // Index (room * kSlots + slot) * 2 + week, with week 0 odd and 1 even. Room 2, slot 5, even
    // week gives (2 * kSlots + 5) * 2 + 1.
    std::vector<std::uint8_t> m_overCapacity;  // per room, slot and week
};

bool Bookings::IsOverCapacity(int room, int slot, unsigned weeks) const
{
    // True when any week in the mask is flagged, so an every-week query hits on either week.
    for (int week = 0; week < 2; ++week)
        if ((weeks & (1u << week)) && m_overCapacity[(static_cast<std::size_t>(room) * kSlots + slot) * 2 + week])
            return true;
    return false;
}

template <class Name, class Said>
void Bookings::CheckHalves(const CCourseTableNode& cell, CTimeTable::Status status, int slot, Name name, Said said)
{
    // The name and said callbacks run only when a fault is found, so the message text is built
    // only then.
    if (!m_facts.Wants(kCheckHalves))
        return;
    const std::string fault = HalvesFault(cell, status);
    if (!fault.empty())
        m_facts.Report(kCheckHalves, name() + " at " + SlotText(m_facts.task, slot) + ": " + fault,
                       said() + "的课表在" + m_facts.SlotSaid(slot, kEveryWeek) + "的单双周记录有误",
                       ViolationPlace{.slot = slot});
}

// What each plan's own table holds besides its lessons, and its halves: the cells the facts' walk
// found held.
void Bookings::CheckOwnTables()
{
    // Either wanted check needs the walk; each is then tested separately inside it.
    if (!m_facts.Wants(kCheckHalves | kCheckConsistency))
        return;
    for (const ValidationFacts::OwnCell& own : m_facts.ownCells) {
        const int p = own.plan;
        const int slot = own.slot;
        const CCourseTableNode& cell = *own.cell;
        CheckHalves(
            cell, own.status, slot, [&] { return m_facts.PlanText(p); }, [&] { return m_facts.PlanSaid(p); });
        if (!m_facts.Wants(kCheckConsistency))
            continue;
        const bool split = cell.IsInterleave();
        // An unsplit cell is checked in half 1 only. Its half 2 is the halves check's concern.
        for (int half = 1; half <= (split ? 2 : 1); ++half) {
            const Lesson& data = cell.data(half);
            // A plan's own table should hold nothing but that plan's lessons, so any other handle
            // is reported.
            if (data.HasCourse() && data.GetCourseHandle() != m_facts.plans[p].handle)
                m_facts.Report(
                    kCheckConsistency,
                    m_facts.PlanText(p) + m_facts.At(slot, WeeksOf(split, half)) + "its own table holds plan " +
                        data.GetCourseId(),
                    m_facts.PlanSaid(p) + "的课表在" + m_facts.SlotSaid(slot, WeeksOf(split, half)) + "有别的课",
                    ViolationPlace{.slot = slot});
        }
        // Further lessons are reported in both halves whether or not the cell is split: an own
        // table should carry none.
        for (int half = 1; half <= 2; ++half)
            for (const Lesson& more : cell.GetMoreVector(half))
                m_facts.Report(
                    kCheckConsistency,
                    m_facts.PlanText(p) + m_facts.At(slot, WeeksOf(split, half)) +
                        "its own table holds a further lesson of plan " + more.GetCourseId(),
                    m_facts.PlanSaid(p) + "的课表在" + m_facts.SlotSaid(slot, WeeksOf(split, half)) + "有多余的课",
                    ViolationPlace{.slot = slot});
    }
}

// Lessons in a room at once, combined partners counted once, against the room's capacity. A
// lesson that found no free place still names the room, so it counts as well.
void Bookings::CountRoomUse()
{
    std::sort(m_facts.roomClaims.begin(), m_facts.roomClaims.end(), [](const RoomClaim& a, const RoomClaim& b) {
        return std::tie(a.room, a.slot, a.week, a.group, a.plan) < std::tie(b.room, b.slot, b.week, b.group, b.plan);
    });
    std::vector<WeekHit> hits;
    // Each pass takes one run of claims sharing room, slot and week; end becomes the next run's
    // begin.
    for (std::size_t begin = 0, end = 0; begin < m_facts.roomClaims.size(); begin = end) {
        const RoomClaim& first = m_facts.roomClaims[begin];
        int groups = 0;
        for (end = begin; end < m_facts.roomClaims.size() && m_facts.roomClaims[end].room == first.room &&
                          m_facts.roomClaims[end].slot == first.slot && m_facts.roomClaims[end].week == first.week;
             ++end)
            groups += end == begin || m_facts.roomClaims[end].group != m_facts.roomClaims[end - 1].group ? 1 : 0;
        // Capacity is unsigned; it is cast to int to compare with the group count.
        if (groups <= static_cast<int>(m_facts.rooms[first.room]->GetCapacity()))
            continue;
        // The flag is set even when capacity reports are not wanted, because the later checks rely
        // on it.
        m_overCapacity[(static_cast<std::size_t>(first.room) * kSlots + first.slot) * 2 + first.week] = 1;
        // The hit lists every claiming plan, partners included. Sorting them lets
        // ReportMergedWeeks compare odd and even lists.
        WeekHit hit{first.room, first.slot, first.week, {}};
        for (std::size_t k = begin; k < end; ++k)
            hit.plans.push_back(m_facts.roomClaims[k].plan);
        std::sort(hit.plans.begin(), hit.plans.end());
        hits.push_back(std::move(hit));
    }
    if (!m_facts.Wants(kCheckRoomCapacity))
        return;
    ReportMergedWeeks(hits, [this](const WeekHit& hit, unsigned weeks) {
        const CRoomInfo& room = *m_facts.rooms[hit.object];
        m_facts.Report(kCheckRoomCapacity,
                       Named("room", room) + m_facts.At(hit.slot, weeks) +
                           zem::Format("%zu lessons, room for %u: ", hit.plans.size(), room.GetCapacity()) +
                           m_facts.PlansText(hit.plans),
                       "教室" + room.GetName() + "在" + m_facts.SlotSaid(hit.slot, weeks) +
                           zem::Format("有 %zu 节课，只能容纳 %u 节：", hit.plans.size(), room.GetCapacity()) +
                           m_facts.PlansSaid(hit.plans),
                       ViolationPlace{.slot = hit.slot});
    });
}

void Bookings::ReportDoubleBookings()
{
    if (!m_facts.Wants(kCheckDoubleBooking))
        return;
    // Stable, so conflicts on one occupancy index keep their recorded order and sit together.
    std::stable_sort(m_facts.conflicts.begin(), m_facts.conflicts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WeekHit> hits;
    for (std::size_t k = 0; k < m_facts.conflicts.size(); ++k) {
        const std::size_t index = m_facts.conflicts[k].first;
        // A new index starts a new hit, seeded with the plan of the lesson recorded as occupying
        // that cell.
        if (k == 0 || m_facts.conflicts[k - 1].first != index) {
            // Index unpacks as (object * kSlots + slot) * 2 + week. Were kSlots 10, index 47 would
            // be object 2, slot 3, week 1.
            const int object = static_cast<int>(index / (2 * kSlots));
            hits.push_back({object,
                            static_cast<int>(index / 2 % kSlots),
                            static_cast<int>(index % 2),
                            {m_facts.lessons[m_facts.occupancy[index]].plan}});
        }
        std::vector<int>& plans = hits.back().plans;
        const int plan = m_facts.lessons[m_facts.conflicts[k].second].plan;
        // A plan is listed once even when several of its lessons conflict there.
        if (std::find(plans.begin(), plans.end(), plan) == plans.end())
            plans.push_back(plan);
    }
    // Objects are numbered classes first, then teachers, then room places; a number at or past
    // this one is a place.
    const int firstPlace = static_cast<int>(m_facts.classes.size() + m_facts.teachers.size());
    ReportMergedWeeks(hits, [&](const WeekHit& hit, unsigned weeks) {
        // A room over its capacity is reported as such, not again for the place it shares.
        if (hit.object >= firstPlace && IsOverCapacity(m_facts.RoomOfPlace(hit.object - firstPlace), hit.slot, weeks))
            return;
        m_facts.Report(kCheckDoubleBooking,
                       m_facts.ObjectText(hit.object) + m_facts.At(hit.slot, weeks) +
                           "booked twice: " + m_facts.PlansText(hit.plans),
                       m_facts.ObjectSaid(hit.object) + "在" + m_facts.SlotSaid(hit.slot, weeks) + "同时有几节课：" +
                           m_facts.PlansSaid(hit.plans),
                       ViolationPlace{.slot = hit.slot});
    });
}

// The lesson as its class's, teachers' and room place's tables should show it. A teacher's or
// room's cell may show a combined partner instead; a cell that a double booking overwrote is
// reported once, as the double booking.
void Bookings::CheckCopies(const Placed& placed)
{
    const Plan& plan = m_facts.plans[placed.plan];
    // The cell is found through the slot's table node in each holder's table.
    const tagTABLE_NODE node = NodeOf(placed.slot);
    // A plan with no class (cls < 0) has no class table to check.
    if (plan.cls >= 0) {
        const CCourseTableNode& cell = m_facts.TableOf(*m_facts.classes[plan.cls]).GetNode(node);
        // A class cell must hold exactly this lesson, whole Lesson equality, in a cell split the
        // same way. A cell already reported as a double booking is skipped.
        if ((cell.IsInterleave() != placed.split || !(cell.data(placed.half) == placed.data)) &&
            !m_facts.IsConflicted(m_facts.ClassObject(plan.cls), placed.slot, placed.weeks))
            m_facts.Report(kCheckConsistency,
                           Named("class", *m_facts.classes[plan.cls]) + m_facts.At(placed.slot, placed.weeks) +
                               "misses " + m_facts.PlanText(placed.plan) + HoldsText(cell, placed.half),
                           MissesSaid(m_facts.classes[plan.cls]->GetName(), placed),
                           ViolationPlace{.slot = placed.slot});
    }
    for (const int teacher : plan.teachers) {
        const CCourseTableNode& cell = m_facts.TableOf(*m_facts.teachers[teacher]).GetNode(node);
        // Teacher cells need only the same combined group's handle, so a partner's lesson is
        // accepted.
        if ((cell.IsInterleave() != placed.split ||
             !m_facts.SameGroup(placed.plan, cell.data(placed.half).GetCourseHandle())) &&
            !m_facts.IsConflicted(m_facts.TeacherObject(teacher), placed.slot, placed.weeks))
            m_facts.Report(kCheckConsistency,
                           Named("teacher", *m_facts.teachers[teacher]) + m_facts.At(placed.slot, placed.weeks) +
                               "misses " + m_facts.PlanText(placed.plan) + HoldsText(cell, placed.half),
                           MissesSaid(m_facts.teachers[teacher]->GetName(), placed),
                           ViolationPlace{.slot = placed.slot});
    }
    // A lesson without a place found its room full: the capacity check covers it.
    const int place = placed.data.GetRoomIndex();
    // No room on the plan, or no place index on the lesson: there is no place table to compare.
    if (placed.room < 0 || place < 0)
        return;
    const CCourseTable* table = m_facts.PlaceTable(placed.room, place);
    // PlaceTable gives null for a place number the room does not have; the report names the room's
    // place count.
    if (!table) {
        m_facts.Report(kCheckConsistency,
                       m_facts.PlanText(placed.plan) + m_facts.At(placed.slot, placed.weeks) +
                           zem::Format("place %d of ", place) + Named("room", *m_facts.rooms[placed.room]) +
                           zem::Format(", which has %u", m_facts.rooms[placed.room]->GetComplexTable().GetCount()),
                       MissesSaid("教室" + m_facts.rooms[placed.room]->GetName(), placed),
                       ViolationPlace{.slot = placed.slot});
        return;
    }
    const CCourseTableNode& cell = table->GetNode(node);
    const Lesson& shown = cell.data(placed.half);
    // A place cell must also carry the same room handle. It is not reported when the cell was
    // double booked or the room is over capacity in those weeks.
    if ((cell.IsInterleave() != placed.split || !m_facts.SameGroup(placed.plan, shown.GetCourseHandle()) ||
         shown.GetRoomHandle() != placed.data.GetRoomHandle()) &&
        !m_facts.IsConflicted(m_facts.PlaceObject(placed.room, place), placed.slot, placed.weeks) &&
        !IsOverCapacity(placed.room, placed.slot, placed.weeks))
        m_facts.Report(kCheckConsistency,
                       m_facts.PlaceText(placed.room, place) + m_facts.At(placed.slot, placed.weeks) + "misses " +
                           m_facts.PlanText(placed.plan) + HoldsText(cell, placed.half),
                       MissesSaid("教室" + m_facts.rooms[placed.room]->GetName(), placed),
                       ViolationPlace{.slot = placed.slot});
}

std::string Bookings::MissesSaid(const std::string& holder, const Placed& placed) const
{
    return holder + "的课表在" + m_facts.SlotSaid(placed.slot, placed.weeks) + "没有" + m_facts.PlanSaid(placed.plan) +
           "的课";
}

// The class, teacher and room tables: statuses, and every lesson they show is its plan's.
void Bookings::CheckHolders()
{
    // Walks every holder table; each wanted check is tested again per cell.
    if (!m_facts.Wants(kCheckHalves | kCheckConsistency))
        return;
    for (int cls = 0; cls < static_cast<int>(m_facts.classes.size()); ++cls)
        CheckHolder(Holder::Class, cls, -1, m_facts.TableOf(*m_facts.classes[cls]));
    for (int teacher = 0; teacher < static_cast<int>(m_facts.teachers.size()); ++teacher)
        CheckHolder(Holder::Teacher, teacher, -1, m_facts.TableOf(*m_facts.teachers[teacher]));
    for (int room = 0; room < static_cast<int>(m_facts.rooms.size()); ++room)
        for (int place = 0; const CCourseTable* table = m_facts.PlaceTable(room, place); ++place)
            CheckHolder(Holder::Place, room, place, *table);
}

std::string Bookings::HolderSaid(Holder kind, int index) const
{
    switch (kind) {
    case Holder::Class:
        return m_facts.classes[index]->GetName();
    case Holder::Teacher:
        return m_facts.teachers[index]->GetName();
    default:
        return "教室" + m_facts.rooms[index]->GetName();
    }
}

std::string Bookings::HolderText(Holder kind, int index, int place) const
{
    switch (kind) {
    case Holder::Class:
        return Named("class", *m_facts.classes[index]);
    case Holder::Teacher:
        return Named("teacher", *m_facts.teachers[index]);
    default:
        return m_facts.PlaceText(index, place);
    }
}

void Bookings::CheckHolder(Holder kind, int index, int place, const CCourseTable& table)
{
    // Only slots the check covers, and only held or oddly marked cells.
    ForEachHeldCell(table, m_facts.Slots(), [&](int slot, const CCourseTableNode& cell, CTimeTable::Status status) {
        CheckHalves(
            cell, status, slot, [&] { return HolderText(kind, index, place); },
            [&] { return HolderSaid(kind, index); });
        if (!m_facts.Wants(kCheckConsistency))
            return;
        const bool split = cell.IsInterleave();
        for (int half = 1; half <= 2; ++half) {
            // Half 2 of an unsplit cell is the halves check's concern, not a shown lesson.
            if (half == 2 && !split)
                break;  // the halves check reports it
            if (cell.data(half).HasCourse())
                CheckShown(kind, index, place, slot, half, split, cell.data(half));
            for (const Lesson& more : cell.GetMoreVector(half))
                CheckShown(kind, index, place, slot, half, split, more);
        }
    });
}

void Bookings::CheckShown(Holder kind, int index, int place, int slot, int half, bool split, const Lesson& shown)
{
    // A negative result means no plan has that handle.
    const int p = m_facts.PlanOf(shown.GetCourseHandle());
    const unsigned weeks = WeeksOf(split, half);
    if (p < 0) {
        m_facts.Report(
            kCheckConsistency,
            HolderText(kind, index, place) + m_facts.At(slot, weeks) + "holds unknown plan '" + shown.GetCourseId() +
                "'",
            HolderSaid(kind, index) + "的课表在" + m_facts.SlotSaid(slot, weeks) + "有一节不存在的教学计划的课",
            ViolationPlace{.slot = slot});
        return;
    }
    const Plan& plan = m_facts.plans[p];
    const CCourseTableNode& own = m_facts.TableOf(*plan.course).GetNode(NodeOf(slot));
    const Lesson& mine = own.data(half);
    // The plan's own table must hold the same handle in the same half, split the same way.
    bool there = own.IsInterleave() == split && mine.GetCourseHandle() == shown.GetCourseHandle();
    const char* fault = nullptr;
    switch (kind) {
    case Holder::Class:
        // A class table may show only its own plans, and exactly as the plan's table holds them.
        if (plan.cls != index)
            fault = "a lesson of another class";
        there = there && mine == shown;
        break;
    case Holder::Teacher:
        if (std::find(plan.teachers.begin(), plan.teachers.end(), index) == plan.teachers.end())
            fault = "a lesson this teacher does not teach";
        break;
    case Holder::Place:
        // A place must show the plan's room handle, its own place number, and a room handle that
        // resolves to this room.
        there = there && mine.GetRoomHandle() == shown.GetRoomHandle() && mine.GetRoomIndex() == place &&
                PlanRoom(mine) == index;
        break;
    }
    // A membership fault wins over the mismatch fault, so each shown lesson gets one report.
    if (!fault && !there)
        fault = "a lesson its plan's own table does not have there";
    if (fault)
        m_facts.Report(kCheckConsistency,
                       HolderText(kind, index, place) + m_facts.At(slot, weeks) + fault + ": " + m_facts.PlanText(p),
                       HolderSaid(kind, index) + "的课表在" + m_facts.SlotSaid(slot, weeks) + "有" +
                           m_facts.PlanSaid(p) + "的课，与教学计划的课表不一致",
                       ViolationPlace{.slot = slot});
}

// -1 when the room handle belongs to no known room.
int Bookings::PlanRoom(const Lesson& lesson) const
{
    const auto it = m_facts.roomByHandle.find(lesson.GetRoomHandle());
    return it == m_facts.roomByHandle.end() ? -1 : it->second;
}

std::vector<Bookings::Spot> Bookings::SpotsOf(int p) const
{
    std::vector<Spot> spots;
    // Lessons next to each other at the same slot merge into one spot with their weeks joined,
    // keeping the first one's room and place. A plan's lessons at one slot must therefore lie
    // together.
    for (int k = m_facts.plans[p].firstLesson; k < m_facts.plans[p].endLesson; ++k) {
        const Placed& placed = m_facts.lessons[k];
        if (!spots.empty() && spots.back().slot == placed.slot)
            spots.back().weeks |= placed.weeks;
        else
            spots.push_back({placed.slot, placed.weeks, placed.data.GetRoomHandle(), placed.data.GetRoomIndex()});
    }
    return spots;
}

std::string Bookings::SpotText(const Spot* spot)
{
    // Null stands for a slot where the plan has no lesson.
    if (!spot)
        return "nothing";
    std::string text = WeeksText(spot->weeks);
    if (spot->room != zem::kNoId)
        text += " in room " + zem::IdText(spot->room) + zem::Format(" place %d", spot->place);
    return text;
}

// The plans of a combined class take the same slots, halves and room place as its first plan.
void Bookings::CheckCombined()
{
    if (!m_facts.Wants(kCheckCombined))
        return;
    for (const auto& [combined, members] : m_facts.combined) {
        // A combined class with fewer than two plans has nothing to compare.
        if (members.size() < 2)
            continue;
        const std::vector<Spot> reference = SpotsOf(members[0]);
        for (std::size_t m = 1; m < members.size(); ++m) {
            const std::vector<Spot> spots = SpotsOf(members[m]);
            std::size_t a = 0;
            std::size_t b = 0;
            // Walks both spot lists in step, like a merge; kSlots is the sentinel past every real
            // slot, and both lists must rise by slot. Reference slots 3, 8 against 3, 9: slot 3
            // matches and is skipped, 8 reports the partner has nothing, 9 reports the reference
            // has nothing.
            while (a < reference.size() || b < spots.size()) {
                const int slotA = a < reference.size() ? reference[a].slot : kSlots;
                const int slotB = b < spots.size() ? spots[b].slot : kSlots;
                const int slot = std::min(slotA, slotB);
                const Spot* first = slotA == slot ? &reference[a++] : nullptr;
                const Spot* other = slotB == slot ? &spots[b++] : nullptr;
                // Equal spots pass; slots the check does not cover are skipped even when they
                // differ.
                if ((first && other && *first == *other) || !m_facts.AtSlot(slot))
                    continue;
                m_facts.Report(kCheckCombined,
                               "combined class " + combined->GetId() + " at " + SlotText(m_facts.task, slot) + ": " +
                                   m_facts.PlanText(members[m]) + " has " + SpotText(other) + ", " +
                                   m_facts.PlanText(members[0]) + " has " + SpotText(first),
                               "合班上课的" + m_facts.PlanSaid(members[m]) + "和" + m_facts.PlanSaid(members[0]) +
                                   "在" + m_facts.SlotSaid(slot, kEveryWeek) + "没有一起上课",
                               ViolationPlace{.slot = slot});
            }
        }
    }
}

}  // namespace

// Entry point: one Bookings per run of the facts.
void CheckBookings(ValidationFacts& facts) { Bookings(facts).Run(); }

}  // namespace validation
