/*
 * Counts the lessons a print job prints in part, on one worker fed through a single pending slot.
 * Request replaces the slot with a numbered job holding a cloned layout, and wakes or starts the
 * worker. The worker counts page by page, stores the result with its number under m_mutex, then
 * posts a message. Take hands back the result only while its number is still the newest. m_latest
 * is read without the lock by the worker's give-up check.
 */
#include "app/output/ShortenedCount.h"

#include "app/output/PageLayout.h"
#include "app/output/PrintSheet.h"
#include "platform/WindowMessages.h"

CShortenedCount::CShortenedCount(const CPrintSheet& sheet, zem::MessageTarget* notify)
    : m_sheet(sheet), m_notify(notify)
{
    // The worker may be waiting for a job: a stop wakes it. Taking the lock first means the worker
    // either sees the flag before it waits or is already waiting when woken.
    m_worker.SetStopHook([this] {
        { const std::lock_guard<std::mutex> lock(m_mutex); }
        m_wake.notify_all();
    });
}

CShortenedCount::~CShortenedCount()
{
    m_worker.StopAndWait();
}

int CShortenedCount::Request(bool temporary)
{
    auto job = std::make_unique<Job>();
    // Numbers start at 1 because m_latest starts at 0. The load and the later store are separate
    // steps, so requests must all come from the window's thread.
    job->number = m_latest.load() + 1;
    // The clone lets the worker read a layout that the window can no longer change under it.
    job->layout = m_sheet.GetPageLayout().Clone();
    job->pageCount = m_sheet.GetPageCount();
    job->temporary = temporary;
    const int number = job->number;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A pending job the worker has not taken yet is dropped, so only the newest is ever
        // counted.
        m_pending = std::move(job);
        // Stored under the same lock as the job, so a worker that takes this job already sees it
        // as latest and does not give up at once.
        m_latest.store(number);
    }
    m_wake.notify_all();
    if (!m_worker.HasThread())
        m_worker.Start([this] { Work(); });
    return number;
}

bool CShortenedCount::Take(int number, std::vector<int>& shortened)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // After requests 3 and 4, a message for 3 returns false even if count 3 finished.
    if (number != m_latest.load() || number != m_countedNumber)
        return false;
    // Clearing afterwards leaves m_counted empty, so a second Take of the same number returns true
    // with an empty list.
    shortened = std::move(m_counted);
    m_counted.clear();
    return true;
}

void CShortenedCount::Work()
{
    const std::atomic<bool>& stop = m_worker.StopFlag();
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate covers spurious wake-ups and a notify sent before the worker began
            // waiting.
            m_wake.wait(lock, [&] { return stop.load() || m_pending; });
            if (stop.load())
                return;
            job = std::move(m_pending);
        }
        bool gaveUp = false;
        std::vector<int> shortened =
            m_sheet.ShortenedLessonsOn(*job->layout, 1, job->pageCount, job->temporary, [&] {
                gaveUp = stop.load() || m_latest.load() != job->number;
                return gaveUp;
            });
        if (gaveUp)
            continue;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_counted = std::move(shortened);
            m_countedNumber = job->number;
        }
        // Posted after the lock is released; the number lets Take reject a result that a newer
        // request has outdated.
        zem::PostMessage(m_notify, WM_PRINT_PAGES_COUNTED, static_cast<zem::WPARAM>(job->number), 0);
    }
}
