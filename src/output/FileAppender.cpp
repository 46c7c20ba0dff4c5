// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/FileAppender.h"

#include "output/FileDescriptor.h"
#include "output/FileLinks.h"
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

[[noreturn]] void Fail(const char* what, const QString& shownPath, int error) {
    throw platform::TQuorvashError(QString::fromLatin1(what).arg(shownPath),
                                   QString::fromLocal8Bit(std::strerror(error)));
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

} // namespace

void AppendLine(const QByteArray& line, const QString& path) {
    const QString shownPath = QFileInfo(path).absoluteFilePath();
    TFd dir;
    QByteArray name;
    if (const int error = OpenFolderOf(QFile::encodeName(shownPath), true, dir, name); error != 0) {
        Fail("Cannot create file %1", shownPath, error);
    }
    // Not blocking in open: a pipe there with nobody reading is refused, not waited for.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    bool made = false;
    TFd fd(::openat(dir.Get(), name.constData(), kFlags));
    if (!fd.Valid() && errno == ENOENT) {
        fd.Reset(::openat(dir.Get(), name.constData(), kFlags | O_CREAT | O_EXCL, 0666));
        made = fd.Valid();
    }
    if (!fd.Valid()) {
        Fail("Cannot create file %1", shownPath, errno);
    }
    // A file this append made and could not fill goes again: nothing is left of a failed one.
    const auto fail = [&](int error) {
        if (made) {
            ::unlinkat(dir.Get(), name.constData(), 0);
        }
        Fail("Cannot write file %1", shownPath, error);
    };
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        fail(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw platform::TQuorvashError(QStringLiteral("Cannot write file %1").arg(shownPath),
                                       QStringLiteral("It is not a regular file."));
    }
    // Two programs adding a line at once would write at the same end.
    if (!LockWholeFile(fd.Get(), [] {})) {
        throw platform::TQuorvashError(QStringLiteral("Cannot write file %1").arg(shownPath),
                                       QStringLiteral("Another program is writing the file."));
    }
    // Its size once it is ours: another append may have ended just before.
    if (::fstat(fd.Get(), &st) != 0) {
        fail(errno);
    }
    const off_t end = st.st_size;
    QByteArray bytes = line;
    // A last line without its line break (a file edited by hand) must not run into this one.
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
    // Room for the whole line first, so that a full disk leaves the file as it was; a file system
    // that cannot tell beforehand has the file cut back to its old end below.
    if (::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, end, static_cast<off_t>(bytes.size())) != 0 &&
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
}

} // namespace quorvash::output
