// Task files an earlier build wrote with control characters in ids and names, in the bytes the XML
// library really writes ("&#01;" ... "&#31;"): the task opens with every object, reference and
// lesson it held, no two objects joined, no name empty or twin, each change named, and its next
// save clean.
#include "base/ScheduleProctor.h"
#include "base/ScheduleTask.h"

#include "platform/Text.h"
#include "platform/Xml.h"
#include "support/EarlierXmlBytes.h"
#include "support/MessageRecorder.h"
#include "support/SchoolBuilder.h"
#include "support/TaskFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kHeading = "input.xml 中有早期版本写入的、XML 文件不允许的字符，读入时已删去。";

// Two classes, three teachers, their plans, a morning reading and the rules that name them, with
// a lesson of each teaching plan placed.
std::unique_ptr<CScheduleTask> GoodSchool()
{
    SchoolBuilder b;
    b.Class("c1", "初一(1)班");
    b.Class("c2", "初一(2)班");
    b.Subject("s1", "数学");
    b.Subject("s2", "语文");
    b.Teacher("t1", "周敏");
    b.Teacher("t2", "李堃");
    b.Teacher("t3", "王喆");
    b.Room("r1", "101室");
    b.Course("k1", "c1", "s1", "t1");
    b.Course("k2", "c2", "s1", "t2", "2", "r1");
    b.Course("k3", "c2", "s2", "t3");
    b.SelfStudy("m1", "c1", "s2", "t3", COURSE_TYPE_MORNING_READING);
    b.Combined("cc", {"k1", "k2"});
    b.Preset("k2", "1,");
    b.Assistant("k2", {"t3"});
    b.FixedTime<CFixedTimeOfClass>(b.Task().GetFixedTimeOfClassList(), "c2", "402,");
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t2", "403,");
    CScheduleTask& task = b.Task();
    task.SetCourseNode(task.FindCourse("k1"), "", false, {0, 0, 0}, 0);
    task.SetCourseNode(task.FindCourse("k2"), "r1", false, {0, 0, 1}, 0);
    task.SetCourseNode(task.FindCourse("k3"), "", false, {1, 0, 0}, 0);
    return b.Release();
}

std::string SortedLines(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
    }
    return SortedLines(lines);
}

std::string PlanOf(const CScheduleTask& task, const std::string& id)
{
    const CCourseInfo* course = task.FindCourse(id);
    if (!course)
        return "?" + id;
    return task.GetClassNameA(course->GetClassId()) + "/" + task.GetSubjectName(course->GetSubjectId()) + "/" +
           task.GetTeacherName(course->GetTeacherId());
}

// What the task holds, by names rather than ids: two tasks alike here hold the same objects, with
// the same references, and the same lessons in the same classes.
std::string Picture(const CScheduleTask& task)
{
    std::vector<std::string> lines;
    auto names = [&](const char* kind, const CZemObjectList& list) {
        for (const CZemObject* object : ObjectsInOrder<CZemObject>(list))
            lines.push_back(std::string(kind) + " " + object->GetName());
    };
    names("班级", task.GetClassInfoList());
    names("教师", task.GetTeacherInfoList());
    names("课程", task.GetSubjectInfoList());
    names("教室", task.GetRoomInfoList());
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list)
            lines.push_back("计划 " + PlanOf(task, id));
    for (const auto& [id, object] : task.GetClassInfoList()) {
        const CCourseTable& table = static_cast<const CClassInfo*>(object)->GetTable(false);
        ForEachSlot(task.GetSchoolStructure(), [&](const tagTABLE_NODE& node) {
            const CCourseTableNode::NodeData& lesson = table.GetNode(node).data(1);
            if (lesson.HasCourse())
                lines.push_back(zem::Format("课 %d%d%d ", node.day, node.segment, node.section) + PlanOf(task, lesson.GetCourseId()) +
                                " " + task.GetRoomName(lesson.GetRoomId()));
        });
    }
    for (const auto& [id, object] : task.GetCombineCourseList()) {
        std::vector<std::string> plans;
        for (const std::string& course : static_cast<const CCombineClass*>(object)->GetCombineCourse())
            plans.push_back(PlanOf(task, course));
        std::sort(plans.begin(), plans.end());
        lines.push_back("合班 " + plans[0] + " " + plans[1]);
    }
    for (const auto& [id, object] : task.GetCoursePresetList())
        lines.push_back("预排 " + PlanOf(task, id) + " " + static_cast<const CCoursePreset*>(object)->GetAllFixedTime());
    for (const auto& [id, object] : task.GetAssistantList())
        lines.push_back("助教 " + PlanOf(task, id) + " " +
                        task.GetTeacherName(static_cast<const CCourseAssistant*>(object)->GetAssistants().at(0)));
    for (const auto& [id, object] : task.GetClassInfoList())
        lines.push_back("班主任 " + object->GetName() + " " + static_cast<const CClassInfo*>(object)->GetHeadTeacherName());
    for (const auto& [id, object] : task.GetFixedTimeOfClassList())
        lines.push_back("班级不排课 " + task.GetClassNameA(id));
    for (const auto& [id, object] : task.GetFixedTimeOfTeacherList())
        lines.push_back("教师不排课 " + task.GetTeacherName(id));
    return SortedLines(lines);
}

// Every attribute value and text of the document equal to `from` becomes `to`, as the files hold
// an id everywhere it is named.
void SetEverywhere(pugi::xml_node node, const std::string& from, const std::string& to)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (attribute.value() == from)
            attribute.set_value(to.c_str());
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata && child.value() == from)
            child.set_value(to.c_str());
        SetEverywhere(child, from, to);
    }
}

// The element of the kind whose id is `id`, in input.xml.
pugi::xml_node ElementWithId(pugi::xml_document& doc, const char* kind, const std::string& id)
{
    return doc.find_node([&](pugi::xml_node n) { return std::string(n.name()) == kind && n.attribute("id").value() == id; });
}

void Rename(pugi::xml_document& doc, const char* kind, const std::string& id, const std::string& name)
{
    pugi::xml_node element = ElementWithId(doc, kind, id);
    element.attribute("name").set_value(name.c_str());
    element.attribute("shortname").set_value(name.c_str());
}

struct Files {
    pugi::xml_document input;
    pugi::xml_document output;
};

struct Case {
    const char* label;
    std::function<void(Files&)> damage;
    std::map<std::string, std::string> renamed;  // names of the good school that open otherwise
    // The lines of the message at opening, from the task opened (fresh ids are random).
    std::function<std::vector<std::string>(const CScheduleTask&)> lines;
};

std::string IdOf(const CZemObjectList& list, const std::string& name)
{
    for (const auto& [id, object] : list)
        if (object->GetName() == name)
            return id;
    return "?";
}

std::string PlanIdOf(const CScheduleTask& task, const std::string& picture)
{
    for (const auto& [id, object] : task.GetCourseInfoList())
        if (PlanOf(task, id) == picture)
            return id;
    return "?";
}

TEST(TaskXmlRepair, ATaskAnEarlierBuildWroteOpensWhole)
{
    const std::string kFresh = "删去后与另一编号相同，已换用新编号";
    // An id in both files, as every id of an object is.
    auto everywhere = [](const std::string& from, const std::string& to) {
        return [=](Files& f) {
            SetEverywhere(f.input, from, to);
            SetEverywhere(f.output, from, to);
        };
    };
    const Case cases[] = {
        {"names as an earlier import wrote them: &#01; three times, &#07; twice",
         [](Files& f) {
             Rename(f.input, "Teacher", "t2", "周\x01敏");
             ElementWithId(f.input, "Class", "c2").attribute("headteacher").set_value("周\x01敏");
             Rename(f.input, "Teacher", "t3", "王喆\x01");
             Rename(f.input, "Class", "c1", "初一\x07(1)班");
             Rename(f.input, "Subject", "s1", "数\x01学");
             Rename(f.input, "Room", "r1", "101\x07室");
         },
         {{"李堃", "周敏#2"}, {"班主任 初一(2)班 ", "班主任 初一(2)班 周敏#2"}},
         [](const CScheduleTask&) {
             return std::vector<std::string>{"教师“周&#01;敏”改为“周敏#2”（删去后与另一教师同名）", "课程“数&#01;学”改为“数学”",
                                             "教师“王喆&#01;”改为“王喆”", "班级“初一&#07;(1)班”改为“初一(1)班”",
                                             "班级“初一(2)班”的班主任“周&#01;敏”改为“周敏#2”", "教室“101&#07;室”改为“101室”"};
         }},
        {"a class id equal to another's without the character", everywhere("c2", "c1\x01"), {},
         [&](const CScheduleTask& task) {
             return std::vector<std::string>{"班级“初一(2)班”的编号“c1&#01;”改为“" +
                                             IdOf(task.GetClassInfoList(), "初一(2)班") + "”（" + kFresh + "）"};
         }},
        {"a plan id equal to another's, named by its lessons, the combined class, the preset and the assistant",
         everywhere("k2", "k1\x1f"), {},
         [&](const CScheduleTask& task) {
             return std::vector<std::string>{"教学计划“初一(2)班 数学 李堃”的编号“k1&#31;”改为“" +
                                             PlanIdOf(task, "初一(2)班/数学/李堃") + "”（" + kFresh + "）"};
         }},
        {"a teacher id of control characters only", everywhere("t2", "\x01\x02"), {},
         [&](const CScheduleTask& task) {
             return std::vector<std::string>{"教师“李堃”的编号“&#01;&#02;”改为“" + IdOf(task.GetTeacherInfoList(), "李堃") +
                                             "”（删去后编号为空，已换用新编号）"};
         }},
        {"names left empty, or equal by the one key to another's",
         [](Files& f) {
             Rename(f.input, "Teacher", "t2", "\x01\x07");
             Rename(f.input, "Teacher", "t3", "周\x01　ＭＩＮ");
             Rename(f.input, "Teacher", "t1", "周 min");
             Rename(f.input, "Class", "c2", "初一（１）班\x0b");
         },
         {{"李堃", "未命名"}, {"王喆", "周　ＭＩＮ#2"}, {"周敏", "周 min"}, {"初一(2)班", "初一（１）班#2"}},
         [](const CScheduleTask&) {
             return std::vector<std::string>{"教师“&#01;&#07;”改为“未命名”（删去后名称为空）",
                                             "教师“周&#01;　ＭＩＮ”改为“周　ＭＩＮ#2”（删去后与另一教师同名）",
                                             "班级“初一（１）班&#11;”改为“初一（１）班#2”（删去后与另一班级同名）"};
         }},
        // input.xml saved since by a build that took the characters out alone; output.xml still
        // names the plan with them.
        {"output.xml older than input.xml", [](Files& f) { SetEverywhere(f.output, "k2", "k2\x01"); }, {},
         [](const CScheduleTask&) { return std::vector<std::string>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder dir;
        const std::string folder = dir / "task/";
        std::string good;
        std::string taskFile;
        {
            std::unique_ptr<CScheduleTask> task = GoodSchool();
            taskFile = SaveTaskFolder(*task, folder);
            ASSERT_TRUE(task->SaveOutputData());
            good = Picture(*task);
        }
        for (const auto& [from, to] : c.renamed)
            good = zem::ReplaceAll(good, from, to);
        good = SortedLines(good);
        Files files;
        std::string error;
        ASSERT_TRUE(zem::ParseXmlBytes(files.input, ReadRaw(folder + "input.xml"), &error)) << error;
        ASSERT_TRUE(zem::ParseXmlBytes(files.output, ReadRaw(folder + "output.xml"), &error)) << error;
        c.damage(files);
        WriteRaw(folder + "input.xml", EarlierBuildXmlBytes(files.input));
        WriteRaw(folder + "output.xml", EarlierBuildXmlBytes(files.output));

        {
            MessageRecorder recorder;
            CScheduleTask task;
            ASSERT_TRUE(task.Open(taskFile));
            EXPECT_EQ(Picture(task), good);
            const std::vector<std::string> lines = c.lines(task);
            std::string said = zem::Format("%s以下 %zu 处因此改变，请检查；保存后不再提示：", kHeading, lines.size());
            for (const std::string& line : lines)
                said += "\n" + line;
            EXPECT_EQ(recorder.Texts(), lines.empty() ? std::vector<std::string>{} : std::vector<std::string>{said});
            recorder.messages.clear();
            // The save the message invites writes what reads back as meant, and says nothing more.
            EXPECT_TRUE(task.SaveInputData());
            EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts()[0];
        }
        MessageRecorder recorder;
        CScheduleTask task;
        ASSERT_TRUE(task.Open(taskFile));
        EXPECT_EQ(Picture(task), good);
        EXPECT_TRUE(recorder.messages.empty()) << recorder.Texts()[0];
    }
}

// A plan whose class, subject or teacher the file lacks cannot be kept: it goes, named, with its
// lessons counted. A reference whose text differs from every id but by a dropped character names
// nothing, as it did in the file.
TEST(TaskXmlRepair, PlansOfMissingObjectsAreNamedAtOpening)
{
    const std::string lost = "打开排课任务时发现：以下 1 个教学计划所指的班级、课程或教师不存在，这些教学计划已删去，保存后不能恢复：\n";
    const std::string lessons = "\n\noutput.xml 中有 1 节课所属的教学计划不存在，这些课没有读入，保存课表后不能恢复。";
    const std::string repaired = std::string(kHeading) + "以下 1 处因此改变，请检查；保存后不再提示：\n";
    struct Row {
        const char* label;
        const char* plan;
        const char* attribute;
        const char* value;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"class id with one digit changed", "k3", "class", "c3", {lost + "教学计划“？ 语文 王喆”：班级不存在" + lessons}},
        {"subject id with one digit changed", "k1", "subject", "s9", {lost + "教学计划“初一(1)班 ？ 周敏”：课程不存在" + lessons}},
        {"a morning reading of a teacher named with a character more", "m1", "teacher", "t3\x01",
         {lost + "早读“初一(1)班 语文 ？”：教师不存在"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder dir;
        const std::string folder = dir / "task/";
        std::unique_ptr<CScheduleTask> good = GoodSchool();
        const std::string taskFile = SaveTaskFolder(*good, folder);
        ASSERT_TRUE(good->SaveOutputData());
        pugi::xml_document input;
        ASSERT_TRUE(zem::ParseXmlBytes(input, ReadRaw(folder + "input.xml")));
        ElementWithId(input, "Course", row.plan).attribute(row.attribute).set_value(row.value);
        WriteRaw(folder + "input.xml", EarlierBuildXmlBytes(input));

        MessageRecorder recorder;
        CScheduleTask task;
        ASSERT_TRUE(task.Open(taskFile));
        EXPECT_EQ(recorder.Texts(), row.messages);
        EXPECT_EQ(task.FindCourse(row.plan), nullptr);
        EXPECT_EQ(task.GetCourseInfoList().GetCount() + task.GetSelfStudyInfoList().GetCount(), 3);
    }
}

// The invigilation files name the task's teachers and subjects by id: one whose id took a fresh
// form stays the teacher it was there too.
TEST(TaskXmlRepair, InvigilationFilesFollowTheIdsOpeningChanged)
{
    TempFolder dir;
    const std::string folder = dir / "task/";
    std::string taskFile;
    {
        std::unique_ptr<CScheduleTask> good = GoodSchool();
        taskFile = SaveTaskFolder(*good, folder);
    }
    pugi::xml_document input;
    ASSERT_TRUE(zem::ParseXmlBytes(input, ReadRaw(folder + "input.xml")));
    SetEverywhere(input, "t2", "t1\x01");
    SetEverywhere(input, "s2", "s1\x01");
    WriteRaw(folder + "input.xml", EarlierBuildXmlBytes(input));
    pugi::xml_document set;
    pugi::xml_node root = set.append_child("Input");
    pugi::xml_node plan = root.append_child("PlanInfo").append_child("Plan");
    plan.append_attribute("id").set_value("p1");
    plan.append_attribute("subject").set_value("s1\x01");
    pugi::xml_node teachers = root.append_child("TeacherInfo");
    for (const char* teacher : {"t1\x01", "t1", "t3\x01"})
        teachers.append_child("Teacher").text().set(teacher);
    WriteRaw(folder + "proctor/期中/in.xml", EarlierBuildXmlBytes(set));

    // The same before and after input.xml was saved with the fresh ids; one the task never held
    // so keeps the text without the characters, as a build saved it that took them out alone.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "input.xml saved" : "as an earlier build left it");
        MessageRecorder recorder;
        CScheduleTask task;
        ASSERT_TRUE(task.Open(taskFile));
        CScheduleProctor proctor;
        ASSERT_TRUE(proctor.Open(&task, "期中"));
        EXPECT_EQ(proctor.data().GetTeacherArray(),
                  (std::vector<std::string>{IdOf(task.GetTeacherInfoList(), "李堃"), "t1", "t3"}));
        ASSERT_EQ(proctor.data().GetPlanList().size(), 1u);
        EXPECT_EQ(proctor.data().GetPlanList()[0]->subject, IdOf(task.GetSubjectInfoList(), "语文"));
        EXPECT_EQ(recorder.messages.size(), saved ? 0u : 1u);  // the task's repair, said once
        EXPECT_TRUE(task.SaveInputData());
    }
}

}  // namespace
