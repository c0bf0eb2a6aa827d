// The check over what a move changes against the whole check, on generated schools: random
// exchanges of two slots of a class as the windows make them (partners along), without asking
// whether they may be made, so that every kind of rule a move can break is broken. What the move
// changed, line by line, and what it brought are the same whichever check is asked; what it brings
// is judged as the windows judge the slots they offer, and the whole check's lines after it follow
// from those before it and the part's.
#include "app/taskhelper/SwapJudgement.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ChangeCheck.h"
#include "base/MoveCheck.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "testing/generator/SchoolGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Line(const ScheduleViolation& violation)
{
    return std::string(ScheduleCheckName(violation.check)) + " " + violation.text;
}

// The lines of `a` that `b` does not have, each as often as `a` has it more.
std::vector<std::string> LinesBeyond(const ScheduleValidation& a, const ScheduleValidation& b)
{
    std::multiset<std::string> left;
    for (const ScheduleViolation& violation : b.Violations())
        left.insert(Line(violation));
    std::vector<std::string> beyond;
    for (const ScheduleViolation& violation : a.Violations())
        if (const auto found = left.find(Line(violation)); found != left.end())
            left.erase(found);
        else
            beyond.push_back(Line(violation));
    std::sort(beyond.begin(), beyond.end());
    return beyond;
}

std::string Said(const std::optional<ScheduleViolation>& violation)
{
    return violation ? Line(*violation) : "nothing";
}

struct SchoolCase {
    const char* size;
    const char* variant;
    unsigned seed;
    int moves;
};

}  // namespace

// A window that judges moves over both checks (the conflict window) takes its baseline from the
// move check's whole check instead of reading the school twice: before any move that must agree
// with the baseline read from the task line for line, and judge a move as it does.
TEST(MoveCheck, ABaselineFromTheWholeCheckIsTheOneReadFromTheTask)
{
    for (const SchoolCase& c : {SchoolCase{"S12", "tight", 1, 0}, SchoolCase{"J24", "normal", 2, 0}}) {
        SCOPED_TRACE(std::string(c.size) + " " + c.variant);
        std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({c.size, c.variant, c.seed});
        ASSERT_TRUE(task);
        zemgen::FillTimetables(*task);
        task->GetTaskSetting().SetStrictDistribution(true);
        CTaskHelper helper(task.get());
        helper.RestoreTempTables();
        const CChangeCheck read(*task, false);
        CMoveCheck part(*task, true);
        CRulePrint rules;
        const ScheduleValidation whole = part.Whole(rules);
        const CChangeCheck shared(*task, false, whole, rules);
        // A school without a broken rule would show nothing.
        ASSERT_FALSE(whole.Violations().empty());
        EXPECT_EQ(shared.Before().Violations().size(), read.Before().Violations().size());
        EXPECT_EQ(LinesBeyond(shared.Before(), read.Before()), std::vector<std::string>());
        EXPECT_EQ(LinesBeyond(read.Before(), shared.Before()), std::vector<std::string>());
        EXPECT_EQ(shared.FindingsOfMoves(shared.Before()).SaidEvery(), read.FindingsOf(whole, rules).SaidEvery());

        // A move that breaks something is judged alike by both.
        std::vector<CClassInfo*> classes = ObjectsInOrder<CClassInfo>(task->GetClassInfoList());
        std::vector<tagTABLE_NODE> slots;
        ForEachSlot(task->GetSchoolStructure(), [&](const tagTABLE_NODE& slot) { slots.push_back(slot); });
        std::mt19937 random(c.seed);
        bool judged = false;
        for (int tries = 0; tries < 200 && !judged; ++tries) {
            CCourseTable& table = classes[random() % classes.size()]->GetTable(true);
            const tagTABLE_NODE a = slots[random() % slots.size()];
            const tagTABLE_NODE b = slots[random() % slots.size()];
            if (a == b || !table.IsUsed(a))
                continue;
            helper.MoveNode(&table, a, b, nullptr, nullptr);
            CRulePrint after;
            const ScheduleValidation now = part.Whole(after);
            const std::string byShared = shared.FindingsOf(now, after).SaidEvery();
            EXPECT_EQ(byShared, read.FindingsOf(now, after).SaidEvery());
            judged = !byShared.empty();
            helper.MoveNode(&table, a, b, nullptr, nullptr);
        }
        EXPECT_TRUE(judged) << "no move broke a rule";
    }
}

TEST(MoveCheck, FindsWhatTheWholeCheckFindsAMoveChanged)
{
    unsigned changed = 0;  // the kinds of rule the moves changed
    for (const SchoolCase& c : {SchoolCase{"S12", "tight", 1, 120}, SchoolCase{"J24", "normal", 2, 40}}) {
        SCOPED_TRACE(std::string(c.size) + " " + c.variant);
        std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({c.size, c.variant, c.seed});
        ASSERT_TRUE(task);
        zemgen::FillTimetables(*task);
        task->GetTaskSetting().SetStrictDistribution(true);
        // Some plans taught in double periods only, so that a move can split a block.
        std::vector<CCourseInfo*> plans = ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList());
        for (std::size_t i = 0; i < plans.size(); i += 7)
            if (const int count = plans[i]->GetWeekCount().GetWholeCount(); count >= 2 && count % 2 == 0) {
                plans[i]->SetContinuousNodes(2);
                plans[i]->SetContinuousTimes(count / 2);
            }
        CTaskHelper helper(task.get());
        helper.RestoreTempTables();
        CMoveCheck part(*task, true);
        const ViolationCounts open(ValidateSchedule(*task, true));

        std::vector<tagTABLE_NODE> slots;
        ForEachSlot(task->GetSchoolStructure(), [&](const tagTABLE_NODE& slot) { slots.push_back(slot); });
        // Now and then any slot of the grid: a day or period the week does not use.
        auto anySlot = [&](std::mt19937& random) {
            if (random() % 8 != 0)
                return slots[random() % slots.size()];
            const int slot = static_cast<int>(random() % zem::kSlotCount);
            return tagTABLE_NODE{slot / (zem::kSegmentCount * zem::kSectionCount),
                                 slot / zem::kSectionCount % zem::kSegmentCount, slot % zem::kSectionCount};
        };
        std::vector<CClassInfo*> classes = ObjectsInOrder<CClassInfo>(task->GetClassInfoList());
        std::mt19937 random(c.seed);
        ScheduleValidation now = ValidateSchedule(*task, true);
        for (int move = 0; move < c.moves; ++move) {
            CCourseTable& table = classes[random() % classes.size()]->GetTable(true);
            const tagTABLE_NODE a = anySlot(random);
            const tagTABLE_NODE b = anySlot(random);
            if (a == b || (!table.IsUsed(a) && !table.IsUsed(b)))
                continue;
            SCOPED_TRACE(NodeToText(a) + " with " + NodeToText(b));
            // Mostly as a pick asks, with the plans holding something at each slot read once.
            if (move % 3 != 0)
                part.ReadHolders();
            CMoveCheck::Scope scope = part.ScopeOf({a, b});
            helper.MoveNode(&table, a, b, nullptr, nullptr);
            part.Widen(scope);
            const ScheduleValidation after = ValidateSchedule(*task, true);
            const ScheduleValidation partAfter = part.Violations(scope);
            helper.MoveNode(&table, a, b, nullptr, nullptr);
            const ScheduleValidation partBefore = part.Violations(scope);
            // The part before the move, taken from the whole check's lines by where each lies.
            const ScheduleValidation within = part.Within(scope, now);
            ASSERT_EQ(LinesBeyond(within, partBefore), std::vector<std::string>());
            ASSERT_EQ(LinesBeyond(partBefore, within), std::vector<std::string>());

            const std::vector<std::string> brought = LinesBeyond(after, now);
            const std::vector<std::string> taken = LinesBeyond(now, after);
            ASSERT_EQ(LinesBeyond(partAfter, partBefore), brought);
            ASSERT_EQ(LinesBeyond(partBefore, partAfter), taken);
            // The whole check's lines after the move, made from those before and the part's.
            const ScheduleValidation spliced = WholeAfterMove(now, partBefore, partAfter);
            ASSERT_EQ(LinesBeyond(spliced, after), std::vector<std::string>());
            ASSERT_EQ(LinesBeyond(after, spliced), std::vector<std::string>());
            for (const ScheduleValidation* lines : {&after, static_cast<const ScheduleValidation*>(&now)})
                for (const ScheduleViolation& violation : lines->Violations())
                    if (std::binary_search(brought.begin(), brought.end(), Line(violation)) ||
                        std::binary_search(taken.begin(), taken.end(), Line(violation)))
                        changed |= violation.check;

            // What the move brings, judged as the windows judge it and by the whole check.
            const ViolationCounts counts(now);
            EXPECT_EQ(Said(RuleASwapBreaks(helper, table, a, b, part, open, counts, kChecksAChangeMayKeep)),
                      Said(FirstBroughtByMove(open, counts, after, [&] { return now; }, kChecksAChangeMayKeep)));
            // Every other move is kept: the school wanders away from where it began.
            if (move % 2 == 0) {
                helper.MoveNode(&table, a, b, nullptr, nullptr);
                part.Moved(scope);
                now = after;
            }
        }
    }
    // Every kind of rule a move of lessons can break was broken or mended at least once.
    for (const ScheduleCheck check : {kCheckDoubleBooking, kCheckRoomCapacity, kCheckFixedTime, kCheckUnavailable,
                                      kCheckPreset, kCheckSegment, kCheckMutexTeacher, kCheckMutexSubject,
                                      kCheckDayMaximum, kCheckBlocks})
        EXPECT_NE(changed & check, 0u) << ScheduleCheckName(check);
}
