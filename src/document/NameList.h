// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTextEdit;

namespace quorvash::document {

// The name list's text operations on a QTextEdit: the insertion point's attributes with their
// pixel heights held as whole points, and lines added at the end. The attributes are held here
// and handed to the text with each line; after every line the edit's caret stands at the end
// with the same attributes (they are read back from the empty block there), so what the user
// types next takes them too.
//
// A whole new list (Replace) is one step of the edit's undo history: the list it replaces is
// kept as it was, with its own history of typed edits, and comes back on Undo; Redo shows the
// newer one again. (The window's list keys, ui/ListKeys, put Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and
// the context menu's Undo and Redo here.) The last
// kHistoryLimit replaced lists are kept, so memory stays bounded over any number of presses.
class TNameList {
public:
    static constexpr int kHistoryLimit = 100;

    // dpi: the vertical pixel density heights are converted at; 0 reads the edit's logicalDpiY
    // now, once.
    explicit TNameList(QTextEdit& edit, int dpi = 0);
    ~TNameList();

    TNameList(const TNameList&) = delete;
    TNameList& operator=(const TNameList&) = delete;

    // Empties the list in place and returns the insertion point, here and at the edit's caret,
    // to the default attributes (the edit's font, whole points, regular style, no colour of its
    // own). Forgets the list's history.
    void Clear();

    // Builds a new list from the default attributes: `fill` adds its lines (AddLine) to a fresh
    // document, which then takes the old list's place in the edit, caret at the end with the
    // last line's attributes. If `fill` throws, the old list stays as it was.
    void Replace(const std::function<void()>& fill);

    // Steps back or forward in the list's history: the edit's own undo/redo within one list,
    // and from one list to the one before or after it.
    [[nodiscard]] bool CanUndo() const;
    [[nodiscard]] bool CanRedo() const;
    void Undo();
    void Redo();

    // The insertion point's height in pixels: round(points × dpi / 72).
    [[nodiscard]] int Height() const;
    // Stores round(pixels × 72 / dpi) whole points.
    void SetHeight(int pixels);
    // The script face draws only its own glyphs: a letter it has none for shows its .notdef,
    // the lozenge, instead of being borrowed from some other face. Every other face keeps Qt's
    // usual fallback.
    void SetFace(const QString& face);

    // Puts `text` and a line break at the end with the insertion point's attributes and leaves
    // the caret at the end. Throws TQuorvashError("RichEdit line insertion error") when the text
    // does not end up as one line at the end.
    void AddLine(const QString& text);

    // The attributes Clear() returns to.
    [[nodiscard]] QTextCharFormat DefaultFormat() const;

    // Marks on the lines added from now on: `mark`'s properties, kept with each line's block
    // apart from its text and formats, so Save, Print and Copy never see them. A format without
    // properties marks nothing. A line placed by ReplaceLines keeps the marks it had before the
    // new one (the edit's undo brings the old text back into the same block); a line the user
    // splits leaves them on its first part, a line joined to the one before loses its own.
    void SetLineMark(const QTextBlockFormat& mark);
    // The marks of a line, oldest first; nullptr for a line without any.
    static const std::vector<QTextBlockFormat>* LineMarks(const QTextBlock& line);

    // Replaces `lines` (blocks of the shown list, in document order) by the lines `fill` adds
    // (AddLine), each new line in the place of the old one of the same rank, as one step of the
    // edit's undo history. The new lines start from the default attributes at `startHeight`
    // pixels, as a fresh list's would from its own; the other lines keep their text,
    // attributes and marks.
    void ReplaceLines(const std::vector<QTextBlock>& lines, int startHeight,
                      const std::function<void()>& fill);

    // Entries the edit's context menu gets after its standard ones, whether asked for with the
    // mouse (`at` under the pointer), the Menu key or Shift+F10 (`at` the caret). Only held
    // here, with the list they act on: the window's list keys (ui/ListKeys) show the menu.
    using MenuEntries = std::function<void(QMenu& menu, const QTextCursor& at)>;
    void SetMenuEntries(MenuEntries entries);
    [[nodiscard]] const MenuEntries& Entries() const { return entries_; }

private:
    struct TLineMarks : QTextBlockUserData {
        explicit TLineMarks(std::vector<QTextBlockFormat> given) : marks(std::move(given)) {}
        std::vector<QTextBlockFormat> marks;
    };

    // A list out of sight: its document (a child of the edit) and where its caret was.
    struct TKeptList {
        QPointer<QTextDocument> document;
        QTextCursor caret;
        QTextCharFormat typing; // the attributes the caret had for what is typed next
    };

    void Show(const TKeptList& list);
    // Shows the newest list of `from`, keeping the shown one at the end of `to`.
    void StepTo(std::deque<TKeptList>& from, std::deque<TKeptList>& to);
    TKeptList TakeShown();
    void Watch(QTextDocument* document);
    static void Drop(TKeptList& list);
    void PlaceLine(const QString& text);
    static void RemoveLine(const QTextBlock& line);

    void DropAll(std::deque<TKeptList>& lists);

    QTextEdit& edit_;
    int dpi_;
    QTextCharFormat attributes_;
    QTextCursor end_; // kept, not made per line: the document tracks every cursor it has
    QTextDocument* building_ = nullptr; // the new list while Replace fills it
    bool replacing_ = false;            // ReplaceLines: lines take the places of replaced_
    std::vector<QTextBlock> replaced_;
    std::size_t placed_ = 0;
    QTextBlock last_; // the last line placed
    QTextBlockFormat mark_;
    MenuEntries entries_;
    std::deque<TKeptList> back_;    // replaced lists, oldest first
    std::deque<TKeptList> forward_; // lists undone, the next one to redo last
    // The context of the connections that watch the shown document's history.
    std::unique_ptr<QObject> watcher_ = std::make_unique<QObject>();
};

// The whole points a character format holds, as the list reads them (twentieths, truncated).
int FormatPoints(const QTextCharFormat& format);

} // namespace quorvash::document
