// The later tries that follow the repair's walks draw what they would have drawn had the repair run
// whole before any later try: the run places no fewer lessons than that order would.
#include "app/taskhelper/TaskHelperCallback.h"

#include "support/EngineRun.h"
#include "support/MessageRecorder.h"
#include "support/MondaySchool.h"
#include "support/SchoolBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 数学 (weighing most) may go to Monday's two periods, 语文 only to Monday's first, 英语 nowhere. A
// try that gives 数学 Monday's first period loses 语文; the repair moves 数学 to make room for it;
// 英语 stays lost whatever is done.
void Build(SchoolBuilder& b)
{
    MondayWeek(b);
    MondayPlan(b, "M", "数学", 0, 1, 100);
    MondayPlan(b, "Y", "语文", 0, 0);
    MondayPlan(b, "E", "英语", 0, -1);
}

// One try, then the later tries; the program's repair runs where `repairAt` says, in place of the
// kind the engine asks for, and nothing else runs. Returns what each later try left.
std::vector<CoreTryInfo> LaterTries(std::uint64_t seed, TRY_SWAP_TYPE repairAt, CoreRunStats* stats = nullptr)
{
    SchoolBuilder b;
    Build(b);
    CScheduleTask& task = b.Task();
    std::atomic<bool> stop{false};
    const CoreCallback passes = MakeTaskHelperCallback(task, stop);
    std::vector<CoreTryInfo> tries;
    CoreRunOptions options = TestOptions(seed);
    options.tries = 1;
    options.goAgain = false;
    options.observer = [&](const CoreTryInfo& info) {
        if (info.index > 0)
            tries.push_back(info);
    };
    MessageRecorder messages;  // the task has no folder to save to
    const CoreRunStats run = RunEngine(task, options, nullptr, nullptr, [&](TRY_SWAP_TYPE kind, CAutoRange* range) {
        if (kind == repairAt || kind == TRY_SWAP_REPAIR)
            passes(TRY_SWAP_REPAIR, range);
        // 英语 has no period, which the repair proves; the run would then try no more. The order of
        // the draws is what is asked here.
        task.GetLastReportInfo().SetUnplaceableLessons(0);
    });
    if (stats)
        *stats = run;
    return tries;
}

}  // namespace

TEST(LaterTriesAfterTheWalks, DrawAsIfNoLaterTryWentBefore)
{
    std::uint64_t seed = 1;
    CoreRunStats stats;
    // A seed whose try loses 语文 and whose first later tries do not complete the timetable, so
    // that the walks run and the later tries go again.
    for (; seed < 50; ++seed)
        if (LaterTries(seed, TRY_SWAP_REPAIR_WALKS, &stats).size() > 20)
            break;
    ASSERT_LT(seed, 50u);
    SCOPED_TRACE(seed);

    // The repair whole before the later tries: its rounds place 语文, as the walks do in the run.
    CoreRunStats whole;
    const std::vector<CoreTryInfo> expected = LaterTries(seed, TRY_SWAP_REPAIR_ROUNDS, &whole);
    const std::vector<CoreTryInfo> run = LaterTries(seed, TRY_SWAP_REPAIR_WALKS, &stats);
    ASSERT_EQ(run.size(), expected.size() + 20);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const CoreTryInfo& again = run[k + 20];
        EXPECT_EQ(again.automaticLoss, expected[k].automaticLoss);
        EXPECT_EQ(again.finalLoss, expected[k].finalLoss);
        EXPECT_EQ(again.best, expected[k].best);
    }
    EXPECT_EQ(stats.lost, whole.lost);
    EXPECT_EQ(stats.lost, CWeekCount(1, false));  // 英语
}
