#pragma once
// The task's subjects, teachers and rooms as the names of a sheet find them, for the count of what an
// import would add and for the import alike.
#include "app/output/import/ReverseImportSheet.h"
#include "base/ScheduleTask.h"
#include "base/ZemObject.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zem::import {

using NameIndex = std::map<std::string, CZemObject*>;

struct MasterNames {
    explicit MasterNames(const CScheduleTask& task)
    {
        Index<CSubjectInfo>(task.GetSubjectInfoList(), subjects);
        Index<CTeacherInfo>(task.GetTeacherInfoList(), teachers);
        Index<CRoomInfo>(task.GetRoomInfoList(), rooms);
        for (CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(task.GetTeacherInfoList()))
            teacherShortNames.emplace(teacher->GetShortName(), teacher);
    }

    // Every teacher a name may mean, as Find chooses first: the one of that name, then those of that
    // short name in display order (two teachers may share a short name).
    std::vector<CZemObject*> TeachersNamed(const CZemObjectList& list, const std::string& name) const
    {
        std::vector<CZemObject*> found;
        if (CZemObject* named = list.FindByName(name))
            found.push_back(named);
        const auto [first, last] = teacherShortNames.equal_range(name);
        for (auto it = first; it != last; ++it)
            if (std::find(found.begin(), found.end(), it->second) == found.end())
                found.push_back(it->second);
        return found;
    }

    // The object of the name, else of the short name (the first in display order): a sheet of
    // short names, as the program writes by default, finds the task's objects.
    static CZemObject* Find(const CZemObjectList& list, const NameIndex& shortNames, const std::string& name)
    {
        if (CZemObject* found = list.FindByName(name))
            return found;
        const auto found = shortNames.find(name);
        return found == shortNames.end() ? nullptr : found->second;
    }

    // Short names of the objects the task held when the import began.
    NameIndex subjects, teachers, rooms;
    std::multimap<std::string, CZemObject*> teacherShortNames;

private:
    template <class T>
    static void Index(const CZemObjectList& list, NameIndex& out)
    {
        for (T* object : ObjectsInOrder<T>(list))
            out.emplace(object->GetShortName(), object);
    }
};

bool IsOneCharacter(const std::string& name);
// The teachers of a lesson: a blank parts them, but a name written with blanks ("张 三", padded
// to line up with longer names) stays one unless its pieces are the task's teachers.
std::vector<std::string> TeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames);
// Whether a cell is an activity of the class rather than a lesson: one line that names no subject
// of the task nor of the sheet's lessons, in a sheet whose lessons name their teachers.
bool IsActivity(const Lesson& lesson, int half, const CMasterSheet& sheet, const CScheduleTask& task,
                const NameIndex& subjects);
// Whether a line of teachers (and room) names a teacher of the task.
bool NamesTeacher(const CScheduleTask& task, const MasterNames& names, const std::string& line);

}  // namespace zem::import
