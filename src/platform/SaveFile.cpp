// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "SaveFile.h"

#include "Errors.h"
#include "RtfWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvash::platform {

namespace {

// Link chains longer than this are loops; the kernel gives up at 40 as well.
constexpr int kMaxLinkDepth = 40;

[[noreturn]] void CannotCreate(const QString& absolutePath) {
    throw TQuorvashError(QStringLiteral("Cannot create file %1").arg(absolutePath));
}

[[noreturn]] void FailedToSave() {
    throw TQuorvashError(QStringLiteral("Failed to Save Stream"));
}

// The file a save really replaces: a symbolic link is followed to its target (which need not
// exist yet), so the link itself survives the rename.
QString ResolveLinks(const QString& absolutePath) {
    QString path = absolutePath;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink()) {
            return path;
        }
        const QString target = info.symLinkTarget();
        if (target.isEmpty()) {
            return path;
        }
        path = target;
    }
    return path;
}

// Closes a descriptor and, unless released, unlinks the temporary file it belongs to.
class TTempFile {
public:
    TTempFile(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    ~TTempFile() {
        Close();
        if (!path_.isEmpty()) {
            ::unlink(path_.constData());
        }
    }
    [[nodiscard]] int Fd() const { return fd_; }
    [[nodiscard]] const QByteArray& Path() const { return path_; }
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }
    void Release() { path_.clear(); }

private:
    int fd_;
    QByteArray path_;
};

// Writes the document into an open descriptor and flushes it to disk.
bool WriteAll(const QTextDocument& document, int fd, bool sync) {
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        return false;
    }
    const bool written = WriteRtf(document, file) && file.flush();
    file.close();
    return written && (!sync || ::fsync(fd) == 0);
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

void WriteInPlace(const QTextDocument& document, const QString& shownPath,
                  const QByteArray& target) {
    const TNoPipeSignal noPipeSignal;
    // Without O_NONBLOCK, opening a pipe nobody reads would hang the window for good; this way
    // it fails at once. Writing then blocks as usual, so the whole document goes out.
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        CannotCreate(shownPath);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        FailedToSave();
    }
    const bool written = WriteAll(document, fd, false);
    if (::close(fd) != 0 || !written) {
        FailedToSave();
    }
}

} // namespace

void SaveRtfFile(const QTextDocument& document, const QString& path) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    const QString targetPath = ResolveLinks(shownPath);
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        CannotCreate(shownPath);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteInPlace(document, shownPath, target);
        return;
    }
    // Renaming would replace a file the user may not write to; refuse it as opening would.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        CannotCreate(shownPath);
    }

    const QFileInfo targetInfo(targetPath);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray baseName = QFile::encodeName(targetInfo.fileName());
    int fd = -1;
    QByteArray tempPath;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = folder + "/." + baseName + '.' +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // 0666 lets the umask decide a new file's permissions, as for any newly created file.
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        CannotCreate(shownPath);
    }
    TTempFile temp(fd, tempPath);
    if (exists) {
        ::fchmod(fd, existing.st_mode & 07777);
        // Root replacing someone else's file keeps it theirs; others cannot change owners.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            ::fchmod(fd, existing.st_mode & 0777);
        }
    }
    if (!WriteAll(document, fd, true) || !temp.Close()) {
        FailedToSave();
    }
    if (::rename(tempPath.constData(), target.constData()) != 0) {
        FailedToSave();
    }
    temp.Release();
    // The rename itself reaches the disk once the folder is synced.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace quorvash::platform
