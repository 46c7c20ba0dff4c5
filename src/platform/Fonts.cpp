// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace quorvash::platform {

void SetUpFonts() {
    // The same look-up in the family list as the script face's check: hasFamily() would run
    // each name through fontconfig's substitution first, at start-up, twice.
    const QStringList families = QFontDatabase::families();
    if (!families.contains(kListFace, Qt::CaseInsensitive) &&
        families.contains(kListFaceStandIn, Qt::CaseInsensitive)) {
        QFont::insertSubstitution(kListFace, kListFaceStandIn);
    }
}

} // namespace quorvash::platform
