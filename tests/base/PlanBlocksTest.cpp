#include "base/PlanBlocks.h"
#include "base/ChangeCheck.h"
#include "base/ScheduleValidator.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/SchoolBuilder.h"

namespace {

// One class with one plan of blocks, placed by hand: a week of five days, 4 forenoon and 3
// afternoon periods.
class BlockSchool : public SchoolBuilder {
public:
    BlockSchool(const char* count, int nodes, int times)
    {
        Class("c1", "高一1班");
        Teacher("t1", "王老师");
        Subject("s1", "物理");
        CCourseInfo* plan = Course("d", "c1", "s1", "t1", count);
        plan->SetContinuousNodes(nodes);
        plan->SetContinuousTimes(times);
        // Lessons on two days in a row are the plan's own; only its blocks are asked here.
        Task().GetTaskSetting().SetStrictDistribution(false);
    }

    void Place(tagTABLE_NODE node, int oddEven = 0)
    {
        Task().SetCourseNode(Task().FindCourse("d"), {}, false, node, oddEven);
    }
    void Unplace(tagTABLE_NODE node)
    {
        CScheduleTask& task = Task();
        task.UnsetTableNode(&task.FindCourse("d")->GetTable(false), node, 0);
        task.UnsetTableNode(&task.GetClass("c1")->GetTable(false), node, 0);
        task.UnsetTableNode(&task.GetTeacher("t1")->GetTable(false), node, 0);
    }
};

TEST(PlanBlocks, TheCheckFindsABlockSplitAgainstItsPlan)
{
    struct Case {
        const char* name;
        const char* count;
        int nodes;
        int times;
        std::vector<tagTABLE_NODE> lessons;
        int split;
        const char* said;  // what the user is told, when the check finds it
    };
    const Case cases[] = {
        {"a double period split over two days", "2", 2, 1, {{0, 0, 1}, {1, 0, 0}}, 1,
         "高一1班 物理(王老师)的 2 节连排被拆开了：分开排在第1周周一上午第2节、第1周周二上午第1节"},
        {"a double period whole", "2", 2, 1, {{3, 0, 1}, {3, 0, 2}}, 0, ""},
        {"a double period across the forenoon and the afternoon", "2", 2, 1, {{0, 0, 3}, {0, 1, 0}}, 1,
         "分开排在第1周周一上午第4节、第1周周一下午第1节"},
        {"singles besides the blocks may all fall back", "3", 2, 1, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 0, ""},
        {"automatic times: the rest of the count is the last block", "3", 2, 0, {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}}, 0,
         ""},
        {"automatic times: no fallback", "3", 2, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1,
         "分开排在第1周周一上午第1节、第1周周二上午第1节、第1周周三上午第1节"},
        {"two blocks, one split", "4", 2, 2, {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {4, 0, 3}}, 1,
         "分开排在第1周周三上午第1节、第1周周五上午第4节"},
        {"two blocks, both split", "4", 2, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 2,
         "高一1班 物理(王老师)有 2 处 2 节连排被拆开了"},
        {"a block of three and the rest of two", "5", 3, 0, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {2, 1, 0}, {2, 1, 1}}, 0,
         ""},
        {"a block of three and the rest split", "5", 3, 0, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {2, 1, 0}, {3, 1, 0}}, 1,
         "分开排在第1周周三下午第1节、第1周周四下午第1节"},
        // A lesson not placed is the weekly count's to tell, not a split block.
        {"half a block placed, the rest lost", "2", 2, 1, {{1, 0, 2}}, 0, ""},
    };
    for (const Case& c : cases) {
        BlockSchool school(c.count, c.nodes, c.times);
        for (const tagTABLE_NODE& node : c.lessons)
            school.Place(node);
        CScheduleTask& task = school.Task();
        const ScheduleValidation result = ValidateSchedule(task);
        // One line for the plan, however many of its blocks are split.
        EXPECT_EQ(result.Count(), c.split > 0 ? 1u : 0u) << c.name << "\n" << result.Text();
        EXPECT_EQ(result.Checks(), c.split > 0 ? static_cast<unsigned>(kCheckBlocks) : 0u) << c.name;
        EXPECT_NE(result.Said().find(c.said), std::string::npos) << c.name << "\n" << result.Said();
        // The engine's and the benchmarks' count of the same, over the class's table and the plan's.
        const CCourseInfo& plan = *task.FindCourse("d");
        EXPECT_EQ(SplitBlocks(task, plan, false), c.split) << c.name;
        EXPECT_EQ(SplitBlocks(task, plan, plan.GetTable(false)), c.split) << c.name;
    }
}

// A preset lesson stands where the user put it, and the rest of the count is its own block; a
// half lesson is a single lesson.
TEST(PlanBlocks, PresetsAndHalfLessonsStandApart)
{
    BlockSchool preset("2", 2, 1);
    preset.Preset("d", "0");
    preset.Place({0, 0, 0});
    preset.Place({2, 0, 1});
    const ScheduleValidation presetResult = ValidateSchedule(preset.Task());
    EXPECT_TRUE(presetResult.IsClean()) << presetResult.Text();

    // A combined class's preset is asked for on one of its plans: the partner's lesson there is the
    // same preset lesson, not a block split.
    BlockSchool combined("2", 2, 1);
    combined.Class("c2", "高一2班");
    CCourseInfo* partner = combined.Course("d2", "c2", "s1", "t1", "2");
    partner->SetContinuousNodes(2);
    partner->SetContinuousTimes(1);
    combined.Combined("dd", {"d", "d2"});
    combined.Preset("d", "0");
    for (const tagTABLE_NODE node : {tagTABLE_NODE{0, 0, 0}, tagTABLE_NODE{2, 0, 1}}) {
        combined.Place(node);
        combined.Task().SetCourseNode(partner, {}, false, node, 0);
    }
    const ScheduleValidation combinedResult = ValidateSchedule(combined.Task());
    EXPECT_TRUE(combinedResult.IsClean()) << combinedResult.Text();
    EXPECT_EQ(SplitBlocks(combined.Task(), *partner, false), 0);

    BlockSchool half("2.5", 2, 1);
    half.Place({0, 0, 0});
    half.Place({0, 0, 1});
    half.Place({2, 1, 2}, 1);
    const ScheduleValidation halfResult = ValidateSchedule(half.Task());
    EXPECT_TRUE(halfResult.IsClean()) << halfResult.Text();
    EXPECT_EQ(SplitBlocks(half.Task(), *half.Task().FindCourse("d"), false), 0);
}

// A change that splits a block brings the finding; a block split already and moved elsewhere
// split is not the change's.
TEST(PlanBlocks, AChangeAnswersForTheBlockItSplit)
{
    BlockSchool school("2", 2, 1);
    school.Place({0, 0, 0});
    school.Place({0, 0, 1});
    const CChangeCheck whole(school.Task(), false);
    school.Unplace({0, 0, 1});
    school.Place({1, 0, 1});
    const ChangeFindings split = whole.Findings();
    ASSERT_EQ(split.broken.Count(), 1u) << split.Said();
    EXPECT_EQ(split.broken.Violations()[0].check, kCheckBlocks);

    const CChangeCheck splitAlready(school.Task(), false);
    school.Unplace({1, 0, 1});
    school.Place({3, 0, 2});
    const ChangeFindings moved = splitAlready.Findings();
    EXPECT_TRUE(moved.IsClean()) << moved.Said();
}

}  // namespace
