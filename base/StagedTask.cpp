/*
 * Builds a new task in a staging folder before it takes its place. Begin checks that the place is
 * free, or that the callback lets it go, and makes the staging folder beside it. The caller writes
 * the task's files into Folder(). PutInPlace then reads them back and moves the folder into its
 * place, or Discard removes it. The callback is kept and asked a second time just before the move.
 */
#include "base/StagedTask.h"

#include "base/Log.h"
#include "base/ScheduleTask.h"
#include "base/TaskFolder.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder without its trailing '/'.
std::string PlaceOf(const std::string& folder)
{
    std::string place = TaskFolder(folder).Path();
    // Path() ends in '/', so this leaves the folder's own path; for "/" it would be empty text,
    // which Begin refuses.
    place.pop_back();
    return place;
}

// Absent, or a real folder with nothing in it: a staging folder may take its place whole.
bool IsFreePlace(const std::string& target, std::string& error)
{
    if (!TaskFolder::HasEntry(target))
        return true;
    std::vector<zem::FolderEntry> entries;
    if (zem::IsLink(target) || !zem::RealFolderExists(target) || !zem::ListFolder(target, entries, &error) ||
        !entries.empty()) {
        // ListFolder may already have set a reason; the general one is used only when it did not.
        if (error.empty())
            error = zem::Format("该文件夹中已有文件，新的排课任务需要一个空文件夹：%s", target.c_str());
        return false;
    }
    return true;
}

// The task file of the staging folder: the one ".zem" file in it.
std::string TaskFileIn(const std::string& folder)
{
    std::vector<zem::FolderEntry> entries;
    if (!zem::ListFolder(folder, entries))
        return {};
    const std::string_view extension = TaskFolder::kTaskFileExtension;
    std::string found;
    for (const zem::FolderEntry& entry : entries) {
        const std::string_view name = entry.name;
        if (!entry.isFolder && name.size() > extension.size() &&
            zem::EqualsNoCase(name.substr(name.size() - extension.size()), extension)) {
            // Two task files make the choice unclear, so nothing is returned, as when none is
            // found.
            if (!found.empty())
                return {};
            found = folder + entry.name;
        }
    }
    return found;
}

}  // namespace

StagedTask::~StagedTask() = default;

bool StagedTask::Begin(const std::string& target, std::string& error, MayReplace mayReplace)
{
    if (target.empty() || target == "/") {
        error = "保存位置无效";
        return false;
    }
    const std::string place = PlaceOf(target);
    if (!IsFreePlace(place, error)) {
        if (!mayReplace)
            return false;
        // IsFreePlace's reason is dropped so that a refusal carries only the callback's own.
        error.clear();
        if (!mayReplace(place, error))
            return false;
    }
    std::string staging;
    if (!TaskFolder::MakeStagingFolder(place, staging, &error))
        return false;
    m_staging = TaskFolder(staging).Path();
    m_target = TaskFolder(place).Path();
    m_mayReplace = std::move(mayReplace);
    return true;
}

bool StagedTask::PutInPlace(bool withTimetables, std::string& error)
{
    if (!IsActive()) {
        error = "没有正在新建的排课任务";
        return false;
    }
    const std::string taskFile = TaskFileIn(m_staging);
    CScheduleTask readBack;
    // The task file, input.xml and output.xml (when asked for) must exist, and the task must open
    // read-only with its output fully read and paired; otherwise the staging folder goes.
    const bool whole = !taskFile.empty() && zem::FileExists(m_staging + TaskFolder::kInputFile) &&
                       (!withTimetables || zem::FileExists(m_staging + TaskFolder::kOutputFile)) &&
                       readBack.Open(taskFile, TaskAccess::ReadOnly) && !readBack.IsOutputReadPartial() &&
                       !readBack.IsPairMismatched();
    if (!whole) {
        error = zem::Format("其中的文件没能完整读回：%s", m_staging.c_str());
        Discard();
        return false;
    }
    // A stop here leaves the staging folder for the next start's clean-up instead of discarding
    // it.
    if (TaskFolder::IsKilledAt("new task: read back"))
        return false;
    // A folder made meanwhile in its place is not replaced, unless it may be.
    const std::string place = PlaceOf(m_target);
    std::error_code ec;
    bool placed = false;
    // The place is checked again: rename takes an absent name or replaces an empty folder.
    if (IsFreePlace(place, error)) {
        fs::rename(PlaceOf(m_staging), place, ec);
        if (ec)
            error = zem::Format("无法创建文件夹：%s\n%s", place.c_str(), zem::FileErrorReason(ec.value()).c_str());
        placed = !ec;
    } else if (m_mayReplace) {
        error.clear();
        int code = 0;
        placed = m_mayReplace(place, error) && TaskFolder::PutStagingInPlace(m_staging, place, error, &code);
        // Stopped as a killed program would be: what is on disk stays for the clean-up.
        if (code == EINTR)
            return false;
    }
    // With no callback and the place taken, the reason is still the one IsFreePlace gave.
    if (!placed) {
        Discard();
        return false;
    }
    // The placed folder still holds the owner marker it was staged with.
    TaskFolder::DropOwnerMarker(place);
    CLog::inst()->Log("task", "new task %s in place", place.c_str());
    // Cleared so that IsActive turns false and a later Discard leaves the placed task alone.
    m_staging.clear();
    return true;
}

void StagedTask::Discard()
{
    if (!IsActive())
        return;
    TaskFolder::RemoveOwnFolder(PlaceOf(m_staging));
    m_staging.clear();
}
