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

// Throws the error a stopped replacement throws.
[[noreturn]] void SaveStopped();

} // namespace quorvash::output
