// Judging a sheet against the task before an import: its teaching time, and what it would add to
// the task within the task's limits.
#include "app/output/import/ReverseImportJudge.h"

#include "app/output/import/ReverseImportNames.h"
#include "app/output/import/ReverseImporter.h"

#include "app/output/workbook/MasterTimetableWorkbook.h"
#include "app/shared/ObjectLists.h"
#include "app/shared/Vocabulary.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "base/TaskLimits.h"
#include "platform/Text.h"

#include <functional>

namespace zem::import {

// ---- the preview ----

namespace {

// What a period's title says of its kind: "早…" morning reading, "自…" self-study, "晚…" the night or the evening
// self-study, anything else (a number) a period of lessons.
enum class TitleKind { Lessons, Morning, Study, Evening };

TitleKind KindOfTitle(const std::string& title)
{
    auto starts = [&](const char* word) { return title.rfind(word, 0) == 0; };
    if (starts(kMorningReadingTitle))
        return TitleKind::Morning;
    if (starts(kSelfStudyTitle))
        return TitleKind::Study;
    if (starts("晚"))
        return TitleKind::Evening;
    return TitleKind::Lessons;
}

// The segments of a day's periods as a sheet shows them, with its morning reading and evening self-study or without.
std::vector<int> DaySegments(const CSchoolStructure& week, bool selfStudy)
{
    std::vector<int> segments;
    for (const int segment : zem::kSegmentsInDayOrder)
        if (selfStudy || !zem::IsSelfStudySegment(segment))
            segments.insert(segments.end(), static_cast<std::size_t>(week.GetSectionNodeMaxCount(segment)), segment);
    return segments;
}

// Whether a title may stand over a period of the segment.
bool TitleFits(TitleKind kind, int segment)
{
    switch (kind) {
    case TitleKind::Morning:
        return segment == zem::kMorningReading;
    case TitleKind::Study:
        return segment == zem::kEveningStudy;
    case TitleKind::Evening:
        return segment == zem::kNight || segment == zem::kEveningStudy;
    case TitleKind::Lessons:
        break;
    }
    return !zem::IsSelfStudySegment(segment);
}

// The columns whose titles do not fit the day's periods; none when the sheet titles no period as morning reading or
// self-study, whose periods are then matched by their count alone.
std::vector<std::size_t> MisfitTitles(const MasterPreview& preview, const std::vector<int>& segments)
{
    std::vector<std::size_t> misfits;
    bool titled = false;
    for (std::size_t i = 0; i < preview.titles.size(); ++i) {
        const TitleKind kind = KindOfTitle(preview.titles[i]);
        const int segment = segments[i % segments.size()];
        titled = titled || kind == TitleKind::Morning || kind == TitleKind::Study ||
                 (kind == TitleKind::Evening && segment == zem::kEveningStudy);
        if (!TitleFits(kind, segment))
            misfits.push_back(i);
    }
    return titled ? misfits : std::vector<std::size_t>{};
}

const char* SegmentWord(int segment)
{
    return segment == zem::kMorningReading ? "早读" : segment == zem::kEveningStudy ? "晚自习" : "上课节次";
}

}  // namespace

std::vector<std::string> MasterClassNames(const CMasterSheet& sheet)
{
    std::vector<std::string> names;
    for (const MasterClassRow& row : sheet.ClassRows())
        if (std::string name = CellShown(WithoutBlanks(row.name)); !name.empty())
            names.push_back(std::move(name));
    return names;
}

MasterPreview PreviewMasterSheet(const CMasterSheet& sheet, const std::atomic<bool>* stop)
{
    MasterPreview preview;
    if (sheet.IsEmpty())
        return preview;
    auto stopped = [&] { return preview.stopped = preview.stopped || (stop && stop->load()); };
    preview.classes = MasterClassNames(sheet);
    preview.sheetName = sheet.Name();
    for (int column = sheet.FirstColumn() + 1; column <= sheet.LastColumn() && !stopped(); ++column) {
        // A day's title stands over its first period (merged over all of them, as the program writes it).
        if (std::string day = WithoutBlanks(sheet.Text(sheet.HeaderRow(), column)); !day.empty()) {
            ++preview.days;
            preview.dayColumns.push_back({std::move(day), 0});
        }
        std::string period = WithoutBlanks(sheet.Text(sheet.PeriodRow(), column));
        if (period.empty())
            continue;
        if (preview.dayColumns.empty())
            preview.dayColumns.push_back({});
        ++preview.dayColumns.back().periods;
        preview.morningReading += KindOfTitle(period) == TitleKind::Morning;
        preview.selfStudy += KindOfTitle(period) == TitleKind::Study;
        preview.titles.push_back(std::move(period));
    }
    preview.periods = static_cast<int>(preview.titles.size());
    preview.perDay = preview.days > 0 ? preview.periods / preview.days : 0;
    return preview;
}

namespace {

// The periods most of the sheet's days have: one day with a column more or less does not decide.
int UsualPeriods(const MasterPreview& preview)
{
    std::map<int, int> days;
    for (const MasterDay& day : preview.dayColumns)
        ++days[day.periods];
    int usual = preview.perDay, most = 0;
    for (const auto& [periods, count] : days)
        if (count > most) {
            usual = periods;
            most = count;
        }
    return usual;
}

// The task's days in order, by name.
std::vector<std::string> TaskDays(const CSchoolStructure& week)
{
    std::vector<std::string> days;
    CollectUsedDayNames(days, week, false);
    return days;
}

bool DaysInTheTasksOrder(const MasterPreview& preview, const CSchoolStructure& week)
{
    const std::vector<std::string> days = TaskDays(week);
    if (days.size() != preview.dayColumns.size())
        return false;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (DayOfTitle(preview.dayColumns[i].title) != days[i])
            return false;
    return true;
}

// The sheet's days are the task's, in another order: no teaching time the task may set reads them.
bool DaysInAnotherOrder(const MasterPreview& preview, const CSchoolStructure& week)
{
    std::vector<std::string> days = TaskDays(week), titled;
    for (const MasterDay& day : preview.dayColumns)
        titled.push_back(DayOfTitle(day.title));
    if (days == titled)
        return false;
    std::sort(days.begin(), days.end());
    std::sort(titled.begin(), titled.end());
    return days == titled;
}

// Every day of the sheet has the periods a day of the task has.
bool DaysOfPeriods(const MasterPreview& preview, std::size_t periods)
{
    return std::all_of(preview.dayColumns.begin(), preview.dayColumns.end(),
                       [&](const MasterDay& day) { return day.periods == static_cast<int>(periods); });
}

std::string DaysText(const std::vector<std::string>& titles)
{
    std::string text;
    for (const std::string& title : titles)
        text += (text.empty() ? "" : "、") + (title.empty() ? std::string("（没有标题）") : CellShown(title));
    return text;
}

}  // namespace

bool MasterShowsSelfStudy(const MasterPreview& preview, const CSchoolStructure& week)
{
    // A sheet of fewer periods a day than the week has leaves out the morning reading and the self-study, as the
    // program writes it unless told to show them.
    return UsualPeriods(preview) != static_cast<int>(DaySegments(week, false).size());
}

MasterVerdict JudgeMasterSheet(const MasterPreview& preview, const CSchoolStructure& week)
{
    const std::vector<int> segments = DaySegments(week, MasterShowsSelfStudy(preview, week));
    // Days are read by their titles, never by their place: a day moved or exchanged with its title
    // would put every lesson of it on another day. A sheet that titles its morning-reading and
    // self-study periods has them where the task has them, so that they come back as lessons of their kind.
    if (preview.days > 0 && preview.days == week.GetWeekDayCount() && !segments.empty() &&
        preview.periods == preview.days * static_cast<int>(segments.size()) && DaysOfPeriods(preview, segments.size()) &&
        DaysInTheTasksOrder(preview, week) && MisfitTitles(preview, segments).empty())
        return MasterVerdict::Matches;
    if (preview.days > 14 || preview.perDay < 2)
        return MasterVerdict::NotAcross;
    return DaysInAnotherOrder(preview, week) ? MasterVerdict::OtherDayOrder : MasterVerdict::Differs;
}

const char* MasterVerdictText(MasterVerdict verdict)
{
    switch (verdict) {
    case MasterVerdict::Matches:
        return "和当前排课任务的教学时间一致，可以反导入";
    case MasterVerdict::NotAcross:
        return "您的Excel文件可能不是横排的班级总课表格式，请检查";
    case MasterVerdict::OtherDayOrder:
        // The button sets the teaching time; the order of the days is the file's to change.
        return "Excel文件中各天的顺序和当前排课任务不一致，不能反导入；设置教学时间不能改变各天的顺序";
    case MasterVerdict::Differs:
        break;
    }
    return "和当前排课任务的教学时间不一致，您可以修改Excel文件或者点击上面的按钮调整教学时间";
}

std::string MasterDifferenceText(const MasterPreview& preview, const CSchoolStructure& week)
{
    const std::vector<int> all = DaySegments(week, true), regular = DaySegments(week, false);
    const int morning = week.GetSectionNodeMaxCount(zem::kMorningReading);
    const int study = week.GetSectionNodeMaxCount(zem::kEveningStudy);
    const int usual = UsualPeriods(preview);
    if (preview.days != week.GetWeekDayCount() || preview.days == 0 ||
        (usual != static_cast<int>(all.size()) && usual != static_cast<int>(regular.size())))
        return Format("Excel文件中上课 %d 天、每天 %d 个节次；当前排课任务上课 %d 天、每天 %d 个节次（其中早读 %d 个、"
                      "晚自习 %d 个）",
                      preview.days, usual, week.GetWeekDayCount(), static_cast<int>(all.size()), morning, study);
    const std::vector<int> segments = DaySegments(week, MasterShowsSelfStudy(preview, week));
    // A period column inserted or deleted in one day is said of that day.
    std::string text;
    for (const MasterDay& day : preview.dayColumns)
        if (day.periods != usual)
            text += Format("%sExcel文件中%s有 %d 个节次，其他每天 %d 个", text.empty() ? "" : "；",
                           day.title.empty() ? "第一天的标题前" : day.title.c_str(), day.periods, usual);
    if (!text.empty())
        return text;
    if (!DaysInTheTasksOrder(preview, week)) {
        std::vector<std::string> titles;
        for (const MasterDay& day : preview.dayColumns)
            titles.push_back(day.title);
        return "Excel文件中各天的顺序是：" + DaysText(titles) + "；当前排课任务是：" + DaysText(TaskDays(week)) +
               "。请在Excel文件中按当前排课任务的顺序排列各天";
    }
    // A title that differs on every day is said once, by its place in the day.
    std::map<std::size_t, std::string> titles;
    for (const std::size_t i : MisfitTitles(preview, segments))
        titles.emplace(i % segments.size(), preview.titles[i]);
    for (const auto& [place, title] : titles)
        text += Format("%s每天第 %d 个节次的标题是“%s”，当前排课任务的这个节次是%s", text.empty() ? "" : "；",
                       static_cast<int>(place) + 1, title.c_str(), SegmentWord(segments[place]));
    return text;
}

std::string MasterSelfStudyNote(const MasterPreview& preview, CScheduleTask& task)
{
    const CSchoolStructure& week = task.GetSchoolStructure();
    const int morning = week.GetSectionNodeMaxCount(zem::kMorningReading);
    const int study = week.GetSectionNodeMaxCount(zem::kEveningStudy);
    if (MasterShowsSelfStudy(preview, week) || (morning == 0 && study == 0))
        return {};
    std::string kinds, counts;
    for (const auto& [name, count] : {std::pair{"早读", morning}, std::pair{"晚自习", study}})
        if (count > 0) {
            kinds += (kinds.empty() ? "" : "和") + std::string(name);
            counts += (counts.empty() ? "" : "、") + Format("%s %d 节", name, count);
        }
    // The import starts from the task's timetables: what they hold of these lessons stays where it is.
    const CTaskHelper helper(&task);
    int placed = 0, unplaced = 0;
    auto halves = [](const CWeekCount& count) { return count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0); };
    for (const CCourseInfo* plan : ObjectsInOrder<CCourseInfo>(task.GetSelfStudyInfoList()))
        if (const CClassInfo* cls = task.GetClass(plan->GetClassId())) {
            const int in = halves(helper.CountCourseNodes(plan->GetId(), &cls->GetTable(false), 0));
            placed += in;
            unplaced += std::max(halves(plan->GetWeekCount()) - in, 0);
        }
    std::string text = Format("Excel文件中没有%s的节次（当前排课任务每天有%s），这些节次不会导入", kinds.c_str(), counts.c_str());
    if (placed > 0)
        text += "，课表中已排的 " + HalvesText(placed) + " 节课留在原来的位置";
    if (unplaced > 0)
        text += placed > 0 ? "，其余 " + HalvesText(unplaced) + " 节课将留在未排的课中" : std::string("，它们的课将留在未排的课中");
    return text;
}

std::string MasterSheetNameText(const MasterPreview& preview)
{
    return preview.sheetName.empty() ? std::string() : Format("读取的工作表：“%s”", preview.sheetName.c_str());
}

std::string MasterPreviewText(const MasterPreview& preview)
{
    std::string names;
    for (const std::string& name : preview.classes)
        names += (names.empty() ? "" : ",") + name;
    return MasterSheetNameText(preview) +
           Format("\r\nExcel文件中的班级有：%d个\r\n%s", static_cast<int>(preview.classes.size()), names.c_str()) +
           Format("\r\nExcel文件中的教学时间：总节次数 %d，上课天数 %d，每天节次数 %d\r\n", preview.periods,
                  preview.days, preview.perDay);
}

// ---- another kind of sheet ----

namespace {

// A name as classes are named: the task's class, or a name ending in "班" after a number ("高一1班",
// "初一(1)班", "七年级三班").
bool LooksLikeClass(const CScheduleTask& task, const std::string& name)
{
    if (FindByImportedName(task.GetClassInfoList(), name))
        return true;
    const std::string ending = "班";
    if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    static const std::vector<std::string> kNumbers = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "一", "二",
                                                      "三", "四", "五", "六", "七", "八", "九", "十"};
    const std::string before = name.substr(0, name.size() - ending.size());
    return std::any_of(kNumbers.begin(), kNumbers.end(),
                       [&](const std::string& number) { return before.find(number) != std::string::npos; });
}

std::string FirstNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 5; ++i)
        text += (i ? "、" : "") + names[i];
    return names.size() > 5 ? text + "……" : text;
}

constexpr const char* kOnlyClassMasters = "反导入只读横排的班级总课表（一行一个班级）";

}  // namespace

namespace {

// What rows of a sheet are when they are no classes: the task's teachers or rooms by name or short
// name (most of the rows), or rows whose cells hold classes where a class master's name subjects.
struct OtherKind {
    std::string kind;   // "教师" or "教室", or empty when only the cells tell
    std::string names;  // the first of the rows' or the cells' names
    bool cellsHoldClasses = false;
    bool Found() const { return !kind.empty() || cellsHoldClasses; }
};

OtherKind OtherKindOfRows(const CScheduleTask& task, const std::vector<std::string>& rowNames,
                          const std::vector<MasterClassRow>& rows)
{
    OtherKind other;
    const MasterNames names(task);
    std::vector<std::string> classes, teachers, rooms;
    for (const std::string& name : rowNames) {
        if (FindByImportedName(task.GetClassInfoList(), name))
            classes.push_back(name);
        else if (MasterNames::Find(task.GetTeacherInfoList(), names.teachers, name))
            teachers.push_back(name);
        else if (MasterNames::Find(task.GetRoomInfoList(), names.rooms, name))
            rooms.push_back(name);
    }
    const std::size_t half = (rowNames.size() + 1) / 2;
    for (const auto& [kind, found] : {std::pair{"教师", &teachers}, std::pair{"教室", &rooms}})
        if (found->size() > classes.size() && found->size() >= half) {
            other.kind = kind;
            other.names = FirstNames(*found);
            return other;
        }
    // Where a class master's cells name the subject first, a teachers' or rooms' master names the class.
    std::vector<std::string> classesInCells;
    std::size_t lessons = 0, ofClasses = 0;
    for (const MasterClassRow& row : rows)
        for (const std::string& cell : row.cells)
            for (const CellPart& part : CellParts(cell)) {
                const std::string first = WithoutBlanks(part.text.substr(0, part.text.find('\n')));
                if (first.empty())
                    continue;
                ++lessons;
                if (!LooksLikeClass(task, first))
                    continue;
                ++ofClasses;
                if (std::find(classesInCells.begin(), classesInCells.end(), first) == classesInCells.end())
                    classesInCells.push_back(first);
            }
    other.cellsHoldClasses = ofClasses * 2 > lessons;
    other.names = other.cellsHoldClasses ? FirstNames(classesInCells) : std::string();
    return other;
}

}  // namespace

std::string OtherMasterText(const CScheduleTask& task, const CMasterSheet& sheet, const MasterPreview& preview)
{
    if (preview.classes.empty())
        return std::string("Excel文件中没有班级的课表（第三行起的第一列是班级名称），没有可以反导入的内容；") + kOnlyClassMasters;
    const OtherKind other = OtherKindOfRows(task, preview.classes, {});
    if (!other.kind.empty())
        return "Excel文件中各行是当前排课任务的" + other.kind + "（" + other.names + "），这是" + other.kind + "总课表；" +
               kOnlyClassMasters;
    for (const char* kind : {"教师", "教室"})
        if (sheet.Name().find(std::string(kind) + "总课表") != std::string::npos)
            return "工作表“" + sheet.Name() + "”是" + kind + "总课表；" + kOnlyClassMasters;
    if (const OtherKind cells = OtherKindOfRows(task, {}, sheet.ClassRows()); cells.cellsHoldClasses)
        return "Excel文件的单元格中写的是班级（" + cells.names + "），不是课程，这是教师或教室的总课表；" + kOnlyClassMasters;
    return {};
}

CMasterSheet SheetForTask(const CScheduleTask& task, const CMasterSheet& sheet)
{
    CMasterSheet kept = sheet;
    const std::vector<MasterTable>& tables = sheet.Tables();
    for (std::size_t i = 1; i < tables.size(); ++i) {
        if (!tables[i].left.empty())
            continue;
        std::vector<MasterClassRow> rows;
        std::vector<std::string> rowNames;
        for (const MasterClassRow& row : sheet.ClassRows())
            if (row.row >= tables[i].first && row.row <= tables[i].last) {
                rows.push_back(row);
                if (std::string name = CellShown(WithoutBlanks(row.name)); !name.empty())
                    rowNames.push_back(std::move(name));
            }
        if (rows.empty())
            continue;
        const OtherKind other = OtherKindOfRows(task, rowNames, rows);
        if (!other.kind.empty())
            kept.LeaveTable(i, "它的各行是当前排课任务的" + other.kind + "（" + other.names + "），不是班级");
        else if (other.cellsHoldClasses)
            kept.LeaveTable(i, "它的单元格中写的是班级（" + other.names + "），不是课程");
    }
    return kept;
}

// ---- what an import would add ----

namespace {

// By the key of a class's name, the kinds and subjects (by the keys of name and short name) of the
// plans the task has, each with the keys of the names and short names of the teachers its plans show.
using PlannedTeachers = std::map<std::string, std::set<std::string>>;
std::map<std::string, PlannedTeachers> PlannedSubjects(const CScheduleTask& task)
{
    std::map<std::string, PlannedTeachers> planned;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list) {
            auto* plan = static_cast<CCourseInfo*>(object);
            const CClassInfo* cls = task.GetClass(plan->GetClassId());
            const CSubjectInfo* subject = task.GetSubject(plan->GetSubjectId());
            if (!cls || !subject)
                continue;
            std::set<std::string> teachers;
            std::vector<std::string> ids;
            task.GetAllTeacherId(ids, plan, true);
            for (const std::string& teacherId : ids)
                if (const CTeacherInfo* teacher = task.GetTeacher(teacherId))
                    teachers.insert({teacher->GetNameKey(), teacher->GetShortNameKey()});
            const std::string kind = std::to_string(plan->GetType()) + '\t';
            for (const std::string& key : {subject->GetNameKey(), subject->GetShortNameKey()})
                planned[cls->GetNameKey()][kind + key].insert(teachers.begin(), teachers.end());
        }
    return planned;
}

// Each lesson of the sheet that names a subject, with the teachers it names, as the import reads it.
struct MasterLessons {
    const CScheduleTask& task;
    const CMasterSheet& sheet;
    const MasterLayout& layout;
    const MasterNames& names;
    bool selfStudyShown;

    using Visit = std::function<void(const MasterClassRow&, const tagTABLE_NODE&, int half, const Lesson&,
                                     std::vector<std::string>& named)>;
    void Each(const Visit& visit) const
    {
        // A sheet of teachers alone names no subject to plan: it makes nothing.
        if (layout.TeachersFirst())
            return;
        for (const MasterClassRow& row : sheet.ClassRows()) {
            if (!UnreadableText(row.name).empty())
                continue;
            ForEachCell(task.GetSchoolStructure(), selfStudyShown, row.cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
                if (!CellMisfit(layout, task, names, cell).empty())
                    return;
                for (const CellPart& part : CellParts(cell)) {
                    const Lesson lesson = layout.Read(part.text);
                    if (part.text.empty() || lesson.subject.empty() || layout.IsActivity(task, names, part.text, part.half))
                        continue;
                    std::vector<std::string> named = TeacherNames(lesson, task.GetTeacherInfoList(), names.teachers);
                    visit(row, node, part.half, lesson, named);
                }
            });
        }
    }
};

// A lesson of a subject its class is planned: of a teacher of its plans, of teachers none of them
// has (a plan beside them, as the import decides for the whole sheet), or of no planned subject.
enum class Planned { No, Fits, Beside };
Planned PlannedAs(const std::map<std::string, PlannedTeachers>& planned, const MasterClassRow& row,
                  const tagTABLE_NODE& node, const Lesson& lesson, const std::vector<std::string>& named)
{
    const auto plannedOfClass = planned.find(zem::NameKey(row.name));
    if (plannedOfClass == planned.end())
        return Planned::No;
    const auto teachers =
        plannedOfClass->second.find(std::to_string(KindOfSegment(node.segment)) + '\t' + zem::NameKey(lesson.subject));
    if (teachers == plannedOfClass->second.end())
        return Planned::No;
    // Teachers named at all come on a line of their own, after the subject.
    const bool other = !named.empty() && std::none_of(named.begin(), named.end(), [&](const std::string& name) {
        return teachers->second.count(zem::NameKey(name)) > 0;
    });
    return other ? Planned::Beside : Planned::Fits;
}

}  // namespace

MasterAdditions CountMasterAdditions(const CScheduleTask& task, const CMasterSheet& sheet)
{
    const MasterNames names(task);
    const bool selfStudyShown = MasterShowsSelfStudy(PreviewMasterSheet(sheet), task.GetSchoolStructure());
    const MasterLayout layout = ReadMasterLayout(sheet, task, names, selfStudyShown);
    std::set<std::string> classes, subjects, teachers, rooms, shortNames;
    // Plans by their names; true once the plan holds a whole lesson, which later cells join. Every
    // plan is counted as new, so that the count is at most one too many for a plan the task has.
    std::map<std::string, bool> plans;
    MasterAdditions added;
    auto note = [&](std::set<std::string>& made, const std::string& name) {
        if (made.insert(name).second && IsOneCharacter(name))
            shortNames.insert(name);
    };
    const std::map<std::string, PlannedTeachers> planned = PlannedSubjects(task);
    for (const MasterClassRow& row : sheet.ClassRows())
        if (UnreadableText(row.name).empty() && !FindByImportedName(task.GetClassInfoList(), row.name))
            classes.insert(row.name);
    // By the key of a class's name: its lessons that fit its plans, and those of other teachers.
    std::map<std::string, std::pair<int, int>> fitsAndBeside;
    const MasterLessons lessons{task, sheet, layout, names, selfStudyShown};
    lessons.Each([&](const MasterClassRow& row, const tagTABLE_NODE& node, int, const Lesson& lesson,
                     std::vector<std::string>& named) {
        const Planned as = PlannedAs(planned, row, node, lesson, named);
        auto& [fits, beside] = fitsAndBeside[zem::NameKey(row.name)];
        fits += as == Planned::Fits;
        beside += as == Planned::Beside;
    });
    lessons.Each([&](const MasterClassRow& row, const tagTABLE_NODE& node, int half, const Lesson& lesson,
                     std::vector<std::string>& named) {
        // A lesson of a planned subject fills one of its plans or is refused, unless the sheet
        // plans other teachers beside them for its class.
        const auto& [fits, beside] = fitsAndBeside[zem::NameKey(row.name)];
        if (const Planned as = PlannedAs(planned, row, node, lesson, named);
            as == Planned::Fits || (as == Planned::Beside && !PlansBeside(fits, beside)))
            return;
        std::string key = row.name + '\t' + lesson.subject + '\t' + lesson.room + '\t' +
                          std::to_string(KindOfSegment(node.segment));
        if (!MasterNames::Find(task.GetSubjectInfoList(), names.subjects, lesson.subject))
            note(subjects, lesson.subject);
        if (named.empty())
            named.push_back(row.name + lesson.subject);
        for (const std::string& teacher : named) {
            key += '\t' + teacher;
            if (!MasterNames::Find(task.GetTeacherInfoList(), names.teachers, teacher))
                note(teachers, teacher);
        }
        if (!lesson.room.empty() && !MasterNames::Find(task.GetRoomInfoList(), names.rooms, lesson.room))
            rooms.insert(lesson.room);
        auto [plan, isNew] = plans.try_emplace(key, half == 0);
        if (isNew || !plan->second)
            ++(KindOfSegment(node.segment) == COURSE_TYPE_PLAN ? added.plans : added.selfStudy);
        plan->second = plan->second || half == 0 || !isNew;
    });
    added.layout = layout.Name();
    added.classes = classes.size();
    added.subjects = subjects.size();
    added.teachers = teachers.size();
    added.rooms = rooms.size();
    added.unknownShortNames.assign(shortNames.begin(), shortNames.end());
    return added;
}

std::string CheckMasterLimits(const CScheduleTask& task, const MasterAdditions& added)
{
    const std::pair<TaskObjectKind, std::size_t> counts[] = {
        {TaskObjectKind::Class, added.classes},     {TaskObjectKind::Subject, added.subjects},
        {TaskObjectKind::Teacher, added.teachers},  {TaskObjectKind::Room, added.rooms},
        {TaskObjectKind::RoomPlace, added.rooms},   {TaskObjectKind::Plan, added.plans},
        {TaskObjectKind::SelfStudy, added.selfStudy},
    };
    for (const auto& [kind, count] : counts) {
        std::string refused = CheckTaskLimit(task, kind, count);
        if (!refused.empty())
            return refused;
    }
    return {};
}

std::string ShortNamesText(const MasterAdditions& added)
{
    if (added.unknownShortNames.empty())
        return {};
    std::string names;
    for (std::size_t i = 0; i < added.unknownShortNames.size() && i < 10; ++i)
        names += (names.empty() ? "" : "、") + added.unknownShortNames[i];
    if (added.unknownShortNames.size() > 10)
        names += "……";
    return "Excel文件中有像是简称的科目或教师名称（" + names +
           "），当前排课任务中没有这些简称的科目或教师，反导入将按简称新建。如果要用全称，请先导入或录入基本数据";
}

}  // namespace zem::import
