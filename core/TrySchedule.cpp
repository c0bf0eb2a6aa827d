// The tries of a run: each weighs and orders the plans, clears the range, places presets and then
// every plan, and is kept when it leaves fewer lessons unplaced than the best so far.
#include "core/Engine.h"

#include "base/ChangeCheck.h"
#include "base/LessonsLeft.h"
#include "base/Log.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// How much a plan's weight grows in the later tries each time it lost lessons: more than the
// modes' random share, so that it goes before the plans of its own kind.
constexpr int kLateBoost = 50;

// A run that ends fewer than `kAgainMostLost` lessons short (a combined lesson once) goes again up
// to `kRunsAgain` times. On the shared real schools, seeds 1-30, every run that going again made
// complete was short by 1 to 9 lessons; a school short by 9 to 17 on every seed gained nothing from
// it but half as much time again or more. With the other stops in `ShortByFew`, 25 of those 510
// runs go again: 16 become complete, 2 end shorter, and the 7 that gain nothing cost at most 1.8
// times a run that does not go again (each go about one run more), 1.17 times with the runs left
// short that never go again.
constexpr int kAgainMostLost = 10;
constexpr int kRunsAgain = 2;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

CWeekCount SumOf(const CReportInfo::CourseLostMap& lost)
{
    CWeekCount sum;
    for (const auto& [id, count] : lost)
        sum += count;
    return sum;
}

// The same as target = source for two tables whose free slots hold empty cells: only the cells of
// slots taken in either need copying.
void CopyTakenSlots(CCourseTable& target, const CCourseTable& source)
{
    const CTimeTable::Status* from = source.GetValues();
    const CTimeTable::Status* to = target.GetValues();
    CTimeTable::Status taken[zem::kSlotCount];
    for (int slot = 0; slot < zem::kSlotCount; ++slot)
        taken[slot] = static_cast<CTimeTable::Status>(from[slot] | to[slot]);
    ForEachTakenSlot(taken, [&](int slot) {
        const tagTABLE_NODE node = NodeOfSlot(slot);
        target.GetNode(node) = source.GetNode(node);
    });
    static_cast<CTimeTable&>(target) = source;
}

}  // namespace

CAutoScheduler::~CAutoScheduler() { Cancel(); }

void CAutoScheduler::Run()
{
    StartPhase("正在排课，请稍候...");
    Pause(500);
    if (Stopped())
        return;
    const auto start = Clock::now();
    // The task as it stands before the first try: what the result brings is judged against it.
    const CChangeCheck before(*m_task, false, CChangeCheck::Plans::Kept);
    m_tries = std::max(1, m_options.tries);
    m_phaseFirstTry = 0;
    m_phaseTries = m_tries;
    BuildPlans();
    CWeekCount bestFinal;
    CWeekCount bestAuto;
    bool going = FirstTries(bestFinal, bestAuto);
    m_stats.secondsPlace = SecondsSince(start) - m_stats.secondsCallback;
    going = going && RepairAndTryLater(bestFinal, bestAuto);
    // A run a few lessons short goes again from new tries: where its repair and later tries found no
    // way for the last lessons, other first tries often leave them other ways to go. Not from more
    // (such a school does not become complete by going again, and each go costs a whole run), nor
    // where the repair proved that some of them no timetable holds (the user must change the rules
    // first), nor where only whole blocks are left (the later tries placed them first already: 8
    // such runs of one school, none gained), and once more only after a go that left fewer: a go that
    // found nothing better is most often a task that has no better.
    bool better = true;
    for (int again = 0; going && better && again < kRunsAgain && ShortByFew(); ++again)
        going = GoAgain(bestFinal, bestAuto, better);
    if (!going) {
        ReadCommittedTables();
        return;
    }
    FinishRun(before);
}

// The run's first tries; false when a stop ended them.
bool CAutoScheduler::FirstTries(CWeekCount& bestFinal, CWeekCount& bestAuto)
{
    for (int i = 0; i < m_tries; ++i) {
        // Once a try's repair has placed every lesson, a try without the vertical margin could only
        // become the best by losing fewer than none: the tries left cannot change the result.
        if (i > 0 && bestFinal.IsEmpty() && !HasVerticalMargin(i))
            break;
        if (!Try(i, bestFinal, bestAuto))
            return false;
        if (bestFinal.IsEmpty() && bestAuto.IsEmpty())
            break;
    }
    return true;
}

// The best try's repair and the later tries; false when the run was stopped meanwhile.
bool CAutoScheduler::RepairAndTryLater(CWeekCount& bestFinal, CWeekCount& bestAuto)
{
    // Where later tries follow, the best try's walks wait for them: the best later try's repair
    // often places every lesson, and they are not needed.
    const bool later = m_callback && m_options.laterTries > 0;
    return RepairBestTry(later ? TRY_SWAP_REPAIR_ROUNDS : TRY_SWAP_REPAIR, RepairPhase::BestTry) &&
           TryLater(bestFinal, bestAuto);
}

int CAutoScheduler::LostBeyondBound() const
{
    const CReportInfo& report = m_task->GetLastReportInfo();
    const CWeekCount lost = LessonsLeft(*m_task, report.GetCourseLostInfo());
    return lost.GetWholeCount() + (lost.HasHalfNode() ? 1 : 0) - report.GetUnplaceableLessons();
}

// Counted as the run window and the report count them: a lesson of many classes is one lesson short.
bool CAutoScheduler::ShortByFew() const
{
    const CReportInfo& report = m_task->GetLastReportInfo();
    const CWeekCount lost = LessonsLeft(*m_task, report.GetCourseLostInfo());
    return m_callback && m_options.goAgain && !lost.IsEmpty() && lost < CWeekCount(kAgainMostLost, false) &&
           report.GetUnplaceableLessons() == 0 && !OnlyWholeBlocksLeft();
}

// Every lesson the result leaves belongs to a block that may not fall back to single lessons: the
// later tries already put those plans first, and a go again, which keeps their boosts, puts them
// first once more.
bool CAutoScheduler::OnlyWholeBlocksLeft() const
{
    for (const auto& [planId, count] : m_task->GetLastReportInfo().GetCourseLostInfo()) {
        const CCourseInfo* plan = m_task->FindCourse(planId);
        if (!plan || count.HasHalfNode() || LostLessonsPlaceableSingly(*plan, count.GetWholeCount()))
            return false;
    }
    return true;
}

// The run once more, from first tries that draw on from where the run's random numbers are and keep
// the later tries' boosts (the plans they last lost go first); its result is kept only where it
// leaves fewer lessons (`better`). False when the run was stopped meanwhile.
bool CAutoScheduler::GoAgain(CWeekCount& bestFinal, CWeekCount& bestAuto, bool& better)
{
    const RunResult kept = KeepResult(bestFinal, bestAuto);
    const std::vector<int> shown = ShownWeights();
    m_triesBefore = m_stats.tries;
    StartPhase(zem::Format("正在重新排课 %d 次，以补排未排上的课程，请稍候...", m_tries));
    m_phaseFirstTry = 0;
    m_phaseTries = m_tries;
    CWeekCount final;
    CWeekCount automatic;
    const bool going = FirstTries(final, automatic) && RepairAndTryLater(final, automatic);
    better = going && SumOf(m_task->GetLastReportInfo().GetCourseLostInfo()) < SumOf(kept.report.GetCourseLostInfo());
    if (better) {
        bestFinal = final;
        bestAuto = automatic;
    } else {
        // The priority fields with it: they show the weights of the kept go's last try.
        PutBack(kept, bestFinal, bestAuto);
        ShowWeights(shown);
    }
    if (!going)
        return false;
    ++m_stats.runsAgain;
    return true;
}

// The repair's rounds left lessons: more tries, each placing earlier the plans the one before it
// left (the boost adds up over the tries), so that they take their slots before the others fill the
// week. The best later try, when it leaves fewer lessons than the kept try did before its repair, is
// repaired whole; it is kept at once when that places every lesson. Otherwise the kept try's walks
// run; where they place some lessons but not all, the later tries go again from what they left,
// drawing what they would have drawn had none gone before, as when the repair ran whole before the
// later tries. A later try is kept only when its repair leaves fewer lessons. False when the run was
// stopped meanwhile.
bool CAutoScheduler::TryLater(CWeekCount& bestFinal, CWeekCount& bestAuto)
{
    CReportInfo& report = m_task->GetLastReportInfo();
    // Where the repair left no more than no timetable holds, none of them can do better.
    if (!m_callback || report.GetCourseLostInfo().empty() || m_options.laterTries <= 0 || LostBeyondBound() <= 0)
        return true;
    const CoreRandom random = m_random;
    const RunResult rounds = KeepResult(bestFinal, bestAuto);
    std::optional<RunResult> later;
    if (!LaterRound(rounds, bestFinal, bestAuto, later))
        return !Stopped();
    auto lost = [](const RunResult& result) { return SumOf(result.report.GetCourseLostInfo()); };
    if (later && lost(*later).IsEmpty()) {
        PutBack(*later, bestFinal, bestAuto);
        return true;
    }
    if (!RepairBestTry(TRY_SWAP_REPAIR_WALKS, RepairPhase::KeptTry))
        return false;
    std::optional<RunResult> again;
    // Where the walks placed nothing, the later tries would go again as they went.
    if (!report.GetCourseLostInfo().empty() && report.GetCourseLostInfo() != rounds.report.GetCourseLostInfo()) {
        const RunResult walked = KeepResult(bestFinal, bestAuto);
        m_random = random;
        if (!LaterRound(walked, bestFinal, bestAuto, again))
            return !Stopped();
    }
    for (const std::optional<RunResult>* other : {&again, &later})
        if (*other && lost(**other) < SumOf(report.GetCourseLostInfo()))
            PutBack(**other, bestFinal, bestAuto);
    return true;
}

// The later tries from the kept result, and the whole repair of the best of them where it left fewer
// lessons than the kept try did before its repair (`later`). The kept result is put back in the end,
// and when a stop ends them (false): the later tries are not the run's result.
bool CAutoScheduler::LaterRound(const RunResult& kept, CWeekCount& bestFinal, CWeekCount& bestAuto,
                                std::optional<RunResult>& later)
{
    const bool going = LaterTries(bestFinal, bestAuto);
    const bool better = going && bestFinal < kept.final;
    const bool repaired = better && RepairBestTry(TRY_SWAP_REPAIR, RepairPhase::LaterTry);
    if (repaired)
        later = KeepResult(bestFinal, bestAuto);
    PutBack(kept, bestFinal, bestAuto);
    return going && (!better || repaired);
}

// The later tries, boosted afresh from the lessons the kept try's repair left; false when stopped.
bool CAutoScheduler::LaterTries(CWeekCount& bestFinal, CWeekCount& bestAuto)
{
    CReportInfo& report = m_task->GetLastReportInfo();
    // The plans' priority fields keep the weights of the run's last try.
    const std::vector<int> shown = ShownWeights();
    for (CPlanState& plan : m_plans)
        plan.lateBoost = 0;
    CReportInfo::CourseLostMap lastLost = report.GetCourseLostInfo();
    StartPhase(zem::Format("正在重新排课 %d 次，以补排未排上的课程，请稍候...", m_options.laterTries));
    m_phaseFirstTry = m_tries + m_stats.laterTries;
    m_phaseTries = m_options.laterTries;
    bool going = true;
    for (int later = 0; later < m_options.laterTries && !bestFinal.IsEmpty() && going; ++later) {
        for (CPlanState& plan : m_plans)
            if (lastLost.count(plan.course->GetId()) > 0)
                plan.lateBoost += kLateBoost;
        going = Try(m_tries + m_stats.laterTries, bestFinal, bestAuto);
        lastLost = report.GetTempCourseLostInfo();
    }
    ShowWeights(shown);
    return going;
}

CAutoScheduler::RunResult CAutoScheduler::KeepResult(const CWeekCount& final, const CWeekCount& automatic)
{
    RunResult result{{}, m_task->GetLastReportInfo(), m_stats.bestTry, final, automatic};
    ForEachTablePair([&](CCourseTable& committed, CCourseTable&) { result.tables.push_back(committed); });
    return result;
}

void CAutoScheduler::PutBack(const RunResult& result, CWeekCount& final, CWeekCount& automatic)
{
    std::size_t k = 0;
    ForEachTablePair([&](CCourseTable& committed, CCourseTable&) { committed = result.tables[k++]; });
    m_task->GetLastReportInfo() = result.report;
    m_stats.bestTry = result.bestTry;
    final = result.final;
    automatic = result.automatic;
    ReadCommittedTables();
}

// The best try still lost lessons: the callback may place them by moving lessons across the
// timetables. What it places is kept; when it places nothing the best try stays as it was. False
// when the run was stopped meanwhile.
bool CAutoScheduler::RepairBestTry(TRY_SWAP_TYPE kind, RepairPhase phase)
{
    CReportInfo& report = m_task->GetLastReportInfo();
    if (!m_callback || report.GetCourseLostInfo().empty())
        return true;
    StartRepairProgress(phase);
    ReadCommittedTables();
    report.GetTempCourseLostInfo() = report.GetCourseLostInfo();
    report.GetTempUnDistributionCourse() = report.GetUnDistributionCourse();
    const CWeekCount before = report.GetTempCourseLostCount();
    const auto start = Clock::now();
    CallBack(kind);
    m_stats.secondsRepair += SecondsSince(start);
    if (Stopped())
        return false;
    if (report.GetTempCourseLostCount() < before) {
        CommitTry();
        return true;
    }
    report.ClearTempInfo();
    ReadCommittedTables();
    return true;
}

// Teaching plans first, grouped by teacher when asked; then self-study, always grouped.
void CAutoScheduler::OrderWork()
{
    m_order.clear();
    for (int i = 0; i < m_planCount; ++i)
        m_order.push_back(i);
    Order(m_order, m_orderedPlans, m_task->GetTaskSetting().GetConcentrateByTeacher());
    m_order.clear();
    for (int i = m_planCount; i < static_cast<int>(m_plans.size()); ++i)
        m_order.push_back(i);
    Order(m_order, m_orderedSelf, true);
    m_work.clear();
    for (int plan : m_orderedPlans)
        m_work.push_back({plan, -1});
    for (int plan : m_orderedSelf)
        m_work.push_back({plan, -1});
}

bool CAutoScheduler::Try(int index, CWeekCount& bestFinal, CWeekCount& bestAuto)
{
    CReportInfo& report = m_task->GetLastReportInfo();
    CLog* log = CLog::inst();

    m_strict = true;
    m_verticalMargin = HasVerticalMargin(index);
    const int mode = static_cast<int>(m_random() % 5);
    log->Log("schedule", "try %d strict: %d priority: %d vert-margin: %d", index, m_strict ? 1 : 0, mode,
             m_verticalMargin ? 1 : 0);
    report.ClearTempInfo();
    WeighAll(mode);

    OrderWork();

    for (CPlanState& plan : m_plans) {
        plan.remaining = plan.saved;
        plan.done = false;
    }
    ClearRange();
    PreparePairs();
    PlacePresets();

    CWeekCount automatic;
    const long long n = static_cast<long long>(m_work.size());
    // The bar goes over the tries of its phase: the first ones, or the later ones.
    const long long inPhase = index - m_phaseFirstTry;
    for (long long k = 0; k < n; ++k) {
        automatic += PlaceCourse(m_work[k]);
        if (inPhase >= 0 && inPhase < m_phaseTries)
            PostProgress(static_cast<int>((inPhase * n + k + 1) * 100 / (n * m_phaseTries)));
        if (Stopped())
            break;
    }
    RemovePairs();
    if (Stopped())
        return false;

    CWeekCount final = automatic;
    // A loss that makes the try the best: less than the best try's, or as much with fewer lessons
    // left by the placing itself while the margin holds.
    auto bestWith = [&](const CWeekCount& loss) {
        return index == 0 || loss < bestFinal ||
               (m_strict && m_verticalMargin && loss == bestFinal && automatic < bestAuto);
    };
    // The callback is asked only where it may make the try the best: it places no half lesson and
    // none of LeftByLostPass, and in most tries of a full week those alone lose more than the best
    // try. The later tries boost what each pass left, so they ask it always.
    const bool mayBeBest = index >= m_tries || bestWith(CWeekCount(LeftByLostPass(), automatic.HasHalfNode()));
    if (!automatic.IsEmpty() && m_callback && mayBeBest) {
        CallBack(TRY_SWAP_LOST);
        final = report.GetTempCourseLostCount();
        if (Stopped())
            return false;
    }
    if (log->IsEnabled())
        log->Log("schedule", "priority - %d value: auto - %s final - %s", mode, automatic.ToString().c_str(),
                 final.ToString().c_str());

    const bool best = bestWith(final);
    if (best) {
        log->Log("schedule", "update best value");
        if (m_callback) {
            CallBack(TRY_SWAP_IMPROVE);
            CallBack(TRY_SWAP_RELAXED);
            if (Stopped())
                return false;
        }
        bestAuto = automatic;
        bestFinal = final;
        CommitTry();
        m_stats.bestTry = index;
    }
    if (index < m_tries)
        m_stats.tries = m_triesBefore + index + 1;
    else
        m_stats.laterTries = index + 1 - m_tries;
    if (m_options.observer)
        m_options.observer(CoreTryInfo{index, automatic, final, best});
    return true;
}

std::vector<int> CAutoScheduler::ShownWeights() const
{
    std::vector<int> shown;
    for (const CPlanState& plan : m_plans)
        shown.push_back(plan.course->GetPriority());
    return shown;
}

void CAutoScheduler::ShowWeights(const std::vector<int>& shown)
{
    for (std::size_t k = 0; k < m_plans.size(); ++k)
        m_plans[k].course->SetPriority(shown[k]);
}

// The whole lessons of the try's loss the lost-lesson callback never places: those of combined
// classes, and blocks it cannot complete one lesson at a time.
int CAutoScheduler::LeftByLostPass() const
{
    int left = 0;
    for (const auto& [planId, count] : m_task->GetLastReportInfo().GetTempCourseLostInfo()) {
        const CCourseInfo* plan = m_task->FindCourse(planId);
        if (plan && (m_task->GetCC(planId) || !LostLessonsPlaceableSingly(*plan, count.GetWholeCount())))
            left += count.GetWholeCount();
    }
    return left;
}

void CAutoScheduler::WeighAll(int mode)
{
    for (CPlanState& plan : m_plans) {
        const CCourseInfo* course = plan.course;
        const int r = static_cast<int>(m_random() % 10) + 10;
        int w = plan.weightBase;
        if (course->IsMainCourse())
            w += mode == 1 ? r : 3;
        if (course->GetContinuousNodes() > 1)
            w += mode == 2 ? r : 3;
        if (mode == 3)
            w += plan.g;
        if (mode == 4)
            w += plan.teacherLessons + 3 * plan.teacherClasses;
        plan.weight = w + plan.lateBoost;
        // The plan's priority field carries its weight, as the program has always shown it; a later
        // try's boost is the run's own.
        plan.course->SetPriority(w);
    }
}

void CAutoScheduler::Order(const std::vector<int>& input, std::vector<int>& out, bool groupByTeacher)
{
    // Heaviest first; a plan joins the run of equal weights at a random place, drawn from how
    // many of its weight came before it. Each weight's run is built in its own stretch of out.
    const std::size_t count = input.size();
    // Each plan's group of equal weight, the heaviest group first.
    m_byWeight.clear();
    for (std::size_t i = 0; i < count; ++i)
        m_byWeight.emplace_back(m_plans[input[i]].weight, static_cast<int>(i));
    std::sort(m_byWeight.begin(), m_byWeight.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    m_groupOf.resize(count);
    std::size_t groups = 0;
    for (std::size_t k = 0; k < count; ++k) {
        groups += k == 0 || m_byWeight[k].first != m_byWeight[k - 1].first;
        m_groupOf[m_byWeight[k].second] = static_cast<int>(groups - 1);
    }
    m_groupFill.assign(groups, 0);
    m_draws.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        int& fill = m_groupFill[m_groupOf[i]];
        m_draws[i] = fill > 0 ? static_cast<int>(m_random() % static_cast<unsigned>(fill + 1)) : 0;
        ++fill;
    }
    m_groupStart.resize(groups);
    int start = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        m_groupStart[g] = start;
        start += m_groupFill[g];
        m_groupFill[g] = 0;
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int g = m_groupOf[i];
        int* run = out.data() + m_groupStart[g];
        const int fill = m_groupFill[g]++;
        std::copy_backward(run + m_draws[i], run + fill, run + fill + 1);
        run[m_draws[i]] = input[i];
    }
    if (!groupByTeacher)
        return;
    // Each teacher's plans follow the first of them, in their order.
    m_teacherFirst.assign(m_lastSide.size(), -1);
    m_draws.assign(count, -1);  // now per position: the next position of the same teacher
    for (std::size_t i = count; i-- > 0;) {
        const int teacher = m_plans[out[i]].teacherIndex;
        m_draws[i] = m_teacherFirst[teacher];
        m_teacherFirst[teacher] = static_cast<int>(i);
    }
    m_grouped.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_teacherFirst[m_plans[out[i]].teacherIndex] != static_cast<int>(i))
            continue;
        for (int k = static_cast<int>(i); k >= 0; k = m_draws[k])
            m_grouped.push_back(out[k]);
    }
    out.swap(m_grouped);
}

void CAutoScheduler::ClearRange()
{
    for (CClassInfo* cls : m_classes)
        ResetTable(cls->GetTempTable());
    for (CTeacherInfo* teacher : m_teachers)
        ResetTable(teacher->GetTempTable());
    for (CRoomInfo* room : m_rooms)
        for (int i = 0; CCourseTable* table = room->GetComplexTable().Enum(true, i); ++i)
            ResetTable(*table);
    for (CPlanState& plan : m_plans)
        ResetTable(plan.course->GetTempTable());
    m_tablesReset = true;
    if (!m_range)
        return;
    // Plans outside the range keep their committed lessons.
    for (CPlanState& plan : m_plans) {
        if (m_range->IsCourseIn(plan.course))
            continue;
        const CCourseTable& committed = plan.course->GetTable(false);
        WriteCourseTable(plan, committed);
        if (!plan.done) {
            SyncPartners(plan, committed);
            plan.done = true;
        }
    }
}

void CAutoScheduler::ResetTable(CCourseTable& table) const
{
    if (!m_tablesReset) {
        table.Clear();
        return;
    }
    // Since the whole clear of the run's first try, lessons came and went only through the task's
    // placing operations, which leave the cell of every free slot empty: the cells of the other
    // slots are all there is to clear.
    ForEachTakenSlot(table.GetValues(), [&](int slot) { table.GetNode(NodeOfSlot(slot)).Clear(); });
    table.CTimeTable::Clear();
}

void CAutoScheduler::PlacePresets()
{
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        const int index = m_presetPlans[i];
        if (index < 0 || m_plans[index].done)
            continue;
        CPlanState& plan = m_plans[index];
        CCourseTable& table = plan.course->GetTempTable();
        m_presets[i]->WriteFixedTimeToTable(&table, plan.roomId);
        // What remains comes from what the plan holds, so a lesson a partner already brought
        // over is not counted twice.
        plan.remaining = plan.saved - HeldLessons(plan);
        WriteCourseTable(plan, table);
        SyncPartners(plan, table);
    }
}

void CAutoScheduler::CommitTry()
{
    CopyTables(true);
    m_committedCopied = true;
    m_task->GetLastReportInfo().SaveTempInfo();
}

// After a run, finished or stopped, the working copies show what was kept, not the last try.
void CAutoScheduler::ReadCommittedTables() { CopyTables(false); }

template <class Visit>
void CAutoScheduler::ForEachTablePair(Visit visit)
{
    for (CPlanState& plan : m_plans)
        visit(plan.course->GetTable(false), plan.course->GetTable(true));
    for (CClassInfo* cls : m_classes)
        visit(cls->GetTable(false), cls->GetTable(true));
    for (CTeacherInfo* teacher : m_teachers)
        visit(teacher->GetTable(false), teacher->GetTable(true));
    for (CRoomInfo* room : m_rooms) {
        CComplexTable& places = room->GetComplexTable();
        for (int i = 0; CCourseTable* committed = places.Enum(false, i); ++i)
            visit(*committed, *places.Enum(true, i));
    }
}

// Every table of the run, working to committed or back.
void CAutoScheduler::CopyTables(bool commit)
{
    // Once both sides were cleared or copied whole this run, their free slots hold empty cells.
    const bool whole = !m_tablesReset || !m_committedCopied;
    ForEachTablePair([&](CCourseTable& committed, CCourseTable& working) {
        CCourseTable& target = commit ? committed : working;
        const CCourseTable& source = commit ? working : committed;
        if (whole)
            target = source;
        else
            CopyTakenSlots(target, source);
    });
}

void CAutoScheduler::FinishRun(const CChangeCheck& before)
{
    CScheduleTask& task = *m_task;
    CReportInfo& report = task.GetLastReportInfo();
    if (m_options.beforeSave)
        m_options.beforeSave();
    if (Stopped()) {
        ReadCommittedTables();
        return;
    }

    // The result the run keeps, after the passes and the repair, asked against the task's rules. A
    // run never changes what a plan asks for: a result that changed a weekly count (or passes the
    // task's limits) is refused unsaved. Broken rules do not undo a whole run's work: the user
    // gets the result with each broken rule listed in its report, as for the lessons left over.
    // The rules are asked again only to say why a result is refused.
    if (const ChangeFindings findings = before.CountsAndLimits(); !findings.counts.IsClean() || !findings.limits.empty()) {
        RefuseResult(before.Findings());
        return;
    }
    // The report judges the timetable the run leaves, read from its tables: every rule it breaks,
    // broken before the run or not (a preset the run leaves empty was "not in the table" before the
    // first run too), and every lesson of the run's plans it does not hold.
    const ScheduleValidation broken = ValidateSchedule(task);
    report.SetBrokenRules(broken.Said(broken.Count()));
    CReportInfo::CourseLostMap& notPlaced = report.GetCourseLostInfo();
    notPlaced = LessonsNotPlaced(task, false);
    std::erase_if(notPlaced, [&](const auto& entry) { return m_range && !m_range->IsCourseIn(task.FindCourse(entry.first)); });

    // The two files describe one result and are saved as one. A failed save of output.xml is shown
    // to the user by the task itself; the report in memory says it too.
    const auto start = Clock::now();
    report.MakeReport(task, MakeTitle(), CReportInfo::kRunFinished);
    const CScheduleTask::RunResultSave save = task.SaveRunResult();
    const bool outputSaved = save.outputSaved;
    const bool reportSaved = save.reportError == 0;
    const std::string heading = std::string(CReportInfo::kSaveFailedHeading) + "\n";
    if (!outputSaved)
        report.SetReportInfo(report.GetReportInfo() + heading +
                             "排课结果未能保存到课表文件 output.xml，请检查任务文件夹是否可以写入。\n");
    const std::string reportFailure = zem::Format("排课报告未能保存到 report.txt（%s），请检查任务文件夹是否可以写入。",
                                                  zem::FileErrorReason(save.reportError).c_str());
    if (!reportSaved)
        report.SetReportInfo(report.GetReportInfo() + (outputSaved ? heading : std::string()) + reportFailure + "\n");
    m_stats.secondsSave = SecondsSince(start);
    ReadCommittedTables();

    const CReportInfo::CourseLostMap& lost = report.GetCourseLostInfo();
    const int code = lost.empty() ? 1 : 3;
    m_stats.code = code;
    m_stats.lost = SumOf(lost);
    m_stats.saveFailed = !outputSaved || !reportSaved;
    if (Stopped())
        return;
    if (!reportSaved)
        zem::ShowMessage(reportFailure, "提示", zem::MessageIcon::Warning);
    // The last count the window shows is the report's.
    if (!lost.empty())
        PostStatus(("排课结束，还有 " + LessonsLeft(task, lost).ToString() + " 节课未排").c_str());
    PostProgress(100, true);
    PostStatus(m_stats.saveFailed     ? "排课完成，但排课结果未能全部保存."
               : !broken.IsClean()          ? "排课完成，但排课结果违反了排课规则."
                                           : "排课完成.");
    PostResult(code);
}

void CAutoScheduler::RefuseResult(const ChangeFindings& findings)
{
    CLog::inst()->Log("schedule", "run result refused:\n%s%s", findings.counts.Text().c_str(),
                      findings.broken.Text().c_str());
    m_stats.code = kRunRefused;
    m_stats.refusal = RefusedChangeText(findings);
    ReadCommittedTables();
    if (Stopped())
        return;
    PostProgress(100, true);
    PostStatus("排课结果违反了排课规则，未保存.");
    PostResult(kRunRefused);
}
