#pragma once
// The window printing runs under: "正在打印第 %d 页，共 %d 页", a bar and 取消. The pages are drawn
// on a worker, so the window answers throughout; 取消 (or the close box) stops the printout at the
// next page boundary, and the window closes itself once the worker has ended. Printed timetables
// and printed lists both print this way.
#include "app/controls/WorkerThread.h"
#include "platform/gui/Dialog.h"

#include <functional>
#include <string>

class QProgressBar;

// What the printing work on the worker tells its window and asks of it.
class CPrintProgress {
public:
    virtual ~CPrintProgress() = default;
    // Before page `page` (from 1) of `count` is drawn: shows it, and answers false when 取消 was
    // clicked, so that the printout ends before this page.
    virtual bool BeginPage(int page, int count) = 0;
    virtual bool IsCancelled() const = 0;
};

class CPrintProgressDlg : public zem::gui::Dialog, private CPrintProgress {
public:
    enum { IDC_STATUS = 1023, IDC_PROGRESS = 1021 };
    using Work = std::function<void(CPrintProgress& progress)>;
    // Called on the worker at the start of each page, before 取消 is looked at: tests hold it there.
    using PageHook = std::function<void(int page)>;

    CPrintProgressDlg(QWidget* parent, Work work);
    ~CPrintProgressDlg() override;

    // Waits, serving what the worker sends, until the work has ended; 取消 is not clicked for it.
    void WaitForWork();
    bool IsWorking() const { return m_worker.IsRunning(); }
    // The pages begun so far and in all, as last shown.
    int GetShownPage() const { return m_page; }
    int GetShownCount() const { return m_count; }

    static PageHook SetPageHook(PageHook hook);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    zem::LRESULT WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam) override;

private:
    bool BeginPage(int page, int count) override;
    bool IsCancelled() const override;

    Work m_work;
    QProgressBar* m_bar = nullptr;
    int m_page = 0;
    int m_count = 0;
    CWorkerThread m_worker;
};

// Runs `work` on a worker under the progress window (over the window in front, else `parent`) and
// returns once it has ended.
void RunPrintWork(QWidget* parent, const CPrintProgressDlg::Work& work);

// What a printout stopped by 取消 tells the user: the pages printed of those in all.
std::string CancelledPrintText(int printed, int count);
