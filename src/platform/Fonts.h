// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

namespace quorvash::platform {

// The faces the list asks for by name; documents and saved files keep these names.
inline const QString kListFace = QStringLiteral("Comic Sans MS");
inline const QString kScriptFace = QStringLiteral("Espruar");

// The free face of the same style that stands in where "Comic Sans MS" is not installed.
inline const QString kListFaceStandIn = QStringLiteral("Comic Neue");

// Where "Comic Sans MS" is missing and Comic Neue is installed, asks Qt to draw the one with
// the other (fontconfig's alias usually does this already; this covers systems without it).
// Needs the application object.
void SetUpFonts();

} // namespace quorvash::platform
