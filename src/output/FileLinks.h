// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/FileDescriptor.h"

#include <QByteArray>
#include <functional>

namespace quorvash::output {

// The folder part of an absolute path ("/" for a file in the root folder), and its last part.
QByteArray FolderOf(const QByteArray& path);
QByteArray NameOf(const QByteArray& path);

// The file a save really writes: every symbolic link on the way, folders included, is followed
// to a path with no link left in it, whose last part need not exist yet. Returns 0, ELOOP for a
// loop, EACCES for a link another user planted in a shared sticky folder, or the errno of a link
// that cannot be read.
int ResolveLinks(QByteArray& path);

// The folder of a path that ResolveLinks left without links, opened (as a path only) so that no
// link is followed on the way to it, not even one put there since the walk. Returns the
// descriptor, or -1 with errno set.
int OpenFolder(const QByteArray& folder);

// What every writer of a file by path (Save, Mark as Used) opens it through: the folder of the
// file the absolute `path` names, reached by ResolveLinks and OpenFolder, into `folder`, and the
// file's name in it, to be opened with O_NOFOLLOW. With `makeMissing`, folders missing on the
// way are made, private to the user (0700, as the XDG rules make data folders), each opened
// without following a link. Returns 0 or the errno.
int OpenFolderOf(const QByteArray& path, bool makeMissing, TFd& folder, QByteArray& name);

// Takes the whole file's write lock (advisory: only writers that ask wait for it), so two
// writers of one file never mix their bytes. Waits up to two seconds for another holder,
// calling `whileWaiting` between tries (it may throw to give up). False when the file stays
// locked; true also where the file system has no locks.
bool LockWholeFile(int fd, const std::function<void()>& whileWaiting);

} // namespace quorvash::output
