#pragma once
// The task's subjects, teachers and rooms as the names of a sheet find them, for the count of what an
// import would add and for the import alike.
#include "app/output/import/ReverseImportSheet.h"
#include "app/shared/Vocabulary.h"
#include "base/ScheduleTask.h"
#include "base/ZemObject.h"
#include "platform/NameText.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zem::import {

// Objects by the key of a name of theirs (zem::NameKey).
using NameIndex = std::map<std::string, CZemObject*>;

struct MasterNames {
    explicit MasterNames(const CScheduleTask& task)
    {
        Index<CSubjectInfo>(task.GetSubjectInfoList(), subjects);
        Index<CTeacherInfo>(task.GetTeacherInfoList(), teachers);
        Index<CRoomInfo>(task.GetRoomInfoList(), rooms);
        for (CTeacherInfo* teacher : ObjectsInOrder<CTeacherInfo>(task.GetTeacherInfoList()))
            teacherShortNames.emplace(teacher->GetShortNameKey(), teacher);
    }

    // Every teacher a name may mean, as Find chooses first: the one of that name, then those of that
    // short name in display order (two teachers may share a short name).
    std::vector<CZemObject*> TeachersNamed(const CZemObjectList& list, const std::string& name) const
    {
        std::vector<CZemObject*> found;
        const std::string key = zem::NameKey(name);
        if (CZemObject* named = Named(list, name, key))
            found.push_back(named);
        const auto [first, last] = teacherShortNames.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (std::find(found.begin(), found.end(), it->second) == found.end())
                found.push_back(it->second);
        return found;
    }

    // The object of the name, else of the short name (the first in display order): a sheet of
    // short names, as the program writes by default, finds the task's objects. Names are one as
    // every import reads them (zem::NameKey).
    static CZemObject* Find(const CZemObjectList& list, const NameIndex& shortNames, const std::string& name)
    {
        if (CZemObject* found = list.FindByName(name))
            return found;
        const std::string key = zem::NameKey(name);
        if (CZemObject* found = Named(list, name, key))
            return found;
        const auto found = shortNames.find(key);
        if (found != shortNames.end())
            return found->second;
        // A number where a name stands: the cell the spreadsheet took for one ("01" kept as 1).
        const NumberCellName number = ReadNumberCell(name, list);
        return number.name != name ? list.FindByName(number.name) : nullptr;
    }
    // The name of the object a name finds as a number cell ("01" for 1); else the name itself.
    static std::string NumberNamed(const CZemObjectList& list, const NameIndex& shortNames, const std::string& name)
    {
        if (::NumberKey(name).empty())
            return name;
        const std::string key = zem::NameKey(name);
        if (Named(list, name, key) || shortNames.count(key))
            return name;
        return ReadNumberCell(name, list).name;
    }
    // The object of the name as written, else the first whose name is one with it (`key` is the
    // name's).
    static CZemObject* Named(const CZemObjectList& list, const std::string& name, const std::string& key)
    {
        if (CZemObject* found = list.FindByName(name))
            return found;
        const std::vector<CZemObject*> alike = list.FindAllByNameKey(key);
        return alike.empty() ? nullptr : alike.front();
    }

    // Short names of the objects the task held when the import began.
    NameIndex subjects, teachers, rooms;
    std::multimap<std::string, CZemObject*> teacherShortNames;

private:
    template <class T>
    static void Index(const CZemObjectList& list, NameIndex& out)
    {
        for (T* object : ObjectsInOrder<T>(list))
            out.emplace(object->GetShortNameKey(), object);
    }
};

bool IsOneCharacter(const std::string& name);
// The teachers of a lesson, cut where the task's teachers' names fit it (CutTeachers).
TeacherCut CutTeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames);
std::vector<std::string> TeacherNames(const Lesson& lesson, const CZemObjectList& teachers, const NameIndex& shortNames);

// How the sheet writes its lesson cells, decided once for the whole sheet from what most of them
// show: one of the program's class cell layouts, recognised by the cells' lines and the task's
// names they match, or the grammar of a sheet of no other shape (the subject, a line feed, the
// teachers and the room in parentheses; a line alone a subject).
struct MasterLayout {
    static constexpr int kGrammar = -1;
    int cells = kGrammar;  // the class cell layout (base/CellLayouts.h), or kGrammar
    // The subjects the sheet's lessons of two lines name: a line alone of one of them is a lesson.
    std::set<std::string> subjects;

    // What the preview says it read: the layout's name, or the grammar.
    std::string Name() const;
    bool TeachersFirst() const;
    // Lessons on two lines, activities on one: a line alone that names no subject is an activity.
    bool ActivitiesOnOneLine() const;
    // Whether the week part names its subject for certain: in a layout of the program's that puts
    // the subject first, or on the first of two lines; a line alone of a sheet of no known layout
    // may be a teacher the task does not know.
    bool NamesSubject(const std::string& text) const;
    // What a week part of a cell names, read by the layout.
    Lesson Read(const std::string& text) const;
    // Empty when the week part fits the layout; else why it is not imported.
    std::string Misfit(const CScheduleTask& task, const MasterNames& names, const std::string& text) const;
    // Whether the week part is an activity of the class rather than a lesson.
    bool IsActivity(const CScheduleTask& task, const MasterNames& names, const std::string& text, int half) const;
};
MasterLayout ReadMasterLayout(const CMasterSheet& sheet, const CScheduleTask& task, const MasterNames& names,
                              bool selfStudyShown);
// A cell's misfit: the first of its week parts that does not fit, or empty.
std::string CellMisfit(const MasterLayout& layout, const CScheduleTask& task, const MasterNames& names,
                       const std::string& cell);

}  // namespace zem::import
