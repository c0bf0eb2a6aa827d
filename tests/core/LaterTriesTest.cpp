// The run's later tries: a lesson the repair leaves, which its plan would have had placed first, is
// placed by a later try; where no later try does better the run keeps what it had, table for table.
#include "support/EngineRun.h"
#include "support/MessageRecorder.h"
#include "support/SchoolBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// 一班, 5 days of 2 forenoon periods. 数学 (M) comes first in every try, its subject weighing most,
// and may go to Monday's first or second period; 语文 (Y) only to Monday's first. Passes and repair
// do nothing, so only the order of a try decides. With `impossible`, 语文 has no period at all.
struct MondaySchool {
    explicit MondaySchool(bool impossible)
    {
        CSchoolStructure& week = b.Task().GetSchoolStructure();
        week.SetSectionNodeMaxCount(0, 2, true);
        week.SetSectionNodeMaxCount(1, 0, true);
        week.RefreshData();
        b.Class("c1", "一班");
        b.Subject("sM", "数学")->SetPriority(100);
        b.Subject("sY", "语文");
        b.Teacher("tM", "数学老师");
        b.Teacher("tY", "语文老师");
        b.Course("M", "c1", "sM", "tM", "1");
        b.Course("Y", "c1", "sY", "tY", "1");
        std::string closedM;
        std::string closedY;
        for (int day = 0; day < 5; ++day)
            for (int section = 0; section < 2; ++section) {
                const std::string slot = std::to_string(day * 100 + section) + ",";
                if (day > 0)
                    closedM += slot;
                if (day > 0 || section > 0 || impossible)
                    closedY += slot;
            }
        b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tM", closedM);
        b.FixedTime<CFixedTimeOfTeacher>(b.Task().GetFixedTimeOfTeacherList(), "tY", closedY);
    }

    CoreRunStats Run(int laterTries, int tries = 50, std::uint64_t seed = 1)
    {
        MessageRecorder messages;  // the task has no folder to save to
        CoreRunOptions options = TestOptions(seed);
        options.tries = tries;
        options.laterTries = laterTries;
        return RunEngine(b.Task(), options, nullptr, nullptr, [](TRY_SWAP_TYPE, CAutoRange*) {});
    }

    std::vector<int> Slots(const char* planId) { return SlotsOf(*b.Task().FindCourse(planId), false); }

    SchoolBuilder b;
};

}  // namespace

// A run of one try whose 数学 took Monday's first period: the later tries place 语文 first.
TEST(LaterTries, PlaceALostPlanFirst)
{
    std::uint64_t seed = 1;
    while (seed < 50 && MondaySchool(false).Run(0, 1, seed).lost.IsEmpty())
        ++seed;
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
}

TEST(LaterTries, KeepWhatTheRunHadWhenNoneDoesBetter)
{
    MondaySchool without(true);
    const CoreRunStats before = without.Run(0);
    MondaySchool with(true);
    const CoreRunStats stats = with.Run(20);
    EXPECT_EQ(stats.laterTries, 20);
    EXPECT_EQ(stats.lost, before.lost);
    EXPECT_EQ(stats.bestTry, before.bestTry);
    EXPECT_EQ(with.Slots("M"), without.Slots("M"));
    EXPECT_NE(with.b.Task().GetLastReportInfo().GetReportInfo().find("每周还有 1 节课未排"), std::string::npos);
    // The plans' priority fields show the weights of the run's last try, not a later try's.
    EXPECT_EQ(with.b.Task().FindCourse("Y")->GetPriority(), without.b.Task().FindCourse("Y")->GetPriority());
}
