/*
 * Renames the open task or saves a copy of it elsewhere, then opens the result through
 * CAppContext. A rename moves the task file within its folder when the file name changes, writes
 * the new name into the file, reopens it, and drops the old file from the recent list. If the
 * write or the reopen fails, it writes the old name back and moves the file back. Save-as copies
 * the whole task folder into a new folder named after the task, renames the copied file, writes
 * the name, points its temporary-task list at the new folder and opens the copy, removing the copy
 * on any failure.
 */
#include "app/shell/TaskRename.h"

#include "app/shared/RecentList.h"
#include "app/shared/Strings.h"
#include "app/shared/Paths.h"
#include "app/shell/AppContext.h"
#include "base/ScheduleTask.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Section name and size of the temporary-task list stored inside a task file, which is rewritten
// after a copy.
constexpr const char* kTempTasksSection = "Recently Temp Tasks";
constexpr int kTempTasksCapacity = 10;

void Refuse(const std::string& text)
{
    zem::ShowMessage(text, "提示", zem::MessageIcon::Warning);
}

bool IsUsableName(const std::string& name)
{
    std::string message;
    // The first failing check fills message, which is shown; later checks do not run.
    if (!zem::CheckFileName(name, &message) || !CheckHiddenText(name, "名称", &message) || !CheckGbkText(name, &message)) {
        Refuse(message);
        return false;
    }
    return true;
}

bool Exists(const std::string& path)
{
    // A file or a folder at that path counts as taken.
    return zem::FileExists(path) || zem::FolderExists(path);
}

bool MoveFile(const std::string& from, const std::string& to, std::string* error)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    // error gets readable text only on failure and only when a pointer is given; the rename's undo
    // passes null.
    if (ec && error)
        *error = zem::FileErrorReason(ec.value());
    return !ec;
}

// Writes the name into the "Task Info" of a task file; the ini engine tells the user of a failure.
bool WriteTaskName(const std::string& taskFile, const std::string& name)
{
    CTaskInfo info;
    if (!info.ReadFromFile(taskFile))
        return false;
    info.SetTaskName(name);
    return info.WriteToFile();
}

// The copy's temporary tasks lie in its own temp folder: its list is made to say so.
bool MoveTempTaskList(const std::string& taskFile, const std::string& oldFolder, const std::string& newFolder)
{
    CRecentList list;
    list.Init(taskFile, kTempTasksSection, kTempTasksCapacity);
    std::vector<std::string> entries;
    bool changed = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string entry = list.GetAt(i);
        // Only entries that start with the old folder change: with old /a/T/ and new /b/U/,
        // /a/T/tmp/x becomes /b/U/tmp/x. Other entries are kept as they are.
        if (entry.compare(0, oldFolder.size(), oldFolder) == 0) {
            entry = newFolder + entry.substr(oldFolder.size());
            changed = true;
        }
        entries.push_back(entry);
    }
    // A list with nothing to change is not rewritten.
    if (!changed)
        return true;
    // The list is emptied, then filled again from its last entry to its first, and saved once.
    while (list.GetCount() > 0)
        list.RemoveAt(0);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        list.Add(*it);
    return list.Save();
}

void ForgetRecentTask(CAppContext* context, const std::string& taskFile)
{
    CRecentList& recent = context->GetRecentTasks();
    const int index = recent.Find(taskFile);
    // A file that is not in the recent list leaves the list untouched and unsaved.
    if (index < 0)
        return;
    recent.RemoveAt(index);
    recent.Save();
}

}  // namespace

bool RenameOpenTask(const std::string& name)
{
    CAppContext* context = CAppContext::Exists() ? CAppContext::Get() : nullptr;
    CScheduleTask* task = context ? context->GetTask() : nullptr;
    if (!task)
        return false;
    const CTaskInfo info = task->GetTaskInfo();
    const std::string oldName = info.GetTaskName();
    const std::string oldFile = info.GetTaskFile();
    const std::string newFile = WithTrailingSlash(info.GetTaskFolder()) + name + ".zem";
    // Nothing is done only when both name and file already match. A task named A in file B.zem
    // that is renamed to A still has its file moved to A.zem.
    if (name == oldName && newFile == oldFile)
        return true;
    if (!IsUsableName(name))
        return false;
    // The task's own file never counts as taken, so a rename that keeps the file only rewrites the
    // name.
    if (newFile != oldFile && Exists(newFile)) {
        Refuse(zem::Format("排课任务 %s 已存在", name.c_str()));
        return false;
    }

    std::string error;
    if (newFile != oldFile && !MoveFile(oldFile, newFile, &error)) {
        zem::ShowMessage(zem::Format("无法修改排课任务名称：%s\n%s", oldFile.c_str(), error.c_str()), "提示",
                         zem::MessageIcon::Error);
        return false;
    }
    // Writes the old name into whichever file now holds the task, moves the file back if it was
    // moved, and returns false for the caller to pass on.
    auto undo = [&] {
        WriteTaskName(newFile, oldName);
        if (newFile != oldFile)
            MoveFile(newFile, oldFile, nullptr);
        return false;
    };
    if (!WriteTaskName(newFile, name))
        return undo();
    // The task open now stays open until it has opened under its new file.
    if (!context->OpenTask(newFile, false))
        return undo();
    if (newFile != oldFile)
        ForgetRecentTask(context, oldFile);
    return true;
}

bool SaveOpenTaskAs(const std::string& folder, const std::string& name)
{
    CAppContext* context = CAppContext::Exists() ? CAppContext::Get() : nullptr;
    CScheduleTask* task = context ? context->GetTask() : nullptr;
    if (!task)
        return false;
    if (!IsUsableName(name))
        return false;
    // A relative path would land wherever the program happened to be started.
    if (folder.empty() || zem::IsWindowsPath(folder) || folder.front() != '/' || !zem::FolderExists(folder)) {
        Refuse("保存位置无效");
        return false;
    }
    // The copy is made of the files: timetables that never reached them are saved first or let go.
    if (!context->ConfirmCloseTask())
        return false;
    const CTaskInfo info = task->GetTaskInfo();
    const std::string oldFolder = WithTrailingSlash(info.GetTaskFolder());
    const std::string oldFile = info.GetTaskFile();
    const std::string newFolder = WithTrailingSlash(folder) + name + "/";
    // A copy into the task's own folder, or below it, would copy the folder into itself.
    if (zem::IsPathSameOrInside(newFolder, oldFolder)) {
        Refuse("不能另存到当前排课任务文件夹内部");
        return false;
    }
    if (Exists(newFolder)) {
        Refuse(zem::Format("文件夹 %s 已存在，请换一个名称或位置", newFolder.c_str()));
        return false;
    }

    // Whatever goes wrong from here, the half-made copy goes; the open task was never touched.
    auto fail = [&](const std::string& text) {
        zem::RemoveFolder(newFolder);
        if (!text.empty())
            zem::ShowMessage(text, "提示", zem::MessageIcon::Error);
        return false;
    };
    std::string error;
    if (zem::CopyFolder(oldFolder, newFolder, &error) != 0)
        return fail("另存排课任务失败：\n" + error);
    // The copied file keeps the old file name, and it is renamed to the new name unless it already
    // has it.
    const std::string copiedFile = newFolder + oldFile.substr(oldFile.rfind('/') + 1);
    const std::string newFile = newFolder + name + ".zem";
    if (copiedFile != newFile && !MoveFile(copiedFile, newFile, &error))
        return fail(zem::Format("另存排课任务失败：\n%s\n%s", newFile.c_str(), error.c_str()));
    // A failed write was already told to the user by the ini engine, so the copy is removed
    // without a further message.
    if (!WriteTaskName(newFile, name))
        return fail({});
    if (!MoveTempTaskList(newFile, oldFolder, newFolder))
        return fail(zem::Format("另存排课任务失败：无法写入 %s", newFile.c_str()));
    if (!context->OpenTask(newFile, false))
        return fail({});
    return true;
}
