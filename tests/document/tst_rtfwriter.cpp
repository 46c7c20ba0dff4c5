// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Documents.h"
#include "RtfReader.h"
#include "document/RtfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <tuple>

using namespace quorvash;
using quorvash::test::TLine;

// Checks the RTF writer from two sides. Small documents are compared with the exact bytes wanted,
// and most output is also parsed again by test::ReadRtf, so that paragraphs, runs and pictures can
// be compared with what went in. A test builds its own QTextDocument, so the tests share no state
// and may run in any order. Table-driven tests get their rows from the slot of the same name
// ending in _data and fetch them with QFETCH. Declaring TRtfRun as a metatype lets such a row
// carry a whole expected run.
Q_DECLARE_METATYPE(quorvash::test::TRtfRun)

namespace {

// The 26 half-points are 13 points, the size characterFormatsAreKept gives its plain text, so the
// two have to change together. Style flags and colour keep the defaults of TRtfRun.
test::TRtfRun PlainRun(const QString& text) {
    test::TRtfRun run;
    run.text = text;
    run.face = QStringLiteral("Comic Sans MS");
    run.halfPoints = 26;
    return run;
}

// A run's look, for a failure to show.
QString Look(const test::TRtfRun& run) {
    // Each style word brings its own leading space, so a style that is off leaves no gap in the
    // message.
    return QStringLiteral("%1 %2 half-points%3%4%5%6 %7")
        .arg(run.face)
        .arg(run.halfPoints)
        .arg(run.bold ? " bold" : "", run.italic ? " italic" : "",
             run.underline ? " underline" : "", run.strike ? " strike" : "", run.colour);
}

} // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared here to run.
// A slot ending in _data is not a test: it is called first, and its partner then runs once for
// each row.
class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void writesFacesSizesAndParagraphsExactly();
    void escapesText_data();
    void escapesText();
    void emptyDocumentIsValidAndHoldsNoText();
    void emptyLineTakesItsBlockFormat();
    void runsWithinOneLineKeepTheirFormats();
    void oneParagraphMarkPerLine_data();
    void oneParagraphMarkPerLine();
    void runsDifferingOnlyInStyleAddNoText();
    void characterFormatsAreKept_data();
    void characterFormatsAreKept();
    void picturesAreEmbeddedAsPng();
    void faceNamesAreEscapedInTheFontTable();
    void randomUserTextRoundTrips();
    void reportsARefusedWrite();
    void callerLooksUpBetweenChunksAndMayStop();
};

// Pins the whole file layout byte for byte. Faces are numbered in order of first use, so the third
// line goes back to f0 instead of adding a third entry, and sizes are in half-points: 12, 20 and 9
// points become fs24, fs40 and fs18.
void TestRtfWriter::writesFacesSizesAndParagraphsExactly() {
    QTextDocument doc;
    test::AppendLines(doc, {{"Rua-lar", "Comic Sans MS", 12},
                            {"Rua lar", "Espruar", 20},
                            {"(Star)(Shine)", "Comic Sans MS", 9}});
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"
        "{\\f0\\fnil\\fcharset0 Comic Sans MS;}{\\f1\\fnil\\fcharset0 Espruar;}}\n"
        "\\pard\\plain\\f0\\fs24 Rua-lar\\par\n"
        "\\pard\\plain\\f1\\fs40 Rua lar\\par\n"
        "\\pard\\plain\\f0\\fs18 (Star)(Shine)\\par\n"
        // The empty block after the last line break: its format, but no paragraph mark.
        "\\pard\\plain\\f0\\fs18\n"
        "}";
    QCOMPARE(document::ToRtf(doc), expected);

    // The device route has to give the same bytes as the one returning a byte array, and report
    // success.
    QByteArray viaDevice;
    QBuffer buffer(&viaDevice);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(document::WriteRtf(doc, buffer));
    QCOMPARE(viaDevice, expected);
}

// The body column holds just the bytes between the paragraph's opening formats and its \par;
// escapesText adds the rest.
void TestRtfWriter::escapesText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    QTest::addRow("braces") << QStringLiteral("{x}") << QByteArray("\\{x\\}");
    QTest::addRow("control word look-alike")
        << QStringLiteral("\\par{\\b x}") << QByteArray(R"(\\par\{\\b x\})");
    // The space after \tab ends the control word and is not text. In the next row a real space
    // follows the tab, so two are written: the first is eaten as the delimiter, the second is
    // kept.
    QTest::addRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::addRow("tab before space") << QStringLiteral("\t x") << QByteArray("\\tab  x");
    QTest::addRow("leading spaces") << QStringLiteral("  x") << QByteArray(" \\u32\\'20x");
    QTest::addRow("run of spaces")
        << QStringLiteral("a   b") << QByteArray(R"(a \u32\'20\u32\'20b)");
    // The backslash parts the two spaces, so neither follows another space and both stay plain.
    QTest::addRow("spaces around a backslash")
        << QStringLiteral("a \\ b") << QByteArray("a \\\\ b");
    // Without the delimiter after the size, the digits would join its number and \fs24 would read
    // as \fs2412.
    QTest::addRow("digits after a size") << QStringLiteral("12") << QByteArray("12");
    QTest::addRow("latin-1") << QStringLiteral("é") << QByteArray("\\u233\\'e9");
    QTest::addRow("windows-1252 extra") << QStringLiteral("€") << QByteArray("\\u8364\\'80");
    QTest::addRow("no code page byte") << QStringLiteral("Ł") << QByteArray("\\u321\\'3f");
    QTest::addRow("CJK") << QStringLiteral("日") << QByteArray("\\u26085\\'3f");
    QTest::addRow("above 32767 is negative")
        << QStringLiteral("\uFFFD") << QByteArray("\\u-3\\'3f");
    QTest::addRow("emoji as surrogate pair")
        << QString::fromUcs4(U"\U0001F600", 1) << QByteArray(R"(\u-10179\'3f\u-8704\'3f)");
    // A line separator breaks the line inside a paragraph, so it becomes \line and not \par;
    // escapesText still expects a single paragraph.
    QTest::addRow("line separator") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::addRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a\\u160\\'a0b");
    QTest::addRow("control character") << QStringLiteral("a\u0001") << QByteArray("a\\u1\\'3f");
}

// Checks a row twice: the escaped bytes must match exactly, and reading them back must give the
// original text, which shows that the expected bytes themselves mean what the row claims.
void TestRtfWriter::escapesText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(test::LineFormat("Comic Sans MS", 12));
    cursor.insertText(text, test::LineFormat("Comic Sans MS", 12));
    const QByteArray rtf = document::ToRtf(doc);
    // Matching from \pard up to the paragraph mark leaves no room for stray bytes on either side
    // of the body.
    QVERIFY2(rtf.contains("\\pard\\plain\\f0\\fs24 " + body + "\\par\n"), rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QCOMPARE(read.paragraphs[0].Text(), text);
}

// A lone empty block still gets its \par, unlike the empty block that follows a last line break.
// The document therefore reads back as one empty paragraph, not as none.
void TestRtfWriter::emptyDocumentIsValidAndHoldsNoText() {
    QTextDocument doc;
    // With no text there is no run to take a format from, so the face and size must come from the
    // block's character format; 8 points become fs16.
    QTextCursor(&doc).setBlockCharFormat(test::LineFormat("Comic Sans MS", 8));
    const QByteArray rtf = document::ToRtf(doc);
    QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"
                             "{\\f0\\fnil\\fcharset0 Comic Sans MS;}}\n"
                             "\\pard\\plain\\f0\\fs16\\par\n}"));
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QVERIFY(read.paragraphs[0].Text().isEmpty());
    QVERIFY(read.trailingText.isEmpty());

    // A document nobody formatted still names a face and a size.
    const test::TRtfDocument bare = test::ReadRtf(document::ToRtf(QTextDocument()));
    QVERIFY2(bare.error.isEmpty(), qPrintable(bare.error));
    QCOMPARE(bare.paragraphs.size(), 1);
    QVERIFY(!bare.paragraphs[0].face.isEmpty());
    QVERIFY(bare.paragraphs[0].halfPoints > 0);
}

// An empty line has no run either, yet it must keep the height its own format gives it. The second
// line has to come back as Espruar at 40 half-points and not inherit the 26 of the line above.
void TestRtfWriter::emptyLineTakesItsBlockFormat() {
    QTextDocument doc;
    test::AppendLines(doc, {{"Ilyn", "Comic Sans MS", 13}, {"", "Espruar", 20}});
    const test::TRtfDocument read = test::ReadRtf(document::ToRtf(doc));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 2);
    QCOMPARE(read.paragraphs[1].face, QStringLiteral("Espruar"));
    QCOMPARE(read.paragraphs[1].halfPoints, 40);
    QVERIFY(read.paragraphs[1].Text().isEmpty());
}

void TestRtfWriter::runsWithinOneLineKeepTheirFormats() {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("Rua", test::LineFormat("Comic Sans MS", 12));
    cursor.insertText(" lar", test::LineFormat("Espruar", 20));
    cursor.insertText("!", test::LineFormat("Comic Sans MS", 12));
    const QByteArray rtf = document::ToRtf(doc);
    // Two spaces stand before "lar": the first ends \fs40, the second belongs to the text. A run
    // states its face and size again, and the third one returns to f0.
    QVERIFY2(rtf.contains("\\pard\\plain\\f0\\fs24 Rua\\f1\\fs40  lar\\f0\\fs24 !\\par"),
             rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    const QList<test::TRtfRun>& runs = read.paragraphs[0].runs;
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[1].text, QStringLiteral(" lar"));
    QCOMPARE(runs[1].face, QStringLiteral("Espruar"));
    QCOMPARE(runs[1].halfPoints, 40);
    QCOMPARE(runs[2].face, QStringLiteral("Comic Sans MS"));
}

// The expected counts depend on what test::BatchLines produces, so they change with it. Typing
// after the last line break gives the trailing block text of its own, which earns it a mark: 15 +
// 1 = 16.
void TestRtfWriter::oneParagraphMarkPerLine_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<int>("lines");
    QTest::addRow("batch") << false << QString() << 15;
    QTest::addRow("batch with script lines") << true << QString() << 20;
    QTest::addRow("text typed after the last line break") << false << "more" << 16;
}

void TestRtfWriter::oneParagraphMarkPerLine() {
    QFETCH(bool, script);
    QFETCH(QString, typedAfter);
    QFETCH(int, lines);
    QTextDocument doc;
    test::AppendLines(doc, test::BatchLines(script));
    QTextCursor(&doc).movePosition(QTextCursor::End);
    if (!typedAfter.isEmpty()) {
        // The end of the document lies in the empty block after the last line break, so the text
        // lands there and not on the last batch line.
        QTextCursor end(&doc);
        end.movePosition(QTextCursor::End);
        end.insertText(typedAfter);
    }
    const QByteArray rtf = document::ToRtf(doc);
    // The newline in the pattern keeps \pard, which opens a paragraph, out of the count.
    QCOMPARE(rtf.count("\\par\n"), qsizetype{lines});
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), lines);
    // With nothing typed, the last paragraph read is the batch's own last line, which is expected
    // to be empty, since the trailing block adds no paragraph.
    QCOMPARE(read.paragraphs.last().Text(), typedAfter.isEmpty() ? QString() : typedAfter);
}

void TestRtfWriter::runsDifferingOnlyInStyleAddNoText() {
    // Pasted text may carry bold, italics or colour: they are kept, and nothing may come
    // between the runs' texts.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // Both formats keep the face and size of the plain text, so style or colour is the one thing
    // that splits the line into runs.
    QTextCharFormat bold = test::LineFormat("Comic Sans MS", 12);
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = test::LineFormat("Comic Sans MS", 12);
    red.setForeground(Qt::red);
    cursor.insertText("Rua", test::LineFormat("Comic Sans MS", 12));
    cursor.insertText("-lar", bold);
    cursor.insertText(" Ilyn", red);
    const QByteArray rtf = document::ToRtf(doc);
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QCOMPARE(read.paragraphs[0].Text(), QStringLiteral("Rua-lar Ilyn"));
    const QList<test::TRtfRun>& runs = read.paragraphs[0].runs;
    QCOMPARE(runs.size(), 3);
    QVERIFY(!runs[0].bold && runs[1].bold && !runs[2].bold);
    QCOMPARE(runs[2].colour, QStringLiteral("#ff0000"));
    // Character properties in RTF last until changed, so the run after the bold one has to say \b0
    // or it would be bold too. \cf1 picks the first numbered colour, and the second space after it
    // is the text's own.
    QVERIFY2(rtf.contains("\\pard\\plain\\f0\\fs24 Rua\\f0\\fs24\\b -lar\\f0\\fs24\\b0\\cf1  Ilyn"),
             rtf.constData());
}

// Each row pairs a format to write with the look the reader should report for it. Both start from
// the same plain 13-point text, so a row states just what differs.
void TestRtfWriter::characterFormatsAreKept_data() {
    QTest::addColumn<QTextCharFormat>("format");
    QTest::addColumn<test::TRtfRun>("want");
    const QTextCharFormat plain = test::LineFormat("Comic Sans MS", 13);
    const test::TRtfRun base = PlainRun("Ilyn");
    // The first callback changes the format handed to the writer, the second makes the matching
    // change in the expected run. A row that leaves out the second claims that the change does not
    // show in the file.
    auto row = [&](const char* name, auto change, auto expect) {
        QTextCharFormat f = plain;
        change(f);
        test::TRtfRun r = base;
        expect(r);
        QTest::addRow("%s", name) << f << r;
    };
    row(
        "plain", [](QTextCharFormat&) {}, [](test::TRtfRun&) {});
    row(
        "other face and size", [](QTextCharFormat& f) { f = test::LineFormat("Espruar", 20); },
        [](test::TRtfRun& r) {
            r.face = "Espruar";
            r.halfPoints = 40;
        });
    row(
        "half a point", [](QTextCharFormat& f) { f.setFontPointSize(10.5); },
        [](test::TRtfRun& r) { r.halfPoints = 21; });
    // A size in pixels is in points at the density Qt lays text out at, 96 dpi.
    row(
        "pixel size",
        [](QTextCharFormat& f) {
            // The point size is removed so that the pixel size is the one size left on the format.
            // 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points, or 24 half-points.
            f.clearProperty(QTextFormat::FontPointSize);
            f.setProperty(QTextFormat::FontPixelSize, 16);
        },
        [](test::TRtfRun& r) { r.halfPoints = 24; });
    row(
        "bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); },
        [](test::TRtfRun& r) { r.bold = true; });
    row(
        "italic", [](QTextCharFormat& f) { f.setFontItalic(true); },
        [](test::TRtfRun& r) { r.italic = true; });
    row(
        "underline", [](QTextCharFormat& f) { f.setFontUnderline(true); },
        [](test::TRtfRun& r) { r.underline = true; });
    // Bold from DemiBold up, as the list draws it; a lighter weight is not.
    for (const auto& [name, weight, bold] :
         {std::tuple{"thin", QFont::Thin, false}, std::tuple{"light", QFont::Light, false},
          std::tuple{"medium", QFont::Medium, false}, std::tuple{"demibold", QFont::DemiBold, true},
          std::tuple{"extrabold", QFont::ExtraBold, true},
          std::tuple{"black", QFont::Black, true}}) {
        QTextCharFormat f = plain;
        f.setFontWeight(weight);
        test::TRtfRun r = base;
        // The switch lies between Medium and DemiBold, so those two rows guard the threshold from
        // either side; RTF's \b has no finer grades of weight.
        r.bold = bold;
        QTest::addRow("weight %s", name) << f << r;
    }
    // Every underline the list can draw is an underline in the file; a spelling checker's mark
    // is not the text's own.
    for (const auto& [name, style, underline] :
         {std::tuple{"single", QTextCharFormat::SingleUnderline, true},
          std::tuple{"dash", QTextCharFormat::DashUnderline, true},
          std::tuple{"dot", QTextCharFormat::DotLine, true},
          std::tuple{"dash-dot", QTextCharFormat::DashDotLine, true},
          std::tuple{"dash-dot-dot", QTextCharFormat::DashDotDotLine, true},
          std::tuple{"wave", QTextCharFormat::WaveUnderline, true},
          std::tuple{"spell check", QTextCharFormat::SpellCheckUnderline, false}}) {
        QTextCharFormat f = plain;
        f.setUnderlineStyle(style);
        test::TRtfRun r = base;
        // The style of the line is lost on purpose: dashes, dots and waves all come back as the
        // same plain underline flag.
        r.underline = underline;
        QTest::addRow("underline style %s", name) << f << r;
    }
    row(
        "strike-out", [](QTextCharFormat& f) { f.setFontStrikeOut(true); },
        [](test::TRtfRun& r) { r.strike = true; });
    row(
        "colour", [](QTextCharFormat& f) { f.setForeground(QColor(0x12, 0x80, 0xc0)); },
        [](test::TRtfRun& r) { r.colour = "#1280c0"; });
    // Black chosen is a colour of its own, not the reader's automatic one.
    row(
        "black", [](QTextCharFormat& f) { f.setForeground(Qt::black); },
        [](test::TRtfRun& r) { r.colour = "#000000"; });
    row(
        "all at once",
        [](QTextCharFormat& f) {
            f.setFontWeight(QFont::Bold);
            f.setFontItalic(true);
            f.setFontUnderline(true);
            f.setFontStrikeOut(true);
            f.setForeground(QColor(0xc0, 0x30, 0x20));
        },
        [](test::TRtfRun& r) {
            r.bold = r.italic = r.underline = r.strike = true;
            r.colour = "#c03020";
        });
}

// Each format between two plain runs: it applies to its own text only.
void TestRtfWriter::characterFormatsAreKept() {
    QFETCH(QTextCharFormat, format);
    QFETCH(test::TRtfRun, want);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    const QTextCharFormat plain = test::LineFormat("Comic Sans MS", 13);
    cursor.insertText("Rua ", plain);
    cursor.insertText("Ilyn", format);
    // Plain text after the formatted word shows whether the writer turns every property off again.
    cursor.insertText(" lar", plain);
    // Closing the line leaves an empty last block, which gets no paragraph mark, so a single
    // paragraph is read back.
    cursor.insertBlock(QTextBlockFormat(), plain);
    const test::TRtfDocument read = test::ReadRtf(document::ToRtf(doc));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    const QList<test::TRtfRun>& runs = read.paragraphs[0].runs;
    QCOMPARE(read.paragraphs[0].Text(), QStringLiteral("Rua Ilyn lar"));
    // The text given here does not matter: the same run is compared with both the first and the
    // last run, whose texts differ.
    const test::TRtfRun outer = PlainRun("Rua ");
    QVERIFY(runs.first().SameLook(outer));
    QVERIFY(runs.last().SameLook(outer));
    // When the wanted look equals the plain one, as in the "plain" row, the word may be joined
    // with its neighbours and never turn up as a separate run. That is accepted for such rows
    // alone; for the others a missing run is a failure.
    bool found = false;
    for (const test::TRtfRun& run : runs) {
        if (run.text == QLatin1String("Ilyn")) {
            found = true;
            QVERIFY2(run.SameLook(want), qPrintable(Look(run) + " instead of " + Look(want)));
        }
    }
    QVERIFY2(found || want.SameLook(outer), "the formatted word is not a run of its own");
}

void TestRtfWriter::picturesAreEmbeddedAsPng() {
    QTextDocument doc;
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x90, 0x40));
    // One white pixel away from the centre makes the picture lopsided, so a flipped or shifted
    // copy would not compare equal.
    picture.setPixelColor(2, 1, Qt::white);
    // The resource is filed under the URL that the image format below gives as its name; that is
    // how the document finds the picture.
    doc.addResource(QTextDocument::ImageResource, QUrl("pasted-leaf"), picture);
    QTextCursor cursor(&doc);
    cursor.insertText("Leaf ", test::LineFormat("Comic Sans MS", 13));
    QTextImageFormat image;
    image.setName("pasted-leaf");
    // The display size is twice the picture's own 6 x 4 pixels, which tells whether the writer
    // takes the goal size from the format or from the image.
    image.setWidth(12);
    image.setHeight(8);
    cursor.insertImage(image);
    cursor.insertText(" and a missing one ", test::LineFormat("Comic Sans MS", 13));
    // No resource has this name. The writer must leave the image out without failing or adding a
    // placeholder.
    QTextImageFormat missing;
    missing.setName("nowhere");
    cursor.insertImage(missing);
    cursor.insertBlock(QTextBlockFormat(), test::LineFormat("Comic Sans MS", 13));

    const test::TRtfDocument read = test::ReadRtf(document::ToRtf(doc));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.pictures.size(), 1);
    QCOMPARE(read.pictures[0].format, QByteArray("pngblip"));
    // These are the first four bytes of the PNG signature. The hex escape ends before the P, which
    // is not a hex digit.
    QVERIFY(read.pictures[0].data.startsWith("\x89PNG"));
    QCOMPARE(QImage::fromData(read.pictures[0].data).convertToFormat(QImage::Format_RGB32),
             picture);
    // Drawn at the size the list shows it, 12 x 8 pixels, in twips.
    QCOMPARE(read.pictures[0].goalWidthTwips, 12 * 15);
    // A twip is 1/1440 inch, so a pixel at 96 dpi is 1440 / 96 = 15 twips and the picture should
    // be 180 by 120.
    QCOMPARE(read.pictures[0].goalHeightTwips, 8 * 15);
    QCOMPARE(read.paragraphs.size(), 1);
    // U+FFFC is the character a QTextDocument keeps in place of an inline object. One is expected
    // for the embedded picture and none for the missing one, while the text around both stays
    // whole.
    QCOMPARE(read.paragraphs[0].Text(), QStringLiteral("Leaf \uFFFC and a missing one "));
}

void TestRtfWriter::faceNamesAreEscapedInTheFontTable() {
    QTextDocument doc;
    const QString odd = QStringLiteral("Odd;Face {Ñ}");
    test::AppendLines(doc, {{"x", odd, 10}});
    const QByteArray rtf = document::ToRtf(doc);
    // A semicolon would end the name, and some readers refuse an escaped one: it is dropped.
    QVERIFY2(rtf.contains("{\\f0\\fnil\\fcharset0 OddFace \\{\\u209\\'d1\\};}"), rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs[0].runs[0].face, QStringLiteral("OddFace {Ñ}"));
}

void TestRtfWriter::randomUserTextRoundTrips() {
    // A fixed seed repeats the same documents on each run, so a failure can be reproduced.
    QRandomGenerator random(20260501);
    const QStringList faces = {"Comic Sans MS", "Espruar"};
    for (int round = 0; round < 400; ++round) {
        QTextDocument doc;
        QList<TLine> lines;
        // bounded(6) yields 0 to 5, so a document has 1 to 6 lines. In the same way sizes run from
        // 6 to 45 points, 12 to 90 half-points.
        const int count = 1 + static_cast<int>(random.bounded(6));
        for (int i = 0; i < count; ++i) {
            lines.append({test::RandomUserText(random, 40),
                          faces[static_cast<int>(random.bounded(2))],
                          6 + static_cast<int>(random.bounded(40))});
        }
        test::AppendLines(doc, lines);
        const test::TRtfDocument read = test::ReadRtf(document::ToRtf(doc));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // Every line but the empty block after the last line break.
        QCOMPARE(read.paragraphs.size(), doc.blockCount() - 1);
        QVERIFY(read.trailingText.isEmpty());
        for (int i = 0; i < lines.size(); ++i) {
            // Pairing by index needs one paragraph for each line, so the random text must not hold
            // a paragraph break.
            const test::TRtfParagraph& para = read.paragraphs[i];
            QCOMPARE(para.Text(), lines[i].text);
            // The paragraph's own face and size are checked apart from its runs, because an empty
            // line may have no runs to check.
            QCOMPARE(para.face, lines[i].face);
            QCOMPARE(para.halfPoints, lines[i].points * 2);
            for (const test::TRtfRun& run : para.runs) {
                QCOMPARE(run.face, lines[i].face);
                QCOMPARE(run.halfPoints, lines[i].points * 2);
            }
        }
    }
}

// A device that refuses the data must make WriteRtf return false, so that a caller does not take a
// failed save for a finished one.
void TestRtfWriter::reportsARefusedWrite() {
    QTextDocument doc;
    test::AppendLines(doc, test::BatchLines(true));
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    // Qt prints this warning when a read-only device is written to. It has to be announced before
    // the write, and the test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!document::WriteRtf(doc, readOnly));
}

// A long document is written in chunks with the caller called between them; the output is the
// same, and a caller that says stop gets nothing.
void TestRtfWriter::callerLooksUpBetweenChunksAndMayStop() {
    QTextDocument doc;
    QList<TLine> lines;
    // The document has to be long enough for more than one call to the callback; a short one could
    // be finished before the stop below is ever asked for.
    for (int i = 0; i < 20000; ++i) {
        lines.append({QStringLiteral("Ael'thas Quorin %1").arg(i), "Comic Sans MS", 13});
    }
    test::AppendLines(doc, lines);
    const QByteArray whole = document::ToRtf(doc);
    int calls = 0;
    QCOMPARE(document::ToRtf(doc,
                             [&] {
                                 ++calls;
                                 return true;
                             }),
             whole);
    // More than one call is also what the next check relies on, since it refuses at the second.
    QVERIFY(calls > 1);
    // The first call lowers this to 1 and lets the writer go on, the second lowers it to 0 and
    // stops it. WriteRtf then returns false, and the device may already hold part of the file.
    int allowed = 2;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(!document::WriteRtf(doc, buffer, [&] { return --allowed > 0; }));
    QVERIFY(bytes.size() < whole.size());
    // The route returning a byte array gives an empty one when stopped, not a cut-off file.
    QVERIFY(document::ToRtf(doc, [] { return false; }).isEmpty());
}

// Text documents with fonts need a GUI application object, which this macro creates. The moc
// output is included below it because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
