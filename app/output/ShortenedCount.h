#pragma once
// The count of the lessons a print job prints in part, page by page, made on a worker so that the
// preview never waits for the whole job. The window asks for a count of its layout as it stands; a
// newer request replaces one not finished, which the worker gives up before its next page; the
// worker posts WM_PRINT_PAGES_COUNTED with the request's number once a count is done, and the
// window takes it. The sheet's tables must outlive the counter.
#include "app/controls/WorkerThread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CPageLayout;
class CPrintSheet;

namespace zem {
class MessageTarget;
}

class CShortenedCount {
public:
    CShortenedCount(const CPrintSheet& sheet, zem::MessageTarget* notify);
    // Stops the worker at its next page and joins it.
    ~CShortenedCount();
    CShortenedCount(const CShortenedCount&) = delete;
    CShortenedCount& operator=(const CShortenedCount&) = delete;

    // On the window's thread: counts the job's pages again, with a copy of the sheet's layout as it
    // is now. The request's number.
    int Request(bool temporary);
    // On the window's thread, at WM_PRINT_PAGES_COUNTED: the count of request `number`, by page, when
    // it is the last request made; false for an older one.
    bool Take(int number, std::vector<int>& shortened);

private:
    struct Job {
        int number = 0;
        std::unique_ptr<CPageLayout> layout;
        int pageCount = 0;
        bool temporary = false;
    };
    void Work();

    const CPrintSheet& m_sheet;
    zem::MessageTarget* m_notify;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Job> m_pending;  // guarded by m_mutex
    int m_countedNumber = 0;         // guarded by m_mutex, with m_counted
    std::vector<int> m_counted;
    std::atomic<int> m_latest{0};  // the last request's number
    CWorkerThread m_worker;
};
