#pragma once
// The schools of the window benchmarks, each opened once per run, with the program's services over
// it; emptied before the application goes, as the windows must be.
#include "BenchSchools.h"
#include "TaskServices.h"

#include <map>
#include <memory>
#include <string>

struct ServedSchool {
    std::unique_ptr<CScheduleTask> task;
    BenchTaskServices services;
};

inline std::map<std::string, std::unique_ptr<ServedSchool>>& ServedSchools()
{
    static std::map<std::string, std::unique_ptr<ServedSchool>> schools;
    return schools;
}

// The school, its services the program's.
inline ServedSchool& UseServedSchool(const std::string& name)
{
    auto& school = ServedSchools()[name];
    if (!school) {
        school = std::make_unique<ServedSchool>();
        school->task = OpenBenchSchool(name);
        school->services.task = school->task.get();
    }
    SetAppServices(&school->services);
    return *school;
}
