// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <fcntl.h>
#include <utility>

namespace quorvash::output {

// A fresh name for a named temporary file of this process's, for folders whose file system has
// no unnamed ones: ".qv<uid>-<host>-<pid>-<start>-<random>.tmp".
QByteArray TempName();

// Removes the named temporary files in the folder `dirFd` that a save of this user's on this
// host left when its process was killed.
void RemoveStaleTemps(int dirFd);

// Gives the named temporary file `temp` the new name `name`, which must still be free: a file
// that another program made there meanwhile is never replaced (EEXIST). Leaves no `temp`.
// Returns 0 or the errno.
int LinkInNew(int dirFd, const QByteArray& temp, const QByteArray& name);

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

} // namespace quorvash::output
