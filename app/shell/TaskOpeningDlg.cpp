#include "app/shell/TaskOpeningDlg.h"

#include "app/controls/DialogPlacement.h"
#include "base/ScheduleTask.h"
#include "platform/Hooks.h"
#include "platform/WindowMessages.h"

#include <QEventLoop>
#include <QProgressBar>

#include <utility>

namespace {

constexpr const char* kOpeningText = "正在打开排课任务，请稍候...";

CTaskOpeningDlg::ReadHook& TheReadHook()
{
    static CTaskOpeningDlg::ReadHook hook;
    return hook;
}

}  // namespace

CTaskOpeningDlg::CTaskOpeningDlg(QWidget* parent, std::string taskFile)
    : Dialog(parent, "打开排课任务", {180, 44}), m_taskFile(std::move(taskFile))
{
    // Nothing to close: the window goes when the reading ends.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

CTaskOpeningDlg::~CTaskOpeningDlg()
{
    // The reading is never cut short: a half-read task would be freed here anyway.
    m_worker.Wait();
}

bool CTaskOpeningDlg::OnInitDialog()
{
    AddLabel(this, kOpeningText, UnitsRect(8, 8, 164, 10), IDC_STATUS);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // how far the reading is, nobody knows: the bar only shows it goes on
    bar->setTextVisible(false);
    SetWidgetRect(bar, UnitsRect(8, 24, 164, 10));
    AddControl(IDC_PROGRESS, bar);
    setFixedSize(size());
    return true;
}

std::unique_ptr<CScheduleTask> CTaskOpeningDlg::Run()
{
    // The reading goes on whatever the window looks like.
    Create();
    setWindowModality(Qt::ApplicationModal);
    show();
    m_worker.Start([this] { Read(); });
    QEventLoop loop;
    m_loop = &loop;
    if (!m_done)
        loop.exec();
    m_loop = nullptr;
    // A loop ended from outside (the program quitting) still lets the reading finish.
    m_worker.Wait();
    hide();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return std::move(m_task);
}

void CTaskOpeningDlg::Read()
{
    // What the reading says is said by the window's thread, which waits for it meanwhile.
    zem::ThreadMessageRedirect redirect([this](const zem::MessageRequest& request) {
        return static_cast<int>(Send(WM_OPEN_TASK_MESSAGE, 0, zem::ToLParam(&request)));
    });
    try {
        if (const ReadHook& hook = TheReadHook())
            hook();
        auto task = std::make_unique<CScheduleTask>();
        if (task->Open(m_taskFile))
            m_task = std::move(task);
    } catch (...) {
        // Thrown where the reading ran on the window's thread before: it goes on there.
        m_failure = std::current_exception();
    }
    Post(WM_OPEN_TASK_DONE, 0, 0);
}

zem::LRESULT CTaskOpeningDlg::WindowProc(unsigned message, zem::WPARAM, zem::LPARAM lParam)
{
    switch (message) {
    case WM_OPEN_TASK_MESSAGE:
        return zem::ShowMessage(*zem::FromLParam<const zem::MessageRequest>(lParam));
    case WM_OPEN_TASK_DONE:
        m_done = true;
        if (m_loop)
            m_loop->quit();
        return 0;
    default:
        return 0;
    }
}

CTaskOpeningDlg::ReadHook CTaskOpeningDlg::SetReadHook(ReadHook hook)
{
    return std::exchange(TheReadHook(), std::move(hook));
}

void CTaskDisposer::Dispose(std::unique_ptr<CScheduleTask> task)
{
    if (!task)
        return;
    // Its folder is free at once, as when it was deleted here.
    task->ReleaseFolder();
    m_worker.Start([gone = task.release()] { delete gone; });
}
