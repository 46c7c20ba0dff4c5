// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Documents.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace quorvash;
using quorvash::test::TLine;

// Checks the bytes that platform::ToRtf and WriteRtf produce for a QTextDocument, both against
// literal RTF and by reading the output back with test::ReadRtf. Each test builds its own document
// and shares no state with the others, so they can run in any order. Literal comparisons pin down
// the encoding, such as escapes, delimiters and font numbers. The read-back shows that a parser
// recovers the same text, faces and sizes from it.
class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void writesFacesSizesAndParagraphsExactly();
    void escapesText_data();
    void escapesText();
    void emptyDocumentIsValidAndHoldsNoText();
    void emptyLineTakesItsBlockFormat();
    void runsWithinOneLineKeepTheirFormats();
    void runsDifferingOnlyInStyleAddNoText();
    void faceNamesAreEscapedInTheFontTable();
    void randomUserTextRoundTrips();
    void reportsARefusedWrite();
};

void TestRtfWriter::writesFacesSizesAndParagraphsExactly() {
    QTextDocument doc;
    test::AppendLines(doc, {{"Rua-lar", "Comic Sans MS", 12},
                            {"Rua lar", "Espruar", 20},
                            {"(Star)(Shine)", "Comic Sans MS", 9}});
    // Sizes are in half-points, so 12, 20 and 9 points become \fs24, \fs40 and \fs18. Faces are
    // numbered by first use, and the third line reuses \f0 instead of adding a table entry.
    // AppendLines leaves an empty block after the last line, which gives the fourth \par in that
    // line's format.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"
        "{\\f0\\fnil\\fcharset0 Comic Sans MS;}{\\f1\\fnil\\fcharset0 Espruar;}}\n"
        "\\pard\\plain\\f0\\fs24 Rua-lar\\par\n"
        "\\pard\\plain\\f1\\fs40 Rua lar\\par\n"
        "\\pard\\plain\\f0\\fs18 (Star)(Shine)\\par\n"
        "\\pard\\plain\\f0\\fs18\\par\n"
        "}";
    QCOMPARE(platform::ToRtf(doc), expected);

    // The device route must give the same bytes as ToRtf. The buffer writes straight into
    // viaDevice, so the array has to outlive it.
    QByteArray viaDevice;
    QBuffer buffer(&viaDevice);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(platform::WriteRtf(doc, buffer));
    QCOMPARE(viaDevice, expected);
}

void TestRtfWriter::escapesText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    QTest::addRow("braces") << QStringLiteral("{x}") << QByteArray("\\{x\\}");
    QTest::addRow("control word look-alike")
        << QStringLiteral("\\par{\\b x}") << QByteArray(R"(\\par\{\\b x\})");
    QTest::addRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    // The first space only ends the control word \tab and is swallowed by a reader; the second is
    // the text's own.
    QTest::addRow("tab before space") << QStringLiteral("\t x") << QByteArray("\\tab  x");
    QTest::addRow("leading spaces") << QStringLiteral("  x") << QByteArray(" \\u32\\'20x");
    QTest::addRow("run of spaces")
        << QStringLiteral("a   b") << QByteArray(R"(a \u32\'20\u32\'20b)");
    QTest::addRow("spaces around a backslash")
        << QStringLiteral("a \\ b") << QByteArray("a \\\\ b");
    // Without the delimiter space after \fs24 these digits would join the number and read as
    // \fs2412.
    QTest::addRow("digits after a size") << QStringLiteral("12") << QByteArray("12");
    QTest::addRow("latin-1") << QStringLiteral("é") << QByteArray("\\u233\\'e9");
    QTest::addRow("windows-1252 extra") << QStringLiteral("€") << QByteArray("\\u8364\\'80");
    QTest::addRow("no code page byte") << QStringLiteral("Ł") << QByteArray("\\u321\\'3f");
    QTest::addRow("CJK") << QStringLiteral("日") << QByteArray("\\u26085\\'3f");
    QTest::addRow("above 32767 is negative")
        << QStringLiteral("\uFFFD") << QByteArray("\\u-3\\'3f");
    // Each UTF-16 half is written by itself with its own fallback byte: D83D is 55357 - 65536 =
    // -10179 and DE00 is 56832 - 65536 = -8704.
    QTest::addRow("emoji as surrogate pair")
        << QString::fromUcs4(U"\U0001F600", 1) << QByteArray(R"(\u-10179\'3f\u-8704\'3f)");
    // A line separator stays inside its paragraph, so it must become \line; \par would make two
    // paragraphs and fail the count in escapesText.
    QTest::addRow("line separator") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    QTest::addRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a\\u160\\'a0b");
    QTest::addRow("control character") << QStringLiteral("a\u0001") << QByteArray("a\\u1\\'3f");
}

void TestRtfWriter::escapesText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.setBlockCharFormat(test::LineFormat("Comic Sans MS", 12));
    cursor.insertText(text, test::LineFormat("Comic Sans MS", 12));
    const QByteArray rtf = platform::ToRtf(doc);
    // Prefix and \par are matched together with the body, so a stray byte at either end of the
    // text fails too.
    QVERIFY2(rtf.contains("\\pard\\plain\\f0\\fs24 " + body + "\\par\n"), rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QCOMPARE(read.paragraphs[0].Text(), text);
}

void TestRtfWriter::emptyDocumentIsValidAndHoldsNoText() {
    QTextDocument doc;
    // A document without text still has one block, and its character format is the only source for
    // the face and size written.
    QTextCursor(&doc).setBlockCharFormat(test::LineFormat("Comic Sans MS", 8));
    const QByteArray rtf = platform::ToRtf(doc);
    QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"
                             "{\\f0\\fnil\\fcharset0 Comic Sans MS;}}\n"
                             "\\pard\\plain\\f0\\fs16\\par\n}"));
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QVERIFY(read.paragraphs[0].Text().isEmpty());
    QVERIFY(read.trailingText.isEmpty());

    // A document nobody formatted still names a face and a size.
    const test::TRtfDocument bare = test::ReadRtf(platform::ToRtf(QTextDocument()));
    QVERIFY2(bare.error.isEmpty(), qPrintable(bare.error));
    QCOMPARE(bare.paragraphs.size(), 1);
    QVERIFY(!bare.paragraphs[0].face.isEmpty());
    QVERIFY(bare.paragraphs[0].halfPoints > 0);
}

void TestRtfWriter::emptyLineTakesItsBlockFormat() {
    QTextDocument doc;
    // The empty line has no text to carry a format, so Espruar at 20 points can only come from its
    // block. The third paragraph expected below is the empty block after the last line.
    test::AppendLines(doc, {{"Ilyn", "Comic Sans MS", 13}, {"", "Espruar", 20}});
    const test::TRtfDocument read = test::ReadRtf(platform::ToRtf(doc));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 3);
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
    const QByteArray rtf = platform::ToRtf(doc);
    // Of the two spaces after \fs40 one is the delimiter and one begins " lar". Going back to the
    // first face reuses \f0.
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

void TestRtfWriter::runsDifferingOnlyInStyleAddNoText() {
    // Pasted text may carry bold, italics or colour: separate formats that the file writes with
    // the same face and size, so nothing may come between their texts.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold = test::LineFormat("Comic Sans MS", 12);
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = test::LineFormat("Comic Sans MS", 12);
    red.setForeground(Qt::red);
    cursor.insertText("Rua", test::LineFormat("Comic Sans MS", 12));
    cursor.insertText("-lar", bold);
    cursor.insertText(" Ilyn", red);
    const QByteArray rtf = platform::ToRtf(doc);
    // The three texts must touch: repeating \f0\fs24 between them would break the match, and so
    // would any code for bold or colour.
    QVERIFY2(rtf.contains("\\pard\\plain\\f0\\fs24 Rua-lar Ilyn\\par"), rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs.size(), 1);
    QCOMPARE(read.paragraphs[0].Text(), QStringLiteral("Rua-lar Ilyn"));
}

void TestRtfWriter::faceNamesAreEscapedInTheFontTable() {
    QTextDocument doc;
    const QString odd = QStringLiteral("Odd;Face {Ñ}");
    test::AppendLines(doc, {{"x", odd, 10}});
    const QByteArray rtf = platform::ToRtf(doc);
    // A semicolon ends a font table entry, so one inside the name is written as \'3b, while braces
    // take a backslash. Ñ is 209, byte d1.
    QVERIFY2(rtf.contains("{\\f0\\fnil\\fcharset0 Odd\\'3bFace \\{\\u209\\'d1\\};}"),
             rtf.constData());
    const test::TRtfDocument read = test::ReadRtf(rtf);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.paragraphs[0].runs[0].face, odd);
}

void TestRtfWriter::randomUserTextRoundTrips() {
    // The fixed seed gives the same 400 documents on every run, so a failure can be repeated.
    QRandomGenerator random(20260501);
    const QStringList faces = {"Comic Sans MS", "Espruar"};
    for (int round = 0; round < 400; ++round) {
        QTextDocument doc;
        QList<TLine> lines;
        // One to six lines, each at 6 to 45 points.
        const int count = 1 + static_cast<int>(random.bounded(6));
        for (int i = 0; i < count; ++i) {
            lines.append({test::RandomUserText(random, 40),
                          faces[static_cast<int>(random.bounded(2))],
                          6 + static_cast<int>(random.bounded(40))});
        }
        test::AppendLines(doc, lines);
        const test::TRtfDocument read = test::ReadRtf(platform::ToRtf(doc));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // The block count includes the empty last block, so there is one paragraph more than lines
        // and the index below stays in range.
        QCOMPARE(read.paragraphs.size(), doc.blockCount());
        QVERIFY(read.trailingText.isEmpty());
        for (int i = 0; i < lines.size(); ++i) {
            const test::TRtfParagraph& para = read.paragraphs[i];
            QCOMPARE(para.Text(), lines[i].text);
            QCOMPARE(para.face, lines[i].face);
            QCOMPARE(para.halfPoints, lines[i].points * 2);
            // Every run must carry its line's format, so a wrong switch in mid-line fails even
            // where the text is right.
            for (const test::TRtfRun& run : para.runs) {
                QCOMPARE(run.face, lines[i].face);
                QCOMPARE(run.halfPoints, lines[i].points * 2);
            }
        }
    }
}

void TestRtfWriter::reportsARefusedWrite() {
    QTextDocument doc;
    test::AppendLines(doc, test::BatchLines(true));
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    // Must come before the write. The test also fails if this exact warning never appears, which
    // shows that the refusal came from the device itself.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!platform::WriteRtf(doc, readOnly));
}

// Supplies main() with the application object that fonts in a QTextDocument need. The .moc include
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
