// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The name composer: patterns forced through scripted draws, the shapes and lengths of names
// over the whole day's seeds, and batches.
#include "ScriptedSource.h"
#include "TableRows.h"
#include "generator/NameComposer.h"
#include "generator/RepeatedParts.h"

#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace quorvash;

using TDraws = std::vector<std::uint32_t>;
// QTest::addColumn and QFETCH carry the draw lists through QVariant, which needs the type known to
// the meta-type system.
Q_DECLARE_METATYPE(TDraws)

namespace {

// One byte becomes one character and the length is passed along, so the text has as many
// characters as the string has bytes.
QString Q(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The count is returned as int because QCOMPARE wants both sides of one type, and ElementsOf()
// gives int.
int CountOf(const std::string& s, char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

// What a pattern's names must look like, whatever elements were drawn.
bool HasPatternShape(const TNameEntry& e) {
    // Only the marks and capitals are checked, not the spellings: each suffix brings its own
    // hyphen, so counting hyphens counts suffixes.
    const std::string& n = e.NameText;
    const auto startsUpper = [](const std::string& s) {
        return !s.empty() && s[0] >= 'A' && s[0] <= 'Z';
    };
    switch (e.Pattern) {
    case 1:
        return startsUpper(n) && CountOf(n, '-') == 1 && CountOf(n, ' ') == 0 &&
               CountOf(n, '\'') == 0;
    case 2:
        return startsUpper(n) && CountOf(n, '-') == 2 && CountOf(n, ' ') == 0 &&
               CountOf(n, '\'') == 0;
    case 3: {
        // One space between two hyphenated runs, each run a prefix and its suffixes.
        const auto space = n.find(' ');
        // This return comes before the substr calls because they need a real position: with npos,
        // space + 1 would wrap to 0 and the second run would be the whole name.
        if (space == std::string::npos || CountOf(n, ' ') != 1 || CountOf(n, '\'') != 0) {
            return false;
        }
        const std::string first = n.substr(0, space);
        const std::string second = n.substr(space + 1);
        // In "Ty-lirr Rua-llae-tha" the space is at 7, so the runs are "Ty-lirr" with one hyphen
        // and "Rua-llae-tha" with two.
        return startsUpper(first) && startsUpper(second) && CountOf(first, '-') == 1 &&
               CountOf(second, '-') == 2;
    }
    case 4: {
        // "-lar'Ty -ael-la": a suffix, the apostrophe, a prefix, a space, two suffixes.
        const auto apostrophe = n.find('\'');
        const auto space = n.find(' ');
        // The order of the tests matters. Once both counts are known to be one, neither position
        // is npos, and the substr and index calls are in range; at worst n[space + 1] reads the
        // string's terminating null. In "-lar'Ty -ael-la" the apostrophe is at 4 and the space at
        // 7: "-lar" holds one hyphen, "'Ty" none, n[5] is 'T' and n[8] is '-'.
        return n[0] == '-' && CountOf(n, '\'') == 1 && CountOf(n, ' ') == 1 &&
               CountOf(n, '-') == 3 && apostrophe < space &&
               CountOf(n.substr(0, apostrophe), '-') == 1 &&
               CountOf(n.substr(apostrophe, space - apostrophe), '-') == 0 &&
               n[apostrophe + 1] >= 'A' && n[apostrophe + 1] <= 'Z' && n[space + 1] == '-';
    }
    // Pattern 0, or a number past 4, has no shape and so fails the name.
    default:
        return false;
    }
}

// Prefixes and suffixes together, indexed by the pattern's own number from 1 to 4; slot 0 only
// fills the place. Pattern 3 has 5: a prefix and a suffix, then a prefix and two suffixes.
int ElementsOf(int pattern) {
    constexpr std::array<int, 5> elements{0, 2, 3, 5, 4};
    return elements[static_cast<std::size_t>(pattern)];
}

} // namespace

// Checks that a sequence of draws turns into the right pattern, spellings, meanings and script
// form. Scripted sources force single names, seeded ones cover the day, and the batch tests go
// through the process-wide RandomSource(). That source is shared by the test functions, so each
// one that uses it sets its clock or state first, and cleanup() takes the clock away afterwards.
class TestNameComposer : public QObject {
    Q_OBJECT

private slots:
    void patternExamples_data();
    void patternExamples();
    void patternByDraw_data();
    void patternByDraw();
    void reusedEntryStartsAfresh();
    void shapesAndLengthsOverTheDay();
    void lengthExtremesAreReachable();
    void batchIsFiveNamesFromOneSeed();
    void batchAtKnownTime();
    void sameMillisecondSameBatch();
    void processWideComposeMatchesTemplate();
    void repeatedPartsAreRowsDrawnTwice_data();
    void repeatedPartsAreRowsDrawnTwice();
    void cleanup();
};

void TestNameComposer::patternExamples_data() {
    QTest::addColumn<TDraws>("draws");
    QTest::addColumn<TDraws>("asked");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("script");
    // Rows are looked up by spelling, so the scripts below don't depend on where a row stands in
    // its table.
    const auto rua = PrefixRowOf("Rua");
    const auto ty = PrefixRowOf("Ty");
    const auto ael = PrefixRowOf("Ael");
    const auto lar = SuffixRowOf("-lar");
    const auto great = SuffixRowOf("-ael");
    const auto harmony = SuffixRowOf("-al");
    const auto heal = SuffixRowOf("-thal");

    // The first draw picks the pattern out of 10, then each element draws its row out of 100. A
    // suffix row with several spellings asks for one more draw: "-lar" has two, and 0 takes the
    // first.
    QTest::addRow("pattern 1") << TDraws{0, rua, lar, 0} << TDraws{10, 100, 100, 2} << 1
                               << "Rua-lar"
                               << "(Star)(Shine)"
                               << "Rua lar";
    // Here a suffix is drawn before the prefix. "-ael" has one spelling and asks for no further
    // draw, so 100 follows 100 in the asked list; "-al" has five, and 2 takes "-la". The script
    // form has two spaces after "Ty", one for the space and one for the hyphen.
    QTest::addRow("pattern 4") << TDraws{9, lar, 0, ty, great, harmony, 2}
                               << TDraws{10, 100, 2, 100, 100, 100, 5} << 4 << "-lar'Ty -ael-la"
                               << "(Shine)(Crystal)(Great)(Harmony)"
                               << " lar Ty  ael la";
    // The final 3 picks the fourth of the four spellings of "-thal", which is "-ethal"; the
    // meaning belongs to the row and is the same for all four.
    QTest::addRow("pattern 2") << TDraws{5, ael, great, heal, 3} << TDraws{10, 100, 100, 100, 4}
                               << 2 << "Ael-ael-ethal"
                               << "(Knight)(Great)(Heal, healer)"
                               << "Ael ael ethal";
    // The longest script of draws: "-lar" with outcome 1 gives "-lirr", "-al" with 4 gives "-llae"
    // and "-thal" with 1 gives "-tha". The second run starts with a prefix draw of its own.
    QTest::addRow("pattern 3") << TDraws{8, ty, lar, 1, rua, harmony, 4, heal, 1}
                               << TDraws{10, 100, 100, 2, 100, 100, 5, 100, 4} << 3
                               << "Ty-lirr Rua-llae-tha"
                               << "(Crystal)(Shine)(Star)(Harmony)(Heal, healer)"
                               << "Ty lirr Rua llae tha";
}

void TestNameComposer::patternExamples() {
    QFETCH(TDraws, draws);
    QFETCH(TDraws, asked);
    QFETCH(int, pattern);
    QFETCH(QString, name);
    QFETCH(QString, meaning);
    QFETCH(QString, script);
    TScriptedSource source(draws);
    TNameEntry entry;
    ComposeName(source, entry);
    QVERIFY(source.UsedExactly());
    // Comparing the bounds as well as the values catches a draw made from the wrong table size or
    // in the wrong order, even where the name would come out the same.
    QCOMPARE(source.Asked(), asked);
    QCOMPARE(entry.Pattern, pattern);
    QCOMPARE(Q(entry.NameText), name);
    QCOMPARE(Q(entry.MeaningText), meaning);
    QCOMPARE(Q(entry.ScriptText), script);
    // Marks are replaced by spaces and not dropped, so a position in the name is the same position
    // in the script form.
    QCOMPARE(entry.ScriptText.size(), entry.NameText.size());
}

void TestNameComposer::patternByDraw_data() {
    QTest::addColumn<quint32>("d");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("name");
    // Row 0 of both tables has a single outcome, so every element is one draw of 0.
    const QString names[] = {{},
                             QStringLiteral("Ael-ael"),
                             QStringLiteral("Ael-ael-ael"),
                             QStringLiteral("Ael-ael Ael-ael-ael"),
                             QStringLiteral("-ael'Ael -ael-ael")};
    // The ten values of the first draw: 0 to 3 give pattern 1, 4 to 6 pattern 2, 7 and 8 pattern
    // 3, and 9 pattern 4.
    const int patterns[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4};
    for (quint32 d = 0; d < 10; ++d) {
        const int p = patterns[d];
        QTest::addRow("d=%u", d) << d << p << names[p];
    }
}

void TestNameComposer::patternByDraw() {
    QFETCH(quint32, d);
    QFETCH(int, pattern);
    QFETCH(QString, name);
    // The scripts of zeros rest on these three facts about row 0. With a second spelling there,
    // each suffix would ask for another draw and the script would run short.
    QCOMPARE(kPrefixTable[0].Spelling, std::string_view("Ael"));
    QCOMPARE(kSuffixTable[0].Spellings[0], std::string_view("-ael"));
    QCOMPARE(static_cast<int>(kSuffixTable[0].Count), 1);
    TDraws draws{d};
    // One draw for the pattern and one for each element: d = 7 is pattern 3, so the script grows
    // to 6 values, 7 and five zeros.
    draws.resize(1 + static_cast<std::size_t>(ElementsOf(pattern)), 0);
    TScriptedSource source(draws);
    TNameEntry entry;
    ComposeName(source, entry);
    QVERIFY(source.UsedExactly());
    QCOMPARE(entry.Pattern, pattern);
    QCOMPARE(Q(entry.NameText), name);
    // Each element adds one bracketed meaning, so the opening brackets count the elements.
    QCOMPARE(CountOf(entry.MeaningText, '('), ElementsOf(pattern));
}

// The template reuses the entry's buffers: nothing of the last name may survive.
void TestNameComposer::reusedEntryStartsAfresh() {
    TNameEntry entry;
    // Pattern 3 comes first because its name, "Ael-ael Ael-ael-ael" with 19 characters, is longer
    // than the 7 of "Rua-lar": anything left over would show at the end of the second name.
    TScriptedSource first{8, 0, 0, 0, 0, 0};
    ComposeName(first, entry);
    QCOMPARE(entry.Pattern, 3);
    TScriptedSource second{0, PrefixRowOf("Rua"), SuffixRowOf("-lar"), 0};
    ComposeName(second, entry);
    QCOMPARE(entry.Pattern, 1);
    QCOMPARE(entry.NameText, std::string("Rua-lar"));
    QCOMPARE(entry.MeaningText, std::string("(Star)(Shine)"));
    QCOMPARE(entry.ScriptText, std::string("Rua lar"));
}

// Seeds across the whole day: every name has its pattern's shape, a length of 4 .. 30 and a
// script form of the same length; the patterns come with their odds of 4:3:2:1.
void TestNameComposer::shapesAndLengthsOverTheDay() {
    std::array<int, 5> byPattern{};
    // The shortest starts above the allowed 30, so the first name replaces it.
    std::size_t shortest = 99, longest = 0;
    int names = 0;
    TRandomSource source;
    TNameEntry entry;
    // Steps of 997 through 86,400,000 milliseconds give 86,660 seeds and, at five names each,
    // 433,300 names.
    for (quint32 seed = 0; seed < kMillisecondsPerDay; seed += 997) {
        source.SetState(seed);
        // The state runs on from name to name as it does in a batch, so names that begin from a
        // state other than a fresh seed are covered too.
        for (std::size_t i = 0; i < kBatchSize; ++i) {
            ComposeName(source, entry);
            ++names;
            ++byPattern[static_cast<std::size_t>(entry.Pattern)];
            const std::size_t len = entry.NameText.size();
            shortest = std::min(shortest, len);
            longest = std::max(longest, len);
            // QFAIL leaves the function at the first bad name, and its message gives the seed to
            // start from when reproducing it.
            if (len < 4 || len > 30 || !HasPatternShape(entry)) {
                QFAIL(qPrintable(QStringLiteral("seed %1: bad name \"%2\" (pattern %3)")
                                     .arg(seed)
                                     .arg(Q(entry.NameText))
                                     .arg(entry.Pattern)));
            }
            // The expected script is rebuilt from the finished name, so the two texts are checked
            // against each other and not against the tables.
            std::string script = entry.NameText;
            std::replace(script.begin(), script.end(), '\'', ' ');
            std::replace(script.begin(), script.end(), '-', ' ');
            QCOMPARE(entry.ScriptText, script);
            QCOMPARE(CountOf(entry.MeaningText, '('), ElementsOf(entry.Pattern));
            QCOMPARE(CountOf(entry.MeaningText, ')'), ElementsOf(entry.Pattern));
        }
    }
    QCOMPARE(byPattern[0], 0);
    for (int p = 1; p <= 4; ++p) {
        const double share = double(byPattern[static_cast<std::size_t>(p)]) / names;
        // Pattern 1 should have 0.4 of the names and pattern 4 should have 0.1. The margin is
        // absolute, so pattern 1 passes between 0.39 and 0.41.
        const double odds = (5 - p) / 10.0;
        QVERIFY2(std::abs(share - odds) < 0.01, qPrintable(QString::number(share)));
    }
    QCOMPARE(shortest, std::size_t{4}); // common enough to turn up in a day's seeds
    QVERIFY(longest > 24);
}

// The longest name needs the longest elements five times over: too rare to meet by chance,
// so drive it, and the shortest, from the table data.
void TestNameComposer::lengthExtremesAreReachable() {
    // Both searches start at row 0 and compare strictly, so among equal lengths the first row
    // wins.
    std::uint32_t shortP = 0, longP = 0;
    for (std::uint32_t r = 0; r < kTableRows; ++r) {
        if (kPrefixTable[r].Spelling.size() < kPrefixTable[shortP].Spelling.size()) {
            shortP = r;
        }
        if (kPrefixTable[r].Spelling.size() > kPrefixTable[longP].Spelling.size()) {
            longP = r;
        }
    }
    std::uint32_t shortS = 0, shortV = 0, longS = 0, longV = 0;
    for (std::uint32_t r = 0; r < kTableRows; ++r) {
        // Only the first Count spellings of a row are looked at, so an unfilled slot can't pass
        // for the shortest.
        for (std::uint32_t v = 0; v < kSuffixTable[r].Count; ++v) {
            const auto len = kSuffixTable[r].Spellings[v].size();
            if (len < kSuffixTable[shortS].Spellings[shortV].size()) {
                shortS = r;
                shortV = v;
            }
            if (len > kSuffixTable[longS].Spellings[longV].size()) {
                longS = r;
                longV = v;
            }
        }
    }
    // Adds the draws one suffix uses up. A row with a single spelling asks for no outcome, so
    // pushing one anyway would shift every later draw of the script by one.
    const auto suffix = [](TDraws& d, std::uint32_t r, std::uint32_t v) {
        d.push_back(r);
        if (kSuffixTable[r].Count >= 2) {
            d.push_back(v);
        }
    };
    // Draw 0 is pattern 1, which has the fewest elements.
    TDraws shortDraws{0, shortP};
    suffix(shortDraws, shortS, shortV);
    // Draw 7 is pattern 3, which has the most elements. The draws must follow its order: prefix,
    // suffix, prefix, suffix, suffix. The 30 characters are two longest prefixes, three longest
    // suffixes with their hyphens, and the space.
    TDraws longDraws{7, longP};
    suffix(longDraws, longS, longV);
    longDraws.push_back(longP);
    suffix(longDraws, longS, longV);
    suffix(longDraws, longS, longV);

    TNameEntry entry;
    TScriptedSource shortSource(shortDraws);
    ComposeName(shortSource, entry);
    QVERIFY(shortSource.UsedExactly());
    QCOMPARE(entry.NameText.size(), std::size_t{4});
    TScriptedSource longSource(longDraws);
    ComposeName(longSource, entry);
    QVERIFY(longSource.UsedExactly());
    QCOMPARE(entry.Pattern, 3);
    QCOMPARE(entry.NameText.size(), std::size_t{30});
    QCOMPARE(entry.ScriptText.size(), std::size_t{30});
}

void TestNameComposer::batchIsFiveNamesFromOneSeed() {
    int clockReads = 0;
    // The clock keeps a reference to the local counter, so it must not be read after this function
    // returns; cleanup() replaces it before the next test.
    RandomSource().SetClock([&clockReads] {
        ++clockReads;
        return 40'000'000u;
    });
    // A state unrelated to the clock's time, so the comparison below holds only if the batch
    // reseeds itself.
    RandomSource().SetState(1);
    std::vector<TNameEntry> presented;
    GenerateBatch([&](const TNameEntry& e) { presented.push_back(e); });
    // One read for the whole batch. Reseeding for each name from this fixed clock would give the
    // same name five times.
    QCOMPARE(clockReads, 1);
    QCOMPARE(presented.size(), kBatchSize);
    // Taken now, because the second batch below reseeds the same source.
    const std::uint32_t stateAfter = RandomSource().State();

    // The same as seeding by hand and composing five names in a row.
    TRandomSource manual;
    manual.SetState(40'000'000u);
    for (const TNameEntry& e : presented) {
        TNameEntry expected;
        ComposeName(manual, expected);
        QCOMPARE(e.NameText, expected.NameText);
        QCOMPARE(e.MeaningText, expected.MeaningText);
        QCOMPARE(e.ScriptText, expected.ScriptText);
    }
    // Equal states show that the batch made no draws beyond those of its five names.
    QCOMPARE(stateAfter, manual.State());

    // The array form reseeds once too and gives the same five.
    const TNameBatch batch = GenerateBatch();
    QCOMPARE(clockReads, 2);
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        QCOMPARE(batch[i].NameText, presented[i].NameText);
    }
}

// Worked out apart from this code, from the draw rules and the tables: 12,345,678 gives
// Draw(10) = 6, pattern 2, then Draw(100) = 52, the prefix "Lia".
void TestNameComposer::batchAtKnownTime() {
    RandomSource().SetClock([] { return 12'345'678u; });
    const TNameBatch batch = GenerateBatch();
    // The names follow one another from a single seed, so one draw too many or too few in a name
    // also changes those after it. The fourth covers pattern 4.
    const std::array<std::array<const char*, 3>, kBatchSize> expected{{
        {"Lia-auna-ilvae", "(Joy)(Autumn)(Starlight)", "Lia auna ilvae"},
        {"Gyl-sene", "(Glimmer)(Tale)", "Gyl sene"},
        {"Ara-vinne", "(Eagle)(Victory)", "Ara vinne"},
        {"-var'Syl -luthel-ara", "(Guard, warden)(Wood)(Nightingale)(Summer)",
         " var Syl  luthel ara"},
        {"Uth-van", "(Guardian)(Bough, branch)", "Uth van"},
    }};
    const std::array<int, kBatchSize> patterns{2, 1, 1, 4, 1};
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        QCOMPARE(batch[i].NameText, std::string(expected[i][0]));
        QCOMPARE(batch[i].MeaningText, std::string(expected[i][1]));
        QCOMPARE(batch[i].ScriptText, std::string(expected[i][2]));
        QCOMPARE(batch[i].Pattern, patterns[i]);
    }
}

void TestNameComposer::sameMillisecondSameBatch() {
    const auto batchAt = [](std::uint32_t ms) {
        // The time is captured by value because the clock stays in the source after this call has
        // returned.
        RandomSource().SetClock([ms] { return ms; });
        RandomSource().SetState(ms ^ 0x5A5A5A5Au); // whatever came before must not matter
        std::vector<std::string> names;
        for (const TNameEntry& e : GenerateBatch()) {
            names.push_back(e.NameText + '|' + e.MeaningText);
        }
        return names;
    };
    // The first and the last millisecond of the day, and one between.
    for (const std::uint32_t ms : {0u, 12'345'678u, 86'399'999u}) {
        QCOMPARE(batchAt(ms), batchAt(ms));
    }
    // Seeds one apart must already give different batches.
    QVERIFY(batchAt(12'345'678u) != batchAt(12'345'679u));
}

void TestNameComposer::processWideComposeMatchesTemplate() {
    RandomSource().SetState(2024);
    TRandomSource copy;
    // Both sources start from one state and are never reseeded in the loop, so they must stay in
    // step through all 50 names.
    copy.SetState(2024);
    for (int i = 0; i < 50; ++i) {
        TNameEntry expected;
        ComposeName(copy, expected);
        const TNameEntry got = ComposeName();
        QCOMPARE(got.NameText, expected.NameText);
        QCOMPARE(got.Pattern, expected.Pattern);
    }
    QCOMPARE(RandomSource().State(), copy.State());
}

// Qt Test runs this after each test function and each data row, also when one has failed, so no
// test's clock reaches the next.
void TestNameComposer::cleanup() {
    RandomSource().SetClock({});
}

// Pattern 2 (a prefix, then two suffixes) with the given suffix rows and their spellings: a
// row drawn twice repeats, whichever spelling each draw took; two rows never do.
void TestNameComposer::repeatedPartsAreRowsDrawnTwice_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<std::uint32_t>("secondOutcome");
    QTest::addColumn<QString>("third");
    QTest::addColumn<std::uint32_t>("thirdOutcome");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("one row, one spelling") << "-lar" << 0U << "-lar" << 0U << true;
    // Both draws take the row of "-lar" but spell it "-lar" and "-lirr": the row decides, not the
    // text.
    QTest::newRow("one row, two spellings") << "-lar" << 0U << "-lar" << 1U << true;
    QTest::newRow("two rows") << "-lar" << 0U << "-sorn" << 0U << false;
}

void TestNameComposer::repeatedPartsAreRowsDrawnTwice() {
    QFETCH(QString, second);
    QFETCH(std::uint32_t, secondOutcome);
    QFETCH(QString, third);
    QFETCH(std::uint32_t, thirdOutcome);
    QFETCH(bool, repeats);
    const TBuiltInRows rows;
    // Draw 4 is the lowest that gives pattern 2.
    TDraws draws{4, PrefixRowOf("Rua")};
    for (const auto& [spelling, outcome] :
         {std::pair{second, secondOutcome}, std::pair{third, thirdOutcome}}) {
        const std::uint32_t row = SuffixRowOf(spelling.toStdString());
        // The row has to be inside the table before it is used to look up the suffix below.
        QVERIFY2(row < kTableRows, qPrintable(spelling));
        draws.push_back(row);
        // The same rule as in the composer: an outcome is scripted only where it will be asked
        // for. For the row with two spellings the script is 4, the row of "Rua", the row of
        // "-lar", 0, the row of "-lar", 1.
        if (rows.OutcomeCount(rows.Suffix(row)) >= 2) {
            draws.push_back(outcome);
        }
    }
    // A script is used up by composing, so each of the two runs needs its own source over the same
    // draws.
    TScriptedSource plainSource(draws);
    TNameEntry plain;
    ComposeNameFrom(plainSource, rows, plain);
    TScriptedSource notedSource(draws);
    TNameEntry noted;
    TDrawnParts parts;
    // The wrapper hands on the rows and records in parts which ones are drawn. The name must equal
    // the plain one, since noting may not change what is drawn.
    ComposeNameFrom(notedSource, TNotingRows{rows, parts}, noted);
    QVERIFY(notedSource.UsedExactly());
    QCOMPARE(noted.NameText, plain.NameText);
    QCOMPARE(noted.MeaningText, plain.MeaningText);
    QCOMPARE(parts.Repeats(), repeats);
    // Parts can serve for another name once cleared; without this an earlier repeat would still be
    // reported.
    parts.Clear();
    QVERIFY(!parts.Repeats());
}

QTEST_GUILESS_MAIN(TestNameComposer)
#include "tst_namecomposer.moc"
