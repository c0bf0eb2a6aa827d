#pragma once
// The schools the window benchmarks open: generated L240 (240 classes, 10,320 lessons) with its
// timetables filled, and malta-klikk (499 classes, 19,940 lessons) as one run of the engine left
// it, when ZEM_BENCH_MALTA names that task file (zem-schedule --keep). CI has no real schools, so
// without the variable its benchmarks are simply not registered.
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "testing/generator/SchoolGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

inline std::vector<std::string> BenchSchoolNames()
{
    std::vector<std::string> names{"L240"};
    if (const char* file = std::getenv("ZEM_BENCH_MALTA"); file && *file)
        names.push_back("malta-klikk");
    return names;
}

// The school with its working timetables as the windows read them; a file that does not open ends
// the benchmark.
inline std::unique_ptr<CScheduleTask> OpenBenchSchool(const std::string& name)
{
    std::unique_ptr<CScheduleTask> task;
    if (name == "malta-klikk") {
        const char* file = std::getenv("ZEM_BENCH_MALTA");
        task = std::make_unique<CScheduleTask>();
        if (!file || !task->Open(file, TaskAccess::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", file ? file : "(ZEM_BENCH_MALTA unset)");
            std::exit(1);
        }
    } else {
        task = zemgen::GenerateSchool({name, "normal", 1});
        zemgen::FillTimetables(*task);
    }
    CTaskHelper(task.get()).RestoreTempTables();
    return task;
}
