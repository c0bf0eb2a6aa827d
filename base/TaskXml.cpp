/*
 * Shared helpers for the task XML readers and writers, built on pugixml. Readers look things up
 * with FindChild, Required and ClampedInt, which throw MissingAttribute, UnreadElements or
 * TooManyObjects; the caller turns these into the *Text messages and ShowReadError. Sections are
 * found by walking the whole document once, either for one name or, through SectionIndex, for many
 * names under one parent. Writers build elements with Append and SetAttribute, and
 * SaveTaskDocument takes a backup before the save and reports a failure through SaveFailureText.
 * NewFileStamp and the pair-stamp functions mark input.xml and output.xml so that a mismatched
 * pair can be told apart.
 */
#include "base/TaskXml.h"

#include "base/Log.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/Xml.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace taskxml {

std::string Required(pugi::xml_node element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        throw MissingAttribute{name};
    return attribute.value();
}

pugi::xml_node FindChild(pugi::xml_node node, std::string_view name)
{
    pugi::xml_node child = node.first_child();
    for (; child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            if (zem::EqualsNoCase(child.name(), name))
                return child;
        } else if (!IsPassedOver(child)) {
            break;
        }
    }
    // Resumes at the node that stopped the search. A matching element beyond it is in the file but
    // unreachable this way, so the caller gets UnreadElements instead of an empty handle that
    // would read as "absent".
    for (; child; child = child.next_sibling())
        if (child.type() == pugi::node_element && zem::EqualsNoCase(child.name(), name))
            throw UnreadElements{};
    return {};
}

void CheckCount(pugi::xml_node parent, const char* kind, std::size_t limit)
{
    std::size_t count = 0;
    // Only elements are counted, and the walk stops at limit + 1. With limit 2 and children a,
    // comment, b, c, it throws at c, before any object of an oversized list is built.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && ++count > limit)
            throw TooManyObjects{kind, limit};
}

bool HasAttribute(pugi::xml_node element, const char* name) { return static_cast<bool>(element.attribute(name)); }

int ClampedInt(std::string_view text, int low, int high) { return std::clamp(zem::ParseIntPrefix(text), low, high); }

// The bounds are the whole int range, so the value is just the parsed decimal prefix. A missing
// "index" throws MissingAttribute from Required.
int RequiredIndex(pugi::xml_node element) { return ClampedInt(Required(element, "index"), INT_MIN, INT_MAX); }

std::string ElementText(pugi::xml_node element)
{
    std::string text;
    // Nested elements add their own already trimmed text, and comments and processing instructions
    // add nothing. For example, "<a> x <b> y </b></a>" gives " x " + "y", which is trimmed to "x
    // y".
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        else if (node.type() == pugi::node_element)
            text += ElementText(node);
    }
    return std::string(zem::Trim(text));
}

namespace {

// The first element named `name`, in document order, that the test holds for. A section missing
// from the file is looked for in every node: the library's own walk passes each node, whose name
// is compared before anything else is asked of it. An XPath query would compile its path and
// gather every node of the file each time.
template <class Test>
pugi::xml_node FirstElementWhere(const pugi::xml_document& doc, const char* name, Test test)
{
    struct Finder : pugi::xml_tree_walker {
        const char* name;
        Test& test;
        pugi::xml_node found;
        Finder(const char* n, Test& t) : name(n), test(t) {}
        bool for_each(pugi::xml_node& node) override
        {
            // Non-element nodes have an empty name, so the cheap name compare rejects almost every
            // node before the test runs. Returning false stops the walk at the first match.
            if (std::strcmp(node.name(), name) != 0 || node.type() != pugi::node_element || !test(node))
                return true;
            found = node;
            return false;
        }
    } finder(name, test);
    pugi::xml_node root = doc;  // a handle: the walk changes nothing
    root.traverse(finder);
    return finder.found;
}

}  // namespace

pugi::xml_node SelectSection(const pugi::xml_document& doc, const char* parent, const char* name)
{
    return FirstElementWhere(doc, name, [&](pugi::xml_node node) {
        // The document node is not an element, so a top-level element never counts as a child of
        // `parent`, even if their names match.
        const pugi::xml_node up = node.parent();
        return up.type() == pugi::node_element && std::strcmp(up.name(), parent) == 0;
    });
}

SectionIndex::SectionIndex(const pugi::xml_document& doc, const char* parent)
{
    struct Collector : pugi::xml_tree_walker {
        const char* parent;
        std::vector<pugi::xml_node>& first;
        Collector(const char* p, std::vector<pugi::xml_node>& f) : parent(p), first(f) {}
        // Keeps, for each name, the first element in document order found under any element named
        // `parent`, anywhere in the file. Later ones of the same name are ignored, which matches
        // what SelectSection would return.
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element)
                return true;
            const pugi::xml_node up = node.parent();
            if (up.type() != pugi::node_element || std::strcmp(up.name(), parent) != 0)
                return true;
            // A linear search over the names kept so far.
            if (std::none_of(first.begin(), first.end(),
                             [&](pugi::xml_node seen) { return std::strcmp(seen.name(), node.name()) == 0; }))
                first.push_back(node);
            return true;
        }
    } collector(parent, m_first);
    pugi::xml_node root = doc;  // a handle: the walk changes nothing
    root.traverse(collector);
}

pugi::xml_node SectionIndex::Find(const char* name) const
{
    // An empty handle when no section of that name was found.
    for (const pugi::xml_node node : m_first)
        if (std::strcmp(node.name(), name) == 0)
            return node;
    return {};
}

pugi::xml_node SelectElement(const pugi::xml_document& doc, const char* name)
{
    return FirstElementWhere(doc, name, [](pugi::xml_node) { return true; });
}

pugi::xml_node Append(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

// The document keeps values as C strings: one holding a zero byte ends there, however it is set.
void SetAttribute(pugi::xml_node element, const char* name, std::string_view value)
{
    element.append_attribute(name).set_value(value.data(), value.size());
}

// The document writes a number in decimal, as "%d" and "%u" do.
void SetAttribute(pugi::xml_node element, const char* name, int value) { element.append_attribute(name).set_value(value); }

void SetAttributeUnsigned(pugi::xml_node element, const char* name, unsigned value)
{
    element.append_attribute(name).set_value(value);
}

void AppendText(pugi::xml_node parent, const char* name, std::string_view text)
{
    parent.append_child(name).text().set(text.data(), text.size());
}

void WriteActivities(pugi::xml_node parent, const CActivities& activities)
{
    pugi::xml_node element = Append(parent, "Activities");
    // Entries are written in the map's own iteration order.
    for (const auto& [node, name] : activities.GetMap()) {
        pugi::xml_node activity = Append(element, "Activity");
        SetAttribute(activity, "node", node);
        SetAttribute(activity, "name", name);
    }
}

void ReadActivities(pugi::xml_node element, CActivities& activities)
{
    ForEachElement(element, [&](pugi::xml_node activity) {
        // The node is read into a local first so that a missing "node" is reported before a
        // missing "name". As two arguments of one call, the order of the two reads would be
        // unspecified.
        const std::string node = Required(activity, "node");
        activities.AddActivity(node, Required(activity, "name"));
    });
}

namespace {
constexpr const char* kPairStampAttribute = "pair";
constexpr std::size_t kMaxFileStampBytes = 64;
}  // namespace

std::string NewFileStamp()
{
    // The atomic counter separates saves within one process, even on different threads. The pid
    // separates processes, and the clock ticks separate saves made in the same second.
    static std::atomic<unsigned> counter{0};
    const zem::LocalTime now = zem::Now();
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // At most 14 digits, three dashes and hex parts of 16, 8 and 8 characters: 49 bytes. That
    // stays within kMaxFileStampBytes and passes IsFileStamp.
    return zem::Format("%04d%02d%02d%02d%02d%02d-%llx-%x-%x", now.year, now.month, now.day, now.hour, now.minute,
                       now.second, static_cast<unsigned long long>(ticks), static_cast<unsigned>(::getpid()),
                       counter++);
}

bool IsFileStamp(std::string_view text)
{
    // Accepts 1 to 64 bytes of printable ASCII without spaces. An empty string is never a stamp.
    return !text.empty() && text.size() <= kMaxFileStampBytes &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

void SetPairStamp(pugi::xml_node root, const std::string& stamp)
{
    // Saving with an empty stamp leaves the root with no "pair" attribute, so the file reads back
    // as unstamped.
    if (!stamp.empty())
        SetAttribute(root, kPairStampAttribute, stamp);
}

PairStamp ReadPairStamp(pugi::xml_node root)
{
    PairStamp stamp;
    int count = 0;
    // Every attribute named "pair" is counted, but only the first one's value is kept.
    for (const pugi::xml_attribute attribute : root.attributes())
        if (std::string_view(attribute.name()) == kPairStampAttribute && count++ == 0)
            stamp.value = attribute.value();
    // For example, two "pair" attributes, or one holding a space, mark the file as damaged, and
    // the value is cleared.
    stamp.damaged = count > 1 || (count == 1 && !IsFileStamp(stamp.value));
    if (stamp.damaged)
        stamp.value.clear();
    return stamp;
}

bool IsPairMismatch(const PairStamp& input, const PairStamp& output)
{
    // For example, input "A" with an unstamped output is no mismatch, while an unstamped input
    // with output "A" is a mismatch.
    return input.damaged || output.damaged || (!output.value.empty() && output.value != input.value);
}

std::string NoRootText(const std::string& path, const char* root)
{
    return zem::Format("文件中没有 %s 元素：\n%s", root, path.c_str());
}

std::string UnreadElementsText(const std::string& path)
{
    return zem::Format("文件的列表中夹有文字，其后的内容没有读入：\n%s", path.c_str());
}

std::string MissingAttributeText(const std::string& path, const std::string& name)
{
    return zem::Format("文件中有元素缺少属性“%s”：\n%s", name.c_str(), path.c_str());
}

std::string TooManyObjectsText(const std::string& path, const TooManyObjects& fault)
{
    return zem::Format("文件中的%s多于 %zu 个，超出了一所学校可能有的数量：\n%s", fault.kind, fault.limit, path.c_str());
}

void ShowReadError(const std::string& path, const std::string& why)
{
    // When the path has no '/', rfind gives npos, npos + 1 wraps to 0, and the whole path is
    // shown.
    const std::string text = zem::Format("读取 %s 文件出错！", path.substr(path.rfind('/') + 1).c_str());
    zem::ShowMessage(why.empty() ? text : text + "\n\n" + why, "提示", zem::MessageIcon::Error);
}

std::string SaveErrorText(const std::string& path, int errorCode)
{
    return zem::Format("保存出错！\n\n无法写入文件：\n%s\n（%s）", path.c_str(), zem::FileErrorReason(errorCode).c_str());
}

namespace {

std::string FolderGoneText(const CScheduleTask& task)
{
    return zem::Format("保存出错！\n\n排课任务文件夹不存在，可能已被改名或移动：\n%s",
                       task.GetTaskInfo().GetTaskFolder().c_str());
}

}  // namespace

bool CheckTaskFolder(const CScheduleTask& task)
{
    if (zem::FolderExists(task.GetTaskInfo().GetTaskFolder()))
        return true;
    // The message is shown here, so callers only need to stop on false.
    zem::ShowMessage(FolderGoneText(task), "提示", zem::MessageIcon::Error);
    return false;
}

std::string SaveFailureText(const CScheduleTask& task, const std::string& path, int code, const std::string& error)
{
    CLog::inst()->Log("file", "%s", error.c_str());
    // A vanished folder takes precedence over any errno reason.
    if (!zem::FolderExists(task.GetTaskInfo().GetTaskFolder()))
        return FolderGoneText(task);
    // Text that would not read back is said with its place; the system's reasons by their errno.
    return code == EILSEQ ? "保存出错！\n\n" + error : SaveErrorText(path, code);
}

bool SaveTaskDocument(CScheduleTask& task, const pugi::xml_document& doc, const std::string& path)
{
    // The backup is taken before the write, so it holds the files as they were before this save.
    task.AutoBackup(false, "", false);
    std::string error;
    int code = 0;
    if (!zem::SaveXmlFile(doc, path, &error, &code)) {
        zem::ShowMessage(SaveFailureText(task, path, code, error), "提示", zem::MessageIcon::Error);
        return false;
    }
    // Reached only after a successful save; a failed save leaves this setting as it was.
    task.GetBackupManager().SetAutoBackupBeforeRestore(true);
    return true;
}

}  // namespace taskxml
