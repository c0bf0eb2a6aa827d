/*
 * Brings a task back from a backup folder, and offers to do so when a task's input.xml and
 * output.xml were not saved together. RestoreTaskFromBackup checks the backup, stages its files,
 * takes an automatic backup when the manager asks for one, swaps the staged files in, and reopens
 * the task from its own file. A failed reopen undoes the swap; otherwise the restore is committed.
 * OfferBackupForMismatchedFiles offers the first backup that is complete and holds a matching
 * pair; if the user refuses it, or none is found, it asks the user to confirm the timetables
 * instead.
 */
#include "app/shell/TaskRestore.h"

#include "app/shared/Paths.h"
#include "app/shell/AppContext.h"
#include "app/shell/BackupRestoreDlg.h"
#include "base/ScheduleTask.h"
#include "base/TaskFolder.h"
#include "base/TaskFolderRestore.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// Shown once Swap or the reopen has failed; %s takes the reason.
constexpr const char* kFailedText = "恢复备份失败，排课任务已还原为恢复前的状态。\n\n%s";

// Asked when the user keeps mismatched files: only a yes takes them as a pair; else every open
// tells again, however often the task is saved meanwhile.
void AskToConfirmTimetables(CScheduleTask& task, const std::string& lead)
{
    // A read-only task cannot save the pair, so nothing is asked.
    if (task.IsReadOnly())
        return;
    zem::MessageRequest question;
    question.text = lead +
                    "是否确认课表与教学计划相符？\n\n"
                    "选“是”：把 input.xml 和 output.xml 当作同一次保存的文件重新保存，以后打开时不再提示。\n"
                    "选“否”：课表保持现状，以后每次打开都会再次提示，直到从备份恢复或确认课表。";
    question.icon = zem::MessageIcon::Question;
    question.buttons = zem::MessageButtons::YesNo;
    // No is the default, because yes rewrites both files.
    question.defaultAnswer = zem::IDNO;
    if (zem::ShowMessage(question) == zem::IDYES)
        task.ConfirmPair();
}

}  // namespace

bool OfferBackupForMismatchedFiles()
{
    CAppContext* context = CAppContext::Exists() ? CAppContext::Get() : nullptr;
    CScheduleTask* task = context ? context->GetTask() : nullptr;
    if (!task || !task->IsPairMismatched())
        return false;
    std::string text = "排课任务的基本数据（input.xml）与课表（output.xml）不是同一次保存的：上次保存时程序被中止，"
                       "课表可能与教学计划不符。";
    // The operations that save the pair back up first, each under its reason ("课表大挪移前"): the
    // newest such backup comes first, then the newest of any other kind.
    std::vector<const CBackupEntry*> entries;
    task->GetBackupManager().GetAllBackups(entries);
    // TimedBackup entries move to the front, and each group keeps the order that GetAllBackups
    // gave.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const CBackupEntry* entry) { return entry->m_type == CBackupManager::TimedBackup; });
    const std::string autoFolder = task->GetBackupManager().GetAutoBackupPath();
    for (const CBackupEntry* entry : entries) {
        // A manual backup stores its full folder; every other kind stores a folder name under the
        // automatic backup path.
        const std::string folder = entry->m_type == CBackupManager::ManualBackup ? entry->m_strFolder
                                                                                 : autoFolder + "/" + entry->m_strFolder;
        // A backup taken since the files were cut apart holds the same mismatch.
        if (zem::IsWindowsPath(folder) || !TaskFolder::IsCompleteBackup(WithTrailingSlash(folder)) ||
            !CScheduleTask::HoldsMatchingPair(folder))
            continue;
        // A backup with no description is shown as "系统自动备份".
        const std::string name = entry->m_strDescription.empty() ? "系统自动备份" : entry->m_strDescription;
        zem::MessageRequest question;
        question.text = zem::Format("%s\n\n是否从备份“%s”（%s）恢复？", text.c_str(), name.c_str(),
                                    CBackupRestoreDlg::FormatBackupTime(entry->m_strTime).c_str());
        question.icon = zem::MessageIcon::Warning;
        question.buttons = zem::MessageButtons::YesNo;
        // Only the first usable backup is offered: yes restores from it, while no goes to the
        // confirm question and the other backups are not tried.
        if (zem::ShowMessage(question) == zem::IDYES)
            return RestoreTaskFromBackup(folder);
        AskToConfirmTimetables(*task, "没有从备份恢复。\n\n");
        return false;
    }
    // Reached when no backup passes the checks.
    AskToConfirmTimetables(*task, text + "\n\n没有可用的备份，请检查课表。\n\n");
    return false;
}

bool RestoreTaskFromBackup(const std::string& backupFolder, std::vector<std::string>* leftOut)
{
    CAppContext* context = CAppContext::Exists() ? CAppContext::Get() : nullptr;
    CScheduleTask* task = context ? context->GetTask() : nullptr;
    if (!task)
        return false;
    const std::string backup = WithTrailingSlash(backupFolder);
    const CTaskInfo info = task->GetTaskInfo();
    const std::string folder = WithTrailingSlash(info.GetTaskFolder());
    const std::string taskFile = info.GetTaskFile();
    const std::string taskFileName = taskFile.substr(taskFile.rfind('/') + 1);
    // The backup must at least hold its input file.
    if (zem::IsWindowsPath(backup) || !zem::FileExists(backup + TaskFolder::kInputFile)) {
        zem::ShowMessage("备份文件不存在，可能被移动或删除", "提示", zem::MessageIcon::Error);
        return false;
    }
    // A copy that never finished would bring back half a task.
    if (!TaskFolder::IsCompleteBackup(backup)) {
        zem::ShowMessage("该备份没有完成，不能用来恢复", "提示", zem::MessageIcon::Error);
        return false;
    }

    TaskFolderRestore restore(folder, backup);
    std::string error;
    // Staging reads the backup before anything in the task folder changes, so a failure here
    // leaves the task as it was.
    if (!restore.Stage(taskFileName, info.GetTaskName(), error)) {
        zem::ShowMessage(zem::Format("无法读取备份中的文件，排课任务没有改变。\n\n%s", error.c_str()), "提示",
                         zem::MessageIcon::Error);
        return false;
    }
    // The safety backup is taken after staging succeeds and before the swap, so an unreadable
    // backup costs no backup, and the swap always has one behind it when the manager asks for one.
    if (task->GetBackupManager().IsNeedAutoBackupBeforeRestore() && !task->AutoBackup(true, "恢复备份前", false)) {
        zem::ShowMessage("恢复前无法备份当前排课任务，排课任务没有改变", "提示", zem::MessageIcon::Error);
        return false;
    }
    if (!restore.Swap(error)) {
        zem::ShowMessage(zem::Format(kFailedText, error.c_str()), "提示", zem::MessageIcon::Error);
        return false;
    }
    // The task open now stays open until the restored one has opened.
    if (!context->OpenTask(taskFile, false)) {
        // When the restored task will not open, the swap is undone while the old task is still
        // open.
        restore.Undo();
        zem::ShowMessage(zem::Format(kFailedText, "备份中的排课任务无法打开。"), "提示", zem::MessageIcon::Error);
        return false;
    }
    restore.Commit();
    // leftOut is filled only when the restore succeeds.
    if (leftOut)
        *leftOut = restore.LeftOut();
    return true;
}
