#pragma once
// Printing under its progress window in tests: a latch that holds the printing worker at the start
// of a page, and serving the window until the printout has ended.
#include "app/controls/PrintProgressDlg.h"

#include <QApplication>
#include <QTest>

#include <atomic>
#include <string>
#include <vector>

// Holds the printing worker at the start of page `page` (before 取消 is looked at) until released;
// released when it goes, so that no worker is left waiting.
class PrintPageLatch {
public:
    explicit PrintPageLatch(int page)
        : m_previous(CPrintProgressDlg::SetPageHook([this, page](int begun) {
              if (begun != page)
                  return;
              m_held = true;
              m_held.notify_all();
              m_released.wait(false);
          }))
    {
    }
    ~PrintPageLatch()
    {
        Release();
        CPrintProgressDlg::SetPageHook(std::move(m_previous));
    }
    PrintPageLatch(const PrintPageLatch&) = delete;
    PrintPageLatch& operator=(const PrintPageLatch&) = delete;

    void WaitHeld() const { m_held.wait(false); }
    void Release()
    {
        m_released = true;
        m_released.notify_all();
    }

private:
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_released{false};
    CPrintProgressDlg::PageHook m_previous;
};

// Serves the window's events until the progress window has closed itself; the status texts it
// showed, in turn.
inline std::vector<std::string> ServePrintProgress(CPrintProgressDlg& progress)
{
    std::vector<std::string> shown;
    const auto note = [&] {
        const std::string text = progress.GetDlgItemText(CPrintProgressDlg::IDC_STATUS);
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
    };
    note();
    while (!progress.IsEnded()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        note();
    }
    return shown;
}
