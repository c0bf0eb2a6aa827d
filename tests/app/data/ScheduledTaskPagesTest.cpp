// The plan, self-study and assistant pages over a scheduled task read from disk, as a user's is:
// a new teacher is checked against the lessons the task holds, right after opening and after a
// save; and a save that wrote input.xml but not output.xml is not taken for a save.
#include "support/BasicDataTestSupport.h"
#include "support/DataDialogTestSupport.h"
#include "support/PickerClicks.h"
#include "support/TableConsistency.h"
#include "support/WriteFault.h"

#include "app/data/AddPlanDlg.h"
#include "app/data/AssistantListPage.h"
#include "app/data/PlanListPage.h"
#include "app/data/SelfStudyListPage.h"
#include "app/timetable/TableContainer.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zem::gui::Dialog;
using Strings = std::vector<std::string>;

const tagTABLE_NODE kMonday{0, 1, 0};
const tagTABLE_NODE kEvening{0, 4, 0};

// The small school with 语文 of 初一(1)班 by 张三 (k1) and 数学 of 初一(2)班 by 李四 (k2), both in the
// first afternoon period on Monday, and an evening self-study of each class by the same teachers
// (e1, e2) at one time; its files written and read back. 王五 teaches nothing.
class ScheduledSchool : public SmallSchool {
public:
    // `more` adds to the school before its files are written.
    explicit ScheduledSchool(const std::function<void(SchoolBuilder&)>& more = {})
    {
        CScheduleTask& built = b.Task();
        built.GetSchoolStructure().SetSectionNodeMaxCount(4, 1, true);
        built.GetSchoolStructure().RefreshData();
        built.SetCourseNode(b.Course("k1", "c1", "s1", "t1", "1"), "", false, kMonday, 0);
        built.SetCourseNode(b.Course("k2", "c2", "s2", "t2", "1"), "", false, kMonday, 0);
        built.SetCourseNode(b.SelfStudy("e1", "c1", "s1", "t1", COURSE_TYPE_SELF_STUDY), "", false, kEvening, 0);
        built.SetCourseNode(b.SelfStudy("e2", "c2", "s2", "t2", COURSE_TYPE_SELF_STUDY), "", false, kEvening, 0);
        if (more)
            more(b);
        Reopen();
    }

    // The plan held by the teacher's timetable at the node.
    std::string HeldBy(const char* teacherId, const tagTABLE_NODE& node)
    {
        return Task().GetTeacher(teacherId)->GetTable(false).GetNode(node).GetCourseId(1);
    }
};

// Records the conflict dialogs and leaves each unresolved; hands every other dialog on.
std::function<void(Dialog&)> Conflicts(Strings& captions, std::function<void(Dialog&)> other = {})
{
    return [&captions, other](Dialog& d) {
        if (dynamic_cast<CTeacherConflictDlg*>(&d))
            captions.push_back(d.Caption());
        else if (other)
            other(d);
    };
}

// Opens the edit dialog on the first plan shown; `onDialog` answers it and the dialogs it opens,
// then `after` gets the page.
void EditFirstPlan(const std::function<void(CPlanListPage&)>& after, const std::function<void(Dialog&)>& onDialog)
{
    CPlanListPage page;
    RunPage<CPlanListPage>(
        page,
        [&after](CPlanListPage& p) {
            SelectRow(p, 0);
            p.Edit();
            after(p);
        },
        onDialog);
}

// Chooses 李四 in the edit dialog and presses OK.
void GiveLiSi(CAddPlanDlg& edit)
{
    auto* teacher = edit.Item<QComboBox>(CAddPlanDlg::IDC_TEACHER);
    teacher->setCurrentIndex(teacher->findText("李四"));
    edit.SendCommand(zem::IDOK);
}

// Checks 李四 as an assistant of k1 on the assistant page, whose conflict dialog `onDialog` answers;
// then closes the page when `close`.
void CheckLiSiAsAssistant(bool passes, bool close, const std::function<void(Dialog&)>& onDialog)
{
    CAssistantListPage page;
    RunPage<CAssistantListPage>(
        page,
        [&](CAssistantListPage& p) {
            bool noDialog = true;
            EXPECT_EQ(p.CheckAssistants({"t2"}, "k1", &noDialog), passes);
            EXPECT_FALSE(noDialog);
            if (close)
                p.close();
        },
        onDialog);
}

// input.xml and output.xml as they are when taken, to compare byte for byte later.
struct FilePair {
    explicit FilePair(CScheduleTask& task)
        : inputPath(task.GetTaskInfo().GetInputFilePath()), outputPath(task.GetTaskInfo().GetOutputFilePath()),
          input(ReadRaw(inputPath)), output(ReadRaw(outputPath))
    {
    }
    bool Unchanged() const { return ReadRaw(inputPath) == input && ReadRaw(outputPath) == output; }

    std::string inputPath, outputPath, input, output;
};

// Clears 李四's lesson in the centre of a conflict dialog at the slot and saves there; the screen is
// kept under `screen` when given.
void ClearAndSave(Dialog& d, const tagTABLE_NODE& at, const char* screen = nullptr)
{
    auto* dialog = dynamic_cast<CTeacherConflictDlg*>(&d);
    ASSERT_NE(dialog, nullptr) << d.Caption();
    ASSERT_EQ(dialog->GetCentre().GetObjectId(), "c2");
    MenuScript menus;
    menus.choices = {"清除"};
    CManualScheduleTable& grid = dialog->GetCentre().GetGrid();
    PressAt(&grid, CellCentreOf(grid, at), Qt::RightButton, true);
    ASSERT_EQ(dialog->GetConflictCount(), 0);
    if (screen)
        SaveScreenshot(dialog, screen);
    dialog->SendCommand(CTeacherConflictDlg::IDC_SAVE);
}

// The edit dialog gets `teacher` and OK; a conflict dialog is cleared at `at` and saved; both as
// they stand when the dialog opens.
std::function<void(Dialog&)> GiveTeacherOrClear(const char* const& teacher, const tagTABLE_NODE& at)
{
    return [&teacher, &at](Dialog& d) {
        if (auto* edit = dynamic_cast<CAddPlanDlg*>(&d)) {
            auto* box = edit->Item<QComboBox>(CAddPlanDlg::IDC_TEACHER);
            box->setCurrentIndex(box->findText(teacher));
            edit->SendCommand(zem::IDOK);
        } else {
            ClearAndSave(d, at);
        }
    };
}

// Gives the first plan shown the row's teacher and saves, which the page refuses.
template <class Page>
void RefusedChange(const CPageRow& row, Strings& conflicts)
{
    Page page;
    RunPage<Page>(
        page,
        [&row](Page& p) {
            SelectRow(p, 0);
            ASSERT_EQ(SendRow(p, row, 1).answer, 0);
            EXPECT_FALSE(p.Save());
            EXPECT_TRUE(p.IsModified());
        },
        Conflicts(conflicts));
}

std::string ChangeCaption(CScheduleTask& task, const char* planId, const char* teacher)
{
    return "教师时间冲突 - 将 " + task.GetCourseDesc(planId) + " 的任课教师修改为 " + teacher;
}

}  // namespace

// Right after opening, a new teacher who already teaches at one of the plan's lessons goes to the
// conflict dialog on every page that changes teachers; left unresolved there, nothing changes.
TEST(ScheduledTaskPages, ANewTeacherBusyAtALessonGetsTheConflictDialogRightAfterOpening)
{
    struct Case {
        const char* what;
        std::function<void(Strings&)> act;
        const char* planId;
        bool assistant;
    };
    const Case cases[] = {
        {"plan page",
         [](Strings& conflicts) {
             RefusedChange<CPlanListPage>({"", "语文", "李四", "主课", "1", "1", "0", ""}, conflicts);
         },
         "k1", false},
        {"plan edit dialog",
         [](Strings& conflicts) {
             EditFirstPlan(
                 [](CPlanListPage& p) {
                     EXPECT_EQ(p.GetList()->GetItemText(0, 2), "张三");
                     EXPECT_FALSE(p.IsModified());
                 },
                 Conflicts(conflicts, [](Dialog& d) {
                     auto* edit = dynamic_cast<CAddPlanDlg*>(&d);
                     ASSERT_NE(edit, nullptr);
                     GiveLiSi(*edit);
                     EXPECT_FALSE(edit->IsEnded());  // refused: the form keeps its values
                 }));
         },
         "k1", false},
        {"self-study page",
         [](Strings& conflicts) {
             RefusedChange<CSelfStudyListPage>({"", "晚自习", "语文", "李四", "1", "1", "0", ""}, conflicts);
         },
         "e1", false},
        {"assistant page",
         [](Strings& conflicts) { CheckLiSiAsAssistant(false, false, Conflicts(conflicts)); },
         "k1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduledSchool school;
        CScheduleTask& task = school.Task();
        EXPECT_TRUE(WorkingTablesMatchCommitted(task));
        ScriptedMessages messages;
        Strings conflicts;
        c.act(conflicts);
        const std::string expected =
            c.assistant ? "助教时间冲突 - 为 " + task.GetCourseDesc(c.planId) + " 添加助教 李四"
                        : ChangeCaption(task, c.planId, "李四");
        EXPECT_EQ(conflicts, Strings{expected});
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(task.FindCourse(c.planId)->GetTeacherId(), "t1");
        EXPECT_EQ(school.HeldBy("t2", kMonday), "k2");
        EXPECT_EQ(school.HeldBy("t2", kEvening), "e2");
        EXPECT_EQ(task.GetAssistant("k1"), nullptr);
        const ScheduleValidation validation = ValidateSchedule(task);
        EXPECT_TRUE(validation.IsClean()) << validation.Text();
    }
}

// A save moves the lessons to the new teacher; a second change at the same time, on the same page
// or as an assistant, then finds that teacher busy.
TEST(ScheduledTaskPages, ASecondChangeAtTheSameTimeAfterASaveIsCheckedToo)
{
    ScheduledSchool school;
    CScheduleTask& task = school.Task();
    ScriptedMessages messages;
    Strings conflicts;
    CPlanListPage page;
    RunPage<CPlanListPage>(
        page,
        [&](CPlanListPage& p) {
            SelectRow(p, 0);
            ASSERT_EQ(SendRow(p, {"", "语文", "王五", "主课", "1", "1", "0", ""}, 1).answer, 0);
            ASSERT_TRUE(p.Save());
            EXPECT_TRUE(conflicts.empty());
            EXPECT_EQ(school.HeldBy("t3", kMonday), "k1");
            EXPECT_TRUE(WorkingTablesMatchCommitted(task));

            p.SelectCard(1);
            SelectRow(p, 0);
            ASSERT_EQ(SendRow(p, {"", "数学", "王五", "主课", "1", "1", "0", ""}, 1).answer, 0);
            EXPECT_FALSE(p.Save());
            EXPECT_TRUE(p.IsModified());
        },
        Conflicts(conflicts));
    EXPECT_EQ(conflicts, Strings{ChangeCaption(task, "k2", "王五")});

    CAssistantListPage assistants;
    RunPage<CAssistantListPage>(
        assistants,
        [](CAssistantListPage& p) {
            bool noDialog = true;
            EXPECT_FALSE(p.CheckAssistants({"t3"}, "k2", &noDialog));
        },
        Conflicts(conflicts));
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[1], "助教时间冲突 - 为 " + task.GetCourseDesc("k2") + " 添加助教 王五");

    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(task.FindCourse("k2")->GetTeacherId(), "t2");
    EXPECT_EQ(school.HeldBy("t3", kMonday), "k1");
    EXPECT_EQ(school.HeldBy("t2", kMonday), "k2");
    const ScheduleValidation validation = ValidateSchedule(task);
    EXPECT_TRUE(validation.IsClean()) << validation.Text();
    EXPECT_TRUE(CompareWithReopened(task, task.GetTaskInfo().GetTaskFile()).IsClean());
}

// When input.xml is written and output.xml is not, the page stays modified and says so once, with
// the reason; the next save writes the timetables the first one changed.
TEST(ScheduledTaskPages, ASaveThatCouldNotWriteTheTimetablesIsNoSave)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CListBaseDlg>()> make;
        std::function<void(CListBaseDlg&)> change;
        const char* failure;
        const char* deleted;  // the plan whose lessons output.xml must lose; null for none
    };
    const Case cases[] = {
        {"plan page, a scheduled plan deleted", [] { return std::make_unique<CPlanListPage>(); },
         [](CListBaseDlg& p) {
             SelectRow(p, 0);
             p.SendCommand(CListBaseDlg::IDC_DELETE);
         },
         "教学计划没有保存成功", "k1"},
        {"self-study page, a scheduled plan deleted", [] { return std::make_unique<CSelfStudyListPage>(); },
         [](CListBaseDlg& p) {
             SelectRow(p, 0);
             p.SendCommand(CListBaseDlg::IDC_DELETE);
         },
         "早读和晚自习没有保存成功", "e1"},
        {"assistant page, an assistant added", [] { return std::make_unique<CAssistantListPage>(); },
         [](CListBaseDlg& p) {
             ASSERT_EQ(SendRow(p, {"初一(1)班", "语文", "张三", "常规", "王五"}, 0, true, true).answer, 0);
         },
         "助教没有保存成功", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduledSchool school;
        CScheduleTask& task = school.Task();
        const std::string output = task.GetTaskInfo().GetOutputFilePath();
        const std::string outputBefore = ReadRaw(output);
        const std::string inputBefore = ReadRaw(task.GetTaskInfo().GetInputFilePath());
        std::unique_ptr<CListBaseDlg> page = c.make();
        ScriptedMessages messages;
        RunPage<CListBaseDlg>(*page, [&](CListBaseDlg& p) {
            c.change(p);
            messages.messages.clear();
            {
                WriteFault readOnly(output);
                EXPECT_FALSE(p.Save());
            }
            EXPECT_TRUE(p.IsModified());
            // Said once: what was not saved, and why, the file it could not write.
            ASSERT_EQ(messages.Texts().size(), 1u);
            EXPECT_EQ(messages.Texts().front().rfind(c.failure, 0), 0u) << messages.Texts().front();
            EXPECT_NE(messages.Texts().front().find(output), std::string::npos) << messages.Texts().front();
            messages.messages.clear();
            // The two files are one pair: the failed timetables leave the data as it was too.
            EXPECT_EQ(ReadRaw(task.GetTaskInfo().GetInputFilePath()), inputBefore);
            EXPECT_EQ(ReadRaw(output), outputBefore);

            ASSERT_TRUE(p.Save());
            EXPECT_FALSE(p.IsModified());
        });
        if (c.deleted) {
            EXPECT_EQ(ReadRaw(output).find(std::string("course=\"") + c.deleted + "\""), std::string::npos);
        }
        const ScheduleValidation reopened = CompareWithReopened(task, task.GetTaskInfo().GetTaskFile());
        EXPECT_TRUE(reopened.IsClean()) << reopened.Text();
    }
}

// Deleting scheduled plans takes their lessons out: without a backup first the save is refused,
// says why and changes nothing.
TEST(ScheduledTaskPages, DeletedPlansAreNotSavedWithoutABackup)
{
    ScheduledSchool school;
    CScheduleTask& task = school.Task();
    const std::string input = ReadRaw(task.GetTaskInfo().GetInputFilePath());
    const std::string output = ReadRaw(task.GetTaskInfo().GetOutputFilePath());
    ScriptedMessages messages;
    CPlanListPage page;
    RunPage<CPlanListPage>(page, [&](CPlanListPage& p) {
        SelectRow(p, 0);
        p.SendCommand(CListBaseDlg::IDC_DELETE);
        WriteFault noBackups([](const std::string& path) { return path.find("/Backup") != std::string::npos; });
        EXPECT_FALSE(p.Save());
        EXPECT_TRUE(p.IsModified());
    });
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(), "删除教学计划前无法备份当前排课任务，教学计划没有保存");
    ASSERT_NE(task.FindCourse("k1"), nullptr);
    EXPECT_EQ(school.HeldBy("t1", kMonday), "k1");
    EXPECT_EQ(ReadRaw(task.GetTaskInfo().GetInputFilePath()), input);
    EXPECT_EQ(ReadRaw(task.GetTaskInfo().GetOutputFilePath()), output);
}

// The conflict dialog's save is on disk at once; a teacher change or an assistant it was made for,
// that the page then closes without saving, leaves what it cleared named and, on 是, put back:
// input.xml and output.xml byte for byte, and memory, as before the dialog.
TEST(ScheduledTaskPages, AnAbandonedChangeOffersBackWhatItsResolutionCleared)
{
    struct Case {
        const char* what;
        std::function<void(const std::function<void(Dialog&)>&)> act;  // ends with the page closed
    };
    const Case cases[] = {
        {"plan edit dialog",
         [](const std::function<void(Dialog&)>& onDialog) {
             EditFirstPlan(
                 [](CPlanListPage& p) {
                     EXPECT_EQ(p.GetList()->GetItemText(0, 2), "李四");
                     EXPECT_TRUE(p.IsModified());
                     p.close();
                 },
                 [&onDialog](Dialog& d) {
                     if (auto* edit = dynamic_cast<CAddPlanDlg*>(&d))
                         GiveLiSi(*edit);
                     else
                         onDialog(d);
                 });
         }},
        {"assistant page",
         [](const std::function<void(Dialog&)>& onDialog) { CheckLiSiAsAssistant(true, true, onDialog); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduledSchool school;
        CScheduleTask& task = school.Task();
        const FilePair files(task);
        Strings said;
        const zem::MessageHook previous = zem::SetMessageHook([&](const zem::MessageRequest& request) {
            said.push_back(request.text);
            return request.text == "列表内容已修改,要保存吗?" ? zem::IDNO : zem::IDYES;
        });
        bool resolved = false;
        c.act([&](Dialog& d) {
            ClearAndSave(d, kMonday, "page_conflict_resolved");
            resolved = !files.Unchanged();  // the dialog's save is on disk at once
        });
        zem::SetMessageHook(previous);
        EXPECT_TRUE(resolved);
        ASSERT_FALSE(said.empty());
        const std::string& question = said.back();
        EXPECT_NE(question.find(task.GetCourseDesc("k2") + " " + task.GetTimeNodeDesc(&kMonday) + " 已清除"),
                  std::string::npos)
            << question;
        EXPECT_NE(question.find("初一(2)班"), std::string::npos) << question;
        EXPECT_TRUE(files.Unchanged());
        EXPECT_EQ(task.FindCourse("k1")->GetTeacherId(), "t1");
        EXPECT_EQ(task.GetAssistant("k1"), nullptr);
        EXPECT_EQ(school.HeldBy("t2", kMonday), "k2");
        EXPECT_TRUE(WorkingTablesMatchCommitted(task));
        const ScheduleValidation validation = ValidateSchedule(task);
        EXPECT_TRUE(validation.IsClean()) << validation.Text();
    }
}

namespace {

// A row of a plan the page did not have, added before it is saved.
const CPageRow kNewPlanRow{"初一(1)班", "数学", "王五", "主课", "1", "1", "0", ""};

// The edit dialog of the first plan shown on the page: 李四 chosen, the conflict dialog cleared at
// `at` and saved, the weekly count refused, then 取消; `abandoned` is called, and the page saved,
// with `row` added when given.
template <class Page>
void CancelledEditThenSave(const tagTABLE_NODE& at, const CPageRow* row, const std::function<void()>& abandoned)
{
    Page page;
    RunPage<Page>(
        page,
        [&](Page& p) {
            SelectRow(p, 0);
            p.Edit();
            abandoned();
            if (row) {
                ASSERT_EQ(SendRow(p, *row).answer, 0);
            } else {
                p.SetModified(true);
            }
            EXPECT_TRUE(p.Save());
        },
        [&](Dialog& d) {
            if (auto* edit = dynamic_cast<CAddPlanDlg*>(&d)) {
                edit->SetDlgItemText(CAddPlanDlg::IDC_WEEK_COUNT, "0");
                GiveLiSi(*edit);
                EXPECT_FALSE(edit->IsEnded());
                edit->SendCommand(zem::IDCANCEL);
            } else {
                ClearAndSave(d, at);
            }
        });
}

}  // namespace

// A resolution belongs to the change it was made for: when that change is not what the page keeps
// (the edit dialog's 取消, the row set back, the assistant unticked), the program says so at that
// moment and, on 是, puts input.xml and output.xml back byte for byte, and memory; the page's save
// after it asks nothing more and drops nothing.
TEST(ScheduledTaskPages, AResolutionWhoseChangeIsNotKeptIsOfferedBackAtOnce)
{
    struct Case {
        const char* what;
        const char* cleared;  // the plan the resolution clears at its slot
        tagTABLE_NODE at;
        // Abandons the change, calls `abandoned` at once, then saves the page.
        std::function<void(const std::function<void()>& abandoned)> act;
    };
    const Case cases[] = {
        {"plan edit dialog, 取消, a new row, saved", "k2", kMonday,
         [](const std::function<void()>& abandoned) {
             CancelledEditThenSave<CPlanListPage>(kMonday, &kNewPlanRow, abandoned);
         }},
        {"plan row set back to 张三, saved", "k2", kMonday,
         [](const std::function<void()>& abandoned) {
             CPlanListPage page;
             const char* teacher = "李四";
             RunPage<CPlanListPage>(
                 page,
                 [&](CPlanListPage& p) {
                     SelectRow(p, 0);
                     p.Edit();
                     ASSERT_EQ(p.GetList()->GetItemText(0, 2), "李四");
                     teacher = "张三";
                     SelectRow(p, 0);
                     p.Edit();
                     ASSERT_EQ(p.GetList()->GetItemText(0, 2), "张三");
                     abandoned();
                     ASSERT_EQ(SendRow(p, kNewPlanRow).answer, 0);
                     EXPECT_TRUE(p.Save());
                 },
                 GiveTeacherOrClear(teacher, kMonday));
         }},
        {"self-study edit dialog, 取消, saved", "e2", kEvening,
         [](const std::function<void()>& abandoned) {
             CancelledEditThenSave<CSelfStudyListPage>(kEvening, nullptr, abandoned);
         }},
        {"assistant page, 李四 unticked for 王五, saved", "k2", kMonday,
         [](const std::function<void()>& abandoned) {
             CAssistantListPage page;
             std::vector<std::string> ticks{"李四"};
             RunPage<CAssistantListPage>(
                 page,
                 [&](CAssistantListPage& p) {
                     p.SendCommand(CListBaseDlg::IDC_ADD);
                     ASSERT_EQ(p.GetList()->GetItemCount(), 1);
                     ticks = {"李四", "王五"};  // 李四 was ticked: a click clears him
                     SelectRow(p, 0);
                     p.Edit();
                     ASSERT_EQ(p.GetList()->GetItemText(0, 2), "王五");
                     abandoned();
                     EXPECT_TRUE(p.Save());
                 },
                 [&](Dialog& d) {
                     if (auto* picker = dynamic_cast<CCoursePlanPickerDlg*>(&d)) {
                         zem::gui::ReportList& list = *picker->GetList();
                         for (int row = 0; row < list.GetItemCount(); ++row)
                             list.SetSelected(row, list.GetItemPtr<CCourseInfo>(row)->GetId() == "k1");
                         picker->SendCommand(zem::IDOK);
                     } else if (dynamic_cast<CMultiSelectDlg*>(&d)) {
                         ChooseInMultiSelect(d, ticks);
                     } else {
                         ClearAndSave(d, kMonday);
                     }
                 });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduledSchool school;
        CScheduleTask& task = school.Task();
        const FilePair files(task);
        const char* holder = std::string(c.cleared) == "k2" ? "k2" : "e2";
        Strings offers;
        const zem::MessageHook previous = zem::SetMessageHook([&](const zem::MessageRequest& request) {
            if (request.text.find("要恢复为解决冲突之前的课表吗") != std::string::npos)
                offers.push_back(request.text);
            return zem::IDYES;
        });
        c.act([&] {
            ASSERT_EQ(offers.size(), 1u);
            EXPECT_NE(offers[0].find(task.GetCourseDesc(c.cleared) + " " + task.GetTimeNodeDesc(&c.at) + " 已清除"),
                      std::string::npos)
                << offers[0];
            EXPECT_TRUE(files.Unchanged());
            EXPECT_EQ(school.HeldBy("t2", c.at), holder);
            EXPECT_TRUE(WorkingTablesMatchCommitted(task));
        });
        zem::SetMessageHook(previous);
        EXPECT_EQ(offers.size(), 1u);
        EXPECT_EQ(school.HeldBy("t2", c.at), holder);
        EXPECT_EQ(task.FindCourse("k1")->GetTeacherId(), "t1");
        const ScheduleValidation reopened = CompareWithReopened(task, task.GetTaskInfo().GetTaskFile());
        EXPECT_TRUE(reopened.IsClean()) << reopened.Text();
        const ScheduleValidation validation = ValidateSchedule(task);
        EXPECT_TRUE(validation.IsClean()) << validation.Text();
    }
}

// Two changes on one page, each resolved in the conflict dialog and saved there, then the second set
// back: the offer names the second change, and 是 puts input.xml and output.xml back byte for byte,
// and memory, as they were before the first resolution.
TEST(ScheduledTaskPages, TheSecondOfTwoResolutionsSetBackIsOfferedBack)
{
    const tagTABLE_NODE tuesday{1, 1, 0};
    // 数学 of 初一(1)班 by 王五 (k5) and 语文 of 初一(2)班 by 张三 (k6), both on Tuesday afternoon:
    // k5 to 张三 clashes there.
    ScheduledSchool school([&](SchoolBuilder& b) {
        b.Task().SetCourseNode(b.Course("k5", "c1", "s2", "t3", "1"), "", false, tuesday, 0);
        b.Task().SetCourseNode(b.Course("k6", "c2", "s1", "t1", "1"), "", false, tuesday, 0);
    });
    CScheduleTask& task = school.Task();
    const FilePair files(task);
    const std::string secondChange = "将 " + task.GetCourseDesc("k5") + " 的任课教师修改为 张三";
    Strings offers;
    const zem::MessageHook previous = zem::SetMessageHook([&](const zem::MessageRequest& request) {
        if (request.text.find("要恢复为解决冲突之前的课表吗") != std::string::npos)
            offers.push_back(request.text);
        return request.text == "列表内容已修改,要保存吗?" ? zem::IDNO : zem::IDYES;
    });
    CPlanListPage page;
    const char* teacher = nullptr;
    tagTABLE_NODE clash = kMonday;
    RunPage<CPlanListPage>(
        page,
        [&](CPlanListPage& p) {
            // The rows of 初一(1)班: 语文 (k1), then 数学 (k5).
            ASSERT_EQ(p.GetList()->GetItemText(1, 1), "数学");
            teacher = "李四";
            SelectRow(p, 0);
            p.Edit();
            ASSERT_EQ(p.GetList()->GetItemText(0, 2), "李四");
            teacher = "张三";
            clash = tuesday;
            SelectRow(p, 1);
            p.Edit();
            ASSERT_EQ(p.GetList()->GetItemText(1, 2), "张三");
            EXPECT_TRUE(offers.empty());
            EXPECT_FALSE(files.Unchanged()) << "the dialog's saves are on disk at once";
            teacher = "王五";
            SelectRow(p, 1);
            p.Edit();
            ASSERT_EQ(p.GetList()->GetItemText(1, 2), "王五");
            ASSERT_EQ(offers.size(), 1u);
            EXPECT_NE(offers[0].find(secondChange), std::string::npos) << offers[0];
            EXPECT_TRUE(files.Unchanged());
            EXPECT_EQ(school.HeldBy("t1", tuesday), "k6");
            EXPECT_EQ(school.HeldBy("t2", kMonday), "k2");
            EXPECT_TRUE(WorkingTablesMatchCommitted(task));
            p.close();
        },
        GiveTeacherOrClear(teacher, clash));
    zem::SetMessageHook(previous);
    EXPECT_EQ(offers.size(), 1u);
    EXPECT_TRUE(files.Unchanged());
    const ScheduleValidation reopened = CompareWithReopened(task, task.GetTaskInfo().GetTaskFile());
    EXPECT_TRUE(reopened.IsClean()) << reopened.Text();
}
