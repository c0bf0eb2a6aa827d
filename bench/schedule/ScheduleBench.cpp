// zem-schedule: runs the scheduling engine headless over a task with fixed seeds, each run on a
// fresh copy of the task folder, and prints one JSON object per run: the result, the time split,
// the quality of the timetables and what the validator finds.
//
//   zem-schedule TASKFILE [--seed N] [--seeds A-B] [--tries N] [--later-tries N] [--keep DIR] [--callback]
//                [--no-repair] [--no-again] [--fixed-clock] [--why] [--stop-at N] [--full-disk-at N]
//
// --callback runs the program's post-run passes from the engine's callback, as the program does.
// --no-repair leaves out the repair of the best try that the callback makes after the last try, to
// compare with the passes as they were before it.
// --no-again keeps a run a few lessons short from going again, to measure what going again costs.
// --fixed-clock stamps every report with one fixed time, so that runs can be compared byte for byte.
// --why prints to stderr, for each lesson a run left, its class's free periods and what stands there.
// For the tests of --keep: --stop-at N ends the process as a kill would (exit status 9) at the Nth
// step where a file or folder is about to be written or made, or a folder moved or removed;
// --full-disk-at N fails that write and every later one as a full disk does.
#include "core/Core.h"
#include "PlacedLessons.h"
#include "TaskPaths.h"
#include "WhyLost.h"

#include "app/taskhelper/TaskHelperCallback.h"
#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "base/StagedTask.h"
#include "base/TaskFolder.h"
#include "platform/Files.h"
#include "platform/Hooks.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Posts go nowhere.
class NullTarget : public zem::MessageTarget {
public:
    zem::LRESULT Send(unsigned, zem::WPARAM, zem::LPARAM) override { return 0; }
    bool Post(unsigned, zem::WPARAM, zem::LPARAM) override { return true; }
    bool PostText(unsigned, zem::WPARAM, std::string) override { return true; }
};

struct Options {
    std::string taskFile;
    std::uint64_t firstSeed = 1;
    std::uint64_t lastSeed = 1;
    int tries = 50;
    int laterTries = CoreRunOptions{}.laterTries;
    std::string keep;
    bool callback = false;
    bool repair = true;
    bool fixedClock = false;
    bool why = false;
    long stopAt = 0;
    long fullDiskAt = 0;
    bool goAgain = true;
};

// CPU time of the whole process: runs are made one after the other, and on a shared machine it
// varies far less than the wall clock.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

double Number(const CWeekCount& count) { return count.GetWholeCount() + (count.HasHalfNode() ? 0.5 : 0.0); }

// Quality of the committed timetables.
struct Quality {
    int crowdedPlanDays = 0;     // plan-days with more than one lesson outside blocks
    int consecutiveDayPlans = 0; // plans of 2-3 lessons with two of them on neighbouring days
    int smallPlans = 0;          // plans of 2-3 lessons
    double mainForenoonShare = 0;
};

Quality Measure(CScheduleTask& task)
{
    Quality quality;
    const CSchoolStructure& week = task.GetSchoolStructure();
    std::vector<CCourseInfo*> courses;
    task.GetFullCourseList(courses);
    int mainLessons = 0;
    int mainForenoon = 0;
    for (const CCourseInfo* course : courses) {
        const CCourseTable& table = course->GetTable(false);
        const bool blocks = course->GetContinuousNodes() > 1;
        std::vector<int> dayOrders;
        for (int day = 0; day < zem::kDayCount; ++day) {
            if (!week.IsDayInUse(day))
                continue;
            int outside = 0;
            int lessons = 0;
            for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
                int run = 0;
                for (int section = 0; section <= zem::kSectionCount; ++section) {
                    if (section < zem::kSectionCount && table.IsUsed(day, segment, section)) {
                        ++run;
                        continue;
                    }
                    // A run of two or more is a block for a plan that has blocks.
                    if (!(blocks && run >= 2))
                        outside += run;
                    lessons += run;
                    if (course->GetType() == COURSE_TYPE_PLAN && course->IsMainCourse()) {
                        mainLessons += run;
                        if (segment == 0)
                            mainForenoon += run;
                    }
                    run = 0;
                }
            }
            quality.crowdedPlanDays += outside > 1;
            if (lessons > 0)
                dayOrders.push_back(week.GetWeekOrderByNumber(day));
        }
        const int weekly = course->GetWeekCount().GetWholeCount() + (course->GetWeekCount().HasHalfNode() ? 1 : 0);
        if (weekly >= 2 && weekly <= 3) {
            ++quality.smallPlans;
            bool neighbours = false;
            for (std::size_t i = 1; i < dayOrders.size(); ++i)
                neighbours = neighbours || dayOrders[i] - dayOrders[i - 1] == 1;
            quality.consecutiveDayPlans += neighbours;
        }
    }
    quality.mainForenoonShare = mainLessons > 0 ? static_cast<double>(mainForenoon) / mainLessons : 0;
    return quality;
}

bool ParseSeeds(const std::string& text, Options& options)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos)
        return false;
    char* end = nullptr;
    options.firstSeed = std::strtoull(text.c_str(), &end, 10);
    options.lastSeed = std::strtoull(text.c_str() + dash + 1, &end, 10);
    return options.firstSeed <= options.lastSeed;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            options.firstSeed = options.lastSeed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seeds" && hasValue) {
            if (!ParseSeeds(argv[++i], options))
                return false;
        } else if (arg == "--tries" && hasValue) {
            options.tries = std::atoi(argv[++i]);
            if (options.tries < 1)
                return false;
        } else if (arg == "--later-tries" && hasValue) {
            options.laterTries = std::atoi(argv[++i]);
            if (options.laterTries < 0)
                return false;
        } else if (arg == "--keep" && hasValue) {
            options.keep = argv[++i];
        } else if (arg == "--callback") {
            options.callback = true;
        } else if (arg == "--no-again") {
            options.goAgain = false;
        } else if (arg == "--no-repair") {
            options.repair = false;
        } else if (arg == "--why") {
            options.why = true;
        } else if (arg == "--fixed-clock") {
            options.fixedClock = true;
        } else if ((arg == "--stop-at" || arg == "--full-disk-at") && hasValue) {
            (arg == "--stop-at" ? options.stopAt : options.fullDiskAt) = std::atol(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && options.taskFile.empty()) {
            options.taskFile = arg;
        } else {
            return false;
        }
    }
    return !options.taskFile.empty();
}

// Whether the steps --stop-at and --full-disk-at count have begun: after the first run's clean-up,
// so that a step's number does not hang on what earlier runs left.
std::atomic<bool> g_countSteps{false};

// What a kept run's folder holds besides the task: a later run with the same --keep replaces only
// a folder that carries it.
constexpr const char* kKeptMarker = ".zem-kept-run";

// A run kept before may give way to the next; anything else in the place stays, and the run is not kept.
bool IsKeptRun(const std::string& place, std::string& error)
{
    if (zem::RealFolderExists(place) && zem::FileExists(TaskFolder(place).Path() + kKeptMarker))
        return true;
    error = "there is a folder of the name that no run of zem-schedule kept: left as it is";
    return false;
}

// Where a run works: a temporary folder, or the staging folder of its kept place, which takes the
// place whole only once the run saved and its task reads back (as a new task is saved). A run kept
// before stays in the place until then and goes only once the new one stands there, so that a run
// killed or a disk full on the way leaves the old run or the new one whole, and beside it only what
// the next run clears.
class RunFolder {
public:
    RunFolder(const Options& options, std::uint64_t seed)
    {
        if (!options.keep.empty())
            m_place = TaskFolder(options.keep).Path() + "seed-" + std::to_string(seed);
    }
    ~RunFolder()
    {
        if (m_staged.IsActive())
            m_staged.Discard();
        else if (m_place.empty() && !m_folder.empty())
            zem::RemoveFolder(m_folder);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes the folder and copies the task into it; false, having said why, when it cannot.
    bool Make(const std::string& taskFile)
    {
        std::string error;
        if (m_place.empty()) {
            char pattern[] = "/tmp/zem-schedule-XXXXXX";
            if (!mkdtemp(pattern)) {
                std::fprintf(stderr, "zem-schedule: no temporary folder\n");
                return false;
            }
            m_folder = std::string(pattern) + "/";
            g_countSteps = true;
        } else if (!MakeStaging(error)) {
            std::fprintf(stderr, "zem-schedule: cannot keep the run in %s: %s\n", m_place.c_str(), error.c_str());
            return false;
        }
        // A staging folder takes the task's parts only, as a backup copies them: nothing of the
        // folder's own (a marker of staging or of a backup) may pose as the staging folder's.
        if (m_place.empty() ? zem::CopyFolder(FolderOf(taskFile), m_folder, &error) != 0 : !CopyTask(taskFile, error)) {
            std::fprintf(stderr, "zem-schedule: cannot copy the task folder to %s: %s\n", m_folder.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    // The folder the run works in.
    const std::string& Folder() const { return m_folder; }
    // Where the run is found after it: the kept place, or the temporary folder.
    std::string Shown() const { return m_place.empty() ? m_folder : TaskFolder(m_place).Path(); }
    // Puts a kept run whose timetables were saved in its place; a run not saved is not kept, and
    // the run kept before stays.
    bool Keep(bool saved)
    {
        if (!m_staged.IsActive())
            return true;
        std::string error;
        if (!saved) {
            m_staged.Discard();
            return false;
        }
        if (!zem::WriteFileAtomic(m_folder + kKeptMarker, "zem-schedule\n", &error) || !m_staged.PutInPlace(true, error)) {
            std::fprintf(stderr, "zem-schedule: the run was not kept in %s: %s\n", m_place.c_str(), error.c_str());
            m_staged.Discard();
            return false;
        }
        return true;
    }

private:
    bool CopyTask(const std::string& taskFile, std::string& error) const
    {
        TaskFolder::CopyReport copy = TaskFolder(FolderOf(taskFile)).CopyInto(m_folder, taskFile, NameOf(taskFile));
        error = copy.error;
        return copy.ok;
    }

    bool MakeStaging(std::string& error)
    {
        const std::string parent = FolderOf(m_place);
        if (!zem::MakeFolder(parent, &error))
            return false;
        TaskFolder::CleanStaging(parent, NameOf(m_place));
        g_countSteps = true;
        if (!m_staged.Begin(m_place, error, IsKeptRun))
            return false;
        m_folder = m_staged.Folder();
        return true;
    }

    std::string m_place;  // the kept run's folder, without a trailing '/'; empty for no --keep
    std::string m_folder;
    StagedTask m_staged;
};

// One run on a fresh copy of the task folder; false when the copy or the task cannot be opened or
// the run's final save failed.
bool RunOnce(const Options& options, std::uint64_t seed)
{
    RunFolder runFolder(options, seed);
    if (!runFolder.Make(options.taskFile))
        return false;
    const std::string folder = runFolder.Folder();
    const std::string taskFile = folder + NameOf(options.taskFile);

    bool opened = false;
    bool saved = false;
    {
        CScheduleTask task;
        opened = task.Open(taskFile);
        if (opened) {
            const PlanCountSnapshot counts = CaptureCounts(task);
            NullTarget target;
            CCore core(task);
            CoreRunOptions runOptions;
            runOptions.seed = seed;
            runOptions.tries = options.tries;
            runOptions.laterTries = options.laterTries;
            runOptions.goAgain = options.goAgain;
            runOptions.pauses = false;
            core.Init(&target);
            core.SetOptions(runOptions);
            if (options.callback) {
                CoreCallback passes = MakeTaskHelperCallback(task, core.GetStopFlag());
                if (!options.repair)
                    passes = [passes](TRY_SWAP_TYPE type, CAutoRange* range) {
                        if (!IsRepairKind(type))
                            passes(type, range);
                    };
                core.SetCallback(std::move(passes));
            }
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds();
            core.Start();
            core.Wait();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
            const CoreRunStats& stats = core.GetStats();

            ScheduleValidation validation = ValidateSchedule(task);
            validation.Append(CompareCounts(counts, task));
            if (stats.code != 2)
                validation.Append(CompareWithReopened(task, taskFile));
            for (const ScheduleViolation& violation : validation.Violations())
                std::fprintf(stderr, "seed %llu: [%s] %s\n", static_cast<unsigned long long>(seed),
                             ScheduleCheckName(violation.check), violation.text.c_str());
            const Quality quality = Measure(task);
            const PlacedLessons placed = CountPlacedLessons(task);
            // A stopped run saves nothing; every other run must have saved both files.
            saved = !stats.saveFailed;

            std::printf("{\"seed\": %llu, \"callback\": %s, \"code\": %d, \"tries\": %d, \"later_tries\": %d, \"runs_again\": %d, \"best_try\": %d, \"lost\": %g, "
                        "\"seconds\": %.4f, \"cpu_seconds\": %.4f, \"seconds_per_try\": %.5f, \"seconds_check\": %.4f, "
                        "\"seconds_place\": %.4f, \"seconds_callback\": %.4f, \"seconds_repair\": %.4f, \"seconds_save\": %.4f, "
                        "\"crowded_plan_days\": %d, \"consecutive_day_plans\": %d, \"plans_of_2_3\": %d, "
                        "\"main_forenoon_share\": %.4f, \"lessons\": %g, \"placed\": %g, \"split_blocks\": %d, "
                        "\"split_plans\": %d, \"violations\": %zu, \"save_failed\": %s, \"folder\": %s, \"report\": %s}\n",
                        static_cast<unsigned long long>(seed), options.callback ? "true" : "false", stats.code, stats.tries, stats.laterTries, stats.runsAgain, stats.bestTry,
                        Number(stats.lost), seconds, cpuSeconds, stats.tries > 0 ? seconds / (stats.tries + stats.laterTries) : 0.0, stats.secondsCheck,
                        stats.secondsPlace, stats.secondsCallback, stats.secondsRepair, stats.secondsSave, quality.crowdedPlanDays,
                        quality.consecutiveDayPlans, quality.smallPlans, quality.mainForenoonShare, placed.lessons, placed.placed,
                        placed.splitBlocks, placed.splitPlans, validation.Count(),
                        saved ? "false" : "true", Json(runFolder.Shown()).c_str(), Json(task.GetLastReportInfo().GetReportInfo()).c_str());
            std::fflush(stdout);
            if (options.why)
                why::Print(task, stderr);
        }
    }
    if (!opened)
        std::fprintf(stderr, "zem-schedule: cannot open the task %s\n", taskFile.c_str());
    else if (!saved)
        std::fprintf(stderr, "zem-schedule: seed %llu: the run's timetables or report were not saved\n",
                     static_cast<unsigned long long>(seed));
    const bool kept = runFolder.Keep(opened && saved);
    return opened && saved && kept;
}


// Counts the steps of writing files and of moving folders once a run cleared what earlier runs left,
// and stops or fails them as the options ask.
void InjectFaults(const Options& options)
{
    static long stopAt = 0;
    static long fullDiskAt = 0;
    stopAt = options.stopAt;
    fullDiskAt = options.fullDiskAt;
    auto step = [](const std::string& what) {
        static std::atomic<long> steps{0};
        if (!g_countSteps)
            return 0L;
        const long n = ++steps;
        if (n == stopAt) {
            std::fprintf(stderr, "zem-schedule: stopped at step %ld: %s\n", n, what.c_str());
            std::_Exit(9);
        }
        return n;
    };
    if (stopAt > 0)
        TaskFolder::SetKillHookForTesting([step](const std::string& at) {
            step(at);
            return false;
        });
    if (stopAt > 0 || fullDiskAt > 0)
        zem::SetFileWriteFaultHook([step](const std::string& path) {
            const long n = step(path);
            return fullDiskAt > 0 && n >= fullDiskAt ? ENOSPC : 0;
        });
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: zem-schedule TASKFILE [--seed N] [--seeds A-B] [--tries N] [--later-tries N] [--keep DIR] [--callback] "
                             "[--no-repair] [--no-again] [--fixed-clock] [--why] [--stop-at N] [--full-disk-at N]\n");
        return 2;
    }
    // Messages for the user go to standard error.
    zem::SetMessageHook([](const zem::MessageRequest& request) {
        std::fprintf(stderr, "zem-schedule: %s\n", request.text.c_str());
        return static_cast<int>(zem::IDOK);
    });
    InjectFaults(options);
    if (options.fixedClock)
        zem::SetClockHook([] { return zem::LocalTime{2000, 1, 3, 8, 0, 0, 0, 1}; });
    // The task's whole folder is copied for each run: make sure it is one.
    if (!zem::FileExists(options.taskFile)) {
        std::fprintf(stderr, "zem-schedule: no task file %s\n", options.taskFile.c_str());
        return 1;
    }
    int failures = 0;
    for (std::uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed)
        failures += !RunOnce(options, seed);
    return failures == 0 ? 0 : 1;
}
