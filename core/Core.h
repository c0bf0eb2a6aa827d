#pragma once
// The automatic scheduling engine: places every weekly lesson of a task's range on its own worker
// thread, reports progress to a message target and writes the best try back into the task.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/WeekCount.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"

class CScheduleTask;
class CCourseInfo;
class CCoreEngine;

enum TRY_SWAP_TYPE {
    // After a try that left lessons unplaced and may still become the best: the engine counts what
    // the callback never places (LostLessonsPlaceableSingly, combined classes) as lost whatever it does.
    TRY_SWAP_LOST = 0,
    TRY_SWAP_IMPROVE = 1,   // a new best try, before it is saved
    TRY_SWAP_RELAXED = 2,   // right after 1
    TRY_SWAP_REPAIR = 3,    // once after the last try, on the best try, when it still lost lessons
    // Where later tries follow, 3 comes in two halves on the best try: its rounds before the later
    // tries, its walks after them, only when the best later try's repair did not place every lesson.
    TRY_SWAP_REPAIR_ROUNDS = 4,
    TRY_SWAP_REPAIR_WALKS = 5,
};

// Whether the kind is the repair after the last try, whole or one of its halves.
inline bool IsRepairKind(TRY_SWAP_TYPE kind)
{
    return kind == TRY_SWAP_REPAIR || kind == TRY_SWAP_REPAIR_ROUNDS || kind == TRY_SWAP_REPAIR_WALKS;
}

// What a run covers.
class CAutoRange {
public:
    CAutoRange() = default;
    virtual ~CAutoRange() = default;

    void SetClass(const std::vector<std::string>& classIds) { m_classIds = classIds; }
    void SetType(bool mr, bool common, bool ss)
    {
        has_mr = mr;
        has_common = common;
        has_ss = ss;
    }
    bool hasClass(const std::string& classId) const;
    bool IsCourseIn(const CCourseInfo* course) const;
    std::string GetFirstClassId() const { return m_classIds.empty() ? std::string() : m_classIds.front(); }
    int GetClassCount() const { return static_cast<int>(m_classIds.size()); }
    const std::vector<std::string>& GetClassIds() const { return m_classIds; }
    bool IsTypeNull() const { return !has_mr && !has_common && !has_ss; }
    bool IsTypeFull() const { return has_mr && has_common && has_ss; }
    bool hasMR() const { return has_mr; }
    bool hasCommon() const { return has_common; }
    bool hasSS() const { return has_ss; }

private:
    std::vector<std::string> m_classIds;
    bool has_mr = true;
    bool has_common = true;
    bool has_ss = true;
};

// Called on the engine's thread; see TRY_SWAP_TYPE. Bind what it needs (the task, the run's stop
// flag from CCore::GetStopFlag) when it is made.
using CoreCallback = std::function<void(TRY_SWAP_TYPE, CAutoRange*)>;

// The numbers of one finished try, for observers.
struct CoreTryInfo {
    int index = 0;
    CWeekCount automaticLoss;  // lessons the placing left
    CWeekCount finalLoss;      // after the lost-lesson callback; the automatic loss where it was not asked
    bool best = false;         // became the best try
};

// Options for tests and benchmarks only; the defaults are the program's behaviour.
struct CoreRunOptions {
    std::optional<std::uint64_t> seed;  // default: the clock
    int tries = 50;
    // Tries after them while the repair of the best one still leaves lessons, each placing the plans
    // the one before it left earlier; only in runs with the post-run passes.
    int laterTries = 20;
    bool goAgain = true;  // a run a few lessons short may go again (off: to measure what that costs)
    bool pauses = true;  // the short pauses that let a person read the status line
    std::optional<int> pauseMs;  // each pause's length, when not the program's own
    std::function<void(const CoreTryInfo&)> observer;  // called on the engine's thread after each try
    std::function<void()> beforeSave;  // called on the engine's thread as the final save begins
    // Called on the engine's thread after each report of the repair's progress (CCore::ReportRepair).
    std::function<void(int percent, int lessonsLost)> repairObserver;
};

// The result code of a run refused: see CoreRunStats::code.
constexpr int kRunRefused = 4;

// What a finished run did; filled when the worker ends.
struct CoreRunStats {
    // The result code sent with wParam 3; 0 when stopped, kRunRefused when the result broke what a
    // run must keep and was not saved (the task in memory then holds it: the caller reopens the
    // task from its files, which the run left as they were).
    int code = 0;
    std::string refusal;  // with kRunRefused: the user's message naming what the result would break
    bool stopped = false;
    int tries = 0;       // tries made of the run's `tries`
    int laterTries = 0;  // later tries made
    int runsAgain = 0;   // goes of the whole run after the first, for a result a few lessons short
    int bestTry = -1;    // in the go kept, counting the later tries after the others
    CWeekCount lost;     // lessons left unplaced by the best try, after the callback
    bool saveFailed = false;
    double secondsCheck = 0;
    double secondsPlace = 0;
    double secondsCallback = 0;  // the repair's time included
    double secondsRepair = 0;
    double secondsSave = 0;
};

class CCore {
public:
    explicit CCore(CScheduleTask& task);
    virtual ~CCore();  // stops and joins a run still going
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    void Init(zem::MessageTarget* window);
    void SetRange(CAutoRange* range);
    void SetCallback(CoreCallback callback);
    void SetOptions(const CoreRunOptions& options);
    // Starts the worker; nothing before Init, nothing while a run is going.
    void Start();
    // Stops the worker cooperatively and joins it.
    void Cancel();
    // Asks the worker to stop and returns at once; a window waits for IsRunning to turn false.
    void RequestStop();
    void Free();
    // Blocks until the run's worker has ended (returns at once when none runs).
    void Wait();
    bool IsRunning() const;
    // Set while a stop is asked; callbacks poll it between steps.
    const std::atomic<bool>& GetStopFlag() const;
    // From the callback's repair of the best try, on the run's thread: how far it is (0-100) and
    // the lessons still lost; the window's bar and status line follow it.
    void ReportRepair(int percent, int lessonsLost);
    const CoreRunStats& GetStats() const;

protected:
    CScheduleTask& GetTask() { return m_task; }

private:
    CScheduleTask& m_task;
    std::unique_ptr<CCoreEngine> m_engine;
};

