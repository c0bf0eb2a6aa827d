// Printing timetables: the 120 class timetables of L120 (timetables filled) printed into a PDF file
// by zem-print, one and four a page, and one page of the print preview painted at screen scale,
// plain and in colour; the preview opened over L120's teacher timetables, one a page, and a
// character typed into its title box; the preview of L120's and L240's teachers, one and six a
// page, measured by the longest time the window's thread is busy at once while it opens, while a
// title is typed (as the page count runs on its worker, and once it is in), while "每页" changes and
// when a page is turned, and so on malta-klikk's teachers when ZEM_BENCH_MALTA names its task file
// (budget there: a page turn at most 100 ms, a change of "每页" at most 150 ms); the page on screen
// drawn alone and beside the page count; 打印 of L240's teachers (and of malta-klikk's) into a PDF
// file, from the click until the file is written: the longest the window's thread was kept from
// answering (a timer on it), the wall time and that thread's CPU time.
//   bench_print [--keep DIR]    the preview benchmarks, then the print runs (one JSON line each); the
//                               PDF files are kept in DIR to be looked at
#include "app/output/PageLayout.h"
#include "app/output/PreviewPageWnd.h"
#include "app/output/PrintPreviewDlg.h"
#include "app/output/PrintSettingsDlg.h"
#include "app/output/PrintSheet.h"
#include "app/output/ShortenedCount.h"
#include "app/shell/AppContext.h"
#include "app/taskhelper/TaskHelper.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/UserFolders.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Timers.h"

#include "FreshProcess.h"
#include "BenchSchools.h"
#include "L120Task.h"
#include "WindowGaps.h"
#include "testing/generator/SchoolGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

const std::string& Scratch()
{
    static const std::string folder = "/tmp/zem-bench-print-" + std::to_string(::getpid()) + "/";
    return folder;
}

const std::string& L120TaskFile()
{
    static const std::string file = WriteL120Task(Scratch() + "L120/");
    return file;
}

// L120 opened once, with its saved timetables in the working copies (a task opens with them empty).
CScheduleTask* OpenL120(benchmark::State& state)
{
    CAppContext* context = CAppContext::Get();
    if (!context->HasTask()) {
        if (!context->OpenTask(L120TaskFile(), true)) {
            state.SkipWithError("cannot open L120");
            return nullptr;
        }
        CTaskHelper(context->GetTask()).RestoreTempTables();
    }
    return context->GetTask();
}

// One page of the preview over the open task's class timetables, as the preview paints it.
void PaintPreviewPage(benchmark::State& state, int tableLayout, bool normalPrint)
{
    CScheduleTask* task = OpenL120(state);
    if (!task)
        return;
    CTaskPrintSheet sheet(nullptr);
    sheet.AddGroup(MakeTableGroup(*task, TABLE_CLASS, "班级课表"));
    CWeekTablePageLayout& layout = WeekPageLayout();
    layout.TableLayout = tableLayout;
    layout.NormalPrint = normalPrint;
    layout.CalcPageRect(nullptr, false, &sheet.GetStructure());
    CPrintPageInfo info;
    info.pageCount = sheet.GetPageCount();
    info.currentPage = 1;
    for (auto _ : state) {
        QImage page(layout.paperRect.Width(), layout.paperRect.Height(), QImage::Format_RGB32);
        page.fill(Qt::white);
        sheet.Print(&page, info);
        benchmark::DoNotOptimize(page.constBits());
    }
    layout.SetDefaults();
}

void BM_PreviewPageOneTable(benchmark::State& state) { PaintPreviewPage(state, 0, true); }
void BM_PreviewPageFourTables(benchmark::State& state) { PaintPreviewPage(state, 3, true); }
void BM_PreviewPageOneTableInColour(benchmark::State& state) { PaintPreviewPage(state, 0, false); }
BENCHMARK(BM_PreviewPageOneTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPageFourTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPageOneTableInColour)->Unit(benchmark::kMillisecond);

// What the preview counts to say which pages print lessons in part: the page on screen, or every
// page of the job (the class timetables of L120, one, four or six a page).
void CountShortened(benchmark::State& state, int tableLayout, bool everyPage)
{
    CScheduleTask* task = OpenL120(state);
    if (!task)
        return;
    CTaskPrintSheet sheet(nullptr);
    sheet.AddGroup(MakeTableGroup(*task, TABLE_CLASS, "班级课表"));
    WeekPageLayout().TableLayout = tableLayout;
    for (auto _ : state) {
        if (everyPage)
            benchmark::DoNotOptimize(sheet.ShortenedLessonsByPage());
        else
            benchmark::DoNotOptimize(sheet.ShortenedLessons(1));
    }
    state.counters["pages"] = sheet.GetPageCount();
    WeekPageLayout().SetDefaults();
}

void BM_ShortenedOnePageOfOneTable(benchmark::State& state) { CountShortened(state, 0, false); }
void BM_ShortenedEveryPageOfOneTable(benchmark::State& state) { CountShortened(state, 0, true); }
void BM_ShortenedEveryPageOfFourTables(benchmark::State& state) { CountShortened(state, 3, true); }
void BM_ShortenedEveryPageOfSixTables(benchmark::State& state) { CountShortened(state, 4, true); }
BENCHMARK(BM_ShortenedOnePageOfOneTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortenedEveryPageOfOneTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShortenedEveryPageOfFourTables)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShortenedEveryPageOfSixTables)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's thread's own CPU time, in milliseconds: what it is kept busy with, whatever the
// workers beside it take.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The preview over L120's teacher timetables, one a page, as the user opens it; `work` works the open
// preview and gives the milliseconds it measured, else the opening's are taken.
void RunTeacherPreview(benchmark::State& state,
                       const std::function<double(CPrintPreviewDlg&, zem::gui::FakeClock&)>& work)
{
    CScheduleTask* task = OpenL120(state);
    if (!task)
        return;
    zem::gui::FakeClock clock;  // a count left to a pause in typing waits for it
    int pages = 0;
    for (auto _ : state) {
        CTaskPrintSheet sheet(nullptr);
        sheet.AddGroup(MakeTableGroup(*task, TABLE_TEACHER, "教师课表"));
        double ms = 0;
        const auto start = std::chrono::steady_clock::now();
        auto modal = zem::gui::SetModalHook([&](zem::gui::Dialog& dialog) {
            auto* preview = dynamic_cast<CPrintPreviewDlg*>(&dialog);
            if (!preview)
                return;
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            pages = preview->GetPageCount();
            if (work)
                ms = work(*preview, clock);
            preview->EndDialog(zem::IDCANCEL);
        });
        sheet.ShowPreview(PREVIEW_PRINT, false);
        zem::gui::SetModalHook(modal);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["pages"] = pages;
    WeekPageLayout().SetDefaults();
}

void BM_PreviewOpens(benchmark::State& state) { RunTeacherPreview(state, {}); }

// A character typed into the title box, the page on screen drawn again with it.
void BM_PreviewTitleKey(benchmark::State& state)
{
    RunTeacherPreview(state, [](CPrintPreviewDlg& preview, zem::gui::FakeClock&) {
        auto* title = preview.GetPageWnd()->GetSettingsDlg()->Item<QPlainTextEdit>(CPrintSettingsDlg::IDC_TITLE);
        title->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        title->insertPlainText("表");
        QApplication::processEvents();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
}

// A title typed over L120's teacher timetables six a page, as the count runs beside it, a pause
// after each character: the longest any key waited, in milliseconds, and the window's thread's own
// CPU time on it.
void BM_PreviewTitleTypedSixAPage(benchmark::State& state)
{
    WeekPageLayout().TableLayout = 4;
    double longest = 0;
    double longestCpu = 0;
    RunTeacherPreview(state, [&](CPrintPreviewDlg& preview, zem::gui::FakeClock& clock) {
        auto* title = preview.GetPageWnd()->GetSettingsDlg()->Item<QPlainTextEdit>(CPrintSettingsDlg::IDC_TITLE);
        title->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        double slowest = 0;
        for (const char* character : {"高", "一", "教", "师", "课", "表"}) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            title->insertPlainText(QString::fromUtf8(character));
            QApplication::processEvents();
            clock.Advance(1000);
            slowest = std::max(slowest,
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            longestCpu = std::max(longestCpu, ThreadCpuMs() - cpuStart);
        }
        longest = std::max(longest, slowest);
        return slowest;
    });
    state.counters["longest_key_ms"] = longest;
    state.counters["longest_key_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_PreviewOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewTitleKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewTitleTypedSixAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The application, timing every event it hands out on the window's thread: the longest, in CPU
// milliseconds of that thread, since the last Reset. Events handed out inside one are its part.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const double start = ThreadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        m_longest = std::max(m_longest, ThreadCpuMs() - start);
        --m_depth;
        return done;
    }
    void Reset() { m_longest = 0; }
    double Longest() const { return m_longest; }

private:
    int m_depth = 0;
    double m_longest = 0;
};

TimedApplication& App()
{
    return *static_cast<TimedApplication*>(QApplication::instance());
}

// A school of the benchmarks with its timetables in the working copies, made once.
CScheduleTask* FilledSchool(const std::string& size)
{
    static std::map<std::string, std::unique_ptr<CScheduleTask>> schools;
    std::unique_ptr<CScheduleTask>& school = schools[size];
    if (!school)
        school = OpenBenchSchool(size);
    return school.get();
}

// Serves the window's events until the preview has counted its job; the longest event meanwhile.
double ServeUntilCounted(CPrintPreviewDlg& preview)
{
    App().Reset();
    while (!preview.IsCounted())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    return App().Longest();
}

// One step of the window's thread: its own CPU milliseconds, the longest event served after it
// until the job is counted again; the first page drawn is part of the step.
struct StepTimes {
    double step = 0, after = 0;
};

StepTimes TimeStep(CPrintPreviewDlg& preview, const std::function<void()>& step)
{
    StepTimes times;
    const double start = ThreadCpuMs();
    step();
    preview.GetPageWnd()->PageImage();
    times.step = ThreadCpuMs() - start;
    times.after = ServeUntilCounted(preview);
    return times;
}

// Characters typed at the end of the preview's title, the page on screen drawn again after each:
// the window's thread's own CPU milliseconds on the longest key. With `whileCounting`, only keys
// typed while a count runs on the worker are timed, and typing stops once the count is in.
double TypeIntoTitle(CPrintPreviewDlg& preview, bool whileCounting)
{
    auto* title = preview.GetPageWnd()->GetSettingsDlg()->Item<QPlainTextEdit>(CPrintSettingsDlg::IDC_TITLE);
    title->moveCursor(QTextCursor::End);
    double longest = 0;
    for (const char* character : {"高", "一", "教", "师", "课", "表"}) {
        if (whileCounting && preview.IsCounted())
            break;
        const double start = ThreadCpuMs();
        title->insertPlainText(QString::fromUtf8(character));
        QApplication::processEvents();
        preview.GetPageWnd()->PageImage();
        longest = std::max(longest, ThreadCpuMs() - start);
    }
    return longest;
}

// The preview of the teachers of a generated school at `tableLayout` ("每页": 0 one a page, 4 six):
// opening it, typing into its title while the opening's count runs and once it is in, changing
// "每页" to the other of one and six and back, turning a page; the longest time the window's
// thread was busy at once on each, and after each until the job was counted.
void PreviewSteps(benchmark::State& state, const std::string& size, int tableLayout)
{
    CScheduleTask* task = FilledSchool(size);
    const int other = tableLayout == 0 ? 4 : 0;
    std::map<std::string, double> longest;
    const auto keep = [&](const std::string& name, const StepTimes& times) {
        longest[name + "_ms"] = std::max(longest[name + "_ms"], times.step);
        longest[name + "_after_ms"] = std::max(longest[name + "_after_ms"], times.after);
    };
    int pages = 0;
    for (auto _ : state) {
        WeekPageLayout().TableLayout = tableLayout;
        WeekPageLayout().TitleFormat = "%NAME%";
        CTaskPrintSheet sheet(nullptr, task);
        sheet.AddGroup(MakeTableGroup(*task, TABLE_TEACHER, "教师课表"));
        double opening = 0;
        const double start = ThreadCpuMs();
        auto modal = zem::gui::SetModalHook([&](zem::gui::Dialog& dialog) {
            auto* preview = dynamic_cast<CPrintPreviewDlg*>(&dialog);
            if (!preview)
                return;
            preview->GetPageWnd()->PageImage();
            opening = ThreadCpuMs() - start;
            longest["key_counting_ms"] = std::max(longest["key_counting_ms"], TypeIntoTitle(*preview, true));
            keep("open", {opening, ServeUntilCounted(*preview)});
            longest["key_ms"] = std::max(longest["key_ms"], TypeIntoTitle(*preview, false));
            pages = preview->GetPageCount();
            auto* combo = preview->GetPageWnd()->GetSettingsDlg()->Item<QComboBox>(CPrintSettingsDlg::IDC_TABLES_PER_PAGE);
            const auto choose = [&](int index) {
                return [=] {
                    combo->setCurrentIndex(index);
                    emit combo->activated(index);
                };
            };
            keep("per_page", TimeStep(*preview, choose(other)));
            keep("per_page", TimeStep(*preview, choose(tableLayout)));
            keep("turn", TimeStep(*preview, [&] { preview->SendCommand(CPrintPreviewDlg::ID_NEXT_PAGE); }));
            preview->EndDialog(zem::IDCANCEL);
        });
        sheet.ShowPreview(PREVIEW_PRINT, false);
        zem::gui::SetModalHook(modal);
        state.SetIterationTime(opening / 1000);
    }
    for (const auto& [name, ms] : longest)
        state.counters[name] = ms;
    state.counters["pages"] = pages;
    WeekPageLayout().SetDefaults();
}

// The page on screen drawn again, L120's teachers six a page, alone or with the page count running
// on a worker beside it: the window's thread's own CPU milliseconds per page.
void PageBesideCount(benchmark::State& state, bool beside)
{
    CScheduleTask* task = FilledSchool("L120");
    WeekPageLayout().TableLayout = 4;
    CTaskPrintSheet sheet(nullptr, task);
    sheet.AddGroup(MakeTableGroup(*task, TABLE_TEACHER, "教师课表"));
    CWeekTablePageLayout& layout = WeekPageLayout();
    layout.CalcPageRect(nullptr, false, &sheet.GetStructure());
    CPrintPageInfo info;
    info.pageCount = sheet.GetPageCount();
    std::unique_ptr<CShortenedCount> count;
    if (beside) {
        count = std::make_unique<CShortenedCount>(sheet, nullptr);
        count->Request(false);
    }
    for (auto _ : state) {
        QImage page(layout.paperRect.Width(), layout.paperRect.Height(), QImage::Format_RGB32);
        page.fill(Qt::white);
        const double start = ThreadCpuMs();
        sheet.Print(&page, info);
        state.SetIterationTime((ThreadCpuMs() - start) / 1000);
    }
    count.reset();
    WeekPageLayout().SetDefaults();
}
void BM_PreviewPageAlone(benchmark::State& state) { PageBesideCount(state, false); }
void BM_PreviewPageBesideCount(benchmark::State& state) { PageBesideCount(state, true); }
BENCHMARK(BM_PreviewPageAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PreviewPageBesideCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PreviewStepsL120OneAPage(benchmark::State& state) { PreviewSteps(state, "L120", 0); }
void BM_PreviewStepsL120SixAPage(benchmark::State& state) { PreviewSteps(state, "L120", 4); }
void BM_PreviewStepsL240OneAPage(benchmark::State& state) { PreviewSteps(state, "L240", 0); }
void BM_PreviewStepsL240SixAPage(benchmark::State& state) { PreviewSteps(state, "L240", 4); }
BENCHMARK(BM_PreviewStepsL120OneAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewStepsL120SixAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewStepsL240OneAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewStepsL240SixAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// 打印 in the preview of the school's teachers at `tableLayout`, into a PDF file, from the click
// until the file is written; any window printing opens meanwhile is served until it closes.
void PrintTeachers(benchmark::State& state, CScheduleTask* task, int tableLayout)
{
    if (!task) {
        state.SkipWithError("no school");
        return;
    }
    const std::string pdf = Scratch() + "teachers.pdf";
    const zem::gui::PrintDialogHook dialog = zem::gui::SetPrintDialogHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    const zem::MessageHook answer = zem::SetMessageHook([](const zem::MessageRequest&) { return zem::IDYES; });
    WindowGaps gaps;
    double longestGap = 0, wall = 0, cpu = 0;
    int pages = 0;
    for (auto _ : state) {
        WeekPageLayout().TableLayout = tableLayout;
        WeekPageLayout().TitleFormat = "%NAME%";
        CTaskPrintSheet sheet(nullptr, task);
        sheet.AddGroup(MakeTableGroup(*task, TABLE_TEACHER, "教师课表"));
        zem::RemoveFile(pdf);
        auto modal = zem::gui::SetModalHook([&](zem::gui::Dialog& shown) {
            auto* preview = dynamic_cast<CPrintPreviewDlg*>(&shown);
            if (!preview) {
                while (!shown.IsEnded())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                return;
            }
            ServeUntilCounted(*preview);
            pages = preview->GetPageCount();
            gaps.Start();
            preview->SendCommand(CPrintPreviewDlg::ID_PRINT);
            gaps.Stop();
            preview->EndDialog(zem::IDCANCEL);
        });
        sheet.ShowPreview(PREVIEW_PRINT, false);
        zem::gui::SetModalHook(modal);
        if (!zem::FileExists(pdf)) {
            state.SkipWithError("nothing printed");
            break;
        }
        longestGap = std::max(longestGap, gaps.LongestGapMs());
        wall += gaps.WallMs();
        cpu += gaps.CpuMs();
        state.SetIterationTime(gaps.WallMs() / 1000);
    }
    zem::SetMessageHook(answer);
    zem::gui::SetPrintDialogHook(dialog);
    const double runs = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["print_ms"] = wall / runs;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["thread_cpu_ms"] = cpu / runs;
    state.counters["pages"] = pages;
    WeekPageLayout().SetDefaults();
}
void BM_PrintL240TeachersSixAPage(benchmark::State& state) { PrintTeachers(state, FilledSchool("L240"), 4); }
void BM_PrintL240TeachersOneAPage(benchmark::State& state) { PrintTeachers(state, FilledSchool("L240"), 0); }
void BM_PrintMaltaTeachersSixAPage(benchmark::State& state)
{
    PrintTeachers(state, BenchSchoolNames().size() > 1 ? FilledSchool("malta-klikk") : nullptr, 4);
}
BENCHMARK(BM_PrintL240TeachersSixAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintL240TeachersOneAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintMaltaTeachersSixAPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// zem-print beside this program, in a process of its own; its JSON line goes to standard output.
void PrintWithTool(const std::string& folder, int perPage, bool colour)
{
    const std::string tool = ToolBesideThis("zem-print");
    const std::string out = folder + "classes-" + std::to_string(perPage) + (colour ? "-colour" : "") + ".pdf";
    std::string ini;
    if (colour) {
        ini = Scratch() + "colour.ini";
        zem::WriteFileAtomic(ini, "[WeekTable]\r\nNormalPrint=0\r\n");
    }
    const std::string command = "'" + tool + "' '" + L120TaskFile() + "' --kind class --per-page " +
                                std::to_string(perPage) + " --out '" + out + "'" +
                                (ini.empty() ? std::string() : " --ini '" + ini + "'") + " 2>/dev/null";
    std::printf("zem-print, %d a page%s: ", perPage, colour ? ", colour" : "");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0)
        std::printf("failed\n");
    else
        std::printf("  the whole process, opening L120 too: %.2f s\n", seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string keep;
    if (argc >= 3 && std::string(argv[argc - 2]) == "--keep") {
        keep = argv[argc - 1];
        if (keep.back() != '/')
            keep += '/';
        argc -= 2;
    }
    TimedApplication application(argc, argv);
    zem::MakeFolder(Scratch());
    zem::SetUserFolderHook([](zem::UserFolderKind) { return Scratch(); });
    CAppContext::Create(Scratch() + "zem.ini");
    if (BenchSchoolNames().size() > 1)
        for (const int tableLayout : {0, 4})
            benchmark::RegisterBenchmark(tableLayout == 0 ? "BM_PreviewStepsMaltaOneAPage" : "BM_PreviewStepsMaltaSixAPage",
                                         PreviewSteps, std::string("malta-klikk"), tableLayout)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CAppContext::Free();
    const std::string folder = keep.empty() ? Scratch() : keep;
    PrintWithTool(folder, 1, false);
    PrintWithTool(folder, 4, false);
    PrintWithTool(folder, 1, true);
    zem::RemoveFolder(Scratch());
    return 0;
}
