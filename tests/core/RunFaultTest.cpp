// Faults a run must not have: losses that are none, lessons counted twice, a result code that
// disagrees with the report, a failed save reported as success, and stops that leave the task
// half changed.
#include "support/EngineRun.h"
#include "support/EngineSchools.h"
#include "support/MessageRecorder.h"
#include "support/CheckExceptions.h"

#include <gtest/gtest.h>

namespace {

std::string AllSlotsBut(int keep)
{
    std::string slots;
    for (int day = 0; day < 5; ++day)
        for (int segment = 0; segment < 2; ++segment)
            for (int section = 0; section < 4; ++section) {
                const int slot = day * 100 + segment * 10 + section;
                if (slot != keep)
                    slots += std::to_string(slot) + ",";
            }
    return slots;
}

// Two half lessons that pair up but have no slot in common: each goes alone, and nothing is lost.
TEST(CoreRunFault, MergedHalfLessonWithoutASlotIsNoLoss)
{
    SchoolBuilder b;
    b.Class("c1", "一班");
    b.Subject("s1", "语文");
    b.Subject("s2", "数学");
    b.Teacher("t1", "甲");
    b.Teacher("t2", "乙");
    CCourseInfo* a = b.Course("a", "c1", "s1", "t1", "0.5");
    CCourseInfo* e = b.Course("e", "c1", "s2", "t2", "0.5");
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t1", AllSlotsBut(0));
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t2", AllSlotsBut(1));
    MessageRecorder recorder;
    const CoreRunStats stats = RunEngine(b.Task());
    EXPECT_EQ(stats.code, 1);
    EXPECT_EQ(stats.tries, 1);
    EXPECT_EQ(SlotsOf(*a), std::vector<int>{0});
    EXPECT_EQ(SlotsOf(*e), std::vector<int>{1});
    EXPECT_NE(b.Task().GetLastReportInfo().GetReportInfo().find("全部排完"), std::string::npos);
}

// Presets on two partners of a combined class: each brings its lesson to the other once.
TEST(CoreRunFault, PresetsOfCombinedPartnersAreNotCountedTwice)
{
    SchoolBuilder b;
    b.Class("c1", "一班");
    b.Class("c2", "二班");
    b.Subject("s1", "语文");
    b.Teacher("t1", "甲");
    b.Teacher("t2", "乙");
    CCourseInfo* a = b.Course("a", "c1", "s1", "t1", "3");
    CCourseInfo* p = b.Course("p", "c2", "s1", "t2", "3");
    b.Combined("cc", {"a", "p"});
    b.Preset("a", "0,");
    b.Preset("p", "101,");
    MessageRecorder recorder;
    ASSERT_EQ(RunEngine(b.Task()).code, 1);
    EXPECT_EQ(LessonsOf(*a), CWeekCount(3, false));
    EXPECT_EQ(SlotsOf(*a), SlotsOf(*p));
    const std::vector<int> slots = SlotsOf(*a);
    EXPECT_TRUE(std::count(slots.begin(), slots.end(), 0) && std::count(slots.begin(), slots.end(), 101));
    EXPECT_TRUE(ScheduleIsValid(b.Task()));
}

// A pair whose side is in a combined class brings the partner's pair to the same slot: that pair
// must fit there too.
TEST(CoreRunFault, PairOfACombinedPartnerFitsTheSlot)
{
    SchoolBuilder b;
    b.Class("c1", "一班");
    b.Class("c2", "二班");
    b.Subject("s1", "体育");
    b.Subject("s2", "音乐");
    for (const char* t : {"t1", "t2", "t3", "t9"})
        b.Teacher(t, t);
    b.Course("a1", "c1", "s1", "t1", "0.5");
    b.Course("a2", "c2", "s1", "t2", "0.5");
    b.Course("b1", "c1", "s2", "t3", "0.5");
    CCourseInfo* b2 = b.Course("b2", "c2", "s2", "t9", "0.5");
    b.Combined("cc", {"a1", "a2"});
    b.OddEven("oe1", "a1", "b1");
    b.OddEven("oe2", "a2", "b2");
    b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "t9", AllSlotsBut(11));
    MessageRecorder recorder;
    ASSERT_EQ(RunEngine(b.Task()).code, 1);
    EXPECT_EQ(SlotsOf(*b2), std::vector<int>{11});
    for (const char* id : {"a1", "a2", "b1"})
        EXPECT_EQ(SlotsOf(*b.Task().FindCourse(id)), std::vector<int>{11}) << id;
    EXPECT_TRUE(ScheduleIsValid(b.Task()));
}

// The code and the report's lessons not placed come from the tables the run leaves: a callback that
// takes the lesson off the list of lost lessons without placing it hides nothing, whichever pass.
TEST(CoreRunFault, ResultCodeFollowsTheTablesNotTheLostList)
{
    for (const int clearingKind : {-1, int{TRY_SWAP_LOST}, int{TRY_SWAP_RELAXED}, int{TRY_SWAP_REPAIR},
                                   int{TRY_SWAP_REPAIR_ROUNDS}, int{TRY_SWAP_REPAIR_WALKS}}) {
        SCOPED_TRACE(clearingKind);
        SchoolBuilder b;
        SmallSchool(b);
        UnplaceableLesson(b);
        CScheduleTask& task = b.Task();
        CoreCallback callback;
        int lostCalls = 0;
        bool cleared = false;
        if (clearingKind >= 0)
            callback = [&task, &lostCalls, &cleared, clearingKind](TRY_SWAP_TYPE kind, CAutoRange*) {
                lostCalls += kind == TRY_SWAP_LOST;
                if (kind == clearingKind)
                    cleared = task.GetLastReportInfo().GetTempCourseLostInfo().erase("never") > 0 || cleared;
            };
        MessageRecorder recorder;
        RecordingTarget target;
        const CoreRunStats stats = RunEngine(task, TestOptions(), &target, nullptr, callback);
        EXPECT_EQ(stats.code, 3);
        EXPECT_EQ(target.Results(), std::vector<long>{3});
        EXPECT_EQ(stats.lost, CWeekCount(1, false));
        EXPECT_TRUE(ReportMatchesTables(task, false));
        // Never an early end while a try could still become the best: the placing itself always
        // leaves the lesson. Where the repair placed it, the last ten tries could not (they replace
        // no best try of an equal loss), and they are not made. A run with the passes whose list
        // still holds the lesson goes again once.
        const int goes = clearingKind >= 0 && !cleared ? 2 : 1;
        EXPECT_EQ(stats.runsAgain, goes - 1);
        EXPECT_EQ(stats.tries, goes * (clearingKind == TRY_SWAP_LOST ? 40 : 50));
        // Nor is the repair of a try that places no more than the best one asked then.
        if (clearingKind == TRY_SWAP_LOST) {
            EXPECT_EQ(lostCalls, goes);
        }
        EXPECT_EQ(task.GetLastReportInfo().GetReportInfo().find("全部排完"), std::string::npos);
    }
}

// A try whose lessons the lost-lesson pass cannot place (double periods it cannot complete one at a
// time) already lose more than the best try is not handed to the pass: it could not become the best.
// The later tries boost what each pass left, so they ask it every time.
TEST(CoreRunFault, TheLostPassIsAskedOnlyWhereTheTryMayBecomeTheBest)
{
    SchoolBuilder b;
    SmallSchool(b);
    UnplaceableLesson(b);
    CCourseInfo* doubles = b.Course("never2", "c2", "s3", "busy", "2");
    doubles->SetContinuousNodes(2);
    CScheduleTask& task = b.Task();
    int lostCalls = 0;
    int laterLostCalls = 0;
    int triesSeen = 0;
    // The first pass takes the double periods off the list (no pass of ours does): the best try then
    // loses one lesson, and every other try at least the two the pass never places.
    CoreCallback callback = [&](TRY_SWAP_TYPE kind, CAutoRange*) {
        if (kind != TRY_SWAP_LOST)
            return;
        ++lostCalls;
        laterLostCalls += triesSeen >= 50;
        if (lostCalls == 1)
            task.GetLastReportInfo().GetTempCourseLostInfo().erase("never2");
    };
    CoreRunOptions options = TestOptions();
    options.observer = [&](const CoreTryInfo&) { ++triesSeen; };
    // One go: the tries of a go again would count as later ones here.
    options.goAgain = false;
    MessageRecorder recorder;
    RecordingTarget target;
    const CoreRunStats stats = RunEngine(task, options, &target, nullptr, callback);
    EXPECT_EQ(stats.runsAgain, 0);
    EXPECT_EQ(stats.tries, 50);
    EXPECT_EQ(stats.laterTries, options.laterTries);
    EXPECT_EQ(lostCalls - laterLostCalls, 1);
    EXPECT_EQ(laterLostCalls, options.laterTries);
}

// A run never changes what a plan asks for: a result whose plan lost a weekly lesson on the way is
// refused unsaved, and the refusal says what changed and which rule the result breaks.
TEST(CoreRunFault, ResultWithAChangedWeeklyCountIsRefused)
{
    SchoolBuilder b;
    SmallSchool(b);
    CScheduleTask& task = b.Task();
    CCourseInfo* chinese = task.FindCourse("yw1");
    ASSERT_NE(chinese, nullptr);
    CoreCallback callback = [chinese](TRY_SWAP_TYPE kind, CAutoRange*) {
        if (kind == TRY_SWAP_IMPROVE)
            chinese->SetWeekCount(CWeekCount(5, false));
    };
    MessageRecorder recorder;
    RecordingTarget target;
    const CoreRunStats stats = RunEngine(task, TestOptions(), &target, nullptr, callback);
    EXPECT_EQ(stats.code, kRunRefused);
    EXPECT_EQ(target.StatusTexts().back(), "排课结果违反了排课规则，未保存.");
    EXPECT_EQ(stats.refusal.rfind("这样调整会违反排课规则，已撤销调整：\n"
                                  "1班 语文(老师t1)的周课时由 6 变成了 5\n"
                                  "1班 语文(老师t1)排了 6 节课，多于周课时 5\n",
                                  0),
              0u)
            << stats.refusal;
}

TEST(CoreRunFault, FailedSaveIsSaidNotHidden)
{
    SchoolBuilder b;
    SmallSchool(b);
    b.Task().GetTaskInfo().SetTaskFolder("/dev/null/task/");
    MessageRecorder recorder;
    RecordingTarget target;
    const CoreRunStats stats = RunEngine(b.Task(), TestOptions(), &target);
    EXPECT_EQ(stats.code, 1);
    EXPECT_TRUE(stats.saveFailed);
    EXPECT_EQ(target.StatusTexts().back(), "排课完成，但排课结果未能全部保存.");
    // The task says its failed save of output.xml; the engine that of report.txt.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_NE(recorder.messages[0].text.find("保存出错"), std::string::npos);
    EXPECT_EQ(recorder.messages[1].text, "排课报告未能保存到 report.txt（文件夹不存在），请检查任务文件夹是否可以写入。");
    const std::string& report = b.Task().GetLastReportInfo().GetReportInfo();
    EXPECT_NE(report.find("【保存失败】\n排课结果未能保存到课表文件 output.xml，请检查任务文件夹是否可以写入。\n"
                          "排课报告未能保存到 report.txt"),
              std::string::npos);
}

// A stop at any point leaves every plan's count, the working tables equal to the committed ones,
// and no result.
TEST(CoreRunFault, StopAnywhereLeavesTheTaskWhole)
{
    enum Where { AfterProgress, AfterTry, InLossCallback, InBestCallback, InRepairCallback, InWalksCallback, BeforeSave };
    struct Case {
        const char* name;
        Where where;
        int count;
    };
    for (const Case& c : {Case{"first progress", AfterProgress, 1}, Case{"tenth progress", AfterProgress, 10},
                          Case{"after a try", AfterTry, 2}, Case{"loss callback", InLossCallback, 3},
                          Case{"best callback", InBestCallback, 1}, Case{"repair callback", InRepairCallback, 1},
                          Case{"repair's walks", InWalksCallback, 1},
                          // The run, a lesson short, goes again: within its tries and its repair.
                          Case{"a try of the go again", AfterTry, 95}, Case{"repair of the go again", InRepairCallback, 2},
                          Case{"final save", BeforeSave, 1}}) {
        SchoolBuilder b;
        SmallSchool(b);
        UnplaceableLesson(b);
        CScheduleTask& task = b.Task();
        const std::string counts = Snapshot(task, false);
        MessageRecorder recorder;
        RecordingTarget target;
        CCore core(task);
        int seen = 0;
        auto stopAt = [&](Where where) {
            if (where == c.where && ++seen == c.count)
                core.Cancel();
        };
        target.onMessage = [&](const RecordingTarget::Message& m, int) {
            if (m.wParam == 1)
                stopAt(AfterProgress);
        };
        CoreRunOptions options = TestOptions();
        options.tries = c.where == BeforeSave ? 3 : 50;
        options.observer = [&](const CoreTryInfo&) { stopAt(AfterTry); };
        options.beforeSave = [&] { stopAt(BeforeSave); };
        core.Init(&target);
        core.SetOptions(options);
        core.SetCallback([&](TRY_SWAP_TYPE kind, CAutoRange*) {
            if (kind == TRY_SWAP_LOST)
                stopAt(InLossCallback);
            else if (kind == TRY_SWAP_IMPROVE)
                stopAt(InBestCallback);
            else if (kind == TRY_SWAP_REPAIR_WALKS)
                stopAt(InWalksCallback);
            else if (IsRepairKind(kind))
                stopAt(InRepairCallback);
        });
        core.Start();
        core.Wait();
        EXPECT_EQ(seen, c.count) << c.name;
        EXPECT_TRUE(core.GetStats().stopped) << c.name;
        EXPECT_EQ(core.GetStats().code, 0) << c.name;
        EXPECT_TRUE(target.Results().empty()) << c.name;
        EXPECT_EQ(Snapshot(task, false), counts) << c.name;
        EXPECT_TRUE(WorkingEqualsCommitted(task)) << c.name;
        // A stop before the first kept try leaves the tables as they were: empty, presets and all.
        EXPECT_TRUE(ScheduleIsValid(task, ChecksExcept(CheckException::PresetsNotYetPlaced))) << c.name;
    }
}

}  // namespace
