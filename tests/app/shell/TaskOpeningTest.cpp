// A task opened through the context is read on a worker under its progress window: the window's
// thread goes on answering, the old task stays until the new one is in, a second opening does not
// start meanwhile, and what the reading says is said on the window's thread, in order.
#include "support/ShellTestSupport.h"
#include "app/shell/TaskOpeningDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "support/SchoolBuilder.h"
#include "support/TaskFolders.h"
#include "support/WorkerLatch.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class TaskOpeningTest : public ShellTest {
protected:
    ~TaskOpeningTest() override { CTaskOpeningDlg::SetReadHook(nullptr); }

    std::string MakeTask(const std::string& name)
    {
        SchoolBuilder school;
        school.Class("c1", "初一(1)班");
        school.Subject("s1", "数学");
        school.Teacher("t1", "王喆");
        school.Course("k1", "c1", "s1", "t1");
        return SaveTaskFolder(school.Task(), folder.path() + name + "/", name);
    }

    // Whether this program holds the folder against other writers: a lock of our own on it is
    // refused then.
    static bool IsHeld(const std::string& taskFile)
    {
        const std::string taskFolder = taskFile.substr(0, taskFile.rfind('/') + 1);
        const int fd = ::open(taskFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }

    static CTaskOpeningDlg* ShownOpeningWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* opening = dynamic_cast<CTaskOpeningDlg*>(window); opening && opening->isVisible())
                return opening;
        return nullptr;
    }
};

TEST_F(TaskOpeningTest, TheWindowAnswersWhileTheTaskIsReadAndTheOldTaskStaysUntilThen)
{
    CAppContext* context = MakeContext();
    const std::string first = MakeTask("甲");
    const std::string second = MakeTask("乙");
    ASSERT_TRUE(context->OpenTask(first, true));
    CScheduleTask* old = context->GetTask();

    WorkerLatch latch;
    CTaskOpeningDlg::SetReadHook([&] { latch.Hold(); });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // Here the window's thread turns its events while the reading is held.
        if (latch.WaitHeld()) {
            const int heldAt = ticks;
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= heldAt + 3; }));
            CTaskOpeningDlg* window = ShownOpeningWindow();
            EXPECT_NE(window, nullptr);
            if (window) {
                EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
                EXPECT_EQ(window->Caption(), "打开排课任务");
                EXPECT_EQ(window->GetDlgItemText(CTaskOpeningDlg::IDC_STATUS), "正在打开排课任务，请稍候...");
                SaveScreenshotWithCaption(window, "task_opening_window");
            }
            EXPECT_EQ(context->GetTask(), old);
            EXPECT_TRUE(context->IsOpeningTask());
            EXPECT_FALSE(context->OpenTask(first, false));  // no second opening meanwhile
            EXPECT_EQ(context->GetTask(), old);
            checked = true;
        }
        latch.Release();
    });
    ASSERT_TRUE(context->OpenTask(second, true));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(context->IsOpeningTask());
    EXPECT_EQ(ShownOpeningWindow(), nullptr);
    EXPECT_EQ(context->GetTask()->GetTaskInfo().GetTaskName(), "乙");
    EXPECT_EQ(context->GetRecentTasks().GetAt(0), second);
    // The old task's folder is free as soon as the new task is in; the new one is held.
    EXPECT_FALSE(IsHeld(first));
    EXPECT_TRUE(IsHeld(second));
}

TEST_F(TaskOpeningTest, WhatTheReadingSaysAndAsksGoesThroughTheWindowsThreadInOrder)
{
    CAppContext* context = MakeContext();
    // A task file whose name cannot be read and a plan of a class the task lacks: two messages.
    SchoolBuilder school;
    school.Subject("s1", "数学");
    school.Teacher("t1", "王喆");
    school.Course("k1", "c9", "s1", "t1");
    const std::string file = SaveTaskFolder(school.Task(), folder.path() + "无名/", "无名");
    WriteRaw(file, "[Task Info]\r\n");

    struct Said {
        std::string text;
        std::thread::id thread;
    };
    std::vector<Said> said;
    const zem::MessageHook previous = zem::SetMessageHook([&](const zem::MessageRequest& request) {
        said.push_back({request.text, std::this_thread::get_id()});
        return request.buttons == zem::MessageButtons::YesNo ? static_cast<int>(zem::IDNO) : static_cast<int>(zem::IDOK);
    });
    std::vector<std::string> direct;
    {
        CScheduleTask task;
        ASSERT_TRUE(task.Open(file));
        for (const Said& s : said)
            direct.push_back(s.text);
    }
    ASSERT_EQ(direct.size(), 2u);
    said.clear();

    // A question asked on the worker before the reading: its answer comes back there.
    int answer = 0;
    CTaskOpeningDlg::SetReadHook([&] {
        zem::MessageRequest question;
        question.text = "问题";
        question.buttons = zem::MessageButtons::YesNo;
        answer = zem::ShowMessage(question);
    });
    const bool opened = context->OpenTask(file, true);
    zem::SetMessageHook(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(answer, zem::IDNO);
    std::vector<std::string> texts;
    for (const Said& s : said) {
        texts.push_back(s.text);
        EXPECT_EQ(s.thread, std::this_thread::get_id()) << s.text;
    }
    direct.insert(direct.begin(), "问题");
    EXPECT_EQ(texts, direct);
}

}  // namespace
