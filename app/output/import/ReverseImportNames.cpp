// The task's names as a sheet's cells find them: its teachers and the subjects of its activities.
#include "app/output/import/ReverseImportNames.h"

#include "app/shared/Vocabulary.h"
#include "base/CellLayouts.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <charconv>

namespace zem::import {

bool IsOneCharacter(const std::string& name)
{
    return !name.empty() && zem::Utf8CharLength(name, 0) == name.size();
}

TeacherCut CutTeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames)
{
    TeacherCut cut =
        CutTeachers(lesson, [&](const std::string& name) { return MasterNames::Find(teachers, shortNames, name) != nullptr; });
    // A teacher a number cell names goes on by the teacher's own name, as the plans show it.
    for (std::string& name : cut.names)
        name = MasterNames::NumberNamed(teachers, shortNames, name);
    return cut;
}

std::vector<std::string> TeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames)
{
    return CutTeacherNames(lesson, teachers, shortNames).names;
}

// ---- the sheet's layout ----

namespace {

constexpr int kSubjectTeachersRoom = 0;  // "课程 + 教师教室"
constexpr int kSubjectTeachers = 1;      // "课程 + 教师"
constexpr int kSubjectRoom = 2;          // "课程 + 教室"
constexpr int kSubjectOnly = 3;          // "只显示课程"
constexpr int kTeachersRoom = 4;         // "只显示教师教室"
constexpr int kTeachersOnly = 5;         // "只显示教师"

bool TwoLines(const std::string& text)
{
    return text.find('\n') != std::string::npos;
}

std::string FirstLine(const std::string& text)
{
    return WithoutBlanks(text.substr(0, text.find('\n')));
}

std::string SecondLine(const std::string& text)
{
    const std::size_t lineFeed = text.find('\n');
    return lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}

bool HasRoomInParentheses(const std::string& line)
{
    return SplitLesson("\n" + line).room.size() > 0;
}

bool IsSubject(const CScheduleTask& task, const MasterNames& names, const std::string& name)
{
    return MasterNames::Find(task.GetSubjectInfoList(), names.subjects, name) != nullptr;
}

bool IsRoom(const CScheduleTask& task, const MasterNames& names, const std::string& name)
{
    return MasterNames::Find(task.GetRoomInfoList(), names.rooms, WithoutSeat(WithoutBlanks(name))) != nullptr;
}

// Every teacher a line names is the task's.
bool AllTeachers(const CScheduleTask& task, const MasterNames& names, const std::string& line)
{
    const Lesson lesson = SplitLesson("\n" + line);
    const std::vector<std::string> teachers = TeacherNames(lesson, task.GetTeacherInfoList(), names.teachers);
    return !teachers.empty() && std::all_of(teachers.begin(), teachers.end(), [&](const std::string& name) {
        return MasterNames::Find(task.GetTeacherInfoList(), names.teachers, name) != nullptr;
    });
}

// A number where a name stands ("1e308", "12"): a cell the spreadsheet took for a number.
bool IsNumber(const std::string& name)
{
    if (name.empty() || !std::any_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    return end == name.data() + name.size() && error != std::errc::invalid_argument;
}

// Why a number that finds no object of the kind is no name of it.
std::string NumberMisfit(const CZemObjectList& list, const std::string& number, const std::string& kind)
{
    const NumberCellName read = ReadNumberCell(number, list);
    return read.several.empty() ? "“" + number + "”是数字，不是" + kind + "名称"
                                : SeveralNamesOfNumberText(kind, number, read.several);
}

// Two of the task's objects of a kind the lesson's name fits alike: the lesson is filed under neither.
std::string TwinsNamed(const CScheduleTask& task, const Lesson& lesson, const std::vector<std::string>& teachers)
{
    std::string twins = TwinNamesRefusal(task.GetSubjectInfoList(), lesson.subject, "课程");
    for (std::size_t i = 0; twins.empty() && i < teachers.size(); ++i)
        twins = TwinNamesRefusal(task.GetTeacherInfoList(), teachers[i], "教师");
    return twins.empty() ? TwinNamesRefusal(task.GetRoomInfoList(), lesson.room, "教室") : twins;
}

}  // namespace

std::string MasterLayout::Name() const
{
    if (const zem::CellLayout* layout = zem::FindCellLayout(0, cells))
        return layout->name;
    return "课程、换行、教师（教室）";
}

bool MasterLayout::TeachersFirst() const
{
    return cells == kTeachersRoom || cells == kTeachersOnly;
}

bool MasterLayout::NamesSubject(const std::string& text) const
{
    return !TeachersFirst() && (cells != kGrammar || TwoLines(text));
}

bool MasterLayout::ActivitiesOnOneLine() const
{
    return cells == kSubjectTeachersRoom || cells == kSubjectTeachers;
}

Lesson MasterLayout::Read(const std::string& text) const
{
    if (TeachersFirst()) {
        return SplitLesson("\n" + text);
    }
    if (cells == kSubjectRoom) {
        Lesson lesson;
        lesson.subject = FirstLine(text);
        lesson.room = WithoutSeat(WithoutBlanks(SecondLine(text)));
        return lesson;
    }
    return SplitLesson(text);
}

bool MasterLayout::IsActivity(const CScheduleTask& task, const MasterNames& names, const std::string& text, int half) const
{
    const std::string line = FirstLine(text);
    return ActivitiesOnOneLine() && half == 0 && !TwoLines(text) && !line.empty() && !subjects.count(line) &&
           !IsSubject(task, names, line);
}

std::string MasterLayout::Misfit(const CScheduleTask& task, const MasterNames& names, const std::string& text) const
{
    if (zem::RemoveBlanks(text).empty())
        return {};
    if (text.find('|') != std::string::npos)
        return "名称中有“|”";
    // Two rows joined by hand with the full-width bar: no name, and no week part either.
    if (text.find("｜") != std::string::npos)
        return "名称中有全角的“｜”，单双周的课请用“|”分开";
    const bool oneLine = cells == kSubjectOnly || TeachersFirst();
    if (oneLine && TwoLines(text))
        return "单元格有两行，这份总课表的单元格只有一行";
    const Lesson lesson = Read(text);
    // A first line of blanks alone under which teachers stand: a lesson whose subject is not said.
    if (lesson.subject.empty() && !TeachersFirst())
        return "第一行没有课程名称";
    // A number is a name where the task holds an object of that name, or one whose name is that
    // number; where several are, none is taken.
    if (!lesson.subject.empty() && IsNumber(lesson.subject) && !IsSubject(task, names, lesson.subject))
        return NumberMisfit(task.GetSubjectInfoList(), lesson.subject, "课程");
    const TeacherCut cut = CutTeacherNames(lesson, task.GetTeacherInfoList(), names.teachers);
    if (!cut.refusal.empty())
        return cut.refusal;
    for (const std::string& teacher : cut.names)
        if (IsNumber(teacher) && !MasterNames::Find(task.GetTeacherInfoList(), names.teachers, teacher))
            return NumberMisfit(task.GetTeacherInfoList(), teacher, "教师");
    if (std::string twins = TwinsNamed(task, lesson, cut.names); !twins.empty())
        return twins;
    if (TeachersFirst()) {
        const std::string line = WithoutBlanks(text);
        if (IsSubject(task, names, line) && !AllTeachers(task, names, text))
            return "“" + line + "”是课程，这份总课表的单元格写的是教师";
        return {};
    }
    // The subject comes first: a teacher's name there is a cell written the other way round.
    if (!IsSubject(task, names, lesson.subject) && !subjects.count(lesson.subject) &&
        AllTeachers(task, names, lesson.subject))
        return "“" + lesson.subject + "”是教师，这份总课表的单元格先写课程";
    return {};
}

MasterLayout ReadMasterLayout(const CMasterSheet& sheet, const CScheduleTask& task, const MasterNames& names,
                              bool selfStudyShown)
{
    MasterLayout layout;
    std::vector<std::string> parts;
    for (const MasterClassRow& row : sheet.ClassRows())
        ForEachPeriod(task.GetSchoolStructure(), selfStudyShown, row.cells, [&](const tagTABLE_NODE&, int, const std::string& text) {
            if (text.empty() || !UnreadableText(text).empty())
                return;
            parts.push_back(text);
            // The subjects the lessons of two lines name (a teacher's name written first is none).
            if (TwoLines(text) && (IsSubject(task, names, FirstLine(text)) || !AllTeachers(task, names, FirstLine(text))))
                layout.subjects.insert(FirstLine(text));
        });
    // The week parts by their lines and what of the task's they name. A line alone that names a
    // subject of the sheet's lessons of two lines is one of them without its teacher.
    std::size_t twoLines = 0, oneLine = 0, sheetSubjects = 0, subjectsAlone = 0, teachersAlone = 0, roomsSecond = 0;
    bool roomInParentheses = false, teacherRoom = false;
    for (const std::string& text : parts) {
        if (TwoLines(text)) {
            ++twoLines;
            const std::string second = SecondLine(text);
            roomInParentheses = roomInParentheses || HasRoomInParentheses(second);
            roomsSecond += IsRoom(task, names, second) && !AllTeachers(task, names, second);
            continue;
        }
        ++oneLine;
        const std::string line = WithoutBlanks(text);
        sheetSubjects += layout.subjects.count(line);
        if (IsSubject(task, names, line))
            ++subjectsAlone;
        else if (AllTeachers(task, names, text)) {
            ++teachersAlone;
            teacherRoom = teacherRoom || HasRoomInParentheses(text);
        }
    }
    if (twoLines + sheetSubjects > oneLine - sheetSubjects) {
        // Most cells name a subject and, on their second line, its teachers (and room) or its room.
        layout.cells = roomsSecond * 2 > twoLines ? kSubjectRoom : roomInParentheses ? kSubjectTeachersRoom : kSubjectTeachers;
        return layout;
    }
    // Most cells have one line: the task's teachers, or its subjects (with a room under some).
    if (teachersAlone > subjectsAlone && teachersAlone * 2 >= oneLine)
        layout.cells = teacherRoom ? kTeachersRoom : kTeachersOnly;
    else if (subjectsAlone * 2 >= oneLine && oneLine > 0)
        layout.cells = roomsSecond > 0 ? kSubjectRoom : kSubjectOnly;
    if (layout.cells != kSubjectRoom && layout.cells != MasterLayout::kGrammar)
        layout.subjects.clear();
    return layout;
}

std::string CellMisfit(const MasterLayout& layout, const CScheduleTask& task, const MasterNames& names,
                       const std::string& cell)
{
    if (std::string why = UnreadableText(cell); !why.empty())
        return why;
    for (const CellPart& part : CellParts(cell))
        if (std::string why = layout.Misfit(task, names, part.text); !why.empty())
            return why;
    return {};
}

}  // namespace zem::import
