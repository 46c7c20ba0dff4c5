// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

namespace quorvash::platform {

// The copy of the script face built with the program and carried in its resources.
inline const QString kBundledScriptFont = QStringLiteral(":/fonts/Espruar.ttf");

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

} // namespace quorvash::platform
