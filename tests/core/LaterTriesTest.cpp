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
    // Once: the walks placed nothing, so later tries from what they left would go as they went.
    EXPECT_EQ(stats.laterTries, 20);
    EXPECT_EQ(with.repairs, (std::vector<TRY_SWAP_TYPE>{TRY_SWAP_REPAIR_ROUNDS, TRY_SWAP_REPAIR_WALKS}));
    EXPECT_EQ(without.repairs, std::vector<TRY_SWAP_TYPE>{TRY_SWAP_REPAIR});
    EXPECT_EQ(stats.lost, before.lost);
    EXPECT_EQ(stats.bestTry, before.bestTry);
    EXPECT_EQ(with.Slots("M"), without.Slots("M"));
    EXPECT_NE(with.b.Task().GetLastReportInfo().GetReportInfo().find("每周还有 1 节课未排"), std::string::npos);
    // The plans' priority fields show the weights of the run's last try, not a later try's.
    EXPECT_EQ(with.b.Task().FindCourse("Y")->GetPriority(), without.b.Task().FindCourse("Y")->GetPriority());
}
