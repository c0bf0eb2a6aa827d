#include "base/TaskXmlRepair.h"

#include "base/Log.h"
#include "base/ScheduleTask.h"
#include "base/TaskXml.h"
#include "base/Utility.h"
#include "platform/Hooks.h"
#include "platform/NameText.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace taskxml {
namespace {

// Where the task's files hold ids: the attributes of each element that name an object. An "id"
// of the elements that own one is the object's own; the others name an object held elsewhere.
struct IdAttributes {
    std::string_view element;
    std::array<const char*, 5> attributes;
    bool ownsId;
};
constexpr IdAttributes kIdAttributes[] = {
    {"Subject", {"id"}, true},
    {"Teacher", {"id"}, true},
    {"TeacherGroup", {"id"}, true},
    {"Class", {"id"}, true},
    {"Room", {"id"}, true},
    {"Course", {"id", "class", "subject", "teacher", "roomparam"}, true},
    {"CombineCourse", {"id"}, true},
    {"OETeam", {"id", "odd", "even"}, true},
    {"MutexSubject", {"id"}, true},
    {"FixedTime", {"id"}, false},
    {"Preset", {"id"}, false},
    {"MutexTeacher", {"id"}, false},
    {"Assistant", {"id"}, false},
    {"Item", {"course", "room"}, false},  // output.xml's lessons
};
// The elements whose element children each hold an id as their text.
constexpr std::string_view kIdLists[] = {"TeacherGroup", "CombineCourse", "MutexTeacher", "Assistant", "MutexSubject"};

// The objects whose names the user reads and tells apart, with the kind's word for messages; the
// rule objects owning ids have no name and are named by their kind alone.
constexpr std::pair<std::string_view, const char*> kKinds[] = {
    {"Subject", "课程"},       {"Teacher", "教师"},   {"Class", "班级"},       {"Room", "教室"},
    {"TeacherGroup", "教师组"}, {"Activity", "活动"},  {"Name", "节次名称"},    {"CombineCourse", "合班"},
    {"OETeam", "单双周"},      {"MutexSubject", "互斥课程"}, {"Course", "教学计划"}};
constexpr std::size_t kNamedKinds = 5;  // the first ones: names unique within their kind
// The words for the other attributes a user reads.
constexpr std::pair<std::string_view, const char*> kAttributeWords[] = {{"shortname", "简称"}, {"headteacher", "班主任"}};

// A name the repair left empty is given this, so that it can be read, found and told apart.
constexpr const char* kUnnamed = "未命名";

const IdAttributes* IdAttributesOf(std::string_view element)
{
    const auto found = std::find_if(std::begin(kIdAttributes), std::end(kIdAttributes),
                                    [&](const IdAttributes& a) { return a.element == element; });
    return found == std::end(kIdAttributes) ? nullptr : found;
}

bool HoldsIdAttribute(pugi::xml_node element, std::string_view attribute)
{
    const IdAttributes* ids = IdAttributesOf(element.name());
    return ids && std::any_of(ids->attributes.begin(), ids->attributes.end(),
                              [&](const char* name) { return name && attribute == name; });
}

bool HoldsIdText(pugi::xml_node element)
{
    const std::string_view parent = element.parent().name();
    return element.type() == pugi::node_element &&
           std::find(std::begin(kIdLists), std::end(kIdLists), parent) != std::end(kIdLists);
}

bool IsIdPlace(const zem::XmlRepair& repair)
{
    return repair.attribute.empty() ? HoldsIdText(repair.element) && repair.text
                                    : HoldsIdAttribute(repair.element, repair.attribute);
}

const char* KindOf(std::string_view element, bool namedOnly)
{
    const auto* end = namedOnly ? std::begin(kKinds) + kNamedKinds : std::end(kKinds);
    const auto* kind = std::find_if(std::begin(kKinds), end, [&](const auto& k) { return k.first == element; });
    return kind == end ? nullptr : kind->second;
}

bool IsNamePlace(const zem::XmlRepair& repair)
{
    return repair.attribute == "name" && KindOf(repair.element.name(), true);
}

// A place of a value in the document: an element and its attribute, or no attribute for its text.
using Place = std::pair<pugi::xml_node, std::string>;

// Every id the document holds in a place no repair changed: a repaired id may not take one of these.
std::unordered_set<std::string> CleanIds(const pugi::xml_document& doc, const std::set<Place>& repaired)
{
    struct Walker : pugi::xml_tree_walker {
        const std::set<Place>* repaired = nullptr;
        std::unordered_set<std::string> ids;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element)
                return true;
            if (const IdAttributes* places = IdAttributesOf(node.name()))
                for (const char* name : places->attributes)
                    if (name && node.attribute(name) && !repaired->count({node, name}))
                        ids.insert(node.attribute(name).value());
            if (HoldsIdText(node) && !repaired->count({node, {}}))
                ids.insert(ElementText(node));
            return true;
        }
    } walker;
    walker.repaired = &repaired;
    pugi::xml_node root = doc;  // a handle: the walk changes nothing
    root.traverse(walker);
    return std::move(walker.ids);
}

// The value a repair changed, as the document now holds it, and setting it.
std::string Value(const zem::XmlRepair& repair)
{
    return repair.attribute.empty() ? std::string(zem::Trim(repair.text.value()))
                                    : repair.element.attribute(repair.attribute.c_str()).value();
}

void SetValue(const zem::XmlRepair& repair, const std::string& value)
{
    // The handles name nodes of the document, which changes through them.
    if (pugi::xml_node text = repair.text; repair.attribute.empty())
        text.set_value(value.c_str());
    else
        repair.element.attribute(repair.attribute.c_str()).set_value(value.c_str());
}

// The id as the file held it: the key of every place that named it.
std::string OriginalId(const zem::XmlRepair& repair)
{
    return repair.attribute.empty() ? std::string(zem::Trim(repair.original)) : repair.original;
}

// The fresh form of an id as the file held it, 32 hexadecimal digits as the ids of new objects:
// the same from every reading of the same text, so that output.xml, the invigilation files and a
// copy of the task find the object by it, also once input.xml was saved with it. `attempt` counts
// the forms another id of the file had taken already.
std::string FreshId(std::string_view original, int attempt)
{
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t halves[2] = {0xcbf29ce484222325ULL, 0x6c62272e07bb0142ULL};
    for (int half = 0; half < 2; ++half) {
        std::uint64_t& h = halves[half];
        for (const unsigned char c : original)
            h = (h ^ c) * kPrime;
        h = (h ^ static_cast<unsigned>(attempt + half)) * kPrime;
    }
    return zem::Format("%016llx%016llx", static_cast<unsigned long long>(halves[0]),
                       static_cast<unsigned long long>(halves[1]));
}

// How many fresh forms a follower of an id tries: one file would need that many ids whose fresh
// forms meet before a later one went unfound.
constexpr int kFreshAttempts = 8;

// Gives each id a repair changed the form the task keeps: the text without the characters, or a
// fresh id where that is empty or another id of the file; the same for every place that named it.
class IdRepair {
public:
    IdRepair(const pugi::xml_document& doc, const std::set<Place>& repaired) : m_clean(CleanIds(doc, repaired)) {}

    // The reason the id did not simply lose the characters; empty when it did.
    std::string Repair(const zem::XmlRepair& repair)
    {
        const std::string original = OriginalId(repair);
        auto [at, added] = m_ids.try_emplace(original);
        std::string& now = at->second;
        if (added) {
            now = Value(repair);
            if (now.empty() || m_clean.count(now) || m_taken.count(now)) {
                m_reasons[original] = now.empty() ? "删去后编号为空，已换用新编号" : "删去后与另一编号相同，已换用新编号";
                int attempt = 0;
                do
                    now = FreshId(original, attempt++);
                while (m_clean.count(now) || m_taken.count(now));
            }
            m_taken.insert(now);
        }
        SetValue(repair, now);
        const auto reason = m_reasons.find(original);
        return reason == m_reasons.end() ? std::string() : reason->second;
    }

private:
    std::unordered_set<std::string> m_clean;
    std::unordered_set<std::string> m_taken;  // given to repaired ids
    std::map<std::string, std::string> m_reasons;
    std::map<std::string, std::string> m_ids;  // as the file held them, to now
};

// Marks names a repair left empty or equal by NameKey to another of the same kind in the same list.
class NameRepair {
public:
    explicit NameRepair(const std::set<Place>& repaired) : m_repaired(repaired) {}

    std::string Repair(const zem::XmlRepair& repair, std::string& reason)
    {
        std::set<std::string>& taken = TakenIn(repair.element);
        const std::string dropped = Value(repair);
        std::string base = dropped;
        if (zem::NameKey(base).empty()) {
            base = kUnnamed;
            reason = "删去后名称为空";
        }
        std::string name = base;
        for (int n = 2; taken.count(zem::NameKey(name)); ++n) {
            name = zem::Format("%s#%d", base.c_str(), n);
            if (reason.empty())
                reason = zem::Format("删去后与另一%s同名", KindOf(repair.element.name(), true));
        }
        taken.insert(zem::NameKey(name));
        SetValue(repair, name);
        return name;
    }

private:
    // The keys of the names of the element's kind in its list that no repair changed.
    std::set<std::string>& TakenIn(pugi::xml_node element)
    {
        const pugi::xml_node list = element.parent();
        auto [at, added] = m_taken.try_emplace(list);
        if (added)
            for (pugi::xml_node other : list.children(element.name()))
                if (!m_repaired.count({other, "name"}))
                    at->second.insert(zem::NameKey(other.attribute("name").value()));
        return at->second;
    }

    const std::set<Place>& m_repaired;
    std::map<pugi::xml_node, std::set<std::string>> m_taken;
};

// Gives the id at the repair's place the fresh form input.xml's reading gave it, where `exists`
// finds an object of that id; else it keeps the text without the characters.
void FollowRepairedId(const zem::XmlRepair& repair, const std::function<bool(const std::string&)>& exists)
{
    for (int attempt = 0; attempt < kFreshAttempts; ++attempt)
        if (std::string fresh = FreshId(OriginalId(repair), attempt); exists(fresh)) {
            SetValue(repair, fresh);
            return;
        }
}

// The text as the file held it, each character XML forbids shown as the reference the file holds.
std::string Shown(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t bad = zem::FirstXmlForbidden(text.substr(at));
        if (bad == std::string_view::npos) {
            shown.append(text.substr(at));
            break;
        }
        shown.append(text.substr(at, bad));
        std::size_t length = 0;
        const long c = zem::Utf8CodePoint(text, at + bad, length);
        shown += c < 0x20 ? zem::Format("&#%02ld;", c) : zem::Format("&#x%lX;", c);
        at += bad + std::max<std::size_t>(length, 1);
    }
    return shown;
}

// "班级“初一(1)班”", "教学计划“初一(1)班 数学 张三”", or the element's name for a kind without a word.
std::string ObjectText(pugi::xml_node element, const CScheduleTask* task)
{
    const std::string_view tag = element.name();
    if (tag == "Course" && task)
        if (const CCourseInfo* course = task->FindCourse(element.attribute("id").value()))
            return PlanText(*task, *course);
    const char* kind = KindOf(tag, false);
    const std::string name = element.attribute("name").value();
    const std::string text = kind ? kind : std::string(tag);
    return name.empty() ? text : text + "“" + name + "”";
}

std::string NoteLine(const RepairNote& note, const CScheduleTask* task)
{
    const std::string change = "“" + Shown(note.original) + "”改为“" + note.now + "”";
    std::string line;
    if (note.what == RepairNote::What::Id) {
        line = ObjectText(note.element, task) + "的编号" + change;
    } else if (note.attribute.empty() || note.attribute == "name") {
        const char* kind = KindOf(note.element.name(), false);
        line = (kind ? kind : note.element.name()) + change;
    } else {
        const auto* word = std::find_if(std::begin(kAttributeWords), std::end(kAttributeWords),
                                        [&](const auto& w) { return w.first == note.attribute; });
        line = ObjectText(note.element, task) + "的" +
               (word != std::end(kAttributeWords) ? std::string(word->second) : " " + note.attribute + " ") + change;
    }
    return note.reason.empty() ? line : line + "（" + note.reason + "）";
}

}  // namespace

std::vector<RepairNote> RepairInput(const std::vector<zem::XmlRepair>& repairs, pugi::xml_document& doc)
{
    std::vector<RepairNote> notes;
    if (repairs.empty())
        return notes;
    std::set<Place> repaired;
    for (const zem::XmlRepair& repair : repairs)
        repaired.insert({repair.element, repair.attribute});
    std::optional<IdRepair> idRepair;
    NameRepair nameRepair(repaired);
    // The name's form as the file held it, for a short name that held the same.
    std::map<pugi::xml_node, std::pair<std::string, std::string>> names;
    std::map<std::string, std::string> teachers;  // a teacher's name as the file held it, and now
    for (const zem::XmlRepair& repair : repairs) {
        RepairNote note{RepairNote::What::Other, repair.element, repair.attribute, repair.original, Value(repair), {}};
        if (IsIdPlace(repair)) {
            if (!idRepair)
                idRepair.emplace(doc, repaired);
            note.reason = idRepair->Repair(repair);
            note.now = Value(repair);
            // A place that names another object follows it: only the object's own id is said.
            const IdAttributes* places = IdAttributesOf(repair.element.name());
            if (repair.attribute != "id" || !places || !places->ownsId)
                continue;
            note.what = RepairNote::What::Id;
        } else if (IsNamePlace(repair)) {
            note.what = RepairNote::What::Name;
            note.now = nameRepair.Repair(repair, note.reason);
            names[repair.element] = {repair.original, note.now};
            if (std::string_view(repair.element.name()) == "Teacher")
                teachers.try_emplace(repair.original, note.now);
        } else if (repair.attribute == "shortname") {
            // Written as the name where the object has no short name of its own: it keeps following the name.
            const auto name = names.find(repair.element);
            if (name != names.end() && name->second.first == repair.original) {
                SetValue(repair, name->second.second);
                continue;
            }
        } else if (const auto teacher = teachers.find(repair.original);
                   repair.attribute == "headteacher" && teacher != teachers.end()) {
            // A class's head teacher is written by name: the teacher's mark follows.
            SetValue(repair, teacher->second);
            note.now = teacher->second;
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

void RepairOutput(const std::vector<zem::XmlRepair>& repairs, const CScheduleTask& task)
{
    for (const zem::XmlRepair& repair : repairs) {
        if (!IsIdPlace(repair))
            continue;
        const std::string_view element = repair.element.name();
        FollowRepairedId(repair, [&](const std::string& id) {
            return element == "Class" ? task.GetClass(id) != nullptr
                   : repair.attribute == "room" ? task.GetRoom(id) != nullptr
                                                : task.FindCourse(id) != nullptr;
        });
    }
}

std::vector<RepairNote> RepairProctor(const std::vector<zem::XmlRepair>& repairs, const CScheduleTask* task)
{
    std::vector<RepairNote> notes;
    for (const zem::XmlRepair& repair : repairs) {
        const bool subject = repair.attribute == "subject" && std::string_view(repair.element.name()) == "Plan";
        const std::string_view list = repair.element.parent().name();
        const bool teacher = repair.attribute.empty() && repair.text && (list == "TeacherInfo" || list == "Teachers");
        if (!subject && !teacher)
            notes.push_back({RepairNote::What::Other, repair.element, repair.attribute, repair.original, Value(repair), {}});
        else if (task)
            FollowRepairedId(repair, [&](const std::string& id) {
                return subject ? task->GetSubject(id) != nullptr : task->GetTeacher(id) != nullptr;
            });
    }
    return notes;
}

std::string RepairNotesText(const std::string& path, const std::vector<RepairNote>& notes, const CScheduleTask* task)
{
    constexpr std::size_t kListed = 20;
    if (notes.empty())
        return {};
    // Changes beyond the characters' loss come first: they are the ones to check.
    std::vector<const RepairNote*> order;
    for (const RepairNote& note : notes)
        order.push_back(&note);
    std::stable_partition(order.begin(), order.end(), [](const RepairNote* n) { return !n->reason.empty(); });
    std::string text = zem::Format("%s 中有早期版本写入的、XML 文件不允许的字符，读入时已删去。以下 %zu 处因此改变，"
                                   "请检查；保存后不再提示：",
                                   path.substr(path.rfind('/') + 1).c_str(), notes.size());
    for (std::size_t i = 0; i < order.size() && i < kListed; ++i)
        text += "\n" + NoteLine(*order[i], task);
    if (order.size() > kListed)
        text += zem::Format("\n……另有 %zu 处", order.size() - kListed);
    return text;
}

void ShowRepairNotes(const std::string& path, const std::vector<RepairNote>& notes, const CScheduleTask* task)
{
    if (const std::string text = RepairNotesText(path, notes, task); !text.empty()) {
        CLog::inst()->Log("file", "%s", text.c_str());
        zem::ShowMessage(text, "提示", zem::MessageIcon::Warning);
    }
}

std::string PlanText(const CScheduleTask& task, const CCourseInfo& course)
{
    auto part = [](const std::string& name, bool found) { return found ? name : std::string("？"); };
    return GetActivityTypeName(course.GetType()) + "“" +
           part(task.GetClassNameA(course.GetClassId()), task.GetClass(course.GetClassId())) + " " +
           part(task.GetSubjectName(course.GetSubjectId()), task.GetSubject(course.GetSubjectId())) + " " +
           part(task.GetTeacherName(course.GetTeacherId()), task.GetTeacher(course.GetTeacherId())) + "”";
}

}  // namespace taskxml
