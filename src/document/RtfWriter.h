// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <functional>

class QIODevice;
class QTextDocument;

namespace quorvash::document {

// Writes `document` as one Rich Text Format document: a font table of the faces used and a
// colour table of the colours, then one paragraph per line with its runs' faces, sizes in
// half-points, bold, italics, underline, strike-out and colour, and pictures as embedded PNG.
// The empty block after the last line break is no line: it gets no paragraph mark. Face names
// lose any semicolon, which would end them in the font table. The output is pure ASCII:
// "\", "{" and "}" are escaped, tabs become \tab, line separators \line, and every other
// character outside printable ASCII is a \uN escape with a \'hh fallback, so no text can alter
// the document's structure. Cost is linear in the document's size. Returns false as soon as the
// device refuses a write.
//
// `between`, when given, is called after each chunk of about 64 KB has gone to the device (a
// long document takes a while: the caller may let its window repaint); returning false stops
// the writer, which then returns false too.
using TBetweenChunks = std::function<bool()>;
bool WriteRtf(const QTextDocument& document, QIODevice& device, const TBetweenChunks& between = {});

// The same document as bytes; empty when `between` stopped it.
QByteArray ToRtf(const QTextDocument& document, const TBetweenChunks& between = {});

} // namespace quorvash::document
