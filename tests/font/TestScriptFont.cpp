// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Fonts.h"
#include "NameList.h"
#include "Printing.h"
#include "ScriptFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace quorvash::platform;

namespace {

const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The built font at 1000 pixels, so pixels are font units.
QRawFont BuiltFont() {
    return {QStringLiteral(QUORVASH_FONT_FILE), 1000};
}

quint32 GlyphOf(const QRawFont& font, QChar ch) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(ch));
    return glyphs.isEmpty() ? 0 : glyphs.front();
}

// One line of text, black on white, as the list would show it.
QImage Render(const QFont& font, const QString& text) {
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(10, 0, 580, 120), Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}

// The glyph drawn alone in an 80-pixel em, black on white.
QImage RenderGlyph(const QRawFont& font, quint32 glyph) {
    QImage image(120, 140, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(20, 100);
    painter.scale(0.08, 0.08);
    painter.fillPath(font.pathForGlyph(glyph), Qt::black);
    return image;
}

int InkPixels(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        ink += static_cast<int>(
            std::count_if(row, row + image.width(), [](uchar v) { return v < 128; }));
    }
    return ink;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            differ += (ra[x] < 128) != (rb[x] < 128) ? 1 : 0;
        }
    }
    return differ;
}

} // namespace

class TestScriptFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void bundledResourceIsTheBuiltFont();
    void coverage_data();
    void coverage();
    void fallbackForOtherCharacters();
    void lettersHaveDistinctOutlines();
    void metricsHoldEveryGlyph();
    void brokenFontIsRefused_data();
    void brokenFontIsRefused();
    void registersBundledFaceWhenNoneInstalled();
    void registeredFaceDrawsNames();
    void neighboursMeetOnlyOnTheBaseline();
    void pdfEmbedsFace_data();
    void pdfEmbedsFace();

private:
    bool installed_ = false; // an "Espruar" was installed before the tests registered any
};

void TestScriptFont::initTestCase() {
    QVERIFY2(BuiltFont().isValid(), QUORVASH_FONT_FILE);
    installed_ = HasScriptFace();
}

void TestScriptFont::bundledResourceIsTheBuiltFont() {
    QFile resource(kBundledScriptFont);
    QVERIFY2(resource.open(QIODevice::ReadOnly), "the program's resources lack the script font");
    QFile built(QStringLiteral(QUORVASH_FONT_FILE));
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    QVERIFY(bytes.size() > 1000);
    QCOMPARE(bytes, built.readAll());
}

void TestScriptFont::coverage_data() {
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<bool>("inked");
    for (QChar ch : kLetters) {
        QTest::addRow("%c", ch.toLatin1()) << ch << true;
    }
    QTest::addRow("space") << QChar(u' ') << false;
    QTest::addRow("apostrophe") << QChar(u'\'') << true;
    QTest::addRow("hyphen") << QChar(u'-') << true;
}

void TestScriptFont::coverage() {
    QFETCH(QChar, ch);
    QFETCH(bool, inked);
    const QRawFont font = BuiltFont();
    QVERIFY(font.supportsCharacter(ch));
    const quint32 glyph = GlyphOf(font, ch);
    QVERIFY2(glyph != 0, "mapped to .notdef");
    QCOMPARE(font.pathForGlyph(glyph).isEmpty(), !inked);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    QVERIFY(advances.front().x() > 100);
}

void TestScriptFont::fallbackForOtherCharacters() {
    // Anything else a name might hold shows one and the same drawn mark, not a hole in the line.
    const QRawFont font = BuiltFont();
    const quint32 fallback = GlyphOf(font, u'0');
    QVERIFY(fallback != 0);
    QVERIFY(!font.pathForGlyph(fallback).isEmpty());
    for (QChar ch : QStringLiteral("0123456789.,;:!?\"()&/*+=_~")) {
        QVERIFY2(font.supportsCharacter(ch), qPrintable(QString(ch)));
        QCOMPARE(GlyphOf(font, ch), fallback);
    }
    for (QChar ch : kLetters) {
        QVERIFY(GlyphOf(font, ch) != fallback);
    }
    // A character the font does not cover at all still has a drawn .notdef.
    QVERIFY(!font.pathForGlyph(0).isEmpty());
}

void TestScriptFont::lettersHaveDistinctOutlines() {
    const QRawFont font = BuiltFont();
    std::vector<QPainterPath> paths;
    std::vector<QImage> images;
    for (QChar ch : kLetters) {
        const quint32 glyph = GlyphOf(font, ch);
        paths.push_back(font.pathForGlyph(glyph));
        images.push_back(RenderGlyph(font, glyph));
    }
    // Not only different outlines: at 80 pixels to the em each pair must differ in a visible
    // share of its ink, so no letter is another one nudged.
    for (qsizetype i = 0; i < kLetters.size(); ++i) {
        for (qsizetype j = i + 1; j < kLetters.size(); ++j) {
            const QString pair = QString(kLetters[i]) + kLetters[j];
            QVERIFY2(paths[i] != paths[j], qPrintable(pair + " share an outline"));
            const int ink = std::max(InkPixels(images[i]), InkPixels(images[j]));
            const int differ = DifferingPixels(images[i], images[j]);
            QVERIFY2(differ * 10 > ink,
                     qPrintable(QStringLiteral("%1 differ in %2 of %3 ink pixels")
                                    .arg(pair)
                                    .arg(differ)
                                    .arg(ink)));
        }
    }
}

void TestScriptFont::metricsHoldEveryGlyph() {
    const QRawFont font = BuiltFont();
    QCOMPARE(font.unitsPerEm(), 1000.0);
    QVERIFY(font.ascent() > 700);
    QVERIFY(font.descent() > 250);
    // Every outline stays inside the line Qt lays out, so nothing is clipped or collides with
    // the lines above and below.
    for (QChar ch : kLetters + QStringLiteral("'-0")) {
        const QRectF box = font.pathForGlyph(GlyphOf(font, ch)).boundingRect();
        QVERIFY2(box.top() >= -font.ascent() && box.bottom() <= font.descent(),
                 qPrintable(QStringLiteral("%1: %2..%3 outside -%4..%5")
                                .arg(ch)
                                .arg(box.top())
                                .arg(box.bottom())
                                .arg(font.ascent())
                                .arg(font.descent())));
    }
}

void TestScriptFont::brokenFontIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("warning");
    QTest::addRow("missing resource")
        << QStringLiteral(":/fonts/NoSuchFont.ttf") << QStringLiteral("could not be loaded");
    QTest::addRow("another family")
        << QStringLiteral(QUORVASH_OTHER_FONT) << QStringLiteral("is not the script face");
    QTest::addRow("not a font") << QString() << QStringLiteral("could not be loaded");
}

void TestScriptFont::brokenFontIsRefused() {
    if (installed_) {
        QSKIP("An installed \"Espruar\" answers already; this needs a system without one.");
    }
    QFETCH(QString, path);
    QFETCH(QString, warning);
    QTemporaryFile garbage;
    if (path.isEmpty()) {
        QVERIFY(garbage.open());
        garbage.write(QByteArray(4096, '\x5a'));
        garbage.close();
        path = garbage.fileName();
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QCOMPARE(RegisterBundledScriptFont(path), -1);
    QVERIFY(!HasScriptFace());
    QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Quorvash Test Face")));
}

void TestScriptFont::registersBundledFaceWhenNoneInstalled() {
    if (installed_) {
        QSKIP("An installed \"Espruar\" answers already; this needs a system without one.");
    }
    QCOMPARE_NE(QFontInfo(QFont(kScriptFace)).family(), kScriptFace);
    RegisterScriptFont();
    QVERIFY(HasScriptFace());
    const QFont script(kScriptFace, 20);
    QCOMPARE(QFontInfo(script).family(), kScriptFace);
    const QFontMetrics metrics(script);
    for (QChar ch : kLetters + QStringLiteral(" '-")) {
        QVERIFY2(metrics.inFont(ch), qPrintable(QString(ch)));
    }
    // Registering again is harmless: the family is there once.
    RegisterScriptFont();
    QCOMPARE(QFontDatabase::families().count(kScriptFace), 1);
}

void TestScriptFont::registeredFaceDrawsNames() {
    if (installed_) {
        QSKIP("An installed \"Espruar\" answers already; this needs a system without one.");
    }
    // What the list draws for a script line: the bundled face, not a substitute.
    const QString name = QStringLiteral("Aelthal Miriel");
    const QImage script = Render(QFont(kScriptFace, 20), name);
    const QImage plain = Render(QFont(kListFace, 20), name);
    const QImage fallback = Render(QFont(QStringLiteral("DejaVu Sans"), 20), name);
    QVERIFY(script != plain);
    QVERIFY(script != fallback);
    // The glyphs Qt lays out are the bundled font's own.
    QRawFont raw = QRawFont::fromFont(QFont(kScriptFace, 20));
    raw.setPixelSize(1000);
    const QRawFont built = BuiltFont();
    QCOMPARE(raw.familyName(), kScriptFace);
    for (QChar ch : name) {
        QCOMPARE(raw.pathForGlyph(GlyphOf(raw, ch)), built.pathForGlyph(GlyphOf(built, ch)));
    }
}

void TestScriptFont::neighboursMeetOnlyOnTheBaseline() {
    // Letters join through the shared baseline stroke; above and below it no letter may run
    // into the next one, as laid out by Qt (kerning included), for every lower-case letter
    // and capital followed by a lower-case letter.
    RegisterScriptFont();
    QFont script(kScriptFace);
    script.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(script);
    const int baseline = 140;
    const int band = 4; // the baseline stroke's half thickness and ripple, in pixels
    QStringList collisions;
    for (QChar first : kLetters) {
        for (QChar second : kLetters.left(26)) {
            QTextLayout layout(QString(first) + second, script);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QCOMPARE(runs.size(), 1);
            const QList<quint32> glyphs = runs.front().glyphIndexes();
            const QList<QPointF> positions = runs.front().positions();
            QCOMPARE(glyphs.size(), 2);
            QImage ink[2];
            for (int k = 0; k < 2; ++k) {
                ink[k] = QImage(360, 200, QImage::Format_Grayscale8);
                ink[k].fill(0);
                QPainter painter(&ink[k]);
                painter.translate(60 + positions[k].x(), baseline);
                painter.fillPath(raw.pathForGlyph(glyphs[k]), Qt::white);
            }
            int overlap = 0;
            for (int y = 0; y < 200; ++y) {
                if (std::abs(y - baseline) <= band) {
                    continue;
                }
                const uchar* a = ink[0].constScanLine(y);
                const uchar* b = ink[1].constScanLine(y);
                for (int x = 0; x < 360; ++x) {
                    overlap += (a[x] > 128 && b[x] > 128) ? 1 : 0;
                }
            }
            if (overlap > 0) {
                collisions << QStringLiteral("%1%2 (%3 px)").arg(first).arg(second).arg(overlap);
            }
        }
    }
    QVERIFY2(collisions.isEmpty(), qPrintable(collisions.join(u", ")));
}

void TestScriptFont::pdfEmbedsFace_data() {
    QTest::addColumn<bool>("printCommand");
    QTest::addRow("Print command, PDF printer") << true;
    QTest::addRow("QPdfWriter") << false;
}

void TestScriptFont::pdfEmbedsFace() {
    QFETCH(bool, printCommand);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("names.pdf"));

    RegisterScriptFont();
    // A script line set as the list sets it.
    QTextEdit edit;
    TNameList list(edit, 96);
    list.SetHeight(list.Height() + 15);
    list.SetFace(kScriptFace);
    list.AddLine(QStringLiteral("Ty Rua lar"));

    if (printCommand) {
        PrintDocument(*edit.document(), [&pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
    } else {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        QVERIFY(painter.begin(&writer));
        // Laid out afresh for the writer, as printing does, not for the widget.
        const std::unique_ptr<QTextDocument> copy(edit.document()->clone());
        copy->documentLayout()->setPaintDevice(&writer);
        copy->setPageSize(QSizeF(writer.width(), writer.height()));
        copy->drawContents(&painter);
        QVERIFY(painter.end());
    }

    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(pdffonts.waitForFinished(30000));
    QCOMPARE(pdffonts.exitCode(), 0);
    const QString listing = QString::fromUtf8(pdffonts.readAllStandardOutput());
    bool embedded = false;
    for (const QString& line : listing.split(u'\n')) {
        // name type encoding emb sub uni object ID; the name carries a subset prefix and the
        // type may be two words, so the flags are counted from the end.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 7 && fields.front().contains(kScriptFace)) {
            embedded = fields[fields.size() - 5] == QStringLiteral("yes");
        }
    }
    QVERIFY2(embedded, qPrintable(listing));
}

QTEST_MAIN(TestScriptFont)
#include "TestScriptFont.moc"
