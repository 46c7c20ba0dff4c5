// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace quorvash::output {

// Adds `line` (one line with its line break) at the end of the file `path`, making the file and
// its missing folders: the whole line or nothing of it, a last line without its line break
// ended first. Links are followed as a save follows them (OpenFolderOf). With `listed`, the
// file's whole content is read once its write lock is held and `listed` asked whether the line
// is there already: then nothing is written. Returns whether the line was added. Throws
// TQuorvashError "Cannot create file PATH" when the file cannot be opened or made, "Cannot
// write file PATH" when the line cannot be added; the detail is the system's reason.
bool AppendLine(const QByteArray& line, const QString& path,
                const std::function<bool(const QByteArray& content)>& listed = {});

// Replaces the content of the file `path` by what `change` makes of it, reached and locked as
// AppendLine reaches and locks it, so a line added meanwhile waits for the new content and is
// added to it. The new content goes in as a save replaces a file (FileReplacer): atomically
// beside the file, or in place with the old bytes put back on failure. Nothing happens when
// there is no file or `change` gives the content back as it was. Throws TQuorvashError "Cannot
// create file PATH" when the file cannot be opened, "Cannot write file PATH" when it cannot be
// read or replaced; the detail is the system's reason.
void RewriteFile(const QString& path,
                 const std::function<QByteArray(const QByteArray& content)>& change);

} // namespace quorvash::output
