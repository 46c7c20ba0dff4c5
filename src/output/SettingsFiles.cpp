// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/SettingsFiles.h"

#include "output/FileDescriptor.h"
#include "platform/Errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvash::output {

namespace {

// Finds which paper the environment names, and reads small settings files without letting a pipe,
// device or oversized file stall the caller. A path is judged by stat before it is opened and
// again by fstat on the open descriptor, both through the same check. NamedPaper walks the
// environment variables in order and reads a file last, while LanguagePaper supplies an answer
// when that search gives none. A missing file comes back as an empty result, an unfit one as an
// exception carrying the caller's message.
QString Shown(const QByteArray& path) {
    return QFile::decodeName(path);
}

QString Kind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("not a file");
}

// Throws unless `info` describes a regular file within the limit.
void Check(const QByteArray& path, const struct stat& info, const QString& message) {
    // The type is tested before the size because a pipe or device commonly reports a size of 0,
    // which the limit alone would let through.
    if (!S_ISREG(info.st_mode)) {
        throw platform::TQuorvashError(message,
                                       QStringLiteral("%1 is %2, not a regular file, so it was "
                                                      "not read")
                                           .arg(Shown(path), Kind(info.st_mode)));
    }
    // A file of exactly 1,048,576 bytes passes; one byte more is refused.
    if (info.st_size > kSettingsFileLimit) {
        throw platform::TQuorvashError(
            message, QStringLiteral("%1 is larger than 1 MB, so it was not read").arg(Shown(path)));
    }
}

} // namespace

bool CheckSettingsFile(const QByteArray& path, const QString& message) {
    struct stat info {};
    // stat follows links, so a link is judged by its target.
    if (::stat(path.constData(), &info) != 0) {
        // Missing, or out of reach: whoever reads it finds none either.
        return false;
    }
    Check(path, info, message);
    return true;
}

std::optional<QByteArray> ReadSettingsFile(const QByteArray& path, const QString& message) {
    if (!CheckSettingsFile(path, message)) {
        return std::nullopt;
    }
    // Non-blocking, should it have become a pipe since: the open then returns at once.
    const TFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The error is taken as an argument, so errno is copied before the string building here can
    // overwrite it.
    const auto unreadable = [&](int error) {
        return platform::TQuorvashError(
            message, QStringLiteral("%1 cannot be read: %2")
                         .arg(Shown(path), QString::fromLocal8Bit(std::strerror(error))));
    };
    if (!fd.Valid()) {
        // The file may vanish between the check and the open; that counts as missing, while other
        // failures throw.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw unreadable(errno);
    }
    struct stat info {};
    // fstat describes the file actually opened, even if the path has been replaced since the first
    // check.
    if (::fstat(fd.Get(), &info) != 0) {
        throw unreadable(errno);
    }
    Check(path, info, message);
    // Read to its end, whatever it has grown to since, but never past the limit.
    QByteArray contents;
    // Counts the bytes really read, while contents.size() is the room available. With full reads,
    // 10,000 bytes grow the buffer to 4096, 8192, then 12288, and the final truncate cuts it to
    // 10,000.
    qsizetype used = 0;
    while (true) {
        if (used == contents.size()) {
            contents.resize(used + 4096);
        }
        const ssize_t got =
            ::read(fd.Get(), contents.data() + used, static_cast<size_t>(contents.size() - used));
        // An interrupted read is retried with nothing lost, so this must precede the general error
        // test.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw unreadable(errno);
        }
        if (got == 0) {
            break;
        }
        used += got;
        if (used > kSettingsFileLimit) {
            throw platform::TQuorvashError(
                message,
                QStringLiteral("%1 is larger than 1 MB, so it was not read").arg(Shown(path)));
        }
    }
    contents.truncate(used);
    return contents;
}

std::optional<TPaperSetting> NamedPaper(const QString& message) {
    for (const char* variable : {"LC_ALL", "LC_PAPER"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty()) {
            return TPaperSetting{true, name,
                                 QStringLiteral("the paper of the locale %1 names").arg(variable)};
        }
    }
    const QByteArray named = qgetenv("PAPERSIZE").trimmed();
    if (!named.isEmpty()) {
        return TPaperSetting{false, named, QStringLiteral("the paper PAPERSIZE names")};
    }
    // When PAPERCONF names a file that does not exist, /etc/papersize is not tried instead.
    QByteArray conf = qgetenv("PAPERCONF");
    if (conf.isEmpty()) {
        conf = QByteArrayLiteral("/etc/papersize");
    }
    const std::optional<QByteArray> text = ReadSettingsFile(conf, message);
    if (!text) {
        return std::nullopt;
    }
    // Takes the first line that is neither blank nor a comment: "# default", "", "  a4 x" gives
    // "a4". The second trim drops a tab left before the space.
    for (const QByteArray& line : text->split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#')) {
            return TPaperSetting{false, trimmed.split(' ').first().trimmed(),
                                 QStringLiteral("the paper %1 names").arg(QFile::decodeName(conf))};
        }
    }
    return std::nullopt;
}

TPaperSetting LanguagePaper() {
    const QByteArray language = qgetenv("LANG");
    return {true, language.isEmpty() ? QByteArrayLiteral("C") : language,
            QStringLiteral("the paper of the locale LANG names")};
}

} // namespace quorvash::output
