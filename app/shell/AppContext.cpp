/*
 * Keeps the one program-wide context in a function-local static pointer that Get, Create and Free
 * manage, and implements its task lifetime, opening, creation and feature launchers. OpenTask
 * checks the path and asks ConfirmCloseTask, then reads the file through ReadTask. It swaps the
 * new task in and hands the old one to the disposer, then refreshes the caption, recent lists,
 * colour map and task pages. CreateNewTask runs the new-task dialog and writes the task's files,
 * optionally into a staging folder through StageNewTask, then opens it. PutNewTaskInPlace later
 * moves a staged task to its place and reopens it, and DiscardStagedTask gives it up. The Show*
 * launchers route through Launch, which may first demand an open task via RequireTask.
 */
#include "app/shell/AppContext.h"

#include "app/controls/GdiResources.h"
#include "app/shared/Paths.h"
#include "app/shared/Strings.h"
#include "app/controls/TipWnd.h"
#include "app/shell/MainDlg.h"
#include "app/shell/NewTaskDlg.h"
#include "app/shell/PagePanel.h"
#include "app/shell/ScheduleCompletionDlg.h"
#include "app/shell/TaskOpeningDlg.h"
#include "app/shell/TaskRestore.h"
#include "app/shared/SaveFailure.h"
#include "base/Log.h"
#include "base/ScheduleTask.h"
#include "base/StagedTask.h"
#include "base/TaskFolder.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "platform/gui/FileDialogs.h"

#include <QApplication>

#include <unistd.h>

namespace {

// Returns a reference to the static pointer so that Create and Free can replace it, which keeps at
// most one context alive at a time.
CAppContext*& TheContext()
{
    static CAppContext* context = nullptr;
    return context;
}

constexpr const char* kMissingTaskFormat =
    "排课任务文件 %s 不存在\n\n您如果移动或重命名了相关文件夹，可以重新打开该排课任务文件，方法是：\n"
    "在第1页 开始 -> 打开排课任务 -> 浏览文件夹，然后找到新位置的排课任务";

}  // namespace

// ---- Lifetime ----

CAppContext* CAppContext::Get()
{
    // The first call without a context creates one over the settings file that GetIniFilePath
    // picks.
    if (!TheContext())
        Create(GetIniFilePath());
    return TheContext();
}

CAppContext* CAppContext::Create(const std::string& iniPath)
{
    // Any existing context is deleted first, together with its open task, and no unsaved-timetable
    // question is asked.
    Free();
    TheContext() = new CAppContext(iniPath);
    return TheContext();
}

bool CAppContext::Exists()
{
    return TheContext() != nullptr;
}

void CAppContext::Free()
{
    // Calling Free with no context does nothing, since deleting a null pointer is a no-op.
    delete TheContext();
    TheContext() = nullptr;
}

std::string CAppContext::GetIniFilePath()
{
    const std::string programFolder = zem::ProgramFolder();
    // The settings file goes beside the program only when the process may write to that folder.
    if (::access(programFolder.c_str(), W_OK) == 0)
        return programFolder + "zem.ini";
    const std::string folder = zem::UserFolder(zem::UserFolderKind::Config) + "zem/";
    // Creates the configuration folder so that later writes of zem.ini have a place to go.
    zem::MakeFolder(folder);
    return folder + "zem.ini";
}

std::string CAppContext::GetResourceFolder()
{
    const std::string programFolder = zem::ProgramFolder();
    // A demoD folder beside the program marks that folder as the resource folder; otherwise the
    // path climbs one level into share/zem.
    if (zem::FolderExists(programFolder + "demoD"))
        return programFolder;
    return programFolder + "../share/zem/";
}

// Order matters: the settings file is set before the recent list and ReadSettings use it, and
// ResetTableFonts(3) gives all three fonts their defaults before the settings that were read
// override them. Services point here only once every member is built.
CAppContext::CAppContext(const std::string& iniPath) : m_disposer(std::make_unique<CTaskDisposer>())
{
    SetConfigFile(iniPath);
    m_recentTasks.Init(iniPath, "Recently Tasks", 10);
    ResetTableFonts(3);
    ReadSettings();
    m_tipWnd = std::make_unique<CTipWnd>();
    m_tipWnd->Create();
    m_tipList = std::make_unique<CTipList>();
    SetAppServices(this);
}

CAppContext::~CAppContext()
{
    // Services are cleared only while they still point at this context.
    if (&AppServices() == this)
        SetAppServices(nullptr);
    m_tipList.reset();
    // Deletes the task outright without asking about unsaved timetables; callers that need the
    // question call ConfirmCloseTask first.
    CloseTask();
}

void CAppContext::CloseTask()
{
    delete m_task;
    m_task = nullptr;
    // Reset so that the next task that is opened gets asked again.
    m_unsavedTablesLetGo = false;
}

bool CAppContext::ConfirmCloseTask()
{
    if (!m_task || !m_task->HasUnsavedTables() || m_unsavedTablesLetGo)
        return true;
    zem::MessageRequest question;
    question.text = "课表没有保存成功，课表文件 output.xml 中还是以前的课表。关闭排课任务后，现在的课表将会丢失。\n\n"
                    "要再次保存课表吗？";
    question.icon = zem::MessageIcon::Warning;
    question.buttons = zem::MessageButtons::YesNoCancel;
    // Yes saves again and answers with that save's result, No lets the timetables go, and Cancel
    // or any other answer keeps the task open.
    switch (zem::ShowMessage(question)) {
    case zem::IDYES:
        // With the plans as memory holds them: a failed pair save (a plan split, an adjustment)
        // left plans that input.xml lacks, and the timetables alone would lose their lessons on
        // reading. A save that fails again says why; the task stays open.
        return SaveSayingWhy([this] { return m_task->SaveInputAndOutput(); }, "保存课表失败：", kCheckTaskFolderReason);
    case zem::IDNO:
        m_unsavedTablesLetGo = true;
        return true;
    default:
        return false;
    }
}

void CAppContext::UpdateCaption()
{
    if (m_mainDlg)
        m_mainDlg->UpdateCaption();
}

// ---- Opening and creating tasks ----

bool CAppContext::OpenTask(const std::string& path, bool skipIfOpen)
{
    // One opening at a time: the window it runs under keeps the user out, this anything else.
    if (m_opening)
        return false;
    // A path that fails the check gets the message explaining how to reopen a moved task.
    if (!PathIsKind(path, false)) {
        zem::ShowMessage(zem::Format(kMissingTaskFormat, path.c_str()), "提示", zem::MessageIcon::Error);
        return false;
    }
    // Compares the open task's file with the path using the recent list's own entry comparison.
    const bool same = m_task && CRecentList::IsSameEntry(m_task->GetTaskInfo().GetTaskFile(), path);
    if (skipIfOpen && same)
        return true;
    // The same task opened anew (a restore) replaces its timetables on purpose.
    if (!same && !ConfirmCloseTask())
        return false;

    // On failure the old task stays open and untouched, because nothing has been swapped yet.
    std::unique_ptr<CScheduleTask> task = ReadTask(path);
    if (!task)
        return false;
    // Nothing reaches the old task once the new one is in: it is freed aside.
    std::unique_ptr<CScheduleTask> old(m_task);
    // m_task owns its object as a raw pointer; the old one now belongs to `old` until the disposer
    // takes it.
    m_task = task.release();
    m_unsavedTablesLetGo = false;
    m_disposer->Dispose(std::move(old));
    UpdateCaption();
    // The list is a convenience: a failed save is logged, the task stays open.
    // A task in its staging folder is not yet where the list could find it again.
    if (!(m_staged && m_staged->IsActive()) && !m_recentTasks.Add(path))
        CLog::inst()->Log("settings", "recent tasks not saved: %s", m_recentTasks.GetLastError().c_str());
    // The temporary-task list is re-initialised over the newly opened task's path on each open.
    m_recentTempTasks.Init(path, "Recently Temp Tasks", 10);
    // Rows chosen in the whole-school layout are dropped on every successful open.
    m_schoolLayout.chosenRows.clear();
    // The colour map is rebuilt from the new task.
    m_colorMap.Build(m_task);
    if (m_mainDlg && m_mainDlg->GetPagePanel())
        m_mainDlg->GetPagePanel()->AddTaskPages();
    OfferBackupForMismatchedFiles();
    return true;
}

std::unique_ptr<CScheduleTask> CAppContext::ReadTask(const std::string& path)
{
    m_opening = true;
    struct Opening {
        bool& flag;
        // The guard clears m_opening on every way out of ReadTask, including an exception.
        ~Opening() { flag = false; }
    } opening{m_opening};
    // Without windows (a tool over the context) there is no window's thread to keep free.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto task = std::make_unique<CScheduleTask>();
        return task->Open(path) ? std::move(task) : nullptr;
    }
    // Over the window the user opened it from.
    QWidget* parent = QApplication::activeModalWidget();
    // The parent is chosen in order: the active modal widget, then the main dialog, then the
    // active window.
    if (!parent)
        parent = m_mainDlg ? static_cast<QWidget*>(m_mainDlg) : QApplication::activeWindow();
    CTaskOpeningDlg dialog(parent, path);
    return dialog.Run();
}

bool CAppContext::OpenTaskByDialog()
{
    zem::gui::FileDialogRequest request;
    request.kind = zem::gui::FileDialogRequest::Kind::OpenFile;
    request.title = "打开排课任务";
    request.filter = "排课任务文件(*.zem)|*.zem";
    request.folder = GetOpenFolder();
    // An empty path means the user cancelled.
    const std::string path = zem::gui::ChooseFile(m_mainDlg, request);
    if (path.empty())
        return false;
    // The folder is remembered before opening, so it is kept even when the open fails.
    SetLastOpenTaskFolder(path);
    return OpenTask(path, true);
}

bool CAppContext::ReopenLastTask()
{
    if (m_recentTasks.GetCount() == 0)
        return false;
    // Passing skipIfOpen means choosing the task already open keeps it as it is.
    return OpenTask(m_recentTasks.GetAt(0), true);
}

std::string CAppContext::GetDemoTaskFile()
{
    return GetMyDocumentsFolder() + "我的排课任务/演示排课/演示排课.zem";
}

bool CAppContext::OpenDemoTask()
{
    const std::string target = GetDemoTaskFile();
    // Copies the demo only when no copy exists, so an earlier copy and the user's changes to it
    // are kept.
    if (!PathIsKind(target, false)) {
        std::string error;
        if (zem::CopyFolder(GetResourceFolder() + "demoD", GetFolderOfPath(target), &error) != 0) {
            zem::ShowMessage("无法复制演示排课任务：\n" + error, "提示", zem::MessageIcon::Error);
            return false;
        }
    }
    return OpenTask(target, true);
}

bool CAppContext::CopySourceTaskData(const std::string& sourceTaskFile, const CTaskInfo& target, bool withTimetables)
{
    const std::string folder = GetFolderOfPath(sourceTaskFile);
    // An empty source folder counts as nothing to copy, which is success.
    if (folder.empty())
        return true;
    CTaskInfo source;
    source.SetTaskFolder(folder);
    std::string error;
    bool copied = zem::CopyFile(source.GetInputFilePath(), target.GetInputFilePath(), &error);
    // output.xml is copied only after input.xml succeeded, so `error` holds the first failure.
    if (copied && withTimetables)
        copied = zem::CopyFile(source.GetOutputFilePath(), target.GetOutputFilePath(), &error);
    if (!copied)
        zem::ShowMessage("无法从现有排课任务中导入数据：\n" + error, "提示", zem::MessageIcon::Warning);
    return copied;
}

bool CAppContext::CreateNewTask(bool hideTakeOption, bool staged)
{
    // The scratch task only carries the info the dialog edits and, when needed, writes empty input
    // data.
    auto scratch = std::make_unique<CScheduleTask>();
    CTaskInfo& info = scratch->GetTaskInfo();
    info.SetTaskAuthor(GetWindowsUserName());
    info.SetCreateDate(GetNowString());
    info.SetTaskFolder(GetDefaultTaskFolder());
    // Reset so the flag describes only this creation.
    m_dataCopiedOnCreate = false;

    CNewTaskDlg dialog(m_mainDlg, &info, hideTakeOption);
    if (dialog.DoModal() != zem::IDOK)
        return false;
    // Staging repoints info's folder, so `path` below lies inside the staging folder.
    if (staged && !StageNewTask(info))
        return false;

    const std::string path = info.GetTaskFile();
    SetLastPage(1);
    // DiscardStagedTask answers false and does nothing for an unstaged task.
    if (!info.WriteToFile())
        return DiscardStagedTask();
    if (dialog.m_nTakeFromExisting && dialog.m_nTakeBasicData) {
        m_dataCopiedOnCreate = true;
        // A failed copy is reported and clears the flag, but creation continues.
        if (!CopySourceTaskData(dialog.m_strSourceTaskFile, info, dialog.m_nTakeTimetables != 0))
            m_dataCopiedOnCreate = false;
    }
    // Empty input data is written only when no input.xml exists; for example, after basic data was
    // copied the file exists and is not overwritten.
    if (!zem::FileExists(info.GetInputFilePath()) &&
        !SaveSayingWhy([&scratch] { return scratch->SaveInputData(); }, "新建排课任务失败：", kCheckTaskFolderReason))
        return DiscardStagedTask();
    scratch.reset();
    // When IsKilledAt answers true for this point, the function returns without discarding,
    // leaving the staging folder as it stands once its files are made.
    if (staged && TaskFolder::IsKilledAt("new task: made"))
        return false;
    // A failed open of a staged task discards it; either way the answer is false.
    return OpenTask(path, true) || DiscardStagedTask();
}

// The new task's files go into a staging folder beside the folder the dialog chose.
bool CAppContext::StageNewTask(CTaskInfo& info)
{
    auto staged = std::make_unique<StagedTask>();
    std::string error;
    if (!staged->Begin(info.GetTaskFolder(), error)) {
        zem::ShowMessage("无法新建排课任务：\n" + error, "提示", zem::MessageIcon::Error);
        return false;
    }
    info.SetTaskFolder(staged->Folder());
    const std::string file = info.GetTaskFile();
    // Keeps the name after the last '/', so "a/b/T.zem" gives "T.zem"; a path with no '/' keeps
    // the whole string, because npos + 1 wraps to 0.
    m_stagedTaskFile = file.substr(file.rfind('/') + 1);
    m_staged = std::move(staged);
    return true;
}

bool CAppContext::DiscardStagedTask()
{
    if (m_staged) {
        // The open task is closed only when it lives in the staging folder.
        if (m_task && m_task->GetTaskInfo().GetTaskFolder() == m_staged->Folder())
            CloseTask();
        m_staged->Discard();
        m_staged.reset();
    }
    return false;
}

bool CAppContext::PutNewTaskInPlace(bool withTimetables)
{
    // With no active staged task there is nothing to move, which counts as success.
    if (!m_staged || !m_staged->IsActive())
        return true;
    // The task file's place once the staged folder has been moved to its target.
    const std::string taskFile = m_staged->Target() + m_stagedTaskFile;
    // Its lock goes with it: the task reopens from its place.
    if (m_task && m_task->GetTaskInfo().GetTaskFolder() == m_staged->Folder())
        CloseTask();
    std::string error;
    if (!m_staged->PutInPlace(withTimetables, error)) {
        // A failure with no error text shows nothing and keeps m_staged; one with text reports it
        // and drops the staged task.
        if (!error.empty()) {
            zem::ShowMessage("新的排课任务没有保存：\n" + error, "提示", zem::MessageIcon::Error);
            m_staged.reset();
        }
        return false;
    }
    m_staged.reset();
    return OpenTask(taskFile, true);
}

void CAppContext::CleanStagedTasks()
{
    // New tasks are made in the folder the new-task dialog offers first.
    std::vector<std::string> parents{GetMyDocumentsFolder() + "我的排课任务"};
    // A folder written on Windows is foreign: never handed to the file system.
    if (Exists() && !Get()->GetLastTaskFolder().empty() && !zem::IsWindowsPath(Get()->GetLastTaskFolder()))
        parents.push_back(Get()->GetLastTaskFolder());
    // Parents that do not exist are skipped.
    for (const std::string& parent : parents)
        if (zem::RealFolderExists(parent))
            TaskFolder::CleanStaging(parent);
}

// ---- Launchers ----

bool CAppContext::RequireTask() const
{
    if (HasTask())
        return true;
    zem::ShowMessage("没有正在使用的排课任务", "提示", zem::MessageIcon::Information);
    return false;
}

void CAppContext::Launch(Feature feature, bool needsTask) const
{
    if (needsTask && !RequireTask())
        return;
    // Run answers false when the feature has no window to run, and the user is told.
    if (!FeatureWindows().Run(feature))
        zem::ShowMessage(kFeatureMissingText, "提示", zem::MessageIcon::Information);
}

std::string CAppContext::ShowCompletionDialog(QWidget* parent, const CLessonCounter& counter) const
{
    CScheduleCompletionDlg dialog(parent);
    dialog.SetLessonCounter(&counter);
    // A cancelled dialog yields an empty class id.
    return dialog.DoModal() == zem::IDOK ? dialog.GetSelectedClassId() : std::string();
}

void CAppContext::ShowSettingsDialog() const
{
    Launch(Feature::Settings, false);
}

void CAppContext::ShowTaskInfoDialog() const
{
    // Without a task this launcher does nothing silently, unlike RequireTask, which shows a
    // message.
    if (HasTask())
        Launch(Feature::TaskInfo, false);
}

void CAppContext::ShowBackupDialog() const
{
    Launch(Feature::Backup, true);
}

void CAppContext::ShowDataStatisticsDialog() const
{
    Launch(Feature::DataStatistics, true);
}

void CAppContext::ShowTeacherStatisticDialog() const
{
    Launch(Feature::TeacherStatistic, true);
}

void CAppContext::ShowExportAllDialog() const
{
    Launch(Feature::ExportAll, true);
}

void CAppContext::ShowTeacherTimeQueryDialog() const
{
    Launch(Feature::TeacherTimeQuery, true);
}

void CAppContext::ShowRestoreDialog() const
{
    Launch(Feature::Restore, true);
}

void CAppContext::ShowClearTimetableDialog() const
{
    Launch(Feature::ClearTimetable, true);
}

void CAppContext::ShowReverseImportDialog() const
{
    // Reverse import runs with or without an open task.
    Launch(Feature::ReverseImport, false);
}

void CAppContext::ShowTableMoveDialog() const
{
    Launch(Feature::TableMove, true);
}

void CAppContext::ShowProctorDialog() const
{
    Launch(Feature::Proctor, true);
}
