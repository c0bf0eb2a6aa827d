// The teacher statistics, their two workbooks, the lesson list and the teacher time query on a
// generated school with its timetables filled. Budget on L120: the whole statistics (every teacher's row listed) under 1 s with the first
// row listed within 100 ms (the counter first_row_ms); one query, with its list and the first
// teacher's preview filled, under 50 ms. The statistics as the user sees them, the window shown, on
// L240 and on a real school scheduled once (ZEM_BENCH_MALTA=its task file, else left out): the last
// row within 1 s of the start, the window's thread never kept from answering over 100 ms.
#include "app/controls/SortListCtrl.h"
#include "app/output/workbook/LessonGridWorkbook.h"
#include "app/shared/AppServices.h"
#include "app/timetable/TeacherStatisticDlg.h"
#include "app/timetable/TeacherTimeQueryDlg.h"
#include "platform/gui/Messages.h"
#include "platform/gui/ReportList.h"
#include "testing/generator/SchoolGenerator.h"

#include "GridBenchMain.h"
#include "TaskServices.h"
#include "WindowGaps.h"

#include <QAbstractButton>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace {

struct School {
    std::unique_ptr<CScheduleTask> task;
    BenchTaskServices services;
};

// Emptied before the application goes.
std::map<std::string, std::unique_ptr<School>>& Schools()
{
    static std::map<std::string, std::unique_ptr<School>> schools;
    return schools;
}

School& SchoolOfSize(const std::string& size)
{
    auto& school = Schools()[size];
    if (!school) {
        school = std::make_unique<School>();
        zemgen::SchoolOptions options;
        options.size = size;
        school->task = zemgen::GenerateSchool(options);
        zemgen::FillTimetables(*school->task);
        school->services.task = school->task.get();
    }
    SetAppServices(&school->services);
    return *school;
}

// The task the file names, with its saved timetables; null (and a message) when it cannot be opened.
School* SchoolOfFile(const char* variable)
{
    const char* file = std::getenv(variable);
    if (!file || !*file)
        return nullptr;
    auto& school = Schools()[file];
    if (!school) {
        school = std::make_unique<School>();
        school->task = std::make_unique<CScheduleTask>();
        if (!school->task->Open(file, TaskAccess::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", file);
            std::exit(1);
        }
        school->services.task = school->task.get();
    }
    SetAppServices(&school->services);
    return school.get();
}

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// From the start of a count to its last row, through the worker and its sends as the window gets them.
void BM_TeacherStatistic(benchmark::State& state, const char* size, bool allKinds)
{
    School& school = SchoolOfSize(size);
    CTeacherStatisticDlg dlg;
    dlg.Create();
    if (allKinds) {
        dlg.Item<QAbstractButton>(CTeacherStatisticDlg::IDC_MORNING_READING)->setChecked(true);
        dlg.Item<QAbstractButton>(CTeacherStatisticDlg::IDC_SELF_STUDY)->setChecked(true);
    }
    zem::gui::WaitWhile([&] { return dlg.IsCounting(); });
    double firstRow = 0;
    double slowestFirstRow = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        dlg.StartStatistics();
        zem::gui::WaitWhile([&] { return dlg.GetList()->GetItemCount() == 0 && dlg.IsCounting(); });
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        firstRow += ms;
        slowestFirstRow = std::max(slowestFirstRow, ms);
        zem::gui::WaitWhile([&] { return dlg.IsCounting(); });
    }
    if (dlg.GetList()->GetItemCount() != school.task->GetTeacherInfoList().GetCount()) {
        std::fprintf(stderr, "rows missing\n");
        std::exit(1);
    }
    state.counters["first_row_ms"] = firstRow / static_cast<double>(state.iterations());
    state.counters["slowest_first_row_ms"] = slowestFirstRow;
    state.counters["rows"] = dlg.GetList()->GetItemCount();
    SetAppServices(nullptr);
}
BENCHMARK_CAPTURE(BM_TeacherStatistic, L120, "L120", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TeacherStatistic, L120AllKinds, "L120", true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statistics in the window as shown (1280 x 800), from the start of a count until its last row
// is in and painted: the wall time, the longest the window's thread was kept from answering, and
// that thread's CPU time.
void TimeStatisticShown(benchmark::State& state, School& school)
{
    CTeacherStatisticDlg dlg;
    dlg.Create();
    dlg.resize(1280, 800);
    dlg.show();
    zem::gui::WaitWhile([&] { return dlg.IsCounting(); });
    WindowGaps gaps;
    double longestGap = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        gaps.Start();
        dlg.StartStatistics();
        while (dlg.IsCounting())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        gaps.Stop();
        longestGap = std::max(longestGap, gaps.LongestGapMs());
        wall += gaps.WallMs();
        cpu += gaps.CpuMs();
        state.SetIterationTime(gaps.WallMs() / 1000);
    }
    if (dlg.GetList()->GetItemCount() != school.task->GetTeacherInfoList().GetCount()) {
        std::fprintf(stderr, "rows missing\n");
        std::exit(1);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["last_row_ms"] = wall / runs;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["thread_cpu_ms"] = cpu / runs;
    state.counters["rows"] = dlg.GetList()->GetItemCount();
    SetAppServices(nullptr);
}

void BM_TeacherStatisticShown(benchmark::State& state, const char* size)
{
    TimeStatisticShown(state, SchoolOfSize(size));
}
BENCHMARK_CAPTURE(BM_TeacherStatisticShown, L120, "L120")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TeacherStatisticShown, L240, "L240")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TeacherStatisticShownMalta(benchmark::State& state)
{
    School* school = SchoolOfFile("ZEM_BENCH_MALTA");
    if (!school) {
        state.SkipWithError("ZEM_BENCH_MALTA names no task file");
        return;
    }
    TimeStatisticShown(state, *school);
}
BENCHMARK(BM_TeacherStatisticShownMalta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The statistics' workload table (3), a month of the lesson calendar (4) and the lesson list (5),
// each written and saved by the program's engine.
void BM_StatisticWorkbook(benchmark::State& state, const char* size, int kind)
{
    School& school = SchoolOfSize(size);
    const CTeacherStatistic statistic(school.task.get(), CStatisticKinds{});
    std::vector<std::unique_ptr<CTeacherStatisticRecord>> owned;
    std::vector<const CTeacherStatisticRecord*> records;
    for (const CTeacherInfo* teacher : statistic.GetTeachers()) {
        owned.push_back(statistic.Count(*teacher));
        records.push_back(owned.back().get());
    }
    const CTeacherWorkloadTable table =
        BuildTeacherWorkloadTable(school.task.get(), statistic.GetDays(), statistic.GetPeriods(), records);
    using namespace std::chrono;
    const CLessonCalendarData calendar{2025y / December / 1d, 2025y / December / 31d, BuildLessonCalendarRows(records)};
    const std::string path = (std::filesystem::temp_directory_path() / "zem_bench_statistic.xlsx").string();
    for (auto _ : state) {
        CSpreadsheetExporter exporter(school.task.get());
        exporter.SetDirect(true);
        CExportParam& param = exporter.GetParam();
        param.Reset();
        param.kind = kind;
        param.fileName = path;
        param.text1 = "统计";
        param.data1 = &table;
        param.data2 = &calendar;
        if (!exporter.RunExport()) {
            std::fprintf(stderr, "%s\n", param.errorText.c_str());
            std::exit(1);
        }
    }
    std::filesystem::remove(path);
    SetAppServices(nullptr);
}
BENCHMARK_CAPTURE(BM_StatisticWorkbook, L120Workload, "L120", kTeacherWorkloadExport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticWorkbook, L120Calendar, "L120", kLessonCalendarExport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StatisticWorkbook, L120LessonList, "L120", kLessonGridExport)->Unit(benchmark::kMillisecond);

// A query of three periods on two days, busy then free teachers, with the list and the preview.
void BM_TeacherTimeQuery(benchmark::State& state, const char* size, bool free)
{
    SchoolOfSize(size);
    CTeacherTimeQueryDlg dlg;
    dlg.Create();
    if (free)
        dlg.Item<QAbstractButton>(CTeacherTimeQueryDlg::IDC_FREE)->setChecked(true);
    const std::vector<tagTABLE_NODE> periods{{0, 0, 0}, {0, 1, 1}, {1, 0, 2}};
    for (auto _ : state)
        dlg.SetPeriods(periods);
    state.counters["rows"] = dlg.GetResultList()->GetItemCount();
    SetAppServices(nullptr);
}
BENCHMARK_CAPTURE(BM_TeacherTimeQuery, L120Busy, "L120", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TeacherTimeQuery, L120Free, "L120", true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunGridBenchmarks(argc, argv, [] { Schools().clear(); });
}
