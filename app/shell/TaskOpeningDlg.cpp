#include "app/shell/TaskOpeningDlg.h"

#include "app/controls/DialogPlacement.h"
#include "app/controls/OffThreadWork.h"
#include "base/ScheduleTask.h"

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

CTaskOpeningDlg::~CTaskOpeningDlg() = default;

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
    if (!Create())
        return nullptr;
    setWindowModality(Qt::ApplicationModal);
    show();
    // What the reading says is shown by the window's thread, which waits for it meanwhile; the
    // reading is never cut short (a half-read task would only be freed).
    RunOffWindowThread(this, [this] { Read(); });
    hide();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return std::move(m_task);
}

void CTaskOpeningDlg::Read()
{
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
