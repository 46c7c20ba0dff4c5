// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>

class QIODevice;
class QTextDocument;

namespace quorvash::platform {

// Writes `document` as one Rich Text Format document: a font table of the faces used and a
// colour table of the colours, then one paragraph per line with its runs' faces, sizes in
// half-points, bold, italics, underline, strike-out and colour, and pictures as embedded PNG.
// The empty block after the last line break is no line: it gets no paragraph mark. Face names
// lose any semicolon, which would end them in the font table. The output is pure ASCII:
// "\", "{" and "}" are escaped, tabs become \tab, line separators \line, and every other
// character outside printable ASCII is a \uN escape with a \'hh fallback, so no text can alter
// the document's structure. Cost is linear in the document's size. Returns false as soon as the
// device refuses a write.
bool WriteRtf(const QTextDocument& document, QIODevice& device);

// The same document as bytes.
QByteArray ToRtf(const QTextDocument& document);

} // namespace quorvash::platform
