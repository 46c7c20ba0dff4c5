// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>

class QIODevice;
class QTextDocument;

namespace quorvash::platform {

// Writes `document` as one Rich Text Format document: a font table of the faces used, then one
// paragraph per block with its runs' faces and sizes in half-points. The output is pure ASCII:
// "\", "{" and "}" are escaped, tabs become \tab, line separators \line, and every other
// character outside printable ASCII is a \uN escape with a \'hh fallback, so no text can alter
// the document's structure. Cost is linear in the document's size. Returns false as soon as the
// device refuses a write.
bool WriteRtf(const QTextDocument& document, QIODevice& device);

// The same document as bytes.
QByteArray ToRtf(const QTextDocument& document);

} // namespace quorvash::platform
