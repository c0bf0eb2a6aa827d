// Deleting a grade as the class page does: its classes leave the list and the repairs take their
// plans, with their lessons, out of every timetable. The time must grow with the school, not with
// its square: a school of 240 classes within a small multiple of one of 36.
#include "base/ScheduleTask.h"
#include "testing/generator/SchoolGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CScheduleTask> FilledSchool(const std::string& size)
{
    std::unique_ptr<CScheduleTask> task = zemgen::GenerateSchool({size, "normal", 1});
    zemgen::FillTimetables(*task);
    return task;
}

// The ids of the classes of the grade whose names begin with `grade`.
std::vector<std::string> ClassesOf(const CScheduleTask& task, const std::string& grade)
{
    std::vector<std::string> ids;
    for (const auto& [id, object] : task.GetClassInfoList())
        if (object->GetName().rfind(grade, 0) == 0)
            ids.push_back(id);
    return ids;
}

void DeleteGrade(benchmark::State& state, const std::string& size)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CScheduleTask> task = FilledSchool(size);
        const std::vector<std::string> classes = ClassesOf(*task, "高一");
        state.ResumeTiming();
        for (const std::string& id : classes)
            task->GetClassInfoList().Remove(id);
        task->MaintainClassIntegrity(true);
        task->MaintainCourseIntegrity(true);
        benchmark::DoNotOptimize(task->GetCourseInfoList().GetCount());
        state.PauseTiming();
        task.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(DeleteGrade, S36, std::string("S36"))->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(DeleteGrade, L240, std::string("L240"))->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
