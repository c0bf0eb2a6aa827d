// The repair of a run's best try across class and teacher timetables: its rounds over the lost
// lessons (each lesson placed by the depth-first search, then by chains of single moves), then its
// walks, the quick repair before them all, and the report's list of lost lessons kept up to date.
#include "app/taskhelper/LostLessonRepair.h"

#include "app/taskhelper/RepairSearch.h"
#include "app/taskhelper/UnplaceableLessons.h"

#include "base/Log.h"
#include "base/LessonsLeft.h"
#include "base/PlanBlocks.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

using repair::Repair;
using repair::Unit;

namespace {

// The plan's blocks at its weekly count: the engine, the passes and the check cut its lessons into
// pieces by the same rule (base/PlanBlocks).
BlockRule BlocksOf(const CCourseInfo& plan) { return BlockRuleOf(plan, plan.GetWeekCount().GetWholeCount()); }

// A combined class's lost lesson is listed under each of its plans: true only the first time one of
// them comes, so that it is placed once, with its partners.
bool FirstOfItsGroup(const CPlanRules& plan, std::vector<const CCombineClass*>& done)
{
    if (!plan.combined)
        return true;
    if (std::find(done.begin(), done.end(), plan.combined) != done.end())
        return false;
    done.push_back(plan.combined);
    return true;
}

// Places up to `lost` whole lessons of the plan in the round; returns how many. A plan with blocks
// takes them as whole blocks while its single lessons do not cover what is left, as the engine
// places them, and falls back to shorter pieces only where the plan has single lessons besides its
// blocks.
int PlaceLessonsOf(Repair& repair, const CPlanRules& plan, int lost, LostLessonRound round, int tries)
{
    const BlockRule rule = BlocksOf(*plan.plan);
    int left = lost;
    while (left > 0) {
        const int length = rule.Next(left);
        int placed = 0;
        for (int piece = length; piece >= 1 && placed == 0; --piece) {
            if (repair.PlaceLost(plan, piece, round, tries))
                placed = piece;
            else if (!rule.mayFallBack || repair.OutOfTries())
                break;
        }
        if (placed == 0)
            break;
        left -= placed;
    }
    return lost - left;
}

// A plan placed beyond its daily maximum is listed as not evenly distributed, partners too.
void NoteCrowdedDays(CScheduleTask& task, const CPlanRules& plan)
{
    auto note = [&](const CCourseInfo& course) {
        const int most = std::max(task.GetOneDayMaxNodes(&course), 1);
        for (int day = 0; day < zem::kDayCount; ++day)
            if (course.GetTable(true).IsDayUsed(day, most + 1)) {
                AddUniqueString(task.GetLastReportInfo().GetTempUnDistributionCourse(), course.GetId());
                return;
            }
    };
    note(*plan.plan);
    for (const CCourseInfo* partner : plan.partners)
        note(*partner);
}

// Takes what was placed off the entry; remembers an entry that is now empty.
void TakeOff(CReportInfo::CourseLostMap& lost, const std::string& planId, int placed, std::vector<std::string>& emptied)
{
    auto entry = lost.find(planId);
    if (entry == lost.end())
        return;
    CWeekCount& count = entry->second;
    count.SetWholeCount(std::max(0, count.GetWholeCount() - placed));
    if (count.IsEmpty() && std::find(emptied.begin(), emptied.end(), planId) == emptied.end())
        emptied.push_back(planId);
}

}  // namespace

namespace {

int LessonsLost(CTaskHelper& helper);

// The share of the repair a step of it stands for, from `from` to `to` percent, told to the
// progress hook with the lessons still lost.
struct Progress {
    const LostLessonRepairProgress* hook;
    CTaskHelper* helper;
    double from = 0;
    double to = 100;

    Progress Part(std::size_t k, std::size_t n) const
    {
        const double step = (to - from) / static_cast<double>(std::max<std::size_t>(n, 1));
        return {hook, helper, from + step * static_cast<double>(k), from + step * static_cast<double>(k + 1)};
    }
    // The `k`th of `n` steps of this share is done.
    void At(std::size_t k, std::size_t n) const
    {
        if (*hook)
            (*hook)(static_cast<int>(Part(k, n).from),
                    LessonsLeft(*helper->GetTask(), helper->GetTask()->GetLastReportInfo().GetTempCourseLostInfo())
                            .GetWholeCount());
    }
};

// One walk over the lost lessons in a round's way of counting a day's lessons.
struct Sweep {
    LostLessonRound round;
    int triesPerLesson;
};

// The lost plans in the list's order; after the first round those with the fewest slots their own
// rules allow come first, so that a lesson with little choice finds its slots still to be had.
std::vector<std::pair<std::string, const CPlanRules*>> LostPlans(CTaskHelper& helper, LostLessonRound round)
{
    CScheduleTask& task = *helper.GetTask();
    std::vector<std::pair<std::string, const CPlanRules*>> plans;
    for (const auto& [planId, count] : task.GetLastReportInfo().GetTempCourseLostInfo()) {
        CCourseInfo* plan = task.FindCourse(planId);
        if (const CPlanRules* rules = plan ? helper.GetRules()->Plan(plan) : nullptr; rules && count.GetWholeCount() > 0)
            plans.emplace_back(planId, rules);
    }
    if (round != LostLessonRound::EvenSpread)
        std::stable_sort(plans.begin(), plans.end(), [](const auto& a, const auto& b) {
            return a.second->allowed.count() < b.second->allowed.count();
        });
    return plans;
}

int RunSweep(CTaskHelper& helper, Repair& repair, const Sweep& sweep, std::vector<std::string>& emptied,
             const Progress& progress)
{
    CScheduleTask& task = *helper.GetTask();
    CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetTempCourseLostInfo();
    int placed = 0;
    // A combined class's lesson placed is taken off every partner's list.
    std::vector<const CCombineClass*> combinedDone;
    const auto plans = LostPlans(helper, sweep.round);
    for (std::size_t k = 0; k < plans.size(); progress.At(++k, plans.size())) {
        const auto& [planId, planRules] = plans[k];
        if (helper.IsStopping())
            break;
        const auto entry = lost.find(planId);
        if (entry == lost.end() || entry->second.GetWholeCount() <= 0 || !FirstOfItsGroup(*planRules, combinedDone))
            continue;
        const int lessons =
                PlaceLessonsOf(repair, *planRules, entry->second.GetWholeCount(), sweep.round, sweep.triesPerLesson);
        if (lessons == 0)
            continue;
        placed += lessons;
        TakeOff(lost, planId, lessons, emptied);
        for (CCourseInfo* partner : planRules->partners)
            TakeOff(lost, partner->GetId(), lessons, emptied);
    }
    return placed;
}

// The lessons the rounds left, as units the engine would place: whole blocks while the plan's single
// lessons do not cover what is left.
std::vector<Unit> LostUnits(CTaskHelper& helper)
{
    std::vector<Unit> units;
    std::vector<const CCombineClass*> combinedDone;
    CReportInfo::CourseLostMap& lost = helper.GetTask()->GetLastReportInfo().GetTempCourseLostInfo();
    for (const auto& [planId, plan] : LostPlans(helper, LostLessonRound::DayMaximum)) {
        const int lessons = lost[planId].GetWholeCount();
        if (lessons <= 0 || !plan->complete || !plan->cls || !FirstOfItsGroup(*plan, combinedDone))
            continue;
        const BlockRule pieces = BlocksOf(*plan->plan);
        for (int left = lessons; left > 0;) {
            const int length = pieces.Next(left);
            units.push_back(Unit{plan, length, zem::InternId(plan->plan->GetSpecialRoomId()), true});
            left -= length;
        }
    }
    // The walk takes the last unit first: the one with the least choice goes last in the list.
    std::reverse(units.begin(), units.end());
    return units;
}

// The whole lessons still lost, a combined class's once.
int LessonsLost(CTaskHelper& helper)
{
    int lessons = 0;
    std::vector<const CCombineClass*> combinedDone;
    for (const auto& [planId, count] : helper.GetTask()->GetLastReportInfo().GetTempCourseLostInfo()) {
        CCourseInfo* plan = helper.GetTask()->FindCourse(planId);
        const CPlanRules* rules = plan ? helper.GetRules()->Plan(plan) : nullptr;
        if (!rules || FirstOfItsGroup(*rules, combinedDone))
            lessons += count.GetWholeCount();
    }
    return lessons;
}

int RunWalk(CTaskHelper& helper, Repair& repair, const std::vector<Unit>& units, std::vector<std::string>& emptied)
{
    CScheduleTask& task = *helper.GetTask();
    const bool anyDay = !task.GetTaskSetting().GetStrictDistribution();
    int placed = 0;
    CReportInfo::CourseLostMap& lost = task.GetLastReportInfo().GetTempCourseLostInfo();
    for (const auto& [plan, lessons] : repair.Walk(units, anyDay)) {
        if (lessons <= 0)
            continue;
        placed += lessons;
        TakeOff(lost, plan->plan->GetId(), lessons, emptied);
        for (CCourseInfo* partner : plan->partners)
            TakeOff(lost, partner->GetId(), lessons, emptied);
    }
    return placed;
}

// The walks: the first from what the rounds left, each next one from the best step of the one
// before, while no more than a few lessons are out or the walk before placed some; the last lessons
// of a nearly complete timetable are the hardest, and a walk that starts again with other random
// numbers goes other ways.
int RunWalks(CTaskHelper& helper, Repair& repair, const LostLessonRepairBounds& bounds, int unplaceable,
             std::vector<std::string>& emptied, const Progress& progress)
{
    int placed = 0;
    int placedByLast = 0;
    const int walks = std::max(bounds.walks, 1);
    for (int walk = 0; walk < walks && !helper.IsStopping() && LessonsLost(helper) > unplaceable; ++walk) {
        progress.At(static_cast<std::size_t>(walk), static_cast<std::size_t>(walks));
        const std::vector<Unit> units = LostUnits(helper);
        const bool fewOut = LessonsIn(units) <= bounds.fewLeft;
        // A walk that leaves many out is the last: those after it place few, each at length.
        const bool manyOut = LessonsIn(units) > bounds.walkPatientFrom;
        if (units.empty() || (walk > 0 && !fewOut && (manyOut || placedByLast < 1)))
            break;
        repair.StartWalk(walk, fewOut);
        placedByLast = RunWalk(helper, repair, units, emptied);
        placed += placedByLast;
    }
    return placed;
}

// The quick repair's bounds: fewer tries for each lesson and for each walk, and no swaps.
LostLessonRepairBounds QuickBounds(const LostLessonRepairBounds& bounds)
{
    LostLessonRepairBounds quick = bounds;
    quick.triesPerLesson = bounds.quickTriesPerLesson;
    quick.walkTries = std::min(bounds.walkTries, bounds.quickWalkTries);
    quick.walkAgainTries = std::min(bounds.walkAgainTries, bounds.quickWalkTries);
    // Without swaps: it completes most such timetables as it is, and swaps there placed other lessons
    // first, leaving the last ones to longer walks.
    quick.swapTries = quick.walkSwapTries = 0;
    return quick;
}

// A round's budget: its own, or more where many lessons are lost as it starts.
int RoundTries(const LostLessonRepairBounds& bounds, bool first, int lessonsLost)
{
    const long long perLesson = first ? bounds.triesPerLost : bounds.laterTriesPerLost;
    const long long grown = std::min<long long>(perLesson * lessonsLost, INT_MAX);
    return std::max(first ? bounds.tries : bounds.laterTries, static_cast<int>(grown));
}

// The rounds' sweeps over the lost lessons, then the walks; a quick repair walks only when a few
// lessons are left.
int RunRepair(CTaskHelper& helper, Repair& repair, const LostLessonRepairBounds& bounds, bool quick, bool walks,
              int unplaceable, std::vector<std::string>& emptied, const Progress& progress)
{
    // Each round goes over what the ones before it left. A lesson the rounds leave is the walks' to
    // place: more tries for it in a second sweep placed none the walks did not.
    const int tries = bounds.triesPerLesson;
    std::vector<Sweep> sweeps{{LostLessonRound::EvenSpread, tries}, {LostLessonRound::DayMaximum, tries}};
    if (!helper.GetTask()->GetTaskSetting().GetStrictDistribution()) {
        sweeps.push_back({LostLessonRound::AnyDay, tries});
        sweeps.push_back({LostLessonRound::Crowded, tries});
    }
    int placed = 0;
    // What no timetable holds is not searched for.
    for (std::size_t k = 0; k < sweeps.size() && !helper.IsStopping() && LessonsLost(helper) > unplaceable; ++k) {
        if (k == 0 || sweeps[k - 1].round != sweeps[k].round)
            repair.StartRound(RoundTries(bounds, k == 0, LessonsLost(helper)));
        placed += RunSweep(helper, repair, sweeps[k], emptied, progress.Part(k, sweeps.size() + 1));
    }
    if (walks && bounds.walkTries > 0 && !helper.IsStopping() && (!quick || LessonsLost(helper) <= bounds.fewLeft))
        placed += RunWalks(helper, repair, bounds, unplaceable, emptied, progress.Part(sweeps.size(), sweeps.size() + 1));
    return placed;
}

}  // namespace

int RepairLostLessons(CTaskHelper& helper, const CAutoRange* range, const LostLessonRepairBounds& asked,
                      LostLessonRepairPart part, std::vector<std::string>* movedByRounds)
{
    LostLessonRepairBounds bounds = asked;
    if (part == LostLessonRepairPart::Whole)
        bounds.walks = asked.wholeWalks;
    CScheduleTask* task = helper.GetTask();
    if (!task)
        return 0;
    CReportInfo::CourseLostMap& lost = task->GetLastReportInfo().GetTempCourseLostInfo();
    const int unplaceable = UnplaceableLessons(helper, range);
    task->GetLastReportInfo().SetUnplaceableLessons(unplaceable);
    std::vector<std::string> emptied;
    int placed = 0;
    // The quick repair, where it runs, takes the bar's first half.
    const bool quickFirst = part != LostLessonRepairPart::Walks && bounds.quickTriesPerLesson > 0 &&
                            LessonsLost(helper) <= bounds.quickMostLost;
    const Progress whole{&bounds.progress, &helper};
    auto finish = [&](const Repair& repair) {
        whole.At(1, 1);
        for (const std::string& planId : emptied)
            lost.erase(planId);
        // A plan whose lessons the last round put beyond its spreading is listed as not evenly
        // distributed, partners too: judged on the tables the walks leave, where walks follow.
        std::vector<const CPlanRules*> moved = repair.MovedOnAnyDay();
        if (part == LostLessonRepairPart::Walks && movedByRounds)
            for (const std::string& planId : std::exchange(*movedByRounds, {}))
                if (CCourseInfo* plan = task->FindCourse(planId); const CPlanRules* rules = plan ? helper.GetRules()->Plan(plan) : nullptr)
                    moved.push_back(rules);
        // Where the rounds left no more than no timetable holds, the run asks for no walks after them.
        if (part == LostLessonRepairPart::Rounds && movedByRounds && LessonsLost(helper) > unplaceable) {
            for (const CPlanRules* plan : moved)
                movedByRounds->push_back(plan->plan->GetId());
            moved.clear();
        }
        for (const CPlanRules* plan : moved)
            NoteCrowdedDays(*task, *plan);
        if (placed > 0 && CLog::inst()->IsEnabled())
            CLog::inst()->Log("repair", "placed %d lost lessons", placed);
        return placed;
    };
    // Most timetables the tries left a few lessons short are completed by the quick repair; one it
    // does not complete goes back as it was, so that the whole repair's result is what it would be
    // alone.
    if (quickFirst) {
        const CReportInfo::CourseLostMap before = lost;
        const LostLessonRepairBounds quickBounds = QuickBounds(bounds);
        Repair quick(helper, range, quickBounds);
        placed = RunRepair(helper, quick, quickBounds, true, true, unplaceable, emptied, whole.Part(0, 2));
        if (LessonsLost(helper) <= unplaceable || helper.IsStopping())
            return finish(quick);
        quick.UndoAll();
        lost = before;
        emptied.clear();
    }
    Repair repair(helper, range, bounds);
    const Progress rest = quickFirst ? whole.Part(1, 2) : whole;
    if (part == LostLessonRepairPart::Walks)
        placed = bounds.walkTries > 0 ? RunWalks(helper, repair, bounds, unplaceable, emptied, rest) : 0;
    else
        placed = RunRepair(helper, repair, bounds, false, part == LostLessonRepairPart::Whole, unplaceable, emptied, rest);
    // Last, what the walks of a whole repair left: whole days of each lesson's classes and teachers
    // reshuffled. Not before the walks, nor after the kept try's own: what a run does next follows
    // from the lessons they leave, and a move there sent it other ways, as often worse as better.
    if (part == LostLessonRepairPart::Whole && bounds.reshuffleTries > 0 && !helper.IsStopping() &&
        LessonsLost(helper) > unplaceable && LessonsLost(helper) <= bounds.reshuffleMostLost) {
        repair.ReshuffleOnly();
        placed += RunSweep(helper, repair, {LostLessonRound::DayMaximum, 0}, emptied, Progress{rest.hook, &helper, rest.to, rest.to});
    }
    return finish(repair);
}
