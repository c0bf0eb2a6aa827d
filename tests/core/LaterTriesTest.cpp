// The run's later tries: a lesson the repair's rounds leave, which its plan would have had placed
// first, is placed by a later try, and the repair's walks never run; where no later try does better
// the walks run and the run keeps what it had, table for table.
#include "support/EngineRun.h"
#include "support/MessageRecorder.h"
#include "support/MondaySchool.h"
#include "support/SchoolBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// 数学 (M) comes first in every try, its subject weighing most, and may go to Monday's first or
// second period; 语文 (Y) only to Monday's first. Passes and repair do nothing, so only the order of
// a try decides. With `impossible`, 语文 has no period at all.
struct MondaySchool {
    explicit MondaySchool(bool impossible)
    {
        MondayWeek(b);
        MondayPlan(b, "M", "数学", 0, 1, 100);
        MondayPlan(b, "Y", "语文", 0, impossible ? -1 : 0);
    }

    CoreRunStats Run(int laterTries, int tries = 50, std::uint64_t seed = 1)
    {
        MessageRecorder messages;  // the task has no folder to save to
        CoreRunOptions options = TestOptions(seed);
        options.tries = tries;
        options.laterTries = laterTries;
        return RunEngine(b.Task(), options, nullptr, nullptr, [this](TRY_SWAP_TYPE kind, CAutoRange*) {
            if (IsRepairKind(kind))
                repairs.push_back(kind);
        });
    }

    std::vector<int> Slots(const char* planId) { return SlotsOf(*b.Task().FindCourse(planId), false); }

    SchoolBuilder b;
    std::vector<TRY_SWAP_TYPE> repairs;  // the repair's calls, in order
};

// A seed whose one try gives 数学 Monday's first period, so that 语文 is lost.
std::uint64_t SeedThatLosesY()
{
    std::uint64_t seed = 1;
    while (seed < 50 && MondaySchool(false).Run(0, 1, seed).lost.IsEmpty())
        ++seed;
    return seed;
}

}  // namespace

// A run of one try whose 数学 took Monday's first period: the later tries place 语文 first.
TEST(LaterTries, PlaceALostPlanFirst)
{
    const std::uint64_t seed = SeedThatLosesY();
    ASSERT_LT(seed, 50u) << "no seed whose one try gives 数学 Monday's first period";
    SCOPED_TRACE(seed);

    MondaySchool school(false);
    const CoreRunStats stats = school.Run(20, 1, seed);
    EXPECT_TRUE(stats.lost.IsEmpty());
    EXPECT_EQ(stats.code, 1);
    EXPECT_EQ(stats.tries, 1);
    EXPECT_GT(stats.laterTries, 0);
    EXPECT_GE(stats.bestTry, 1);
    EXPECT_EQ(school.Slots("Y"), std::vector<int>{0});
    EXPECT_EQ(school.Slots("M"), std::vector<int>{1});
    // The repair's walks waited for the later tries, and a later try needed none.
    EXPECT_EQ(school.repairs, std::vector<TRY_SWAP_TYPE>{TRY_SWAP_REPAIR_ROUNDS});
}

TEST(LaterTries, KeepWhatTheRunHadWhenNoneDoesBetter)
{
    MondaySchool without(true);
    const CoreRunStats before = without.Run(0);
    MondaySchool with(true);
    const CoreRunStats stats = with.Run(20);
    // Once a go: the walks placed nothing, so later tries from what they left would go as they went.
    // The run goes again once, a lesson short, and keeps what it had, since that go did no better.
    EXPECT_EQ(stats.runsAgain, 1);
    EXPECT_EQ(stats.laterTries, 40);
    EXPECT_EQ(with.repairs, (std::vector<TRY_SWAP_TYPE>{TRY_SWAP_REPAIR_ROUNDS, TRY_SWAP_REPAIR_WALKS,
                                                         TRY_SWAP_REPAIR_ROUNDS, TRY_SWAP_REPAIR_WALKS}));
    EXPECT_EQ(without.repairs, (std::vector<TRY_SWAP_TYPE>{TRY_SWAP_REPAIR, TRY_SWAP_REPAIR}));
    EXPECT_EQ(stats.lost, before.lost);
    EXPECT_EQ(stats.bestTry, before.bestTry);
    EXPECT_EQ(with.Slots("M"), without.Slots("M"));
    EXPECT_NE(with.b.Task().GetLastReportInfo().GetReportInfo().find("每周还有 1 节课未排"), std::string::npos);
    // The plans' priority fields show the weights of the kept go's last try, not a later try's.
    EXPECT_EQ(with.b.Task().FindCourse("Y")->GetPriority(), without.b.Task().FindCourse("Y")->GetPriority());
}

// A run that ends a few lessons short goes again from new tries and keeps that go where it places
// them: one try that gives 数学 Monday's first period, then one that leaves it to 语文.
TEST(RunAgain, KeepsTheGoThatPlacesTheLastLessons)
{
    std::uint64_t seed = 1;
    CoreRunStats stats;
    for (; seed < 50; ++seed) {
        stats = MondaySchool(false).Run(0, 1, seed);
        if (stats.runsAgain > 0 && stats.lost.IsEmpty())
            break;
    }
    ASSERT_LT(seed, 50u) << "no seed whose first try loses 语文 and whose next places it";
    MondaySchool school(false);
    stats = school.Run(0, 1, seed);
    EXPECT_EQ(stats.code, 1);
    EXPECT_EQ(stats.runsAgain, 1);
    EXPECT_EQ(stats.tries, 2);
    EXPECT_EQ(school.Slots("Y"), std::vector<int>{0});
    EXPECT_EQ(school.Slots("M"), std::vector<int>{1});
}

// When a run goes again: only from fewer than 10 lessons short, a lesson of several classes together
// counted once, where the repair proved none of them beyond every timetable and not all of them are
// whole blocks, and once more only after a go that left fewer.
TEST(RunAgain, OnlyFromAFewLessonsThatMayBePlaced)
{
    struct Case {
        int impossible;   // plans whose lessons no period takes
        int classes;      // how many classes take each of them together
        int unplaceable;  // what the repair says no timetable holds
        int runsAgain;
        int blocks = 0;   // how many of the plans are a block of two lessons, not one lesson
    } cases[] = {
        {1, 1, 0, 1},  // a go that does no better is the last
        {9, 1, 0, 1},
        {10, 1, 0, 0},  // too many to be worth a whole run more
        {5, 3, 0, 1},   // 15 lessons of classes, 5 lessons
        {1, 1, 1, 0},  // proven: no timetable holds it
        {3, 1, 2, 0},  // some proven: the rules must change first
        {1, 1, 0, 0, 1},  // only whole blocks: a go again repeats the later tries
        {3, 1, 0, 0, 3},
        {2, 1, 0, 1, 1},  // a block and a lesson
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.impossible << " lost in " << c.classes << " classes each, " << c.unplaceable
                                        << " unplaceable, " << c.blocks << " blocks");
        SchoolBuilder b;
        MondayWeek(b);
        MondayPlan(b, "M", "数学", 0, 1);
        // Each has a teacher of its own who is never free; eight to a class, which has ten periods.
        std::string never;
        for (int day = 0; day < 5; ++day)
            never += std::to_string(day * 100) + "," + std::to_string(day * 100 + 1) + ",";
        b.Subject("sN", "科学");
        for (int k = 0; k < c.impossible; ++k) {
            const std::string id = std::to_string(k);
            b.Teacher("tN" + id, "科学老师" + id);
            b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tN" + id, never);
            std::vector<std::string> together;
            for (int j = 0; j < c.classes; ++j) {
                const std::string cls = "x" + std::to_string(k / 8) + "-" + std::to_string(j);
                if (k % 8 == 0)
                    b.Class(cls, cls);
                together.push_back("N" + id + "-" + std::to_string(j));
                CCourseInfo* plan = b.Course(together.back(), cls, "sN", "tN" + id, k < c.blocks ? "2" : "1");
                if (k < c.blocks)
                    plan->SetContinuousNodes(2);
            }
            if (c.classes > 1) {
                b.Combined("cc" + id, {})->GetCombineCourse() = together;
                b.Task().GetCombineCourseList().ReBuildCourseMap();
            }
        }
        MessageRecorder messages;
        CoreRunOptions options = TestOptions(1);
        options.tries = 2;
        options.laterTries = 2;
        CScheduleTask& task = b.Task();
        const CoreRunStats stats = RunEngine(task, options, nullptr, nullptr, [&task, &c](TRY_SWAP_TYPE kind, CAutoRange*) {
            if (IsRepairKind(kind))
                task.GetLastReportInfo().SetUnplaceableLessons(c.unplaceable);
        });
        EXPECT_EQ(stats.lost, CWeekCount((c.impossible + c.blocks) * c.classes, false));
        EXPECT_EQ(stats.runsAgain, c.runsAgain);
        EXPECT_EQ(stats.tries, 2 * (1 + c.runsAgain));
    }
}
