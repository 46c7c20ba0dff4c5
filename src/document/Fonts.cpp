// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <QtGlobal>

namespace quorvash::document {

void SetUpFonts() {
    // The same look-up in the family list as the script face's check: hasFamily() would run
    // each name through fontconfig's substitution first, at start-up, twice.
    const QStringList families = QFontDatabase::families();
    if (families.contains(kListFace, Qt::CaseInsensitive)) {
        return;
    }
    if (families.contains(kListFaceStandIn, Qt::CaseInsensitive)) {
        QFont::insertSubstitution(kListFace, kListFaceStandIn);
        return;
    }
    // The desktop's general font names a face or an alias ("Sans Serif"); the family Qt
    // resolves it to is one installed face, which a substitution needs.
    const QString desktop =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    if (!desktop.isEmpty()) {
        QFont::insertSubstitution(kListFace, desktop);
    }
}

QString ListFaceDrawn() {
    return QFontInfo(QFont(kListFace)).family();
}

bool HasScriptFace() {
    // An exact look-up in the family list Qt fills for the window's fonts anyway (about 3 us).
    // hasFamily() first runs the name through fontconfig's substitution (about 120 us per call),
    // and resolving a QFont would load the substitute face whenever the script face is missing.
    return QFontDatabase::families().contains(kScriptFace);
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

} // namespace quorvash::document
