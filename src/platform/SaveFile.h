// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

class QTextDocument;

namespace quorvash::platform {

// Writes `document` as RTF (see WriteRtf) to `path`, whatever its extension.
//
// A regular file is replaced atomically: the document goes to a temporary file beside the
// target, is flushed to disk, and only then renamed over it, so a failed save leaves an
// existing file exactly as it was and no temporary file behind. An existing file keeps its
// permissions; a symbolic link keeps pointing where it did and its target is replaced. A
// device or pipe (e.g. /dev/null) is written in place, since it cannot be renamed over; a pipe
// that nobody reads cannot be opened.
//
// Throws TQuorvashError "Cannot create file <absolute path>" when the file cannot be created
// or opened for writing, and "Failed to Save Stream" when the document cannot be written out.
void SaveRtfFile(const QTextDocument& document, const QString& path);

} // namespace quorvash::platform
