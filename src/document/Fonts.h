// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

namespace quorvash::document {

// The faces the list asks for by name; documents and saved files keep these names.
inline const QString kListFace = QStringLiteral("Comic Sans MS");
inline const QString kScriptFace = QStringLiteral("Espruar");

// The free face of the same style that stands in where "Comic Sans MS" is not installed.
inline const QString kListFaceStandIn = QStringLiteral("Comic Neue");

// The copy of the script face built with the program and carried in its resources.
inline const QString kBundledScriptFont = QStringLiteral(":/fonts/Espruar.ttf");

// Where "Comic Sans MS" is missing, asks Qt to draw it with Comic Neue, or where that is
// missing too, with the desktop's own sans-serif face (the face of its general font): never
// with whatever the font system's last resort is, often a serif. Documents keep the name
// "Comic Sans MS" either way. Needs the application object.
void SetUpFonts();

// The face the list's "Comic Sans MS" is drawn with after SetUpFonts, as Qt resolves it.
QString ListFaceDrawn();

// Whether a face answering to "Espruar" is known to Qt: installed on the system, or already
// registered for this run. Needs the application object.
bool HasScriptFace();

// Registers the font file (or resource) at `path` for this run and returns Qt's id for it.
// A missing or unreadable file, or one that does not carry the family "Espruar", gives -1 and
// a warning on stderr: the program still runs, script lines then show a substitute face.
int RegisterBundledScriptFont(const QString& path = kBundledScriptFont);

// Makes "Espruar" available for this run: an installed face wins; otherwise the bundled copy
// is registered. Call once after the application object exists, before any window is made.
void RegisterScriptFont();

} // namespace quorvash::document
