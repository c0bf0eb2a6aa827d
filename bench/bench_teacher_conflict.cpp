// The teacher conflict window on a large school: a plan is to go to the busiest teacher, and in the
// centre the first lesson offered a slot is picked (every slot it may go to judged and marked) and
// moved there, then back. Each step is a click as the user makes it; the counters give the
// longest and the median time the window's thread spent on one step, in thread CPU and wall time.
// Budget: a pick on L240 at most 50 ms. Its opening as the user sees it, on L240 and malta-klikk:
// at most 100 ms and 200 ms of the window's thread.
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/TeacherConflictDlg.h"
#include "table/TableItem.h"
#include "testing/generator/SchoolGenerator.h"

#include "GridBenchMain.h"
#include "TaskServices.h"
#include "WindowServed.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct School {
    std::unique_ptr<CScheduleTask> task;
    BenchTaskServices services;
    std::unique_ptr<CTeacherConflictDlg> dialog;
    tagTABLE_NODE from;  // grid cells of the centre
    tagTABLE_NODE to;
};

// Emptied before the application goes, as the windows must be.
std::map<std::string, std::unique_ptr<School>>& Schools()
{
    static std::map<std::string, std::unique_ptr<School>> schools;
    return schools;
}

void Click(CManualScheduleTable& grid, const tagTABLE_NODE& cell)
{
    zem::Rect r;
    grid.GetCellRect(cell, &r);
    const QPoint origin = grid.mapToGlobal(QPoint(0, 0));
    const QPointF local(r.CenterPoint().x - origin.x(), r.CenterPoint().y - origin.y());
    QMouseEvent press(QEvent::MouseButtonPress, local, grid.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, local, grid.mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&grid, &up);
}

// The size's school with the window open on it, and in the centre a lesson that is offered a slot.
School& SchoolOfSize(const std::string& size)
{
    auto& school = Schools()[size];
    if (school)
        return *school;
    school = std::make_unique<School>();
    school->task = OpenBenchSchool(size);
    school->services.task = school->task.get();
    SetAppServices(&school->services);
    const zemgen::TeacherClash clash = zemgen::BusiestTeachersClash(*school->task);
    if (!clash.plan) {
        std::fprintf(stderr, "no plan of %s clashes with its busiest teacher\n", size.c_str());
        std::exit(1);
    }
    school->dialog = std::make_unique<CTeacherConflictDlg>();
    school->dialog->AddConflict(clash.plan, clash.teacher, 1);
    school->dialog->Create();
    school->dialog->show();
    QCoreApplication::processEvents();
    CManualScheduleTable& grid = school->dialog->GetCentre().GetGrid();
    grid.SetAnimateMoves(false);
    grid.SetPlaySoundInMoving(false);
    const CCourseTable& table = *school->dialog->GetCentre().GetTable();
    const CSchoolStructure& week = school->task->GetSchoolStructure();
    bool found = false;
    ForEachSlot(week, [&](const tagTABLE_NODE& slot) {
        if (found || !table.IsUsed(slot))
            return;
        const tagTABLE_NODE cell = school->dialog->GetCentre().ToGridNode(slot);
        Click(grid, cell);
        ForEachSlot(week, [&](const tagTABLE_NODE& other) {
            const tagTABLE_NODE target = school->dialog->GetCentre().ToGridNode(other);
            if (!found && grid.GetCell(target) && grid.GetCell(target)->GetState() == CCell::STATE_FRIEND) {
                school->from = cell;
                school->to = target;
                found = true;
            }
        });
        Click(grid, cell);
    });
    if (!found) {
        std::fprintf(stderr, "no lesson of %s's centre is offered a slot\n", size.c_str());
        std::exit(1);
    }
    return *school;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Steps {
    std::vector<double> cpu;
    std::vector<double> wall;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One click of the user, timed.
template <class Step>
void Timed(Steps& steps, Step step)
{
    const double cpu = ThreadCpuMs();
    const double wall = WallMs();
    step();
    steps.cpu.push_back(ThreadCpuMs() - cpu);
    steps.wall.push_back(WallMs() - wall);
}

void Report(benchmark::State& state, const char* name, const Steps& steps)
{
    const std::string n(name);
    state.counters[n + "_cpu_median_ms"] = Median(steps.cpu);
    state.counters[n + "_cpu_max_ms"] = steps.cpu.empty() ? 0 : *std::max_element(steps.cpu.begin(), steps.cpu.end());
    state.counters[n + "_wall_median_ms"] = Median(steps.wall);
    state.counters[n + "_wall_max_ms"] =
        steps.wall.empty() ? 0 : *std::max_element(steps.wall.begin(), steps.wall.end());
}

// A pick of the clashing lesson, its move to an offered slot, the pick there and the move back.
void BM_PickAndMove(benchmark::State& state, const char* size)
{
    School& school = SchoolOfSize(size);
    CManualScheduleTable& grid = school.dialog->GetCentre().GetGrid();
    Steps picks;
    Steps moves;
    for (auto _ : state) {
        Timed(picks, [&] { Click(grid, school.from); });
        Timed(moves, [&] { Click(grid, school.to); });
        Timed(picks, [&] { Click(grid, school.to); });
        Timed(moves, [&] { Click(grid, school.from); });
    }
    if (school.task->GetClass(school.dialog->GetCentre().GetObjectId())->GetTable(true).GetNode(
            school.dialog->GetCentre().ToDataNode(school.from)).IsEmpty())
        state.SkipWithError("the lesson did not come back");
    Report(state, "pick", picks);
    Report(state, "move", moves);
}
BENCHMARK_CAPTURE(BM_PickAndMove, L120, "L120")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PickAndMove, L240, "L240")->Unit(benchmark::kMillisecond)->Iterations(10);

// The window opened on the busiest teacher's clash, from the click until it is served.
void BM_OpenServed(benchmark::State& state, const std::string& size)
{
    School& school = SchoolOfSize(size);
    const zemgen::TeacherClash clash = zemgen::BusiestTeachersClash(*school.task);
    ServedCounters counters;
    for (auto _ : state)
        counters.Add(state, OpenServed([&] {
            auto dialog = std::make_unique<CTeacherConflictDlg>();
            dialog->AddConflict(clash.plan, clash.teacher, 1);
            return dialog;
        }));
    counters.Report(state);
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterForSchools("BM_OpenServed", BM_OpenServed);
    if (BenchSchoolNames().size() > 1)
        benchmark::RegisterBenchmark("BM_PickAndMove/malta-klikk", BM_PickAndMove, "malta-klikk")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    return RunGridBenchmarks(argc, argv, [] {
        Schools().clear();
        SetAppServices(nullptr);
    });
}
