// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/SaveFile.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <vector>

namespace quorvash::output {

// What a line of the handout is, as the list's marks tell: each is drawn in its own face.
enum class THandoutRole { Name, Script, Meaning, Say };

struct THandoutLine {
    THandoutRole role = THandoutRole::Meaning;
    QString text;
};

// A handout: its title and its names, each name the lines drawn together under it, in order.
struct THandout {
    QString title;
    std::vector<std::vector<THandoutLine>> names;
};

// The paper a handout is laid out on, and what chose it (for a message about it).
struct THandoutPaper {
    QPageSize size;
    QString source;
};

// Letter where the paper usual for the user is North American, A4 everywhere else, looked for
// in the order a print takes for a queue that names no paper: the locale LC_ALL, else
// LC_PAPER, names (its paper from glibc's locale data; for a locale not installed, its
// country's usual paper), else the paper PAPERSIZE, else the file PAPERCONF (else
// /etc/papersize) names, else LANG's locale. Letter, Legal, Executive, Ledger, Tabloid,
// Statement and half-letter are the North American papers; a locale's paper 216 mm wide
// is one. Throws TQuorvashError(HandoutPaperUnknown(), why) for a papersize file that is not a
// regular file of at most 1 MB or cannot be read.
THandoutPaper HandoutPaper();

inline QString HandoutPaperUnknown() {
    return QStringLiteral("Cannot choose the handout's paper");
}

inline QString HandoutNotDrawn() {
    return QStringLiteral("Cannot draw the handout");
}

// How the text of a line or title is drawn and copied: plain text, controls (and the marks
// and overrides that steer the direction of what follows) left out, each run of white space one
// space, no space at either end.
QString PlainLine(const QString& text);

// The handout as a PDF (Qt's PDF writer) on `paper`, 20 mm margins all round: the title at
// the top of the first page and a rule under it, then each name's lines centred, its name in
// a large face ("Comic Sans MS", as the list), the script line in the script face, the
// meanings and the respelling smaller beneath. A line wraps at its spaces; a word too wide
// for the page is drawn smaller until it fits, and broken between its letters only at 8
// points. A name is kept on one page when it fits on one; lines go on to further pages, never
// cut. Throws TQuorvashError(HandoutNotDrawn()) should the PDF writer fail.
QByteArray HandoutPdf(const THandout& handout, const QPageSize& paper);

// Writes HandoutPdf to `path` as Save writes a list (SaveBytes): its errors are Save's.
void SaveHandout(const THandout& handout, const QPageSize& paper, const QString& path,
                 const TSaveHooks& hooks = {});

} // namespace quorvash::output
