// The task's names as a sheet's cells find them: its teachers and the subjects of its activities.
#include "app/output/import/ReverseImportNames.h"

#include "platform/Text.h"

namespace zem::import {

bool IsOneCharacter(const std::string& name)
{
    return !name.empty() && zem::Utf8CharLength(name, 0) == name.size();
}

std::vector<std::string> TeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames)
{
    const std::vector<std::string>& parts = lesson.teachers;
    if (parts.size() < 2)
        return parts;
    auto known = [&](const std::string& name) { return MasterNames::Find(teachers, shortNames, name) != nullptr; };
    if (std::all_of(parts.begin(), parts.end(), known))
        return parts;
    std::string joined;
    for (const std::string& part : parts)
        joined += part;
    if (known(joined) || std::all_of(parts.begin(), parts.end(), IsOneCharacter))
        return {joined};
    return parts;
}

bool IsActivity(const Lesson& lesson, int half, const CMasterSheet& sheet, const CScheduleTask& task,
                const NameIndex& subjects)
{
    return sheet.HasTeacherLines() && half == 0 && !lesson.teacherLine && !lesson.subject.empty() &&
           !sheet.TeachesSubject(lesson.subject) && !MasterNames::Find(task.GetSubjectInfoList(), subjects, lesson.subject);
}

bool NamesTeacher(const CScheduleTask& task, const MasterNames& names, const std::string& line)
{
    const std::vector<std::string> teachers = SplitLesson("\n" + line).teachers;
    return std::any_of(teachers.begin(), teachers.end(), [&](const std::string& name) {
        return MasterNames::Find(task.GetTeacherInfoList(), names.teachers, name) != nullptr;
    });
}

}  // namespace zem::import
