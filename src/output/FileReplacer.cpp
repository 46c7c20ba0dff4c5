// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/FileReplacer.h"

#include "output/FileDescriptor.h"
#include "output/FileLinks.h"
#include "output/TempFiles.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quorvash::output {

namespace {

// Bytes written between two calls of betweenSlices: a slice takes a few milliseconds.
constexpr qsizetype kSlice = 1 << 20;

// How long an in-place write waits for another save of the same file to finish.

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void CannotCreate(const QString& shownPath, int error) {
    throw platform::TQuorvashError(QStringLiteral("Cannot create file %1").arg(shownPath),
                                   Reason(error));
}

// `loss`, when given, says that the file was changed and its old content could not be put
// back, so that the reason never lets the user believe the old file is whole.
[[noreturn]] void FailedToSave(const TReplaceOptions& options, int error,
                               const QString& loss = {}) {
    QString reason = Reason(error);
    if (error == ETIMEDOUT) {
        reason = QStringLiteral("Nothing could be written for %1 seconds.")
                     .arg(static_cast<double>(options.stallLimit.count()) / 1000.0);
    }
    if (!loss.isEmpty()) {
        reason += ". " + loss;
    }
    throw platform::TQuorvashError(QStringLiteral("Failed to Save Stream"), reason);
}

// Writes all of `bytes` from the descriptor's position. A descriptor that would block (a full
// pipe) is waited for with poll, betweenSlices called meanwhile, until it takes nothing for the
// stall limit. Only an `abandonable` write calls the options' callbacks. Returns 0 or the
// errno; `written`, when given, gets how many bytes went out.
int WriteAll(int fd, const char* bytes, qsizetype size, const TReplaceOptions& options,
             bool abandonable, qsizetype* written = nullptr) {
    qsizetype done = 0;
    auto finish = [&](int error) {
        if (written != nullptr) {
            *written = done;
        }
        return error;
    };
    auto progress = std::chrono::steady_clock::now();
    while (done < size) {
        if (abandonable && options.shouldStop()) {
            return finish(ECANCELED);
        }
        const auto chunk = static_cast<size_t>(std::min(kSlice, size - done));
        const ssize_t n = ::write(fd, bytes + done, chunk);
        if (n > 0) {
            // Starts writing the slice to disk now, so that the final fsync has little left to
            // wait for (a no-op on pipes and devices, which refuse it). Every file written here
            // is written from its start.
            ::sync_file_range(fd, done, n, SYNC_FILE_RANGE_WRITE);
            done += n;
            progress = std::chrono::steady_clock::now();
            if (abandonable && done < size) {
                options.betweenSlices();
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::chrono::steady_clock::now() - progress >= options.stallLimit) {
                return finish(ETIMEDOUT);
            }
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
            if (abandonable) {
                options.betweenSlices();
            }
            continue;
        }
        return finish(n < 0 ? errno : EIO);
    }
    return finish(0);
}

// While it lives, a write to a pipe whose reader has gone fails with EPIPE instead of ending
// the program with SIGPIPE: the signal is blocked for this thread and one it raised is taken.
class TNoPipeSignal {
public:
    TNoPipeSignal() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    TNoPipeSignal(const TNoPipeSignal&) = delete;
    TNoPipeSignal& operator=(const TNoPipeSignal&) = delete;
    ~TNoPipeSignal() {
        sigset_t pending;
        if (!alreadyPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool alreadyPending_ = false;
};

// Gives `fd` what the old file (open as `oldFd`) has beyond its content: mode, group, ACL,
// extended attributes. False when any of it cannot be carried over.
bool CarryOver(int fd, int oldFd, const struct stat& old) {
    // The new file's group is ours, or the folder's in a set-group-ID folder.
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0 ||
        (fresh.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)) {
        return false;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        return false;
    }
    const ssize_t listSize = ::flistxattr(oldFd, nullptr, 0);
    if (listSize < 0) {
        return errno == ENOTSUP;
    }
    std::vector<char> names(static_cast<size_t>(listSize) + 1);
    const ssize_t got = ::flistxattr(oldFd, names.data(), names.size());
    if (got < 0) {
        return false;
    }
    for (ssize_t at = 0; at < got;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const ssize_t valueSize = ::fgetxattr(oldFd, name, nullptr, 0);
        if (valueSize < 0) {
            return false;
        }
        std::vector<char> value(static_cast<size_t>(valueSize) + 1);
        const ssize_t read = ::fgetxattr(oldFd, name, value.data(), value.size());
        if (read < 0) {
            return false;
        }
        if (::fsetxattr(fd, name, value.data(), static_cast<size_t>(read), 0) == 0) {
            continue;
        }
        // An attribute we may not set (a security label) is fine if the new file has it too.
        std::vector<char> mine(value.size());
        const ssize_t own = ::fgetxattr(fd, name, mine.data(), mine.size());
        if (own != read || std::memcmp(mine.data(), value.data(), static_cast<size_t>(read)) != 0) {
            return false;
        }
    }
    return true;
}

enum class TOutcome { Saved, NotThisWay };

// The atomic way: a temporary file in the folder `dirFd`, written, flushed and linked in over
// `name` (`old` null: a new file; else `old` is the open file `oldFd`'s status). NotThisWay,
// with nothing changed, when this way cannot give the file writing in place would; `error` then
// says why.
TOutcome ReplaceAtomically(const QByteArray& rtf, int dirFd, const QByteArray& name, int oldFd,
                           const struct stat* old, int& error, const TReplaceOptions& options) {
    // 0666 lets the umask decide a new file's permissions, as for any newly created file.
    TFd file(::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    std::unique_ptr<TTempName> named;
    if (!file.Valid() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        RemoveStaleTemps(dirFd);
        for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
            const QByteArray tempName = TempName();
            file.Reset(::openat(dirFd, tempName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file.Valid()) {
                named = std::make_unique<TTempName>(dirFd, tempName);
            } else if (errno != EEXIST) {
                break;
            }
        }
    }
    if (!file.Valid()) {
        error = errno;
        return TOutcome::NotThisWay;
    }
    if (old != nullptr && !CarryOver(file.Get(), oldFd, *old)) {
        error = EPERM;
        return TOutcome::NotThisWay;
    }
    error = WriteAll(file.Get(), rtf.constData(), rtf.size(), options, true);
    options.betweenSlices();
    if (error == 0 && ::fsync(file.Get()) != 0) {
        error = errno;
    }
    options.betweenSlices();
    if (error != 0) {
        if (error == ECANCELED) {
            FailedToSave(options, error);
        }
        return TOutcome::NotThisWay;
    }
    if (named == nullptr) {
        // Linked in through /proc, which needs no privilege (AT_EMPTY_PATH does).
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.Get());
        auto link = [&](const QByteArray& as) {
            return ::linkat(AT_FDCWD, self.constData(), dirFd, as.constData(), AT_SYMLINK_FOLLOW) ==
                   0;
        };
        if (old == nullptr) {
            // A new file appears complete or not at all, and never over one made meanwhile.
            if (!link(name)) {
                error = errno;
                return TOutcome::NotThisWay;
            }
        } else {
            // Over an existing file: linked under a short name first, then renamed over it.
            RemoveStaleTemps(dirFd);
            QByteArray tempName;
            bool linked = false;
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                tempName = TempName();
                linked = link(tempName);
                if (!linked && errno != EEXIST) {
                    break;
                }
            }
            if (!linked) {
                error = errno;
                return TOutcome::NotThisWay;
            }
            named = std::make_unique<TTempName>(dirFd, tempName);
        }
    }
    if (named != nullptr) {
        error = old == nullptr ? LinkInNew(dirFd, named->Name(), name)
                : ::renameat(dirFd, named->Name().constData(), dirFd, name.constData()) == 0
                    ? 0
                    : errno;
        if (error != 0) {
            return TOutcome::NotThisWay;
        }
        named->Release();
    }
    if (const int closed = file.Close(); closed != 0) {
        // The content is in place already; a late error still means it may not be on disk.
        FailedToSave(options, closed);
    }
    // The new name itself reaches the disk once the folder is synced.
    if (const TFd folder(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.Valid()) {
        ::fsync(folder.Get());
    }
    return TOutcome::Saved;
}

bool NoRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Makes room for the new content before its first byte is written, so that a full disk is found
// while the old content is still whole. Returns 0 when the room is there, a NoRoom errno when it
// is not (the file as it was), or another errno when this file system cannot tell beforehand.
int Reserve(int fd, off_t oldSize, off_t newSize) {
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) == 0) {
        return 0;
    }
    const int error = errno;
    if (NoRoom(error) || newSize <= oldSize) {
        return error;
    }
    // Without blocks held for the file's current size (FUSE, some network file systems) the
    // part beyond the old end can still be given blocks; a rollback cuts it off again.
    const int grown = ::posix_fallocate(fd, oldSize, newSize - oldSize);
    if (grown != 0) {
        static_cast<void>(::ftruncate(fd, oldSize));
    }
    return grown;
}

// Writes into the open regular file. Only the old bytes the new content overwrites are kept,
// the old tail stays in the file until the new content is complete and is cut off last, so a
// failed write puts the old file back as it was at the cost of no more memory than the new
// content. A file that may be written but not read has no such copy: room is reserved first so
// that at least a full disk never leaves it half overwritten.
void WriteInPlace(const QByteArray& rtf, int fd, bool readable, const QString& shownPath,
                  const TReplaceOptions& options) {
    // Two saves writing one file in place would interleave their bytes and both report
    // success: the second waits a little for the first, then says so.
    if (!LockWholeFile(fd, [&] {
            if (options.shouldStop()) {
                FailedToSave(options, ECANCELED);
            }
            options.betweenSlices();
        })) {
        throw platform::TQuorvashError(QStringLiteral("Cannot create file %1").arg(shownPath),
                                       QStringLiteral("Another program is writing the file."));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FailedToSave(options, errno);
    }
    const off_t oldSize = st.st_size;
    const auto newSize = static_cast<off_t>(rtf.size());
    QByteArray before;
    if (readable) {
        before.resize(static_cast<qsizetype>(std::min(oldSize, newSize)));
        qsizetype got = 0;
        while (got < before.size()) {
            const ssize_t n =
                ::pread(fd, before.data() + got, static_cast<size_t>(before.size() - got), got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                // The old content cannot be read, so it cannot be put back: leave it alone.
                FailedToSave(options, n < 0 ? errno : EIO);
            }
            got += n;
        }
    }
    if (const int error = Reserve(fd, oldSize, newSize); NoRoom(error)) {
        FailedToSave(options, error);
    }
    options.betweenSlices();
    qsizetype written = 0;
    int error = ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteAll(fd, rtf.constData(), rtf.size(), options, true, &written);
    }
    options.betweenSlices();
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Up to here the old tail is in the file still, so the old file can be put back whole.
    if (error == 0 && newSize < oldSize && ::ftruncate(fd, newSize) != 0) {
        error = errno;
    }
    if (error != 0) {
        const bool putBack = readable && ::lseek(fd, 0, SEEK_SET) == 0 &&
                             WriteAll(fd, before.constData(), before.size(), options, false) == 0;
        if (newSize > oldSize) {
            static_cast<void>(::ftruncate(fd, oldSize));
        }
        ::fsync(fd);
        if (written > 0 && !putBack) {
            FailedToSave(options, error,
                         readable ? QStringLiteral("Its old content could not be put "
                                                   "back: it is lost.")
                                  : QStringLiteral("The file may be written but not read, "
                                                   "so no copy of its old content could "
                                                   "be kept: it is lost."));
        }
        FailedToSave(options, error);
    }
    if (newSize < oldSize && ::fsync(fd) != 0) {
        // The new content is in place and complete; its new end may not be on disk.
        FailedToSave(options, errno);
    }
}

// Devices and pipes take the document as a stream.
void WriteStream(const QByteArray& rtf, const QString& shownPath, int dirFd, const QByteArray& name,
                 const TReplaceOptions& options) {
    const TNoPipeSignal noPipeSignal;
    // Without O_NONBLOCK, opening a pipe nobody reads would hang the caller for good; this way
    // it fails at once. The writes stay non-blocking so that a reader who stops reading ends
    // the save after the stall limit instead of holding the caller.
    TFd fd(::openat(dirFd, name.constData(),
                    O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.Valid()) {
        CannotCreate(shownPath, errno);
    }
    int error = WriteAll(fd.Get(), rtf.constData(), rtf.size(), options, true);
    const int closed = fd.Close();
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        FailedToSave(options, error);
    }
}

} // namespace

void ReplaceOpenFile(const QByteArray& bytes, int dirFd, const QByteArray& name, int fd,
                     const QString& shownPath, const TReplaceOptions& options) {
    struct stat old {};
    if (::fstat(fd, &old) != 0) {
        FailedToSave(options, errno);
    }
    int error = 0;
    if (old.st_nlink == 1 && old.st_uid == ::geteuid() &&
        ReplaceAtomically(bytes, dirFd, name, fd, &old, error, options) == TOutcome::Saved) {
        return;
    }
    // The lock is the caller's: taken again through the same descriptor, it is there at once.
    WriteInPlace(bytes, fd, true, shownPath, options);
}

[[noreturn]] void SaveStopped() {
    FailedToSave(TReplaceOptions{}, ECANCELED);
}

void ReplaceFile(const QByteArray& rtf, const QString& path, const TReplaceOptions& options) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    TFd dir;
    QByteArray name;
    if (const int error = OpenFolderOf(QFile::encodeName(shownPath), false, dir, name);
        error != 0) {
        CannotCreate(shownPath, error);
    }
    if (options.shouldStop()) {
        FailedToSave(options, ECANCELED);
    }
    struct stat old {};
    if (::fstatat(dir.Get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            CannotCreate(shownPath, errno);
        }
        int error = 0;
        if (ReplaceAtomically(rtf, dir.Get(), name, -1, nullptr, error, options) ==
            TOutcome::Saved) {
            return;
        }
        // No unnamed temporary file here, or it could not be linked in: create the file
        // itself, and take it away again if the write fails.
        TFd fd(::openat(dir.Get(), name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.Valid()) {
            CannotCreate(shownPath, errno);
        }
        error = WriteAll(fd.Get(), rtf.constData(), rtf.size(), options, true);
        if (error == 0 && ::fsync(fd.Get()) != 0) {
            error = errno;
        }
        if (const int closed = fd.Close(); error == 0) {
            error = closed;
        }
        if (error != 0) {
            ::unlinkat(dir.Get(), name.constData(), 0);
            FailedToSave(options, error);
        }
        return;
    }
    if (S_ISDIR(old.st_mode)) {
        CannotCreate(shownPath, EISDIR);
    }
    if (!S_ISREG(old.st_mode)) {
        WriteStream(rtf, shownPath, dir.Get(), name, options);
        return;
    }

    // Opened first: whether the file may be written at all, whichever way it then is.
    bool readable = true;
    TFd fd(::openat(dir.Get(), name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (!fd.Valid() && errno == EACCES) {
        readable = false;
        fd.Reset(
            ::openat(dir.Get(), name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    }
    if (!fd.Valid()) {
        CannotCreate(shownPath, errno);
    }
    int error = 0;
    if (old.st_nlink == 1 && old.st_uid == ::geteuid() &&
        ReplaceAtomically(rtf, dir.Get(), name, fd.Get(), &old, error, options) ==
            TOutcome::Saved) {
        return;
    }
    WriteInPlace(rtf, fd.Get(), readable, shownPath, options);
    if (const int closed = fd.Close(); closed != 0) {
        FailedToSave(options, closed);
    }
}

} // namespace quorvash::output
