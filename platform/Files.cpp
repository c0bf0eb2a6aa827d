/*
 * File work for the program on a POSIX system: reading regular files under a size limit, saving
 * through a synced temporary file beside the target that may be read back and checked before it is
 * renamed over the target, copying files and folder trees without following links, making,
 * removing and listing folders, and holding a lock on a folder. Failures come back as an errno
 * through the optional `errorCode` and a text for the user through the optional `error`, with
 * FileErrorReason turning the errno into words. Two process-wide hooks, each behind its own mutex,
 * let tests fail a write or change the bytes written. Temporary names carry the process id, so a
 * later save can remove those left by runs that have ended.
 */
#include "platform/Files.h"

#include "platform/Text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace zem {
namespace {

// The text is stored only when the caller passed somewhere to put it; a null pointer drops it.
void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Same as SetError, for the errno out-parameter.
void SetCode(int* errorCode, int value)
{
    if (errorCode)
        *errorCode = value;
}


// Closes a descriptor on every path out of a function unless released.
class FileDescriptor {
public:
    // Takes ownership of `fd`; a negative value means there is nothing to close.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Copying is deleted so that one object alone closes a given descriptor.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the result: on some file systems a failed write only shows here.
    bool Close()
    {
        const int fd = fd_;
        // The member is cleared before the call, so the destructor never closes the same number a
        // second time, even when this close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    // The owned descriptor, or -1 once it has been closed.
    int fd_;
};

// Loops because write may accept only part of the bytes, and each pass drops what went out. EINTR
// retries. Any other failure returns false and leaves write's errno for the caller to read at
// once. Empty input returns true without a call.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The path's components without the empty one a trailing '/' leaves.
std::vector<fs::path> Components(const fs::path& path)
{
    std::vector<fs::path> parts;
    // lexically_normal folds "." and "x/.." in the text alone. "/a/b/../c/" gives "/", "a", "c"
    // and a trailing empty element, which is dropped here.
    for (const fs::path& part : path.lexically_normal())
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The path with links and ".." resolved as far as it exists; where that fails (a name too long, a
// link loop, a folder that cannot be searched) as it is written.
std::vector<fs::path> ResolvedComponents(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // When absolute fails, the path as given is kept. weakly_canonical resolves the part that
    // exists and appends the rest, so a target still to be created can be compared.
    if (ec)
        absolute = path;
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return Components(ec ? absolute : resolved);
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer)
{
    const auto a = ResolvedComponents(inner);
    const auto b = ResolvedComponents(outer);
    // The prefix test works on whole components, so "/a/bc" is not inside "/a/b" even though the
    // strings share a prefix. A path counts as inside itself.
    return a.size() >= b.size() && std::equal(b.begin(), b.end(), a.begin());
}

// "folder/" names the link itself once the '/' is gone; "folder/" through a link names its target.
std::string WithoutTrailingSlash(std::string path)
{
    // Stops at one character so "/" stays "/"; "a//" becomes "a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

fs::file_status LinkStatus(const std::string& path)
{
    std::error_code ec;
    // symlink_status describes a link rather than its target. With an error the status is one that
    // fs::exists reports as false.
    return fs::symlink_status(WithoutTrailingSlash(path), ec);
}

// A function-local static, so the slot is built before first use whatever the order of static
// initialisation; the mutex guards swaps made by SetFileWriteFaultHook.
struct FaultHookSlot {
    std::mutex mutex;
    FileWriteFaultHook hook;
};

FaultHookSlot& FaultHook()
{
    static FaultHookSlot slot;
    return slot;
}

// The errno a test asks a write to the path to fail with; 0 almost always.
int InjectedFault(const std::string& path)
{
    FileWriteFaultHook hook;
    {
        // The hook is copied under the lock and called outside it, so a hook may call the setter
        // itself, and a swap from another thread does not destroy it during the call.
        std::lock_guard lock(FaultHook().mutex);
        hook = FaultHook().hook;
    }
    return hook ? hook(path) : 0;
}

struct BytesHookSlot {
    std::mutex mutex;
    FileBytesHook hook;
};

BytesHookSlot& BytesHook()
{
    static BytesHookSlot slot;
    return slot;
}

// Writes the bytes, as a test's hook may have changed them, to the descriptor: 0 or the errno.
int WriteBytes(int fd, const std::string& path, std::string_view bytes)
{
    FileBytesHook hook;
    {
        std::lock_guard lock(BytesHook().mutex);
        hook = BytesHook().hook;
    }
    // Without a hook the caller's bytes are written directly; errno is read right after WriteAll
    // fails.
    if (!hook)
        return WriteAll(fd, bytes) ? 0 : errno;
    // The hook edits a copy, so the caller's bytes are never changed.
    std::string changed(bytes);
    hook(path, changed);
    return WriteAll(fd, changed) ? 0 : errno;
}

std::string SizeText(std::size_t bytes)
{
    // Picks the largest unit that divides exactly: 2097152 gives "2 MB", 2048 gives "2 KB", and
    // 1536 stays in bytes because 1536 % 1024 is 512.
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return Format("%zu MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return Format("%zu KB", bytes >> 10);
    return Format("%zu 字节", bytes);
}

// The names built from these two parts are the ones IsOwnTemporaryFileName accepts and
// PidOfTemporaryFile parses; the leading '.' keeps them out of ordinary listings.
constexpr std::string_view kTempPrefix = ".~zem.";
constexpr std::string_view kTempSuffix = ".tmp";

// The failure of a save: its errno in `errorCode`, its text in `error`; false.
bool RefuseSave(int code, std::string text, std::string* error, int* errorCode)
{
    // Sets both outputs and returns false, so that callers can write `return RefuseSave(...)`.
    SetCode(errorCode, code);
    SetError(error, std::move(text));
    return false;
}

// Writes a temporary file beside the target, filled by `fill` and synced, whose path goes to
// `temp`. `fill` writes to the descriptor and returns 0 or the errno of its failure. On failure no
// temporary file is left.
bool WriteTemporary(const std::string& path, const std::function<int(int fd)>& fill, std::string& temp,
                    std::string* error, int* errorCode, const ReadBackCheck& check = {})
{
    // Reset first, so that a success leaves 0.
    SetCode(errorCode, 0);
    auto refuse = [&](int code, std::string text) { return RefuseSave(code, std::move(text), error, errorCode); };
    std::error_code ec;
    const fs::path target(path);
    // A path such as "docs/" has no file name. It is refused as a folder if one is there,
    // otherwise as an invalid path.
    if (!target.has_filename()) {
        if (fs::is_directory(target, ec))
            return refuse(EISDIR, Format("保存失败，已有同名的文件夹：%s", path.c_str()));
        return refuse(EINVAL, Format("不是文件的路径：%s", path.c_str()));
    }
    // A bare name such as "book.x" has no parent, so the current folder is used.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        // An error other than ENOENT is reported as it stands. A folder that is missing, or a name
        // that exists but is no folder (no error then), is reported as ENOENT.
        const int code = ec && ec.value() != ENOENT ? ec.value() : ENOENT;
        if (code == ENOENT || code == ENOTDIR)
            return refuse(code, Format("保存失败，文件夹不存在：%s", folder.c_str()));
        return refuse(code, Format("保存失败，无法访问文件夹：%s\n%s", folder.c_str(), FileErrorReason(code).c_str()));
    }
    struct stat existing {};
    // lstat looks at a link in the target's place rather than its target, so a link to a folder is
    // not refused here; the rename later replaces the link.
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return refuse(EISDIR, Format("保存失败，已有同名的文件夹：%s", path.c_str()));

    // The counter is shared by all threads, and with the pid it makes names unique within a run.
    // O_EXCL fails with EEXIST on a name left by an earlier run with the same pid, and the loop
    // then tries the next number, 100 times at most. Any other error stops the loop.
    static std::atomic<unsigned> counter{0};
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = (folder / Format("%s%d.%u%s", std::string(kTempPrefix).c_str(), static_cast<int>(::getpid()),
                                counter++, std::string(kTempSuffix).c_str()))
                   .string();
        // O_NOFOLLOW refuses a link planted under the temporary name. The mode 0666 is reduced by
        // the umask.
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (rawFd < 0 && errno != EEXIST)
            break;
    }
    if (rawFd < 0) {
        // errno is captured before clearing `temp` and formatting can change it.
        const int e = errno;
        temp.clear();
        return refuse(e, Format("保存失败，无法在文件夹中写入：%s\n%s", folder.c_str(), FileErrorReason(e).c_str()));
    }
    // From here on the descriptor is closed on every return.
    FileDescriptor fd(rawFd);
    // Every failure after creation removes the temporary file and empties `temp`, which keeps the
    // promise that none is left.
    auto fail = [&](const char* what, int e) {
        ::unlink(temp.c_str());
        temp.clear();
        return refuse(e, Format("%s：%s\n%s", what, path.c_str(), FileErrorReason(e).c_str()));
    };

    // A replaced file keeps its permissions; a replaced link gives its place to a plain file.
    if (exists && S_ISREG(existing.st_mode))
        ::fchmod(fd.get(), existing.st_mode & 07777);

    // The fault hook is asked before any byte is written, so a test can fail the save with a
    // chosen errno while the target is left untouched.
    if (const int fault = InjectedFault(path))
        return fail("保存失败，写入文件出错", fault);
    // A nonzero return from `fill` is taken as its errno.
    if (const int e = fill(fd.get()))
        return fail("保存失败，写入文件出错", e);
    // The data reaches the disk before the rename lets the target's name point at it.
    if (::fsync(fd.get()) != 0)
        return fail("保存失败，写入磁盘出错", errno);
    // After Close the descriptor is -1, so the destructor does nothing.
    if (!fd.Close())
        return fail("保存失败，关闭文件出错", errno);
    if (check) {
        // What goes in place is what the disk gives back, read as the program reads the file.
        std::string written;
        std::string reason;
        int e = 0;
        // The temporary file is read with ReadFileBytes and the limit it takes by default; a
        // failure that brings no errno is reported as EIO.
        if (!ReadFileBytes(temp, written, &reason, &e))
            return fail("保存失败，读回文件出错", e ? e : EIO);
        // A mismatch is reported as EILSEQ with the checker's reason, and the temporary file goes
        // as on the other failures.
        if (!check(written, &reason)) {
            ::unlink(temp.c_str());
            temp.clear();
            return refuse(EILSEQ, Format("保存失败，写入的内容读回时与要保存的不符：%s\n%s", path.c_str(),
                                         reason.c_str()));
        }
    }
    // On success `temp` names a closed, synced file, which the caller must rename into place or
    // unlink.
    return true;
}

// Renames a temporary file of WriteTemporary over its target; on failure the temporary file goes.
bool PutTemporaryInPlace(const std::string& temp, const std::string& path, std::string* error, int* errorCode)
{
    SetCode(errorCode, 0);
    // The hook is asked again here, so a test can fail the rename alone. The temporary file sits
    // in the target's folder, so rename replaces the target in one step on the same file system.
    const int fault = InjectedFault(path);
    if (fault != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = fault != 0 ? fault : errno;
        ::unlink(temp.c_str());
        return RefuseSave(e, Format("保存失败，无法替换文件：%s\n%s", path.c_str(), FileErrorReason(e).c_str()), error,
                          errorCode);
    }
    // Make the rename itself durable; the content is already safe, so a failure here is not reported.
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The folder is synced so the new directory entry itself reaches the disk.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

// Writes a file through a temporary one beside it that is renamed over the target when `fill`
// succeeded. A link in the target's place is replaced by the file, never written through.
bool WriteThroughTemporary(const std::string& path, const std::function<int(int fd)>& fill, std::string* error,
                           int* errorCode)
{
    std::string temp;
    // The rename runs only after the temporary file was written in full.
    return WriteTemporary(path, fill, temp, error, errorCode) && PutTemporaryInPlace(temp, path, error, errorCode);
}

// Opens a regular file for reading without blocking on a FIFO or opening a device. -1 with the
// errno in `code` and a text in `error` otherwise.
int OpenRegularFile(const std::string& path, struct stat& st, std::string* error, int& code)
{
    // Gives -1 for the open functions to return, with the errno in `code`.
    auto refuse = [&](int e, std::string text) {
        code = e;
        SetError(error, std::move(text));
        return -1;
    };
    auto openError = [&](int e) {
        // ENOENT and ENOTDIR are both reported as a file that cannot be found.
        return refuse(e, e == ENOENT || e == ENOTDIR
                             ? Format("找不到文件：%s", path.c_str())
                             : Format("无法打开文件：%s\n%s", path.c_str(), FileErrorReason(e).c_str()));
    };
    // Folders give EISDIR. FIFOs, devices, sockets and anything else not regular give ESPIPE.
    // Returns 0 or -1.
    auto checkType = [&]() {
        if (S_ISDIR(st.st_mode))
            return refuse(EISDIR, Format("这是文件夹，不是文件：%s", path.c_str()));
        if (!S_ISREG(st.st_mode))
            return refuse(ESPIPE, Format("不是普通文件：%s", path.c_str()));
        return 0;
    };
    // stat follows links, so a link to a regular file is read through.
    if (::stat(path.c_str(), &st) != 0)
        return openError(errno);
    if (checkType() < 0)
        return -1;
    // O_NONBLOCK keeps a FIFO swapped in after the stat from hanging the open. O_NOCTTY keeps a
    // terminal from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return openError(errno);
    // The name may have been given to something else in between.
    if (::fstat(fd, &st) != 0 || checkType() < 0) {
        // When fstat failed, `code` is still 0 and fstat's errno is used; when checkType refused,
        // its code stands.
        if (code == 0)
            code = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool IsPathSameOrInside(const std::string& inner, const std::string& outer)
{
    // Compares both paths after resolving links and "..", as ResolvedComponents does.
    return IsSameOrInside(inner, outer);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    // status follows links: a broken link, an error or a folder gives false, and any other
    // existing thing, a FIFO included, gives true.
    const fs::file_status status = fs::status(path, ec);
    return fs::exists(status) && !fs::is_directory(status);
}

bool FolderExists(const std::string& path)
{
    std::error_code ec;
    // Follows links, so a link to a folder counts.
    return fs::is_directory(path, ec);
}

// Trailing slashes are stripped, so "name/" asks about the link itself.
bool IsLink(const std::string& path) { return fs::is_symlink(LinkStatus(path)); }

// True only for a folder that is not reached through a link.
bool RealFolderExists(const std::string& path) { return fs::is_directory(LinkStatus(path)); }

bool MakeFolder(const std::string& path, std::string* error, int* errorCode)
{
    SetCode(errorCode, 0);
    auto refuse = [&](int code) {
        SetCode(errorCode, code);
        SetError(error, Format("无法创建文件夹：%s\n%s", path.c_str(), FileErrorReason(code).c_str()));
        return false;
    };
    std::error_code ec;
    // An existing folder succeeds before the fault hook is asked.
    if (fs::is_directory(path, ec))
        return true;
    if (const int fault = InjectedFault(path))
        return refuse(fault);
    std::error_code made;
    // Parents are created too. Success is judged by testing again, so a folder made meanwhile by
    // someone else also counts.
    fs::create_directories(path, made);
    if (fs::is_directory(path, ec))
        return true;
    // The library calls a file in the folder's place "not a directory": the user hears what is there.
    if (!made || (made.value() == ENOTDIR && fs::exists(LinkStatus(path))))
        return refuse(EEXIST);
    // Other failures pass on their own errno.
    return refuse(made.value());
}

bool MakeRealFolder(const std::string& path, std::string* error, int* errorCode)
{
    SetCode(errorCode, 0);
    auto refuse = [&](int code, std::string text) {
        SetCode(errorCode, code);
        SetError(error, std::move(text));
        return false;
    };
    // Unlike MakeFolder this creates the last component alone, with mkdir, and never accepts a
    // link in the folder's place.
    const std::string folder = WithoutTrailingSlash(path);
    fs::file_status status = LinkStatus(folder);
    // Both tests are needed: a dangling link does not exist by fs::exists, yet is still a link.
    if (!fs::exists(status) && !fs::is_symlink(status)) {
        if (const int fault = InjectedFault(folder))
            return refuse(fault, Format("无法创建文件夹：%s\n%s", folder.c_str(), FileErrorReason(fault).c_str()));
        // EEXIST is tolerated because the name may have been taken in between; the status is read
        // again and judged below.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            const int e = errno;
            return refuse(e, Format("无法创建文件夹：%s\n%s", folder.c_str(), FileErrorReason(e).c_str()));
        }
        status = LinkStatus(folder);
    }
    if (fs::is_symlink(status))
        return refuse(ELOOP, Format("无法使用文件夹，同名的是一个链接：%s", folder.c_str()));
    // Anything else in the place, a file for one, is reported as EEXIST.
    if (!fs::is_directory(status))
        return refuse(EEXIST, Format("无法创建文件夹，已有同名的文件：%s", folder.c_str()));
    return true;
}

bool RemoveFolder(const std::string& path, std::string* error)
{
    const std::string folder = WithoutTrailingSlash(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    // Nothing there counts as removed.
    if (!fs::exists(status) && !fs::is_symlink(status))
        return true;
    if (fs::is_symlink(status)) {
        // The link goes; whatever it points to stays.
        if (::unlink(folder.c_str()) != 0 && errno != ENOENT) {
            const int e = errno;
            SetError(error, Format("无法删除链接：%s\n%s", folder.c_str(), FileErrorReason(e).c_str()));
            return false;
        }
        return true;
    }
    // A file in the place is refused rather than removed.
    if (!fs::is_directory(status)) {
        SetError(error, Format("不是文件夹：%s", path.c_str()));
        return false;
    }
    // remove_all removes links inside as links.
    fs::remove_all(folder, ec);
    // Errors from any depth of the removal end up in `ec`.
    if (ec) {
        SetError(error, Format("无法删除文件夹：%s\n%s", path.c_str(), FileErrorReason(ec.value()).c_str()));
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path, std::string* error)
{
    const std::string file = WithoutTrailingSlash(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    // Nothing there counts as removed. A link is looked at itself, so removing it leaves its
    // target alone.
    if (!fs::exists(status) && !fs::is_symlink(status))
        return true;
    if (fs::is_directory(status)) {
        SetError(error, Format("不是文件：%s", path.c_str()));
        return false;
    }
    // remove returns false without an error when the name vanished in between, and that counts as
    // success.
    if (!fs::remove(file, ec) && ec) {
        SetError(error, Format("无法删除文件：%s\n%s", path.c_str(), FileErrorReason(ec.value()).c_str()));
        return false;
    }
    return true;
}

bool CopyFile(const std::string& source, const std::string& target, std::string* error, int* errorCode)
{
    SetCode(errorCode, 0);
    struct stat st {};
    int code = 0;
    // The source must be a regular file. The target is written through a temporary file, so it is
    // replaced whole or not at all.
    const int sourceFd = OpenRegularFile(source, st, error, code);
    if (sourceFd < 0) {
        SetCode(errorCode, code);
        return false;
    }
    FileDescriptor from(sourceFd);
    int readError = 0;
    const bool copied = WriteThroughTemporary(
        target,
        [&](int fd) {
            // Copies in 64 KiB blocks through a buffer on the stack.
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
                if (n == 0)
                    return 0;
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    // Remembered so that the message names the source, not the target.
                    readError = errno;
                    return readError;
                }
                // A failed write returns write's errno.
                if (!WriteAll(fd, std::string_view(buffer, static_cast<std::size_t>(n))))
                    return errno;
            }
        },
        error, errorCode);
    // A read failure replaces the text about the target with one about the source.
    if (!copied && readError != 0)
        SetError(error, Format("读取文件失败：%s\n%s", source.c_str(), FileErrorReason(readError).c_str()));
    return copied;
}

int CopyFolder(const std::string& source, const std::string& target, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        // A missing source, or one that is no folder, is reported as ENOENT; other errors pass on
        // their errno.
        if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR) {
            SetError(error, Format("无法读取要复制的文件夹：%s\n%s", source.c_str(), FileErrorReason(ec.value()).c_str()));
            return ec.value();
        }
        SetError(error, Format("找不到要复制的文件夹：%s", source.c_str()));
        return ENOENT;
    }
    // A copy into the folder itself would never end.
    if (IsSameOrInside(target, source)) {
        SetError(error, Format("不能把文件夹复制到它自己里面：%s -> %s", source.c_str(), target.c_str()));
        return EINVAL;
    }
    auto fail = [&](int code, const std::string& reason) {
        SetError(error, Format("复制文件夹失败：%s -> %s\n%s", source.c_str(), target.c_str(), reason.c_str()));
        // Never returns 0, so the caller always sees a failure: a code of 0 becomes EIO.
        return code != 0 ? code : EIO;
    };
    // A link in the target's place is refused before MakeFolder, which would follow it.
    if (IsLink(target))
        return fail(ELOOP, Format("目标是一个链接：%s", target.c_str()));
    int folderCode = 0;
    // MakeFolder creates missing parents of the target too. Its text is dropped and a new one
    // built.
    if (!MakeFolder(target, nullptr, &folderCode))
        return fail(folderCode, FileErrorReason(folderCode));

    // Folder by folder without recursion; links are never followed, so no loop can form.
    std::vector<fs::path> pending{fs::path()};
    // `pending` starts with the empty relative path, which stands for the source folder itself.
    // `leftOut` gathers what is skipped, and `leftOutCode` keeps the code of the first item
    // skipped.
    std::string leftOut;
    int leftOutCode = 0;
    while (!pending.empty()) {
        // Taken from the back, so the tree is walked depth first.
        const fs::path relative = pending.back();
        pending.pop_back();
        fs::directory_iterator it(fs::path(source) / relative, ec);
        if (ec)
            return fail(ec.value(), FileErrorReason(ec.value()));
        // increment(ec) turns the iterator into the end one on error, which stops the loop; the
        // error is checked after it.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            // symlink_status, so a link to a folder is never descended into. When the type cannot
            // be read, the status is neither folder nor file and the entry is listed as skipped.
            const fs::file_status status = it->symlink_status(typeError);
            const fs::path name = relative / it->path().filename();
            const std::string to = (fs::path(target) / name).string();
            if (fs::is_directory(status)) {
                std::string folderError;
                // Refuses a link or a file in the place within the target, and reports EEXIST in
                // either case.
                if (!MakeRealFolder(to, &folderError))
                    return fail(EEXIST, folderError);
                pending.push_back(name);
            } else if (fs::is_regular_file(status)) {
                std::string fileError;
                int code = 0;
                // The first file that fails stops the copy, and what was already copied stays.
                if (!CopyFile(it->path().string(), to, &fileError, &code))
                    return fail(code, fileError);
            } else {
                // A link would lead the copy out of the folder, a FIFO or device holds no file to
                // copy: both stay behind, and the copy says so once it has taken all else.
                const bool link = fs::is_symlink(status);
                if (leftOutCode == 0)
                    leftOutCode = link ? ELOOP : ESPIPE;
                leftOut += Format("\n%s（%s）", name.c_str(), link ? "是一个链接" : "不是普通文件");
            }
        }
        if (ec)
            return fail(ec.value(), FileErrorReason(ec.value()));
    }
    // Skipped items are reported only after everything else was copied, with the code of the first
    // one.
    if (leftOutCode != 0)
        return fail(leftOutCode, "下列内容没有复制：" + leftOut);
    return 0;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error, int* errorCode,
                   std::size_t maxBytes)
{
    // Cleared first, so a failure leaves `bytes` empty.
    bytes.clear();
    SetCode(errorCode, 0);
    struct stat st {};
    int code = 0;
    const int rawFd = OpenRegularFile(path, st, error, code);
    if (rawFd < 0) {
        SetCode(errorCode, code);
        return false;
    }
    FileDescriptor fd(rawFd);
    auto tooLarge = [&] {
        bytes.clear();
        SetCode(errorCode, EFBIG);
        SetError(error, Format("文件太大（超过 %s）：%s", SizeText(maxBytes).c_str(), path.c_str()));
        return false;
    };
    // The size from the stat is checked before any reading; a regular file's st_size is not
    // negative, so the cast keeps its value.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return tooLarge();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            bytes.clear();
            SetCode(errorCode, e);
            SetError(error, Format("读取文件失败：%s\n%s", path.c_str(), FileErrorReason(e).c_str()));
            return false;
        }
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error, int* errorCode,
                     const ReadBackCheck& check)
{
    // A save killed before left its temporary file, a whole workbook perhaps, hidden beside its
    // target: the next save into the folder takes away those of runs that ended.
    const fs::path target(path);
    // Old temporaries are cleared only when the path names a file; how many were removed is not
    // used.
    if (target.has_filename())
        RemoveOwnTemporaryFiles(target.has_parent_path() ? target.parent_path().string() : std::string("."));
    std::string temp;
    return WriteTemporary(
               path, [&](int fd) { return WriteBytes(fd, path, bytes); }, temp, error, errorCode, check) &&
           PutTemporaryInPlace(temp, path, error, errorCode);
}

// A temporary file that was written but never committed is removed.
PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Write(const std::string& path, std::string_view bytes, std::string* error, int* errorCode,
                        const ReadBackCheck& check)
{
    // A temporary file left from an earlier Write goes first; `path_` is kept for Commit.
    Discard();
    path_ = path;
    return WriteTemporary(
        path, [&](int fd) { return WriteBytes(fd, path, bytes); }, temp_, error, errorCode, check);
}

bool PendingFile::Commit(std::string* error, int* errorCode)
{
    // Commit with no successfully written temporary file fails with EINVAL.
    if (temp_.empty())
        return RefuseSave(EINVAL, Format("保存失败，没有写好的文件：%s", path_.c_str()), error, errorCode);
    // `temp_` is emptied before the rename, so Discard never unlinks a name that has been renamed
    // into place; PutTemporaryInPlace removes the file itself when the rename fails.
    const std::string temp = std::exchange(temp_, {});
    return PutTemporaryInPlace(temp, path_, error, errorCode);
}

void PendingFile::Discard()
{
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

bool IsOwnTemporaryFileName(std::string_view name)
{
    // The `<=` guarantees a non-empty middle, so ".~zem..tmp" fails here.
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || name.substr(0, kTempPrefix.size()) != kTempPrefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return false;
    // "<pid>.<counter>", both decimal.
    const std::string_view middle = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    const std::size_t dot = middle.find('.');
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // ".~zem.1234.7.tmp" passes. In ".~zem.12.3.4.tmp" the part after the first dot is "3.4",
    // which is not all digits, so it fails. Each number may have ten digits at most.
    return dot != std::string_view::npos && digits(middle.substr(0, dot)) && digits(middle.substr(dot + 1));
}

namespace {

// The process in a temporary file's name; 0 for none that can be.
int PidOfTemporaryFile(const std::string& name)
{
    // strtoll reads the digits after the prefix and stops at the '.'. Values of 0 or above INT_MAX
    // give 0, which IsProcessGone never takes as gone.
    const long long pid = std::strtoll(name.c_str() + kTempPrefix.size(), nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? static_cast<int>(pid) : 0;
}

}  // namespace

int RemoveOwnTemporaryFiles(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    // Only a real folder is cleaned, never one reached through a link; a listing that fails
    // removes nothing.
    if (!RealFolderExists(folder) || !ListFolder(folder, entries))
        return 0;
    const std::string prefix = WithoutTrailingSlash(folder) + "/";
    int removed = 0;
    for (const FolderEntry& entry : entries) {
        // Another run's save may be writing it now.
        if (entry.isFolder || entry.isLink || !IsOwnTemporaryFileName(entry.name) ||
            !IsProcessGone(PidOfTemporaryFile(entry.name)))
            continue;
        struct stat st {};
        const std::string path = prefix + entry.name;
        // lstat again, so a name that became a link or a folder after the listing is not unlinked.
        // Counts only files actually removed.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool IsProcessGone(int pid)
{
    // Signal 0 only checks whether the process exists. ESRCH means it is gone; EPERM means it
    // exists under another user and so is kept. This process's own files are never taken.
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

FileBytesHook SetFileBytesHookForTesting(FileBytesHook hook)
{
    std::lock_guard lock(BytesHook().mutex);
    // Returns the previous hook, so that a test can put it back.
    return std::exchange(BytesHook().hook, std::move(hook));
}

FileWriteFaultHook SetFileWriteFaultHook(FileWriteFaultHook hook)
{
    std::lock_guard lock(FaultHook().mutex);
    // Returns the previous hook, so that a test can put it back.
    return std::exchange(FaultHook().hook, std::move(hook));
}

std::string FileErrorReason(int errorNumber)
{
    // Several errnos share one text. An errno not listed gives its number.
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在";
    case EACCES:
    case EPERM:
        return "没有访问权限";
    case ENOSPC:
    case EDQUOT:
        return "磁盘空间不足";
    case EFBIG:
        return "文件太大";
    case EROFS:
        return "磁盘是只读的";
    case EISDIR:
        return "这是一个文件夹";
    case EEXIST:
        return "同名的文件已存在";
    case ENOTEMPTY:
        return "文件夹不是空的";
    case EBUSY:
    case ETXTBSY:
        return "文件正在使用中";
    case ENAMETOOLONG:
        return "文件名太长";
    case ELOOP:
        return "是一个链接";
    case ESPIPE:
        return "不是普通文件";
    case EMFILE:
    case ENFILE:
        return "打开的文件太多";
    case EIO:
        return "读写磁盘出错";
    case EINVAL:
        return "路径无效";
    case EXDEV:
        return "不能跨磁盘移动";
    case EILSEQ:
        return "写入的内容读回时与要保存的不符";
    default:
        return Format("错误代码 %d", errorNumber);
    }
}

bool CheckFileName(std::string_view name, std::string* message)
{
    auto refuse = [&](std::string text) {
        SetError(message, std::move(text));
        return false;
    };
    const std::string shown(name);
    // The checks run in this order, and the first that fails gives the message: emptiness, then
    // control characters, then forbidden characters, then "..", then the ending.
    if (name.empty())
        return refuse("名称不能为空。");
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return refuse("名称中不能含有换行符或其他控制字符。");
    }
    if (name.find_first_of("\\/:*?\"<>|") != std::string_view::npos)
        return refuse(Format("名称“%s”中不能含有下列字符：\\ / : * ? \" < > |", shown.c_str()));
    // Refuses ".." anywhere in the name, so "a..b" is refused too.
    if (name.find("..") != std::string_view::npos)
        return refuse(Format("名称“%s”中不能含有“..”。", shown.c_str()));
    if (name.back() == '.' || name.back() == ' ')
        return refuse(Format("名称“%s”不能以点或空格结尾。", shown.c_str()));
    // Windows keeps these device names for itself, with any extension.
    const std::string_view stem = Trim(name.substr(0, name.find('.')));
    static constexpr std::string_view kReserved[] = {"CON", "PRN", "AUX", "NUL"};
    bool reserved = std::any_of(std::begin(kReserved), std::end(kReserved),
                                [&](std::string_view r) { return EqualsNoCase(stem, r); });
    // The stem is the part before the first '.', trimmed by Trim: "con.txt" gives "con", which
    // matches. A four-character stem ending in 1 to 9 is tested as COM or LPT, so "lpt3" is
    // refused while "COM0" and "COM10" are not.
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
        reserved = EqualsNoCase(stem.substr(0, 3), "COM") || EqualsNoCase(stem.substr(0, 3), "LPT");
    if (reserved)
        return refuse(Format("“%s”是系统保留的名称，不能使用。", shown.c_str()));
    return true;
}

namespace {

// The folders this program holds, by device and inode, each with its descriptor and the number of
// FolderLock objects that hold it.
struct HeldFolder {
    // The descriptor that carries the flock, and the number of FolderLock objects that share it.
    int fd = -1;
    int holders = 0;
};

struct HeldFolders {
    std::mutex mutex;
    // Keyed by (st_dev, st_ino), so two paths that reach one folder share one entry.
    std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder> folders;
};

HeldFolders& Held()
{
    static HeldFolders held;
    return held;
}

}  // namespace

FolderLock::Result FolderLock::Lock(const std::string& folder)
{
    // The same folder string already held succeeds without change; any other folder releases the
    // current hold first.
    if (held_ && folder_ == folder)
        return Result::Locked;
    Unlock();
    // An open or fstat that fails gives Unsupported.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::Unsupported;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Result::Unsupported;
    }
    const auto key = std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    HeldFolders& held = Held();
    std::lock_guard guard(held.mutex);
    auto it = held.folders.find(key);
    // An existing entry gains a holder and the new descriptor is closed. A second flock on another
    // open of the same folder would conflict even inside this process.
    if (it != held.folders.end()) {
        ::close(fd);
        ++it->second.holders;
    } else {
        // LOCK_NB returns at once: EWOULDBLOCK means another holder has the folder (Busy), and any
        // other error gives Unsupported.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            return e == EWOULDBLOCK ? Result::Busy : Result::Unsupported;
        }
        held.folders.emplace(key, HeldFolder{fd, 1});
    }
    held_ = true;
    device_ = key.first;
    inode_ = key.second;
    folder_ = folder;
    return Result::Locked;
}

void FolderLock::Unlock()
{
    if (held_) {
        HeldFolders& held = Held();
        std::lock_guard guard(held.mutex);
        const auto it = held.folders.find({device_, inode_});
        // The last holder closes the descriptor, and that releases the flock.
        if (it != held.folders.end() && --it->second.holders == 0) {
            ::close(it->second.fd);
            held.folders.erase(it);
        }
    }
    // Reset even when nothing was held, so Unlock may be called any number of times.
    held_ = false;
    folder_.clear();
}

bool IsWindowsPath(std::string_view path)
{
    // A backslash anywhere, or a letter followed by ':' as in "C:", marks the path.
    if (path.find('\\') != std::string_view::npos)
        return true;
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter;
}

std::string ProgramFolder()
{
    std::error_code ec;
    // Reads the executable's path from /proc. Without it the answer is "./". The result always
    // ends with '/'.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "./";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries, std::string* error)
{
    // Cleared first, so a failure leaves `entries` empty.
    entries.clear();
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        SetError(error, Format("无法读取文件夹：%s\n%s", path.c_str(), FileErrorReason(ec.value()).c_str()));
        return false;
    }
    // Stepping with an error code: the iterator's own ++ would throw.
    while (it != fs::directory_iterator()) {
        std::error_code typeError;
        // The link itself is described, so a link to a folder is flagged as a link and not as a
        // folder. When the type cannot be read, the entry is listed as neither.
        const fs::file_status status = it->symlink_status(typeError);
        entries.push_back({it->path().filename().string(), fs::is_directory(status), fs::is_symlink(status)});
        if (it.increment(ec); ec)
            break;
    }
    if (ec) {
        entries.clear();
        SetError(error, Format("无法读取文件夹：%s\n%s", path.c_str(), FileErrorReason(ec.value()).c_str()));
        return false;
    }
    // The names are sorted by byte value.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

}  // namespace zem
