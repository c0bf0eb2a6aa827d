/*
 * Draws a printout on a CWorkerThread started in OnInitDialog while the modal window stays
 * responsive. The worker and the window talk only through posted messages. BeginPage runs on the
 * worker: it calls the test hook, checks for a stop and posts WM_PRINT_PROGRESS, which the window
 * thread turns into the status text and the bar. When the work returns, the worker posts
 * WM_PRINT_WORKER_DONE and the window joins it and ends with IDOK. 取消 only asks for a stop, so the
 * page being drawn is finished first. RunPrintWork runs the dialog and then waits for the worker
 * even if the window was closed another way.
 */
#include "app/controls/PrintProgressDlg.h"

#include "app/controls/DialogPlacement.h"
#include "app/controls/HoverButton.h"
#include "platform/Text.h"
#include "platform/WindowMessages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kPreparing = "正在准备打印……";
constexpr const char* kPrinting = "正在打印第 %d 页，共 %d 页";
constexpr const char* kCancelling = "正在取消打印，当前页打印完即停止……";

// The hook lives in a function-local static, built on first use from either thread; SetPageHook
// swaps it and returns the previous one so a test can put it back.
CPrintProgressDlg::PageHook& ThePageHook()
{
    static CPrintProgressDlg::PageHook hook;
    return hook;
}

}  // namespace

CPrintProgressDlg::CPrintProgressDlg(QWidget* parent, Work work)
    : Dialog(parent, "打印", {220, 58}), m_work(std::move(work))
{
}

CPrintProgressDlg::~CPrintProgressDlg()
{
    // Never left running: stopped at its next page and joined.
    m_worker.StopAndWait();
}

bool CPrintProgressDlg::OnInitDialog()
{
    AddLabel(this, kPreparing, UnitsRect(8, 8, 204, 10), IDC_STATUS);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    SetWidgetRect(m_bar, UnitsRect(8, 22, 204, 10));
    AddControl(IDC_PROGRESS, m_bar);
    AddHoverButton(this, zem::IDCANCEL, "取消", UnitsRect(162, 38, 50, 14));
    setFixedSize(size());
    m_worker.Start([this] {
        if (m_work)
            m_work(*this);
        Post(WM_PRINT_WORKER_DONE, 0, 0);
    });
    return true;
}

bool CPrintProgressDlg::BeginPage(int page, int count)
{
    if (const PageHook& hook = ThePageHook())
        hook(page);
    if (IsCancelled())
        return false;
    Post(WM_PRINT_PROGRESS, static_cast<zem::WPARAM>(page), static_cast<zem::LPARAM>(count));
    return true;
}

bool CPrintProgressDlg::IsCancelled() const
{
    return m_worker.IsStopRequested();
}

zem::LRESULT CPrintProgressDlg::WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam)
{
    switch (message) {
    case WM_PRINT_PROGRESS:
        // A progress message posted before 取消 can arrive after it; dropping it keeps the
        // cancelling text on screen.
        if (IsCancelled())
            return 0;
        m_page = static_cast<int>(wParam);
        // A count that came out short never shows a page past the last.
        m_count = std::max(m_page, static_cast<int>(lParam));
        SetDlgItemText(IDC_STATUS, zem::Format(kPrinting, m_page, m_count));
        m_bar->setRange(0, m_count);
        // The bar counts pages finished: while page 3 of 10 is drawn it stands at 2 of 10.
        m_bar->setValue(m_page - 1);
        return 0;
    case WM_PRINT_WORKER_DONE:
        m_worker.Wait();
        EndDialog(zem::IDOK);
        return 0;
    default:
        return 0;
    }
}

void CPrintProgressDlg::OnCancel()
{
    // With no worker thread there is nothing to stop, so the window closes at once.
    if (!m_worker.HasThread()) {
        EndDialog(zem::IDCANCEL);
        return;
    }
    // The page being drawn is finished; the window closes once the worker has stopped.
    m_worker.RequestStop();
    SetDlgItemText(IDC_STATUS, kCancelling);
    // The button is disabled so that a second click cannot ask again; WM_PRINT_WORKER_DONE then
    // closes the window.
    EnableItem(zem::IDCANCEL, false);
}

void CPrintProgressDlg::WaitForWork()
{
    zem::gui::WaitWhile([this] { return m_worker.IsRunning(); });
    m_worker.Wait();
}

CPrintProgressDlg::PageHook CPrintProgressDlg::SetPageHook(PageHook hook)
{
    // The old hook is moved out before the new one is stored, so the caller gets back exactly what
    // was in place.
    PageHook previous = std::move(ThePageHook());
    ThePageHook() = std::move(hook);
    return previous;
}

void RunPrintWork(QWidget* parent, const CPrintProgressDlg::Work& work)
{
    // Over the window the user printed from (the preview, a list page), whoever owns the job.
    if (QWidget* modal = QApplication::activeModalWidget())
        parent = modal;
    else if (!parent)
        parent = QApplication::activeWindow();
    CPrintProgressDlg dialog(parent, work);
    dialog.DoModal();
    // A window closed from outside still lets the printout end as it would.
    dialog.WaitForWork();
}

std::string CancelledPrintText(int printed, int count)
{
    if (printed <= 0)
        return "打印已取消，没有打印任何一页。";
    // The total is raised to at least the pages printed: 5 printed with a count of 4 reads "已打印前 5
    // 页，共 5 页".
    return zem::Format("打印已取消，已打印前 %d 页，共 %d 页。", printed, std::max(printed, count));
}
