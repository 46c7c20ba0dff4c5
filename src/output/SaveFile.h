// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

class QTextDocument;

namespace quorvash::output {

// What the one asking for a save lends it while it runs. The save knows no window: a caller
// with one lets it repaint from betweenSlices and says from shouldStop that it was closed.
struct TSaveHooks {
    // Called often while the RTF is built and between the slices and steps of the write,
    // also while a pipe or device takes nothing.
    std::function<void()> betweenSlices = [] {};
    // Asked as often: true stops the save at its next step, the old file kept.
    std::function<bool()> shouldStop = [] { return false; };
};

// Writes `document` as RTF (see WriteRtf) to `path`, whatever its extension, creating the file
// or replacing its content; nothing else about an existing file changes.
//
// The whole RTF is built in memory first. How the file is replaced (atomically beside it, or
// in place with the old bytes kept for a failure), which links are followed and what a failed
// save leaves are the user's promise in README.md's Save bullet, kept in one place there;
// FileReplacer and FileLinks keep it.
//
// The save stops, with the old file kept, when `hooks.shouldStop` says so, when the program
// ends (AbandonSaves), and when a pipe or device takes nothing for StallLimit(). Should the
// document change while its RTF is built (from betweenSlices), the RTF is built again.
//
// Throws TQuorvashError "Cannot create file <absolute path>" when the file cannot be created
// or opened for writing, and "Failed to Save Stream" when the document cannot be written out
// (a stopped save among them); the detail is the system's reason.
void SaveRtfFile(const QTextDocument& document, const QString& path, const TSaveHooks& hooks = {});

// The same for RTF already built.
void SaveRtfBytes(const QByteArray& rtf, const QString& path, const TSaveHooks& hooks = {});

// The same for any file's bytes (a handout's PDF).
void SaveBytes(const QByteArray& bytes, const QString& path, const TSaveHooks& hooks = {});

// How long a write may make no progress before the save gives up.
std::chrono::milliseconds StallLimit();
void SetStallLimit(std::chrono::milliseconds limit);

// Makes a save in flight, and every later one, stop at its next step, leaving the old file as
// it was and no temporary file behind: the program is ending. Safe to call from betweenSlices
// or from a slot it runs.
void AbandonSaves();

} // namespace quorvash::output
