// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace quorvash::platform {

void SetUpFonts() {
    if (!QFontDatabase::hasFamily(kListFace) && QFontDatabase::hasFamily(kListFaceStandIn)) {
        QFont::insertSubstitution(kListFace, kListFaceStandIn);
    }
}

} // namespace quorvash::platform
