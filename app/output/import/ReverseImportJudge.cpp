// Judging a sheet against the task before an import: its teaching time, and what it would add to
// the task within the task's limits.
#include "app/output/import/ReverseImportJudge.h"

#include "app/output/import/ReverseImportNames.h"
#include "app/output/import/ReverseImporter.h"

#include "app/output/workbook/MasterTimetableWorkbook.h"
#include "base/ScheduleTask.h"
#include "base/TaskLimits.h"
#include "platform/Text.h"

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

MasterPreview PreviewMasterSheet(const CMasterSheet& sheet, const std::atomic<bool>* stop)
{
    MasterPreview preview;
    if (sheet.IsEmpty())
        return preview;
    auto stopped = [&] { return preview.stopped = preview.stopped || (stop && stop->load()); };
    for (int row = sheet.HeaderRow() + 2; row <= sheet.LastRow() && !stopped(); ++row) {
        std::string name = WithoutBlanks(sheet.Text(row, sheet.FirstColumn()));
        if (!name.empty())
            preview.classes.push_back(std::move(name));
    }
    for (int column = sheet.FirstColumn() + 1; column <= sheet.LastColumn() && !stopped(); ++column) {
        preview.days += HasText(sheet, sheet.HeaderRow(), column);
        std::string period = WithoutBlanks(sheet.Text(sheet.HeaderRow() + 1, column));
        if (period.empty())
            continue;
        preview.morningReading += KindOfTitle(period) == TitleKind::Morning;
        preview.selfStudy += KindOfTitle(period) == TitleKind::Study;
        preview.titles.push_back(std::move(period));
    }
    preview.periods = static_cast<int>(preview.titles.size());
    preview.perDay = preview.days > 0 ? preview.periods / preview.days : 0;
    return preview;
}

bool MasterShowsSelfStudy(const MasterPreview& preview, const CSchoolStructure& week)
{
    // A sheet of fewer periods a day than the week has leaves out the morning reading and the self-study, as the
    // program writes it unless told to show them.
    return preview.perDay != static_cast<int>(DaySegments(week, false).size());
}

MasterVerdict JudgeMasterSheet(const MasterPreview& preview, const CSchoolStructure& week)
{
    const std::vector<int> segments = DaySegments(week, MasterShowsSelfStudy(preview, week));
    // A sheet that titles its morning-reading and self-study periods has them where the task has them, so that they
    // come back as lessons of their kind.
    if (preview.days > 0 && preview.days == week.GetWeekDayCount() && !segments.empty() &&
        preview.periods == preview.days * static_cast<int>(segments.size()) && MisfitTitles(preview, segments).empty())
        return MasterVerdict::Matches;
    if (preview.days > 14 || preview.perDay < 2)
        return MasterVerdict::NotAcross;
    return MasterVerdict::Differs;
}

const char* MasterVerdictText(MasterVerdict verdict)
{
    switch (verdict) {
    case MasterVerdict::Matches:
        return "和当前排课任务的教学时间一致，可以反导入";
    case MasterVerdict::NotAcross:
        return "您的Excel文件可能不是横排的班级总课表格式，请检查";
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
    if (preview.days != week.GetWeekDayCount() || preview.days == 0 || preview.periods % preview.days != 0 ||
        (preview.perDay != static_cast<int>(all.size()) && preview.perDay != static_cast<int>(regular.size())))
        return Format("Excel文件中上课 %d 天、每天 %d 个节次；当前排课任务上课 %d 天、每天 %d 个节次（其中早读 %d 个、"
                      "晚自习 %d 个）",
                      preview.days, preview.perDay, week.GetWeekDayCount(), static_cast<int>(all.size()), morning,
                      study);
    const std::vector<int> segments = DaySegments(week, MasterShowsSelfStudy(preview, week));
    // A title that differs on every day is said once, by its place in the day.
    std::map<std::size_t, std::string> titles;
    for (const std::size_t i : MisfitTitles(preview, segments))
        titles.emplace(i % segments.size(), preview.titles[i]);
    std::string text;
    for (const auto& [place, title] : titles)
        text += Format("%s每天第 %d 个节次的标题是“%s”，当前排课任务的这个节次是%s", text.empty() ? "" : "；",
                       static_cast<int>(place) + 1, title.c_str(), SegmentWord(segments[place]));
    return text;
}

std::string MasterSelfStudyNote(const MasterPreview& preview, const CSchoolStructure& week)
{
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
    return Format("Excel文件中没有%s的节次（当前排课任务每天有%s），这些节次不会导入，它们的课将留在未排的课中", kinds.c_str(),
                  counts.c_str());
}

std::string MasterPreviewText(const MasterPreview& preview)
{
    std::string names;
    for (const std::string& name : preview.classes)
        names += (names.empty() ? "" : ",") + name;
    return Format("\r\nExcel文件中的班级有：%d个\r\n%s", static_cast<int>(preview.classes.size()), names.c_str()) +
           Format("\r\nExcel文件中的教学时间：总节次数 %d，上课天数 %d，每天节次数 %d\r\n", preview.periods,
                  preview.days, preview.perDay);
}

// ---- what an import would add ----

namespace {

// By class name, the kinds and subjects (by name and short name) of the plans the task has.
std::map<std::string, std::set<std::string>> PlannedSubjects(const CScheduleTask& task)
{
    std::map<std::string, std::set<std::string>> planned;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list) {
            const auto* plan = static_cast<const CCourseInfo*>(object);
            const CClassInfo* cls = task.GetClass(plan->GetClassId());
            const CSubjectInfo* subject = task.GetSubject(plan->GetSubjectId());
            if (!cls || !subject)
                continue;
            const std::string kind = std::to_string(plan->GetType()) + '\t';
            planned[cls->GetName()].insert({kind + subject->GetName(), kind + subject->GetShortName()});
        }
    return planned;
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
    const std::map<std::string, std::set<std::string>> planned = PlannedSubjects(task);
    for (const MasterClassRow& row : sheet.ClassRows()) {
        if (!task.GetClassInfoList().FindByName(row.name))
            classes.insert(row.name);
        // A lesson of a class the task plans fills one of its plans or is refused, and a sheet of
        // teachers alone names no subject to plan: neither makes anything.
        if (planned.count(row.name) || layout.TeachersFirst())
            continue;
        ForEachCell(task.GetSchoolStructure(), selfStudyShown, row.cells, [&](const tagTABLE_NODE& node, const std::string& cell) {
            if (!CellMisfit(layout, task, names, cell).empty())
                return;
            for (const CellPart& part : CellParts(cell)) {
                const int half = part.half;
                const std::string& text = part.text;
                const Lesson lesson = layout.Read(text);
                const CZemObject* cls = task.GetClassInfoList().FindByName(row.name);
                if (layout.IsActivity(task, names, text, half) &&
                    !(cls && text == task.GetActivityInfo(cls->GetId(), TABLE_CLASS, node)))
                    added.names.fixedTimes.push_back(row.name + " " + task.GetTimeNodeDesc(&node) + "（" + text + "）");
                if (text.empty() || lesson.subject.empty() || layout.IsActivity(task, names, text, half))
                    continue;
                std::string key = row.name + '\t' + lesson.subject + '\t' + lesson.room + '\t' +
                                  std::to_string(KindOfSegment(node.segment));
                if (!MasterNames::Find(task.GetSubjectInfoList(), names.subjects, lesson.subject))
                    note(subjects, lesson.subject);
                std::vector<std::string> named = TeacherNames(lesson, task.GetTeacherInfoList(), names.teachers);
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
                if (isNew || !plan->second) {
                    const bool lessons = KindOfSegment(node.segment) == COURSE_TYPE_PLAN;
                    ++(lessons ? added.plans : added.selfStudy);
                    std::string teachersShown;
                    for (const std::string& teacher : named)
                        teachersShown += (teachersShown.empty() ? "" : " ") + teacher;
                    (lessons ? added.names.plans : added.names.selfStudy)
                        .push_back(row.name + " " + lesson.subject + "(" + teachersShown + ")");
                }
                plan->second = plan->second || half == 0 || !isNew;
            }
        });
    }
    added.names.classes.assign(classes.begin(), classes.end());
    added.names.subjects.assign(subjects.begin(), subjects.end());
    added.names.teachers.assign(teachers.begin(), teachers.end());
    added.names.rooms.assign(rooms.begin(), rooms.end());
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

std::string MasterForecastText(CScheduleTask& task, const CMasterSheet& sheet, const MasterAdditions& added)
{
    std::string text = "单元格内容：" + added.layout + "\n";
    text += added.names.IsEmpty() ? std::string("反导入不会在当前任务中新建班级、课程、教师、教室、教学计划和不排课时间\n")
                                  : "反导入将在当前任务中新建：\n" + added.names.Text();
    const std::vector<std::string> left = CReverseImporter(task, sheet, false).LessonsLeft();
    if (!left.empty()) {
        text += Format("以下 %zu 处不会导入：\n", left.size());
        for (const std::string& line : left)
            text += line + "\n";
    }
    return text;
}

}  // namespace zem::import
