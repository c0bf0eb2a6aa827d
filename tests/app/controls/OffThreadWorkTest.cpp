#include "app/controls/OffThreadWork.h"

#include "platform/Hooks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// The work held at a latch: while it waits, the window's thread runs its timers, a click on the
// busy window is dropped (not kept for later), and a question the work asks is answered on the
// window's thread by the hook that was in place, its answer going back to the work.
TEST(OffThreadWork, TheWindowAnswersWhileTheWorkRunsAndTheWorksQuestionIsAskedOnItsThread)
{
    QWidget window;
    auto* button = new QPushButton("开始", &window);
    window.resize(200, 80);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id askedOn;
    std::string asked;
    const zem::MessageHook previous = zem::SetMessageHook([&](const zem::MessageRequest& request) {
        askedOn = std::this_thread::get_id();
        asked = request.text;
        return static_cast<int>(zem::IDNO);
    });

    std::promise<void> latch;
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        QTest::mouseClick(button, Qt::LeftButton);
        latch.set_value();
    });
    std::thread::id workedOn;
    int answer = 0;
    RunOffWindowThread(&window, [&] {
        workedOn = std::this_thread::get_id();
        latch.get_future().wait();
        answer = zem::ShowMessage({"要继续吗", "提示", zem::MessageIcon::Question, zem::MessageButtons::YesNo});
    });
    zem::SetMessageHook(previous);

    EXPECT_TRUE(timerRan);
    EXPECT_NE(workedOn, windowThread);
    EXPECT_EQ(clicks, 0) << "a click on the busy window was taken";
    EXPECT_EQ(asked, "要继续吗");
    EXPECT_EQ(askedOn, windowThread);
    EXPECT_EQ(answer, zem::IDNO);
    // Afterwards the window takes clicks again, and the busy cursor is gone.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
