#pragma once
// The small window a task opens under: "正在打开排课任务，请稍候..." and a busy bar. The task's files
// are read on a worker, so the window's thread only waits in an event loop and keeps the windows
// painted; what the reading says or asks is said on that thread, in order, and its answer goes back
// to the reading. The window is modal to the whole program and cannot be closed: the opening ends
// when the reading does.
#include "app/controls/WorkerThread.h"
#include "platform/gui/Dialog.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class CScheduleTask;

class CTaskOpeningDlg : public zem::gui::Dialog {
public:
    enum { IDC_STATUS = 1023, IDC_PROGRESS = 1021 };
    // Called on the worker before it reads: tests hold the reading there.
    using ReadHook = std::function<void()>;

    CTaskOpeningDlg(QWidget* parent, std::string taskFile);
    ~CTaskOpeningDlg() override;

    // Reads the task file on the worker under this window and returns the task opened, or null
    // when it did not open (its messages said why; a failed task is freed on the worker).
    std::unique_ptr<CScheduleTask> Run();

    static ReadHook SetReadHook(ReadHook hook);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void Read();

    std::string m_taskFile;
    std::unique_ptr<CScheduleTask> m_task;
    std::exception_ptr m_failure;
};

// Frees a task nothing can reach any more on a worker of its own, so that the window's thread does
// not wait for it; a task given while one is still being freed waits for that one first.
class CTaskDisposer {
public:
    CTaskDisposer() = default;
    ~CTaskDisposer() { m_worker.Wait(); }
    CTaskDisposer(const CTaskDisposer&) = delete;
    CTaskDisposer& operator=(const CTaskDisposer&) = delete;

    void Dispose(std::unique_ptr<CScheduleTask> task);
    // Waits until the last task given is freed.
    void Wait() { m_worker.Wait(); }

private:
    CWorkerThread m_worker;
};
