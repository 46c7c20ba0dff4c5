// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvash::output {

// Adds `line` (one line with its line break) at the end of the file `path`, making the file and
// its missing folders: the whole line or nothing of it, a last line without its line break
// ended first. Links are followed as a save follows them (OpenFolderOf). Throws TQuorvashError
// "Cannot create file PATH" when the file cannot be opened or made, "Cannot write file PATH"
// when the line cannot be added; the detail is the system's reason.
void AppendLine(const QByteArray& line, const QString& path);

} // namespace quorvash::output
