/*
 * Writes either the ordinary course plans or the self-study plans of a schedule task into the
 * workbook's first sheet, as the export parameter's flag chooses. An import format of 0 gives a
 * cross table: one row per class, one column per subject-and-kind key, and the key's most common
 * plan value in the header after "#". Each cell then holds only the teacher, plus the plan's own
 * values when they differ from that default. Any other format gives a flat list with one row per
 * plan. PlanColumnIndex::Build must run over the plans before any default is asked for. Both
 * layouts walk classes in class-list order and check for cancellation once per class.
 */
#include "app/output/workbook/PlanWorkbook.h"

#include "app/output/workbook/ExportCells.h"
#include "app/shared/PlanSheetColumns.h"
#include "base/BasicData.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

using zem::workbook::Worksheet;

namespace {

std::vector<CCourseInfo*> PlansOf(const CScheduleTask& task, bool ordinaryPlans)
{
    // The flag picks the course list or the self-study list; ObjectsInOrder keeps that list's own
    // order.
    return ObjectsInOrder<CCourseInfo>(ordinaryPlans ? task.GetCourseInfoList() : task.GetSelfStudyInfoList());
}

std::string RoomNameOf(const CScheduleTask& task, const CCourseInfo& plan)
{
    const std::string& room = plan.GetSpecialRoomId();
    // A plan without a special room yields empty text without asking the task for a name.
    return room.empty() ? std::string() : task.GetRoomName(room);
}

bool IsCountCell(PlanCell cell)
{
    // These three cells keep the sheet's number format in the flat list; every other cell is
    // forced to text.
    return cell == PlanCell::WeekCount || cell == PlanCell::Nodes || cell == PlanCell::Times;
}

bool HasPlanSeparator(const std::string& name)
{
    // The full-width comma is checked as well as the ASCII one, since either would split a name
    // when a cross table is imported again.
    return name.find('#') != std::string::npos || name.find(',') != std::string::npos ||
           name.find("，") != std::string::npos;
}

// The plans of each class of the class list, class by class; a plan of another class is left out.
template <class F>
void ForEachClassPlans(const CScheduleTask& task, const std::vector<CCourseInfo*>& plans, F&& f)
{
    // Grouping by class id keeps each class's plans in their input order.
    std::map<std::string, std::vector<CCourseInfo*>> byClass;
    for (CCourseInfo* plan : plans)
        byClass[plan->GetClassId()].push_back(plan);
    // A class without plans is still passed, with this empty list, so the cross table gives it a
    // row of its own.
    static const std::vector<CCourseInfo*> none;
    for (CZemObject* cls : ObjectsInOrder(task.GetClassInfoList())) {
        const auto found = byClass.find(cls->GetId());
        f(*cls, found == byClass.end() ? none : found->second);
    }
}

void FrameCell(Worksheet& sheet, int column, int row)
{
    const std::string cell = CellAddress(column, row);
    sheet.GetRange(cell).BorderAround(1, 2, 1);
}

void WriteCrossTable(CSpreadsheetExporter& exporter, Worksheet& sheet, const std::vector<CCourseInfo*>& plans)
{
    const CScheduleTask& task = *exporter.GetTask();
    const CExportContext& context = exporter.GetContext();
    const int classes = task.GetClassInfoList().GetCount();
    // The cross table uses one row per class plus the header, while the flat list passes 1.
    PrepareListSheet(sheet, context.fontName, classes + 1);
    sheet.SetStandardWidth(15);
    // Text format on every cell keeps names such as "0302" from being read as numbers.
    sheet.Cells().SetNumberFormatLocal("@");
    CExportCellStyle body;
    body.fontName = context.tableFontName;
    body.fontSize = 11;
    CExportCellStyle header = body;
    header.bold = true;
    header.colorIndex = 15;
    WriteRange(sheet, "A1", "A1", std::string(), &header, false);

    // Defaults are built over all plans first, because a column's header text includes its
    // default.
    PlanColumnIndex index(task);
    index.Build(plans);
    std::vector<std::string> keys;
    int row = 2;
    ForEachClassPlans(task, plans, [&](const CZemObject& cls, const std::vector<CCourseInfo*>& own) {
        exporter.ThrowIfCancelled();
        const std::string nameCell = CellAddress(1, row);
        CExportCellStyle name = body;
        name.bold = true;
        WriteRange(sheet, nameCell, nameCell, cls.GetName(), &name, false);
        // Marks which existing columns this class has not filled yet. A class with two plans of
        // the same key takes the first matching column, then adds a second column with that same
        // key.
        std::vector<bool> free(keys.size(), true);
        for (const CCourseInfo* plan : own) {
            const std::string key = index.GetColumnKey(*plan);
            const std::string defaultValue = index.GetDefaultValue(key);
            std::size_t at = 0;
            while (at < free.size() && !(free[at] && zem::EqualsNoCase(keys[at], key)))
                ++at;
            if (at < free.size()) {
                free[at] = false;
            } else {
                at = keys.size();
                keys.push_back(key);
                free.push_back(false);
                const std::string head = CellAddress(static_cast<int>(at) + 2, 1);
                // A header is written only when its column is created; later classes reuse the
                // column without rewriting it.
                WriteRange(sheet, head, head, defaultValue.empty() ? key : key + "#" + defaultValue, &header, false);
            }
            std::string text = task.GetTeacherName(plan->GetTeacherId());
            const std::string value = index.GetPlanValue(*plan);
            // Example: with a default of "5" and a plan value of "4#2#1", the cell reads
            // "teacher,4,2,1". A plan equal to the default shows the teacher alone.
            if (value != defaultValue)
                text += "," + zem::ReplaceAll(value, "#", ",");
            const std::string cell = CellAddress(static_cast<int>(at) + 2, row);
            WriteRange(sheet, cell, cell, text, &body, false);
        }
        ++row;
    });
    // A header wider than its column wraps: row 1 grows to show every line of it.
    int lines = 1;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const std::string defaultValue = index.GetDefaultValue(keys[at]);
        const int width = zem::GbkWidth(defaultValue.empty() ? keys[at] : keys[at] + "#" + defaultValue);
        // Allows 14 width units per header line, rounded up; a width of 30 gives (30+13)/14 = 3
        // lines.
        lines = std::max(lines, (width + 13) / 14);
    }
    // Header height is capped at four lines of 18, so 72 at most.
    SetRowHeight(sheet, 1, 18 * std::min(lines, 4));
    const int lastColumn = static_cast<int>(keys.size()) + 1;
    // Frames every cell from row 1 to the last class row, and from column A to the last key
    // column.
    for (int r = 1; r < row; ++r)
        for (int column = 1; column <= lastColumn; ++column)
            FrameCell(sheet, column, r);
}

void WriteFlatList(CSpreadsheetExporter& exporter, Worksheet& sheet, const std::vector<CCourseInfo*>& plans,
                   bool ordinaryPlans)
{
    const CScheduleTask& task = *exporter.GetTask();
    const CExportContext& context = exporter.GetContext();
    PrepareListSheet(sheet, context.fontName, 1);
    CExportCellStyle header;
    header.fontName = context.fontName;
    header.fontSize = 11;
    header.bold = true;
    header.colorIndex = 15;
    header.border = true;
    // The column set and its order depend on the plan kind; texts below are read by the same
    // column positions as these headings.
    const std::vector<PlanSheetColumn>& columns = PlanSheetColumns(!ordinaryPlans);
    const int last = static_cast<int>(columns.size());
    for (int column = 1; column <= last; ++column) {
        const std::string cell = CellAddress(column, 1);
        WriteRange(sheet, cell, cell, std::string(columns[static_cast<std::size_t>(column - 1)].heading), &header, false);
    }
    CExportCellStyle body;
    body.border = true;
    int row = 2;
    ForEachClassPlans(task, plans, [&](const CZemObject& cls, const std::vector<CCourseInfo*>& own) {
        exporter.ThrowIfCancelled();
        for (const CCourseInfo* plan : own) {
            const std::string subject = task.GetSubjectName(plan->GetSubjectId());
            const std::string teacher = task.GetTeacherName(plan->GetTeacherId());
            // Ordinary plans are labelled by whether they are main courses. Self-study plans are
            // labelled morning reading by type, and evening study otherwise.
            const std::string kind = ordinaryPlans ? (plan->IsMainCourse() ? "主课" : "副课")
                                                   : (plan->GetType() == COURSE_TYPE_MORNING_READING ? "早读" : "晚自习");
            const std::vector<std::string> texts = PlanRowOf(!ordinaryPlans, [&](PlanCell cell) {
                switch (cell) {
                case PlanCell::Class: return cls.GetName();
                case PlanCell::Course: return subject;
                case PlanCell::Teacher: return teacher;
                case PlanCell::Kind: return kind;
                case PlanCell::WeekCount: return plan->GetWeekCount().ToString();
                case PlanCell::Nodes: return zem::Format("%d", plan->GetContinuousNodes());
                case PlanCell::Times: return zem::Format("%d", plan->GetContinuousTimes());
                case PlanCell::Room: return RoomNameOf(task, *plan);
                }
                // Any cell kind the switch does not name is left empty.
                return std::string();
            });
            // Names stay as they are written ("0302", "3.10"); the counts are numbers.
            for (int column = 1; column <= last; ++column)
                if (!IsCountCell(columns[static_cast<std::size_t>(column - 1)].cell))
                    sheet.GetRange(CellAddress(column, row)).SetNumberFormatLocal("@");
            // Every plan row gets a fixed height of 18, and the header row's height is left alone.
            SetRowHeight(sheet, row, 18);
            for (int column = 1; column <= last; ++column) {
                const std::string cell = CellAddress(column, row);
                WriteRange(sheet, cell, cell, texts[static_cast<std::size_t>(column - 1)], &body, false);
            }
            ++row;
        }
    });
}

}  // namespace

std::string PlanColumnIndex::GetColumnKey(const CCourseInfo& plan) const
{
    // The mark separates kinds: ordinary plans by main or not, then morning reading, and every
    // other type as evening. A subject taught in two kinds therefore gets two columns.
    const char* mark = plan.GetType() == COURSE_TYPE_PLAN ? (plan.IsMainCourse() ? "主" : "副")
                       : plan.GetType() == COURSE_TYPE_MORNING_READING ? "早"
                                                                       : "晚";
    return m_task.GetSubjectName(plan.GetSubjectId()) + "#" + mark;
}

std::string PlanColumnIndex::GetPlanValue(const CCourseInfo& plan) const
{
    std::string value = zem::Format("%s#%d#%d", plan.GetWeekCount().ToString().c_str(), plan.GetContinuousNodes(),
                                    plan.GetContinuousTimes());
    if (!plan.GetSpecialRoomId().empty())
        value += "#" + RoomNameOf(m_task, plan);
    // Week count, nodes and times are joined by "#", followed by the room name when there is one.
    // A trailing "#1#0" is dropped only at the end, so "5#1#0" becomes "5" while "5#1#0#Lab" stays
    // whole.
    if (value.size() >= 4 && value.compare(value.size() - 4, 4, "#1#0") == 0)
        value.resize(value.size() - 4);
    return value;
}

std::string PlanColumnIndex::GetDefaultValue(const std::string& key) const
{
    const auto found = m_defaults.find(key);
    // An unknown key gives empty text; its header then shows the key alone, and any non-empty plan
    // value is added to the cell.
    return found == m_defaults.end() ? std::string() : found->second;
}

void PlanColumnIndex::Build(const std::vector<CCourseInfo*>& plans)
{
    // Clearing makes Build repeatable over a new plan list.
    m_defaults.clear();
    std::vector<std::string> keys, values;
    for (const CCourseInfo* plan : plans) {
        keys.push_back(GetColumnKey(*plan));
        values.push_back(GetPlanValue(*plan));
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // A key is decided once, at its first plan, unless no default was stored for it.
        if (m_defaults.count(keys[i]))
            continue;
        // The value most of the key's later plans have; among equal counts the first met.
        std::string candidate = values[i];
        std::vector<std::pair<std::string, int>> counts;
        // Only the plans after the first are counted. Values "5", "4", "4" give "4", and values
        // "5", "4", "3" give "4" as the first of the tied counts. A lone plan keeps its own value.
        for (std::size_t j = i + 1; j < plans.size(); ++j) {
            if (keys[j] != keys[i])
                continue;
            auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& each) { return each.first == values[j]; });
            if (found == counts.end())
                counts.emplace_back(values[j], 1);
            else
                ++found->second;
        }
        int best = 0;
        for (const auto& [value, count] : counts)
            if (count > best) {
                best = count;
                candidate = value;
            }
        // An empty choice stores nothing, so the key's next plan is examined again as if it were
        // the first.
        if (!candidate.empty())
            m_defaults[keys[i]] = candidate;
    }
}

std::vector<std::string> CrossTableSplitNames(const CScheduleTask& task, bool ordinaryPlans)
{
    std::vector<std::string> names;
    auto note = [&](const std::string& name) {
        // Names are kept once each, in the order first met; an empty room name never matches a
        // separator.
        if (HasPlanSeparator(name) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // The same class walk as the writers is used, so only plans of listed classes are checked.
    ForEachClassPlans(task, PlansOf(task, ordinaryPlans), [&](const CZemObject&, const std::vector<CCourseInfo*>& own) {
        for (const CCourseInfo* plan : own) {
            note(task.GetSubjectName(plan->GetSubjectId()));
            note(task.GetTeacherName(plan->GetTeacherId()));
            note(RoomNameOf(task, *plan));
        }
    });
    return names;
}

std::string CrossTableRefusalText(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : "、") + name;
    return "以下名称含有“#”或逗号，写入交叉表格后再导入时会被拆开：\n" + list +
           "\n\n请在导入窗口中选择“格式二：平铺列表”，再按平铺列表导出。";
}

bool WritePlanWorkbook(CSpreadsheetExporter& exporter, zem::workbook::Workbook& book)
{
    const CScheduleTask* task = exporter.GetTask();
    // Without a task nothing is written and no error is set.
    if (!task)
        return false;
    const CExportParam& param = exporter.GetParam();
    const bool ordinaryPlans = param.flag;
    const std::vector<CCourseInfo*> plans = PlansOf(*task, ordinaryPlans);
    Worksheet& sheet = book.GetSheet(1);
    if (exporter.GetContext().importFormat == 0) {
        const std::vector<std::string> split = CrossTableSplitNames(*task, ordinaryPlans);
        if (!split.empty()) {
            // On refusal the sheet is left untouched and the error text lists every offending
            // name.
            exporter.SetError(2, CrossTableRefusalText(split));
            return false;
        }
        WriteCrossTable(exporter, sheet, plans);
    } else {
        WriteFlatList(exporter, sheet, plans, ordinaryPlans);
    }
    return true;
}
