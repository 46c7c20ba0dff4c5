// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The element tables: the shape of the vocabulary as data invariants, so an edit to the data
// cannot quietly change the odds or the name lengths, and the draws table2 and table3 make.
#include "ScriptedSource.h"
#include "TableRows.h"
#include "generator/ElementTables.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quorvash;

// Lets a vector of strings travel through QVariant, which is how the "spellings" column of
// representativeRows is stored and fetched. It has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The length is passed explicitly because a string_view need not end in a null. Latin-1 maps each
// byte to one character, so a stray non-ASCII byte survives the conversion and then fails the
// patterns below.
QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The row's live spellings: the first Count slots, in table order and with repeats kept. The views
// point into the table's text, nothing is copied, and Count must not exceed the array size because
// the iterator arithmetic is unchecked.
std::vector<std::string_view> Outcomes(const TSuffixRow& row) {
    return {row.Spellings.begin(), row.Spellings.begin() + row.Count};
}

// Every spelling and meaning of both tables.
std::vector<std::string_view> AllTexts() {
    // Suffix spellings go through Outcomes, so the empty slots after a row's count are left out.
    // With the sizes checked below this gives 200 prefix texts, 100 suffix meanings and 242 suffix
    // spellings.
    std::vector<std::string_view> texts;
    for (const TPrefixRow& row : kPrefixTable) {
        texts.insert(texts.end(), {row.Spelling, row.Meaning});
    }
    for (const TSuffixRow& row : kSuffixTable) {
        texts.push_back(row.Meaning);
        const auto own = Outcomes(row);
        texts.insert(texts.end(), own.begin(), own.end());
    }
    return texts;
}

// Checks that `keys` is strictly ascending except for exactly `swaps` neighbouring pairs that
// stand the other way round, no two of them overlapping.
void CheckNearlySorted(std::vector<std::string_view> keys, int swaps) {
    // Positions i where key i does not sort before key i + 1. For a, c, b, d this is {1}, and
    // swapping keys 1 and 2 restores the order. The keys were taken by value, so the repair
    // touches only a local copy.
    std::vector<std::size_t> descents;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] >= keys[i + 1]) {
            descents.push_back(i);
        }
    }
    QCOMPARE(static_cast<int>(descents.size()), swaps);
    for (std::size_t i = 0; i + 1 < descents.size(); ++i) {
        // Pairs are disjoint only if their starts lie at least two apart. For c, b, a the descents
        // are 0 and 1, and 1 < 1 fails.
        QVERIFY2(descents[i] + 1 < descents[i + 1], "two swapped pairs overlap");
    }
    for (std::size_t d : descents) {
        std::swap(keys[d], keys[d + 1]);
    }
    // The descent count alone is not enough: b, c, a has one descent, but swapping it gives b, a,
    // c, which is still unsorted. Using >= also rejects duplicates, since swapping equal keys
    // changes nothing.
    QVERIFY(std::adjacent_find(keys.begin(), keys.end(), [](auto a, auto b) { return a >= b; }) ==
            keys.end());
}

// "(Law, order)": one to three glosses, comma-separated, the first capitalised.
const QRegularExpression
    kPrefixMeaning(QStringLiteral(R"(^\([A-Z][a-z]*(?: [a-z]+)*(?:, [a-z]+(?: [a-z]+)*){0,2}\)$)"));
// As above, and a gloss may join two words with a slash: "(Man/woman)".
const QRegularExpression kSuffixMeaning(QStringLiteral(
    R"(^\([A-Z][a-z]*(?:/[a-z]+)?(?: [a-z]+)*(?:, [a-z]+(?:/[a-z]+)?(?: [a-z]+)*){0,2}\)$)"));

} // namespace

// Qt Test runs the private slots in declaration order, and a slot ending in _data fills the rows
// for the slot of the same name. The pattern check comes first because the shape tests rely on
// those patterns.
class TestElementTables : public QObject {
    Q_OBJECT

private slots:
    void meaningPatternsAreStrict_data();
    void meaningPatternsAreStrict();
    void prefixTableShape();
    void suffixTableShape();
    void suffixSpellingsShared();
    void rowOrderIsNearlyAlphabetical();
    void representativeRows_data();
    void representativeRows();
    void elementTextIsPlainAscii();
    void nameLengthBoundsFollowFromData();
    void table2DrawsOnceForEveryRow();
    void table3DrawsPerRowOutcomeCount();
    void table3FourWayRowRepeatsItsThirdOutcome();
    void table2ThenTable3AppendWithoutSeparators();
    void processWideDrawsUseTheSharedSource();
};

void TestElementTables::meaningPatternsAreStrict_data() {
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("prefixOk");
    QTest::addColumn<bool>("suffixOk");
    QTest::addRow("one gloss") << "(Knight)" << true << true;
    QTest::addRow("two glosses") << "(Law, order)" << true << true;
    QTest::addRow("three glosses") << "(Law, order, rule)" << true << true;
    // The {0,2} repeat allows two glosses after the first, so a fourth is the smallest case that
    // must be refused.
    QTest::addRow("four glosses") << "(Law, order, rule, way)" << false << false;
    // The one row where the two patterns must disagree: only suffix meanings may hold a slash.
    QTest::addRow("slash") << "(Man/woman)" << false << true;
    QTest::addRow("no brackets") << "Knight" << false << false;
    QTest::addRow("lower first") << "(knight)" << false << false;
    QTest::addRow("comma without space") << "(Law,order)" << false << false;
    QTest::addRow("empty") << "()" << false << false;
    QTest::addRow("digit") << "(Knight2)" << false << false;
}

// The checks below lean on these two patterns; make sure they reject what they should.
void TestElementTables::meaningPatternsAreStrict() {
    QFETCH(QString, meaning);
    QFETCH(bool, prefixOk);
    QFETCH(bool, suffixOk);
    QCOMPARE(kPrefixMeaning.match(meaning).hasMatch(), prefixOk);
    QCOMPARE(kSuffixMeaning.match(meaning).hasMatch(), suffixOk);
}

void TestElementTables::prefixTableShape() {
    // One capital and one to three small letters, so a prefix is 2 to 4 characters long. The
    // length bounds test builds on this.
    const QRegularExpression spellingForm(QStringLiteral("^[A-Z][a-z]{1,3}$"));
    std::set<std::string_view> spellings;
    int hands = 0;
    for (const TPrefixRow& row : kPrefixTable) {
        QVERIFY2(spellingForm.match(Q(row.Spelling)).hasMatch(), row.Spelling.data());
        QVERIFY2(kPrefixMeaning.match(Q(row.Meaning)).hasMatch(), row.Meaning.data());
        spellings.insert(row.Spelling);
        hands += row.Meaning == "(Hand)" ? 1 : 0;
    }
    QCOMPARE(kPrefixTable.size(), std::size_t{100});
    // A set as large as the table means no prefix spelling occurs twice.
    QCOMPARE(spellings.size(), std::size_t{100});
    // Prefix meanings, unlike suffix meanings, are not unique: two rows share this one, so a
    // meaning cannot serve as a key to a prefix row.
    QCOMPARE(hands, 2);
}

void TestElementTables::suffixTableShape() {
    // A hyphen and one to six letters, so 2 to 7 characters with the hyphen counted.
    const QRegularExpression spellingForm(QStringLiteral("^-[a-z]{1,6}$"));
    std::map<int, int> rowsByCount;
    std::set<std::string_view> meanings;
    int outcomes = 0;
    int rowsWithRepeat = 0;
    for (const TSuffixRow& row : kSuffixTable) {
        // Checked before Count is used to split the slots or to build a range in Outcomes.
        QVERIFY(row.Count >= 1 && row.Count <= 5);
        ++rowsByCount[row.Count];
        outcomes += row.Count;
        for (std::size_t i = 0; i < row.Spellings.size(); ++i) {
            if (i < row.Count) {
                QVERIFY2(spellingForm.match(Q(row.Spellings[i])).hasMatch(),
                         row.Spellings[i].data());
            } else {
                // An unused slot must stay empty; a spelling left there would never count as an
                // outcome of the row.
                QVERIFY2(row.Spellings[i].empty(), "spelling beyond the row's outcome count");
            }
        }
        QVERIFY2(kSuffixMeaning.match(Q(row.Meaning)).hasMatch(), row.Meaning.data());
        meanings.insert(row.Meaning);

        const auto own = Outcomes(row);
        const std::set<std::string_view> distinct(own.begin(), own.end());
        // The set drops duplicates, so a smaller size means the row lists some spelling more than
        // once.
        if (distinct.size() != own.size()) {
            ++rowsWithRepeat;
            // The one repeat: a four-way row whose fourth outcome is its third again.
            QCOMPARE(static_cast<int>(row.Count), 4);
            QCOMPARE(row.Spellings[3], row.Spellings[2]);
            QCOMPARE(distinct.size(), std::size_t{3});
        }
    }
    QCOMPARE(kSuffixTable.size(), std::size_t{100});
    const std::map<int, int> expected{{1, 24}, {2, 28}, {3, 36}, {4, 6}, {5, 6}};
    // Comparing whole maps also catches a count that is missing or new. The rows add up to 24 + 28
    // + 36 + 6 + 6 = 100, and the outcomes to 24 + 56 + 108 + 24 + 30 = 242, so an edit to one
    // figure usually moves the others.
    QCOMPARE(rowsByCount, expected);
    QCOMPARE(outcomes, 242);
    QCOMPARE(rowsWithRepeat, 1);
    QCOMPARE(meanings.size(), std::size_t{100});
}

void TestElementTables::suffixSpellingsShared() {
    std::set<std::string_view> all;
    std::map<std::string_view, int> rowsHolding;
    for (const TSuffixRow& row : kSuffixTable) {
        const auto own = Outcomes(row);
        all.insert(own.begin(), own.end());
        // Going through a set counts each spelling once per row, so the repeat inside the four-way
        // row is not mistaken for sharing between rows.
        for (std::string_view s : std::set<std::string_view>(own.begin(), own.end())) {
            ++rowsHolding[s];
        }
    }
    // 242 outcomes, less one for the repeat within a row and two for the spellings held by two
    // rows, leaves 239.
    QCOMPARE(all.size(), std::size_t{239});
    int shared = 0;
    for (const auto& [spelling, rows] : rowsHolding) {
        QVERIFY2(rows <= 2, spelling.data());
        shared += rows == 2 ? 1 : 0;
    }
    QCOMPARE(shared, 2);
}

void TestElementTables::rowOrderIsNearlyAlphabetical() {
    std::vector<std::string_view> prefixes;
    std::vector<std::string_view> suffixes;
    for (std::size_t r = 0; r < kTableRows; ++r) {
        prefixes.push_back(kPrefixTable[r].Spelling);
        // A suffix row is ordered by its first spelling; its other outcomes play no part in the
        // order.
        suffixes.push_back(kSuffixTable[r].Spellings[0]);
    }
    CheckNearlySorted(prefixes, 1);
    // A failed check inside the helper returns only from the helper, so the failure has to be
    // tested here to stop before the second table.
    if (QTest::currentTestFailed()) {
        return;
    }
    CheckNearlySorted(suffixes, 5);
}

// The flag picks the table. Suffix rows list all their outcomes in table order, repeats included,
// while a prefix row has just its one spelling.
void TestElementTables::representativeRows_data() {
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<std::vector<std::string>>("spellings");
    QTest::addColumn<QString>("meaning");
    using V = std::vector<std::string>;
    QTest::addRow("Ael") << true << V{"Ael"} << "(Knight)";
    QTest::addRow("Rua") << true << V{"Rua"} << "(Star)";
    QTest::addRow("Ty") << true << V{"Ty"} << "(Crystal)";
    QTest::addRow("-ael") << false << V{"-ael"} << "(Great)";
    QTest::addRow("-lar") << false << V{"-lar", "-lirr"} << "(Shine)";
    QTest::addRow("-al") << false << V{"-al", "-ala", "-la", "-lae", "-llae"} << "(Harmony)";
    QTest::addRow("-thal") << false << V{"-thal", "-tha", "-ethal", "-ethal"} << "(Heal, healer)";
}

void TestElementTables::representativeRows() {
    QFETCH(bool, prefix);
    QFETCH(std::vector<std::string>, spellings);
    QFETCH(QString, meaning);
    if (prefix) {
        const std::uint32_t r = PrefixRowOf(spellings.front());
        // Guards the indexing below: a row number outside the table fails the test instead of
        // reading past the end.
        QVERIFY(r < kTableRows);
        QCOMPARE(Q(kPrefixTable[r].Meaning), meaning);
    } else {
        const std::uint32_t r = SuffixRowOf(spellings.front());
        QVERIFY(r < kTableRows);
        const auto own = Outcomes(kSuffixTable[r]);
        // Compares the full list, so a changed order or count fails as well as a changed spelling.
        // The prefix branch needs no such check, as its single spelling was the lookup key.
        QCOMPARE(std::vector<std::string>(own.begin(), own.end()), spellings);
        QCOMPARE(Q(kSuffixTable[r].Meaning), meaning);
    }
}

void TestElementTables::elementTextIsPlainAscii() {
    const auto check = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) {
            // Explicit ranges keep the test independent of the locale and of whether char is
            // signed, unlike std::isalpha. The second part lists the punctuation that spellings
            // and meanings may use.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   std::string_view("-(),/ ").find(c) != std::string_view::npos;
        });
    };
    for (std::string_view text : AllTexts()) {
        QVERIFY2(check(text), std::string(text).c_str());
    }
}

// Shortest name: pattern 1 with the shortest elements; longest: pattern 3 with the longest.
// The other patterns must stay inside those bounds.
void TestElementTables::nameLengthBoundsFollowFromData() {
    // The minima start above any length the shape tests allow and the maxima at zero, so the first
    // row replaces them all. Suffix lengths include the hyphen.
    std::size_t minP = 99, maxP = 0, minS = 99, maxS = 0;
    for (const TPrefixRow& row : kPrefixTable) {
        minP = std::min(minP, row.Spelling.size());
        maxP = std::max(maxP, row.Spelling.size());
    }
    for (const TSuffixRow& row : kSuffixTable) {
        for (std::string_view s : Outcomes(row)) {
            minS = std::min(minS, s.size());
            maxS = std::max(maxS, s.size());
        }
    }
    // The shape tests allow nothing shorter than 2 for either kind, so a sum of 4 requires a
    // two-character element in both tables.
    QCOMPARE(minP + minS, std::size_t{4});              // pattern 1
    // With the longest permitted elements, 4 and 7, this is 8 + 21 + 1 = 30, so both maxima must
    // really occur in the data.
    QCOMPARE(2 * maxP + 3 * maxS + 1, std::size_t{30}); // pattern 3
    // With those lengths pattern 2 reaches 4 + 14 = 18 and pattern 4 reaches 4 + 21 + 2 = 27.
    // Their shortest forms are 2 + 4 = 6 and 2 + 6 + 2 = 10.
    QVERIFY(maxP + 2 * maxS <= 30);                     // pattern 2
    QVERIFY(maxP + 3 * maxS + 2 <= 30);                 // pattern 4
    QVERIFY(minP + 2 * minS >= 4);
    QVERIFY(minP + 3 * minS + 2 >= 4);
}

void TestElementTables::table2DrawsOnceForEveryRow() {
    for (std::uint32_t r = 0; r < kTableRows; ++r) {
        TScriptedSource source{r};
        // Starting from non-empty strings shows that table2 appends to both and does not overwrite
        // them.
        std::string name = "x";
        std::string meaning = "y";
        table2(source, name, meaning);
        QVERIFY(source.UsedExactly());
        // The requested bound matters as much as the result: a draw over another range could still
        // return r here, yet would change the odds.
        QCOMPARE(source.Asked(), std::vector<std::uint32_t>{100});
        QCOMPARE(name, "x" + std::string(kPrefixTable[r].Spelling));
        QCOMPARE(meaning, "y" + std::string(kPrefixTable[r].Meaning));
    }
}

// Every outcome of every row: one draw for a one-outcome row, else the row draw then Draw(k)
// with k the row's own outcome count (never Draw(5) for a shorter row).
void TestElementTables::table3DrawsPerRowOutcomeCount() {
    for (std::uint32_t r = 0; r < kTableRows; ++r) {
        const TSuffixRow& row = kSuffixTable[r];
        for (std::uint32_t v = 0; v < row.Count; ++v) {
            // The script holds exactly the draws the row should consume. For "-lar", {r, 0} must
            // give "-lar" and {r, 1} must give "-lirr", each with bounds {100, 2} asked.
            TScriptedSource source = row.Count == 1 ? TScriptedSource{r} : TScriptedSource{r, v};
            std::string name;
            std::string meaning;
            table3(source, name, meaning);
            QVERIFY(source.UsedExactly());
            const std::vector<std::uint32_t> expected =
                row.Count == 1 ? std::vector<std::uint32_t>{100}
                               : std::vector<std::uint32_t>{100, row.Count};
            QCOMPARE(source.Asked(), expected);
            QCOMPARE(name, std::string(row.Spellings[v]));
            // The meaning belongs to the row, so it is the same for every v.
            QCOMPARE(meaning, std::string(row.Meaning));
        }
    }
}

void TestElementTables::table3FourWayRowRepeatsItsThirdOutcome() {
    const std::uint32_t row = SuffixRowOf("-thal");
    QVERIFY(row < kTableRows);
    std::vector<std::string> names;
    for (std::uint32_t v = 0; v < 4; ++v) {
        TScriptedSource source{row, v};
        std::string name;
        std::string meaning;
        table3(source, name, meaning);
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        // The bound is 4, not the 3 distinct spellings, so "-ethal" answers to two of the four
        // values.
        QCOMPARE(source.Asked(), (std::vector<std::uint32_t>{100, 4}));
        names.push_back(name);
    }
    QCOMPARE(names, (std::vector<std::string>{"-thal", "-tha", "-ethal", "-ethal"}));
}

void TestElementTables::table2ThenTable3AppendWithoutSeparators() {
    const std::uint32_t rua = PrefixRowOf("Rua");
    const std::uint32_t lar = SuffixRowOf("-lar");
    QVERIFY(rua < kTableRows && lar < kTableRows);
    // Consumed in call order: rua by table2, then lar and 0 by table3. The third value is needed
    // because "-lar" has two outcomes, and 0 selects the first.
    TScriptedSource source{rua, lar, 0};
    std::string name;
    std::string meaning;
    table2(source, name, meaning);
    table3(source, name, meaning);
    QVERIFY(source.UsedExactly());
    QCOMPARE(name, std::string("Rua-lar"));
    QCOMPARE(meaning, std::string("(Star)(Shine)"));
}

// The non-template overloads draw from the process-wide source: same result as a private copy.
void TestElementTables::processWideDrawsUseTheSharedSource() {
    TRandomSource copy;
    copy.SetState(12'345'678);
    // Both sources start from the same state, so equal results show that the overloads take the
    // same draws. The shared source is left in its advanced state afterwards.
    RandomSource().SetState(12'345'678);
    std::string expectedName, expectedMeaning, name, meaning;
    // The order must match the calls below, since each table call moves the state on for the next.
    table2(copy, expectedName, expectedMeaning);
    table3(copy, expectedName, expectedMeaning);
    table2(name, meaning);
    table3(name, meaning);
    QCOMPARE(name, expectedName);
    QCOMPARE(meaning, expectedMeaning);
    // Equal text could hide an extra draw at the end; equal final states rule that out. The last
    // check shows that the state moved at all, so the match is not between two idle sources.
    QCOMPARE(RandomSource().State(), copy.State());
    QVERIFY(copy.State() != 12'345'678u);
}

// Supplies a main() with a core application and no GUI, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and must be complete
// by then.
QTEST_GUILESS_MAIN(TestElementTables)
#include "tst_elementtables.moc"
