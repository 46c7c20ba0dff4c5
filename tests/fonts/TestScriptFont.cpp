// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/Fonts.h"
#include "document/NameList.h"
#include "output/Printing.h"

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
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

using namespace quorvash;

namespace {

const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The letters of Latin-1 and Latin Extended-A, which the script draws as well: a base letter
// with a mark, or a letter of its own.
QString AccentedLetters() {
    QString letters;
    for (char16_t code = 0xC0; code <= 0x17F; ++code) {
        if (QChar(code).isLetter()) {
            letters += QChar(code);
        }
    }
    return letters;
}

// Every letter the script draws.
QString AllLetters() {
    return kLetters + AccentedLetters();
}

// The lower-case letters among them, which follow others in a name.
QString LowerLetters() {
    QString lower;
    for (QChar ch : AllLetters()) {
        if (!ch.isUpper()) {
            lower += ch;
        }
    }
    return lower;
}

// Letters beyond those, from Latin Extended-B and Additional, Greek and Cyrillic.
const QString kLozengeLetters = QStringLiteral("\u0180\u01C5\u0219\u021B\u1E9E\u1EA1\u1EF3"
                                               "\u03B1\u03A9\u0436\u042F");

QString RowName(QChar ch) {
    return QStringLiteral("U+%1 %2").arg(ch.unicode(), 4, 16, QChar(u'0')).toUpper().arg(ch);
}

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
    QImage image(160, 140, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(20, 100);
    painter.scale(0.08, 0.08);
    painter.fillPath(font.pathForGlyph(glyph), Qt::black);
    return image;
}

// A glyph's ink as one bit a pixel, so that pairs of all the letters compare quickly.
struct Ink {
    std::vector<quint64> bits;
    int pixels = 0;
};

Ink InkOf(const QImage& image) {
    Ink ink;
    ink.bits.assign((static_cast<size_t>(image.width()) * image.height() + 63) / 64, 0);
    size_t k = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, ++k) {
            if (row[x] < 128) {
                ink.bits[k / 64] |= quint64{1} << (k % 64);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

int DifferingPixels(const Ink& a, const Ink& b) {
    int differ = 0;
    for (size_t k = 0; k < a.bits.size(); ++k) {
        differ += std::popcount(a.bits[k] ^ b.bits[k]);
    }
    return differ;
}

// The least a mark covers at 80 pixels to the em (the round point is about 6 pixels across):
// two letters that differ by less have no whole mark between them.
constexpr int kMarkPixels = 20;

// A line set as the list sets it, at 40 pixels, in its own edit.
struct TListLine {
    QTextEdit edit;
    document::TNameList list{edit, 96};

    TListLine(const QString& face, const QString& text) {
        edit.resize(400, 100);
        list.SetHeight(40);
        list.SetFace(face);
        list.AddLine(text);
    }

    // The line as the edit paints it.
    QImage Drawn() { return edit.viewport()->grab().toImage(); }

    // The line laid out in the font its characters' format gives.
    [[nodiscard]] QList<QGlyphRun> Runs() const {
        const QTextBlock block = edit.document()->firstBlock();
        QTextLayout layout(block.text(), block.begin().fragment().charFormat().font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns();
    }
};

bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

// The names of the faces a PDF holds, as pdffonts lists them (subset prefix and all).
QStringList PdfFaces(const QString& pdf) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    if (!pdffonts.waitForFinished(30000) || pdffonts.exitCode() != 0) {
        return {QStringLiteral("(pdffonts failed)")};
    }
    QStringList faces;
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n');
    for (qsizetype k = 2; k < lines.size(); ++k) { // after the heading and its rule
        const QString name = lines[k].simplified().section(u' ', 0, 0);
        if (!name.isEmpty()) {
            faces << name;
        }
    }
    return faces;
}

// A one-line list printed by the Print command to a PDF file, rendered back to a picture.
QImage PrintedLine(const QString& dir, const QString& face, const QString& text,
                   QStringList* faces) {
    TListLine line(face, text);
    const QString pdf = dir + QStringLiteral("/line.pdf");
    output::PrintDocument(*line.edit.document(),
                          [&pdf] {
                              auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                              printer->setOutputFormat(QPrinter::PdfFormat);
                              printer->setOutputFileName(pdf);
                              return printer;
                          },
                          {});
    *faces = PdfFaces(pdf);
    const QString png = dir + QStringLiteral("/line");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), pdf, png});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0) {
        return {};
    }
    return QImage(png + QStringLiteral(".png"));
}

// Letters of scripts the font does not map at all, each with letters it does map as the
// fallback lozenge (Greek) in their place: a line holding one must look like the other.
void AddUnmappedLetterRows() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lozenges");
    // Right-to-left letters after another one, so that they do not set the line's direction
    // and place it against the other margin.
    QTest::addRow("Han") << QStringLiteral("\u540D") << QStringLiteral("\u03B1");
    QTest::addRow("Hebrew") << QStringLiteral("\u03B1\u05E9") << QStringLiteral("\u03B1\u03B1");
    QTest::addRow("Arabic") << QStringLiteral("\u03B1\u0628") << QStringLiteral("\u03B1\u03B1");
    QTest::addRow("Devanagari") << QStringLiteral("\u0915") << QStringLiteral("\u03B1");
    QTest::addRow("between other scripts")
        << QStringLiteral("\u540D\u05E9\u0628\u0915") << QStringLiteral("\u03B1\u03B1\u03B1\u03B1");
    QTest::addRow("with a vowel sign of its own script")
        << QStringLiteral("\u0915\u093F") << QStringLiteral("\u03B1\u03B1");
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
    void decomposedLettersCompose();
    void pdfEmbedsFace_data();
    void pdfEmbedsFace();
    void unmappedLettersShowTheLozenge_data();
    void unmappedLettersShowTheLozenge();
    void unmappedLettersPrintAsTheLozenge_data();
    void unmappedLettersPrintAsTheLozenge();
    void scriptLettersKeepTheirGlyphs_data();
    void scriptLettersKeepTheirGlyphs();
    void otherLinesKeepTheFallback();

private:
    bool installed_ = false; // an "Espruar" was installed before the tests registered any
};

void TestScriptFont::initTestCase() {
    QVERIFY2(BuiltFont().isValid(), QUORVASH_FONT_FILE);
    installed_ = document::HasScriptFace();
}

void TestScriptFont::bundledResourceIsTheBuiltFont() {
    QFile resource(document::kBundledScriptFont);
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
    for (QChar ch : AllLetters()) {
        QTest::addRow("%s", qPrintable(RowName(ch))) << ch << true;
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
    for (QChar ch : QStringLiteral("0123456789.,;:!?\"()&/*+=_~") + kLozengeLetters) {
        QVERIFY2(font.supportsCharacter(ch), qPrintable(RowName(ch)));
        QVERIFY2(GlyphOf(font, ch) == fallback, qPrintable(RowName(ch)));
    }
    for (QChar ch : AllLetters()) {
        QVERIFY2(GlyphOf(font, ch) != fallback, qPrintable(RowName(ch)));
    }
    // A character the font does not cover at all still has a drawn .notdef.
    QVERIFY(!font.pathForGlyph(0).isEmpty());
}

void TestScriptFont::lettersHaveDistinctOutlines() {
    const QRawFont font = BuiltFont();
    const QString letters = AllLetters();
    std::vector<QPainterPath> paths;
    std::vector<Ink> inks;
    for (QChar ch : letters) {
        const quint32 glyph = GlyphOf(font, ch);
        paths.push_back(font.pathForGlyph(glyph));
        inks.push_back(InkOf(RenderGlyph(font, glyph)));
    }
    // Not only different outlines: at 80 pixels to the em each pair of letters must differ in a
    // visible share of its ink, so no letter is another one nudged. An accented letter may
    // differ from its base or its kin by no more than a mark, but by a whole one.
    int closest = std::numeric_limits<int>::max();
    QString closestPair;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        for (qsizetype j = i + 1; j < letters.size(); ++j) {
            const QString pair = QString(letters[i]) + letters[j];
            QVERIFY2(paths[i] != paths[j], qPrintable(pair + " share an outline"));
            const int ink = std::max(inks[i].pixels, inks[j].pixels);
            const int differ = DifferingPixels(inks[i], inks[j]);
            const bool base = i < kLetters.size() && j < kLetters.size();
            QVERIFY2(base ? differ * 10 > ink : differ >= kMarkPixels,
                     qPrintable(QStringLiteral("%1 differ in %2 of %3 ink pixels")
                                    .arg(pair)
                                    .arg(differ)
                                    .arg(ink)));
            if (!base && differ < closest) {
                closest = differ;
                closestPair = pair;
            }
        }
    }
    qInfo("closest accented pair: %s, %d pixels apart", qPrintable(closestPair), closest);
}

void TestScriptFont::metricsHoldEveryGlyph() {
    const QRawFont font = BuiltFont();
    QCOMPARE(font.unitsPerEm(), 1000.0);
    QVERIFY(font.ascent() > 700);
    QVERIFY(font.descent() > 250);
    // Every outline stays inside the line Qt lays out, so nothing is clipped or collides with
    // the lines above and below.
    for (QChar ch : AllLetters() + QStringLiteral("'-0")) {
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
    QCOMPARE(document::RegisterBundledScriptFont(path), -1);
    QVERIFY(!document::HasScriptFace());
    QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Quorvash Test Face")));
}

void TestScriptFont::registersBundledFaceWhenNoneInstalled() {
    if (installed_) {
        QSKIP("An installed \"Espruar\" answers already; this needs a system without one.");
    }
    QCOMPARE_NE(QFontInfo(QFont(document::kScriptFace)).family(), document::kScriptFace);
    document::RegisterScriptFont();
    QVERIFY(document::HasScriptFace());
    const QFont script(document::kScriptFace, 20);
    QCOMPARE(QFontInfo(script).family(), document::kScriptFace);
    const QFontMetrics metrics(script);
    for (QChar ch : AllLetters() + QStringLiteral(" '-")) {
        QVERIFY2(metrics.inFont(ch), qPrintable(RowName(ch)));
    }
    // Registering again is harmless: the family is there once.
    document::RegisterScriptFont();
    QCOMPARE(QFontDatabase::families().count(document::kScriptFace), 1);
}

void TestScriptFont::registeredFaceDrawsNames() {
    if (installed_) {
        QSKIP("An installed \"Espruar\" answers already; this needs a system without one.");
    }
    // What the list draws for a script line: the bundled face, not a substitute.
    const QString name = QStringLiteral("Aelthal Miriel");
    const QImage script = Render(QFont(document::kScriptFace, 20), name);
    const QImage plain = Render(QFont(document::kListFace, 20), name);
    const QImage fallback = Render(QFont(QStringLiteral("DejaVu Sans"), 20), name);
    QVERIFY(script != plain);
    QVERIFY(script != fallback);
    // The glyphs Qt lays out are the bundled font's own.
    QRawFont raw = QRawFont::fromFont(QFont(document::kScriptFace, 20));
    raw.setPixelSize(1000);
    const QRawFont built = BuiltFont();
    QCOMPARE(raw.familyName(), document::kScriptFace);
    for (QChar ch : name) {
        QCOMPARE(raw.pathForGlyph(GlyphOf(raw, ch)), built.pathForGlyph(GlyphOf(built, ch)));
    }
}

void TestScriptFont::neighboursMeetOnlyOnTheBaseline() {
    // Letters join through the shared baseline stroke; above and below it no letter may run
    // into the next one, as laid out by Qt (kerning included), for every letter followed by a
    // lower-case one: marks above and below included.
    document::RegisterScriptFont();
    QFont script(document::kScriptFace);
    script.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(script);
    const int baseline = 140;
    const int band = 4; // the baseline stroke's half thickness and ripple, in pixels
    QStringList collisions;
    const QString lower = LowerLetters();
    for (QChar first : AllLetters()) {
        for (QChar second : lower) {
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

void TestScriptFont::decomposedLettersCompose() {
    // A name typed or saved decomposed (a letter, then its combining mark) is drawn with the
    // script's own accented letter: the marks are in the font, so Qt keeps them with their
    // letter and the shaper puts the two together.
    document::RegisterScriptFont();
    QFont script(document::kScriptFace);
    script.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(script);
    auto glyphRun = [&script](const QString& text) {
        QTextLayout layout(text, script);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns();
    };
    int composed = 0;
    for (QChar ch : AccentedLetters()) {
        const QString decomposed = QString(ch).normalized(QString::NormalizationForm_D);
        if (decomposed.size() == 1) {
            continue; // a letter of its own, with no mark to take off
        }
        const QList<QGlyphRun> runs = glyphRun(decomposed);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.front().rawFont().familyName(), document::kScriptFace);
        QCOMPARE(runs.front().glyphIndexes(), QList<quint32>{GlyphOf(raw, ch)});
        ++composed;
    }
    QVERIFY(composed > 0);
    // A mark on a letter that has no accented form stays in the script too, over the letter.
    const QList<QGlyphRun> runs = glyphRun(QStringLiteral("x\u0301"));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.front().rawFont().familyName(), document::kScriptFace);
    const QList<quint32> glyphs = runs.front().glyphIndexes();
    QCOMPARE(glyphs.size(), 2);
    QCOMPARE(glyphs.front(), GlyphOf(raw, u'x'));
    const QRectF letter = raw.pathForGlyph(glyphs[0]).boundingRect();
    const QRectF mark = raw.pathForGlyph(glyphs[1]).boundingRect().translated(
        runs.front().positions()[1] - runs.front().positions()[0]);
    QVERIFY2(mark.bottom() < letter.top() && mark.left() > letter.left() &&
                 mark.right() < letter.right() + 10,
             "the lone mark does not stand over its letter");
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

    document::RegisterScriptFont();
    // A script line set as the list sets it.
    QTextEdit edit;
    document::TNameList list(edit, 96);
    list.SetHeight(list.Height() + 15);
    list.SetFace(document::kScriptFace);
    list.AddLine(QStringLiteral("Ty Rua lar"));

    if (printCommand) {
        output::PrintDocument(*edit.document(),
                              [&pdf] {
                                  auto printer =
                                      std::make_unique<QPrinter>(QPrinter::HighResolution);
                                  printer->setOutputFormat(QPrinter::PdfFormat);
                                  printer->setOutputFileName(pdf);
                                  return printer;
                              },
                              {});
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
        if (fields.size() >= 7 && fields.front().contains(document::kScriptFace)) {
            embedded = fields[fields.size() - 5] == QStringLiteral("yes");
        }
    }
    QVERIFY2(embedded, qPrintable(listing));
}

void TestScriptFont::unmappedLettersShowTheLozenge_data() {
    AddUnmappedLetterRows();
}

void TestScriptFont::unmappedLettersShowTheLozenge() {
    // Qt would draw such a letter in whichever installed face has it; the script line draws
    // the script face's .notdef instead, which is the lozenge.
    QFETCH(QString, text);
    QFETCH(QString, lozenges);
    document::RegisterScriptFont();
    const QRawFont built = BuiltFont();
    QCOMPARE(built.pathForGlyph(0), built.pathForGlyph(GlyphOf(built, u'\u03B1')));

    TListLine line(document::kScriptFace, text);
    const QList<QGlyphRun> runs = line.Runs();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        QCOMPARE(run.rawFont().familyName(), document::kScriptFace);
    }
    // The screen's glyph cache shades the two glyphs' edges a little differently (about one
    // ink pixel in twelve), so the ink is compared, allowing for its edges; another face's
    // letter differs in about as many pixels as it has ink.
    const Ink drawn = InkOf(line.Drawn().convertToFormat(QImage::Format_Grayscale8));
    const Ink lozenge = InkOf(TListLine(document::kScriptFace, lozenges)
                                  .Drawn()
                                  .convertToFormat(QImage::Format_Grayscale8));
    QVERIFY(lozenge.pixels > 0);
    const int differ = DifferingPixels(drawn, lozenge);
    QVERIFY2(
        differ * 5 <= lozenge.pixels,
        qPrintable(QStringLiteral("%1 of %2 ink pixels differ").arg(differ).arg(lozenge.pixels)));
}

void TestScriptFont::unmappedLettersPrintAsTheLozenge_data() {
    AddUnmappedLetterRows();
}

void TestScriptFont::unmappedLettersPrintAsTheLozenge() {
    QFETCH(QString, text);
    QFETCH(QString, lozenges);
    document::RegisterScriptFont();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList faces;
    const QImage printed = PrintedLine(dir.path(), document::kScriptFace, text, &faces);
    QVERIFY(!printed.isNull());
    QVERIFY(!faces.isEmpty());
    for (const QString& face : faces) {
        QVERIFY2(face.contains(document::kScriptFace), qPrintable(faces.join(u", ")));
    }
    QVERIFY(HasInk(printed));
    QCOMPARE(printed, PrintedLine(dir.path(), document::kScriptFace, lozenges, &faces));
}

void TestScriptFont::scriptLettersKeepTheirGlyphs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letters"); // what the font draws for it, letter by letter
    QTest::addRow("a") << QStringLiteral("a") << QStringLiteral("a");
    QTest::addRow("capital") << QStringLiteral("Q") << QStringLiteral("Q");
    QTest::addRow("accented") << QStringLiteral("\u00E9") << QStringLiteral("\u00E9");
    QTest::addRow("decomposed") << QStringLiteral("e\u0301") << QStringLiteral("\u00E9");
    QTest::addRow("name") << QStringLiteral("Ty Rua") << QStringLiteral("Ty Rua");
}

void TestScriptFont::scriptLettersKeepTheirGlyphs() {
    QFETCH(QString, text);
    QFETCH(QString, letters);
    document::RegisterScriptFont();
    const QRawFont built = BuiltFont();
    TListLine line(document::kScriptFace, text);
    QList<quint32> glyphs;
    for (const QGlyphRun& run : line.Runs()) {
        QCOMPARE(run.rawFont().familyName(), document::kScriptFace);
        glyphs += run.glyphIndexes();
    }
    QList<quint32> expected;
    for (QChar ch : letters) {
        expected << GlyphOf(built, ch);
    }
    QCOMPARE(glyphs, expected);
    QVERIFY(!expected.contains(0));
    const QString lozenges(letters.size(), u'\u03B1');
    QVERIFY(line.Drawn() != TListLine(document::kScriptFace, lozenges).Drawn());
}

void TestScriptFont::otherLinesKeepTheFallback() {
    // A name line after a script line borrows a letter its face lacks from another face, as
    // before; only the script line is held to its own face.
    document::RegisterScriptFont();
    QTextEdit edit;
    document::TNameList list(edit, 96);
    list.SetHeight(40);
    list.SetFace(document::kScriptFace);
    list.AddLine(QStringLiteral("\u540D"));
    list.SetFace(document::kListFace);
    list.AddLine(QStringLiteral("\u540D"));
    const QTextBlock script = edit.document()->firstBlock();
    const QTextBlock name = script.next();
    QVERIFY(script.begin().fragment().charFormat().fontStyleStrategy() & QFont::NoFontMerging);
    const QTextCharFormat format = name.begin().fragment().charFormat();
    QVERIFY(!format.hasProperty(QTextFormat::FontStyleStrategy));
    QCOMPARE(format.fontFamilies().toStringList().value(0), document::kListFace);

    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) {
        QSKIP("No face for Han letters is installed (Debian: fonts-wqy-microhei).");
    }
    QTextLayout layout(name.text(), format.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE_NE(runs.front().rawFont().familyName(), document::kScriptFace);
    QCOMPARE_NE(runs.front().rawFont().familyName(), document::ListFaceDrawn());
    QCOMPARE_NE(runs.front().glyphIndexes().value(0), 0u);
}

QTEST_MAIN(TestScriptFont)
#include "TestScriptFont.moc"
