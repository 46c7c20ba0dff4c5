// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "NameList.h"

#include "Errors.h"
#include "TextHeights.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace quorvash::platform {

int FormatPoints(const QTextCharFormat& format) {
    return TwentiethsToPoints(static_cast<int>(std::lround(format.fontPointSize() * 20.0)));
}

TNameList::TNameList(QTextEdit& edit, int dpi)
    : edit_(edit), dpi_(dpi > 0 ? dpi : edit.logicalDpiY()), end_(edit.document()) {
    attributes_ = edit.currentCharFormat();
}

QTextCharFormat TNameList::DefaultFormat() const {
    const QFont& font = edit_.font();
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QTextCharFormat format;
    format.setFontFamilies({font.family()});
    format.setFontPointSize(PixelsToPoints(pixels, dpi_));
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

void TNameList::Clear() {
    // clear() keeps the caret's last format, so the defaults are put back by hand.
    edit_.clear();
    attributes_ = DefaultFormat();
    end_.setBlockCharFormat(attributes_);
    edit_.setCurrentCharFormat(attributes_);
}

int TNameList::Height() const {
    return PointsToPixels(FormatPoints(attributes_), dpi_);
}

void TNameList::SetHeight(int pixels) {
    attributes_.setFontPointSize(PixelsToPoints(pixels, dpi_));
}

void TNameList::SetFace(const QString& face) {
    attributes_.setFontFamilies({face});
}

void TNameList::AddLine(const QString& text) {
    const QTextCharFormat& format = attributes_;
    QTextCursor& cursor = end_;
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (cursor.block().length() > 1) {
        // Text typed after the last line break: the new line starts after it.
        cursor.insertBlock(cursor.blockFormat(), format);
    }
    // An empty line keeps its attributes only in the block's own char format.
    if (cursor.blockCharFormat() != format) {
        cursor.setBlockCharFormat(format);
    }
    cursor.insertText(text, format);
    cursor.insertBlock(cursor.blockFormat(), format);
    cursor.endEditBlock();
    const QTextBlock line = cursor.block().previous();
    if (!cursor.atEnd() || !line.isValid() || line.text() != text) {
        throw TQuorvashError(QStringLiteral("RichEdit line insertion error"));
    }
    // A caret at the end moves on with the text and takes the new line's attributes from the
    // empty block after it; one the user left elsewhere is brought to the end.
    if (!edit_.textCursor().atEnd()) {
        edit_.setTextCursor(cursor);
        edit_.setCurrentCharFormat(format);
    }
}

} // namespace quorvash::platform
