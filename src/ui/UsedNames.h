// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/NameLists.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

class QTextEdit;

namespace quorvash::ui {

// A generated name as the list shows it: its name line, the text Generate made for that line,
// and the name as a line of the used-names file holds it (without its line break).
struct TShownName {
    QTextBlock line;
    QString made;
    QString listed;
};

// Where in `shown` (a name line's text) the name made as `made` stands: the first place it
// stands whole, else from where its longest beginning stands to the end of its longest ending
// after that, what the user typed inside the name included. Empty (start == end) when nothing
// of it is left.
std::pair<qsizetype, qsizetype> NameSpan(const QString& shown, const QString& made);

// The used-names file as the window knows it: whether a name is listed there, in any case as
// quorvash-names --exclude matches it (generator/NameLists), Mark as Used and Unmark as Used.
// The list's names that are listed are shown marked by a decoration of the edit's own (its
// extra selections), no part of the document, so Save, Print and Copy never see it. The file is
// read again, when it has changed, on Refresh and, once it was read, whenever the window is
// activated; the decoration follows every change of the list. The file's reading is the
// window's one (WindowUsedNamesFile), the one Skip Used Names draws past.
class TUsedNames : public QObject {
public:
    using Path = std::function<QString()>;
    using Names = std::function<std::vector<TShownName>()>;

    TUsedNames(QWidget& window, QTextEdit& edit, Path path, Names names);

    // Reads the file again if it has changed, and marks the names listed now.
    void Refresh();
    // Whether the file, as last read, lists `listed`.
    [[nodiscard]] bool Holds(const QString& listed) const;
    // Adds `listed` as a line (ListLine: one --exclude reads back as it), unless the file lists
    // it already (looked at under the file's lock). Throws the writer's TQuorvashError.
    void Mark(const QString& listed);
    // Takes every line that lists `listed` out of the file, the others kept byte for byte.
    // Throws the writer's TQuorvashError.
    void Unmark(const QString& listed);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Decorate();

    QTextEdit& edit_;
    Path path_;
    Names names_;
    quorvash::TUsedNamesFile& file_;
    QTimer decorate_;        // Decorate once the list's change has ended
    bool decorated_ = false; // names are shown marked now
    bool read_ = false;      // the file was read once: the window uses it
};

// The one reading of the used-names file that everything in `window` goes by: the marks of
// used names and Skip Used Names.
quorvash::TUsedNamesFile& WindowUsedNamesFile(QWidget& window);

} // namespace quorvash::ui
