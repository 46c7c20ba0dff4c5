// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

namespace quorvash::output {

// What the one asking for a replacement lends it while it runs.
struct TReplaceOptions {
    // Called between slices of the write and between its steps (a big file takes a while: the
    // caller may let its window repaint).
    std::function<void()> betweenSlices = [] {};
    // Asked before each slice and step: true stops the replacement, the old file kept.
    std::function<bool()> shouldStop = [] { return false; };
    // How long a write may make no progress before it gives up.
    std::chrono::milliseconds stallLimit{10000};
};

// Writes `bytes` to `path`, creating the file or replacing its content; nothing else about an
// existing file changes. Knows no window: see SaveRtfFile for the ways a file is replaced and
// the errors thrown.
void ReplaceFile(const QByteArray& bytes, const QString& path, const TReplaceOptions& options);

// Writes `bytes` over the regular file `name` in the folder `dirFd`, which the caller holds open
// for reading and writing as `fd`, its write lock (LockWholeFile) taken through that descriptor:
// as ReplaceFile replaces a regular file, atomically beside it or in place, and throwing the
// same errors.
void ReplaceOpenFile(const QByteArray& bytes, int dirFd, const QByteArray& name, int fd,
                     const QString& shownPath, const TReplaceOptions& options = {});

// Throws the error a stopped replacement throws.
[[noreturn]] void SaveStopped();

} // namespace quorvash::output
