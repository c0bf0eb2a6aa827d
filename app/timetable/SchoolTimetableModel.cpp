/*
 * Lays the whole-school timetable out as a grid. SetWeek fixes the shown days and where each
 * segment's periods start within a day, and SetLines fixes the rows and the kind of object they
 * hold. PeriodIndex and NodeOfPeriod turn a table node into a linear column index and back, and
 * CellText and CellByLesson read a line's table at that node to build a cell record. SetWeek and
 * SetLines must run before any lookup, because the lookups read only the vectors those two fill;
 * ParamOf and CellText also depend on the kind SetLines stores.
 */
#include "app/timetable/SchoolTimetableModel.h"

#include "app/output/PageLayout.h"
#include "app/output/RoomLessons.h"
#include "app/shared/ObjectLists.h"
#include "app/shared/TextBuilders.h"
#include "base/BasicData.h"
#include "base/CellRecord.h"
#include "base/CellTextMemo.h"
#include "base/ScheduleTask.h"
#include "base/SchoolStructure.h"
#include "base/Segment.h"

#include <algorithm>

namespace {

// The sections of a day in the order the week shows them.

}  // namespace

int SchoolKindOf(int stored)
{
    // Kinds 1 and 2 pass through unchanged; any other stored value, such as 5 or -1, falls back to
    // 0.
    return stored == 1 || stored == 2 ? stored : 0;
}

int SchoolStyleOf(int stored)
{
    // Clamps the stored value, so 3 becomes 2 and -1 becomes 0.
    return std::clamp(stored, 0, 2);
}

void CSchoolTimetableModel::SetWeek(const CSchoolStructure& structure, bool showSS)
{
    // Days keep the structure's week order, and days not in use are dropped. A day's position in
    // m_days, not its number, therefore picks its block of columns.
    m_days.clear();
    for (int order = 0; order < structure.GetWeekDayCount(); ++order) {
        const int day = structure.GetWeekNumberByOrder(order);
        if (structure.IsDayInUse(day))
            m_days.push_back(day);
    }
    // Every segment starts hidden, with start -1 and no periods. Only the segments the loop below
    // visits get a start.
    m_sectionStart.assign(zem::kSegmentCount, -1);
    m_sectionCount.assign(zem::kSegmentCount, 0);
    m_periodsPerDay = 0;
    m_labels.clear();
    // Each segment starts where the previous one ended. For example, with 1 reading period and 4
    // forenoon periods, forenoon starts at 1 and the next segment at 5.
    for (const int segment : zem::kSegmentsInDayOrder) {
        // A skipped self-study segment keeps start -1, which PeriodIndex and NodeOfPeriod treat as
        // not shown.
        if (!showSS && zem::IsSelfStudySegment(segment))
            continue;
        m_sectionStart[static_cast<std::size_t>(segment)] = m_periodsPerDay;
        m_sectionCount[static_cast<std::size_t>(segment)] = structure.GetSectionNodeMaxCount(segment);
        m_periodsPerDay += structure.GetSectionNodeMaxCount(segment);
        // One label is added per shown period, in index order, so m_labels holds m_periodsPerDay
        // entries.
        for (int section = 0; section < structure.GetSectionNodeMaxCount(segment); ++section)
            m_labels.push_back(structure.GetPeriodName(segment, section, true));
    }
}

void CSchoolTimetableModel::SetLines(int kind, bool groupTeachers)
{
    m_kind = kind;
    m_lines.clear();
    // Teachers come under their groups when the program lists them so; a group's heading is no line.
    CStringPtrList items;
    BuildObjectList(kind, items, zem::kCellSeparator);
    for (const auto& item : items) {
        auto* object = dynamic_cast<CZemTableObject*>(item->object);
        // Items without a table object, such as group headings, add no line. With groupTeachers a
        // non-empty item text becomes the label; otherwise the object's name does.
        if (object)
            m_lines.push_back({groupTeachers && !item->text.empty() ? item->text : object->GetName(), object});
    }
}

int CSchoolTimetableModel::PeriodIndex(const tagTABLE_NODE& node) const
{
    // Rejects out-of-range segments before they index the per-segment vectors.
    if (node.segment < 0 || node.segment >= zem::kSegmentCount)
        return -1;
    const auto segment = static_cast<std::size_t>(node.segment);
    if (m_sectionStart[segment] < 0 || node.section < 0 || node.section >= m_sectionCount[segment])
        return -1;
    const auto day = std::find(m_days.begin(), m_days.end(), node.day);
    if (day == m_days.end())
        return -1;
    // Example: with 7 periods per day and forenoon starting at 1, section 2 of forenoon on the
    // third shown day gives 2*7+1+2 = 17.
    return static_cast<int>(day - m_days.begin()) * m_periodsPerDay + m_sectionStart[segment] + node.section;
}

std::string CSchoolTimetableModel::PeriodLabel(int inDay) const
{
    return inDay >= 0 && inDay < static_cast<int>(m_labels.size()) ? m_labels[static_cast<std::size_t>(inDay)]
                                                                     : std::string();
}

bool CSchoolTimetableModel::NodeOfPeriod(int index, tagTABLE_NODE* node) const
{
    // The zero check also keeps the divisions below from dividing by zero when SetWeek found no
    // periods.
    if (index < 0 || m_periodsPerDay == 0 || index >= GetPeriodCount())
        return false;
    // Reverses PeriodIndex. With 7 periods per day, index 17 gives day position 2 and in-day
    // period 3, which falls in forenoon's range 1..4, so the section is 3-1 = 2.
    const int inDay = index % m_periodsPerDay;
    for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
        const int start = m_sectionStart[static_cast<std::size_t>(segment)];
        if (start >= 0 && inDay >= start && inDay < start + m_sectionCount[static_cast<std::size_t>(segment)]) {
            *node = tagTABLE_NODE{m_days[static_cast<std::size_t>(index / m_periodsPerDay)], segment, inDay - start};
            return true;
        }
    }
    return false;
}

CCourseTable* CSchoolTimetableModel::TableOf(int line) const
{
    if (line < 0 || line >= static_cast<int>(m_lines.size()))
        return nullptr;
    CZemTableObject* object = m_lines[static_cast<std::size_t>(line)].object;
    // A room line reads the room's combined table instead of its own table.
    if (auto* room = dynamic_cast<CRoomInfo*>(object))
        return &room->GetCombineTable(true);
    return &object->GetTable(true);
}

CellInfoParam CSchoolTimetableModel::ParamOf(const CTablePageLayout& layout, bool showRoomNumber) const
{
    CellInfoParam param;
    param.fullName = layout.ShowFullName;
    param.showRoomSeat = showRoomNumber;
    param.layout = layout.GetCourseInfoFormat(m_kind);
    param.subjectFilter = layout.subjectFilter;
    return param;
}

std::vector<std::string> CSchoolTimetableModel::CellByLesson(const CScheduleTask& task, const CTablePageLayout& layout,
                                                             bool showRoomNumber, int line, int period,
                                                             const std::string& record) const
{
    tagTABLE_NODE node;
    const CCourseTable* table = TableOf(line);
    // Only room lines are split lesson by lesson; any other kind, a bad line or a bad period gives
    // an empty list.
    if (m_kind != TABLE_ROOM || !table || !NodeOfPeriod(period, &node))
        return {};
    return RoomCellByLesson(task, table->GetNode(node), ParamOf(layout, showRoomNumber), record);
}

std::string CSchoolTimetableModel::CellText(CScheduleTask& task, const CTablePageLayout& layout, bool showRoomNumber,
                                            int line, int period, std::string* tip, CellTextMemo* memo) const
{
    tagTABLE_NODE node;
    CCourseTable* table = TableOf(line);
    if (!table || !NodeOfPeriod(period, &node))
        return {};
    const auto type = static_cast<TABLE_TYPE>(m_kind);
    // A room cell is always built, even when its node is not marked used; cells of other kinds are
    // built only when the node is used.
    if (type == TABLE_ROOM || table->IsUsed(node)) {
        const CellInfoParam param = ParamOf(layout, showRoomNumber);
        // When a memo is passed, the cell goes through the memo-based helpers, so that one fill
        // can hand the same memo to all its cells.
        std::string text = memo ? CellInfoOf(task, table->GetNode(node), type, param, *memo)
                                : task.GetCellInfo(table->GetNode(node), type, param);
        const std::string_view count = zem::ReadCellRecord(text).count;
        // A record whose count is empty or "0" shows no lesson, so the cell falls through to the
        // object's activity at that node.
        if (!count.empty() && count != "0") {
            // Only room cells get a tip, formatted from the same record.
            if (tip && type == TABLE_ROOM)
                *tip = FormatOddEvenCell(text);
            return text;
        }
    }
    const std::string& id = m_lines[static_cast<std::size_t>(line)].object->GetId();
    const std::string activity = memo ? CellActivityOf(task, id, type, node, *memo) : task.GetActivityInfo(id, type, node);
    // An activity becomes a cell key with an empty second part; without an activity the cell stays
    // empty.
    return activity.empty() ? std::string() : MakeCellKey(activity, "");
}
