// Task folders as a user's files may come: edited by hand, copied from another system, full of
// links, with special files, too large, on a full or read-only disk, or opened by two programs.
// Each case starts from a good task folder and a folder beside it that links may point to; after
// it, every file that was there before is unchanged (but those the case names) and nothing
// outside the task folder was touched.
#include "base/ScheduleProctor.h"
#include "base/ScheduleTask.h"
#include "base/StagedTask.h"
#include "base/TaskFolder.h"
#include "base/TaskFolderRestore.h"

#include "support/TaskDump.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "support/FixedClock.h"
#include "support/FolderSnapshot.h"
#include "support/GbkBytes.h"
#include "support/GoneProcess.h"
#include "support/KillAt.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The messages below are compared word for word with what the recorder heard. A change to the
// program's wording must be made here too, or the cases that expect them fail.
const char* const kInputError = "读取 input.xml 文件出错！";
const char* const kOutputError = "读取 output.xml 文件出错！";
// When output.xml was read only in part, this follows the read error as a second message. It is
// checked together with the refused SaveOutputData in timetablesKept and in the UTF-8 output
// cases.
const char* const kOutputKept = "打开任务时，output.xml 中有部分课表未能读入。为免覆盖文件中的这些课表，本次未保存课表。";

// Returns full.xml converted from GBK to UTF-8, so that the cases can edit it with the UTF-8
// literals of this source. Each case passes the result through Gbk() again before writing, unless
// it means to store UTF-8.
std::string FullInput()
{
    std::string text;
    // If the conversion fails, the case is marked failed, but the text converted so far is still
    // returned and the case goes on with it.
    EXPECT_TRUE(zem::GbkToUtf8(ReadRaw(std::string(ZEM_TEST_DATA_DIR) + "/input/full.xml"), text));
    return text;
}

// Two classes and five lessons. k4 and k5 share day 1, section 1, as oddEven 1 and 2. The literal
// is UTF-8 although it declares GB2312, so MakeFolders and the cases write it through Gbk().
const char* const kOutput =
    "<?xml version='1.0' encoding='GB2312'?><Output><Class id=\"c1\" name=\"初一(1)班\">"
    "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k1\" room=\"\" oddEven=\"0\"/>"
    "<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k2\" room=\"r1\" oddEven=\"0\"/></Class>"
    "<Class id=\"c2\" name=\"初一(2)班\"><Item day=\"2\" segment=\"0\" section=\"0\" course=\"k3\" room=\"r1\" oddEven=\"0\"/>"
    "<Item day=\"1\" segment=\"0\" section=\"1\" course=\"k4\" room=\"\" oddEven=\"1\"/>"
    "<Item day=\"1\" segment=\"0\" section=\"1\" course=\"k5\" room=\"\" oddEven=\"2\"/></Class></Output>";

// A proctoring set with one plan, one room and one teacher. The whitespace case checks exactly
// these values after reading, so they must stay in step with it.
const char* const kProctorIn =
    "<?xml version='1.0' encoding='GB2312'?><Input><PlanInfo><Plan id=\"p1\" date=\"05 June 2024\" "
    "starttime=\"08:30:00\" endtime=\"10:00:00\" subject=\"语文\" teachercount=\"1\"><Rooms><Room>101室</Room></Rooms>"
    "</Plan></PlanInfo><TeacherInfo><Teacher>王喆</Teacher></TeacherInfo><Rule><ClassPolicy>1</ClassPolicy>"
    "<SubjectPolicy>2</SubjectPolicy></Rule></Input>";

// The out.xml of that set: one item for plan p1 in its room, with its one teacher. The keep-aside
// case expects it to survive a fresh save.
const char* const kProctorOut =
    "<?xml version='1.0' encoding='GB2312'?><Output><Items><Item id=\"i1\" plan=\"p1\" room=\"101室\">"
    "<Teachers><Teacher>王喆</Teacher></Teachers></Item></Items></Output>";

// What a read-only open says once a restore has moved files and not finished. Only the "restore
// killed" cases expect it, and only at steps past "staged".
const char* const kRestoreUnfinished =
    "排课任务“测试”的恢复备份没有完成（可能正在进行，或上次被中止），其中的文件现在不能读取。\n\n"
    "请等恢复完成，或先打开该排课任务（打开时会撤销被中止的恢复），然后再试。";

// When a save that keeps damaged files aside dates them.
const zem::LocalTime kSaveTime{2025, 3, 7, 9, 30, 5};

// The offer to keep files not read in full aside, each line "in.xml 改名为 ...".
std::string KeepAsideQuestion(const std::vector<std::string>& lines)
{
    // The question ends in a newline and each line is added after another newline. The first
    // listed rename therefore stands after a blank line, as in the messages compared in the
    // proctoring cases.
    std::string text = "监考数据未能完整读入，直接保存会覆盖文件中没有读入的内容。\n\n要把损坏的文件改名保留，再保存当前的监考数据吗？"
                       "（选“否”则本次不保存）\n";
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

// A heading, a blank line and the reason: the shape of every read error the cases expect, such as
// kInputError followed by UnreadText.
std::string Said(const std::string& heading, const std::string& why) { return heading + "\n\n" + why; }
std::string UnreadText(const std::string& path) { return "文件的列表中夹有文字，其后的内容没有读入：\n" + path; }
// The depth limit named in the text is the program's own. The nesting cases go far past it with
// 100000 levels.
std::string TooDeepText(const std::string& path) { return "无法读取 XML 文件：" + path + "\nXML 嵌套层次过深（超过 32 层）"; }

// Paths of one prepared case. The helpers join file names straight onto task and outside, so both
// must keep their trailing '/'.
struct Folders {
    std::string task;     // ends with '/'
    std::string outside;  // beside the task folder, ends with '/'
    std::string taskFile;
    std::string input() const { return task + "input.xml"; }
    std::string output() const { return task + "output.xml"; }
};

// A good task with timetables and a report, and a folder of somebody else's files beside it:
// files named like the task's and day-named folders such as backups have.
Folders MakeFolders(const TempFolder& dir)
{
    // taskFile is left empty here and filled in by MakeTaskFolder, which returns the path of the
    // task file it wrote.
    Folders f{dir / "task/", dir / "outside/", {}};
    f.taskFile = MakeTaskFolder(f.task, Gbk(FullInput()));
    WriteRaw(f.output(), Gbk(kOutput));
    // The NUL ends the report text. In the "another run" case a run stamp follows it, and here
    // nothing does.
    WriteRaw(f.task + "report.txt", Gbk("上次的报告") + std::string(1, '\0'));
    // LastView0 is 2 here. The FIFO case reads it with a default of 7, so seeing 7 there proves
    // task.ini was not read.
    WriteRaw(f.task + "task.ini", "[WeekTable]\r\nLastView0=2\r\n");
    // Files outside with the same names as the task's. A write that followed a link would change
    // their "theirs: ..." text, and the final comparison of the outside snapshot would catch it.
    for (const char* name : {"report.txt", "output.xml", "input.xml", "task.ini"})
        WriteRaw(f.outside + name, std::string("theirs: ") + name);
    // Seven folders named 20200101 to 20200107, each holding an input.xml, for links that make
    // Backup or a day backup point outside.
    for (int day = 1; day <= 7; ++day)
        WriteRaw(f.outside + zem::Format("days/2020010%d/input.xml", day), "theirs");
    // A proctoring set of the same name outside, for the case where the task's proctor folder is a
    // link to it.
    WriteRaw(f.outside + "proctor/期中/in.xml", "theirs");
    return f;
}

void Link(const std::string& target, const std::string& link)
{
    // create_symlink fails when something already has the name, so whatever file or folder is
    // there is removed first.
    fs::remove_all(link);
    fs::create_symlink(target, link);
}

void Fifo(const std::string& path)
{
    fs::remove_all(path);
    // ASSERT_EQ returns only from this helper. A case whose FIFO could not be made goes on, with
    // the failure recorded.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

std::string Today()
{
    // Local date as YYYYMMDD, the name a day backup folder takes; for example, 7 March 2025 gives
    // "20250307".
    const zem::LocalTime now = zem::Now();
    return zem::Format("%04d%02d%02d", now.year, now.month, now.day);
}

// Writes white space as character references between the elements below the root element.
std::string WithWhiteSpaceReferences(const std::string& text, const std::string& root)
{
    // Everything before the root element, such as the XML declaration, is kept as it is. The root
    // must occur in the text, since substr of npos throws.
    const std::size_t at = text.find("<" + root);
    // Newlines between tags are dropped first, so that every gap between two elements reads "><"
    // before the references go in.
    std::string body = zem::ReplaceAll(text.substr(at), ">\n<", "><");
    // Each gap becomes a space, a line feed and a tab written as references. For example,
    // "<a>\n<b>" becomes "<a>&#32;&#10;&#9;<b>".
    return text.substr(0, at) + zem::ReplaceAll(body, "><", ">&#32;&#10;&#9;<");
}

// Inserts a comment and a processing instruction as the first children of every element named
// `name` that has children.
std::string WithNotesIn(std::string text, const std::string& name)
{
    // Each search starts one character past the last match. The inserted note holds no "<"
    // followed by the name, so it is never matched itself.
    for (std::size_t at = text.find("<" + name); at != std::string::npos; at = text.find("<" + name, at + 1)) {
        // The character after the name must end the tag name, so a longer name that begins with
        // this one is skipped; TeacherGroupInfo is skipped when the name is TeacherGroup.
        const char next = text[at + 1 + name.size()];
        const std::size_t close = text.find('>', at);
        // A self-closing element has no children, so nothing is put in it. The '>' taken is the
        // first one after the tag's start.
        if ((next != ' ' && next != '>') || text[close - 1] == '/')
            continue;
        // Inserted just after the start tag, so both notes come before the element's first child.
        text.insert(close + 1, "<!-- 备注：" + name + " --><?note " + name + "?>");
    }
    return text;
}

std::string Nested(const std::string& inner, int depth)
{
    std::string text;
    // Each level costs 7 bytes, 3 for "<a>" and 4 for "</a>". At 100000 levels that is 700000
    // bytes around the inner text.
    text.reserve(inner.size() + 7u * static_cast<unsigned>(depth));
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Fails every write under the path as the system would, while it lives.
class WriteFault {
public:
    // The hook gives the error for each path that begins with `under`, and 0 for any other path.
    // Passing the task folder therefore blocks every write inside it.
    WriteFault(std::string under, int error)
        : previous_(zem::SetFileWriteFaultHook([under, error](const std::string& path) {
              return path.rfind(under, 0) == 0 ? error : 0;
          }))
    {
    }
    // Puts back the hook that was there before. WriteFault objects that overlap must therefore end
    // in the reverse order of their making.
    ~WriteFault() { zem::SetFileWriteFaultHook(previous_); }

private:
    zem::FileWriteFaultHook previous_;
};

// One scenario: arrange spoils the prepared folder, and act drives the program. The loop at the
// end snapshots the folder between the two and checks it again after act.
struct Case {
    std::string name;
    std::function<void(const Folders&)> arrange;
    // Does what the program would and checks what it must say and do.
    std::function<void(const Folders&, MessageRecorder&)> act;
    // Paths in the task folder (with all beneath them) that may change or go; one ending in '*'
    // stands for every path it begins.
    std::vector<std::string> changed = {};
};

// An entry ending in '*' matches by plain prefix, so "backup-损坏-*" matches
// "backup-损坏-20250307-093005.ini".
bool Changes(const Case& c, const std::string& path)
{
    for (const std::string& allowed : c.changed) {
        if (!allowed.empty() && allowed.back() == '*' && path.rfind(allowed.substr(0, allowed.size() - 1), 0) == 0)
            return true;
        // Any other entry matches the path itself or anything below it, so "Backup" covers
        // "Backup/20240101/input.xml" but not "BackupX".
        if (path == allowed || path.rfind(allowed + "/", 0) == 0)
            return true;
    }
    return false;
}

// The backups the task lists, as "folder|description".
std::vector<std::string> Listed(CScheduleTask& task)
{
    // Order is kept as the backup manager gives it, since cases compare whole lists.
    std::vector<const CBackupEntry*> entries;
    task.GetBackupManager().GetAllBackups(entries);
    std::vector<std::string> listed;
    for (const CBackupEntry* entry : entries)
        listed.push_back(entry->m_strFolder + "|" + entry->m_strDescription);
    return listed;
}

// The entries of the task folder a restore or a backup puts aside while it works.
std::vector<std::string> AsideIn(const std::string& folder)
{
    // The error_code overloads make a missing folder give an empty list instead of throwing.
    std::vector<std::string> names;
    std::error_code ec;
    // Hidden names count, except temporary save files, which begin ".~zem.". The case about killed
    // saves checks those separately.
    for (fs::directory_iterator it(folder, ec), end; it != end; it.increment(ec))
        if (const std::string name = it->path().filename().string(); name[0] == '.' && name.find(".~zem.") != 0)
            names.push_back(name);
    return names;
}

constexpr const char* kOpenTaskVariable = "ZEM_TEST_OPEN_TASK";

// Opens the task for writing in a program of its own (this test program, running the test below):
// its exit status, 0 opened or 3 refused, and what it said. The second program runs that one test
// whatever shard of the tests this one runs, and writes no report over this one's.
std::pair<int, std::string> OpenInAnotherProgram(const std::string& taskFile)
{
    // The shard variables are removed so the filter selects the one test in any shard.
    // GTEST_OUTPUT is removed so the child writes no report. The path to this program comes from
    // /proc/self/exe, which is Linux only, and stderr is merged into the pipe.
    const std::string command = "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE "
                                "-u GTEST_OUTPUT '" + fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=HostileTaskFolder.OpenedByAnotherProgram 2>&1";
    ::setenv(kOpenTaskVariable, taskFile.c_str(), 1);
    // The task path goes through the environment set just above, so it needs no quoting in the
    // command. It is unset right after, so later child programs do not inherit it.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ::unsetenv(kOpenTaskVariable);
    // When popen fails, -1 goes back as the status, which no case accepts.
    if (!pipe)
        return {-1, "no second program"};
    std::string said;
    char buffer[4096];
    // Reads until end of file, so the whole of the child's output, gtest lines included, is
    // captured before pclose waits for it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        said.append(buffer, n);
    const int status = ::pclose(pipe);
    // Without this RUN line the filter matched nothing, and the exit status would be gtest's own
    // and not the open's.
    if (said.find("[ RUN      ] HostileTaskFolder.OpenedByAnotherProgram") == std::string::npos)
        return {-1, "the second program ran no test: " + said};
    // The child ends with _Exit(0) when it opened the task and _Exit(3) when it was refused. A
    // death by signal gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// Opens the task, expecting it to open; the task keeps the folder until it goes.
std::unique_ptr<CScheduleTask> Opened(const Folders& f, TaskAccess access = TaskAccess::ReadWrite)
{
    // The task is returned even when Open fails. The failure is recorded by the EXPECT, and the
    // case goes on with a task that failed to open.
    auto task = std::make_unique<CScheduleTask>();
    EXPECT_TRUE(task->Open(f.taskFile, access));
    return task;
}

// Each case is built on a fresh folder by the loop at the end. That loop checks that only the
// paths the case lists changed inside, and that nothing outside changed.
TEST(HostileTaskFolder, NothingIsLostAndNothingOutsideIsTouched)
{
    // What the good folder holds, for the cases whose reading must not change it.
    std::string goodDump;
    {
        // The reference dump comes from an unspoilt folder in its own temporary folder, and that
        // folder is gone before any case runs.
        TempFolder dir;
        goodDump = taskdump::Dump(*Opened(MakeFolders(dir)));
    }
    // For cases whose spoiling must not matter: the task opens with nothing missing, its dump
    // matches the good one, and nothing is said.
    auto readsAsTheGoodFolder = [&](const Folders& f, MessageRecorder& recorder) {
        auto task = Opened(f);
        EXPECT_FALSE(task->IsOutputReadPartial());
        EXPECT_EQ(taskdump::Dump(*task), goodDump);
        EXPECT_TRUE(recorder.messages.empty());
    };
    // For files that must refuse to open. Exactly one message is allowed, and the open must return
    // within 10 seconds, so a FIFO or a deep nesting that blocks or loops fails here.
    auto opensNot = [](const std::function<std::string(const Folders&)> message) {
        return [message](const Folders& f, MessageRecorder& recorder) {
            CScheduleTask task;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(task.Open(f.taskFile));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            EXPECT_EQ(recorder.Texts(), std::vector<std::string>{message(f)});
            // A task that failed to open must not save input.xml, or the file it could not read
            // would be overwritten.
            EXPECT_FALSE(task.SaveInputData());
        };
    };
    // output.xml read in part: the task opens, but SaveOutputData is refused. The read error is
    // said first, then kOutputKept.
    auto timetablesKept = [](const std::function<std::string(const Folders&)> message) {
        return [message](const Folders& f, MessageRecorder& recorder) {
            auto task = Opened(f);
            EXPECT_TRUE(task->IsOutputReadPartial());
            EXPECT_FALSE(task->SaveOutputData());
            EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{message(f), kOutputKept}));
        };
    };

    std::vector<Case> cases;
    // A comment or processing instruction first in every list and named part of input.xml.
    for (const char* name :
         {"SchoolStructure", "WeekDay", "MaxSection", "Activities", "PeriodName", "SubjectInfo", "TeacherInfo",
          "TeacherGroupInfo", "TeacherGroup", "ClassInfo", "RoomInfo", "SelfStudy", "CourseInfo", "FixedTimeOfTeacher",
          "FixedTimeOfTeacherGroup", "FixedTimeOfClass", "FixedTimeOfSubject", "FixedTimeOfCourse", "FixedTime",
          "BaseSetting", "CombineCourseInfo", "CombineCourse", "CoursePreset", "MutexTeacherInfo", "MutexTeacher",
          "AssistantInfo", "Assistant", "OETeamInfo", "MutexSubjectInfo", "MutexSubject", "Input"}) {
        // Each listed name gets a comment and a processing instruction as its first children,
        // wherever it has children, including the root element Input.
        cases.push_back({std::string("a comment first in ") + name,
                         [name](const Folders& f) { WriteRaw(f.input(), Gbk(WithNotesIn(FullInput(), name))); },
                         readsAsTheGoodFolder});
    }
    cases.push_back({"comments before and between the sections of input.xml",
                     [](const Folders& f) {
                         // A comment goes before every element that begins a line of full.xml, so
                         // this relies on that file having one element per line.
                         std::string text = zem::ReplaceAll(FullInput(), "\n<", "\n<!-- 注 --><");
                         WriteRaw(f.input(), Gbk(text));
                     },
                     readsAsTheGoodFolder});
    // Comments go before each lesson, and processing instructions before each class, in the
    // one-line kOutput.
    cases.push_back({"comments between the classes and lessons of output.xml",
                     [](const Folders& f) {
                         std::string text = zem::ReplaceAll(kOutput, "<Item", "<!-- 课 --><Item");
                         WriteRaw(f.output(), Gbk(zem::ReplaceAll(text, "<Class", "<?note 班?><Class")));
                     },
                     readsAsTheGoodFolder});
    cases.push_back({"white space as references between the elements of every file",
                     [](const Folders& f) {
                         WriteRaw(f.input(), Gbk(WithWhiteSpaceReferences(FullInput(), "Input")));
                         WriteRaw(f.output(), Gbk(WithWhiteSpaceReferences(kOutput, "Output")));
                         WriteRaw(f.task + "proctor/期中/in.xml", Gbk(WithWhiteSpaceReferences(kProctorIn, "Input")));
                     },
                     [&](const Folders& f, MessageRecorder& recorder) {
                         // The spoilt input and output must still read as the good folder does.
                         // The proctoring set is then opened under a second, read-only task.
                         readsAsTheGoodFolder(f, recorder);
                         // The task from readsAsTheGoodFolder is already gone at this point, so
                         // this read-only task is the only one open.
                         auto task = Opened(f, TaskAccess::ReadOnly);
                         CScheduleProctor set;
                         EXPECT_TRUE(set.Open(task.get(), "期中"));
                         EXPECT_EQ(set.data().GetTeacherArray(), std::vector<std::string>{"王喆"});
                         ASSERT_EQ(set.data().GetPlanList().size(), 1u);
                         EXPECT_EQ(set.data().GetPlanList()[0]->rooms, std::vector<std::string>{"101室"});
                         EXPECT_TRUE(recorder.messages.empty());
                     }});
    // Earlier versions wrote a control character typed into a name as a reference XML forbids: the
    // task opens without it, says whose names changed, and its next save is clean.
    cases.push_back({"control characters an earlier version wrote into names in input.xml",
                     [](const Folders& f) {
                         // References to control characters, and to a character XML excludes, go
                         // into a teacher's name, which also appears as a class's head teacher,
                         // and into a class name.
                         std::string text = zem::ReplaceAll(FullInput(), "王喆", "王&#1;喆");
                         text = zem::ReplaceAll(text, "name=\"初一(1)班\"", "name=\"初一&#31;(1)班&#xFFFE;\"");
                         WriteRaw(f.input(), Gbk(text));
                     },
                     [&](const Folders& f, MessageRecorder& recorder) {
                         {
                             auto task = Opened(f);
                             EXPECT_EQ(taskdump::Dump(*task), goodDump);
                             // One message lists all three changes, including the head teacher
                             // reference. After that the dump must still equal the good one.
                             EXPECT_EQ(recorder.Texts(), std::vector<std::string>{
                                                             "input.xml 中有早期版本写入的、XML 文件不允许的字符，读入时已删去。"
                                                             "以下 3 处因此改变，请检查；保存后不再提示：\n教师“王&#01;喆”改为“王喆”\n"
                                                             "班级“初一&#31;(1)班&#xFFFE;”改为“初一(1)班”\n"
                                                             "班级“初一(1)班”的班主任“王&#01;喆”改为“王喆”"});
                             // Saving writes names without the references, as the loop below
                             // checks. The Backup and backup.ini a save may touch are among the
                             // allowed changes.
                             EXPECT_TRUE(task->SaveInputData());
                         }
                         for (const char* reference : {"&#1;", "&#31;", "&#xFFFE;"})
                             EXPECT_EQ(ReadRaw(f.input()).find(reference), std::string::npos) << reference;
                         // The recorder is cleared so that the reopen proves the notice is not
                         // given again once the file is clean.
                         recorder.messages.clear();
                         readsAsTheGoodFolder(f, recorder);
                     },
                     {"input.xml", "backup.ini", "Backup"}});
    // Other text ends a list: the file is not read in part and saved over.
    cases.push_back({"text between the plans of input.xml",
                     [](const Folders& f) {
                         // Stray text before one course ends that list, and the whole open is
                         // refused, with the path in the message.
                         WriteRaw(f.input(), Gbk(zem::ReplaceAll(FullInput(), "<Course id=\"k3\"", "x<Course id=\"k3\"")));
                     },
                     opensNot([](const Folders& f) { return Said(kInputError, UnreadText(f.input())); })});
    cases.push_back({"text between the lessons of output.xml",
                     [](const Folders& f) {
                         // The same kind of stray text in output.xml leaves the task open, but its
                         // timetables are not saved over.
                         WriteRaw(f.output(), Gbk(zem::ReplaceAll(kOutput, "<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k2\"",
                                                                  "x<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k2\"")));
                     },
                     timetablesKept([](const Folders& f) { return Said(kOutputError, UnreadText(f.output())); })});
    // Nesting tens of thousands deep where text is read.
    cases.push_back({"input.xml nested deep in forenoon",
                     [](const Folders& f) {
                         // The nesting stands where a number is read, inside forenoon.
                         WriteRaw(f.input(), Gbk(zem::ReplaceAll(FullInput(), "<forenoon>4</forenoon>",
                                                                 "<forenoon>" + Nested("4", 100000) + "</forenoon>")));
                     },
                     opensNot([](const Folders& f) { return Said(kInputError, TooDeepText(f.input())); })});
    cases.push_back({"output.xml nested deep in a lesson",
                     [](const Folders& f) {
                         // The self-closing last lesson becomes an element holding 100000 empty
                         // levels, so the nesting sits inside the lesson.
                         WriteRaw(f.output(), Gbk(zem::ReplaceAll(kOutput, "oddEven=\"2\"/>",
                                                                  "oddEven=\"2\">" + Nested("", 100000) + "</Item>")));
                     },
                     timetablesKept([](const Folders& f) { return Said(kOutputError, TooDeepText(f.output())); })});
    // Bytes that are no character in a file declared UTF-8: refused with the place, never read in
    // part and saved over.
    auto encodingFault = [](const std::string& path, const std::vector<std::string>& texts) {
        // Only the start of the first message is fixed. What follows it, the place of the bad
        // bytes, is left unchecked.
        ASSERT_FALSE(texts.empty());
        // The file name in the heading is whatever follows the last '/' of the path.
        const std::string heading = "读取 " + path.substr(path.rfind('/') + 1) + " 文件出错！\n\n无法读取 XML 文件：" + path +
                                    "\n文件编码有误：不是 UTF-8 编码的文本（第 ";
        EXPECT_EQ(texts[0].rfind(heading, 0), 0u) << texts[0];
    };
    auto asUtf8 = [](const std::string& text, const std::string& from, const std::string& to) {
        // Both quote styles are replaced, since FullInput declares with double quotes and kOutput
        // with single quotes. The text is then written without Gbk(), so apart from the inserted
        // bytes it matches its new declaration.
        const std::string declared = zem::ReplaceAll(zem::ReplaceAll(text, "encoding=\"GB2312\"", "encoding=\"UTF-8\""),
                                                     "encoding='GB2312'", "encoding='UTF-8'");
        return zem::ReplaceAll(declared, from, to);
    };
    // Each of the two byte sequences yields three cases: one each for input.xml, output.xml and
    // the proctoring in.xml.
    for (const std::string& bad : {std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
        cases.push_back({"input.xml in UTF-8 with bytes that are no character in a name",
                         [=](const Folders& f) { WriteRaw(f.input(), asUtf8(FullInput(), "王喆", "王" + bad + "喆")); },
                         [=](const Folders& f, MessageRecorder& recorder) {
                             // The open is refused, and so is a save after it, so the file is
                             // never rewritten from what was read.
                             CScheduleTask task;
                             EXPECT_FALSE(task.Open(f.taskFile));
                             EXPECT_FALSE(task.SaveInputData());
                             encodingFault(f.input(), recorder.Texts());
                         }});
        cases.push_back({"output.xml in UTF-8 with bytes that are no character in a name",
                         [=](const Folders& f) { WriteRaw(f.output(), asUtf8(kOutput, "初一(1)班", "初一" + bad + "(1)班")); },
                         [=](const Folders& f, MessageRecorder& recorder) {
                             auto task = Opened(f);
                             EXPECT_TRUE(task->IsOutputReadPartial());
                             EXPECT_FALSE(task->SaveOutputData());
                             encodingFault(f.output(), recorder.Texts());
                             // As with other partial reads of output.xml, kOutputKept is the last
                             // thing said.
                             EXPECT_EQ(recorder.Texts().back(), kOutputKept);
                         }});
        cases.push_back({"in.xml in UTF-8 with bytes that are no character in a name",
                         [=](const Folders& f) {
                             WriteRaw(f.task + "proctor/期中/in.xml", asUtf8(kProctorIn, "王喆", "王" + bad + "喆"));
                         },
                         [=](const Folders& f, MessageRecorder& recorder) {
                             auto task = Opened(f);
                             CScheduleProctor set;
                             EXPECT_FALSE(set.Open(task.get(), "期中"));
                             EXPECT_FALSE(set.Save());
                             encodingFault(f.task + "proctor/期中/in.xml", recorder.Texts());
                         }});
    }
    // input.xml and output.xml saved as one pair, and a save cut short between them.
    cases.push_back({"a pair save killed between output.xml and input.xml",
                     [](const Folders&) {},
                     [](const Folders& f, MessageRecorder& recorder) {
                         {
                             // The change is made in a task that is destroyed before the reopen,
                             // so the new open sees only what reached the disk.
                             auto task = Opened(f);
                             task->GetTeacher("t1")->SetName("王玥");
                             // The save stops at the named step, after the new output.xml is
                             // written and before input.xml is. The save then reports failure.
                             KillAt kill("pair: output.xml written");
                             EXPECT_FALSE(task->SaveInputAndOutput());
                         }
                         // The new output.xml no longer pairs with the old input.xml, so the task
                         // reports a mismatch, keeps the old teacher name and says nothing.
                         auto task = Opened(f);
                         EXPECT_TRUE(task->IsPairMismatched());
                         EXPECT_EQ(task->GetTeacherName("t1"), "王喆");
                         EXPECT_TRUE(recorder.messages.empty());
                         // The stopped save leaves nothing hidden in the task folder other than
                         // temporary save files.
                         EXPECT_TRUE(AsideIn(f.task).empty());
                     },
                     {"output.xml", "Backup", "backup.ini"}});
    cases.push_back({"a pair save whose output.xml cannot be written",
                     [](const Folders&) {},
                     [](const Folders& f, MessageRecorder& recorder) {
                         {
                             auto task = Opened(f);
                             task->GetTeacher("t1")->SetName("王玥");
                             // Only output.xml is blocked, so input.xml would be writable. The
                             // message must still say that neither file changed.
                             WriteFault fault(f.output(), EACCES);
                             EXPECT_FALSE(task->SaveInputAndOutput());
                         }
                         // The failed save produces one message. It begins with the path that
                         // could not be written and ends with what became of the pair.
                         ASSERT_EQ(recorder.messages.size(), 1u);
                         const std::string said = recorder.messages[0].text;
                         EXPECT_EQ(said.rfind("保存出错！\n\n无法写入文件：\n" + f.output(), 0), 0u) << said;
                         EXPECT_EQ(said.substr(said.rfind("\n") + 1), "input.xml 和 output.xml 都没有改变。");
                         auto task = Opened(f);
                         EXPECT_FALSE(task->IsPairMismatched());
                         EXPECT_EQ(task->GetTeacherName("t1"), "王喆");
                         // Saved together, the pair opens as one.
                         task->GetTeacher("t1")->SetName("王玥");
                         // SaveInputData after a pair save must keep the stamps matching, as the
                         // reopen below checks.
                         EXPECT_TRUE(task->SaveInputAndOutput());
                         EXPECT_TRUE(task->SaveInputData());
                         EXPECT_FALSE(Opened(f)->IsPairMismatched());
                     },
                     {"input.xml", "output.xml", "Backup", "backup.ini"}});
    // A pair put back over a change saved meanwhile (an abandoned resolution), whose last step, input.xml
    // taking its place, fails: said of input.xml, with what became of each file.
    for (const bool outputToo : {false, true}) {
        cases.push_back(
            {outputToo ? "a pair put back whose input.xml and then output.xml cannot take their places"
                       : "a pair put back whose input.xml cannot take its place",
             [](const Folders&) {},
             [outputToo](const Folders& f, MessageRecorder& recorder) {
                 auto task = Opened(f);
                 // KeepPair holds the pair as it was before the change. After the change is saved,
                 // PutPairBack tries to write that older pair back over it.
                 const CScheduleTask::SavedPair kept = task->KeepPair();
                 task->GetTeacher("t1")->SetName("王玥");
                 ASSERT_TRUE(task->SaveInputAndOutput());
                 const std::string input = ReadRaw(f.input());
                 const std::string output = ReadRaw(f.output());
                 // input.xml is written beside its place, then renamed: the second step fails. Then,
                 // output.xml put back, its return to the changed file fails too.
                 int inputSteps = 0, outputSteps = 0;
                 // The hook counts each write attempt on the two paths. The second attempt on
                 // input.xml, its rename into place, fails. For output.xml, the first two attempts
                 // put the kept file back, and any later one fails when outputToo is set.
                 const auto previous = zem::SetFileWriteFaultHook([&](const std::string& path) {
                     if (path == f.input())
                         return ++inputSteps == 2 ? EACCES : 0;
                     if (path == f.output())
                         return ++outputSteps >= 3 && outputToo ? EACCES : 0;
                     return 0;
                 });
                 // This hook replaces any WriteFault-style hook until it is restored right after
                 // the call, before any assertion could return early.
                 EXPECT_FALSE(task->PutPairBack(kept));
                 zem::SetFileWriteFaultHook(previous);
                 // Exactly two attempts on input.xml: nothing further is tried on it after the
                 // rename fails.
                 EXPECT_EQ(inputSteps, 2);
                 ASSERT_EQ(recorder.messages.size(), 1u);
                 const std::string said = recorder.messages[0].text;
                 EXPECT_NE(said.find(f.input()), std::string::npos) << said;
                 // The message names input.xml, whose step failed, and never output.xml.
                 EXPECT_EQ(said.find(f.output()), std::string::npos) << said;
                 EXPECT_EQ(said.substr(said.rfind("\n") + 1), outputToo
                                                                 ? "output.xml 已恢复，input.xml 没有恢复，请从备份恢复。"
                                                                 : "input.xml 和 output.xml 都没有改变。");
                 EXPECT_EQ(ReadRaw(f.input()), input);
                 // input.xml stays as the saved change. output.xml ends as the kept one when its
                 // return to the changed file failed, and as the changed one otherwise.
                 EXPECT_EQ(ReadRaw(f.output()), outputToo ? kept.output : output);
             },
             {"input.xml", "output.xml", "Backup", "backup.ini"}});
    }
    cases.push_back({"a pair save whose input.xml cannot take its place after output.xml did",
                     [](const Folders&) {},
                     [](const Folders& f, MessageRecorder& recorder) {
                         const std::string input = ReadRaw(f.input());
                         const std::string output = ReadRaw(f.output());
                         {
                             auto task = Opened(f);
                             task->GetTeacher("t1")->SetName("王玥");
                             // A folder takes input.xml's name once output.xml is in place.
                             const auto previous = TaskFolder::SetKillHookForTesting([&](const std::string& step) {
                                 // The hook kills nothing and returns false. At this step it only
                                 // puts a non-empty folder where input.xml was, so input.xml
                                 // cannot be renamed into place.
                                 if (step == "pair: output.xml written") {
                                     fs::remove(f.input());
                                     fs::create_directories(f.input() + "/held");
                                 }
                                 return false;
                             });
                             // The save must then put the old output.xml back and say so, as
                             // checked below.
                             EXPECT_FALSE(task->SaveInputAndOutput());
                             TaskFolder::SetKillHookForTesting(previous);
                         }
                         // output.xml is byte for byte what it was before the save.
                         EXPECT_EQ(ReadRaw(f.output()), output);
                         ASSERT_EQ(recorder.messages.size(), 1u);
                         const std::string said = recorder.messages[0].text;
                         EXPECT_EQ(said.substr(said.rfind("\n") + 1),
                                   "已把 output.xml 恢复为保存前的样子，input.xml 和 output.xml 都没有改变。");
                         // The blocking folder is removed and the old input.xml written back. The
                         // pair must then open matched, which shows that output.xml regained its
                         // old stamp.
                         fs::remove_all(f.input());
                         WriteRaw(f.input(), input);
                         EXPECT_FALSE(Opened(f)->IsPairMismatched());
                     },
                     {"Backup", "backup.ini"}});
    // A stamp that is there but damaged proves no pair, on either file.
    const std::string stamp64 = " pair=\"" + std::string(64, '7') + "\"";
    // 64 repeated digits read as a valid stamp when both files carry it, and 65 count as damaged.
    // Each tuple gives a name, the input stamp, the output stamp, and whether a mismatch is
    // expected.
    const std::string stamp65 = " pair=\"" + std::string(65, '7') + "\"";
    // Only an output.xml without a stamp beside a valid input stamp, or two identical valid
    // stamps, read as a pair. An empty, overlong, spaced or repeated stamp on either file reads as
    // a mismatch.
    for (const auto& [what, inputStamp, outputStamp, mismatched] :
         {std::tuple<const char*, std::string, std::string, bool>{"stamped by two saves", " pair=\"20240101080000-1\"",
                                                                  " pair=\"20240102080000-2\"", true},
          {"of which an older version wrote output.xml", " pair=\"20240101080000-1\"", "", false},
          {"stamped alike with a stamp of 64 bytes", stamp64, stamp64, false},
          {"with an empty output stamp", " pair=\"20240101080000-1\"", " pair=\"\"", true},
          {"with an output stamp of 65 bytes", " pair=\"20240101080000-1\"", stamp65, true},
          {"with an output stamp holding a space", " pair=\"20240101080000-1\"", " pair=\"20240101080000 1\"", true},
          {"with the output stamp twice", " pair=\"20240101080000-1\"", " pair=\"20240101080000-1\" pair=\"20240101080000-1\"",
           true},
          {"with a damaged input stamp beside an unstamped output.xml", " pair=\"\"", "", true},
          {"with the input stamp twice", " pair=\"20240101080000-1\" pair=\"20240101080000-1\"",
           " pair=\"20240101080000-1\"", true}}) {
        // The bound values are copied into plain variables so that the lambdas can capture them by
        // value.
        const std::string in = inputStamp;
        const std::string out = outputStamp;
        const bool differ = mismatched;
        cases.push_back({std::string("input.xml and output.xml ") + what,
                         [=](const Folders& f) {
                             // The stamp goes into the root start tag, so this relies on "<Input>"
                             // and "<Output>" appearing there without attributes.
                             WriteRaw(f.input(), Gbk(zem::ReplaceAll(FullInput(), "<Input>", "<Input" + in + ">")));
                             WriteRaw(f.output(), Gbk(zem::ReplaceAll(kOutput, "<Output>", "<Output" + out + ">")));
                         },
                         [=](const Folders& f, MessageRecorder& recorder) {
                             // No case here says anything: a mismatch shows only through
                             // IsPairMismatched.
                             EXPECT_EQ(Opened(f)->IsPairMismatched(), differ);
                             EXPECT_TRUE(recorder.messages.empty());
                         }});
    }

    // The same depth limit applies to a proctoring set's in.xml, and here the nesting stands
    // inside ClassPolicy.
    cases.push_back({"in.xml nested deep in ClassPolicy",
                     [](const Folders& f) {
                         WriteRaw(f.task + "proctor/期中/in.xml",
                                  Gbk(zem::ReplaceAll(kProctorIn, "<ClassPolicy>1", "<ClassPolicy>" + Nested("1", 100000))));
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         CScheduleProctor set;
                         EXPECT_FALSE(set.Open(task.get(), "期中"));
                         // The clock is fixed to kSaveTime so that the dated name in the question
                         // is known in advance: in-损坏-20250307-093005.xml.
                         const FixedClock clock(kSaveTime);
                         // The question must be asked even though the open failed. The recorder's
                         // answer does not keep the file aside, so nothing is saved.
                         EXPECT_FALSE(set.Save());  // the offer to keep it aside declined
                         EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{
                                                         Said("读取 in.xml 文件出错！", TooDeepText(f.task + "proctor/期中/in.xml")),
                                                         KeepAsideQuestion({"in.xml 改名为 in-损坏-20250307-093005.xml"})}));
                     }});
    // Links: a save replaces the link itself; what it points to stays as it was.
    for (const char* file : {"report.txt", "output.xml", "input.xml", "task.ini"}) {
        // A save must replace the link itself. The file the link pointed to keeps its content,
        // which is read before and compared after.
        cases.push_back({std::string(file) + " a link out of the folder",
                         [file](const Folders& f) {
                             // For input.xml and output.xml the outside target first receives the
                             // good content, so the task still opens with good data through the
                             // link.
                             if (std::string(file) != "report.txt" && std::string(file) != "task.ini")
                                 fs::copy_file(f.task + file, f.outside + file, fs::copy_options::overwrite_existing);
                             Link(f.outside + file, f.task + file);
                         },
                         [file](const Folders& f, MessageRecorder& recorder) {
                             const std::string before = ReadRaw(f.outside + file);
                             auto task = Opened(f);
                             task->GetLastReportInfo().SetReportInfo("新的报告");
                             EXPECT_TRUE(task->SaveLastReportInfo());
                             EXPECT_TRUE(task->SaveOutputData());
                             EXPECT_TRUE(task->SaveInputData());
                             EXPECT_TRUE(task->SetConfig("WeekTable", "LastView0", "3"));
                             // After the saves, the task's name is no longer a link, and the
                             // outside file is unchanged.
                             EXPECT_FALSE(zem::IsLink(f.task + file));
                             EXPECT_EQ(ReadRaw(f.outside + file), before);
                             EXPECT_TRUE(recorder.messages.empty());
                         },
                         {"report.txt", "output.xml", "input.xml", "task.ini", "backup.ini", "Backup"}});
    }
    // The Backup folder is a link to the outside day folders, which themselves look like day
    // backups.
    cases.push_back({"Backup a link to somebody's day folders",
                     [](const Folders& f) { Link(f.outside + "days", f.task + "Backup"); },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The backup is refused and says so once. The SaveInputData that follows
                         // succeeds without a second message.
                         EXPECT_FALSE(task->AutoBackup(true, "自动排课前", false));
                         EXPECT_TRUE(task->SaveInputData());  // said once, not again
                         EXPECT_EQ(recorder.Texts(), std::vector<std::string>{
                                                         "“自动排课前”的备份未能完成，排课任务的文件没有备份。\n\n"
                                                         "无法使用文件夹，同名的是一个链接：" + f.task + "Backup"});
                         // None of the outside day folders appear as backups, though their names
                         // have the shape of day backups.
                         std::vector<const CBackupEntry*> entries;
                         task->GetBackupManager().GetAllBackups(entries);
                         EXPECT_TRUE(entries.empty());
                     },
                     {"input.xml", "backup.ini"}});
    cases.push_back({"today's backup a link out of the folder",
                     [](const Folders& f) {
                         ASSERT_TRUE(zem::MakeFolder(f.task + "Backup"));
                         // A link to an outside day folder stands where today's backup would go,
                         // so the backup must not write into it.
                         Link(f.outside + "days/20200101", f.task + "Backup/" + Today());
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         EXPECT_FALSE(task->AutoBackup(false, "", false));
                         ASSERT_EQ(recorder.messages.size(), 1u);
                         EXPECT_NE(recorder.Texts()[0].find("同名的是一个链接"), std::string::npos) << recorder.Texts()[0];
                     }});
    cases.push_back({"day-named links among the backups",
                     [](const Folders& f) {
                         // Seven old day backups, plus a link whose older day name would place it
                         // first.
                         for (int day = 1; day <= 7; ++day)
                             WriteRaw(f.task + zem::Format("Backup/2019010%d/input.xml", day), "old");
                         Link(f.outside + "days/20200101", f.task + "Backup/20180101");
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         EXPECT_TRUE(task->AutoBackup(false, "", false));
                         // The link survives the pruning. The two oldest real day backups,
                         // 20190101 and 20190102, may go, and 20190103 must remain.
                         EXPECT_TRUE(zem::IsLink(f.task + "Backup/20180101"));
                         EXPECT_FALSE(zem::FolderExists(f.task + "Backup/20190102"));
                         EXPECT_TRUE(zem::FolderExists(f.task + "Backup/20190103"));
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {"Backup/20190101", "Backup/20190102", "backup.ini"}});
    // The proctor folder is a link to the outside set of the same name, so opening that set
    // through it must fail.
    cases.push_back({"proctor a link out of the folder",
                     [](const Folders& f) { Link(f.outside + "proctor", f.task + "proctor"); },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         CScheduleProctor set;
                         // The open fails, yet the data can still be filled in. Save then fails
                         // too, with its own message about the link.
                         EXPECT_FALSE(set.Open(task.get(), "期中"));
                         set.data().GetTeacherArray().push_back("王喆");
                         EXPECT_FALSE(set.Save());
                         EXPECT_EQ(recorder.Texts(),
                                   (std::vector<std::string>{
                                       "无法创建监考数据文件夹。\n\n无法使用文件夹，同名的是一个链接：" + f.task + "proctor",
                                       "保存出错！\n\n无法使用文件夹，同名的是一个链接：" + f.task + "proctor"}));
                     }});
    cases.push_back({"removing a backup folder that is a link",
                     [](const Folders& f) { Link(f.outside + "days", f.task + "Backup"); },
                     [](const Folders& f, MessageRecorder&) {
                         // The trailing '/' must not make the removal follow the link: the link
                         // goes, and the outside day folders stay, as the outside snapshot checks.
                         EXPECT_TRUE(zem::RemoveFolder(f.task + "Backup/"));
                         EXPECT_FALSE(fs::exists(fs::symlink_status(f.task + "Backup")));
                     },
                     {"Backup"}});
    cases.push_back({"copying a task folder with links",
                     [](const Folders& f) {
                         Link(f.outside + "report.txt", f.task + "report.txt");
                         Link(f.outside + "proctor", f.task + "proctor");
                     },
                     [](const Folders& f, MessageRecorder&) {
                         // The copy goes beside the task folder. It is removed at the end, since
                         // the main loop checks that no "copy" remains.
                         const std::string copy = f.task + "../copy/";
                         std::string error;
                         // The copy goes on past links and reports ELOOP, naming each link in the
                         // error text, while the ordinary files are copied.
                         EXPECT_EQ(zem::CopyFolder(f.task, copy, &error), ELOOP);
                         EXPECT_NE(error.find("proctor（是一个链接）"), std::string::npos) << error;
                         EXPECT_NE(error.find("report.txt（是一个链接）"), std::string::npos) << error;
                         EXPECT_EQ(ReadRaw(copy + "input.xml"), ReadRaw(f.input()));
                         // No entry in the copy is a link: links are left out, not followed or
                         // recreated.
                         for (const auto& [path, what] : Snapshot(copy))
                             EXPECT_NE(what.rfind("link", 0), 0u) << path;
                         fs::remove_all(copy);
                     }});
    // Files that are not files, and files no school has.
    cases.push_back({"input.xml a FIFO", [](const Folders& f) { Fifo(f.input()); },
                     opensNot([](const Folders& f) { return std::string(kInputError) + "\n\n不是普通文件：" + f.input(); })});
    // A FIFO has no writer, so reading it would block, and /dev/zero never ends. Both are refused
    // as not ordinary files, within the time opensNot allows.
    cases.push_back({"input.xml a link to a device", [](const Folders& f) { Link("/dev/zero", f.input()); },
                     opensNot([](const Folders& f) { return std::string(kInputError) + "\n\n不是普通文件：" + f.input(); })});
    // The same for output.xml, but the task still opens. Its timetables are kept from being saved
    // over.
    cases.push_back({"output.xml a FIFO", [](const Folders& f) { Fifo(f.output()); },
                     timetablesKept([](const Folders& f) { return std::string(kOutputError) + "\n\n不是普通文件：" + f.output(); })});
    // report.txt and task.ini as FIFOs: both reads must return, not block.
    cases.push_back({"report.txt and task.ini FIFOs",
                     [](const Folders& f) {
                         Fifo(f.task + "report.txt");
                         Fifo(f.task + "task.ini");
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The report reads as empty, and the config falls back to the default the
                         // call passes: 7, where the file holds 2.
                         EXPECT_EQ(task->GetLastReportInfo().GetReportInfo(), "");
                         EXPECT_EQ(task->GetConfigInt("WeekTable", "LastView0", 7), 7);
                         // Writing task.ini is refused. Only task.ini is reported; the report.txt
                         // FIFO passes without a message.
                         EXPECT_FALSE(task->SetConfig("WeekTable", "LastView0", "3"));
                         EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"无法读取文件：\n" + f.task +
                                                                              "task.ini\n（不是普通文件）"});
                     }});
    // The task file itself as a FIFO: the name of the task file appears in the heading.
    cases.push_back({"the task file a FIFO", [](const Folders& f) { Fifo(f.taskFile); },
                     opensNot([](const Folders& f) { return "读取 测试.zem 文件出错！\n\n不是普通文件：" + f.taskFile; })});
    // 64 MiB and one byte, one byte over the limit. resize_file pads the file with zero bytes.
    cases.push_back({"input.xml larger than any school's",
                     [](const Folders& f) { fs::resize_file(f.input(), (std::uintmax_t{64} << 20) + 1); },
                     opensNot([](const Folders& f) {
                         return std::string(kInputError) + "\n\n文件太大（超过 64 MB）：" + f.input();
                     })});
    // 3001 teachers are added to those full.xml already holds, so the count is past 3000 whatever
    // full.xml lists.
    cases.push_back({"input.xml with more teachers than a school has",
                     [](const Folders& f) {
                         std::string teachers;
                         // Ids x0 to x3000 keep clear of full.xml's ids, so the count and not a
                         // duplicate id is what makes the open fail.
                         for (int i = 0; i < 3001; ++i)
                             teachers += zem::Format("<Teacher id=\"x%d\" name=\"张%d\" shortname=\"\" priority=\"1\" index=\"%d\"/>", i, i, i);
                         WriteRaw(f.input(), Gbk(zem::ReplaceAll(FullInput(), "</TeacherInfo>", teachers + "</TeacherInfo>")));
                     },
                     opensNot([](const Folders& f) {
                         return std::string(kInputError) + "\n\n文件中的教师多于 3000 个，超出了一所学校可能有的数量：\n" + f.input();
                     })});
    // Likewise for exams: 10001 empty plans are added to p1, past the 10000 limit.
    cases.push_back({"in.xml with more exams than a school has",
                     [](const Folders& f) {
                         std::string plans;
                         // The plan elements are empty; the count alone must stop the read before
                         // their contents matter.
                         for (int i = 0; i < 10001; ++i)
                             plans += zem::Format("<Plan id=\"p%d\"/>", i);
                         WriteRaw(f.task + "proctor/期中/in.xml",
                                  Gbk(zem::ReplaceAll(kProctorIn, "</PlanInfo>", plans + "</PlanInfo>")));
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         // The set fails to open, and none of its plans are kept. Save then asks
                         // about keeping the file aside, with the same fixed date.
                         auto task = Opened(f);
                         CScheduleProctor set;
                         EXPECT_FALSE(set.Open(task.get(), "期中"));
                         EXPECT_TRUE(set.data().GetPlanList().empty());
                         const FixedClock clock(kSaveTime);
                         EXPECT_FALSE(set.Save());
                         EXPECT_EQ(recorder.Texts(),
                                   (std::vector<std::string>{
                                       "读取 in.xml 文件出错！\n\n文件中的考试多于 10000 个，超出了一所学校可能有的数量：\n" +
                                           f.task + "proctor/期中/in.xml",
                                       KeepAsideQuestion({"in.xml 改名为 in-损坏-20250307-093005.xml"})}));
                     }});
    // 是 keeps the damaged file under a dated name no other file has, and saves afresh what was
    // read, the whole out.xml with it.
    cases.push_back({"a damaged in.xml kept aside on 是 and the set saved afresh",
                     [](const Folders& f) {
                         // The in.xml ends its plan list at stray text, so p2 is never read. A
                         // file already takes the dated name the rename would use.
                         const std::string set = f.task + "proctor/期中/";
                         WriteRaw(set + "in.xml", Gbk(zem::ReplaceAll(kProctorIn, "</PlanInfo>",
                                                                      "x<Plan id=\"p2\"/></PlanInfo>")));
                         WriteRaw(set + "out.xml", Gbk(kProctorOut));
                         // The kept-aside name is already taken, so the rename must pick another
                         // name and not overwrite this file.
                         WriteRaw(set + "in-损坏-20250307-093005.xml", "kept before");
                     },
                     [](const Folders& f, MessageRecorder&) {
                         const std::string set = f.task + "proctor/期中/";
                         // The damaged bytes are saved to compare with the file under its new
                         // name.
                         const std::string damaged = ReadRaw(set + "in.xml");
                         auto task = Opened(f);
                         CScheduleProctor proctor;
                         // The answers object replies yes to each question, so the rename is
                         // accepted. Its Texts hold what was said.
                         ScriptedMessages answers({}, zem::IDYES);
                         EXPECT_FALSE(proctor.Open(task.get(), "期中"));
                         const FixedClock clock(kSaveTime);
                         EXPECT_TRUE(proctor.Save());
                         // The question names the new file with "-2" added, because the plain
                         // dated name was taken.
                         EXPECT_EQ(answers.Texts(), (std::vector<std::string>{
                                                        Said("读取 in.xml 文件出错！", UnreadText(set + "in.xml")),
                                                        KeepAsideQuestion({"in.xml 改名为 in-损坏-20250307-093005-2.xml"})}));
                         // The damaged file moved unchanged under its new name.
                         EXPECT_EQ(ReadRaw(set + "in-损坏-20250307-093005-2.xml"), damaged);
                         CScheduleProctor reread;
                         EXPECT_TRUE(reread.Open(task.get(), "期中"));
                         // After the fresh save, the set holds the one plan that was read, and the
                         // out.xml proctoring that was kept with it.
                         ASSERT_EQ(reread.data().GetPlanList().size(), 1u);
                         ASSERT_EQ(reread.data().GetProctorList().size(), 1u);
                         EXPECT_EQ(reread.data().GetProctorList()[0]->teachers, std::vector<std::string>{"王喆"});
                         // A second save asks nothing, because the set was read whole this time,
                         // so answers still holds two messages.
                         EXPECT_TRUE(reread.Save());
                         EXPECT_EQ(answers.messages.size(), 2u);
                     },
                     {"proctor/期中/in.xml", "proctor/期中/out.xml"}});
    // Encodings of other editors and systems.
    cases.push_back({"input.xml in UTF-8 with Chinese names",
                     [](const Folders& f) {
                         // Written without Gbk(), so the bytes are UTF-8, as the changed
                         // declaration says.
                         WriteRaw(f.input(), zem::ReplaceAll(FullInput(), "encoding=\"GB2312\"", "encoding=\"UTF-8\""));
                     },
                     [&](const Folders& f, MessageRecorder& recorder) {
                         readsAsTheGoodFolder(f, recorder);
                         auto task = Opened(f, TaskAccess::ReadOnly);
                         EXPECT_EQ(task->GetTeacherName("t1"), "王喆");
                     }});
    // end[1] is the LF of "\r\n", or the terminating NUL of "\r", which picks the case name.
    for (const char* end : {"\r\n", "\r"}) {
        cases.push_back({std::string("the task file in UTF-8 with a mark, lines ending ") + (end[1] ? "CR LF" : "CR"),
                         [end](const Folders& f) {
                             // A task file that starts with the UTF-8 byte order mark and holds
                             // UTF-8 values.
                             WriteRaw(f.taskFile, "\xEF\xBB\xBF[Task Info]" + std::string(end) + "Name=物理组" + end +
                                                      "Description=喆" + end);
                         },
                         [](const Folders& f, MessageRecorder& recorder) {
                             {
                                 auto task = Opened(f);
                                 // Rewriting the file must keep the name and the description while
                                 // it stores the new author, as the reopen checks.
                                 EXPECT_EQ(task->GetTaskInfo().GetTaskName(), "物理组");
                                 task->GetTaskInfo().SetTaskAuthor("王玥");
                                 EXPECT_TRUE(task->GetTaskInfo().WriteToFile());
                             }
                             auto task = Opened(f);
                             EXPECT_EQ(task->GetTaskInfo().GetTaskName(), "物理组");
                             EXPECT_EQ(task->GetTaskInfo().GetDescription(), "喆");
                             EXPECT_EQ(task->GetTaskInfo().GetTaskAuthor(), "王玥");
                             EXPECT_TRUE(recorder.messages.empty());
                         },
                         {"测试.zem"}});
    }
    cases.push_back({"the task file in GBK behind a UTF-8 mark",
                     [](const Folders& f) {
                         // Only the part after the mark and the Name line is converted to GBK, so
                         // one file mixes the two encodings, and both must read.
                         WriteRaw(f.taskFile, "\xEF\xBB\xBF[Task Info]\r\nName=物理组\r\n" +
                                                  Gbk("Creator=王喆\r\nDescription=初一年级\r\n"));
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         {
                             auto task = Opened(f);
                             EXPECT_EQ(task->GetTaskInfo().GetTaskAuthor(), "王喆");
                             EXPECT_EQ(task->GetTaskInfo().GetDescription(), "初一年级");
                             task->GetTaskInfo().SetTaskAuthor("李堃");
                             EXPECT_TRUE(task->GetTaskInfo().WriteToFile());
                         }
                         auto task = Opened(f);
                         EXPECT_EQ(task->GetTaskInfo().GetTaskName(), "物理组");
                         EXPECT_EQ(task->GetTaskInfo().GetTaskAuthor(), "李堃");
                         EXPECT_EQ(task->GetTaskInfo().GetDescription(), "初一年级");
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {"测试.zem"}});
    // A Name that does not decode as GBK, and a file with no Name at all. Both fall back to the
    // folder's name.
    for (const auto& [what, line] : {std::pair{"a Name that is no GBK", std::string("Name=\x81\x7F\r\n")},
                                     std::pair{"no Name", std::string()}}) {
        const std::string nameLine = line;
        cases.push_back({std::string("the task file with ") + what,
                         [nameLine](const Folders& f) {
                             // The Creator line is GBK in both cases and must still read.
                             WriteRaw(f.taskFile, "[Task Info]\r\n" + nameLine + Gbk("Creator=王喆\r\n"));
                         },
                         [](const Folders& f, MessageRecorder& recorder) {
                             auto task = Opened(f);
                             // The task folder is named "task", from MakeFolders, so that is the
                             // name taken.
                             EXPECT_EQ(task->GetTaskInfo().GetTaskName(), "task");
                             EXPECT_EQ(task->GetTaskInfo().GetTaskAuthor(), "王喆");
                             EXPECT_EQ(recorder.Texts(),
                                       std::vector<std::string>{"排课任务文件 " + f.taskFile +
                                                                " 中的任务名称（Name）无法读取，已改用文件夹的名称“task”。"});
                         }});
    }
    // Entries 1 to 3 are relative paths. Entry 4 is a full path to a folder that does not exist.
    // Entry 5 is a drive path.
    cases.push_back({"backup.ini with relative paths",
                     [](const Folders& f) {
                         WriteRaw(f.task + "backup.ini",
                                  Gbk("[Backup]\r\n1=2|20240102080000|../outside/days|\r\n2=2|20240102080000|copy|\r\n"
                                      "3=2|20240102080000|..\\outside|\r\n4=2|20240101080000|" + f.outside + "gone|\r\n"
                                      "5=2|20230101080000|D:\\备份\\测试|\r\n"));
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         // Only the full paths are listed; relative ones are dropped on reading,
                         // and nothing is said about them.
                         auto task = Opened(f);
                         std::vector<const CBackupEntry*> entries;
                         task->GetBackupManager().GetAllBackups(entries);
                         std::vector<std::string> folders;
                         for (const CBackupEntry* entry : entries)
                             folders.push_back(entry->m_strFolder);
                         // A full path to a folder that is not there is a backup on a missing disk: listed.
                         EXPECT_EQ(folders, (std::vector<std::string>{f.outside + "gone", "D:\\备份\\测试"}));
                         // Adding a relative path is refused with a reason in the error text, not
                         // in a message.
                         std::string error;
                         EXPECT_FALSE(task->GetBackupManager().AddEntry(CBackupManager::ManualBackup, "20240103080000",
                                                                        "备份/测试", "", &error));
                         EXPECT_EQ(error, "备份位置不是完整的路径：备份/测试");
                         EXPECT_TRUE(recorder.messages.empty());
                     }});
    // The report was stamped by run 1 after its NUL, while output.xml says run 2, so the report
    // describes other timetables.
    cases.push_back({"report.txt of another run than output.xml",
                     [](const Folders& f) {
                         WriteRaw(f.output(), Gbk(zem::ReplaceAll(kOutput, "<Output>", "<Output run=\"20240102080000-2\">")));
                         WriteRaw(f.task + "report.txt", Gbk("上次的报告") + std::string(1, '\0') + "20240101080000-1");
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The report is flagged out of date. Its text gets a marker in front, and
                         // the original text is kept at the end.
                         EXPECT_TRUE(task->IsLastReportOutOfDate());
                         const std::string& report = task->GetLastReportInfo().GetReportInfo();
                         EXPECT_EQ(report.rfind("【报告已过期】\n", 0), 0u) << report;
                         EXPECT_EQ(report.substr(report.size() - std::string("上次的报告").size()), "上次的报告");
                         EXPECT_TRUE(recorder.messages.empty());
                     }});
    // Names too long for the system and links that lead to themselves, where the task's folders go.
    cases.push_back({"Backup and proctor links that lead to themselves",
                     [](const Folders& f) {
                         // Each link points to itself, so resolving it can only loop.
                         Link(f.task + "Backup", f.task + "Backup");
                         Link(f.task + "proctor", f.task + "proctor");
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // Both fail with the same "is a link" messages as links leading out of
                         // the folder, with no loop error.
                         EXPECT_FALSE(task->AutoBackup(true, "自动排课前", false));
                         CScheduleProctor set;
                         EXPECT_FALSE(set.Open(task.get(), "期中"));
                         EXPECT_EQ(recorder.Texts(),
                                   (std::vector<std::string>{
                                       "“自动排课前”的备份未能完成，排课任务的文件没有备份。\n\n"
                                       "无法使用文件夹，同名的是一个链接：" + f.task + "Backup",
                                       "无法创建监考数据文件夹。\n\n无法使用文件夹，同名的是一个链接：" + f.task + "proctor"}));
                     }});
    // Opening the set must fail with a message about the name's length, without making the task
    // unusable.
    cases.push_back({"a proctoring named too long for the system",
                     [](const Folders&) {},
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         CScheduleProctor set;
                         // 258 bytes: a name the file-name check lets through, longer than a folder entry holds.
                         std::string longName(90, 'x');
                         // 90 ASCII bytes plus 14 times 12 UTF-8 bytes makes 258, past the 255
                         // bytes most Linux file systems allow in one name.
                         for (int i = 0; i < 14; ++i)
                             longName += "期中考试";
                         // The proctor folder may be created on the way, which is why it is in the
                         // list of allowed changes.
                         EXPECT_FALSE(set.Open(task.get(), longName));
                         ASSERT_EQ(recorder.messages.size(), 1u);
                         EXPECT_NE(recorder.Texts()[0].find("文件名太长"), std::string::npos) << recorder.Texts()[0];
                     },
                     {"proctor"}});
    // Two programs on one task; one program's own windows may open it anew.
    cases.push_back({"a second writer", [](const Folders&) {},
                     [](const Folders& f, MessageRecorder& recorder) {
                         // This program holds the task for writing while the second program tries.
                         auto first = Opened(f);
                         const auto [refused, said] = OpenInAnotherProgram(f.taskFile);
                         EXPECT_EQ(refused, 3);
                         EXPECT_NE(said.find("该排课任务正在被其他程序使用"), std::string::npos) << said;
                         // A second open for writing in the same program succeeds, and so does an
                         // open for reading.
                         auto again = Opened(f);
                         auto reader = Opened(f, TaskAccess::ReadOnly);
                         // The read-only task refuses all three. The two saves each say so; the
                         // backup is refused without a message, which makes two messages in all.
                         EXPECT_FALSE(reader->SaveInputData());
                         EXPECT_FALSE(reader->SaveOutputData());
                         EXPECT_FALSE(reader->AutoBackup(true, "自动排课前", false));
                         EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"该排课任务是以只读方式打开的，不能保存。",
                                                                               "该排课任务是以只读方式打开的，不能保存。"}));
                         // Once the program lets go, another opens the task for writing.
                         first.reset();
                         // With one writer of this program still open, the other program is still
                         // refused.
                         EXPECT_EQ(OpenInAnotherProgram(f.taskFile).first, 3);
                         again.reset();
                         // Once both writers are gone the other program opens the task. The
                         // read-only task still open does not stop it.
                         EXPECT_EQ(OpenInAnotherProgram(f.taskFile).first, 0);
                     }});
    // A disk that takes nothing: every save says why, the backup that failed before it says so once.
    for (const auto& [what, code, text] : {std::tuple{"a full disk", ENOSPC, "磁盘空间不足"},
                                           std::tuple{"a read-only folder", EROFS, "磁盘是只读的"},
                                           std::tuple{"a folder denied to the user", EACCES, "没有访问权限"}}) {
        // The bound values are copied so that the lambda can capture them.
        const int error = code;
        const std::string reason = text;
        // A readable in.xml is needed so that the set opens and its Save reaches the write.
        cases.push_back({what, [](const Folders& f) { WriteRaw(f.task + "proctor/期中/in.xml", Gbk(kProctorIn)); },
                         [error, reason](const Folders& f, MessageRecorder& recorder) {
                             auto task = Opened(f);
                             CScheduleProctor set;
                             EXPECT_TRUE(set.Open(task.get(), "期中"));
                             // Every path in the task folder is blocked, so each save below must
                             // fail with this error.
                             WriteFault fault(f.task, error);
                             EXPECT_FALSE(task->SaveInputData());
                             EXPECT_FALSE(task->SaveOutputData());
                             EXPECT_FALSE(task->SetConfig("WeekTable", "LastView0", "3"));
                             task->GetTaskInfo().SetTaskAuthor("王玥");
                             EXPECT_FALSE(task->GetTaskInfo().WriteToFile());
                             // The report save passes the error code back instead of saying
                             // anything, and it adds no message.
                             int reportError = 0;
                             EXPECT_FALSE(task->SaveLastReportInfo(&reportError));
                             EXPECT_EQ(reportError, error);
                             EXPECT_FALSE(set.Save());
                             const std::string why = "（" + reason + "）";
                             // The backup tried before the first save fails once and is not tried
                             // again. The task.ini and task file messages carry no "保存出错！"
                             // heading.
                             EXPECT_EQ(recorder.Texts(),
                                       (std::vector<std::string>{
                                           "自动备份未能完成，排课任务的文件没有备份。\n\n无法创建文件夹：" + f.task +
                                               "Backup\n" + reason,
                                           "保存出错！\n\n无法写入文件：\n" + f.input() + "\n" + why,
                                           "保存出错！\n\n无法写入文件：\n" + f.output() + "\n" + why,
                                           "无法写入文件：\n" + f.task + "task.ini\n" + why,
                                           "无法写入文件：\n" + f.taskFile + "\n" + why,
                                           "保存出错！\n\n无法写入文件：\n" + f.task + "proctor/期中/in.xml\n" + why}));
                         }});
    }
    // Work a killed program left half done: a backup is listed only when complete, a restore
    // that never became final is undone.
    cases.push_back({"a day backup cut short, and one another program left half made",
                     [](const Folders& f) {
                         // A folder with only an input.xml, as a backup another program left half
                         // made. It must not be listed.
                         WriteRaw(f.task + "Backup/20240101/input.xml", "<Input/>");
                         // The day backup stops at the "copied" step, leaving its hidden staging
                         // folder under Backup, which the allowed changes cover.
                         KillAt kill("copied");
                         EXPECT_FALSE(TaskFolder(f.task).BackUpTo(f.task + "Backup/" + Today(), {}).ok);
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The open lists neither the half-made folder nor the stopped backup, and
                         // it removes the hidden staging folder.
                         EXPECT_TRUE(Listed(*task).empty());
                         EXPECT_TRUE(AsideIn(f.task + "Backup").empty());
                         // Today's backup can then be made, and it is listed with an empty
                         // description.
                         EXPECT_TRUE(task->AutoBackup(false, "", false));
                         EXPECT_EQ(Listed(*task), std::vector<std::string>{Today() + "|"});
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {"Backup/." + Today() + ".staging-*"}});
    cases.push_back({"a backup complete but not yet in its place",
                     [](const Folders& f) {
                         ASSERT_TRUE(zem::MakeFolder(f.task + "Backup"));
                         // The backup stops at "marked": its copy is complete but still in the
                         // staging folder.
                         KillAt kill("marked");
                         EXPECT_FALSE(TaskFolder(f.task)
                                          .BackUpTo(f.task + "Backup/20240101_080000", {"20240101080000", "清除课表数据前"})
                                          .ok);
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The open puts the complete backup in its place and lists it with the
                         // description it was made with.
                         EXPECT_EQ(Listed(*task), std::vector<std::string>{"20240101_080000|清除课表数据前"});
                         EXPECT_TRUE(TaskFolder::IsCompleteBackup(f.task + "Backup/20240101_080000"));
                         EXPECT_TRUE(AsideIn(f.task + "Backup").empty());
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {"Backup/.20240101_080000.staging-*"}});
    cases.push_back({"a backup complete but not listed, before a restore that was killed",
                     [](const Folders& f) {
                         // Two complete backups, of which backup.ini lists only the older one.
                         ASSERT_TRUE(zem::MakeFolder(f.task + "Backup"));
                         for (const char* name : {"20231231_080000", "20240101_080000"})
                             ASSERT_TRUE(TaskFolder(f.task).BackUpTo(f.task + "Backup/" + name,
                                                                     {zem::ReplaceAll(name, "_", ""), "恢复备份前"})
                                             .ok);
                         WriteRaw(f.task + "backup.ini", Gbk("[Backup]\r\n1=1|20231231080000|20231231_080000|恢复备份前\r\n"));
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // The open adds the complete backup that was not listed, ahead of the
                         // older one.
                         EXPECT_EQ(Listed(*task), (std::vector<std::string>{"20240101_080000|恢复备份前",
                                                                            "20231231_080000|恢复备份前"}));
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {"backup.ini"}});
    // Each step at which a restore can stop: after staging, after holding output.xml aside, after
    // putting input.xml in, and after putting task.ini in.
    for (const char* step : {"staged", "held output.xml", "put input.xml", "put task.ini"}) {
        cases.push_back({std::string("a restore killed at ") + step,
                         [step](const Folders& f) {
                             // The backup is made from the good folder, then given an input.xml
                             // that differs and no output.xml, so a restore that wrongly finished
                             // would show.
                             const std::string backup = f.task + "Backup/20240101_080000/";
                             ASSERT_TRUE(zem::MakeFolder(f.task + "Backup"));
                             ASSERT_TRUE(TaskFolder(f.task).BackUpTo(backup, {}).ok);
                             WriteRaw(backup + "input.xml", "<Input/>");
                             fs::remove(backup + "output.xml");
                             // Stage and Swap together must report failure at the named step.
                             KillAt kill(step);
                             TaskFolderRestore restore(f.task, backup);
                             std::string error;
                             EXPECT_FALSE(restore.Stage("测试.zem", "测试", error) && restore.Swap(error));
                         },
                         [&, step](const Folders& f, MessageRecorder& recorder) {
                             // Only a writer undoes the restore; a reader (a merge's other task) is
                             // told why it cannot read the half restored folder.
                             const bool moved = std::string(step) != "staged";
                             // Before any file moved, a reader opens the folder as it is. After a
                             // move, the reader is refused with the unfinished-restore message.
                             EXPECT_EQ(CScheduleTask().Open(f.taskFile, TaskAccess::ReadOnly), !moved);
                             EXPECT_EQ(recorder.Texts(), moved ? std::vector<std::string>{kRestoreUnfinished}
                                                               : std::vector<std::string>{});
                             recorder.messages.clear();
                             // Then a writer opens, undoes the restore and finds the good folder,
                             // nothing left aside, and output.xml as it was. After that a reader
                             // opens again.
                             readsAsTheGoodFolder(f, recorder);
                             EXPECT_TRUE(AsideIn(f.task).empty());
                             EXPECT_EQ(ReadRaw(f.output()), Gbk(kOutput));
                             EXPECT_TRUE(CScheduleTask().Open(f.taskFile, TaskAccess::ReadOnly));
                         },
                         {"input.xml", ".restore-*", "backup.ini"}});
    }
    cases.push_back({"temp and task.ini links out of the folder, backed up and restored",
                     [](const Folders& f) {
                         // temp is a link to an outside folder, and task.ini a link to an outside
                         // file.
                         Link(f.outside + "proctor", f.task + "temp");
                         Link(f.outside + "task.ini", f.task + "task.ini");
                     },
                     [](const Folders& f, MessageRecorder& recorder) {
                         const std::string backup = f.task + "../backup/";
                         // The backup leaves out both links and reports them in leftOut. The
                         // backup holds no link and nothing under temp.
                         const TaskFolder::CopyReport copy =
                             TaskFolder(f.task).BackUpTo(backup, {}, f.taskFile, "测试.zem");
                         ASSERT_TRUE(copy.ok) << copy.error;
                         EXPECT_EQ(copy.leftOut, (std::vector<std::string>{"task.ini", "temp"}));
                         // The snapshot paths are relative to the backup, so a path beginning
                         // "temp" would be the link's content copied in.
                         for (const auto& [path, what] : Snapshot(backup)) {
                             EXPECT_NE(what.rfind("link", 0), 0u) << path;
                             EXPECT_EQ(path.rfind("temp", 0), std::string::npos) << path;
                         }
                         EXPECT_FALSE(fs::exists(backup + "task.ini"));
                         {
                             TaskFolderRestore restore(f.task, backup);
                             std::string error;
                             ASSERT_TRUE(restore.Stage("测试.zem", "测试", error)) << error;
                             ASSERT_TRUE(restore.Swap(error)) << error;
                             // A full restore of that backup keeps the two links the task folder
                             // had, and leaves nothing aside.
                             restore.Commit();
                         }
                         EXPECT_TRUE(zem::IsLink(f.task + "temp"));
                         EXPECT_TRUE(zem::IsLink(f.task + "task.ini"));
                         EXPECT_TRUE(AsideIn(f.task).empty());
                         EXPECT_TRUE(recorder.messages.empty());
                         fs::remove_all(backup);
                     }});
    // backup.ini only lists what Backup holds: one that is no file to read is kept aside under a name
    // of its own and written anew, and the backup is made.
    const std::pair<const char*, std::function<void(const std::string&)>> damagedLists[] = {
        {"a pipe", [](const std::string& path) { Fifo(path); }},
        {"a link to a device", [](const std::string& path) { Link("/dev/zero", path); }},
        {"larger than a list can be", [](const std::string& path) { WriteRaw(path, std::string(zem::kMaxIniFileBytes + 1, ';')); }},
    };
    // The structured binding is captured through an init-capture, so that the lambda holds its own
    // copy of the function.
    for (const auto& [what, spoil] : damagedLists) {
        cases.push_back({std::string("backup.ini ") + what,
                         [spoil = spoil](const Folders& f) { spoil(f.task + "backup.ini"); },
                         [](const Folders& f, MessageRecorder& recorder) {
                             // The snapshot's description of a name in the task folder, or
                             // "absent" when the name is missing.
                             auto entry = [&](const std::string& name) {
                                 const auto tree = Snapshot(f.task);
                                 return tree.count(name) != 0 ? tree.at(name) : std::string("absent");
                             };
                             // What the spoilt backup.ini was before the open: a FIFO, a link or a
                             // large file.
                             const std::string damaged = entry("backup.ini");
                             // The clock is fixed so that the kept-aside name can be predicted:
                             // backup-损坏-20250307-093005.ini.
                             const FixedClock clock(kSaveTime);
                             auto task = Opened(f);
                             // The backup succeeds without a message, even though backup.ini could
                             // not be read.
                             EXPECT_TRUE(task->AutoBackup(true, "课表大挪移前", false));
                             EXPECT_TRUE(recorder.messages.empty()) << testing::PrintToString(recorder.Texts());
                             // The kept-aside entry is the spoilt one itself, with the same
                             // description, so a FIFO or a link is moved, not copied.
                             EXPECT_EQ(entry("backup-损坏-20250307-093005.ini"), damaged);
                             EXPECT_EQ(Listed(*Opened(f)), Listed(*task));
                             EXPECT_FALSE(Listed(*task).empty());
                             // The rewritten backup.ini is an ordinary file, and a fresh open
                             // lists the same backups, at least the new one.
                             EXPECT_EQ(entry("backup.ini").rfind("file ", 0), 0u);
                         },
                         {"backup.ini", "backup-损坏-*", "Backup"}});
    }
    // Of runs that ended; one of a run still going stays, as its save may be writing it.
    const std::string gone = std::to_string(RunInGoneProcess());
    // Temporary names carry the pid of the run that wrote them. Those of an ended process may be
    // removed, those of a running one stay, and names without that shape stay.
    cases.push_back({"temporary files that killed saves left",
                     [=](const Folders& f) {
                         // A 2 MiB temporary file in the task folder. This is the one the open
                         // must remove.
                         WriteRaw(f.task + ".~zem." + gone + ".7.tmp", std::string(2 << 20, 'x'));
                         WriteRaw(f.task + "Backup/20240101/.~zem." + gone + ".1.tmp", "x");
                         WriteRaw(f.task + "Backup/20240101/input.xml", "old");
                         WriteRaw(f.task + "proctor/期中/.~zem." + gone + ".3.tmp", "x");
                         // Named after a process still running: it must stay, because it is not
                         // among the allowed changes.
                         WriteRaw(f.task + ".~zem." + std::to_string(RunningProcess()) + ".2.tmp", "theirs");
                         // notes.tmp and .~zem.tmp lack the pid pattern and must stay unchanged.
                         WriteRaw(f.task + "notes.tmp", "mine");
                         WriteRaw(f.task + ".~zem.tmp", "mine");
                         // A link with a temporary name of an ended process. It is not among the
                         // allowed changes, so it must stay, and its outside target must stay as
                         // it was.
                         Link(f.outside + "report.txt", f.task + ".~zem." + gone + ".5.tmp");
                     },
                     [=](const Folders& f, MessageRecorder& recorder) {
                         auto task = Opened(f);
                         // Only the root temporary file is required to go. The two in Backup and
                         // proctor are merely allowed to.
                         EXPECT_FALSE(fs::exists(f.task + ".~zem." + gone + ".7.tmp"));
                         EXPECT_TRUE(recorder.messages.empty());
                     },
                     {".~zem." + gone + ".7.tmp", "Backup/20240101/.~zem." + gone + ".1.tmp",
                      "proctor/期中/.~zem." + gone + ".3.tmp"}});


    // Each case gets a fresh temporary folder, prepared by MakeFolders and then spoilt by its
    // arrange.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so the "said once" state of automatic backups left by one case
        // does not silence the next.
        CScheduleTask::ResetAutoBackupStateForTesting();
        TempFolder dir;
        const Folders f = MakeFolders(dir);
        c.arrange(f);
        // The snapshots are taken after arrange, so what arrange did counts as the starting state.
        const auto taskBefore = Snapshot(f.task);
        const auto outsideBefore = Snapshot(f.outside);
        {
            // The recorder ends before the after-snapshot is taken.
            MessageRecorder recorder;
            c.act(f, recorder);
        }
        const auto taskAfter = Snapshot(f.task);
        // Each path that existed before must still exist with the same description, unless the
        // case lists it. New paths in the task folder are not checked.
        for (const auto& [path, what] : taskBefore) {
            if (Changes(c, path))
                continue;
            const auto after = taskAfter.find(path);
            // A missing path ends this case's checks through ASSERT, which returns from the whole
            // test at the first loss.
            ASSERT_NE(after, taskAfter.end()) << path << " is gone";
            EXPECT_EQ(after->second, what) << path;
        }
        // The outside folder must be exactly as it was, including any new paths.
        EXPECT_EQ(Snapshot(f.outside), outsideBefore);
        // The copy case must clean up its copy, and no other case may leave one.
        EXPECT_EQ(Snapshot(dir.path()).count("copy"), 0u);
    }
}

// Runs `work` in a process of its own that stops dead, as a killed one would, at its `round`th
// step: one the folder code names, or a file or folder it is about to write. True when the work
// ended before that step.
bool RunKilledAtStep(int round, const std::function<void()>& work)
{
    // The work runs in a child process, so stopping it with _exit leaves this test running.
    const pid_t child = ::fork();
    if (child == 0) {
        // One counter serves both hooks, so each named step and each write counts once, in the
        // order they occur.
        int steps = 0;
        // _exit skips destructors and atexit handlers, so the folder is left as a killed run would
        // leave it. For example, round 1 stops at the first hook call.
        auto step = [&] {
            if (++steps == round)
                ::_exit(1);
        };
        // The kill hook returns false so that the step itself never stops the work; only the count
        // does.
        TaskFolder::SetKillHookForTesting([&](const std::string&) {
            step();
            return false;
        });
        // Returning 0 lets every write go ahead; the hook only counts.
        zem::SetFileWriteFaultHook([&](const std::string&) {
            step();
            return 0;
        });
        // If the work takes fewer hook calls than round, it reaches here and exits with 0.
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // True only when the child exited 0, that is, when the work ended before the counted step was
    // reached.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The hidden entries of a folder: all a staging, a put-aside or a removal leaves.
std::vector<std::string> HiddenIn(const std::string& folder)
{
    // Unlike AsideIn, temporary ".~zem." files count here too.
    std::vector<std::string> names;
    for (const std::string& name : NamesIn(folder))
        if (name[0] == '.')
            names.push_back(name);
    return names;
}

// A run killed at any step of a backup, a new task, the pruning of a backup or the removal of
// what another left leaves nothing the next start cannot remove, and the place holds what was there
// or the whole new copy.
TEST(HostileTaskFolder, AKillAtAnyStepLeavesNothingTheNextStartCannotRemove)
{
    // The day-named place each round makes, replaces or removes.
    const std::string day = "20240102";
    // The pid of an ended process, which names the leftover staging folder as one left by a dead
    // run.
    const int gone = RunInGoneProcess();
    struct Round {
        const char* what;
        std::function<void(const Folders&)> arrange;
        std::function<void(const Folders&)> work;
        // The folder the work stages in; whether the place holds a task before, and when it finishes.
        std::function<std::string(const Folders&)> parent;
        // The place holds a complete backup before the work starts, and must still hold one at any
        // step.
        bool placeAlwaysTaken;
        // When makesPlace is false and removesPlace is false, the place must never exist.
        bool makesPlace = true;
        bool removesPlace = false;
    };
    // Named as a staging folder of the ended process. With its owner marker it looks like what a
    // killed backup leaves.
    const std::string leftover = "." + day + ".staging-" + std::to_string(gone) + "-0";
    // Each round gives arrange, work, the folder it stages in, and the three expectations about
    // the place.
    const std::vector<Round> rounds = {
        {"a day backup", [](const Folders&) {},
         [&](const Folders& f) { TaskFolder(f.task).BackUpTo(f.task + "Backup/" + day, {}); },
         [](const Folders& f) { return f.task + "Backup/"; }, false},
        {"a backup over an older one",
         [&](const Folders& f) { ASSERT_TRUE(TaskFolder(f.task).BackUpTo(f.task + "Backup/" + day, {}).ok); },
         [&](const Folders& f) { TaskFolder(f.task).BackUpTo(f.task + "Backup/" + day, {"20240102080000", "测试前"}); },
         [](const Folders& f) { return f.task + "Backup/"; }, true},
        {"a new task", [](const Folders&) {},
         [&](const Folders& f) {
             // The new task is staged as a day-named folder beside the task folder, copied into,
             // then put in place.
             StagedTask staged;
             std::string error;
             if (staged.Begin(f.task + "../" + day, error) &&
                 TaskFolder(f.task).CopyInto(staged.Folder(), f.taskFile, "测试.zem").ok)
                 staged.PutInPlace(true, error);
         },
         [](const Folders& f) { return f.task + "../"; }, false},
        {"the removal of what a killed backup left",
         [&](const Folders& f) {
             // The leftover holds files and a subfolder, so removing it takes several steps, at
             // any of which it can be stopped.
             WriteRaw(f.task + "Backup/" + leftover + "/input.xml", "<Input/>");
             WriteRaw(f.task + "Backup/" + leftover + "/temp/调课/调课.zem", "x");
             // OwnerMark records the ended process and the day, so CleanStaging may remove this
             // folder.
             WriteRaw(f.task + "Backup/" + leftover + "/" + TaskFolder::kOwnerMarker, OwnerMark(gone, day));
         },
         [](const Folders& f) { TaskFolder::CleanStaging(f.task + "Backup"); },
         [](const Folders& f) { return f.task + "Backup/"; }, false, false},
        {"the pruning of an old day backup",
         [&](const Folders& f) { ASSERT_TRUE(TaskFolder(f.task).BackUpTo(f.task + "Backup/" + day, {}).ok); },
         [&](const Folders& f) { TaskFolder::RemoveBackup(f.task + "Backup/" + day); },
         [](const Folders& f) { return f.task + "Backup/"; }, false, false, true},
    };
    // Each round starts its kill count at 1 and raises it by one until the work finishes.
    for (const Round& r : rounds) {
        bool finished = false;
        // Each kill count gets a fresh folder. At 199 steps without finishing the loop stops, and
        // the check at the end of the round fails.
        for (int round = 1; !finished && round < 200; ++round) {
            SCOPED_TRACE(zem::Format("%s killed at step %d", r.what, round));
            TempFolder dir;
            const Folders f = MakeFolders(dir);
            ASSERT_TRUE(zem::MakeFolder(f.task + "Backup"));
            r.arrange(f);
            // The work runs with a kill after the given number of steps, and the result says
            // whether it finished.
            finished = RunKilledAtStep(round, [&] { r.work(f); });
            // The next start: the task opens for writing, the new-task places are cleaned.
            TaskFolder::CleanStaging(r.parent(f));
            // The writer's open also cleans up, as the next start of the program would, before the
            // checks below.
            Opened(f);
            // No hidden entry may remain in the staging folder's parent after the cleanup and the
            // open.
            EXPECT_EQ(HiddenIn(r.parent(f)), std::vector<std::string>{}) << testing::PrintToString(Snapshot(r.parent(f)));
            const std::string place = r.parent(f) + day;
            // The place must exist if it always held a backup, or if the work finished and was
            // meant to make it.
            if (r.placeAlwaysTaken || (finished && r.makesPlace)) {
                EXPECT_TRUE(TaskFolder::HasEntry(place));
            }
            // The place must be absent if the work neither makes nor removes it, or if a removal
            // finished.
            if ((!r.makesPlace && !r.removesPlace) || (finished && r.removesPlace)) {
                EXPECT_FALSE(TaskFolder::HasEntry(place));
            }
            // Whatever is at the place is a complete backup or a task folder, and carries no owner
            // marker of unfinished staging.
            if (TaskFolder::HasEntry(place)) {
                EXPECT_TRUE(TaskFolder::IsCompleteBackup(place) || TaskFolder::IsTaskFolder(place));
                EXPECT_FALSE(TaskFolder::HasEntry(place + "/" + TaskFolder::kOwnerMarker));
            }
        }
        // Fails if no kill count up to 199 let the work finish.
        EXPECT_TRUE(finished) << r.what;
    }
}

// The second program of the case "a second writer": opens the task named in the environment for
// writing and says what it heard. Skipped when run on its own.
TEST(HostileTaskFolder, OpenedByAnotherProgram)
{
    // Set only by OpenInAnotherProgram in the child's environment, so a normal run of the whole
    // suite skips this test.
    const char* taskFile = std::getenv(kOpenTaskVariable);
    if (!taskFile)
        GTEST_SKIP() << "run by the case \"a second writer\"";
    // The recorder collects what the open says, so it can be printed to stdout, which the first
    // program reads through its pipe.
    MessageRecorder recorder;
    CScheduleTask task;
    const bool opened = task.Open(taskFile);
    // One line per message, which the first program searches for the "in use by another program"
    // text.
    for (const std::string& text : recorder.Texts())
        std::printf("%s\n", text.c_str());
    // _Exit does not flush stdio, so the printed messages are pushed into the pipe first.
    std::fflush(stdout);
    // Ends the process at once with 0 or 3, without gtest's own exit status or report. The open
    // task is never destroyed and is let go only by the process ending.
    std::_Exit(opened ? 0 : 3);
}

}  // namespace
