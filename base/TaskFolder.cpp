#include "base/TaskFolder.h"

#include "base/Log.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkSection = "Backup";
constexpr const char* kMarkTime = "Time";
constexpr const char* kMarkDescription = "Description";
// The two kinds of folder a backup puts beside its place: the copy in the making, and the old
// folder while the new one takes its place on a file system that cannot swap two folders.
constexpr const char* kStagingTag = ".staging-";
constexpr const char* kAsideTag = ".old-";
// A leftover is renamed so before it is removed: what the removal empties is what was checked.
constexpr const char* kRemovingTag = ".removing-";
// More than a school's backup holds; a folder with more is not looked through to be replaced.
constexpr int kMaxEntriesChecked = 100000;
constexpr std::size_t kMaxMarkerBytes = 4096;

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool HasTaskFileExtension(const std::string& name)
{
    const std::string_view extension = TaskFolder::kTaskFileExtension;
    return name.size() > extension.size() &&
           zem::EqualsNoCase(std::string_view(name).substr(name.size() - extension.size()), extension);
}

std::string LinkReason(const std::string& path) { return zem::Format("%s（是一个链接）", path.c_str()); }

// The folders this program is working in now, by their full paths.
struct BusyFolders {
    std::mutex mutex;
    std::multiset<std::string> folders;
};

BusyFolders& Busy()
{
    static BusyFolders busy;
    return busy;
}

std::string BusyKey(const std::string& folder)
{
    std::error_code ec;
    return WithoutSlash(fs::weakly_canonical(fs::absolute(folder, ec), ec).string());
}

// "<parent>/.<leaf><tag><pid>-<n>", a name nothing else has.
std::string NewAsideName(const std::string& parent, const std::string& leaf, const char* tag)
{
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const std::string path = zem::Format("%s/.%s%s%d-%u", parent.c_str(), leaf.c_str(), tag,
                                             static_cast<int>(::getpid()), counter++);
        // The marker beside the folder, while it is made or removed, takes a name of its own.
        if (!TaskFolder::HasEntry(path) && !TaskFolder::HasEntry(path + TaskFolder::kOwnerMarker))
            return path;
    }
}

enum class AsideKind { Staging, Aside, Removing };

// The leaf a folder of NewAsideName's naming belongs to, its kind, and the process in its name;
// false for any other name.
bool ParseAsideName(const std::string& name, std::string& leaf, AsideKind& kind, int& pid)
{
    const std::pair<const char*, AsideKind> tags[] = {
        {kStagingTag, AsideKind::Staging}, {kAsideTag, AsideKind::Aside}, {kRemovingTag, AsideKind::Removing}};
    for (const auto& [tag, tagKind] : tags) {
        const std::size_t at = name.rfind(tag);
        if (name.empty() || name[0] != '.' || at == std::string::npos || at < 2)
            continue;
        const std::string_view rest = std::string_view(name).substr(at + std::string_view(tag).size());
        const std::size_t dash = rest.find('-');
        auto digits = [](std::string_view text) {
            return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
            continue;
        const long long number = std::stoll(std::string(rest.substr(0, dash)));
        if (number <= 0 || number > INT_MAX)
            continue;
        leaf = name.substr(1, at - 1);
        kind = tagKind;
        pid = static_cast<int>(number);
        return true;
    }
    return false;
}

// What the owner marker of a folder staged or put aside for `leaf` by process `pid` holds.
std::string OwnerMark(int pid, const std::string& leaf) { return zem::Format("%d\n%s\n", pid, leaf.c_str()); }

bool WriteOwnerMarker(const std::string& folder, const std::string& leaf, std::string* error, int* code)
{
    return zem::WriteFileAtomic(WithSlash(folder) + TaskFolder::kOwnerMarker, OwnerMark(::getpid(), leaf), error,
                                code);
}

// The process that wrote an owner marker for `leaf`; 0 when the file is no such marker.
int MarkerPid(const std::string& marker, const std::string& leaf)
{
    std::string bytes;
    if (zem::IsLink(marker) || !zem::FileExists(marker) ||
        !zem::ReadFileBytes(marker, bytes, nullptr, nullptr, kMaxMarkerBytes))
        return 0;
    const long long pid = std::strtoll(bytes.c_str(), nullptr, 10);
    return pid > 0 && pid <= INT_MAX && bytes == OwnerMark(static_cast<int>(pid), leaf) ? static_cast<int>(pid) : 0;
}

// True when the marker file proves a folder of the kind and the name's process `pid` made for
// `leaf`. A folder being removed carries the marker of the run that made it.
bool MarkerProves(const std::string& marker, AsideKind kind, int pid, const std::string& leaf)
{
    const int made = MarkerPid(marker, leaf);
    return made != 0 && (kind == AsideKind::Removing || made == pid);
}

// True when the process named in a leftover's name no longer works in it.
bool IsLeftBy(int pid, const std::string& folder)
{
    return pid == ::getpid() ? !TaskFolder::IsBusy(folder) : zem::IsProcessGone(pid);
}

// True for a folder this program staged, put aside or began removing for `leaf`, in a process,
// named in its name, that no longer runs or (this process) is not working in it.
bool IsOwnLeftover(const std::string& folder, const std::string& leaf, AsideKind kind, int pid)
{
    return zem::RealFolderExists(folder) &&
           MarkerProves(WithSlash(folder) + TaskFolder::kOwnerMarker, kind, pid, leaf) && IsLeftBy(pid, folder);
}

// Moves a folder into a name nothing has; 0 or the errno.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (TaskFolder::HasEntry(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Removes a leftover checked as the program's. It is first renamed under a name of this run and
// checked again there, so that a folder put under the checked name meanwhile is never reached.
void RemoveLeftover(const std::string& parent, const std::string& name, const std::string& leaf, AsideKind kind,
                    int pid)
{
    if (TaskFolder::IsKilledAt("removal: checked"))
        return;
    const std::string removing = NewAsideName(WithoutSlash(parent), leaf, kRemovingTag);
    TaskFolder::Busy working(removing);
    if (RenameNoReplace(parent + name, removing) != 0 || TaskFolder::IsKilledAt("removal: renamed"))
        return;
    if (!zem::RealFolderExists(removing) || !MarkerProves(removing + "/" + TaskFolder::kOwnerMarker, kind, pid, leaf)) {
        const int e = RenameNoReplace(removing, parent + name);
        CLog::inst()->Log("backup", "left %s%s alone (%s)", parent.c_str(), name.c_str(),
                          e == 0 ? "not the folder checked" : zem::FileErrorReason(e).c_str());
        return;
    }
    std::string error;
    if (TaskFolder::RemoveOwnFolder(removing, &error))
        CLog::inst()->Log("backup", "removed %s%s", parent.c_str(), name.c_str());
    else
        CLog::inst()->Log("backup", "%s", error.c_str());
}

// A marker beside a folder of its name proves the folder while it is made or removed, the only
// time it holds no marker of its own; it is empty then and goes with the marker. A folder that
// holds anything is left: it is not one of those.
void RemoveMarkersBeside(const std::string& parent, const std::vector<zem::FolderEntry>& entries,
                         const std::string& only)
{
    const std::string_view suffix = TaskFolder::kOwnerMarker;
    for (const zem::FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        if (entry.isFolder || entry.isLink || name.size() <= suffix.size() ||
            std::string_view(name).substr(name.size() - suffix.size()) != suffix)
            continue;
        const std::string made = name.substr(0, name.size() - suffix.size());
        std::string leaf;
        AsideKind kind = AsideKind::Staging;
        int pid = 0;
        if (!ParseAsideName(made, leaf, kind, pid) || (!only.empty() && leaf != only) ||
            !MarkerProves(parent + name, kind, pid, leaf) || !IsLeftBy(pid, parent + made))
            continue;
        if (zem::RealFolderExists(parent + made) && ::rmdir((parent + made).c_str()) != 0)
            continue;
        if (!TaskFolder::HasEntry(parent + made) && zem::RemoveFile(parent + name))
            CLog::inst()->Log("backup", "removed %s%s", parent.c_str(), made.c_str());
    }
}

// True when the folder held open as `dir` holds an owner marker: a regular file of the marker's
// form, whoever wrote it.
bool HoldsOwnerMarker(int dir)
{
    const int fd = ::openat(dir, TaskFolder::kOwnerMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string bytes(kMaxMarkerBytes + 1, '\0');
    struct stat st {};
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, bytes.data(), bytes.size()) : -1;
    ::close(fd);
    if (got <= 0 || static_cast<std::size_t>(got) > kMaxMarkerBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(got));
    const long long pid = std::strtoll(bytes.c_str(), nullptr, 10);
    const std::size_t firstLine = bytes.find('\n');
    return pid > 0 && pid <= INT_MAX && firstLine != std::string::npos &&
           bytes == OwnerMark(static_cast<int>(pid), bytes.substr(firstLine + 1, bytes.size() - firstLine - 2));
}

// Moves the entry `name` of the folder held open as `dir` to `to`, never over what has that name;
// 0 or the errno.
int RenameHeldNoReplace(int dir, const char* name, const std::string& to)
{
    if (::renameat2(dir, name, AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (TaskFolder::HasEntry(to))
        return EEXIST;
    return ::renameat(dir, name, AT_FDCWD, to.c_str()) == 0 ? 0 : errno;
}

// Removes everything in the folder held open as `dir` but the entry `keep`, each entry by its name in
// that folder and never through a link: a subfolder is opened without following one. 0 or the errno.
int EmptyHeldFolder(int dir, const char* keep)
{
    std::vector<std::string> names;
    {
        const int listing = ::dup(dir);
        DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!stream) {
            const int e = errno;
            if (listing >= 0)
                ::close(listing);
            return e;
        }
        ::rewinddir(stream);
        while (const dirent* entry = ::readdir(stream)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && !(keep && name == keep))
                names.push_back(name);
        }
        ::closedir(stream);
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return errno;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                return errno;
            const int e = EmptyHeldFolder(sub, nullptr);
            ::close(sub);
            if (e != 0)
                return e;
            if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return errno;
        } else if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) {
            return errno;
        }
    }
    return 0;
}

bool WriteMarker(const std::string& folder, const TaskFolder::BackupMark& mark, std::string* error)
{
    zem::IniFile ini;
    ini.SetString(kMarkSection, kMarkTime, mark.time);
    // The key is a text of the program's own; one the file cannot hold is left out rather than shown.
    if (zem::IsGbkRepresentable(mark.description) && mark.description.find_first_of("\r\n") == std::string::npos)
        ini.SetString(kMarkSection, kMarkDescription, mark.description);
    return ini.SaveAs(WithSlash(folder) + TaskFolder::kBackupMarker, error);
}

// Puts the finished copy in the place of what is there: both folders are swapped in one step
// where the file system can, else the old one is moved aside first. The old one then goes.
bool PutInPlace(const std::string& staging, const std::string& place, const std::string& parent,
                const std::string& leaf, std::string& error, int& code)
{
    auto fail = [&](int e) {
        code = e;
        error = zem::Format("无法替换文件夹：%s\n%s", place.c_str(), zem::FileErrorReason(e).c_str());
        return false;
    };
    std::error_code ec;
    // A link in its place may always go; the new folder then takes the free name.
    if (zem::IsLink(place) && !zem::RemoveFile(place))
        return fail(errno != 0 ? errno : EIO);
    if (!TaskFolder::HasEntry(place)) {
        const int e = RenameNoReplace(staging, place);
        return e != 0 ? fail(e) : true;
    }
    // The old folder, under the staging folder's name or put aside, is proved the program's too.
    std::string markError;
    int markCode = 0;
    if (!WriteOwnerMarker(place, leaf, &markError, &markCode))
        return fail(markCode);
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) == 0) {
        TaskFolder::RemoveOwnFolder(staging);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        const int e = errno;
        zem::RemoveFile(WithSlash(place) + TaskFolder::kOwnerMarker);
        return fail(e);
    }
    const std::string aside = NewAsideName(parent, leaf, kAsideTag);
    TaskFolder::Busy making(aside);
    fs::rename(place, aside, ec);
    if (ec) {
        TaskFolder::DropOwnerMarker(place);
        return fail(ec.value());
    }
    if (TaskFolder::IsKilledAt("aside"))
        return fail(EINTR);
    if (const int e = RenameNoReplace(staging, place); e != 0) {
        if (RenameNoReplace(aside, place) == 0)
            TaskFolder::DropOwnerMarker(place);
        return fail(e);
    }
    TaskFolder::RemoveOwnFolder(aside);
    return true;
}

struct KillHookSlot {
    std::mutex mutex;
    TaskFolder::KillHook hook;
};

KillHookSlot& TheKillHook()
{
    static KillHookSlot slot;
    return slot;
}

}  // namespace

TaskFolder::TaskFolder(std::string folder) : m_folder(WithSlash(std::move(folder))) {}

bool TaskFolder::IsTaskFolder(const std::string& folder)
{
    std::vector<zem::FolderEntry> entries;
    if (!zem::ListFolder(folder, entries))
        return false;
    for (const zem::FolderEntry& entry : entries)
        if (!entry.isFolder && (entry.name == kInputFile || HasTaskFileExtension(entry.name)))
            return true;
    return false;
}

bool TaskFolder::HoldsTaskFiles(const std::string& folder)
{
    std::vector<zem::FolderEntry> entries;
    if (!zem::ListFolder(folder, entries))
        return false;
    for (const zem::FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        if (!entry.isFolder &&
            (name == kInputFile || name == kOutputFile || name == kSettingsFile || HasTaskFileExtension(name)))
            return true;
    }
    return false;
}

TaskFolder::CopyReport TaskFolder::CopyInto(const std::string& target, const std::string& taskFile,
                                            const std::string& taskFileName) const
{
    CopyReport report;
    const std::string to = WithSlash(target);
    auto fail = [&](const std::string& part, const std::string& error, int code, bool removing) {
        report.failedPart = part;
        report.failedRemoving = removing;
        report.error = error;
        report.errorCode = code != 0 ? code : EIO;
        return report;
    };
    auto leaveOut = [&](const std::string& part, const std::string& reason, bool link) {
        report.leftOut.push_back(part);
        report.reasons.push_back(reason);
        report.onlyLinksLeftOut = report.onlyLinksLeftOut && link;
    };
    std::string error;
    int code = 0;
    auto copyFile = [&](const std::string& from, const std::string& name) {
        if (!zem::CopyFile(from, to + name, &error, &code))
            return false;
        report.copied.push_back(name);
        return true;
    };

    if (!taskFile.empty() && !copyFile(taskFile, taskFileName))
        return fail(taskFileName, error, code, false);
    if (!copyFile(m_folder + kInputFile, kInputFile))
        return fail(kInputFile, error, code, false);
    // A folder of that name counts too: the copy must then fail rather than pass it over.
    if (HasEntry(m_folder + kOutputFile)) {
        if (!copyFile(m_folder + kOutputFile, kOutputFile))
            return fail(kOutputFile, error, code, false);
    } else if (HasEntry(to + kOutputFile) && !zem::RemoveFile(to + kOutputFile, &error)) {
        return fail(kOutputFile, error, EISDIR, true);
    }

    const std::string settings = m_folder + kSettingsFile;
    if (zem::IsLink(settings))
        leaveOut(kSettingsFile, LinkReason(settings), true);
    else if (zem::FileExists(settings) && !copyFile(settings, kSettingsFile))
        leaveOut(kSettingsFile, error, false);

    for (const char* sub : {kTempFolder, kProctorFolder}) {
        const std::string from = m_folder + sub;
        if (zem::IsLink(from)) {
            leaveOut(sub, LinkReason(from), true);
            continue;
        }
        if (!zem::RealFolderExists(from))
            continue;
        code = zem::CopyFolder(from, to + sub, &error);
        // Links and special files inside are left out; all else is copied.
        if (code == 0 || code == ELOOP || code == ESPIPE)
            report.copied.push_back(sub);
        if (code != 0)
            leaveOut(sub, error, code == ELOOP);
    }
    report.ok = true;
    return report;
}

TaskFolder::CopyReport TaskFolder::BackUpTo(const std::string& target, const BackupMark& mark,
                                            const std::string& taskFile, const std::string& taskFileName) const
{
    CopyReport report;
    auto fail = [&](std::string error, int code) {
        report.ok = false;
        report.failedPart.clear();
        report.error = std::move(error);
        report.errorCode = code != 0 ? code : EIO;
        return report;
    };
    const std::string place = WithoutSlash(target);
    const fs::path path(place);
    const std::string parent = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    const std::string leaf = path.filename().string();
    CleanStaging(parent, leaf);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place, ec);
    if (fs::exists(status) && !fs::is_directory(status) && !fs::is_symlink(status))
        return fail(zem::Format("无法创建文件夹，已有同名的文件：%s", place.c_str()), EEXIST);

    std::string staging;
    std::string error;
    int code = 0;
    if (!MakeStagingFolder(place, staging, &error, &code))
        return fail(error, code);
    TaskFolder::Busy making(staging);
    report = CopyInto(staging, taskFile, taskFileName);
    if (report.ok && IsKilledAt("copied"))
        return fail("killed", EINTR);
    if (report.ok && !WriteMarker(staging, mark, &error)) {
        report = fail(error, EIO);
        report.failedPart = kBackupMarker;
    } else if (report.ok && IsKilledAt("marked")) {
        return fail("killed", EINTR);
    } else if (report.ok && !PutInPlace(staging, place, parent, leaf, error, code)) {
        if (code == EINTR)
            return fail("killed", EINTR);
        report = fail(error, code);
    }
    if (!report.ok)
        RemoveOwnFolder(staging);
    else
        DropOwnerMarker(place);
    return report;
}

bool TaskFolder::IsCompleteBackup(const std::string& folder, BackupMark* mark)
{
    const std::string place = WithSlash(folder);
    const std::string marker = place + kBackupMarker;
    std::string bytes;
    if (!zem::RealFolderExists(folder) || !zem::FileExists(place + kInputFile) || zem::IsLink(marker) ||
        !zem::ReadFileBytes(marker, bytes, nullptr, nullptr, kMaxMarkerBytes))
        return false;
    if (mark) {
        const zem::IniFile ini = zem::IniFile::FromBytes(bytes);
        mark->time = ini.GetString(kMarkSection, kMarkTime);
        mark->description = ini.GetString(kMarkSection, kMarkDescription);
    }
    return true;
}

TaskFolder::ReplaceCheck TaskFolder::CheckReplace(const std::string& folder, const std::string& openTaskFolder,
                                                  bool backupByPlace)
{
    ReplaceCheck check;
    auto verdict = [&](ReplaceCheck::Verdict v) {
        check.verdict = v;
        return check;
    };
    const std::string place = WithoutSlash(folder);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place, ec);
    if (!fs::exists(status) && !fs::is_symlink(status)) {
        if (!ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return verdict(ReplaceCheck::Absent);
        check.error = zem::FileErrorReason(ec.value());
        return verdict(ReplaceCheck::CannotCheck);
    }
    if (!openTaskFolder.empty() && zem::IsPathSameOrInside(openTaskFolder, place))
        return verdict(ReplaceCheck::HoldsOpenTask);
    if (fs::is_symlink(status))
        return verdict(ReplaceCheck::Replaceable);
    if (!fs::is_directory(status))
        return verdict(ReplaceCheck::NotAFolder);

    check.isBackup = backupByPlace || IsCompleteBackup(place);
    const std::string temp = std::string(kTempFolder) + "/";
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string relative = pending.back();
        pending.pop_back();
        std::vector<zem::FolderEntry> entries;
        if (!zem::ListFolder(place + "/" + relative, entries, &check.error))
            return verdict(ReplaceCheck::CannotCheck);
        bool task = false;
        for (const zem::FolderEntry& entry : entries) {
            if (++check.entries > kMaxEntriesChecked) {
                check.error = zem::Format("其中的文件和文件夹多于 %d 个", kMaxEntriesChecked);
                return verdict(ReplaceCheck::CannotCheck);
            }
            if (entry.isFolder)
                pending.push_back(relative + entry.name + "/");
            else if (entry.name == kInputFile || HasTaskFileExtension(entry.name))
                task = true;
        }
        // A backup is a copy of a task, with the task's temporary tasks in its temp folder.
        if (task && !(check.isBackup && (relative.empty() || relative.rfind(temp, 0) == 0))) {
            check.task = WithoutSlash(place + "/" + relative);
            check.isBackup = false;
            return verdict(ReplaceCheck::HoldsTask);
        }
    }
    return verdict(ReplaceCheck::Replaceable);
}

void TaskFolder::CleanStaging(const std::string& parent, const std::string& leaf)
{
    // A marker whose writing was cut short leaves its temporary file here.
    zem::RemoveOwnTemporaryFiles(parent);
    std::vector<zem::FolderEntry> entries;
    if (!zem::ListFolder(parent, entries))
        return;
    const std::string folder = WithSlash(parent);
    RemoveMarkersBeside(folder, entries, leaf);
    // First a copy that was complete but had not yet taken its place takes it; then a folder
    // moved aside for it goes back when its place is still empty. The rest goes.
    for (const AsideKind pass : {AsideKind::Staging, AsideKind::Aside, AsideKind::Removing}) {
        for (const zem::FolderEntry& entry : entries) {
            std::string owner;
            AsideKind kind = AsideKind::Staging;
            int pid = 0;
            if (!entry.isFolder || entry.isLink || !ParseAsideName(entry.name, owner, kind, pid) || kind != pass ||
                (!leaf.empty() && owner != leaf) || !IsOwnLeftover(folder + entry.name, owner, kind, pid))
                continue;
            if ((kind == AsideKind::Aside || (kind == AsideKind::Staging && IsCompleteBackup(folder + entry.name))) &&
                RenameNoReplace(folder + entry.name, folder + owner) == 0) {
                DropOwnerMarker(folder + owner);
                CLog::inst()->Log("backup", "put %s%s in its place", folder.c_str(), entry.name.c_str());
                continue;
            }
            RemoveLeftover(folder, entry.name, owner, kind, pid);
        }
    }
    // A copy that took its place just before a stop still holds the marker it was staged with; the
    // folder it replaced, one whose marker was being written.
    for (const zem::FolderEntry& entry : entries) {
        const std::string marker = folder + entry.name + "/" + kOwnerMarker;
        if (!entry.isFolder || entry.isLink || (!leaf.empty() && entry.name != leaf))
            continue;
        if (!leaf.empty())
            zem::RemoveOwnTemporaryFiles(folder + entry.name);
        if (const int pid = MarkerPid(marker, entry.name); pid != 0 && IsLeftBy(pid, folder + entry.name))
            zem::RemoveFile(marker);
    }
}

bool TaskFolder::MakeStagingFolder(const std::string& target, std::string& path, std::string* error, int* code)
{
    const fs::path place(WithoutSlash(target));
    const std::string parent = place.has_parent_path() ? place.parent_path().string() : std::string(".");
    const std::string leaf = place.filename().string();
    const std::string staging = NewAsideName(parent, leaf, kStagingTag);
    // The marker is written beside the folder first and moved in once the folder is made, so that
    // the folder is proved the program's from its first moment on.
    const std::string beside = staging + kOwnerMarker;
    if (!zem::WriteFileAtomic(beside, OwnerMark(::getpid(), leaf), error, code) ||
        IsKilledAt("staging: marker beside"))
        return false;
    if (!zem::MakeRealFolder(staging, error, code)) {
        zem::RemoveFile(beside);
        return false;
    }
    if (IsKilledAt("staging: made"))
        return false;
    if (const int e = RenameNoReplace(beside, staging + "/" + kOwnerMarker); e != 0) {
        ::rmdir(staging.c_str());
        zem::RemoveFile(beside);
        if (error)
            *error = zem::Format("无法创建文件夹：%s\n%s", staging.c_str(), zem::FileErrorReason(e).c_str());
        if (code)
            *code = e;
        return false;
    }
    path = staging;
    return true;
}

bool TaskFolder::RemoveOwnFolder(const std::string& path, std::string* error)
{
    const std::string folder = WithoutSlash(path);
    if (zem::IsLink(folder) || !HasEntry(folder))
        return zem::RemoveFolder(folder, error);
    auto refuse = [&](int e) {
        if (error)
            *error = zem::Format("无法删除文件夹：%s\n%s", folder.c_str(), zem::FileErrorReason(e).c_str());
        return false;
    };
    // The folder is held open from here on and emptied through that hold: whatever takes its name
    // meanwhile (another folder, a link) is never reached. Only a folder with the marker is ours.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return refuse(errno);
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } hold{dir};
    if (!HoldsOwnerMarker(dir)) {
        if (error)
            *error = zem::Format("没有删除文件夹，其中没有本程序的标记：%s", folder.c_str());
        return false;
    }
    if (IsKilledAt("removal: held"))
        return false;
    if (const int e = EmptyHeldFolder(dir, kOwnerMarker); e != 0)
        return refuse(e);
    // The marker goes last, by way of its place beside the folder, so that what a stop leaves is
    // still proved.
    const std::string beside = folder + kOwnerMarker;
    if (IsKilledAt("removal: emptied"))
        return false;
    if (const int e = RenameHeldNoReplace(dir, kOwnerMarker, beside); e != 0)
        return refuse(e);
    if (IsKilledAt("removal: marker beside"))
        return false;
    // Its name goes only while it still names the folder held.
    struct stat held {};
    struct stat named {};
    if (::fstat(dir, &held) != 0 || ::lstat(folder.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return refuse(ESTALE);
    if (::rmdir(folder.c_str()) != 0)
        return refuse(errno);
    return !IsKilledAt("removal: folder gone") && zem::RemoveFile(beside, error);
}

bool TaskFolder::RemoveBackup(const std::string& path, std::string* error)
{
    const std::string folder = WithoutSlash(path);
    if (zem::IsLink(folder) || !zem::RealFolderExists(folder))
        return false;
    const fs::path place(folder);
    const std::string parent = place.has_parent_path() ? place.parent_path().string() : std::string(".");
    const std::string leaf = place.filename().string();
    // Marked first, then moved under a removal name of this run: a stop at any step leaves the
    // backup whole in its place or a folder the clean-up removes.
    if (!WriteOwnerMarker(folder, leaf, error, nullptr))
        return false;
    if (IsKilledAt("backup removal: marked"))
        return false;
    const std::string removing = NewAsideName(parent, leaf, kRemovingTag);
    Busy working(removing);
    if (const int e = RenameNoReplace(folder, removing); e != 0) {
        DropOwnerMarker(folder);
        if (error)
            *error = zem::Format("无法删除文件夹：%s\n%s", folder.c_str(), zem::FileErrorReason(e).c_str());
        return false;
    }
    if (IsKilledAt("backup removal: renamed"))
        return false;
    return RemoveOwnFolder(removing, error);
}

bool TaskFolder::PutStagingInPlace(const std::string& staging, const std::string& target, std::string& error, int* code)
{
    const std::string place = WithoutSlash(target);
    const fs::path path(place);
    const std::string parent = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    int failed = 0;
    const bool placed = PutInPlace(WithoutSlash(staging), place, parent, path.filename().string(), error, failed);
    if (code)
        *code = failed;
    return placed;
}

void TaskFolder::DropOwnerMarker(const std::string& folder)
{
    if (!zem::IsLink(folder))
        zem::RemoveFile(WithSlash(folder) + kOwnerMarker);
}

bool TaskFolder::HasEntry(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(WithoutSlash(path), ec);
    return fs::exists(status) || fs::is_symlink(status);
}

TaskFolder::Busy::Busy(const std::string& folder) : m_key(BusyKey(folder))
{
    std::lock_guard lock(::Busy().mutex);
    ::Busy().folders.insert(m_key);
}

TaskFolder::Busy::~Busy()
{
    std::lock_guard lock(::Busy().mutex);
    ::Busy().folders.erase(::Busy().folders.find(m_key));
}

bool TaskFolder::IsBusy(const std::string& folder)
{
    const std::string key = BusyKey(folder);
    std::lock_guard lock(::Busy().mutex);
    return ::Busy().folders.count(key) != 0;
}

TaskFolder::KillHook TaskFolder::SetKillHookForTesting(KillHook hook)
{
    std::lock_guard lock(TheKillHook().mutex);
    return std::exchange(TheKillHook().hook, std::move(hook));
}

bool TaskFolder::IsKilledAt(const std::string& step)
{
    TaskFolder::KillHook hook;
    {
        std::lock_guard lock(TheKillHook().mutex);
        hook = TheKillHook().hook;
    }
    return hook && hook(step);
}
