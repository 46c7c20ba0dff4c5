// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/Handout.h"

#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace quorvash::ui {

// The list as it now reads, name by name, with the user's edits: each generated name's lines
// in their roles (name, script, meanings, respelling) as its marks tell, as plain text
// (output::PlainLine). A line without a mark (typed, or split off one) goes on the name before
// it in the role of the line above it; text above the first name, or after an empty line, is a
// name of its own in the meanings' role. Empty lines end a name and are left out.
std::vector<std::vector<output::THandoutLine>> ListNames(const QTextDocument& list);

// The handout of the list under `title`.
output::THandout ListHandout(const QTextDocument& list, const QString& title);

// Copy Names as Text's text: a line a name, its name line (the parts of a split one joined by
// a space), its respelling in brackets when the list shows it, as quorvash-names --say prints
// it, and its meanings: "Rua-lar [ROO-uh-lar] (Star)(Shine)". Script lines are left out. The
// lines are joined by line breaks, with none after the last.
QString NamesAsText(const QTextDocument& list);

// The file name Save Handout… offers for the set titled `title`: "TITLE handout.pdf", the
// title as plain text without the characters file names on other systems refuse (/ \ : * ? "
// < > |, each a "-"), no dot or space leading, at most 100 characters; "handout.pdf" for an
// empty title.
QString HandoutFileName(const QString& title);

// Asks for the file a handout goes to, offering `suggested`: an absolute path, or an empty
// string for a cancel.
using HandoutChooser = std::function<QString(const QString& suggested)>;
// Seam for tests: replaces Save Handout…'s dialog; an empty chooser restores it.
void SetHandoutChooser(HandoutChooser chooser);

// Adds Save Handout… and Copy Names as Text to the list's menu: both for the whole list, greyed
// while it holds no generated name. `window` owns the dialog and the save's session.
void AddHandoutEntries(QMenu& menu, QWidget& window, QTextEdit& edit);

} // namespace quorvash::ui
