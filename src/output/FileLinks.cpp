// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/FileLinks.h"

#include <QByteArrayList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <iterator>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace quorvash::output {

namespace {

// Link chains longer than this are loops; the kernel gives up at 40 as well.
constexpr int kMaxLinkDepth = 40;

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

} // namespace

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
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

int OpenFolderOf(const QByteArray& path, bool makeMissing, TFd& folder, QByteArray& name) {
    QByteArray target = path;
    if (const int error = ResolveLinks(target); error != 0) {
        return error;
    }
    // No link is left in `target`: one appearing there now is not followed either.
    name = NameOf(target);
    const QByteArray wanted = FolderOf(target);
    folder.Reset(OpenFolder(wanted));
    if (folder.Valid() || errno != ENOENT || !makeMissing) {
        return folder.Valid() ? 0 : errno;
    }
    // The nearest folder on the way that is there, then each missing one made and opened in
    // the one before it.
    QByteArrayList missing;
    QByteArray there = wanted;
    while (!folder.Valid()) {
        if (errno != ENOENT || there == "/") {
            return errno;
        }
        missing.prepend(NameOf(there));
        there = FolderOf(there);
        folder.Reset(OpenFolder(there));
    }
    for (const QByteArray& part : missing) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return ENOENT;
        }
        if (::mkdirat(folder.Get(), part.constData(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
        const int next =
            ::openat(folder.Get(), part.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (next < 0) {
            return errno;
        }
        folder.Reset(next);
    }
    return 0;
}

bool LockWholeFile(int fd, const std::function<void()>& whileWaiting) {
    constexpr auto kLockWait = std::chrono::seconds(2);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const auto end = std::chrono::steady_clock::now() + kLockWait;
    while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            return true; // no locks on this file system: written as before
        }
        whileWaiting();
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        ::poll(nullptr, 0, 20);
    }
    return true;
}

} // namespace quorvash::output
