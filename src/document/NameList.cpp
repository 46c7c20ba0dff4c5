// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/NameList.h"

#include "document/Fonts.h"
#include "document/TextHeights.h"
#include "platform/Errors.h"

#include <QFontInfo>
#include <QPointer>
#include <QSizeF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace quorvash::document {

int FormatPoints(const QTextCharFormat& format) {
    return TwentiethsToPoints(static_cast<int>(std::lround(format.fontPointSize() * 20.0)));
}

TNameList::TNameList(QTextEdit& edit, int dpi)
    : edit_(edit), dpi_(dpi > 0 ? dpi : edit.logicalDpiY()), end_(edit.document()) {
    attributes_ = edit.currentCharFormat();
    // The edit deletes a document of its own when another takes its place; the list keeps it.
    edit.document()->setParent(&edit);
    Watch(edit.document());
}

TNameList::~TNameList() {
    watcher_.reset();
    DropAll(back_);
    DropAll(forward_);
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
    DropAll(back_);
    DropAll(forward_);
    attributes_ = DefaultFormat();
    end_ = QTextCursor(edit_.document());
    end_.setBlockCharFormat(attributes_);
    edit_.setCurrentCharFormat(attributes_);
}

void TNameList::Replace(const std::function<void()>& fill) {
    QTextDocument* shown = edit_.document();
    auto* fresh = new QTextDocument(&edit_);
    // The settings the edit gave the document it shows.
    fresh->setDefaultFont(shown->defaultFont());
    fresh->setDefaultTextOption(shown->defaultTextOption());
    fresh->setDocumentMargin(shown->documentMargin());
    fresh->setIndentWidth(shown->indentWidth());
    fresh->setUseDesignMetrics(shown->useDesignMetrics());
    fresh->setMaximumBlockCount(shown->maximumBlockCount());
    // A page of no size: the layout the edit makes when it takes the document lays out
    // nothing, and the edit then sets its own page width, which lays the list out once. (Any
    // other size, the shown page's too, would lay every line out twice.)
    fresh->setPageSize(QSizeF(0, 0));
    // Filled without a history of its own (the lines are one step) and without a layout,
    // which the edit makes when it shows the list.
    fresh->setUndoRedoEnabled(false);

    building_ = fresh;
    end_ = QTextCursor(fresh);
    attributes_ = DefaultFormat();
    end_.setBlockCharFormat(attributes_);
    try {
        fill();
    } catch (...) {
        building_ = nullptr;
        end_ = QTextCursor(shown);
        delete fresh;
        throw;
    }
    building_ = nullptr;
    fresh->setUndoRedoEnabled(true);

    back_.push_back(TakeShown());
    while (back_.size() > static_cast<std::size_t>(kHistoryLimit)) {
        Drop(back_.front());
        back_.pop_front();
    }
    DropAll(forward_);

    QTextCursor caret(fresh);
    caret.movePosition(QTextCursor::End);
    Show({fresh, caret, attributes_});
}

bool TNameList::CanUndo() const {
    return edit_.document()->isUndoAvailable() || !back_.empty();
}

bool TNameList::CanRedo() const {
    return edit_.document()->isRedoAvailable() || !forward_.empty();
}

void TNameList::Undo() {
    if (edit_.document()->isUndoAvailable()) {
        edit_.undo();
    } else {
        StepTo(back_, forward_);
    }
}

void TNameList::Redo() {
    if (edit_.document()->isRedoAvailable()) {
        edit_.redo();
    } else {
        StepTo(forward_, back_);
    }
}

void TNameList::StepTo(std::deque<TKeptList>& from, std::deque<TKeptList>& to) {
    if (from.empty()) {
        return;
    }
    TKeptList list = std::move(from.back());
    from.pop_back();
    to.push_back(TakeShown());
    Show(list);
}

void TNameList::Watch(QTextDocument* document) {
    // An edit made after an Undo starts a new branch: the lists undone are gone, as in any
    // editor.
    QObject::connect(document, &QTextDocument::undoCommandAdded, watcher_.get(),
                     [this] { DropAll(forward_); });
}

TNameList::TKeptList TNameList::TakeShown() {
    QTextDocument* shown = edit_.document();
    QObject::disconnect(shown, &QTextDocument::undoCommandAdded, watcher_.get(), nullptr);
    return {shown, edit_.textCursor(), edit_.currentCharFormat()};
}

void TNameList::Show(const TKeptList& list) {
    edit_.setDocument(list.document);
    edit_.setTextCursor(list.caret);
    // Over a selection the attributes would be applied to the selected text; what is typed
    // there takes the text's own, which the caret brings back by itself.
    if (!list.caret.hasSelection()) {
        edit_.setCurrentCharFormat(list.typing);
    }
    end_ = QTextCursor(list.document);
    Watch(list.document);
}

void TNameList::Drop(TKeptList& list) {
    list.caret = QTextCursor(); // before its document goes
    delete list.document;
}

void TNameList::DropAll(std::deque<TKeptList>& lists) {
    for (TKeptList& list : lists) {
        Drop(list);
    }
    lists.clear();
}

int TNameList::Height() const {
    return PointsToPixels(FormatPoints(attributes_), dpi_);
}

void TNameList::SetHeight(int pixels) {
    attributes_.setFontPointSize(PixelsToPoints(pixels, dpi_));
}

void TNameList::SetFace(const QString& face) {
    attributes_.setFontFamilies({face});
    if (face == kScriptFace) {
        attributes_.setFontStyleStrategy(QFont::NoFontMerging);
    } else {
        attributes_.clearProperty(QTextFormat::FontStyleStrategy);
    }
}

void TNameList::AddLine(const QString& text) {
    const QTextCharFormat& format = attributes_;
    QTextCursor& cursor = end_;
    if (replacing_) {
        PlaceLine(text);
        return;
    }
    // Moving costs a look at the line's layout, so only a cursor not at the end moves.
    if (!cursor.atEnd()) {
        cursor.movePosition(QTextCursor::End);
    }
    cursor.beginEditBlock();
    if (cursor.block().length() > 1) {
        // Text typed after the last line break: the new line starts after it.
        cursor.insertBlock(cursor.blockFormat(), format);
    }
    // An empty line keeps its attributes only in the block's own char format.
    if (cursor.blockCharFormat() != format) {
        cursor.setBlockCharFormat(format);
    }
    cursor.block().setUserData(mark_.propertyCount() == 0 ? nullptr : new TLineMarks{{mark_}});
    cursor.insertText(text, format);
    cursor.insertBlock(cursor.blockFormat(), format);
    cursor.endEditBlock();
    const QTextBlock line = cursor.block().previous();
    if (!cursor.atEnd() || !line.isValid() || line.text() != text) {
        throw platform::TQuorvashError(QStringLiteral("RichEdit line insertion error"));
    }
    // A caret at the end moves on with the text and takes the new line's attributes from the
    // empty block after it; one the user left elsewhere is brought to the end. A new list
    // being filled is out of sight: Replace places the caret when it shows it.
    if (building_ == nullptr && !edit_.textCursor().atEnd()) {
        edit_.setTextCursor(cursor);
        edit_.setCurrentCharFormat(format);
    }
}

void TNameList::SetLineMark(const QTextBlockFormat& mark) {
    mark_ = mark;
}

const std::vector<QTextBlockFormat>* TNameList::LineMarks(const QTextBlock& line) {
    const auto* marks = static_cast<const TLineMarks*>(line.userData());
    return marks != nullptr ? &marks->marks : nullptr;
}

void TNameList::PlaceLine(const QString& text) {
    const QTextCharFormat& format = attributes_;
    QTextCursor cursor;
    if (placed_ < replaced_.size()) {
        // In the place of the old line of the same rank, so lines the user put between the
        // old ones stay where they were.
        cursor = QTextCursor(replaced_[placed_++]);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (text.isEmpty()) {
            cursor.removeSelectedText();
        } else {
            cursor.insertText(text, format);
        }
    } else {
        // More lines than before (the script line newly shown): after the last one placed.
        cursor = QTextCursor(last_);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock(last_.blockFormat(), format);
        cursor.insertText(text, format);
    }
    cursor.setBlockCharFormat(format);
    last_ = cursor.block();
    if (auto* marks = static_cast<TLineMarks*>(last_.userData())) {
        marks->marks.push_back(mark_);
    } else {
        last_.setUserData(new TLineMarks{{mark_}});
    }
    if (last_.text() != text) {
        throw platform::TQuorvashError(QStringLiteral("RichEdit line insertion error"));
    }
}

void TNameList::RemoveLine(const QTextBlock& line) {
    QTextCursor cursor(line);
    if (const QTextBlock next = line.next(); next.isValid()) {
        // A line goes with its own line break; the line after it would take the removed one's
        // attributes for its empty state, so they are put back.
        const QTextBlockFormat format = next.blockFormat();
        const QTextCharFormat chars = next.charFormat();
        cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(chars);
    } else {
        // The document's last line has no line break: it only loses its text.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void TNameList::ReplaceLines(const std::vector<QTextBlock>& lines, int startHeight,
                             const std::function<void()>& fill) {
    if (lines.empty()) {
        return;
    }
    QTextDocument* document = edit_.document();
    const int steps = document->availableUndoSteps();
    QTextCursor step(document);
    step.beginEditBlock();
    const QTextCharFormat attributes = attributes_;
    const auto restore = [&] {
        replacing_ = false;
        replaced_.clear();
        attributes_ = attributes;
        step.endEditBlock();
    };
    replaced_ = lines;
    placed_ = 0;
    replacing_ = true;
    attributes_ = DefaultFormat();
    SetHeight(startHeight);
    try {
        fill();
        // Fewer lines than before (the script line no longer shown): the rest go, last first.
        for (std::size_t i = replaced_.size(); i > placed_; --i) {
            RemoveLine(replaced_[i - 1]);
        }
    } catch (...) {
        restore();
        // Takes the half-made step back whole, if anything was made, and leaves nothing to redo.
        if (document->availableUndoSteps() > steps) {
            document->undo();
            document->clearUndoRedoStacks(QTextDocument::RedoStack);
        }
        throw;
    }
    restore();
}

void TNameList::SetMenuEntries(MenuEntries entries) {
    entries_ = std::move(entries);
}

} // namespace quorvash::document
