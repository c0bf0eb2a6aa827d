#pragma once
// What opening does after the XML reader dropped the characters XML forbids that earlier builds
// wrote into a task's files: an id the drop would make empty or equal to another id of the file
// gets a fresh one, the same in every place that named it and in every file, so no two objects
// join and no reference changes hands; a name it would leave empty or equal by NameKey to another of its kind
// gets a visible mark; and one message names each change, old form and new. Internal to the library.
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

class CScheduleTask;
class CCourseInfo;

namespace taskxml {


// One change a repair made, for the message at opening.
struct RepairNote {
    enum class What { Id, Name, Other };
    What what = What::Other;
    pugi::xml_node element;
    std::string attribute;  // empty for the element's text
    std::string original;   // as the file held it
    std::string now;        // as the task holds it
    std::string reason;     // why it is not simply the text without the characters; empty when it is
};

// input.xml, before it is read: every id and name the drop changed takes its form (see above) in
// the document. The notes of every change, in document order.
std::vector<RepairNote> RepairInput(const std::vector<zem::XmlRepair>& repairs, pugi::xml_document& doc);

// output.xml, before it is read: each class, plan and room id that lost characters names the object
// the task's reading of input.xml gave the id's fresh form, where the task holds one; else the text
// without the characters names it, as a build wrote it that dropped them alone.
void RepairOutput(const std::vector<zem::XmlRepair>& repairs, const CScheduleTask& task);

// An invigilation file, before it is read: each teacher and subject id as RepairOutput takes a
// plan's (none followed without the task). The notes of the other changes.
std::vector<RepairNote> RepairProctor(const std::vector<zem::XmlRepair>& repairs, const CScheduleTask* task);

// The warning at opening that names each change, by kind and name, old form and new; empty for
// none. With the task, a plan is named by its class, subject and teacher.
std::string RepairNotesText(const std::string& path, const std::vector<RepairNote>& notes,
                            const CScheduleTask* task = nullptr);
void ShowRepairNotes(const std::string& path, const std::vector<RepairNote>& notes, const CScheduleTask* task = nullptr);

// A plan for a message: its kind, then its class, subject and teacher, "？" for one the task lacks:
// 教学计划“初一(1)班 数学 张三”.
std::string PlanText(const CScheduleTask& task, const CCourseInfo& course);

}  // namespace taskxml
