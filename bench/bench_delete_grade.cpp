// Deleting a grade as the class page does: its classes leave the list and the repairs take their
// plans, with their lessons, out of every timetable; and the same through the page itself, its
// rows deleted and the page saved (the save's rule check included). The time must grow with the
// school, not with its square: a school of 240 classes within a small multiple of one of 36.
#include "app/data/ObjectListPages.h"
#include "app/shared/AppServices.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ReportList.h"
#include "platform/gui/Timers.h"
#include "testing/generator/SchoolGenerator.h"

#include "GridBenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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

class TaskServices : public CAppServices {
public:
    CScheduleTask* GetTask() const override { return task; }
    CScheduleTask* task = nullptr;
};

// The page's rows of the grade selected, 删除 and 保存 as the user clicks them.
void DeleteGradeOnPage(benchmark::State& state, const std::string& size)
{
    zem::gui::FakeClock clock;
    auto messages = zem::SetMessageHook([](const zem::MessageRequest&) { return zem::IDYES; });
    int left = 0;
    for (auto _ : state) {
        std::unique_ptr<CScheduleTask> task = FilledSchool(size);
        TaskServices services;
        services.task = task.get();
        SetAppServices(&services);
        CClassListPage page;
        double ms = 0;
        auto modal = zem::gui::SetModalHook([&](zem::gui::Dialog& dialog) {
            if (&dialog != &page)
                return;
            zem::gui::ReportList& list = *page.GetList();
            list.ClearSelectedRows();
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 1).rfind("高一", 0) == 0)
                    list.SetSelected(row, true);
            const auto start = std::chrono::steady_clock::now();
            page.SendCommand(CListBaseDlg::IDC_DELETE);
            page.SendCommand(CListBaseDlg::IDC_SAVE);
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            left = task->GetClassInfoList().GetCount();
        });
        page.DoModal();
        zem::gui::SetModalHook(modal);
        SetAppServices(nullptr);
        state.SetIterationTime(ms / 1000);
    }
    zem::SetMessageHook(messages);
    state.counters["classes_left"] = left;
}

BENCHMARK_CAPTURE(DeleteGradeOnPage, S36, std::string("S36"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(DeleteGradeOnPage, L240, std::string("L240"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunGridBenchmarks(argc, argv); }
