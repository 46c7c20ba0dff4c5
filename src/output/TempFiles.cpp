// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/TempFiles.h"

#include <QByteArrayList>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvash::output {

namespace {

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

} // namespace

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

} // namespace quorvash::output
