// zem-check: opens a task as the program does and prints one JSON object: the lessons its
// timetables hold of all, the blocks of consecutive lessons split against their plans, and what
// the program's own check finds, by check; each finding's line goes to standard error. For
// timetables a run of any build kept (zem-schedule --keep), read with this build's rules.
//
//   zem-check TASKFILE
#include "PlacedLessons.h"

#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "platform/Hooks.h"

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zem-check TASKFILE\n");
        return 2;
    }
    zem::SetMessageHook([](const zem::MessageRequest& request) {
        std::fprintf(stderr, "zem-check: %s\n", request.text.c_str());
        return static_cast<int>(zem::IDOK);
    });
    CScheduleTask task;
    if (!task.Open(argv[1])) {
        std::fprintf(stderr, "zem-check: cannot open the task %s\n", argv[1]);
        return 1;
    }
    const PlacedLessons counts = CountPlacedLessons(task);
    const ScheduleValidation validation = ValidateSchedule(task);
    std::map<std::string, std::size_t> byCheck;
    for (const ScheduleViolation& violation : validation.Violations()) {
        ++byCheck[ScheduleCheckName(violation.check)];
        std::fprintf(stderr, "[%s] %s\n", ScheduleCheckName(violation.check), violation.text.c_str());
    }
    std::string checks;
    for (const auto& [name, count] : byCheck)
        checks += (checks.empty() ? "\"" : ", \"") + name + "\": " + std::to_string(count);
    std::printf("{\"lessons\": %g, \"placed\": %g, \"split_blocks\": %d, \"split_plans\": %d, \"violations\": %zu, "
                "\"by_check\": {%s}}\n",
                counts.lessons, counts.placed, counts.splitBlocks, counts.splitPlans, validation.Count(),
                checks.c_str());
    return 0;
}
