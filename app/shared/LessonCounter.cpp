/*
 * Counts, per class, how many lessons each teaching plan asks for against how many the class's
 * timetable holds, and sorts the classes by the outcome. Count fills the records map and the two
 * totals. The Get... methods and Lookup only read what the last Count left, so they need a Count
 * first. The placed lessons of all of one class's plans come from a single walk of that class's
 * table in CountPlaced. The id lists are returned in the task's class order through ToClassOrder.
 */
#include "app/shared/LessonCounter.h"

#include "app/shared/ObjectLists.h"
#include "app/shared/Strings.h"
#include "base/Rules.h"
#include "base/ScheduleTask.h"
#include "base/SchoolStructure.h"
#include "platform/IdTable.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The lessons each plan of a class has in the class's table, from one walk of the table: a used
// cell counts for a plan when it holds the plan or a plan combined with it, as
// CTaskHelper::CountCourseNodes counts one plan. A walk per plan made opening a window on a large
// school wait on the combined-class lookups of every lesson of every plan.
std::vector<CWeekCount> CountPlaced(const CScheduleTask& task, const std::vector<const CCourseInfo*>& plans,
                                    const CCourseTable& table)
{
    // own[i] and groups[i] belong to plans[i]: its id handle, and its combined-class group, which
    // is null when it has none.
    std::vector<zem::IdHandle> own;
    std::vector<const CCombineClass*> groups;
    for (const CCourseInfo* plan : plans) {
        own.push_back(zem::FindId(plan->GetId()));
        groups.push_back(task.GetCC(plan->GetId()));
    }
    // Caches the group of each held lesson id across all cells, so each distinct id costs one
    // GetCC lookup for the whole walk; a null entry records that the id has no group.
    std::unordered_map<zem::IdHandle, const CCombineClass*> groupOf;
    std::vector<zem::IdHandle> held;
    std::vector<const CCombineClass*> heldGroups;
    std::vector<CWeekCount> placed(plans.size());
    ForEachSlot(task.GetSchoolStructure(), {.counted = false}, [&](const tagTABLE_NODE& node) {
        if (!table.IsUsed(node))
            return;
        const CCourseTableNode& cell = table.GetNode(node);
        held.clear();
        heldGroups.clear();
        // Both halves of the cell go into one list; empty halves give kNoId, which is dropped so
        // it never matches a plan.
        for (int half = 1; half <= 2; ++half)
            cell.GetCourseHandles(held, half);
        std::erase(held, zem::kNoId);
        for (const zem::IdHandle id : held) {
            auto [it, fresh] = groupOf.try_emplace(id, nullptr);
            if (fresh)
                it->second = task.GetCC(zem::IdText(id));
            if (it->second)
                heldGroups.push_back(it->second);
        }
        // An interleaved cell adds CWeekCount(0, true) instead of one whole lesson, and reaches
        // the placed totals in that form.
        const CWeekCount one = cell.IsInterleave() ? CWeekCount(0, true) : CWeekCount(1, false);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const bool holds = std::find(held.begin(), held.end(), own[i]) != held.end() ||
                               (groups[i] && std::find(heldGroups.begin(), heldGroups.end(), groups[i]) != heldGroups.end());
            if (holds)
                placed[i] += one;
        }
    });
    return placed;
}

}  // namespace

void CLessonCounter::Count(const std::string& classId, bool useTempTables)
{
    // Only the records being recounted are emptied; with an empty classId all of them are. Records
    // of other classes keep their earlier counts and still enter the totals below.
    for (auto& [id, record] : m_records)
        if (classId.empty() || id == classId)
            record = ClassRecord();
    if (m_task) {
        std::vector<CCourseInfo*> all;
        m_task->GetFullCourseList(all);
        // Each class's plans in the list's order, which is the order of its records' plan ids.
        std::map<std::string, std::vector<const CCourseInfo*>> plansOf;
        for (const CCourseInfo* plan : all)
            if (classId.empty() || plan->GetClassId() == classId)
                plansOf[plan->GetClassId()].push_back(plan);
        // m_records[id] creates a record for a class first met here; a plan whose class the task
        // cannot find leaves that record empty.
        for (const auto& [id, plans] : plansOf) {
            ClassRecord& record = m_records[id];
            const CClassInfo* cls = m_task->GetClass(id);
            if (!cls)
                continue;
            const std::vector<CWeekCount> placed = CountPlaced(*m_task, plans, cls->GetTable(useTempTables));
            for (std::size_t i = 0; i < plans.size(); ++i) {
                const CWeekCount& planned = plans[i]->GetWeekCount();
                // Each plan lands in at most one list: more placed than planned, or fewer. An
                // exact match joins neither; for example, planned 5 and placed 3 makes the plan
                // unfinished.
                if (planned < placed[i])
                    record.overPlacedPlans.push_back(plans[i]->GetId());
                else if (placed[i] < planned)
                    record.unfinishedPlans.push_back(plans[i]->GetId());
                record.planned += planned;
                record.placed += placed[i];
            }
        }
    }
    // The totals are summed over every record, whether it was recounted this time or not.
    m_totalPlanned.Clear();
    m_totalPlaced.Clear();
    for (const auto& [id, record] : m_records) {
        m_totalPlanned += record.planned;
        m_totalPlaced += record.placed;
    }
}

void CLessonCounter::GetIdsWithLessons(std::vector<std::string>& out) const
{
    CollectIds(out, [](const ClassRecord& r) { return !r.unfinishedPlans.empty(); });
}

void CLessonCounter::GetIdsWithLessons2(std::vector<std::string>& out) const
{
    CollectIds(out, [](const ClassRecord& r) { return !r.overPlacedPlans.empty(); });
}

void CLessonCounter::GetIdsDiffering(std::vector<std::string>& out) const
{
    // Takes the classes whose every plan is placed exactly: neither list holds a plan, and the two
    // sums agree.
    CollectIds(out, [](const ClassRecord& r) {
        return r.unfinishedPlans.empty() && r.overPlacedPlans.empty() && r.planned == r.placed;
    });
}

// Appends to out without clearing it, so a caller can gather several lists into one.
void CLessonCounter::CollectIds(std::vector<std::string>& out, const std::function<bool(const ClassRecord&)>& take) const
{
    std::vector<std::string> ids;
    for (const auto& [id, record] : m_records)
        if (take(record))
            ids.push_back(id);
    ToClassOrder(ids);
    out.insert(out.end(), ids.begin(), ids.end());
}

// Null for a class that Count has never met.
const CLessonCounter::ClassRecord* CLessonCounter::Lookup(const std::string& classId) const
{
    const auto it = m_records.find(classId);
    return it == m_records.end() ? nullptr : &it->second;
}

// Keeps only ids that match a class of the task, compared without regard to case. They come out in
// the task's class order and with the class's own spelling. With no task open, the list becomes
// empty.
void CLessonCounter::ToClassOrder(std::vector<std::string>& ids) const
{
    std::vector<std::string> ordered;
    if (m_task) {
        std::vector<CZemObject*> classes;
        MapToOrderedList(m_task->GetClassInfoList(), classes);
        for (const CZemObject* cls : classes)
            if (StringArrayContainsNoCase(ids, cls->GetId()))
                ordered.push_back(cls->GetId());
    }
    ids = std::move(ordered);
}
