// The engine's facade, its run thread and the messages it posts.
#include "core/Core.h"

#include "core/Engine.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>

// ---- CAutoRange

bool CAutoRange::hasClass(const std::string& classId) const
{
    // The class ids are compared without regard to case; an empty list matches nothing.
    for (const std::string& id : m_classIds)
        if (zem::EqualsNoCase(id, classId))
            return true;
    return false;
}

bool CAutoRange::IsCourseIn(const CCourseInfo* course) const
{
    if (!course)
        return false;
    // Only these three course types can be excluded by the range's switches. Any other type is
    // decided by its class alone.
    switch (course->GetType()) {
    case COURSE_TYPE_PLAN:
        if (!has_common)
            return false;
        break;
    case COURSE_TYPE_MORNING_READING:
        if (!has_mr)
            return false;
        break;
    case COURSE_TYPE_SELF_STUDY:
        if (!has_ss)
            return false;
        break;
    }
    return hasClass(course->GetClassId());
}

// ---- CCore

CCore::CCore(CScheduleTask& task) : m_task(task), m_engine(std::make_unique<CAutoScheduler>()) {}

CCore::~CCore()
{
    // The forwarders below do nothing while m_engine is empty.
    if (m_engine)
        m_engine->Free();
}

void CCore::Init(zem::MessageTarget* window)
{
    if (m_engine)
        m_engine->Init(window, &m_task);
}

void CCore::SetRange(CAutoRange* range)
{
    if (m_engine)
        m_engine->SetRange(range);
}

void CCore::SetCallback(CoreCallback callback)
{
    if (m_engine)
        m_engine->SetCallback(std::move(callback));
}

void CCore::SetOptions(const CoreRunOptions& options)
{
    if (m_engine)
        m_engine->SetOptions(options);
}

void CCore::Start()
{
    if (m_engine)
        m_engine->Start();
}

void CCore::Cancel()
{
    if (m_engine)
        m_engine->Cancel();
}

void CCore::RequestStop()
{
    if (m_engine)
        m_engine->RequestStop();
}

void CCore::Free()
{
    if (m_engine)
        m_engine->Free();
}

void CCore::Wait()
{
    if (m_engine)
        m_engine->Wait();
}

bool CCore::IsRunning() const { return m_engine && m_engine->IsRunning(); }

const std::atomic<bool>& CCore::GetStopFlag() const { return m_engine->GetStopFlag(); }

void CCore::ReportRepair(int percent, int lessonsLost) { m_engine->ReportRepair(percent, lessonsLost); }

const CoreRunStats& CCore::GetStats() const { return m_engine->GetStats(); }

// ---- CTeacherWeekCountMap

void CTeacherWeekCountMap::Build(const CScheduleTask& task)
{
    m_map.clear();
    std::vector<const CCombineClass*> counted;
    bool anyNotMain = false;
    // The courses are walked in list order, adding each teacher's week counts. A combined class's
    // courses count once: the first course met for it adds, and its later courses are skipped.
    for (const CCourseInfo* course : ObjectsInOrder<CCourseInfo>(task.GetCourseInfoList())) {
        anyNotMain = anyNotMain || !course->IsMainCourse();
        // A combined lesson is one lesson for its teacher, whichever class it is counted under.
        if (const CCombineClass* combined = task.GetCC(course->GetId())) {
            bool seen = false;
            for (const CCombineClass* c : counted)
                seen = seen || c == combined;
            if (seen)
                continue;
            counted.push_back(combined);
        }
        m_map[course->GetTeacherId()].total += course->GetWeekCount();
    }
    const int days = task.GetSchoolStructure().GetWeekDayCount();
    if (days > 0) {
        for (auto& [id, record] : m_map) {
            const int whole = record.total.GetWholeCount();
            // The limit is the whole lessons spread over the week's days, rounded up, plus one for
            // a half lesson. For example, 7 whole lessons on 5 days give (7+4)/5 = 2, or 3 with a
            // half lesson.
            record.perDayLimit = (whole + days - 1) / days + (record.total.HasHalfNode() ? 1 : 0);
        }
    }
    // Sorting by main type is on only when the setting asks for it and at least one course is not
    // a main one.
    m_sortByMainType = task.GetTaskSetting().GetSortByMainCourseType() && anyNotMain;
}

int CTeacherWeekCountMap::GetPerDayLimit(const std::string& teacherId) const
{
    const Record* record = Find(teacherId);
    // A teacher with no counted course has a limit of 0.
    return record ? record->perDayLimit : 0;
}

const CTeacherWeekCountMap::Record* CTeacherWeekCountMap::Find(const std::string& teacherId) const
{
    auto it = m_map.find(teacherId);
    return it == m_map.end() ? nullptr : &it->second;
}

// ---- CCoreEngine

CCoreEngine::~CCoreEngine() { Cancel(); }

void CCoreEngine::Init(zem::MessageTarget* window, CScheduleTask* task)
{
    m_window = window;
    m_task = task;
    // Start checks this flag, so without a task no run begins.
    m_ready = task != nullptr;
}

void CCoreEngine::Start()
{
    // A second Start while a run is going, or before Init has given a task, does nothing. The
    // finished worker is joined first, because assigning to a still joinable std::thread ends the
    // program. m_running is set before the thread exists, so IsRunning is true as soon as Start
    // returns.
    if (!m_ready || m_running.load())
        return;
    Join();  // the worker of a finished run
    m_stop = false;
    m_stats = CoreRunStats();
    m_lastPercent = -1;
    m_running = true;
    m_thread = std::thread([this] { Worker(); });
}

void CCoreEngine::RequestStop()
{
    // The flag is set first, and the notify is made under the pause mutex. A Pause that is between
    // testing Stopped and starting to wait therefore cannot miss the wake-up.
    m_stop = true;
    std::lock_guard<std::mutex> lock(m_pauseMutex);
    m_wake.notify_all();
}

void CCoreEngine::Cancel()
{
    RequestStop();
    // The run's own thread (a callback, an observer, a message target) can only ask.
    if (OnWorker())
        return;
    Join();
}

void CCoreEngine::Wait()
{
    if (OnWorker())
        return;
    Join();
}

void CCoreEngine::Join()
{
    // The mutex lets two threads call Cancel or Wait at once; only the first sees the thread as
    // joinable and joins it.
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

bool CCoreEngine::OnWorker() const { return m_worker.load() == std::this_thread::get_id(); }

void CCoreEngine::Worker()
{
    // Known before the first message, so that a receiver of it may stop the run; the thread's
    // handle may not be stored yet.
    m_worker = std::this_thread::get_id();
    using Clock = std::chrono::steady_clock;
    // A seed given in the options makes runs repeatable; otherwise the clock supplies one. Both
    // 32-bit halves feed the seed sequence.
    const std::uint64_t seed = m_options.seed ? *m_options.seed
                                              : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    m_random.seed(sequence);

    const auto start = Clock::now();
    m_task->InitReportInfo();
    m_teacherMap.Build(*m_task);
    const bool checked = CheckData();
    m_stats.secondsCheck = std::chrono::duration<double>(Clock::now() - start).count();
    // Run happens only if the data check passes and no stop came during the setup.
    if (checked && !Stopped())
        Run();
    m_stats.stopped = Stopped();
    // A stopped run always reports code 0, whatever Run left in the stats.
    if (m_stats.stopped)
        m_stats.code = 0;
    // The worker id is cleared before m_running drops, so a later Cancel from any thread joins
    // rather than returning early.
    m_worker = std::thread::id();
    m_running = false;
}

void CCoreEngine::PostStatus(const char* text)
{
    zem::PostText(m_window, WM_SCHEDULE_PROGRESS, 0, text);
}

void CCoreEngine::PostProgress(int percent, bool force)
{
    // One message per step of the bar, not per course; a phase's bar never goes back.
    if (percent < m_lastPercent || (percent == m_lastPercent && !force))
        return;
    m_lastPercent = percent;
    zem::PostMessage(m_window, WM_SCHEDULE_PROGRESS, 1, percent);
}

void CCoreEngine::StartPhase(const std::string& status)
{
    // The status first: the bar's new start belongs to the phase it names.
    PostStatus(status.c_str());
    // The reset to -1 lets the 0 below through even after a phase that reached 100.
    m_lastPercent = -1;
    PostProgress(0);
}

namespace {

// A repair's status line; without a count (lessonsLost < 0) until the repair reports one.
std::string RepairStatus(CCoreEngine::RepairPhase phase, bool again, int lessonsLost)
{
    using Phase = CCoreEngine::RepairPhase;
    // The again form takes precedence over every phase.
    const char* what = again                     ? "正在换一种方式补排未排上的课程"
                       : phase == Phase::LaterTry ? "正在补排重新排课未排上的课程"
                       : phase == Phase::KeptTry  ? "正在继续补排未排上的课程"
                                                  : "正在补排未排上的课程";
    if (lessonsLost < 0)
        return std::string(what) + "，请稍候...";
    return zem::Format("%s，还有 %d 节课未排，请稍候...", what, lessonsLost);
}

}  // namespace

void CCoreEngine::StartRepairProgress(RepairPhase phase)
{
    m_repairPhase = phase;
    // m_lastLost at -1 makes the first count ReportRepair receives differ from it, so that count
    // is always posted.
    m_repairAgain = false;
    m_lastLost = -1;
    StartPhase(RepairStatus(phase, false, -1));
}

void CCoreEngine::ReportRepair(int percent, int lessonsLost)
{
    // Only the bar is clamped; the observer below receives the percent exactly as reported.
    PostProgress(std::clamp(percent, 0, 100));
    if (lessonsLost != m_lastLost) {
        // More lessons lost than it said: the repair put back what it tried and goes another way;
        // its status says so rather than counting back up.
        m_repairAgain = m_repairAgain || (m_lastLost >= 0 && lessonsLost > m_lastLost);
        m_lastLost = lessonsLost;
        PostStatus(RepairStatus(m_repairPhase, m_repairAgain, lessonsLost).c_str());
    }
    if (m_options.repairObserver)
        m_options.repairObserver(percent, lessonsLost);
}

void CCoreEngine::PostResult(int code) { zem::PostMessage(m_window, WM_SCHEDULE_PROGRESS, 3, code); }

void CCoreEngine::Pause(int milliseconds)
{
    // Without the pauses option this returns at once. pauseMs, when set, overrides the caller's
    // length. The predicate is tested before waiting, so a run already stopped does not wait.
    if (!m_options.pauses)
        return;
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(m_options.pauseMs.value_or(milliseconds)),
                    [this] { return Stopped(); });
}

void CCoreEngine::CallBack(TRY_SWAP_TYPE kind)
{
    const auto start = std::chrono::steady_clock::now();
    // The time spent in the callback is added across calls, so the stats show the total time spent
    // outside the engine.
    m_callback(kind, m_range);
    m_stats.secondsCallback += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string CCoreEngine::MakeTitle() const
{
    if (!m_range)
        return {};
    auto& task = *m_task;
    // An empty title means no range was set, or the range holds every class with every kind of
    // plan.
    if (m_range->GetClassCount() == task.GetClassInfoList().GetCount() && m_range->IsTypeFull())
        return {};
    std::string kinds;
    if (m_range->IsTypeFull())
        kinds = "所有计划";
    else
        kinds = zem::Format("%s%s%s 计划", m_range->hasMR() ? "早读" : "", m_range->hasCommon() ? "常规" : "",
                            m_range->hasSS() ? "晚自习" : "");
    const std::string className = task.GetClassNameA(m_range->GetFirstClassId());
    // The title names the range's first class and adds the class count when there is more than
    // one.
    if (m_range->GetClassCount() == 1)
        return zem::Format("重排 %s 的 %s", className.c_str(), kinds.c_str());
    return zem::Format("重排 %s 等 %d 个班级的 %s", className.c_str(), m_range->GetClassCount(), kinds.c_str());
}
