// The reverse import's preview of a school's own class master timetable (L120, L240, timetables
// filled, and malta-klikk as one run left it when ZEM_BENCH_MALTA names it; exported across with
// morning reading and self-study): the dialog opened as the user opens it, the sheet read and the
// import forecast, then the conflict check switched off and on again.
// What counts is the window's thread: the longest time one step kept it busy (opening the dialog,
// one event, one click), in wall and in thread CPU time, and the longest gap a 1 ms timer on it saw;
// and when the verdict was known, in wall time and in the process's CPU (the worker's counts).
//   bench_reverse_import_preview [--benchmark_filter=L240]
#include "app/output/PageLayout.h"
#include "app/output/TimetableExport.h"
#include "app/output/import/ReverseImportDlg.h"
#include "app/shared/AppServices.h"
#include "BenchSchools.h"
#include "WindowGaps.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/gui/Dialog.h"
#include "testing/generator/SchoolGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The longest one step kept the window's thread busy.
struct Busy {
    double wall = 0;
    double cpu = 0;
    void Take(double stepWall, double stepCpu)
    {
        wall = std::max(wall, stepWall);
        cpu = std::max(cpu, stepCpu);
    }
};

// The application whose every event, delivered from the event loop, is timed.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || !busy)
            return Deliver(receiver, event);
        const double wall = WallMs();
        const double cpu = ThreadCpuMs();
        const bool done = Deliver(receiver, event);
        busy->Take(WallMs() - wall, ThreadCpuMs() - cpu);
        return done;
    }

    Busy* busy = nullptr;

private:
    bool Deliver(QObject* receiver, QEvent* event)
    {
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        return done;
    }

    int m_depth = 0;
};

class TaskServices : public CAppServices {
public:
    CScheduleTask* GetTask() const override { return task; }
    CScheduleTask* task = nullptr;
};

const std::string& Scratch()
{
    static const std::string folder = "/tmp/zem-bench-reverse-preview-" + std::to_string(::getpid()) + "/";
    return folder;
}

// The school with its timetables in its folder, and its own class master timetable.
struct School {
    std::unique_ptr<CScheduleTask> task;
    std::string master;
    // An empty task of the school's teaching time, as the user makes one to import into.
    std::unique_ptr<CScheduleTask> empty;
};

School& SchoolOf(const std::string& size)
{
    static std::map<std::string, School> schools;
    School& school = schools[size];
    if (school.task)
        return school;
    const std::string folder = Scratch() + size + "/";
    if (size == "malta-klikk") {
        // Opened where it lies, read only; the workbook goes into the scratch folder.
        school.task = OpenBenchSchool(size);
        zem::MakeFolder(Scratch());
    } else {
        school.task = zemgen::GenerateSchool({size, "normal", 1});
        zemgen::FillTimetables(*school.task);
        if (!zemgen::WriteTaskFolder(*school.task, folder, size, "benchmark") || !school.task->SaveOutputData()) {
            std::fprintf(stderr, "cannot write the school into %s\n", folder.c_str());
            std::exit(1);
        }
    }
    TaskServices services;
    services.task = school.task.get();
    SetAppServices(&services);
    CTablePageLayout layout;
    layout.Style = 0;
    layout.ShowSS = true;
    school.master = Scratch() + size + "-master.xlsx";
    if (!ExportMasterTimetable(school.task.get(), layout, 0, school.master)) {
        std::fprintf(stderr, "cannot export the master timetable of %s\n", size.c_str());
        std::exit(1);
    }
    SetAppServices(nullptr);
    school.empty = std::make_unique<CScheduleTask>();
    school.empty->GetSchoolStructure() = school.task->GetSchoolStructure();
    return school;
}

TimedApplication& App()
{
    return *static_cast<TimedApplication*>(QApplication::instance());
}

// Serves the window's events until the preview's judgement for the check as set is known.
void ServeUntilJudged(CReverseImportPreviewDlg& preview)
{
    while (preview.IsPreviewing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// A click on the conflict check, timed as one step, and the events until its judgement is known.
void SwitchCheck(CReverseImportPreviewDlg& preview, Busy& busy)
{
    const double wall = WallMs();
    const double cpu = ThreadCpuMs();
    preview.Item<QCheckBox>(CReverseImportPreviewDlg::IDC_CHECK_CONFLICT)->click();
    busy.Take(WallMs() - wall, ThreadCpuMs() - cpu);
    ServeUntilJudged(preview);
}

// `intoNew`: into an empty task of the same teaching time, where the import makes everything.
void PreviewOwnMaster(benchmark::State& state, const std::string& size, bool intoNew)
{
    School& school = SchoolOf(size);
    TaskServices services;
    services.task = intoNew ? school.empty.get() : school.task.get();
    SetAppServices(&services);
    auto messages = zem::SetMessageHook([](const zem::MessageRequest&) { return zem::IDOK; });
    Busy busy;
    Busy worst;  // over every iteration, the first opening included
    double judgedMs = 0;
    double judgedCpuMs = 0;
    double longestGapMs = 0;
    double openMs = 0;
    bool ready = false;
    for (auto _ : state) {
        busy = Busy();
        WindowGaps gaps;
        gaps.Start();
        const double start = WallMs();
        const double startCpu = ThreadCpuMs();
        const double startProcessCpu = ProcessCpuMs();
        auto modal = zem::gui::SetModalHook([&](zem::gui::Dialog& dialog) {
            auto* preview = dynamic_cast<CReverseImportPreviewDlg*>(&dialog);
            if (!preview)
                return;
            // Opening: the dialog built and shown, its first pass started.
            openMs = WallMs() - start;
            busy.Take(openMs, ThreadCpuMs() - startCpu);
            App().busy = &busy;
            ServeUntilJudged(*preview);
            judgedMs = std::max(judgedMs, WallMs() - start);
            judgedCpuMs = std::max(judgedCpuMs, ProcessCpuMs() - startProcessCpu);
            ready = preview->IsItemEnabled(zem::IDOK);
            SwitchCheck(*preview, busy);
            SwitchCheck(*preview, busy);
            App().busy = nullptr;
            preview->EndDialog(zem::IDCANCEL);
        });
        CReverseImportPreviewDlg preview(nullptr, school.master);
        preview.DoModal();
        zem::gui::SetModalHook(modal);
        gaps.Stop();
        longestGapMs = std::max(longestGapMs, gaps.LongestGapMs());
        worst.Take(busy.wall, busy.cpu);
        state.SetIterationTime(busy.wall / 1000);
    }
    zem::SetMessageHook(messages);
    SetAppServices(nullptr);
    state.counters["longest_step_ms"] = worst.wall;
    state.counters["longest_step_cpu_ms"] = worst.cpu;
    state.counters["open_ms"] = openMs;
    state.counters["judged_ms"] = judgedMs;
    state.counters["judged_cpu_ms"] = judgedCpuMs;
    state.counters["gap_ms"] = longestGapMs;
    state.counters["ready"] = ready ? 1 : 0;
}

BENCHMARK_CAPTURE(PreviewOwnMaster, L120, std::string("L120"), false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PreviewOwnMaster, L240, std::string("L240"), false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PreviewOwnMaster, L240_into_new_task, std::string("L240"), true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    TimedApplication app(qtArgc, argv);
    // CI has no real school: malta-klikk only when its task file is named.
    if (BenchSchoolNames().size() > 1)
        for (const bool intoNew : {false, true})
            benchmark::RegisterBenchmark(intoNew ? "PreviewOwnMaster/malta-klikk_into_new_task" : "PreviewOwnMaster/malta-klikk",
                                         PreviewOwnMaster, std::string("malta-klikk"), intoNew)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zem::RemoveFolder(Scratch());
    return 0;
}
