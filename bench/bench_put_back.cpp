// A refused or abandoned change put back (CTaskUndo::Restore) on schools of 36, 120 and 240
// classes, their timetables filled: each kept object is found by its id, so the time must grow with
// the school, about twice from L120 to L240. Fixed iterations, so that a callgrind run divides
// its instructions by them.
#include "base/TaskUndo.h"
#include "testing/generator/SchoolGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void PutBack(benchmark::State& state, const std::string& size)
{
    std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({size, "normal", 1});
    zemgen::FillTimetables(*task);
    CTaskUndo undo(*task);
    for (auto _ : state)
        undo.Restore();
    state.counters["plans"] = task->GetCourseInfoList().GetCount();
}

BENCHMARK_CAPTURE(PutBack, S36, std::string("S36"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(PutBack, L120, std::string("L120"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(PutBack, L240, std::string("L240"))->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
