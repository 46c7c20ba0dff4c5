// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/FileAppender.h"

#include "output/FileDescriptor.h"
#include "output/FileLinks.h"
#include "output/FileReplacer.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvash::output {

namespace {

// Not blocking in open: a pipe there with nobody reading is refused, not waited for.
constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// How often a file replaced while its lock was waited for is opened again.
constexpr int kReopenings = 20;

[[noreturn]] void Fail(const char* what, const QString& shownPath, int error) {
    throw platform::TQuorvashError(QString::fromLatin1(what).arg(shownPath),
                                   QString::fromLocal8Bit(std::strerror(error)));
}

[[noreturn]] void Busy(const QString& shownPath) {
    throw platform::TQuorvashError(QStringLiteral("Cannot write file %1").arg(shownPath),
                                   QStringLiteral("Another program is writing the file."));
}

[[noreturn]] void NotRegular(const QString& shownPath) {
    throw platform::TQuorvashError(QStringLiteral("Cannot write file %1").arg(shownPath),
                                   QStringLiteral("It is not a regular file."));
}

// Writes all of `bytes` at `at`. Returns 0 or the errno.
int WriteAt(int fd, const QByteArray& bytes, off_t at) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done,
                                   static_cast<size_t>(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += n;
    }
    return 0;
}

// Reads the file from its start to its end into `content`. Returns 0 or the errno.
int ReadWhole(int fd, QByteArray& content) {
    content.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(content.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        content.append(chunk, n);
    }
}

// Whether the file open as `fd` is still the one `name` gives in `dir`: a rewrite puts a new
// file in its place, and a lock waited for on the old one guards nothing.
bool StillNamed(int dir, const QByteArray& name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 &&
           ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Takes the write lock of `fd`, the file `name` in `dir` gave, once it is known to be a regular
// file. False when the name gives another file by then (replaced while the lock was waited
// for), to be opened again while `opening` is below kReopenings. Throws "Cannot write file
// PATH" through `fail` (given the errno) when the file cannot be looked at, as it is not a
// regular file, and as busy when the lock stays taken.
bool LockNamedFile(int dir, const QByteArray& name, int fd, const QString& shownPath, int opening,
                   const std::function<void(int error)>& fail) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        fail(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        NotRegular(shownPath);
    }
    if (!LockWholeFile(fd, [] {})) {
        Busy(shownPath);
    }
    if (!StillNamed(dir, name, fd)) {
        if (opening < kReopenings) {
            return false;
        }
        Busy(shownPath);
    }
    return true;
}

} // namespace

bool AppendLine(const QByteArray& line, const QString& path,
                const std::function<bool(const QByteArray& content)>& listed) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    TFd dir;
    QByteArray name;
    if (const int error = OpenFolderOf(QFile::encodeName(shownPath), true, dir, name); error != 0) {
        Fail("Cannot create file %1", shownPath, error);
    }
    for (int opening = 0;; ++opening) {
        bool made = false;
        TFd fd(::openat(dir.Get(), name.constData(), kFlags));
        if (!fd.Valid() && errno == ENOENT) {
            fd.Reset(::openat(dir.Get(), name.constData(), kFlags | O_CREAT | O_EXCL, 0666));
            made = fd.Valid();
            if (!made && errno == EEXIST && opening < kReopenings) {
                continue; // made by another program just now
            }
        }
        if (!fd.Valid()) {
            Fail("Cannot create file %1", shownPath, errno);
        }
        // A file this append made and could not fill goes again: nothing is left of a failed
        // one.
        const auto fail = [&](int error) {
            if (made) {
                ::unlinkat(dir.Get(), name.constData(), 0);
            }
            Fail("Cannot write file %1", shownPath, error);
        };
        // Two programs adding a line at once would write at the same end.
        if (!LockNamedFile(dir.Get(), name, fd.Get(), shownPath, opening, fail)) {
            continue; // replaced while the lock was waited for: the new file's turn
        }
        // Its size once it is ours: another append may have ended just before.
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0) {
            fail(errno);
        }
        const off_t end = st.st_size;
        if (listed) {
            QByteArray content;
            if (const int error = ReadWhole(fd.Get(), content); error != 0) {
                fail(error);
            }
            if (listed(content)) {
                return false;
            }
        }
        QByteArray bytes = line;
        // A last line without its line break (a file edited by hand) must not run into this
        // one.
        if (end > 0) {
            char last = '\n';
            ssize_t got = 0;
            do {
                got = ::pread(fd.Get(), &last, 1, end - 1);
            } while (got < 0 && errno == EINTR);
            if (got != 1) {
                fail(got < 0 ? errno : EIO);
            }
            if (last != '\n') {
                bytes.prepend('\n');
            }
        }
        // Room for the whole line first, so that a full disk leaves the file as it was; a file
        // system that cannot tell beforehand has the file cut back to its old end below.
        if (::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, end, static_cast<off_t>(bytes.size())) !=
                0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            const int error = errno;
            static_cast<void>(::ftruncate(fd.Get(), end));
            fail(error);
        }
        int error = WriteAt(fd.Get(), bytes, end);
        if (error == 0 && ::fsync(fd.Get()) != 0) {
            error = errno;
        }
        if (error != 0) {
            static_cast<void>(::ftruncate(fd.Get(), end));
            ::fsync(fd.Get());
            fail(error);
        }
        if (const int closed = fd.Close(); closed != 0) {
            fail(closed);
        }
        return true;
    }
}

void RewriteFile(const QString& path,
                 const std::function<QByteArray(const QByteArray& content)>& change) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    TFd dir;
    QByteArray name;
    if (const int error = OpenFolderOf(QFile::encodeName(shownPath), false, dir, name);
        error != 0) {
        if (error == ENOENT) {
            return; // no folder, so no file to change
        }
        Fail("Cannot create file %1", shownPath, error);
    }
    for (int opening = 0;; ++opening) {
        TFd fd(::openat(dir.Get(), name.constData(), kFlags));
        if (!fd.Valid()) {
            if (errno == ENOENT) {
                return;
            }
            Fail("Cannot create file %1", shownPath, errno);
        }
        if (!LockNamedFile(dir.Get(), name, fd.Get(), shownPath, opening,
                           [&](int error) { Fail("Cannot write file %1", shownPath, error); })) {
            continue;
        }
        QByteArray content;
        if (const int error = ReadWhole(fd.Get(), content); error != 0) {
            Fail("Cannot write file %1", shownPath, error);
        }
        const QByteArray changed = change(content);
        if (changed == content) {
            return;
        }
        try {
            ReplaceOpenFile(changed, dir.Get(), name, fd.Get(), shownPath);
        } catch (const platform::TQuorvashError& e) {
            // The save's own messages would speak of a save: the same reason, for this file.
            throw platform::TQuorvashError(QStringLiteral("Cannot write file %1").arg(shownPath),
                                           e.Detail());
        }
        return;
    }
}

} // namespace quorvash::output
