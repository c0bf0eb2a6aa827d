// A save that could not write the task's files leaves memory as the files are, in every save path:
// a list page keeps its change shown as unsaved and 取消 answered 否 leaves it; the other paths put it
// back at once. A later save of another page writes nothing of it.
#include "support/BasicDataTestSupport.h"
#include "support/DataDialogTestSupport.h"
#include "support/MessageRecorder.h"
#include "support/TaskDump.h"
#include "support/WriteFault.h"

#include "app/data/AssistantListPage.h"
#include "app/data/CoursePresetPage.h"
#include "app/data/FixedTimePages.h"
#include "app/data/MutexPages.h"
#include "app/data/PlanSplit.h"
#include "app/data/ObjectListPages.h"
#include "app/data/PlanListPage.h"
#include "app/data/SelfStudyListPage.h"
#include "app/data/TeacherGroupListPage.h"
#include "app/timetable/TableMoves.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const tagTABLE_NODE kMonday{0, 1, 0};
const tagTABLE_NODE kEvening{0, 4, 0};

// The small school with 语文 of 初一(1)班 by 张三 (k1, two a week) and 数学 of 初一(2)班 by 李四 (k2), both
// in the first afternoon period on Monday, an evening self-study of 初一(1)班 (e1), 数学 of 初一(1)班 by 王五
// not yet placed (k3) with a preset, the room 操场 of six classes, 语文 and 数学 kept apart, and
// no-lesson times on Wednesday morning of 初一(2)班, 语文组, 语文 and k1; its files written and read back.
class SaveSchool : public SmallSchool {
public:
    SaveSchool()
    {
        CScheduleTask& built = b.Task();
        built.GetSchoolStructure().SetSectionNodeMaxCount(4, 1, true);
        built.GetSchoolStructure().RefreshData();
        b.Room("r2", "操场", 6);
        built.SetCourseNode(b.Course("k1", "c1", "s1", "t1", "2"), "", false, kMonday, 0);
        built.SetCourseNode(b.Course("k2", "c2", "s2", "t2", "1"), "", false, kMonday, 0);
        built.SetCourseNode(b.SelfStudy("e1", "c1", "s1", "t1", COURSE_TYPE_SELF_STUDY), "", false, kEvening, 0);
        b.Course("k3", "c1", "s2", "t3", "1");
        b.Preset("k3", "200,");
        b.FixedTime<CFixedTimeOfClass>(built.GetFixedTimeOfClassList(), "c2", "300,");
        b.MutexSubjects("m1", {"s1", "s2"});
        b.FixedTime<CFixedTimeOfTeacherGroup>(built.GetFixedTimeOfTeacherGroupList(), "g1", "300,");
        b.FixedTime<CFixedTimeOfSubject>(built.GetFixedTimeOfSubjectList(), "s1", "300,");
        b.FixedTime<CFixedTimeOfCourse>(built.GetFixedTimeOfCourseList(), "k1", "300,");
        Reopen();
    }
};

// Answers the close question 否, every other question 是; records the texts.
class CloseAnswers {
public:
    CloseAnswers()
    {
        m_previous = zem::SetMessageHook([this](const zem::MessageRequest& request) {
            texts.push_back(request.text);
            return request.text == "列表内容已修改,要保存吗?" ? zem::IDNO : zem::IDYES;
        });
    }
    ~CloseAnswers() { zem::SetMessageHook(m_previous); }
    CloseAnswers(const CloseAnswers&) = delete;
    CloseAnswers& operator=(const CloseAnswers&) = delete;

    std::vector<std::string> texts;

private:
    zem::MessageHook m_previous;
};

bool Mentions(const std::vector<std::string>& said, const std::string& words)
{
    return std::any_of(said.begin(), said.end(), [&](const std::string& text) { return text.find(words) != std::string::npos; });
}

void DeleteFirstRow(CListBaseDlg& page)
{
    SelectRow(page, 0);
    page.SendCommand(CListBaseDlg::IDC_DELETE);
}

template <class Page>
std::function<std::unique_ptr<CListBaseDlg>()> Make()
{
    return [] { return std::make_unique<Page>(); };
}

// A save that fails on input.xml and is then left; `said` gets what it said.
using FailedSave = std::function<void(CScheduleTask& task, std::vector<std::string>& said)>;

// The page changed and saved: it stays modified, says once what was not saved ("<what>没有保存成功"),
// and is left with 取消 and 否.
FailedSave OnPage(std::function<std::unique_ptr<CListBaseDlg>()> make, std::function<void(CListBaseDlg&)> change,
                  std::string notSaved)
{
    return [=](CScheduleTask& task, std::vector<std::string>& said) {
        std::unique_ptr<CListBaseDlg> page = make();
        RunPage<CListBaseDlg>(*page, [&](CListBaseDlg& p) {
            change(p);
            ASSERT_TRUE(p.IsModified());
            said.clear();
            {
                WriteFault readOnly(task.GetTaskInfo().GetInputFilePath());
                EXPECT_FALSE(p.Save());
            }
            EXPECT_TRUE(p.IsModified());
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(notSaved + "没有保存成功"), std::string::npos) << said[0];
            p.SendCommand(zem::IDCANCEL);
            EXPECT_TRUE(p.IsEnded());
        });
    };
}

// Every save path fails on input.xml. Then 王五 renamed on the teacher page and saved: the files hold
// the rename and nothing of the failed save.
TEST(FailedSave, LeavesMemoryAsTheFilesAre)
{
    const std::pair<const char*, FailedSave> cases[] = {
        {"room page, 操场 from 6 to 7",
         OnPage(Make<CRoomListPage>(),
                [](CListBaseDlg& p) {
                    SelectRow(p, 1);
                    ASSERT_EQ(SendRow(p, {"操场", "", "7"}, 1).answer, 0);
                },
                "")},
        {"class page, a class deleted", OnPage(Make<CClassListPage>(), DeleteFirstRow, "班级信息列表")},
        {"subject page, a subject added",
         OnPage(Make<CSubjectListPage>(), [](CListBaseDlg& p) { ASSERT_EQ(SendRow(p, {"英语", "英"}).answer, 0); },
                "课程信息列表")},
        {"teacher group page, a group deleted", OnPage(Make<CTeacherGroupListPage>(), DeleteFirstRow, "")},
        {"no-lesson time page, a class's deleted", OnPage(Make<CClassFixedTimePage>(), DeleteFirstRow, "班级固定无课时间")},
        {"mutual exclusion page, a subjects' rule deleted", OnPage(Make<CMutexSubjectPage>(), DeleteFirstRow, "")},
        {"preset page, a preset deleted", OnPage(Make<CCoursePresetPage>(), DeleteFirstRow, "")},
        {"plan page, a scheduled plan deleted", OnPage(Make<CPlanListPage>(), DeleteFirstRow, "教学计划")},
        {"plan page, a plan imported with a new teacher",
         OnPage(Make<CPlanListPage>(),
                [](CListBaseDlg& p) {
                    const CPageRow row{"初一(2)班", "语文", "赵六", "主课", "1", "1", "0", ""};
                    ASSERT_EQ(SendRow(p, row, 0, true, true).answer, 0);
                },
                "教学计划")},
        {"self-study page, a scheduled plan deleted", OnPage(Make<CSelfStudyListPage>(), DeleteFirstRow, "早读和晚自习")},
        {"assistant page, an assistant added",
         OnPage(Make<CAssistantListPage>(),
                [](CListBaseDlg& p) {
                    ASSERT_EQ(SendRow(p, {"初一(1)班", "语文", "张三", "常规", "王五"}, 0, true, true).answer, 0);
                },
                "助教")},
        {"plan split",
         [](CScheduleTask& task, std::vector<std::string>& said) {
             CPlanKeyIndex index = BuildPlanKeyIndex(task);
             std::mt19937 random(1);
             CAdjustmentEntryList entries;
             WriteFault readOnly(task.GetTaskInfo().GetInputFilePath());
             const CSplitResult result =
                 SplitPlans(task, index, {{task.FindCourse("k1")}, 1, "s2", kSplitEarliest}, random, entries);
             EXPECT_FALSE(result.saved);
             EXPECT_TRUE(entries.empty());
             EXPECT_TRUE(Mentions(said, "拆分后的教学计划没有保存成功")) << testing::PrintToString(said);
         }},
        {"big move, two days swapped",
         [](CScheduleTask& task, std::vector<std::string>& said) {
             CAdjustmentEntryList entries;
             WriteFault readOnly(task.GetTaskInfo().GetInputFilePath());
             EXPECT_FALSE(SwapDays(task, 0, 1, entries).saved);
             EXPECT_TRUE(Mentions(said, "课表大挪移没有保存成功")) << testing::PrintToString(said);
         }},
    };
    for (const auto& [what, failedSave] : cases) {
        SCOPED_TRACE(what);
        CScheduleTask::ResetAutoBackupStateForTesting();
        SaveSchool school;
        CScheduleTask& task = school.Task();
        const std::string before = taskdump::Dump(task);
        CloseAnswers answers;
        failedSave(task, answers.texts);
        EXPECT_EQ(taskdump::Dump(task), before) << "memory is not as the files are";
        EXPECT_FALSE(task.HasUnsavedTables()) << "closing the task would ask to save what the files hold";

        CTeacherListPage teachers;
        RunPage<CTeacherListPage>(teachers, [](CTeacherListPage& p) {
            SelectRow(p, 2);
            ASSERT_EQ(SendRow(p, {"王六", "王"}, 1).answer, 0);
            EXPECT_TRUE(p.Save());
        });
        CScheduleTask saved;
        ASSERT_TRUE(saved.Open(task.GetTaskInfo().GetTaskFile(), TaskAccess::ReadOnly));
        CZemObject* renamed = saved.GetTeacherInfoList().FindByName("王六");
        ASSERT_NE(renamed, nullptr);
        renamed->SetName("王五");
        EXPECT_EQ(taskdump::Dump(saved), before) << "a later save wrote what was not saved";
    }
}

// A no-lesson time moved onto k1's lesson: 否 to keeping the broken rule puts every list of the task
// back, on the teacher-group, subject and plan pages alike, and the page keeps its row to mend.
TEST(FailedSave, ADeclinedRuleOnANoLessonTimePagePutsEveryListBack)
{
    const std::pair<const char*, std::function<std::unique_ptr<CListBaseDlg>()>> pages[] = {
        {"teacher group", Make<CTeacherGroupFixedTimePage>()},
        {"subject", Make<CSubjectFixedTimePage>()},
        {"plan", Make<CPlanFixedTimePage>()},
    };
    for (const auto& [what, make] : pages) {
        SCOPED_TRACE(what);
        SaveSchool school;
        CScheduleTask& task = school.Task();
        const std::string before = taskdump::Dump(task);
        const std::string input = ReadRaw(task.GetTaskInfo().GetInputFilePath());
        ScriptedMessages messages({}, zem::IDNO);
        std::unique_ptr<CListBaseDlg> page = make();
        RunPage<CListBaseDlg>(*page, [&](CListBaseDlg& p) {
            ASSERT_EQ(p.GetList()->GetItemCount(), 1);
            // As the time picker leaves the row's entry: Monday's first afternoon period instead.
            p.GetList()->GetItemPtr<CFixedTimeOfObject>(0)->ReadFixedTimeFromString("10,");
            p.SetModified(true);
            EXPECT_FALSE(p.Save());
            ASSERT_FALSE(messages.Texts().empty());
            EXPECT_EQ(messages.Texts()[0].rfind("保存后以下课程违反了排课规则", 0), 0u) << messages.Texts()[0];
            EXPECT_TRUE(p.IsModified());
            EXPECT_EQ(taskdump::Dump(task), before);
        });
        EXPECT_EQ(ReadRaw(task.GetTaskInfo().GetInputFilePath()), input);
    }
}

}  // namespace
