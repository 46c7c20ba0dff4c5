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
// The whole RTF is built in memory first. A new file, or a regular file of ours with one link,
// is replaced atomically: the document goes to an unnamed temporary file in the same folder
// (a short hidden name where the file system has no unnamed ones, telling whose it is, so that
// a later save removes one a killed save left) that takes over the old file's permissions,
// group, ACL and extended attributes, is flushed to disk and only then linked in; a new file
// never replaces one another program made meanwhile. Where that could not give the same file
// (another name links to it, it belongs to someone else, the folder is closed to us, an
// attribute cannot be carried over) the content is written in place instead, under a lock that
// a second such save waits for briefly: room for it is reserved first, the old bytes it
// overwrites are kept and put back if the write fails, and the old tail is cut off last, so a
// failed save leaves the old file byte for byte (a file we may not read has no copy: where it
// is changed all the same, the reason says its old content is lost). A symbolic link keeps
// pointing where it did and its target gets the content, but one in a sticky folder that
// anyone may write to is followed only if it is ours or the folder owner's (the kernel's
// protected_symlinks rule, whatever that setting is); devices and pipes are written in place.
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

// How long a write may make no progress before the save gives up.
std::chrono::milliseconds StallLimit();
void SetStallLimit(std::chrono::milliseconds limit);

// Makes a save in flight, and every later one, stop at its next step, leaving the old file as
// it was and no temporary file behind: the program is ending. Safe to call from betweenSlices
// or from a slot it runs.
void AbandonSaves();

} // namespace quorvash::output
