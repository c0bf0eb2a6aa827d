#pragma once
// "反导入": a class master timetable from a workbook into the open task (or a new one). The
// introduction makes sure there is a task and chooses the file; the preview reads the file on a
// worker, where it also compares its teaching time with the task's and forecasts the import, and,
// once the forecast lets it, imports the very sheet it read, class by class on the GUI thread, and
// saves the task.
#include "app/controls/WorkerThread.h"
#include "app/output/import/ReverseImport.h"
#include "platform/gui/Dialog.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTextEdit;

// What the program around the dialogs does for them: the new-task dialog (true when a task was
// made and opened; it is made aside), putting that task in its place once the import is over (true
// with the import saved; false when it is not in place), and the teaching-time dialog.
struct CReverseImportHost {
    std::function<bool()> createTask;
    std::function<bool(bool imported)> finishTask;
    std::function<void()> editTeachingTime;
};

class CReverseImportDlg : public zem::gui::Dialog {
public:
    enum { IDD = 355 };

    explicit CReverseImportDlg(QWidget* parent = nullptr, CReverseImportHost host = {});

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The open task, or a new one (`made`) when there is none or the user asks; false to stop.
    bool TakeTask(bool& made);

    CReverseImportHost m_host;
};

class CReverseImportPreviewDlg : public zem::gui::Dialog {
public:
    enum {
        IDD = 356,
        IDC_PATH = 1086,
        IDC_TEACHING_TIME = 1087,
        IDC_LOG = 1347,
        IDC_PREVIEW = 1375,
        IDC_SET_TIME = 1376,
        IDC_CHECK_CONFLICT = 1400,
    };

    CReverseImportPreviewDlg(QWidget* parent, const std::string& path, CReverseImportHost host = {});
    ~CReverseImportPreviewDlg() override;

    // A preview pass (mode 0) on the worker, which reads the file afresh.
    void Request(int mode);
    void AppendLog(const std::string& text);
    std::string LogText() const;
    // The worker reads the sheet or forecasts its import: the judgement for the conflict check as it
    // is set is not known yet.
    bool IsPreviewing() const { return m_worker.HasThread(); }
    bool IsImporting() const { return m_importing; }
    bool ConflictsReported() const { return m_conflicts; }
    // Whether an import ran and its task was saved.
    bool IsSaved() const { return m_saved; }
    // Tests only: called on the worker as a forecast goes, with the class rows gone through so far.
    void SetForecastRowHookForTesting(std::function<void(std::size_t row)> hook) { m_rowHook = std::move(hook); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int id) override;
    zem::LRESULT WindowProc(unsigned message, zem::WPARAM wParam, zem::LPARAM lParam) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a pass of the worker hands over when it ends.
    struct Pass {
        std::shared_ptr<const zem::import::CMasterSheet> sheet;  // read in this pass
        zem::import::MasterPreview preview;
        std::string error;
        std::optional<zem::import::MasterImportJudgement> judged;  // none when stopped or not asked
        bool check = true;  // the conflict check it judged with
    };
    // What waits for the worker to stop.
    enum class AfterStop { Nothing, EditTeachingTime, Close };

    bool ConflictCheck() const;
    // Starts the pass still wanted, or shows the judgement for the check as it is set.
    void Continue();
    void StartPass();
    void EndPass(int generation);
    void ShowJudgement(bool check);
    void ShowForecastProgress(int percent);
    void ClearForecastProgress();
    void EditTeachingTime();
    void ShowTeachingTime();
    void ImportNextClass();
    void FinishImport();
    void SetBusy(bool busy);

    std::string m_path;
    CReverseImportHost m_host;
    QTextEdit* m_log = nullptr;
    CWorkerThread m_worker;
    // Each preview reads the file afresh; what a pass of an earlier preview says is dropped.
    int m_generation = 0;
    bool m_readWanted = false;
    Pass m_result;  // written by the worker before it posts the end of its pass
    // The check as it is set, for the worker to see that its forecast is no longer asked for.
    std::atomic<bool> m_checkChoice{true};
    AfterStop m_afterStop = AfterStop::Nothing;
    std::function<void(std::size_t)> m_rowHook;
    // The sheet of the last preview and what it found; the import reads nothing else, once its
    // judgement for the check as set let it start (ready).
    std::shared_ptr<const zem::import::CMasterSheet> m_sheet;
    zem::import::MasterPreview m_preview;
    // The judgements of the sheet, by the conflict check's choice; each made once.
    std::optional<zem::import::MasterImportJudgement> m_judged[2];
    int m_shown = -1;           // the choice whose judgement the log shows
    int m_progressAt = -1;      // where the forecast's progress line starts in the log
    bool m_ready = false;
    std::unique_ptr<zem::import::CReverseImportSession> m_session;
    bool m_importing = false;
    bool m_stopImport = false;
    bool m_closeAfterImport = false;
    bool m_conflicts = false;
    zem::import::ReverseImportTally m_tally;
    bool m_saved = false;
};

// Runs the introduction over the parent.
void RunReverseImport(QWidget* parent, const CReverseImportHost& host);
