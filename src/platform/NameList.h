// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextEdit;

namespace quorvash::platform {

// The name list's text operations on a QTextEdit: the insertion point's attributes with their
// pixel heights held as whole points, and lines added at the end. The attributes live in the
// edit's current char format, so what the user's caret holds and what the program sets are one.
class TNameList {
public:
    // dpi: the vertical pixel density heights are converted at; 0 reads the edit's logicalDpiY
    // now, once.
    explicit TNameList(QTextEdit& edit, int dpi = 0);

    int Dpi() const { return dpi_; }

    // Empties the list and returns the insertion point to the default attributes (the edit's
    // font, whole points, regular style, no colour of its own).
    void Clear();

    // The insertion point's height in pixels: round(points × dpi / 72).
    int Height() const;
    // Stores round(pixels × 72 / dpi) whole points.
    void SetHeight(int pixels);
    void SetFace(const QString& face);

    // Puts `text` and a line break at the end with the insertion point's attributes and leaves
    // the caret at the end. Throws TQuorvashError("RichEdit line insertion error") when the text
    // does not end up as one line at the end.
    void AddLine(const QString& text);

    // The attributes Clear() returns to.
    QTextCharFormat DefaultFormat() const;

private:
    QTextEdit& edit_;
    int dpi_;
};

// The whole points a character format holds, as the list reads them (twentieths, truncated).
int FormatPoints(const QTextCharFormat& format);

} // namespace quorvash::platform
