// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

using namespace quorvash;

namespace {

QPainterPath Outline(const QRawFont& font, QChar ch) {
    return font.pathForGlyph(font.glyphIndexesForString(QString(ch)).value(0));
}

} // namespace

// Runs with a fontconfig setup in which a copy of Espruar is installed whose "a" and "b" are
// swapped, so what Qt draws tells the installed face from the bundled one.
class TestInstalledScriptFont : public QObject {
    Q_OBJECT

private slots:
    void installedFaceWins();
};

void TestInstalledScriptFont::installedFaceWins() {
    QVERIFY2(qEnvironmentVariableIsSet("FONTCONFIG_FILE"), "run through CTest");
    QVERIFY2(document::HasScriptFace(), "the test copy is not installed for this run");

    document::RegisterScriptFont();

    const QFont script(document::kScriptFace, 20);
    QCOMPARE(QFontInfo(script).family(), document::kScriptFace);
    // Outlines compared in font units.
    QRawFont drawn = QRawFont::fromFont(script);
    drawn.setPixelSize(1000);
    const QRawFont bundled(QStringLiteral(QUORVASH_FONT_FILE), 1000);
    const QRawFont installed(QStringLiteral(QUORVASH_INSTALLED_FONT), 1000);
    QVERIFY(bundled.isValid() && installed.isValid());
    QCOMPARE(Outline(installed, u'a'), Outline(bundled, u'b'));
    QCOMPARE(Outline(drawn, u'a'), Outline(installed, u'a'));
    QVERIFY(Outline(drawn, u'a') != Outline(bundled, u'a'));
    QCOMPARE(QFontDatabase::families().count(document::kScriptFace), 1);
}

QTEST_MAIN(TestInstalledScriptFont)
#include "TestInstalledScriptFont.moc"
