// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextEdit;

namespace quorvash::platform {

// The name list's text operations on a QTextEdit: the insertion point's attributes with their
// pixel heights held as whole points, and lines added at the end. The attributes are held here
// and handed to the text with each line; after every line the edit's caret stands at the end
// with the same attributes (they are read back from the empty block there), so what the user
// types next takes them too.
class TNameList {
public:
    // dpi: the vertical pixel density heights are converted at; 0 reads the edit's logicalDpiY
    // now, once.
    explicit TNameList(QTextEdit& edit, int dpi = 0);

    [[nodiscard]] int Dpi() const { return dpi_; }

    // Empties the list and returns the insertion point, here and at the edit's caret, to the
    // default attributes (the edit's font, whole points, regular style, no colour of its own).
    void Clear();

    // The insertion point's height in pixels: round(points × dpi / 72).
    [[nodiscard]] int Height() const;
    // Stores round(pixels × 72 / dpi) whole points.
    void SetHeight(int pixels);
    void SetFace(const QString& face);

    // Puts `text` and a line break at the end with the insertion point's attributes and leaves
    // the caret at the end. Throws TQuorvashError("RichEdit line insertion error") when the text
    // does not end up as one line at the end.
    void AddLine(const QString& text);

    // The attributes Clear() returns to.
    [[nodiscard]] QTextCharFormat DefaultFormat() const;

private:
    QTextEdit& edit_;
    int dpi_;
    QTextCharFormat attributes_;
    QTextCursor end_; // kept, not made per line: the document tracks every cursor it has
};

// The whole points a character format holds, as the list reads them (twentieths, truncated).
int FormatPoints(const QTextCharFormat& format);

} // namespace quorvash::platform
