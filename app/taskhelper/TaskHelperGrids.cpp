// Filling and marking week grids from timetables.
#include "app/taskhelper/PlacementRules.h"
#include "app/taskhelper/SubjectColorMap.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/taskhelper/TaskHelperSlots.h"
#include "app/taskhelper/WeekGridCells.h"

#include "base/CellRecord.h"
#include "base/Segment.h"
#include "base/Utility.h"
#include "platform/Text.h"

namespace {

// The pieces of a list of names, split at "，", empty ones dropped.
std::vector<std::string> NameList(std::string_view text)
{
    // Pieces are trimmed before the emptiness test, so blanks between two separators vanish:
    // "a，，b" gives {"a", "b"}, and an empty text gives an empty list.
    std::vector<std::string> names;
    std::size_t begin = 0;
    // The <= lets a text that ends in the separator run one more pass over an empty tail, which
    // the emptiness test drops; it also makes an empty text run exactly once.
    while (begin <= text.size()) {
        std::size_t end = text.find("，", begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string piece(zem::Trim(text.substr(begin, end - begin)));
        if (!piece.empty())
            names.push_back(std::move(piece));
        // Steps over the whole separator by its byte length; after the last piece end is
        // text.size(), so begin passes the end and the loop stops.
        begin = end + std::string("，").size();
    }
    return names;
}

// A room's merged timetable, anything else's working one.
const CCourseTable* TimetableOf(CZemTableObject* object)
{
    // A null object has no timetable; a room answers with its combined table, any other object
    // with GetTable(true).
    if (!object)
        return nullptr;
    if (auto* room = dynamic_cast<CRoomInfo*>(object))
        return &room->GetCombineTable(true);
    return &object->GetTable(true);
}

}  // namespace

// Turns a room cell record into a tooltip. A count that is negative or larger than the number of
// entries gives an empty tip. One entry pairs its main and secondary name lists line by line; two
// entries forming a pair become an odd-week block above an even-week block; any other shape gives
// an empty text.
std::string FormatOddEvenCell(const std::string& record)
{
    const zem::CellFields fields = zem::ReadCellRecord(record);
    const int parts = zem::ParseIntPrefix(fields.count);
    if (parts < 0 || parts > static_cast<int>(fields.entries.size()))
        return {};
    if (fields.entries.size() == 1) {
        const std::string main(fields.entries[0].main), secondary(fields.entries[0].secondary);
        if (main.empty())
            return {};
        const std::vector<std::string> first = NameList(main);
        const std::vector<std::string> second = NameList(secondary);
        // With "A，B" over "x，y" the text is "A x\nB y"; with a single name or unequal counts the
        // two lines are shown as they stand.
        if (first.size() < 2 || first.size() != second.size())
            return main + "\n" + secondary;
        std::string text;
        for (std::size_t i = 0; i < first.size(); ++i)
            text += (i ? "\n" : "") + first[i] + " " + second[i];
        return text;
    }
    // Written only when at least one week has a main line, so a pair of two empty weeks gives no
    // tip.
    if (fields.IsPair() && (!fields.entries[0].main.empty() || !fields.entries[1].main.empty())) {
        const zem::CellEntry& odd = fields.entries[0];
        const zem::CellEntry& even = fields.entries[1];
        return "单周\n" + std::string(odd.main) + "\n" + std::string(odd.secondary) + "\n\n双周\n" +
               std::string(even.main) + "\n" + std::string(even.secondary);
    }
    return {};
}

void CTaskHelper::SetupWeekTable(CWeekGridCells* grid, const std::array<bool, zem::kDayCount>* hiddenDays,
                                 bool shortTitles, const CSchoolStructure* structure) const
{
    // Without a given structure the task's own is used; with neither, or without a grid, the grid
    // is left as it was.
    if (!structure && m_task)
        structure = &m_task->GetSchoolStructure();
    if (!grid || !structure)
        return;
    static constexpr const char* kWeekdays[zem::kDayCount] = {"一", "二", "三", "四", "五", "六", "日",
                                                              "一", "二", "三", "四", "五", "六", "日"};
    // Only days in use get a column, so a hidden day that is not in use takes none away.
    int column = 0;
    // Columns are numbered densely: with days 0 to 4 in use and day 2 hidden, days 0, 1, 3 and 4
    // get columns 0 to 3, and SetWeekDays below receives 4.
    for (int day = 0; day < zem::kDayCount; ++day) {
        if (!structure->IsDayInUse(day) || (hiddenDays && (*hiddenDays)[static_cast<std::size_t>(day)]))
            continue;
        // Short titles are the bare day character; long ones put 星期 in front of it.
        grid->SetColumnTitle(column++, shortTitles ? std::string(kWeekdays[day]) : std::string("星期") + kWeekdays[day]);
    }
    grid->SetWeekDays(column);
    // Each segment gets as many rows as its largest section count in the structure.
    for (int segment = 0; segment < zem::kSegmentCount; ++segment)
        grid->SetSegmentNodes(segment, structure->GetSectionNodeMaxCount(segment));
    // Top to bottom: morning reading, forenoon, afternoon, night, evening self-study.
    std::vector<std::string> names;
    // The names are built from the same per-segment counts as the rows set above, one name per
    // row, in day order.
    for (int segment : zem::kSegmentsInDayOrder)
        for (int section = 0; section < structure->GetSectionNodeMaxCount(segment); ++section)
            names.push_back(structure->GetPeriodName(segment, section, shortTitles));
    grid->SetPeriodNames(names);
}

// m_task is checked here because GridCell reads the school structure through it.
void CTaskHelper::SetCellInfo(CWeekGridCells* grid, int day, int segment, int section, const std::string& text) const
{
    if (grid && m_task)
        grid->SetCellInfo(GridCell({day, segment, section}), text);
}

// The day number becomes its position in the week order; segment and section pass through
// unchanged. m_task is dereferenced unchecked, and the callers in this file check it first.
tagTABLE_NODE CTaskHelper::GridCell(const tagTABLE_NODE& period) const
{
    return {m_task->GetSchoolStructure().GetWeekOrderByNumber(period.day), period.segment, period.section};
}

void CTaskHelper::FillWeekTable(CWeekGridCells* grid, const CCourseTable* table, TABLE_TYPE type, bool showActivities,
                                bool fullNames, int layout, const std::string& objectId)
{
    if (!grid || !table || !m_task)
        return;
    // Slots that WeekCellText declines are not written by this call, so the Clear decides how they
    // look.
    grid->Clear();
    ForEachSlot(m_task->GetSchoolStructure(), [&](const tagTABLE_NODE& period) {
        std::string text;
        std::string tip;
        if (!WeekCellText(table, type, showActivities, fullNames, layout, objectId, period, &text, &tip))
            return;
        // The tip is set only when there is one; only room tables produce tips, so other tables
        // leave tips as the Clear left them.
        grid->SetCellInfo(GridCell(period), text);
        if (!tip.empty())
            grid->SetCellTipInfo(GridCell(period), tip);
    });
    // Tags are marked after the texts and colours applied last; ForEachCell refreshes the grid,
    // and ApplyCellColors refreshes it again when colouring is on.
    ForEachCell(grid, table, type, objectId);
    ApplyCellColors(grid, table);
}

void CTaskHelper::FillWeekCell(CWeekGridCells* grid, const CCourseTable* table, TABLE_TYPE type, bool showActivities,
                               bool fullNames, int layout, const std::string& objectId, const tagTABLE_NODE& period)
{
    if (!grid || !table || !m_task)
        return;
    std::string text;
    std::string tip;
    // The result is ignored: when there is nothing to show, text and tip stay empty and are still
    // written to the cell.
    WeekCellText(table, type, showActivities, fullNames, layout, objectId, period, &text, &tip);
    grid->SetCellInfo(GridCell(period), text);
    grid->SetCellTipInfo(GridCell(period), tip);
}

bool CTaskHelper::WeekCellText(const CCourseTable* table, TABLE_TYPE type, bool showActivities, bool fullNames,
                               int layout, const std::string& objectId, const tagTABLE_NODE& period, std::string* text,
                               std::string* tip) const
{
    // A room table produces a cell for every slot, used or not, and its tip is the odd/even layout
    // of that same text; other tables show a free slot only as activity text, and only when
    // activities are shown.
    if (table->IsUsed(period) || type == TABLE_ROOM) {
        CellInfoParam param;
        param.fullName = fullNames;
        param.showRoomSeat = m_context.showRoomNumber;
        param.layout = layout;
        *text = m_task->GetCellInfo(table->GetNode(period), type, param);
        if (type == TABLE_ROOM)
            *tip = FormatOddEvenCell(*text);
        return true;
    }
    // Returning false tells FillWeekTable to leave the cell unwritten.
    if (!showActivities)
        return false;
    *text = MakeCellText(m_task->GetActivityInfo(objectId, type, period), "");
    return true;
}

void CTaskHelper::FillWeekTableEx(CWeekGridCells* grid, const std::vector<const CCourseTable*>& tables,
                                  TABLE_TYPE type)
{
    if (!grid || !m_task)
        return;
    // One grid for several timetables: per slot, the first table that uses it sets the kept
    // entries, and users counts every table that uses it.
    grid->Clear();
    CellInfoParam param;
    param.showRoomSeat = m_context.showRoomNumber;
    ForEachSlot(m_task->GetSchoolStructure(), [&](const tagTABLE_NODE& period) {
        struct Lines {
            std::string main, secondary;
        };
        std::vector<Lines> kept;  // the entries of the first record, filled by later ones
        bool keptRecord = false;
        int users = 0;
        for (const CCourseTable* table : tables) {
            if (!table || !table->IsUsed(period))
                continue;
            ++users;
            const std::string record = m_task->GetCellInfo(table->GetNode(period), type, param);
            const zem::CellFields fields = zem::ReadCellRecord(record);
            // The first record's entries are kept whatever their number; later records only fill
            // empty halves of a kept pair.
            if (!keptRecord) {
                for (const zem::CellEntry& entry : fields.entries)
                    kept.push_back({std::string(entry.main), std::string(entry.secondary)});
                keptRecord = true;
            } else if (kept.size() == 2 && fields.IsPair()) {
                // Odd weeks of one timetable and even weeks of another make one split cell.
                for (std::size_t half = 0; half < 2; ++half) {
                    // Only the first empty half is filled per record, so a third record can still
                    // fill the other half.
                    if (kept[half].main.empty()) {
                        kept[half] = {std::string(fields.entries[half].main), std::string(fields.entries[half].secondary)};
                        break;
                    }
                }
            }
        }
        // Example: three tables use the slot and the first record has the single entry "Math"; the
        // cell reads "Math..[3]". A kept list with no entries or more than two writes nothing.
        if (kept.size() == 1) {
            const std::string first =
                users > 1 ? zem::Format("%s..[%d]", kept[0].main.c_str(), users) : kept[0].main;
            grid->SetCellInfo(GridCell(period), MakeCellText(first, kept[0].secondary));
        } else if (kept.size() == 2) {
            grid->SetCellInfo(GridCell(period),
                              MakeCellTextEx(kept[0].main, kept[0].secondary, kept[1].main, kept[1].secondary));
        }
    });
}

void CTaskHelper::ForEachCell(CWeekGridCells* grid, const CCourseTable* table, TABLE_TYPE type,
                              const std::string& objectId)
{
    if (!grid || !table || !m_task)
        return;
    // Every slot is given a tag, CELL_TAG_NONE included, before the single refresh.
    ForEachSlot(m_task->GetSchoolStructure(),
                [&](const tagTABLE_NODE& period) { MarkCellTag(grid, table, type, objectId, period); });
    grid->Refresh();
}

void CTaskHelper::MarkCellTag(CWeekGridCells* grid, const CCourseTable* table, TABLE_TYPE type,
                              const std::string& objectId, const tagTABLE_NODE& period)
{
    if (!grid || !table || !m_task)
        return;
    // Tags have a priority: disabled wins over locked, locked over linked, and the first half that
    // yields a tag ends the search.
    CELL_TAG tag = CELL_TAG_NONE;
    // slot indexes the plan's preset flags, so locked and linked tags are only looked for when it
    // is not negative.
    const int slot = SlotOf(period);
    if (m_context.showTagDisabled && m_task->IsDisabledNode(objectId, type, period)) {
        tag = CELL_TAG_DISABLED;
    } else if ((m_context.showTagLocked || m_context.showTagLinked) && slot >= 0) {
        const CCourseTableNode& node = table->GetNode(period);
        for (int half = 1; half <= 2 && tag == CELL_TAG_NONE; ++half) {
            const CPlanRules* plan = Rules().PlanOfSlot(node, half);
            // The second half counts only when it holds a lesson of its own; a half without a plan
            // is skipped.
            if (!plan || (half == 2 && !node.data(2).HasCourse()))
                continue;
            if (m_context.showTagLocked && plan->preset[slot]) {
                tag = CELL_TAG_LOCKED;
                break;
            }
            // Linked means some partner plan of this lesson also has a lesson in the same slot.
            if (m_context.showTagLinked)
                for (const CCourseInfo* partner : plan->partners)
                    if (partner->GetTable(true).IsUsed(period))
                        tag = CELL_TAG_LINKED;
        }
    }
    grid->SetCellTag(GridCell(period), tag);
}

zem::COLORREF CTaskHelper::GetCellColor(const CCourseTable* table, const tagTABLE_NODE& period) const
{
    // 0 stands for no colour: it is returned when the helper is not on the open task, colouring is
    // off, there is no map or the slot is free.
    if (!table || !m_task || m_task != m_context.openTask || !m_context.colorTable || !m_context.colorMap ||
        !table->IsUsed(period))
        return 0;
    // The colour follows the plan of the cell's first valid course.
    return m_context.colorMap->GetColor(FindCourse(table->GetNode(period).GetFirstValidCourseId()), m_task);
}

void CTaskHelper::ApplyCellColors(CWeekGridCells* grid, const CCourseTable* table) const
{
    // With colouring off the grid keeps its colours and is not refreshed.
    if (!grid || !table || !m_task || !m_context.colorTable)
        return;
    ForEachSlot(m_task->GetSchoolStructure(), [&](const tagTABLE_NODE& period) {
        // Free slots, and every slot when there is no map, get 0 written.
        zem::COLORREF color = 0;
        if (table->IsUsed(period) && m_context.colorMap)
            color = m_context.colorMap->GetColor(FindCourse(table->GetNode(period).GetFirstValidCourseId()), m_task);
        grid->SetCellBkColor(GridCell(period), color);
    });
    grid->Refresh();
}

int CTaskHelper::MarkPlanConflicts(const std::vector<CCourseInfo*>& plans, CWeekGridCells* gridA,
                                   CZemTableObject* target, CWeekGridCells* gridB, int type,
                                   std::vector<std::string>* classes, bool* allAlready)
{
    if (plans.empty())
        return 0;
    // Checks run on the open task when there is one; the helper's own task is only the fallback.
    CTaskHelper open(m_context.openTask ? m_context.openTask : m_task, m_context);
    CScheduleTask* task = open.GetTask();
    if (!task)
        return 0;
    // allAlready holds only for type 1 (teacher id) or type 2 (special room id) when every plan
    // already has the target as that teacher or room; then the target is not checked at all.
    if (target && allAlready) {
        *allAlready = type == 1 || type == 2;
        for (const CCourseInfo* plan : plans) {
            const std::string& already = type == 1 ? plan->GetTeacherId() : plan->GetSpecialRoomId();
            *allAlready = *allAlready && already == target->GetId();
        }
    }
    // Both grids are reset with SetAllCellNormal before any slot is forbidden.
    for (CWeekGridCells* grid : {gridA, gridB})
        if (grid)
            grid->SetAllCellNormal();
    if (classes)
        classes->clear();
    const bool checkTarget = target && !(allAlready && *allAlready);
    const CCourseTable* targetTable = checkTarget ? TimetableOf(target) : nullptr;
    int clashes = 0;
    // A red slot names its rule in its tip, in the words a placement by hand refuses it with.
    auto forbid = [&](CWeekGridCells* grid, const tagTABLE_NODE& cell, const std::string& why) {
        if (!grid)
            return;
        grid->SetForbidCell(cell, true);
        if (!why.empty())
            grid->SetCellTipInfo(cell, why);
    };
    // Per slot, each plan using it is tested twice: against the first such plan and, when
    // checkTarget is set, against the target.
    ForEachSlot(task->GetSchoolStructure(), {.counted = false}, [&](const tagTABLE_NODE& period) {
        const tagTABLE_NODE cell = open.GridCell(period);
        CCourseInfo* first = nullptr;
        for (CCourseInfo* plan : plans) {
            const CCourseTable& own = plan->GetTable(true);
            if (!own.IsUsed(period))
                continue;
            if (!first) {
                first = plan;
            } else if (!open.IsSameCombinedClass(first, plan) && !open.IsOddEvenPair(first, plan, period)) {
                forbid(gridA, cell, type == 1 && target ? open.BusyText(target->GetId(), first->GetId(), period) : "");
                ++clashes;
            }
            if (!checkTarget)
                continue;
            bool clash;
            std::string why;
            // A room target asks CheckRoomConflict with the plan's odd/even part: part 2 uses the
            // room of half 2, any other part that of half 1.
            if (type == 2) {
                const CCourseTableNode& node = own.GetNode(period);
                const int part = node.GetOddEven(plan->GetId());
                clash = open.CheckRoomConflict(target->GetId(), period, part, plan->GetId(),
                                               node.GetRoomId(part == 2 ? 2 : 1), &why);
            } else if (IsNodeConflict(own, *targetTable, period)) {
                clash = true;
                if (type == 1)
                    why = open.BusyText(target->GetId(), targetTable->GetNode(period).GetFirstValidCourseId(), period);
            } else {
                // The new teacher takes the lesson as a placement by hand would give it to him.
                clash = type == 1 && !open.CanTeacherTakeAt(target->GetId(), period, open.TeachersGivingUp(plan));
                if (clash)
                    why = open.GetText();
            }
            // Each clash counts once per plan, so one slot can add several to the result; both
            // grids are marked with the same reason.
            if (!clash)
                continue;
            forbid(gridA, cell, why);
            forbid(gridB, cell, why);
            ++clashes;
            // The classes of the target's lesson in this slot are gathered for the caller.
            if (classes)
                open.GetNodeClassIds(targetTable->GetNode(period), classes);
        }
    });
    // The plans' own classes are added last, once each, after any clash classes.
    if (classes)
        for (const CCourseInfo* plan : plans)
            AddUniqueString(*classes, plan->GetClassId());
    return clashes;
}

int CTaskHelper::FillSubstituteTables(CZemTableObject* a, const std::vector<std::string>& chosenA,
                                      CWeekGridCells* gridA, CZemTableObject* b,
                                      const std::vector<std::string>& chosenB, CWeekGridCells* gridB,
                                      std::vector<std::string>* classes)
{
    // Both objects and both grids are required; otherwise nothing is marked and 0 is returned.
    if (!m_task || !a || !b || !gridA || !gridB)
        return 0;
    const CCourseTable& tableA = a->GetTable(true);
    const CCourseTable& tableB = b->GetTable(true);
    // A timetable holds one plan id for a combined class; whichever of its plans was chosen, the
    // whole class moves, so every one of them counts.
    const std::vector<std::string> idsA = PlansMovedWithTeacher(chosenA, a->GetId());
    const std::vector<std::string> idsB = PlansMovedWithTeacher(chosenB, b->GetId());
    // An empty plan id never counts as chosen.
    auto holds = [](const std::vector<std::string>& ids, const std::string& planId) {
        return !planId.empty() && std::find(ids.begin(), ids.end(), planId) != ids.end();
    };
    auto holdsAny = [&](const CCourseTableNode& node, const std::vector<std::string>& ids) {
        return holds(ids, node.data(1).GetCourseId()) || holds(ids, node.data(2).GetCourseId());
    };
    // An exchange clashes where both use the slot differently, unless both lessons there move
    // or both stay.
    auto swapConflict = [&](const tagTABLE_NODE& period) {
        if (!IsNodeConflict(tableA, tableB, period))
            return false;
        const CCourseTableNode& nodeA = tableA.GetNode(period);
        const CCourseTableNode& nodeB = tableB.GetNode(period);
        auto halfClashes = [&](int half) {
            const std::string& planA = nodeA.data(half).GetCourseId();
            const std::string& planB = nodeB.data(half).GetCourseId();
            // A half clashes when either side has no lesson there or exactly one of the two
            // lessons moves: A's lesson chosen and B's not gives true.
            return planA.empty() || planB.empty() || holds(idsA, planA) != holds(idsB, planB);
        };
        // The second half is compared only when either cell is split into halves.
        return halfClashes(1) || ((nodeA.IsInterleave() || nodeB.IsInterleave()) && halfClashes(2));
    };
    // A lesson that moves goes to the teacher taking it over as a placement by hand would: not on
    // his fixed no-lesson times, nor beside an exclusive teacher (the one giving it up aside).
    auto movesIntoFixedTime = [&](const CCourseTable& from, const std::vector<std::string>& ids, CZemTableObject* to,
                                  const tagTABLE_NODE& period) {
        // The teacher giving up the lesson is the owner of the from table, a or b; when that owner
        // is not a teacher the pointer is null. {&leaving, 1} passes that one pointer as the list
        // to set aside.
        const CTeacherInfo* leaving = dynamic_cast<const CTeacherInfo*>(&from == &tableA ? a : b);
        return from.IsUsed(period) && holdsAny(from.GetNode(period), ids) && dynamic_cast<CTeacherInfo*>(to) &&
               !CanTeacherTakeAt(to->GetId(), period, {&leaving, 1});
    };
    gridA->SetAllCellNormal();
    gridB->SetAllCellNormal();
    std::vector<std::string> ownClasses;
    std::vector<std::string>& all = classes ? *classes : ownClasses;
    int clashes = 0;
    // Per slot, focus is first cleared on both grids and then set where a chosen lesson sits, so
    // the focus reflects this call's choice.
    ForEachSlot(m_task->GetSchoolStructure(), [&](const tagTABLE_NODE& period) {
        const tagTABLE_NODE cell = GridCell(period);
        gridA->SetCellFocus(cell, false);
        gridB->SetCellFocus(cell, false);
        std::vector<std::string> classesA, classesB;
        if (tableA.IsUsed(period) && holdsAny(tableA.GetNode(period), idsA)) {
            gridA->SetCellFocus(cell, true);
            GetNodeClassIds(tableA.GetNode(period), &classesA);
        }
        if (tableB.IsUsed(period) && holdsAny(tableB.GetNode(period), idsB)) {
            gridB->SetCellFocus(cell, true);
            GetNodeClassIds(tableB.GetNode(period), &classesB);
        }
        if (swapConflict(period) || movesIntoFixedTime(tableA, idsA, b, period) ||
            movesIntoFixedTime(tableB, idsB, a, period)) {
            gridA->SetForbidCell(cell, true);
            gridB->SetForbidCell(cell, true);
            ++clashes;
            // Classes of a clashing slot go in front of those gathered so far: with all = {c1} and
            // a clash over c2, all becomes {c2, c1}. Entries the caller's list already held are
            // kept, not cleared.
            std::vector<std::string> merged = classesA;
            for (const std::string& id : classesB)
                AddUniqueString(merged, id);
            for (const std::string& id : all)
                AddUniqueString(merged, id);
            all = std::move(merged);
        } else {
            // A slot without a clash appends its classes at the end, once each.
            for (const std::vector<std::string>* list : {&classesA, &classesB})
                for (const std::string& id : *list)
                    AddUniqueString(all, id);
        }
    });
    // One refresh per grid after every slot is marked.
    gridA->Refresh();
    gridB->Refresh();
    return clashes;
}
