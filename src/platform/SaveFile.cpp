// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/SaveFile.h"

#include "platform/Errors.h"
#include "platform/InputEvents.h"
#include "platform/RtfWriter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quorvash::platform {

namespace {

// Link chains longer than this are loops; the kernel gives up at 40 as well.
constexpr int kMaxLinkDepth = 40;

// Bytes written between two looks at the window: a slice takes a few milliseconds.
constexpr qsizetype kSlice = 1 << 20;

// How long an in-place write waits for another save of the same file to finish.
constexpr auto kLockWait = std::chrono::seconds(2);

std::atomic<long long> stallLimitMs{10000};
std::atomic<bool> abandoned{false};

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void CannotCreate(const QString& shownPath, int error) {
    throw TQuorvashError(QStringLiteral("Cannot create file %1").arg(shownPath), Reason(error));
}

// `loss`, when given, says that the file was changed and its old content could not be put
// back, so that the reason never lets the user believe the old file is whole.
[[noreturn]] void FailedToSave(int error, const QString& loss = {}) {
    QString reason = Reason(error);
    if (error == ETIMEDOUT) {
        reason = QStringLiteral("Nothing could be written for %1 seconds.")
                     .arg(static_cast<double>(stallLimitMs.load()) / 1000.0);
    }
    if (!loss.isEmpty()) {
        reason += ". " + loss;
    }
    throw TQuorvashError(QStringLiteral("Failed to Save Stream"), reason);
}

class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Valid() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // 0, or the errno a failed close reports (a deferred write error on some file systems).
    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// While a save runs, clicks, keys, wheel turns and drops are dropped: they could start another
// command or change the list. Everything else goes on, painting and closing the window included.
class TInputHold : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(event->type()); }
};

bool AnyWindowShown() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) {
        return w->isVisible() && (w->type() == Qt::Window || w->type() == Qt::Dialog);
    });
}

// One save's view of the program around it: whether its windows were closed meanwhile.
struct TSaveScope {
    bool windowsAtStart = AnyWindowShown();
    bool windowsClosed = false;
};
TSaveScope* currentSave = nullptr;

// Whether the save in flight must stop: the program is ending or its windows were closed.
bool Stopped() {
    return abandoned.load() || (currentSave != nullptr && currentSave->windowsClosed);
}

// Lets the window repaint and close while a save runs. Called often; looks at the events a
// hundred times a second at most, which is plenty for repainting.
void KeepWindowAlive() {
    static auto last = std::chrono::steady_clock::time_point();
    const auto now = std::chrono::steady_clock::now();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || now - last < std::chrono::milliseconds(10)) {
        return;
    }
    last = now;
    TInputHold hold;
    app->installEventFilter(&hold);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&hold);
    if (currentSave != nullptr && currentSave->windowsAtStart && !AnyWindowShown()) {
        currentSave->windowsClosed = true;
    }
}

// Makes the save it lives through the current one, unless one is already.
class TSaveInFlight {
public:
    TSaveInFlight() : outer_(currentSave == nullptr) {
        if (outer_) {
            currentSave = &scope_;
        }
    }
    TSaveInFlight(const TSaveInFlight&) = delete;
    TSaveInFlight& operator=(const TSaveInFlight&) = delete;
    ~TSaveInFlight() {
        if (outer_) {
            currentSave = nullptr;
        }
    }

private:
    TSaveScope scope_;
    bool outer_;
};

// Writes all of `bytes` from the descriptor's position. A descriptor that would block (a full
// pipe) is waited for with poll, the window repainting meanwhile, until it takes nothing for
// the stall limit. Returns 0 or the errno; `written`, when given, gets how many bytes went out.
int WriteAll(int fd, const char* bytes, qsizetype size, bool abandonable,
             qsizetype* written = nullptr) {
    qsizetype done = 0;
    auto finish = [&](int error) {
        if (written != nullptr) {
            *written = done;
        }
        return error;
    };
    auto progress = std::chrono::steady_clock::now();
    while (done < size) {
        if (abandonable && Stopped()) {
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
                KeepWindowAlive();
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::chrono::steady_clock::now() - progress >=
                std::chrono::milliseconds(stallLimitMs.load())) {
                return finish(ETIMEDOUT);
            }
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
            if (abandonable) {
                KeepWindowAlive();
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

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// Whether the one saving may follow `link`, found in `folder`: the kernel's rule for shared
// folders. In a sticky folder that anyone may write to, only a link of the saver's own or of the
// folder's owner is followed; one that another user planted there could send the save to any
// file the saver may write. Checked here whatever fs.protected_symlinks says, because this code
// reads the links itself and the kernel never sees them followed.
bool MayFollow(const struct stat& link, const QByteArray& folder) {
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// The file a save really writes: every symbolic link on the way, folders included, is followed
// to a path with no link left in it, whose last part need not exist yet. Returns 0, ELOOP for a
// loop, EACCES for a link MayFollow refuses, or the errno of a link that cannot be read.
int ResolveLinks(QByteArray& path) {
    // The parts still to walk, the next one last.
    QByteArrayList rest = path.split('/');
    std::reverse(rest.begin(), rest.end());
    QByteArray walked; // link-free; empty for the root folder
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeLast();
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            walked.truncate(std::max<qsizetype>(walked.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray next = walked + '/' + part;
        struct stat st {};
        const bool found = ::lstat(next.constData(), &st) == 0;
        if (found && S_ISDIR(st.st_mode)) {
            walked = next;
            continue;
        }
        if (!found || !S_ISLNK(st.st_mode)) {
            // Nothing more to follow: the system judges the rest when the file is opened.
            walked = next;
            while (!rest.isEmpty()) {
                walked += '/' + rest.takeLast();
            }
            break;
        }
        if (++links > kMaxLinkDepth) {
            return ELOOP;
        }
        if (!MayFollow(st, walked.isEmpty() ? QByteArray("/") : walked)) {
            return EACCES;
        }
        std::vector<char> target(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 2);
        const ssize_t len = ::readlink(next.constData(), target.data(), target.size() - 1);
        if (len < 0) {
            return errno;
        }
        const QByteArray text(target.data(), len);
        if (text.startsWith('/')) {
            walked.clear();
        }
        const QByteArrayList parts = text.split('/');
        std::copy(parts.rbegin(), parts.rend(), std::back_inserter(rest));
    }
    path = walked.isEmpty() ? QByteArray("/") : walked;
    return 0;
}

// The folder of a path that ResolveLinks left without links, opened so that no link is followed
// on the way to it, not even one put there since the walk: the save then works relative to it.
// Opened as a path only, which needs no permission to read the folder.
int OpenFolder(const QByteArray& folder) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) {
        return static_cast<int>(fd);
    }
    // Kernels before 5.6 have no openat2: the walk's own check must do.
    return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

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

// A named temporary file is ".qv<uid>-<host>-<pid>-<start>-<random>.tmp": whose it is, on which
// machine, and which process wrote it (its start time tells a reused pid apart), so that a later
// save in the folder can remove the ones a killed save of ours left behind without touching one
// that is still being written. Short, so that any name the folder takes has room beside it.
QByteArray Base36(quint64 value) {
    return QByteArray::number(value, 36);
}

// The process's start time in clock ticks since boot, or empty when there is no such process
// (or no /proc to ask).
QByteArray StartTimeOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold anything but ends at the last ')':
    // the start time is the 22nd field of the line, the 20th of these.
    const QByteArrayList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const quint64 ticks = fields.value(19).toULongLong(&ok);
    return ok ? Base36(ticks) : QByteArray();
}

// ".qv<uid>-<host>-": the part of the name that is the same for all of this user's on this host.
QByteArray TempNameStem() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    quint32 hash = 2166136261U; // FNV-1a: a short, stable tag for the host name
    for (const char* c = host; *c != '\0'; ++c) {
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619U;
    }
    return ".qv" + Base36(::geteuid()) + '-' + Base36(hash % 1679616U) + '-'; // 36^4 tags
}

QByteArray TempName() {
    constexpr quint64 kSixBase36Digits = 2176782336ULL; // 36^6
    const quint64 random = QRandomGenerator::global()->generate64() % kSixBase36Digits;
    return TempNameStem() + Base36(static_cast<quint64>(::getpid())) + '-' +
           StartTimeOf(::getpid()) + '-' + Base36(random).rightJustified(6, '0') + ".tmp";
}

// Removes the named temporary files in the folder that a save of this user's on this host left
// when its process was killed: their writer is gone, so nothing else will ever remove them.
void RemoveStaleTemps(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (listing == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return;
    }
    const QByteArray stem = TempNameStem();
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(stem) || !name.endsWith(".tmp")) {
            continue;
        }
        // <pid>-<start>-<random>
        const QByteArrayList fields =
            name.mid(stem.size(), name.size() - stem.size() - 4).split('-');
        bool ok = false;
        const auto pid = static_cast<pid_t>(fields.value(0).toLongLong(&ok, 36));
        if (fields.size() != 3 || !ok || pid <= 0) {
            continue;
        }
        const QByteArray start = StartTimeOf(pid);
        const bool gone =
            start.isEmpty() ? ::kill(pid, 0) != 0 && errno == ESRCH : start != fields.value(1);
        struct stat st {};
        if (gone && ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Unlinks a named temporary file unless released.
class TTempName {
public:
    TTempName(int dirFd, QByteArray name) : dirFd_(dirFd), name_(std::move(name)) {}
    TTempName(const TTempName&) = delete;
    TTempName& operator=(const TTempName&) = delete;
    ~TTempName() {
        if (!name_.isEmpty()) {
            ::unlinkat(dirFd_, name_.constData(), 0);
        }
    }
    [[nodiscard]] const QByteArray& Name() const { return name_; }
    void Release() { name_.clear(); }

private:
    int dirFd_;
    QByteArray name_;
};

// Gives the named temporary file `temp` the new name `name`, which must still be free: a file
// that another program made there meanwhile is never replaced (EEXIST). Leaves no `temp`.
int LinkInNew(int dirFd, const QByteArray& temp, const QByteArray& name) {
    if (::renameat2(dirFd, temp.constData(), dirFd, name.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    // Where renaming takes no flags (FUSE before version 3, some network file systems), a second
    // link fails as well when the name is taken.
    if (::linkat(dirFd, temp.constData(), dirFd, name.constData(), 0) != 0) {
        return errno;
    }
    ::unlinkat(dirFd, temp.constData(), 0);
    return 0;
}

enum class TOutcome { Saved, NotThisWay };

// The atomic way: a temporary file in the folder `dirFd`, written, flushed and linked in over
// `name` (`old` null: a new file; else `old` is the open file `oldFd`'s status). NotThisWay,
// with nothing changed, when this way cannot give the file writing in place would; `error` then
// says why.
TOutcome ReplaceAtomically(const QByteArray& rtf, int dirFd, const QByteArray& name, int oldFd,
                           const struct stat* old, int& error) {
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
    error = WriteAll(file.Get(), rtf.constData(), rtf.size(), true);
    KeepWindowAlive();
    if (error == 0 && ::fsync(file.Get()) != 0) {
        error = errno;
    }
    KeepWindowAlive();
    if (error != 0) {
        if (error == ECANCELED) {
            FailedToSave(error);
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
        FailedToSave(closed);
    }
    // The new name itself reaches the disk once the folder is synced.
    if (const TFd folder(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.Valid()) {
        ::fsync(folder.Get());
    }
    return TOutcome::Saved;
}

// Two saves writing one file in place would interleave their bytes and both report success:
// each takes a lock on the file for its write (advisory, so only programs that ask wait for it).
// A second save waits a little for the first, then says so. False when the file stays locked.
bool LockForWriting(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const auto end = std::chrono::steady_clock::now() + kLockWait;
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            return true; // no locks on this file system: written as before
        }
        if (Stopped()) {
            FailedToSave(ECANCELED);
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        ::poll(nullptr, 0, 20);
        KeepWindowAlive();
    }
    return true;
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
void WriteInPlace(const QByteArray& rtf, int fd, bool readable, const QString& shownPath) {
    if (!LockForWriting(fd)) {
        throw TQuorvashError(QStringLiteral("Cannot create file %1").arg(shownPath),
                             QStringLiteral("Another program is writing the file."));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FailedToSave(errno);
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
                FailedToSave(n < 0 ? errno : EIO);
            }
            got += n;
        }
    }
    if (const int error = Reserve(fd, oldSize, newSize); NoRoom(error)) {
        FailedToSave(error);
    }
    KeepWindowAlive();
    qsizetype written = 0;
    int error = ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteAll(fd, rtf.constData(), rtf.size(), true, &written);
    }
    KeepWindowAlive();
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Up to here the old tail is in the file still, so the old file can be put back whole.
    if (error == 0 && newSize < oldSize && ::ftruncate(fd, newSize) != 0) {
        error = errno;
    }
    if (error != 0) {
        const bool putBack = readable && ::lseek(fd, 0, SEEK_SET) == 0 &&
                             WriteAll(fd, before.constData(), before.size(), false) == 0;
        if (newSize > oldSize) {
            static_cast<void>(::ftruncate(fd, oldSize));
        }
        ::fsync(fd);
        if (written > 0 && !putBack) {
            FailedToSave(error, readable ? QStringLiteral("Its old content could not be put "
                                                          "back: it is lost.")
                                         : QStringLiteral("The file may be written but not read, "
                                                          "so no copy of its old content could "
                                                          "be kept: it is lost."));
        }
        FailedToSave(error);
    }
    if (newSize < oldSize && ::fsync(fd) != 0) {
        // The new content is in place and complete; its new end may not be on disk.
        FailedToSave(errno);
    }
}

// Devices and pipes take the document as a stream.
void WriteStream(const QByteArray& rtf, const QString& shownPath, int dirFd,
                 const QByteArray& name) {
    const TNoPipeSignal noPipeSignal;
    // Without O_NONBLOCK, opening a pipe nobody reads would hang the window for good; this way
    // it fails at once. The writes stay non-blocking so that a reader who stops reading ends
    // the save after the stall limit instead of holding the window.
    TFd fd(::openat(dirFd, name.constData(),
                    O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.Valid()) {
        CannotCreate(shownPath, errno);
    }
    int error = WriteAll(fd.Get(), rtf.constData(), rtf.size(), true);
    const int closed = fd.Close();
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        FailedToSave(error);
    }
}

} // namespace

std::chrono::milliseconds StallLimit() {
    return std::chrono::milliseconds(stallLimitMs.load());
}

void SetStallLimit(std::chrono::milliseconds limit) {
    stallLimitMs.store(limit.count());
}

void AbandonSaves() {
    abandoned.store(true);
}

void SaveRtfFile(const QTextDocument& document, const QString& path) {
    const TSaveInFlight inFlight;
    // Built with the window repainting between chunks. Only input changes the list, and input
    // is held back; should the list change all the same, the RTF is built again from the start.
    QByteArray rtf;
    for (int attempt = 0; attempt < 3 && rtf.isEmpty(); ++attempt) {
        const int revision = document.revision();
        rtf = ToRtf(document, [&] {
            KeepWindowAlive();
            return document.revision() == revision && !Stopped();
        });
        if (Stopped()) {
            FailedToSave(ECANCELED);
        }
    }
    if (rtf.isEmpty()) {
        rtf = ToRtf(document);
    }
    KeepWindowAlive();
    SaveRtfBytes(rtf, path);
}

void SaveRtfBytes(const QByteArray& rtf, const QString& path) {
    const TSaveInFlight inFlight;
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    QByteArray target = QFile::encodeName(shownPath);
    if (const int error = ResolveLinks(target); error != 0) {
        CannotCreate(shownPath, error);
    }
    if (Stopped()) {
        FailedToSave(ECANCELED);
    }

    // No link is left in `target`: one appearing there now is not followed either.
    const QByteArray name = NameOf(target);
    const TFd dir(OpenFolder(FolderOf(target)));
    if (!dir.Valid()) {
        CannotCreate(shownPath, errno);
    }
    struct stat old {};
    if (::fstatat(dir.Get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            CannotCreate(shownPath, errno);
        }
        int error = 0;
        if (ReplaceAtomically(rtf, dir.Get(), name, -1, nullptr, error) == TOutcome::Saved) {
            return;
        }
        // No unnamed temporary file here, or it could not be linked in: create the file
        // itself, and take it away again if the write fails.
        TFd fd(::openat(dir.Get(), name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!fd.Valid()) {
            CannotCreate(shownPath, errno);
        }
        error = WriteAll(fd.Get(), rtf.constData(), rtf.size(), true);
        if (error == 0 && ::fsync(fd.Get()) != 0) {
            error = errno;
        }
        if (const int closed = fd.Close(); error == 0) {
            error = closed;
        }
        if (error != 0) {
            ::unlinkat(dir.Get(), name.constData(), 0);
            FailedToSave(error);
        }
        return;
    }
    if (S_ISDIR(old.st_mode)) {
        CannotCreate(shownPath, EISDIR);
    }
    if (!S_ISREG(old.st_mode)) {
        WriteStream(rtf, shownPath, dir.Get(), name);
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
        ReplaceAtomically(rtf, dir.Get(), name, fd.Get(), &old, error) == TOutcome::Saved) {
        return;
    }
    WriteInPlace(rtf, fd.Get(), readable, shownPath);
    if (const int closed = fd.Close(); closed != 0) {
        FailedToSave(closed);
    }
}

} // namespace quorvash::platform
