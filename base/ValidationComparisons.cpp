// Two states of a task compared: the plans' weekly counts before and after a change, and the
// class, teacher and room tables of two tasks (a task and the same task opened again).
#include "base/ScheduleValidator.h"
#include "base/ValidationFacts.h"

#include "platform/Text.h"

using validation::kEveryWeek;
using validation::kSlots;
using validation::Lesson;
using validation::Named;
using validation::NodeOf;
using validation::PlanText;
using validation::SlotText;
using validation::SortedById;
using validation::WeeksText;

namespace {

// The lessons of one week of a cell, as (course, room) pairs in a fixed order.
using WeekLessons = std::vector<std::pair<std::string, zem::IdHandle>>;

// The plans of one combined class give one lesson: a teacher's or room's cell holds whichever of
// them was written last (or first), which depends only on the order of writing. Each counts as the
// group's first plan, by its id text, so that comparing makes no handle for it.
std::string GroupCourse(const CScheduleTask& task, zem::IdHandle course)
{
    const std::string& id = zem::IdText(course);
    const CCombineClass* combined = task.GetCC(id);
    if (!combined || combined->GetCombineCourse().empty())
        return id;
    return combined->GetCombineCourse().front();
}

void AddWeekLessons(const CScheduleTask& task, const CCourseTableNode& cell, int week, WeekLessons& out)
{
    // Week 1 reads the second half only when the cell is split, so an unsplit cell gives the same
    // lessons in both weeks. For example, week 1 of a split cell reads half 2, while week 1 of an
    // unsplit cell reads half 1 again.
    const int half = week == 1 && cell.IsInterleave() ? 2 : 1;
    // The cell's main lesson comes first, then the extra lessons kept for the same half. Each
    // course passes through GroupCourse, so members of one combined class give one name.
    if (cell.data(half).HasCourse())
        out.emplace_back(GroupCourse(task, cell.data(half).GetCourseHandle()), cell.data(half).GetRoomHandle());
    for (const Lesson& more : cell.GetMoreVector(half))
        out.emplace_back(GroupCourse(task, more.GetCourseHandle()), more.GetRoomHandle());
}

// Gives text such as "C1 in R2, C3": the room is left out when the lesson has none, and an empty
// week reads "nothing".
std::string WeekLessonsText(const WeekLessons& lessons)
{
    if (lessons.empty())
        return "nothing";
    std::string text;
    for (const auto& [course, room] : lessons) {
        text += (text.empty() ? "" : ", ") + course;
        if (room != zem::kNoId)
            text += " in " + zem::IdText(room);
    }
    return text;
}

// The lessons of one object in two tasks, slot by slot: a class's or teacher's table, or all the
// places of a room.
void CompareCells(const CScheduleTask& task, const std::string& name, const std::vector<const CCourseTable*>& first,
                  const std::vector<const CCourseTable*>& second, ScheduleValidation& result)
{
    // A slot whose cells all match, pair by pair, is passed over without building any lesson
    // lists. Only a differing slot is read lesson by lesson.
    for (int slot = 0; slot < kSlots; ++slot) {
        // Two rooms with different numbers of places make every slot differ here. The lesson lists
        // below then decide whether anything is reported.
        bool same = first.size() == second.size();
        for (std::size_t i = 0; same && i < first.size(); ++i) {
            const CCourseTableNode& a = first[i]->GetNodeOfSlot(slot);
            const CCourseTableNode& b = second[i]->GetNodeOfSlot(slot);
            // Two empty cells count as the same whatever else they hold.
            same = (a.IsEmpty() && b.IsEmpty()) || a == b;
        }
        if (same)
            continue;
        const tagTABLE_NODE node = NodeOf(slot);
        WeekLessons lessons[2][2];  // [task][week]
        for (int week = 0; week < 2; ++week) {
            for (const CCourseTable* table : first)
                AddWeekLessons(task, table->GetNode(node), week, lessons[0][week]);
            for (const CCourseTable* table : second)
                AddWeekLessons(task, table->GetNode(node), week, lessons[1][week]);
            // Sorting makes the lists independent of place order and writing order. A lesson that
            // only moved between two places of one room then gives equal lists, so nothing is
            // reported, though the quick pass flagged the slot.
            std::sort(lessons[0][week].begin(), lessons[0][week].end());
            std::sort(lessons[1][week].begin(), lessons[1][week].end());
        }
        const bool oddDiffers = lessons[0][0] != lessons[1][0];
        const bool evenDiffers = lessons[0][1] != lessons[1][1];
        // `alike` holds when each task shows the same lessons in both of its weeks.
        const bool alike = lessons[0][0] == lessons[0][1] && lessons[1][0] == lessons[1][1];
        for (int week = 0; week < 2; ++week) {
            if (!(week == 0 ? oddDiffers : evenDiffers))
                continue;
            // One "every week" line is written when both weeks differ and neither task tells its
            // weeks apart; otherwise there is one line for each differing week. For example, A in
            // both weeks against B in both weeks gives one line. A in both weeks against B in week
            // 0 and A in week 1 gives only a week-0 line.
            const unsigned weeks = oddDiffers && evenDiffers && alike ? kEveryWeek : 1u << week;
            result.Add(kCheckReopen, name + " at " + SlotText(task, slot) + ", " + WeeksText(weeks) +
                                         ": the first task has " + WeekLessonsText(lessons[0][week]) +
                                         ", the second " + WeekLessonsText(lessons[1][week]));
            if (weeks == kEveryWeek)
                break;
        }
    }
}

// Matches objects by id. Each object of the first list is compared with its namesake in the second
// list, or reported as missing; then objects only the second list has are reported. The tables
// functor chooses which tables stand for an object. Slot texts and course groups come from the
// first task.
template <class T, class Tables>
void CompareObjects(const char* kind, const CZemObjectList& first, const CZemObjectList& second, Tables tables,
                    const CScheduleTask& task, ScheduleValidation& result)
{
    for (const T* object : SortedById<T>(first)) {
        // The cast relies on the second list holding a T under that id.
        const auto* other = static_cast<const T*>(second.Find(object->GetId()));
        if (other)
            CompareCells(task, Named(kind, *object), tables(*object), tables(*other), result);
        else
            result.Add(kCheckReopen, Named(kind, *object) + ": missing from the second task");
    }
    for (const T* object : SortedById<T>(second))
        if (!first.Find(object->GetId()))
            result.Add(kCheckReopen, Named(kind, *object) + ": only in the second task");
}

std::vector<const CCourseTable*> OwnTable(const CZemTableObject& object) { return {&object.GetTable(false)}; }

std::vector<const CCourseTable*> PlaceTables(const CRoomInfo& room)
{
    std::vector<const CCourseTable*> tables;
    // Enum returns null past the last place; until then it yields the places in index order.
    for (int place = 0; const CCourseTable* table = room.GetComplexTable().Enum(false, place); ++place)
        tables.push_back(table);
    return tables;
}

}  // namespace

// Keys each plan's and each self-study plan's weekly count by id, then sorts by id so that two
// snapshots can be merged in one pass. The stable sort keeps an id found in both lists in list
// order, with plans first.
PlanCountSnapshot CaptureCounts(CScheduleTask& task)
{
    PlanCountSnapshot snapshot;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list)
            snapshot.m_counts.emplace_back(id, static_cast<const CCourseInfo*>(object)->GetWeekCount());
    std::stable_sort(snapshot.m_counts.begin(), snapshot.m_counts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return snapshot;
}

// Merges two id-sorted snapshots. An id only in the earlier one is a removed plan, an id only in
// the later one is a new plan, and an id in both with different counts is a change. Removed and
// new plans are reported only when comeAndGone is set; count changes are always reported.
ScheduleValidation CompareCounts(const PlanCountSnapshot& before, CScheduleTask& task, bool comeAndGone)
{
    ScheduleValidation result;
    const PlanCountSnapshot after = CaptureCounts(task);
    const auto& a = before.Counts();
    const auto& b = after.Counts();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // For example, with before {A, C} and after {B, C}: A < B, so A is gone; then B < C, so B
        // is new; then C is matched against C.
        if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
            if (comeAndGone)
                result.Add(kCheckCountChanged, "plan " + a[i].first + ": gone since the counts were taken",
                           "有一个教学计划被删除了");
            ++i;
        } else if (i == a.size() || b[j].first < a[i].first) {
            // The id was just read from the task's own lists, so it is looked up there.
            const CCourseInfo& course = *task.FindCourse(b[j].first);
            if (comeAndGone)
                result.Add(kCheckCountChanged, PlanText(task, course) + ": new since the counts were taken",
                           "多了一个教学计划：" + task.GetCourseDesc(&course));
            ++j;
        } else {
            if (a[i].second != b[j].second) {
                const CCourseInfo& course = *task.FindCourse(b[j].first);
                result.Add(kCheckCountChanged,
                           PlanText(task, course) + ": weekly count " + a[i].second.ToString() + " before, " +
                               b[j].second.ToString() + " now",
                           task.GetCourseDesc(&course) + "的周课时由 " + a[i].second.ToString() + " 变成了 " +
                               b[j].second.ToString());
            }
            ++i;
            ++j;
        }
    }
    return result;
}

ScheduleValidation CompareTimetables(CScheduleTask& first, CScheduleTask& second)
{
    ScheduleValidation result;
    // Classes, teachers and rooms are compared in that order. A room compares all its places at
    // once, through PlaceTables.
    CompareObjects<CClassInfo>("class", first.GetClassInfoList(), second.GetClassInfoList(), OwnTable, first, result);
    CompareObjects<CTeacherInfo>("teacher", first.GetTeacherInfoList(), second.GetTeacherInfoList(), OwnTable, first,
                                 result);
    CompareObjects<CRoomInfo>("room", first.GetRoomInfoList(), second.GetRoomInfoList(), PlaceTables, first, result);
    return result;
}

// Opens the file read-only into a fresh task and compares the given task, as the first, with it. A
// file that fails to open gives a single violation and no comparison.
ScheduleValidation CompareWithReopened(CScheduleTask& task, const std::string& taskFile)
{
    CScheduleTask reopened;
    if (!reopened.Open(taskFile, TaskAccess::ReadOnly)) {
        ScheduleValidation result;
        result.Add(kCheckReopen, "the task file " + taskFile + " does not open");
        return result;
    }
    return CompareTimetables(task, reopened);
}
