/*
 * Tests how a schedule task writes and reads its two result files in the task folder: output.xml,
 * with each class's timetable, and report.txt, with the last run's report. Each test builds or
 * opens a task in a temporary folder, saves it or writes raw bytes, then compares file bytes or
 * the reloaded tables, while a MessageRecorder catches what the task tells the user. Faulty or
 * damaged files must be reported once and must not be overwritten until the partial-read flag is
 * cleared. A forked child killed between the two result writes shows that a stale report is marked
 * out of date, and a run stamp ties report and timetables together.
 */
#include "base/ScheduleTask.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/SchoolBuilder.h"
#include "support/TableConsistency.h"
#include "support/TaskDump.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/GbkBytes.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include <csignal>
#include <random>
#include <regex>

namespace {

// Opening words of every message about an output.xml that could not be fully read; the case's
// reason follows after a blank line.
const char* const kReadError = "读取 output.xml 文件出错！";

// Returns the fixture's bytes unchanged; ZEM_TEST_DATA_DIR has to be defined when this file is
// compiled.
std::string FullFixtureBytes() { return ReadRaw(std::string(ZEM_TEST_DATA_DIR) + "/input/full.xml"); }

// Returns each self-closing Item tag as its text, in file order; because [^>]* cannot cross a '>',
// every match stays inside one tag.
std::vector<std::string> Items(const std::string& bytes)
{
    std::vector<std::string> items;
    std::regex item("<Item [^>]*/>");
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), item), end; it != end; ++it)
        items.push_back(it->str());
    return items;
}

TEST(OutputFile, WritesEveryPeriodOfEveryClassInUse)
{
    TempFolder dir;
    SchoolBuilder b;  // five days of 4 + 3 periods
    // c2 is made first but given index 1, so the order check below shows that classes are written
    // by index, not by creation order.
    b.Class("c2", "初一(2)班")->SetIndex(1);
    CClassInfo* first = b.Class("c1", "初一(1)班");
    first->SetIndex(0);
    // An odd/even cell and a whole-week cell, written straight into the class's table.
    CCourseTableNode& split = b.Task().GetClass("c2")->GetTable(false).GetNode(2, 1, 2);
    // Halves 1 and 2 of one cell hold k1 in r1 and k2 with no room; SetInterleave marks the cell
    // as split.
    split.data(1) = CCourseTableNode::NodeData("k1", "r1", 0);
    split.data(2) = CCourseTableNode::NodeData("k2", "", -1);
    split.SetInterleave(true);
    // Half 1 of an unsplit cell is the whole-week lesson.
    b.Task().GetClass("c2")->GetTable(false).GetNode(0, 0, 0).data(1) = CCourseTableNode::NodeData("k3", "", -1);
    CScheduleTask& task = b.Task();
    // The task folder must be set before saving, because output.xml is written there.
    task.GetTaskInfo().SetTaskFolder(dir.path());
    ASSERT_TRUE(task.SaveOutputData());

    const std::string bytes = ReadRaw(dir / "output.xml");
    EXPECT_EQ(bytes.rfind("<?xml version='1.0' encoding='GB2312'?>", 0), 0u);
    const std::size_t c1 = bytes.find("<Class id=\"c1\" name=\"" + Gbk("初一(1)班") + "\">");
    const std::size_t c2 = bytes.find("<Class id=\"c2\"");
    ASSERT_NE(c1, std::string::npos);
    EXPECT_LT(c1, c2);  // by index
    // The bytes between the two Class tags hold only c1's items.
    const std::vector<std::string> empty = Items(bytes.substr(c1, c2 - c1));
    const std::vector<std::string> used = Items(bytes.substr(c2));
    // Five days of 4 + 3 periods give 35 items, all empty because c1 has no lessons.
    ASSERT_EQ(empty.size(), 35u);
    EXPECT_EQ(empty.front(), "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"\" room=\"\" oddEven=\"0\" />");
    EXPECT_EQ(empty.back(), "<Item day=\"4\" segment=\"1\" section=\"2\" course=\"\" room=\"\" oddEven=\"0\" />");
    // One more than c1's 35, because the split cell writes one item per half, with oddEven 1 and
    // 2.
    ASSERT_EQ(used.size(), 36u);
    EXPECT_EQ(used[0], "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k3\" room=\"\" oddEven=\"0\" />");
    // Day 2 starts after 2 * 7 = 14 items, its afternoon after 4 more, and its third period 2
    // further on: item 20.
    const std::size_t at = 2 * 7 + 4 + 2;  // day 2, afternoon period 3
    EXPECT_EQ(used[at], "<Item day=\"2\" segment=\"1\" section=\"2\" course=\"k1\" room=\"r1\" oddEven=\"1\" />");
    EXPECT_EQ(used[at + 1], "<Item day=\"2\" segment=\"1\" section=\"2\" course=\"k2\" room=\"\" oddEven=\"2\" />");
}

// The task folder was renamed or moved away while the task was open.
TEST(OutputFile, SavesIntoAFolderThatWasRemoved)
{
    TempFolder dir;
    SchoolBuilder b;
    b.Class("c1", "初一(1)班");
    CScheduleTask& task = b.Task();
    // The folder is never created, which stands in for a task folder moved away.
    task.GetTaskInfo().SetTaskFolder(dir / "moved");
    task.GetLastReportInfo().SetReportInfo("报告");
    // The path in the message ends with a slash after the folder name.
    const std::string message = "保存出错！\n\n排课任务文件夹不存在，可能已被改名或移动：\n" + dir / "moved/";
    // Both saves run through a member pointer so they get the same checks; a fresh recorder each
    // time counts only that save's messages.
    for (bool (CScheduleTask::*save)() : {&CScheduleTask::SaveInputData, &CScheduleTask::SaveOutputData}) {
        MessageRecorder recorder;
        EXPECT_FALSE((task.*save)());
        ASSERT_EQ(recorder.Texts(), std::vector<std::string>{message});
        EXPECT_EQ(recorder.messages[0].icon, zem::MessageIcon::Error);
    }
    // Saving the report fails as well; no message is checked for it here.
    EXPECT_FALSE(task.SaveLastReportInfo());
    // None of the failed saves created the folder again.
    EXPECT_FALSE(zem::FolderExists(dir / "moved"));
}

TEST(OutputFile, ReportTextRoundTrip)
{
    TempFolder dir;
    const std::string taskFile = MakeTaskFolder(dir.path(), FullFixtureBytes());
    CScheduleTask task;
    ASSERT_TRUE(task.Open(taskFile));

    // The counts come from the full.xml fixture as opened.
    task.InitReportInfo();
    CReportInfo& report = task.GetLastReportInfo();
    EXPECT_EQ(report.GetClassCount(), 2);
    EXPECT_EQ(report.GetTeacherCount(), 3);
    EXPECT_EQ(report.GetSubjectCount(), 2);
    EXPECT_EQ(report.GetSSCount(), 1);
    EXPECT_EQ(report.GetCourseCount(), 5);
    EXPECT_EQ(report.GetWeekNodeCount(), 34);

    const std::string text = "排课报告\n王喆 未排：语文 1 节\n";
    report.SetReportInfo(text);
    ASSERT_TRUE(task.SaveLastReportInfo());
    // The file is the GBK text followed by one zero byte.
    EXPECT_EQ(ReadRaw(dir / "report.txt"), Gbk(text) + std::string(1, '\0'));  // line feeds stay line feeds

    // Reading stops at the first zero byte.
    WriteRaw(dir / "report.txt", Gbk("上次的报告") + std::string(1, '\0') + "junk");
    CScheduleTask reopened;
    // A read-only open still loads the report.
    ASSERT_TRUE(reopened.Open(taskFile, TaskAccess::ReadOnly));
    EXPECT_EQ(reopened.GetLastReportInfo().GetReportInfo(), "上次的报告");
}

// The lessons of a faulty output.xml that could be read must not be saved over the file unasked.
TEST(OutputFile, FaultyFileIsReportedOnceAndNotOverwritten)
{
    // good puts k1 at day 0, first period, for the whole week; evenK2 puts k2 in room r1 in the
    // even half of the same cell.
    const std::string good = "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k1\" room=\"\" oddEven=\"0\"/>";
    const std::string evenK2 = "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k2\" room=\"r1\" oddEven=\"2\"/>";
    struct Case {
        const char* name;
        std::string xml;
        const char* kept;  // the lesson that must stay at 0/0/0, or none
        // The half that must keep the lesson; 3 - half names the other half, so 1 and 2 swap.
        int half;
        std::string reason;  // "%s" stands for the file
    };
    const std::string outOfRange = "文件中有一节课的时间缺少或超出范围：\n%s";
    const std::string twoAtOnce = "文件中有两节课排在初一(1)班的同一个时间（第1周周一上午第1节）：\n%s";
    // In each case good still loads. Where a second lesson reaches a held cell, the first lesson
    // stays: k1 in half 1 with half 2 empty, or k2 in half 2 with half 1 empty. In the not-XML
    // case, the 39-byte declaration plus the 15 bytes of <Output><Class> make 54, the end of the
    // file's only line.
    const Case cases[] = {
        {"day out of range", "<Output><Class id=\"c1\" name=\"x\"><Item day=\"14\" segment=\"0\" section=\"0\" course=\"k1\" room=\"\"/>" +
                                 good + "<Item day=\"0\" segment=\"5\" section=\"0\" course=\"k1\" room=\"\"/></Class></Output>",
         "k1", 1, outOfRange},
        {"section out of range", "<Output><Class id=\"c1\" name=\"x\">" + good +
                                     "<Item day=\"0\" segment=\"0\" section=\"-1\" course=\"k1\" room=\"\"/></Class></Output>",
         "k1", 1, outOfRange},
        {"day missing", "<Output><Class id=\"c1\" name=\"x\"><Item segment=\"0\" section=\"1\" course=\"k1\" room=\"\"/>" + good +
                            "</Class></Output>",
         "k1", 1, outOfRange},
        {"two lessons of a class at once", "<Output><Class id=\"c1\" name=\"x\">" + good +
                                               "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k2\" room=\"r1\" oddEven=\"1\"/></Class></Output>",
         "k1", 1, twoAtOnce},
        {"a whole-week lesson onto a held even half", "<Output><Class id=\"c1\" name=\"x\">" + evenK2 + good + "</Class></Output>",
         "k2", 2, twoAtOnce},
        {"not XML", "<Output><Class>", nullptr, 0,
         "无法读取 XML 文件：%s\nXML 格式错误（第 1 行，第 54 列）：结束标记与开始标记不配对，或文件不完整"},
        {"no Output element", "<Input/>", nullptr, 0, "文件中没有 Output 元素：\n%s"},
    };
    // Each case gets its own folder and its own task, so no state carries over from one case to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string taskFile = MakeTaskFolder(dir.path(), FullFixtureBytes());
        const std::string bytes = "<?xml version='1.0' encoding='GB2312'?>" + c.xml;
        WriteRaw(dir / "output.xml", bytes);

        MessageRecorder recorder;
        CScheduleTask task;
        ASSERT_TRUE(task.Open(taskFile));
        // Opening still succeeds, with exactly one message: the fixed opening words, a blank line,
        // then the reason with %s replaced by the file's path.
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{std::string(kReadError) + "\n\n" +
                                                             zem::ReplaceAll(c.reason, "%s", dir / "output.xml")});
        // The flag that blocks the next save of the timetables.
        EXPECT_TRUE(task.IsOutputReadPartial());
        // The good item still loads; a lesson already in the cell stays.
        if (c.kept) {
            const CCourseTableNode& cell = task.GetClass("c1")->GetTable(false).GetNode(0, 0, 0);
            EXPECT_EQ(cell.data(c.half).GetCourseId(), c.kept);
            // The other half stays empty: the rejected lesson was not placed.
            EXPECT_EQ(cell.data(3 - c.half).GetCourseId(), "");
        }

        // Saving is refused with a second message, and the file keeps the bytes it had.
        EXPECT_FALSE(task.SaveOutputData());
        EXPECT_EQ(recorder.messages.size(), 2u);
        EXPECT_EQ(ReadRaw(dir / "output.xml"), bytes);

        // Once the user has agreed, the timetables in memory replace the file.
        task.ClearOutputReadPartial();
        EXPECT_TRUE(task.SaveOutputData());
        // The file now holds the timetables from memory.
        EXPECT_NE(ReadRaw(dir / "output.xml"), bytes);
    }
}

TEST(OutputFile, LoadingPlacesEveryStoredLesson)
{
    TempFolder dir;
    const std::string taskFile = MakeTaskFolder(dir.path(), FullFixtureBytes());
    // k2 and k3 are one combined class in the playground; k4 and k5 an odd/even pair; t1
    // assists in k2.
    WriteRaw(dir / "output.xml", Gbk("<?xml version='1.0' encoding='GB2312'?><Output>"
                                     "<Class id=\"c1\" name=\"初一(1)班\">"
                                     "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k1\" room=\"\" oddEven=\"0\"/>"
                                     "<Item day=\"0\" segment=\"0\" section=\"1\" course=\"k1\" room=\"\"/>"
                                     "<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k2\" room=\"r1\" oddEven=\"0\"/>"
                                     "<Item day=\"2\" segment=\"0\" section=\"1\" course=\"nope\" room=\"\" oddEven=\"0\"/>"
                                     "<Item day=\"2\" segment=\"0\" section=\"2\" course=\"\" room=\"\" oddEven=\"0\"/>"
                                     "</Class><Class id=\"c2\" name=\"初一(2)班\">"
                                     "<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k3\" room=\"r1\" oddEven=\"0\"/>"
                                     "<Item day=\"1\" segment=\"0\" section=\"1\" course=\"k4\" room=\"\" oddEven=\"1\"/>"
                                     "<Item day=\"1\" segment=\"0\" section=\"1\" course=\"k5\" room=\"\" oddEven=\"2\"/>"
                                     "</Class></Output>"));
    MessageRecorder recorder;
    CScheduleTask task;
    ASSERT_TRUE(task.Open(taskFile));
    // The lesson of a plan the task lacks is not read, and said.
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"打开排课任务时发现：output.xml 中有 1 节课所属的教学计划不存在，"
                                                         "这些课没有读入，保存课表后不能恢复。"});
    // A missing plan does not make the read partial, so a later save is allowed.
    EXPECT_FALSE(task.IsOutputReadPartial());
    EXPECT_TRUE(TablesConsistent(task));

    const CCourseTable& c1 = task.GetClass("c1")->GetTable(false);
    EXPECT_EQ(c1.GetNode(0, 0, 1).GetCourseId(1), "k1");  // no oddEven: the whole week
    EXPECT_FALSE(c1.GetNode(0, 0, 1).IsInterleave());
    // The cell of the missing plan stays empty.
    EXPECT_TRUE(c1.GetNode(2, 0, 1).GetCourseId(1).empty());
    const CCourseTableNode& split = task.GetClass("c2")->GetTable(false).GetNode(1, 0, 1);
    EXPECT_TRUE(split.IsInterleave());
    EXPECT_EQ(split.GetCourseId(1), "k4");
    EXPECT_EQ(split.GetCourseId(2), "k5");
    // A split cell with both halves held has the status kFullUsed.
    EXPECT_EQ(task.GetClass("c2")->GetTable(false).GetValue(1, 0, 1), CTimeTable::kFullUsed);

    // The combined class shares one place of the room, whatever it had when saved.
    const CComplexTable& places = task.GetRoom("r1")->GetComplexTable();
    // Place 0 of r1 holds the combined lesson, and place 1 stays empty.
    EXPECT_EQ(places.Enum(false, 0)->GetNode(2, 0, 0).GetCourseId(1), "k2");
    EXPECT_TRUE(places.Enum(false, 1)->GetNode(2, 0, 0).GetCourseId(1).empty());
    // c2's k3 uses place 0 too, the same place as k2.
    EXPECT_EQ(task.GetClass("c2")->GetTable(false).GetNode(2, 0, 0).GetRoomIndex(1), 0);
    EXPECT_EQ(task.GetTeacher("t1")->GetTable(false).GetNode(2, 0, 0).GetCourseId(1), "k2");  // the assistant

    // Written back, every period of each class in use, the stored lessons among them.
    ASSERT_TRUE(task.SaveOutputData());
    const std::string bytes = ReadRaw(dir / "output.xml");
    // Two classes times five days times 10 periods, plus one item for the second half of the split
    // cell: 101.
    EXPECT_EQ(Items(bytes).size(), 2u * 5 * (4 + 3 + 1 + 2) + 1);  // two classes, five days, one split cell
    EXPECT_NE(bytes.find("<Item day=\"0\" segment=\"0\" section=\"1\" course=\"k1\" room=\"\" oddEven=\"0\" />"),
              std::string::npos);
    EXPECT_NE(bytes.find("<Item day=\"1\" segment=\"0\" section=\"1\" course=\"k5\" room=\"\" oddEven=\"2\" />"),
              std::string::npos);
}

// Randomly damaged task files, seeded so a failure repeats: opening never crashes, and a task
// that does not open says so once.
TEST(OutputFile, DamagedTaskFilesNeverCrash)
{
    const std::string input = FullFixtureBytes();
    const std::string output = "<?xml version='1.0' encoding='GB2312'?><Output><Class id=\"c1\" name=\"x\">"
                               "<Item day=\"0\" segment=\"0\" section=\"0\" course=\"k1\" room=\"\" oddEven=\"0\"/>"
                               "<Item day=\"2\" segment=\"0\" section=\"0\" course=\"k2\" room=\"r1\" oddEven=\"1\"/>"
                               "</Class></Output>";
    // A fixed seed gives the same damage on each run.
    std::mt19937 random(20240901);
    // Each call makes one to four edits: it overwrites one byte with a random value, erases 1 to 8
    // bytes, inserts one character, or cuts the bytes at a random point.
    auto damage = [&](std::string bytes) {
        const int edits = 1 + static_cast<int>(random() % 4);
        // Stops once the bytes are empty, since random() % bytes.size() would divide by zero.
        for (int i = 0; i < edits && !bytes.empty(); ++i) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes.erase(at, 1 + random() % 8); break;
            // The literal has 17 characters, so index 17 is its terminating zero and sometimes a
            // zero byte is inserted.
            case 2: bytes.insert(at, 1, "<>\"/=&-0123456789"[random() % 18]); break;
            default: bytes.resize(at); break;
            }
        }
        return bytes;
    };
    TempFolder dir;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // Even rounds damage input.xml beside an intact output.xml; odd rounds do the opposite.
        const bool damageInput = round % 2 == 0;
        const std::string folder = dir / std::to_string(round);
        const std::string taskFile = MakeTaskFolder(folder, damageInput ? damage(input) : input);
        WriteRaw(folder + "/output.xml", damageInput ? output : damage(output));
        MessageRecorder recorder;
        CScheduleTask task;
        const bool opened = task.Open(taskFile);
        // A task that cannot be opened gives one message, about input.xml.
        if (!opened) {
            // Said once, with the reason.
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.Texts()[0].rfind("读取 input.xml 文件出错！\n\n", 0), 0u) << recorder.Texts()[0];
        } else {
            // An opened task may give one message, about output.xml, and its tables must still
            // agree with one another.
            EXPECT_LE(recorder.messages.size(), 1u);
            EXPECT_TRUE(TablesConsistent(task));
        }
    }
}

// A fresh task folder without output.xml or report.txt opens with no message and an empty report,
// and can still save.
TEST(OutputFile, TaskWithoutTimetablesOpensQuietly)
{
    TempFolder dir;
    MessageRecorder recorder;
    CScheduleTask task;
    ASSERT_TRUE(task.Open(MakeTaskFolder(dir.path(), FullFixtureBytes())));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(task.IsOutputReadPartial());
    EXPECT_EQ(task.GetLastReportInfo().GetReportInfo(), "");
    EXPECT_TRUE(task.SaveOutputData());
}

}  // namespace

// A run's two result files change together: the program killed between their writes leaves the
// report of the earlier run beside it, and opening the task says the report is out of date.
TEST(OutputFile, AKillBetweenTheResultFilesLeavesAReportShownAsOutOfDate)
{
    // The step after which the hook ends the process; Nowhere lets the run finish.
    enum class KilledAt { Nowhere, ReportWritten, OutputWritten };
    for (const KilledAt killed : {KilledAt::Nowhere, KilledAt::ReportWritten, KilledAt::OutputWritten}) {
        SCOPED_TRACE(static_cast<int>(killed));
        TempFolder dir;
        const std::string taskFile = MakeTaskFolder(dir.path(), FullFixtureBytes());
        MessageRecorder recorder;
        {
            CScheduleTask task;
            ASSERT_TRUE(task.Open(taskFile));
            task.GetLastReportInfo().SetReportInfo("上次的报告");
            const CScheduleTask::RunResultSave saved = task.SaveRunResult();
            ASSERT_TRUE(saved.outputSaved);
            ASSERT_EQ(saved.reportError, 0);
        }
        const std::string oldOutput = ReadRaw(dir / "output.xml");
        const std::string oldReport = ReadRaw(dir / "report.txt");

        // The next run, in a program of its own that the hook ends as kill -9 would.
        auto run = [&] {
            CScheduleTask task;
            if (!task.Open(taskFile))
                return false;
            // Moving k1 to day 1 makes the new output.xml differ from the baseline.
            task.SetCourseNode(task.FindCourse("k1"), "", false, {1, 0, 0}, 0);
            task.GetLastReportInfo().SetReportInfo("这次的报告");
            // SIGKILL ends the process at once, so nothing after the chosen step runs.
            CScheduleTask::SetRunSaveHookForTesting([killed](CScheduleTask::RunSaveStep step) {
                if ((step == CScheduleTask::RunSaveStep::ReportWritten && killed == KilledAt::ReportWritten) ||
                    (step == CScheduleTask::RunSaveStep::OutputWritten && killed == KilledAt::OutputWritten))
                    ::kill(::getpid(), SIGKILL);
            });
            const CScheduleTask::RunResultSave saved = task.SaveRunResult();
            // The hook is cleared so that later tasks in this process never call it.
            CScheduleTask::SetRunSaveHookForTesting({});
            return saved.outputSaved && saved.reportError == 0;
        };
        if (killed == KilledAt::Nowhere) {
            ASSERT_TRUE(run());
        } else {
            // Forking makes the kill end only the child; if the child returns, _Exit skips exit
            // handlers and the wait check below fails.
            const pid_t child = ::fork();
            if (child == 0) {
                run();
                std::_Exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }

        // Killed after the report step, both files keep their old bytes: the new report had not
        // yet replaced report.txt.
        const bool outputChanged = ReadRaw(dir / "output.xml") != oldOutput;
        EXPECT_EQ(outputChanged, killed != KilledAt::ReportWritten);
        EXPECT_EQ(ReadRaw(dir / "report.txt") != oldReport, killed == KilledAt::Nowhere);
        CScheduleTask reopened;
        ASSERT_TRUE(reopened.Open(taskFile));
        const std::string& report = reopened.GetLastReportInfo().GetReportInfo();
        // Only new timetables beside the old report make the report out of date.
        EXPECT_EQ(reopened.IsLastReportOutOfDate(), killed == KilledAt::OutputWritten);
        switch (killed) {
        case KilledAt::Nowhere:
            EXPECT_EQ(report, "这次的报告");
            break;
        case KilledAt::ReportWritten:
            EXPECT_EQ(report, "上次的报告");
            break;
        case KilledAt::OutputWritten:
            // The stale report gets a marker line at its start and keeps its old text.
            EXPECT_EQ(report.rfind("【报告已过期】\n", 0), 0u) << report;
            EXPECT_NE(report.find("上次的报告"), std::string::npos) << report;
            break;
        }
        // The moved k1 shows only where the new output.xml landed.
        EXPECT_EQ(reopened.GetClass("c1")->GetTable(false).GetNode(1, 0, 0).GetCourseId(1), outputChanged ? "k1" : "");
        // The report waiting beside its target went when the task was opened again.
        std::vector<zem::FolderEntry> entries;
        ASSERT_TRUE(zem::ListFolder(dir.path(), entries));
        // Reopening removed every temporary file this program had left in the folder.
        for (const zem::FolderEntry& entry : entries)
            EXPECT_FALSE(zem::IsOwnTemporaryFileName(entry.name)) << entry.name;
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// The stamp goes after the zero that ends the report's text, where readers of the text never look,
// and old files without stamps read as they always did.
TEST(OutputFile, ReportAndTimetablesCarryTheSameRunStamp)
{
    TempFolder dir;
    const std::string taskFile = MakeTaskFolder(dir.path(), FullFixtureBytes());
    MessageRecorder recorder;
    CScheduleTask task;
    ASSERT_TRUE(task.Open(taskFile));
    task.GetLastReportInfo().SetReportInfo("报告");
    ASSERT_TRUE(task.SaveRunResult().outputSaved);
    const std::string stamp = task.GetRunStamp();
    ASSERT_FALSE(stamp.empty());
    // The file is the GBK text, one zero byte, then the stamp.
    EXPECT_EQ(ReadRaw(dir / "report.txt"), Gbk("报告") + std::string(1, '\0') + stamp);
    // The stamp is written as the run attribute of the Output element.
    EXPECT_NE(ReadRaw(dir / "output.xml").find("<Output run=\"" + stamp + "\">"), std::string::npos);
    // A save of the timetables alone keeps the run they came from.
    ASSERT_TRUE(task.SaveOutputData());
    EXPECT_NE(ReadRaw(dir / "output.xml").find("<Output run=\"" + stamp + "\">"), std::string::npos);
    task.GetLastReportInfo().SetReportInfo("报告");
    ASSERT_TRUE(task.SaveRunResult().outputSaved);
    // Each run result saved gets a new stamp.
    EXPECT_NE(task.GetRunStamp(), stamp);

    // Files written before stamps, or by a program that knows none.
    WriteRaw(dir / "output.xml", "<?xml version='1.0' encoding='GB2312'?><Output/>");
    WriteRaw(dir / "report.txt", Gbk("旧报告") + std::string(1, '\0'));
    CScheduleTask old;
    ASSERT_TRUE(old.Open(taskFile, TaskAccess::ReadOnly));
    EXPECT_EQ(old.GetRunStamp(), "");
    // Without stamps to compare, the report is not marked out of date.
    EXPECT_FALSE(old.IsLastReportOutOfDate());
    EXPECT_EQ(old.GetLastReportInfo().GetReportInfo(), "旧报告");
    EXPECT_TRUE(recorder.messages.empty());
}
