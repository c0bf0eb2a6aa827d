// The tool box's windows as the user meets them, on L240 and malta-klikk: each opened from the
// click until it is served, then its main event (a query, a pick, a move, a backup made, the
// timetables cleared, every workbook exported), each measured by the window thread's longest gap
// and its CPU. Work long by nature (copies, saves, workbooks) must leave the thread answering:
// the gap is the measure, not the work's length. Budget: 100 ms on L240.
#include "app/controls/GdiResources.h"
#include "app/data/DataStatisticsDlg.h"
#include "app/output/ExportAllDlg.h"
#include "app/output/PrintSheet.h"
#include "app/output/workbook/ExportProgressDlg.h"
#include "app/output/workbook/SpreadsheetExporter.h"
#include "app/proctor/ProctorDlg.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/BackupRestoreDlg.h"
#include "app/shell/ClearTimetableDlg.h"
#include "app/taskhelper/TaskHelper.h"
#include "app/timetable/SwapDaysDlg.h"
#include "app/timetable/TableMoveDlg.h"
#include "app/timetable/TeacherTimeQueryDlg.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/ReportList.h"
#include "testing/generator/SchoolGenerator.h"

#include "GridBenchMain.h"
#include "ServedSchools.h"
#include "ToolScratch.h"
#include "WindowServed.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

ToolScratch& Scratch()
{
    static ToolScratch scratch("bench_toolbox");
    return scratch;
}

// The school written into the scratch folder and opened from there, for the windows that copy,
// save or clear it: L240 generated and saved, malta-klikk copied from where it is kept.
struct DiskSchool {
    std::string file;
    std::unique_ptr<CScheduleTask> task;
    BenchTaskServices services;
};

std::map<std::string, std::unique_ptr<DiskSchool>>& DiskSchools()
{
    static std::map<std::string, std::unique_ptr<DiskSchool>> schools;
    return schools;
}

std::string WriteDiskSchool(const std::string& name)
{
    const std::string folder = Scratch().Folder() + "disk-" + name + "/";
    if (name == "malta-klikk") {
        const std::filesystem::path kept = std::getenv("ZEM_BENCH_MALTA");
        std::filesystem::copy(kept.parent_path(), folder, std::filesystem::copy_options::recursive);
        return folder + kept.filename().string();
    }
    std::unique_ptr<CScheduleTask> task = OpenBenchSchool(name);
    if (!zemgen::WriteTaskFolder(*task, folder, name, "benchmark") || !task->SaveOutputData()) {
        std::fprintf(stderr, "cannot write %s into the scratch folder\n", name.c_str());
        std::exit(1);
    }
    return task->GetTaskInfo().GetTaskFile();
}

// Opened again from its files: a window before may have changed it.
DiskSchool& UseDiskSchool(const std::string& name)
{
    auto& school = DiskSchools()[name];
    if (!school) {
        school = std::make_unique<DiskSchool>();
        school->file = WriteDiskSchool(name);
    }
    school->task = std::make_unique<CScheduleTask>();
    if (!school->task->Open(school->file)) {
        std::fprintf(stderr, "cannot open %s\n", school->file.c_str());
        std::exit(1);
    }
    CTaskHelper(school->task.get()).RestoreTempTables();
    school->services.task = school->task.get();
    SetAppServices(&school->services);
    return *school;
}

// The window opened, then one event in it; the dialogs the event opens in turn are answered by
// `inner` (a progress window is left to run until it ends by itself).
struct ToolRun {
    ServedTimes open;
    ServedTimes event;
};

using DialogAct = std::function<void(zem::gui::Dialog&)>;

ToolRun OpenAndDrive(const std::function<void()>& open, const DialogAct& event, const DialogAct& inner = {})
{
    ToolRun run;
    ServedMeter meter;
    int depth = 0;
    const zem::gui::ModalHook previous = zem::gui::SetModalHook([&](zem::gui::Dialog& dialog) {
        if (++depth == 1) {
            run.open = meter.Finish();
            if (event) {
                ServedMeter eventMeter;
                eventMeter.Start();
                event(dialog);
                run.event = eventMeter.Finish();
            }
        } else if (dynamic_cast<CExportProgressDlg*>(&dialog)) {
            while (!dialog.IsEnded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else if (inner) {
            inner(dialog);
        } else {
            dialog.EndDialog(zem::IDCANCEL);
        }
        --depth;
    });
    meter.Start();
    open();
    zem::gui::SetModalHook(previous);
    return run;
}

template <class D>
std::function<void()> Modal()
{
    return [] {
        D dialog;
        dialog.DoModal();
    };
}

void Click(zem::gui::Dialog& dialog, int id)
{
    if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
        button->click();
}

// The worst of the iterations, the opening's and the event's apart; an iteration's time is the
// longer of the two gaps.
class ToolCounters {
public:
    void Add(benchmark::State& state, const ToolRun& run)
    {
        Worst(m_open, run.open);
        Worst(m_event, run.event);
        state.SetIterationTime(std::max(run.open.longestGapMs, run.event.longestGapMs) / 1e3);
    }
    void Report(benchmark::State& state, bool withEvent) const
    {
        Put(state, "open_", m_open);
        if (withEvent)
            Put(state, "event_", m_event);
    }

private:
    static void Worst(ServedTimes& worst, const ServedTimes& times)
    {
        worst.wallMs = std::max(worst.wallMs, times.wallMs);
        worst.cpuMs = std::max(worst.cpuMs, times.cpuMs);
        worst.longestGapMs = std::max(worst.longestGapMs, times.longestGapMs);
    }
    static void Put(benchmark::State& state, const std::string& prefix, const ServedTimes& times)
    {
        state.counters[prefix + "gap_ms"] = times.longestGapMs;
        state.counters[prefix + "cpu_ms"] = times.cpuMs;
        state.counters[prefix + "wall_ms"] = times.wallMs;
    }

    ServedTimes m_open;
    ServedTimes m_event;
};

void Run(benchmark::State& state, const std::function<ToolRun()>& once, bool withEvent)
{
    ToolCounters counters;
    for (auto _ : state)
        counters.Add(state, once());
    counters.Report(state, withEvent);
}

// ---- the windows ----

void BM_DataStatistics(benchmark::State& state, const std::string& school)
{
    UseServedSchool(school);
    Run(state, [] { return OpenAndDrive(Modal<CDataStatisticsDlg>(), {}); }, false);
}

// The first period of the week, asked for the teachers with a lesson there and then for the free
// ones: each answer listed and its first teacher's week shown.
void BM_TeacherTimeQuery(benchmark::State& state, const std::string& school)
{
    UseServedSchool(school);
    Run(state,
        [] {
            return OpenAndDrive(Modal<CTeacherTimeQueryDlg>(), [](zem::gui::Dialog& d) {
                auto& dialog = static_cast<CTeacherTimeQueryDlg&>(d);
                dialog.SetPeriods({{0, 0, 0}});
                Click(dialog, CTeacherTimeQueryDlg::IDC_FREE);
            });
        },
        true);
}

void BM_Proctor(benchmark::State& state, const std::string& school)
{
    // The window makes the task's first invigilation folder: on the copy, never where the school is kept.
    UseDiskSchool(school);
    const auto previous = zem::gui::SetWorkAreaHook([] { return zem::Rect(0, 0, 1280, 800); });
    Run(state, [] { return OpenAndDrive(Modal<CProctorDlg>(), {}); }, false);
    zem::gui::SetWorkAreaHook(previous);
}

// A backup made into the scratch folder, the folder not opened after.
void BM_Backup(benchmark::State& state, const std::string& school)
{
    UseDiskSchool(school);
    const std::string target = Scratch().Folder() + "backups-" + school;
    zem::MakeFolder(target);
    int made = 0;
    Run(state,
        [&] {
            return OpenAndDrive(Modal<CBackupDlg>(), [&](zem::gui::Dialog& d) {
                d.Item<QLineEdit>(CBackupDlg::IDC_TARGET_FOLDER)->setText(zem::gui::ToQ(target));
                d.Item<QLineEdit>(CBackupDlg::IDC_FOLDER_NAME)->setText(QString("copy%1").arg(++made));
                d.Item<QAbstractButton>(CBackupDlg::IDC_OPEN_AFTER)->setChecked(false);
                Click(d, zem::IDOK);
            });
        },
        true);
}

// The backups listed (those the backup benchmark and the clearing made, when they ran before).
void BM_Restore(benchmark::State& state, const std::string& school)
{
    UseDiskSchool(school);
    Run(state, [] { return OpenAndDrive(Modal<CBackupRestoreDlg>(), {}); }, false);
}

// Another move picked, then the first two days swapped (and swapped back by the next iteration).
void BM_TableMove(benchmark::State& state, const std::string& school)
{
    UseDiskSchool(school);
    Run(state,
        [] {
            return OpenAndDrive(
                Modal<CTableMoveDlg>(),
                [](zem::gui::Dialog& d) {
                    auto* list = d.Item<QComboBox>(CTableMoveDlg::IDC_OPERATION);
                    list->setCurrentIndex(2);
                    emit list->activated(2);
                    list->setCurrentIndex(0);
                    emit list->activated(0);
                    Click(d, CTableMoveDlg::IDC_START);
                },
                [](zem::gui::Dialog& inner) { Click(inner, zem::IDOK); });
        },
        true);
}

// Every workbook written into the scratch folder under the export's progress windows.
void BM_ExportAll(benchmark::State& state, const std::string& school)
{
    UseServedSchool(school);
    const std::string folder = Scratch().Folder() + "export-" + school + "/";
    zem::MakeFolder(folder);
    const auto previousFiles =
        zem::gui::SetFileDialogHook([&](const zem::gui::FileDialogRequest&) { return folder; });
    const ExportProgressRunner previousRunner = SetExportProgressRunner({});
    InstallExportProgressWindow();
    Run(state,
        [] {
            return OpenAndDrive(
                [] {
                    CExportAllDlg dialog;
                    dialog.DoModal();
                },
                [](zem::gui::Dialog& d) { Click(d, zem::IDOK); });
        },
        true);
    SetExportProgressRunner(previousRunner);
    zem::gui::SetFileDialogHook(previousFiles);
}

void BM_ExportSettings(benchmark::State& state, const std::string& school)
{
    UseServedSchool(school);
    Run(state, [] { return OpenAndDrive([] { ShowExportSettings(); }, {}); }, false);
}

// Every timetable cleared, the question answered yes by the message hook (the countdown not
// waited for); the school is opened again from its files before each clearing.
void BM_ClearTimetable(benchmark::State& state, const std::string& school)
{
    Run(state,
        [&] {
            UseDiskSchool(school);
            return OpenAndDrive(Modal<CClearTimetableDlg>(), [](zem::gui::Dialog& d) {
                d.EnableItem(CClearTimetableDlg::IDC_CLEAR, true);
                Click(d, CClearTimetableDlg::IDC_CLEAR);
            });
        },
        true);
}

}  // namespace

int main(int argc, char** argv)
{
    Scratch();
    RegisterForSchools("BM_DataStatistics", BM_DataStatistics);
    RegisterForSchools("BM_TeacherTimeQuery", BM_TeacherTimeQuery);
    RegisterForSchools("BM_Proctor", BM_Proctor);
    RegisterForSchools("BM_Backup", BM_Backup);
    RegisterForSchools("BM_Restore", BM_Restore);
    RegisterForSchools("BM_TableMove", BM_TableMove);
    RegisterForSchools("BM_ExportAll", BM_ExportAll);
    RegisterForSchools("BM_ExportSettings", BM_ExportSettings);
    RegisterForSchools("BM_ClearTimetable", BM_ClearTimetable);
    return RunGridBenchmarks(argc, argv, [] {
        ServedSchools().clear();
        DiskSchools().clear();
        SetAppServices(nullptr);
        CGdiResources::DestroyInstance();
    });
}
