// zem-validate: the task's check over a generated school whose timetables were filled and then
// disturbed on purpose, so that every family of rules has something to find.
//   zem-validate SIZE|TASKFILE [--dump] [--repeat N] [--change-checks N]
// A size names a generated school (normal, seed 1) whose timetables are filled greedily; a task
// file (one a run scheduled) is opened as it is.
// --dump prints every violation (check, text, the user's sentence, key), over the committed tables,
// the working copies, and with stand-ins; two builds' dumps compare byte for byte.
// --repeat N validates the committed tables N times more, for instruction counts (callgrind:
// --toggle-collect='ValidateSchedule*'); --change-checks N takes N times the state before a change
// and its findings after, two validations each (--toggle-collect='*CheckChanges*').
#include "base/ChangeCheck.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "testing/generator/SchoolGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

tagTABLE_NODE NodeOfSlot(int slot)
{
    return {slot / (zem::kSegmentCount * zem::kSectionCount), slot / zem::kSectionCount % zem::kSegmentCount,
            slot % zem::kSectionCount};
}

// Lessons put where the rules forbid them, tables told apart, and counts changed: every few plans
// one thing, the same ones on every run.
void Disturb(CScheduleTask& task)
{
    const std::vector<CCourseInfo*> plans = ObjectsInOrder<CCourseInfo>(task.GetCourseInfoList());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        CCourseInfo* plan = plans[i];
        const int slot = static_cast<int>((i * 37) % zem::kSlotCount);
        if (i % 7 == 0)
            task.SetCourseNode(plan, plan->GetRoomParam(), false, NodeOfSlot(slot), static_cast<int>(i / 7 % 3));
        if (i % 11 == 0)
            task.SetCourseNode(plan, plan->GetRoomParam(), true, NodeOfSlot(slot / 2), 0);
        if (i % 13 == 0)
            if (CClassInfo* cls = task.GetClass(plan->GetClassId()))
                for (int s = 0; s < zem::kSlotCount; ++s)
                    if (plan->GetTable(false).GetNodeOfSlot(s).data(1).GetCourseId() == plan->GetId()) {
                        task.UnsetTableNode(&cls->GetTable(false), NodeOfSlot(s), 0);
                        break;
                    }
    }
}

// What an operation pays for being checked, the change being none.
[[gnu::noinline]] std::size_t CheckChanges(CScheduleTask& task, int times)
{
    std::size_t found = 0;
    for (int i = 0; i < times; ++i) {
        const CChangeCheck check(task, false);
        found += check.Findings().broken.Count();
    }
    return found;
}

void Dump(const char* title, const ScheduleValidation& validation)
{
    std::printf("== %s: %zu\n", title, validation.Count());
    for (const ScheduleViolation& v : validation.Violations())
        std::printf("[%s] %s\n\t%s\n\t%s\n", ScheduleCheckName(v.check), v.text.c_str(), v.said.c_str(), v.key.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zem-validate SIZE|TASKFILE [--dump] [--repeat N] [--change-checks N]\n");
        return 2;
    }
    bool dump = false;
    int repeat = 0;
    int changeChecks = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dump")
            dump = true;
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = std::atoi(argv[++i]);
        else if (arg == "--change-checks" && i + 1 < argc)
            changeChecks = std::atoi(argv[++i]);
    }
    const std::string source = argv[1];
    std::unique_ptr<CScheduleTask> task;
    if (source.find('/') != std::string::npos) {
        task = std::make_unique<CScheduleTask>();
        if (!task->Open(source)) {
            std::fprintf(stderr, "cannot open %s\n", source.c_str());
            return 2;
        }
    } else {
        std::string error;
        task = zemgen::GenerateSchool({source, "normal", 1}, &error);
        if (!task) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        zemgen::FillTimetables(*task);
    }
    for (const auto& [id, object] : task->GetCourseInfoList())
        static_cast<CCourseInfo*>(object)->ReadTempTable();
    for (const CZemObjectList* list : {&task->GetClassInfoList(), &task->GetTeacherInfoList()})
        for (const auto& [id, object] : *list)
            static_cast<CZemTableObject*>(object)->ReadTempTable();
    if (dump) {
        Dump("filled", ValidateSchedule(*task));
        const CChangeCheck check(*task, false);
        Disturb(*task);
        Dump("committed", ValidateSchedule(*task));
        Dump("working", ValidateSchedule(*task, true));
        PlanStandIns standIns;
        const std::vector<CCourseInfo*> plans = ObjectsInOrder<CCourseInfo>(task->GetCourseInfoList());
        for (std::size_t i = 0; i + 1 < plans.size(); i += 17)
            standIns[plans[i + 1]->GetId()] = plans[i]->GetId();
        Dump("stand-ins", ValidateSchedule(*task, false, kAllTableChecks, standIns));
        const ChangeFindings findings = check.Findings();
        Dump("brought", findings.broken);
        Dump("counts", findings.counts);
    }
    if (changeChecks > 0)
        std::printf("%zu brought by no change\n", CheckChanges(*task, changeChecks));
    std::size_t found = 0;
    for (int i = 0; i < repeat; ++i)
        found += ValidateSchedule(*task).Count();
    if (repeat > 0)
        std::printf("%zu violations a validation\n", found / static_cast<std::size_t>(repeat));
    return 0;
}
