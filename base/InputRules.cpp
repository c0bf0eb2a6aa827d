// The rule and setting sections of input.xml: fixed times, base settings, combined classes,
// presets, exclusive teachers, assistants, odd/even pairs and exclusive subjects.
#include "base/ScheduleTask.h"
#include "base/TaskXml.h"
#include "base/Utility.h"
#include "platform/Text.h"

namespace taskxml {
namespace {

// ---- writing ----

// Fixed times and presets: the slots as one "time" text, and the activities where the kind has them.
void WriteNodeLists(const CZemObjectList& list, pugi::xml_node input, const char* sectionName,
                    const char* elementName, bool withActivities)
{
    // Each call appends a new section, and its objects go out in the order ObjectsInOrder yields
    // them.
    pugi::xml_node section = Append(input, sectionName);
    for (const CNodeListObject* object : ObjectsInOrder<CNodeListObject>(list)) {
        pugi::xml_node element = Append(section, elementName);
        SetAttribute(element, "id", object->GetId());
        // The slots go out as the text GetAllFixedTime builds; ReadFixedTimes parses the same
        // attribute back with ReadFixedTimeFromString.
        SetAttribute(element, "time", object->GetAllFixedTime());
        SetAttribute(element, "index", object->GetIndex());
        // The cast is null for any object not derived from CFixedTimeOfObject, so such objects
        // write no activities even when withActivities is true. An empty activity map writes no
        // Activities child either, and the reader handles that by reading activities only when the
        // child is found.
        const auto* fixed = dynamic_cast<const CFixedTimeOfObject*>(object);
        if (withActivities && fixed && !fixed->GetActivities().GetMap().empty())
            WriteActivities(element, fixed->GetActivities());
    }
}

// A list whose objects hold an array of ids, one child element per id.
template <class T, class Ids>
void WriteIdArrays(const CZemObjectList& list, pugi::xml_node input, const char* sectionName, const char* elementName,
                   const char* childName, Ids&& ids)
{
    pugi::xml_node section = Append(input, sectionName);
    for (const T* object : ObjectsInOrder<T>(list)) {
        pugi::xml_node element = Append(section, elementName);
        SetAttribute(element, "id", object->GetId());
        SetAttribute(element, "index", object->GetIndex());
        // `ids` returns the object's array of ids. Each id becomes one childName element with the
        // id as its text. MemberTexts reads these back by position and ignores the element name.
        for (const std::string& id : ids(*object))
            AppendText(element, childName, id);
    }
}

void WriteBaseSetting(const CTaskSetting& setting, pugi::xml_node input)
{
    pugi::xml_node section = Append(input, "BaseSetting");
    // Each flag goes out as a child element holding "1" or "0". ReadBaseSetting accepts that form,
    // or an attribute of the section.
    AppendText(section, "StrictDistribution", setting.GetStrictDistribution() ? "1" : "0");
    AppendText(section, "SortByMainCourseType", setting.GetSortByMainCourseType() ? "1" : "0");
    AppendText(section, "ConcentrateByTeacher", setting.GetConcentrateByTeacher() ? "1" : "0");
    AppendText(section, "ConcentrateSelfstudy", setting.GetConcentrateSelfstudy() ? "1" : "0");
}

// ---- reading ----

// Rules are small; no school has this many of any kind.
constexpr std::size_t kMaxRules = 20000;
// This name and kMaxRules are handed to ReadObjects for every rule section read here.
constexpr const char* kRules = "规则";

template <class T, class Fill>
void ReadRuleList(const SectionIndex& sections, const char* sectionName, CZemObjectList& list, Fill&& fill)
{
    // When the file has no such section, the list is left as it was.
    if (pugi::xml_node section = sections.Find(sectionName))
        ReadObjects<T>(section, list, kRules, kMaxRules, fill);
}

template <class T>
void ReadFixedTimes(const SectionIndex& sections, const char* sectionName, CZemObjectList& list, bool withActivities)
{
    ReadRuleList<T>(sections, sectionName, list, [&](T& fixed, pugi::xml_node element) {
        fixed.SetId(Required(element, "id"));
        fixed.ReadFixedTimeFromString(Required(element, "time"));
        fixed.SetIndex(RequiredIndex(element));
        // Subject and course fixed times are read without activities, matching WriteRuleSections,
        // which writes them with withActivities false.
        if (!withActivities)
            return;
        // Without an Activities child, the object's activities stay as they were.
        if (pugi::xml_node activities = FindChild(element, "Activities"))
            ReadActivities(activities, fixed.GetActivities());
    });
}

// The texts of every element child, whatever its name.
std::vector<std::string> MemberTexts(pugi::xml_node element)
{
    std::vector<std::string> texts;
    // Only element children are visited, and their names are ignored, so CourseId, TeacherId and
    // SubjectId children all read the same way.
    ForEachElement(element, [&](pugi::xml_node child) { texts.push_back(ElementText(child)); });
    return texts;
}

// A list whose objects hold an array of ids: the texts of every element child, whatever its
// name, in order. False when the file has no such section.
template <class T, class Ids>
bool ReadIdArrays(const SectionIndex& sections, const char* sectionName, CZemObjectList& list, Ids&& ids)
{
    pugi::xml_node section = sections.Find(sectionName);
    if (!section)
        return false;
    ReadObjects<T>(section, list, kRules, kMaxRules, [&](T& object, pugi::xml_node element) {
        object.SetId(Required(element, "id"));
        object.SetIndex(RequiredIndex(element));
        // `ids` returns a reference to the object's own array, so this assignment replaces the
        // whole array with the file's texts.
        ids(object) = MemberTexts(element);
    });
    // Returning true lets the caller rebuild maps derived from the list only when the section was
    // actually read.
    return true;
}

// Each setting keeps its value unless the file names it: as a child element, or, in files that
// describe the settings that way, as an attribute of the section.
void ReadBaseSetting(CTaskSetting& setting, pugi::xml_node section)
{
    // A child element takes precedence over a section attribute of the same name. When neither is
    // present, the setter is not called.
    auto read = [&](const char* name, void (CTaskSetting::*set)(bool)) {
        if (pugi::xml_node child = FindChild(section, name))
            (setting.*set)(Flag(ElementText(child)));
        else if (HasAttribute(section, name))
            (setting.*set)(Flag(section.attribute(name).value()));
    };
    read("StrictDistribution", &CTaskSetting::SetStrictDistribution);
    read("SortByMainCourseType", &CTaskSetting::SetSortByMainCourseType);
    read("ConcentrateByTeacher", &CTaskSetting::SetConcentrateByTeacher);
    read("ConcentrateSelfstudy", &CTaskSetting::SetConcentrateSelfstudy);
}

}  // namespace

void WriteRuleSections(CScheduleTask& task, pugi::xml_node input)
{
    // Sections are written in a fixed order. The reader looks each one up by name through
    // SectionIndex, so reading does not depend on this order.
    WriteNodeLists(task.GetFixedTimeOfTeacherList(), input, "FixedTimeOfTeacher", "FixedTime", true);
    WriteNodeLists(task.GetFixedTimeOfTeacherGroupList(), input, "FixedTimeOfTeacherGroup", "FixedTime", true);
    WriteNodeLists(task.GetFixedTimeOfClassList(), input, "FixedTimeOfClass", "FixedTime", true);
    WriteNodeLists(task.GetFixedTimeOfSubjectList(), input, "FixedTimeOfSubject", "FixedTime", false);
    WriteNodeLists(task.GetFixedTimeOfCourseList(), input, "FixedTimeOfCourse", "FixedTime", false);
    WriteBaseSetting(task.GetTaskSetting(), input);
    WriteIdArrays<CCombineClass>(task.GetCombineCourseList(), input, "CombineCourseInfo", "CombineCourse", "CourseId",
                                 [](const CCombineClass& cc) -> const auto& { return cc.GetCombineCourse(); });

    // Presets are written as plain node lists with no activities, matching how ReadRuleSections
    // reads them.
    WriteNodeLists(task.GetCoursePresetList(), input, "CoursePreset", "Preset", false);

    WriteIdArrays<CMutexOfTeacher>(task.GetMutexOfTeacherList(), input, "MutexTeacherInfo", "MutexTeacher", "TeacherId",
                                   [](const CMutexOfTeacher& rule) -> const auto& { return rule.GetMutexTeachers(); });
    WriteIdArrays<CCourseAssistant>(task.GetAssistantList(), input, "AssistantInfo", "Assistant", "TeacherId",
                                    [](const CCourseAssistant& entry) -> const auto& { return entry.GetAssistants(); });

    // Odd/even teams have no child elements: their odd and even members are attributes beside id
    // and index.
    pugi::xml_node teams = Append(input, "OETeamInfo");
    for (const COETeam* team : ObjectsInOrder<COETeam>(task.GetOETeamList())) {
        pugi::xml_node element = Append(teams, "OETeam");
        SetAttribute(element, "id", team->GetId());
        SetAttribute(element, "odd", team->GetOdd());
        SetAttribute(element, "even", team->GetEven());
        SetAttribute(element, "index", team->GetIndex());
    }

    WriteIdArrays<CMutexSubject>(task.GetMutexSubjectList(), input, "MutexSubjectInfo", "MutexSubject", "SubjectId",
                                 [](const CMutexSubject& rule) -> const auto& { return rule.GetSubjectArray(); });
}

void ReadRuleSections(CScheduleTask& task, const pugi::xml_document& doc)
{
    // A file of an older version lacks some of these sections: one walk finds them all.
    const SectionIndex sections(doc, "Input");
    ReadFixedTimes<CFixedTimeOfTeacher>(sections, "FixedTimeOfTeacher", task.GetFixedTimeOfTeacherList(), true);
    ReadFixedTimes<CFixedTimeOfTeacherGroup>(sections, "FixedTimeOfTeacherGroup", task.GetFixedTimeOfTeacherGroupList(), true);
    ReadFixedTimes<CFixedTimeOfClass>(sections, "FixedTimeOfClass", task.GetFixedTimeOfClassList(), true);
    ReadFixedTimes<CFixedTimeOfSubject>(sections, "FixedTimeOfSubject", task.GetFixedTimeOfSubjectList(), false);
    ReadFixedTimes<CFixedTimeOfCourse>(sections, "FixedTimeOfCourse", task.GetFixedTimeOfCourseList(), false);

    if (pugi::xml_node section = sections.Find("BaseSetting"))
        ReadBaseSetting(task.GetTaskSetting(), section);

    // ReBuildCourseMap runs only when the section was read. Otherwise the list and its map stay as
    // they were.
    if (ReadIdArrays<CCombineClass>(sections, "CombineCourseInfo", task.GetCombineCourseList(),
                                    [](CCombineClass& cc) -> auto& { return cc.GetCombineCourse(); }))
        task.GetCombineCourseList().ReBuildCourseMap();

    // Presets take only id, time and index, as WriteNodeLists writes them with withActivities
    // false.
    ReadRuleList<CCoursePreset>(sections, "CoursePreset", task.GetCoursePresetList(),
                                [](CCoursePreset& preset, pugi::xml_node element) {
                                    preset.SetId(Required(element, "id"));
                                    preset.ReadFixedTimeFromString(Required(element, "time"));
                                    preset.SetIndex(RequiredIndex(element));
                                });

    // Like the combined classes, the per-teacher map is rebuilt only after the section has been
    // read.
    if (ReadIdArrays<CMutexOfTeacher>(sections, "MutexTeacherInfo", task.GetMutexOfTeacherList(),
                                      [](CMutexOfTeacher& rule) -> auto& { return rule.GetMutexTeachers(); }))
        task.GetMutexOfTeacherList().RebuildEachTeacherMap();
    ReadIdArrays<CCourseAssistant>(sections, "AssistantInfo", task.GetAssistantList(),
                                   [](CCourseAssistant& entry) -> auto& { return entry.GetAssistants(); });

    ReadRuleList<COETeam>(sections, "OETeamInfo", task.GetOETeamList(), [](COETeam& team, pugi::xml_node element) {
        team.SetId(Required(element, "id"));
        // Reading even into a local fixes that it is read before odd. As two arguments of one
        // call, their order of evaluation would be unspecified, and that order decides which
        // missing attribute Required meets first.
        const std::string even = Required(element, "even");
        team.Set(Required(element, "odd"), even);
        team.SetIndex(RequiredIndex(element));
    });

    ReadRuleList<CMutexSubject>(sections, "MutexSubjectInfo", task.GetMutexSubjectList(),
                                [](CMutexSubject& rule, pugi::xml_node element) {
                                    rule.SetId(Required(element, "id"));
                                    rule.SetIndex(RequiredIndex(element));
                                    // The subject array is replaced through Reset rather than
                                    // through a reference, so this list uses ReadRuleList rather
                                    // than ReadIdArrays.
                                    rule.Reset(MemberTexts(element));
                                });
}

}  // namespace taskxml
