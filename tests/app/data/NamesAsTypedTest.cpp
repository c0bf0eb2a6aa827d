// A name is read one way on every page and in every import that gives one to a page: blanks of every
// width at its ends are no part of it, a name that differs from the task's only by blanks is the
// task's, and a character no one sees or a control character is refused, naming the field.
#include "support/BasicDataTestSupport.h"

#include "app/data/ObjectListPages.h"
#include "app/data/PlanListPage.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PageKind {
    const char* name;
    std::function<std::unique_ptr<CBasicDataPage>()> make;
    CPageRow row;  // a new object's row, its name first
    int nameColumn;  // the list's column of the name
};

std::vector<PageKind> PageKinds()
{
    return {
        {"classes", [] { return std::make_unique<CClassListPage>(); }, {"初二(1)班", "初二1", "", ""}, 1},
        {"subjects", [] { return std::make_unique<CSubjectListPage>(); }, {"物理", "物", ""}, 1},
        {"teachers", [] { return std::make_unique<CTeacherListPage>(); }, {"赵六", "赵", ""}, 1},
        {"rooms", [] { return std::make_unique<CRoomListPage>(); }, {"实验室", "实验", "1"}, 1},
        {"plans", [] { return std::make_unique<CPlanListPage>(); }, {"初一(1)班", "物理", "赵六", "主课", "2", "1", "0", ""}, 1},
    };
}

// How a new name is typed, and what the page keeps of it.
struct Typing {
    const char* name;
    std::function<std::string(const std::string&)> type;
    std::function<std::string(const std::string&)> kept;  // empty when refused
    const char* refusal = "";
};

TEST(NamesAsTyped, EveryPageReadsANameAlike)
{
    const std::string space = "\u3000", nbsp = "\u00a0";
    const std::vector<Typing> typings = {
        {"a full-width blank after it", [&](const std::string& n) { return n + space; }, [](const std::string& n) { return n; }},
        {"no-break blanks round it", [&](const std::string& n) { return nbsp + n + nbsp + "\t"; }, [](const std::string& n) { return n; }},
        {"a zero-width space inside", [](const std::string& n) { return n + "\u200b"; }, {}, "含有看不见的字符（零宽空格 U+200B）"},
        {"a right-to-left override", [](const std::string& n) { return "\u202e" + n; }, {}, "含有看不见的字符（文字方向控制符 U+202E）"},
        {"a control character", [](const std::string& n) { return n + "\x01"; }, {}, "含有看不见的字符（控制字符 U+0001）"},
        {"an escape", [](const std::string& n) { return "\x1b" + n; }, {}, "含有看不见的字符（控制字符 U+001B）"},
    };
    for (const PageKind& kind : PageKinds()) {
        for (const Typing& typing : typings) {
            SCOPED_TRACE(std::string(kind.name) + ": " + typing.name);
            SmallSchool school;
            MessageRecorder messages;
            std::unique_ptr<CBasicDataPage> page = kind.make();
            RunPage<CBasicDataPage>(*page, [&](CBasicDataPage& p) {
                const int before = p.GetList()->GetItemCount();
                CPageRow row = kind.row;
                // The plan page's name is its subject's; the others' their own.
                const std::size_t named = kind.nameColumn == 1 && std::string(kind.name) == "plans" ? 1 : 0;
                row[named] = typing.type(row[named]);
                // A plan row comes by its names, as from its dialog and its import.
                const bool plans = named == 1;
                const SentRow sent = SendRow(p, row, 0, plans, plans);
                if (!typing.kept) {
                    EXPECT_EQ(sent.answer, -1);
                    EXPECT_TRUE(sent.notify.error);
                    EXPECT_NE(sent.notify.message.find(typing.refusal), std::string::npos) << sent.notify.message;
                    EXPECT_EQ(messages.messages.size(), plans ? 0u : 1u);
                    EXPECT_EQ(p.GetList()->GetItemCount(), before);
                    return;
                }
                ASSERT_EQ(sent.answer, 0) << sent.notify.message;
                const int shown = p.GetList()->GetFirstSelected();
                EXPECT_EQ(p.GetList()->GetItemText(shown, kind.nameColumn), typing.kept(kind.row[named]));
                EXPECT_TRUE(p.Save());
            });
        }
    }
}

// An import's name, and a name typed, that differs from one of the task's only by blanks of any
// width is the task's: no second object is made beside it.
TEST(NamesAsTyped, ANamePaddedAsOfficesPadThemIsTheTasksOwn)
{
    SmallSchool school;
    MessageRecorder messages;
    const std::pair<std::function<std::unique_ptr<CBasicDataPage>()>, std::vector<std::string>> pages[] = {
        {[] { return std::make_unique<CClassListPage>(); }, {"初一(1)班\u3000", "\u00a0初一(2)班"}},
        {[] { return std::make_unique<CSubjectListPage>(); }, {"语文\u3000", "数\u3000学"}},
        {[] { return std::make_unique<CTeacherListPage>(); }, {"张\u3000三", "李 四\u00a0", "王五\u2002"}},
        {[] { return std::make_unique<CRoomListPage>(); }, {"机\u3000房"}},
    };
    for (const auto& [make, names] : pages) {
        std::unique_ptr<CBasicDataPage> page = make();
        RunPage<CBasicDataPage>(*page, [&](CBasicDataPage& p) {
            const int before = p.GetList()->GetItemCount();
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                for (const bool imported : {false, true}) {
                    const SentRow sent = SendRow(p, {name, "x", ""}, 0, imported, imported);
                    EXPECT_EQ(sent.answer, -1);
                    EXPECT_NE(sent.notify.message.find("已存在"), std::string::npos) << sent.notify.message;
                }
            }
            EXPECT_EQ(p.GetList()->GetItemCount(), before);
        });
    }
    // A plan's names padded: the task's class, subject and teacher, nothing made.
    CPlanListPage plans;
    RunPage<CPlanListPage>(plans, [&](CPlanListPage& p) {
        const SentRow sent = SendRow(p, {"初一(2)班\u3000", "\u00a0数学", "李\u3000四\u3000", "主课", "3", "1", "0", "机房\u3000"}, 0, true, true);
        ASSERT_EQ(sent.answer, 0) << sent.notify.message;
        EXPECT_TRUE(sent.notify.made.empty());
        EXPECT_EQ(p.GetCards()->GetText(p.GetCards()->GetCurSel()), "初一(2)班");
        ASSERT_TRUE(p.Save());
    });
    CScheduleTask& task = school.Task();
    EXPECT_EQ(task.GetClassInfoList().GetCount(), 2);
    EXPECT_EQ(task.GetSubjectInfoList().GetCount(), 2);
    EXPECT_EQ(task.GetTeacherInfoList().GetCount(), 3);
    EXPECT_EQ(task.GetRoomInfoList().GetCount(), 1);
    ASSERT_EQ(task.GetCourseInfoList().GetCount(), 1);
    const auto* plan = static_cast<const CCourseInfo*>(task.GetCourseInfoList().begin()->second);
    EXPECT_EQ(plan->GetClassId(), "c2");
    EXPECT_EQ(plan->GetSubjectId(), "s2");
    EXPECT_EQ(plan->GetTeacherId(), "t2");
    EXPECT_EQ(plan->GetRoomParam(), "r1");
}

}  // namespace
