// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The plain spelling of a name: a table of names, hostile ones among them, and the case table
// against Qt's own Unicode data.
#include "generator/LetterCase.h"
#include "generator/PlainSpelling.h"
#include "generator/Utf8.h"

#include <QChar>
#include <QtTest>

using namespace quorvash;

// Checks PlainSpelling on a table of byte strings, and the mappings of UpperOf and LowerOf against
// QChar. Qt Test runs spelling once for each row that spelling_data adds, and the row's name
// appears in a failure. caseTable stands apart: it walks the code points below U+2200, works out
// from Qt what each should map to, and stops at the first difference. The two share no state, so a
// new spelling case needs just one more row.
class TestPlainSpelling : public QObject {
    Q_OBJECT

private slots:
    void spelling_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("plain");
        // The values stay raw bytes rather than QString, so a row can hold bytes that are not
        // UTF-8. The QByteArray constructor used here measures up to the first NUL, so a row
        // cannot carry one.
        const auto row = [](const char* what, const char* name, const char* plain) {
            QTest::newRow(what) << QByteArray(name) << QByteArray(plain);
        };
        row("the handout's first", "-hel'Ia -eiran-aerin", "Helia Eiranaerin");
        row("the handout's second", "Lua-sorn-sorn", "Luasornsorn");
        row("a plain name stays", "Rualar", "Rualar");
        row("pattern four", "Ilph'Rua-lar Sorn", "Ilphrualar Sorn");
        row("lower case word", "ery-ili-saera caelithros", "Eryilisaera Caelithros");
        row("capitals inside", "MAE'LAR", "Maelar");
        row("leading hyphen", "-aelar", "Aelar");
        row("trailing hyphen", "aelar-", "Aelar");
        row("apostrophe at the start", "'aelar", "Aelar");
        row("apostrophe at the end", "aelar'", "Aelar");
        row("two hyphens", "ae--lar", "Aelar");
        row("a word of hyphens only", "Ae -- Lar", "Ae Lar");
        row("nothing but marks", "-'- '", "");
        row("empty", "", "");
        row("spaces around and between", "  ae   lar  ", "Ae Lar");
        row("three in a row", "Aaa", "Aa");
        // Runs are counted after the marks have gone: aa-a becomes aaa, then aa. The next row adds
        // that case does not matter, since laA'an gives l, a, A, a, n and loses one a.
        row("three across a hyphen", "aa-a", "Aa");
        row("three across an apostrophe, mixed case", "laA'an", "Laan");
        row("four in a row", "seeee", "See");
        row("two runs", "aaabbb", "Aabb");
        row("not across words", "Laa Aar", "Laa Aar");
        row("two stay", "Caelliss", "Caelliss");
        // The literals are split because a hex escape takes in as many hex digits as follow it:
        // \x99 straight before "ar" would swallow the a.
        row("curly apostrophe and modifier letter",
            "d\xe2\x80\x99"
            "ar\xca\xbc"
            "c",
            "Darc");
        row("Unicode hyphens", "ae\xe2\x80\x90lar\xe2\x80\x91on", "Aelaron");
        row("Latin-1", "\xc3\xa9lan-\xc3\x89LAN", "\xc3\x89lan\xc3\xa9lan");
        row("Latin Extended-A",
            "\xc5\x82"
            "od\xc5\xba",
            "\xc5\x81"
            "od\xc5\xba");
        // The last capital sigma becomes U+03C3, not the word-final U+03C2: letters are mapped one
        // by one, whatever their place in the word.
        row("Greek capital to small, final sigma", "\xce\xa3\xce\x9f\xce\xa6\xce\x99\xce\xa3",
            "\xce\xa3\xce\xbf\xcf\x86\xce\xb9\xcf\x83");
        row("Greek final sigma first", "\xcf\x82\xce\xb1", "\xce\xa3\xce\xb1");
        row("Cyrillic", "\xd0\xbb\xd0\x95\xd0\xa1", "\xd0\x9b\xd0\xb5\xd1\x81");
        row("Armenian", "\xd5\xa1\xd4\xb2", "\xd4\xb1\xd5\xa2");
        row("dotless i shrinks", "\xc4\xb1la", "Ila");
        row("long s",
            "\xc5\xbf"
            "aer",
            "Saer");
        row("sharp s keeps",
            "\xc3\x9f"
            "a",
            "\xc3\x9f"
            "a");
        row("Kelvin sign", "a\xe2\x84\xaa", "Ak");
        row("unknown script left alone", "\xe1\x9a\xa0\xe1\x9a\xa2", "\xe1\x9a\xa0\xe1\x9a\xa2");
        row("three unknown letters", "\xe1\x9a\xa0\xe1\x9a\xa0\xe1\x9a\xa0",
            "\xe1\x9a\xa0\xe1\x9a\xa0");
        row("combining acute stays with its letter", "e\xcc\x81lan", "E\xcc\x81lan");
        row("three accented letters",
            "e\xcc\x81"
            "e\xcc\x81"
            "e\xcc\x81n",
            "E\xcc\x81"
            "e\xcc\x81n");
        // A letter and its combining marks count as one unit: e, e and an accented e are not three
        // alike, so nothing is dropped.
        row("plain letters then an accented one",
            "ee"
            "e\xcc\x81",
            "Eee\xcc\x81");
        row("decomposed is not precomposed",
            "\xc3\xa9\xc3\xa9"
            "e\xcc\x81",
            "\xc3\x89\xc3\xa9"
            "e\xcc\x81");
        // With the hyphen gone the acute belongs to the second a, which leaves no run of three.
        row("mark after a removed hyphen joins the letter",
            "aa-\xcc\x81"
            "a",
            "Aa\xcc\x81"
            "a");
        row("word starting with a mark", "-\xcc\x81lan", "\xcc\x81Lan");
        row("bytes that are not UTF-8 stay", "a\xff\xfe-b",
            "A\xff\xfe"
            "b");
        row("three bad bytes", "\xff\xff\xff", "\xff\xff");
        row("digits", "111 222", "11 22");
    }

    void spelling() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, plain);
        const std::string got = PlainSpelling(name.toStdString());
        QCOMPARE(QByteArray::fromStdString(got), plain);
        QVERIFY(got.size() <= static_cast<std::size_t>(name.size()));
        // Plain twice is plain once.
        QCOMPARE(QByteArray::fromStdString(PlainSpelling(got)), plain);
    }

    // Over the blocks it knows, the case table agrees with Qt's simple mappings wherever Qt
    // stays inside those blocks and the UTF-8 does not grow; everywhere else a letter is its
    // own case.
    void caseTable() {
        const auto known = [](std::uint32_t c) {
            return c < 0x180 || (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F) ||
                   (c >= 0x531 && c <= 0x58F) || (c >= 0x1E00 && c <= 0x1EFF) || c == 0x212A ||
                   c == 0x212B;
        };
        const auto bytes = [](std::uint32_t c) {
            std::string s;
            AppendUtf8(s, c);
            return s.size();
        };
        int checked = 0;
        for (std::uint32_t c = 0; c < 0x2200; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            // Qt's answer counts if c lies in the known blocks, the target does too, and the
            // target takes no more bytes; otherwise c must map to itself. U+1E9E to U+00DF goes
            // from three bytes to two and is expected, while the ohm sign U+2126 lies outside the
            // blocks and must stay, although Qt has a small letter for it.
            const auto expect = [&](std::uint32_t qt) {
                return known(c) && (known(qt) || qt < 0x80) && bytes(qt) <= bytes(c) ? qt : c;
            };
            const std::uint32_t upper = expect(QChar::toUpper(static_cast<char32_t>(c)));
            // Qt leaves İ as it is, for its special casing; Unicode's simple mapping is "i".
            const std::uint32_t lower =
                c == 0x130 ? 'i' : expect(QChar::toLower(static_cast<char32_t>(c)));
            if (UpperOf(c) != upper || LowerOf(c) != lower) {
                // QFAIL leaves the function, so a run reports one mismatch. The values printed as
                // Qt's have already been through expect.
                QFAIL(qPrintable(QStringLiteral("U+%1: upper U+%2 (Qt U+%3), lower U+%4 (Qt U+%5)")
                                     .arg(c, 4, 16, QLatin1Char('0'))
                                     .arg(UpperOf(c), 4, 16, QLatin1Char('0'))
                                     .arg(upper, 4, 16, QLatin1Char('0'))
                                     .arg(LowerOf(c), 4, 16, QLatin1Char('0'))
                                     .arg(lower, 4, 16, QLatin1Char('0'))));
            }
            checked += upper != c || lower != c ? 1 : 0;
        }
        // The count rests on the expected values. Without it the loop would also pass if expect
        // returned c throughout and the table mapped nothing.
        QVERIFY2(checked > 900, "every block has its letters mapped");
    }
};

QTEST_GUILESS_MAIN(TestPlainSpelling)
#include "tst_plainspelling.moc"
