// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ScriptFont.h"

#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtGlobal>

namespace quorvash::platform {

bool HasScriptFace() {
    // Looks the family up in the list Qt builds for the window's own fonts anyway; resolving a
    // QFont instead would also load the substitute face whenever the script face is missing.
    return QFontDatabase::hasFamily(kScriptFace);
}

int RegisterBundledScriptFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qWarning("The script font %s could not be loaded; script lines use a substitute face.",
                 qUtf8Printable(path));
        return -1;
    }
    if (!QFontDatabase::applicationFontFamilies(id).contains(kScriptFace)) {
        // Some other font: leave it out rather than let it pose as the script face.
        QFontDatabase::removeApplicationFont(id);
        qWarning("The font %s is not the script face %s; script lines use a substitute face.",
                 qUtf8Printable(path), qUtf8Printable(kScriptFace));
        return -1;
    }
    return id;
}

void RegisterScriptFont() {
    if (!HasScriptFace()) {
        RegisterBundledScriptFont();
    }
}

} // namespace quorvash::platform
