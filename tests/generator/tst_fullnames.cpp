// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Full names, houses and gender: the default batch as it always was, exact entries for each
// kind and gender, the order of draws over filtered tables, and over many seeds that every
// element comes from a row the options allow, with the house spelt and glossed by the rules.
#include "ScriptedSource.h"
#include "generator/ElementTables.h"
#include "generator/FullNames.h"
#include "generator/SetFiles.h"
#include "generator/SetParser.h"

#include <QRegularExpression>
#include <QTest>
#include <array>
#include <map>
#include <string>
#include <vector>

using namespace quorvash;

using TDraws = std::vector<std::uint32_t>;
Q_DECLARE_METATYPE(TDraws)
Q_DECLARE_METATYPE(quorvash::TNameKind)
Q_DECLARE_METATYPE(quorvash::TGender)

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TElementSet ShippedSet(const char* name) {
    return LoadElementSet(std::string(QUORVASH_SOURCE_SETS "/") + name + ".tsv");
}

// A set without house tables: its houses come from the name tables. Rows tagged house serve
// only houses, rows tagged given only given names.
constexpr std::string_view kNoHouseTables = "prefix\t0\tAn\t(Oak)\n"
                                            "prefix\t1\tBel\t(Bell)\tf\n"
                                            "prefix\t2\tCor\t(Crow)\tm\n"
                                            "prefix\t3\tDun\t(Hill, mound)\thouse\n"
                                            "prefix\t4\tEth\t(Ash)\tgiven f\n"
                                            "suffix\t0\t-a -ae\t(Sea)\n"
                                            "suffix\t1\t-ith\t(Moss)\tf\n"
                                            "suffix\t2\t-or -orn\t(Storm)\tm given\n"
                                            "suffix\t3\t-wen\t(Maid/maiden)\tf house\n"
                                            "suffix\t4\t-'lis\t(Lily)\n";

// The set with each row's meaning replaced by a label of its table and row ("(P3)", "(HS0)"),
// so a composed name's meanings say which rows it was drawn from. The draws are the same.
TElementSet Labelled(TElementSet set) {
    const auto label = [](auto& rows, const char* table) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r].Meaning = "(" + std::string(table) + std::to_string(r) + ")";
        }
    };
    label(set.Prefixes, "P");
    label(set.Suffixes, "S");
    label(set.HousePrefixes, "HP");
    label(set.HouseSuffixes, "HS");
    return set;
}

// The labels of "(P3)(S10)(S0)" as table and row: {"P", 3}, {"S", 10}, {"S", 0}.
std::vector<std::pair<std::string, std::size_t>> LabelsOf(const std::string& meanings) {
    std::vector<std::pair<std::string, std::size_t>> labels;
    static const QRegularExpression label(QStringLiteral(R"(\(([A-Z]+)(\d+)\))"));
    auto it = label.globalMatch(Q(meanings));
    while (it.hasNext()) {
        const auto m = it.next();
        labels.emplace_back(m.captured(1).toStdString(), m.captured(2).toULongLong());
    }
    return labels;
}

} // namespace

class TestFullNames : public QObject {
    Q_OBJECT

private slots:
    void defaultBatchIsTodays_data();
    void defaultBatchIsTodays();
    void shippedElvishGivesTheKnownBatch();
    void exactEntries_data();
    void exactEntries();
    void drawOrderOverFilteredTables_data();
    void drawOrderOverFilteredTables();
    void everyElementFromAnAllowedRow_data();
    void everyElementFromAnAllowedRow();
    void tableLeftWithoutRows_data();
    void tableLeftWithoutRows();
    void batchPathsLeaveOutHouseRows();
    void houseOfThreeElements();
    void optionWords();
    void shownTexts();
};

// With no option chosen the batch is the one the built-in tables have always given, for the
// built-in set and for the tagged sets/elvish.tsv read as a file.
void TestFullNames::defaultBatchIsTodays_data() {
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {0u, 12'345'678u, 86'399'999u}) {
        QTest::addRow("%u", seed) << seed;
    }
}

void TestFullNames::defaultBatchIsTodays() {
    QFETCH(quint32, seed);
    const TElementSet file = ShippedSet("elvish");
    for (const TElementSet* set : {&BuiltInSet(), &file}) {
        const TNameBatch batch = GenerateBatch(*set, seed, {});
        TRandomSource today;
        today.SetState(seed);
        for (const TNameEntry& got : batch) {
            TNameEntry expected;
            ComposeName(today, expected); // the built-in arrays, as the tables always drew
            QCOMPARE(Q(got.NameText), Q(expected.NameText));
            QCOMPARE(Q(got.MeaningText), Q(expected.MeaningText));
            QCOMPARE(Q(got.ScriptText), Q(expected.ScriptText));
            QCOMPARE(got.Pattern, expected.Pattern);
            QVERIFY(got.HouseText.empty() && got.HouseMeaningText.empty() && got.GlossText.empty());
            QCOMPARE(got.Kind, TNameKind::Given);
            QCOMPARE(got.Gender, TGender::Any);
        }
    }
}

// The batch at 12,345,678 worked out apart from this code (tst_namecomposer), from the file.
void TestFullNames::shippedElvishGivesTheKnownBatch() {
    const TNameBatch batch = GenerateBatch(ShippedSet("elvish"), 12'345'678u, {});
    const std::array<const char*, kBatchSize> names{"Lia-auna-ilvae", "Gyl-sene", "Ara-vinne",
                                                    "-var'Syl -luthel-ara", "Uth-van"};
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        QCOMPARE(Q(batch[i].NameText), QString::fromLatin1(names[i]));
    }
}

// The first entry at 12,345,678 over the elvish set, checked by hand against the rules: with
// f the prefix draw is Draw(88) over the 100 rows less the 12 tagged m, and so on; a house is
// Draw(40) over the house-prefixes, then Draw(40) over the house-suffixes.
void TestFullNames::exactEntries_data() {
    QTest::addColumn<TNameKind>("kind");
    QTest::addColumn<TGender>("gender");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("houseMeaning");
    QTest::addColumn<QString>("gloss");
    using K = TNameKind;
    using G = TGender;
    QTest::addRow("given, any") << K::Given << G::Any << "Lia-auna-ilvae"
                                << "(Joy)(Autumn)(Starlight)"
                                << ""
                                << ""
                                << "";
    QTest::addRow("given, f") << K::Given << G::Feminine << "Lor-astae-ilvae"
                              << "(Memory)(Arrow)(Starlight)"
                              << ""
                              << ""
                              << "";
    QTest::addRow("given, m") << K::Given << G::Masculine << "Kyr-auna-ion"
                              << "(Crown)(Autumn)(Son)"
                              << ""
                              << ""
                              << "";
    QTest::addRow("full, any") << K::Full << G::Any << "Lia-auna-ilvae"
                               << "(Joy)(Autumn)(Starlight)"
                               << "Elenlond"
                               << "(Star)(Haven)"
                               << "Starhaven";
    QTest::addRow("full, f") << K::Full << G::Feminine << "Lor-astae-ilvae"
                             << "(Memory)(Arrow)(Starlight)"
                             << "Elenlond"
                             << "(Star)(Haven)"
                             << "Starhaven";
    QTest::addRow("full, m") << K::Full << G::Masculine << "Kyr-auna-ion"
                             << "(Crown)(Autumn)(Son)"
                             << "Gilglin"
                             << "(Spark)(Gleam)"
                             << "Sparkgleam";
    // Gender plays no part in a house alone.
    for (const G gender : {G::Any, G::Feminine, G::Masculine}) {
        QTest::addRow("house, %s", GenderWord(gender).data()) << K::House << gender << ""
                                                              << ""
                                                              << "Rhynros"
                                                              << "(Rain)(Spray)"
                                                              << "Rainspray";
    }
}

void TestFullNames::exactEntries() {
    QFETCH(TNameKind, kind);
    QFETCH(TGender, gender);
    QFETCH(QString, name);
    QFETCH(QString, meaning);
    QFETCH(QString, house);
    QFETCH(QString, houseMeaning);
    QFETCH(QString, gloss);
    const TNameEntry e = GenerateBatch(BuiltInSet(), 12'345'678u, {kind, gender})[0];
    QCOMPARE(Q(e.NameText), name);
    QCOMPARE(Q(e.MeaningText), meaning);
    QCOMPARE(Q(e.HouseText), house);
    QCOMPARE(Q(e.HouseMeaningText), houseMeaning);
    QCOMPARE(Q(e.GlossText), gloss);
    QCOMPARE(e.Kind, kind);
    QCOMPARE(e.Gender, gender);
    QCOMPARE(e.Pattern, kind == TNameKind::House ? 0 : name.count('-') == 2 ? 2 : 1);
}

// Scripted draws over the set without house tables: what each Draw(n) is asked for is the
// number of eligible rows, and a value picks that eligible row in row order.
void TestFullNames::drawOrderOverFilteredTables_data() {
    QTest::addColumn<TNameKind>("kind");
    QTest::addColumn<TGender>("gender");
    QTest::addColumn<TDraws>("draws");
    QTest::addColumn<TDraws>("asked");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("house");
    QTest::addColumn<QString>("gloss");
    using K = TNameKind;
    using G = TGender;
    // Given, any: prefixes 0 1 2 4 (3 is house), suffixes 0 1 2 4 (3 is house).
    QTest::addRow("given, any") << K::Given << G::Any << TDraws{0, 3, 3} << TDraws{10, 4, 4}
                                << "Eth-'lis"
                                << ""
                                << "";
    // f: prefixes 0 1 4, suffixes 0 1 4.
    QTest::addRow("given, f") << K::Given << G::Feminine << TDraws{0, 2, 0, 1}
                              << TDraws{10, 3, 3, 2} << "Eth-ae"
                              << ""
                              << "";
    // m: prefixes 0 2, suffixes 0 2 4.
    QTest::addRow("given, m") << K::Given << G::Masculine << TDraws{0, 1, 1, 1}
                              << TDraws{10, 2, 3, 2} << "Cor-orn"
                              << ""
                              << "";
    // A house from the name tables: prefixes 0 1 2 3 (4 is given), suffixes 0 1 3 4 (2 is
    // given); f and m play no part.
    QTest::addRow("house") << K::House << G::Masculine << TDraws{3, 2} << TDraws{4, 4} << ""
                           << "Dunwen"
                           << "Hillmaid";
    QTest::addRow("full, f") << K::Full << G::Feminine << TDraws{0, 1, 1, 2, 3}
                             << TDraws{10, 3, 3, 4, 4} << "Bel-ith"
                             << "Corlis"
                             << "Crowlily";
}

void TestFullNames::drawOrderOverFilteredTables() {
    QFETCH(TNameKind, kind);
    QFETCH(TGender, gender);
    QFETCH(TDraws, draws);
    QFETCH(TDraws, asked);
    QFETCH(QString, name);
    QFETCH(QString, house);
    QFETCH(QString, gloss);
    const TElementSet set = ParseElementSet(kNoHouseTables, "folk.tsv");
    const TNameDraws drawsFor(set, {kind, gender});
    TScriptedSource source(draws);
    TNameEntry entry;
    drawsFor.Compose(source, entry);
    QCOMPARE(source.Asked(), asked);
    QVERIFY(source.UsedExactly());
    QCOMPARE(Q(entry.NameText), name);
    QCOMPARE(Q(entry.HouseText), house);
    QCOMPARE(Q(entry.GlossText), gloss);
}

// Over 10,000 seeds and every kind and gender, each element of a name comes from a row the
// options allow: a given name never from a row tagged house, for f only from rows tagged f or
// without a gender tag (m alike); a house from the house tables, or without them from rows not
// tagged given. The house is the drawn spellings as one capitalised word, its gloss the first
// meanings of its elements, and a full name's given name is the given name alone.
void TestFullNames::everyElementFromAnAllowedRow_data() {
    QTest::addColumn<QString>("set");
    for (const char* name :
         {"elvish", "dwarvish", "orcish", "wood-elvish", "sea-elvish", "deep-elvish"}) {
        if (QFile::exists(QStringLiteral(QUORVASH_SOURCE_SETS "/%1.tsv").arg(name))) {
            QTest::addRow("%s", name) << name;
        }
    }
    QTest::addRow("no house tables") << "";
}

void TestFullNames::everyElementFromAnAllowedRow() {
    QFETCH(QString, set);
    const TElementSet original = set.isEmpty() ? ParseElementSet(kNoHouseTables, "folk.tsv")
                                               : ShippedSet(set.toLatin1().constData());
    const TElementSet labelled = Labelled(original);
    const bool houseTables = !original.HousePrefixes.empty();
    const auto tagsOf = [&](const std::string& table, std::size_t row) -> std::uint8_t {
        if (table == "P") {
            return original.Prefixes.at(row).Tags;
        }
        if (table == "S") {
            return original.Suffixes.at(row).Tags;
        }
        return table == "HP" ? original.HousePrefixes.at(row).Tags
                             : original.HouseSuffixes.at(row).Tags;
    };
    const auto firstMeaning = [&](const std::string& table, std::size_t row) {
        const std::string& m = table == "P"    ? original.Prefixes.at(row).Meaning
                               : table == "S"  ? original.Suffixes.at(row).Meaning
                               : table == "HP" ? original.HousePrefixes.at(row).Meaning
                                               : original.HouseSuffixes.at(row).Meaning;
        return Q(m).mid(1).section(QRegularExpression(QStringLiteral("[),/;]")), 0, 0);
    };
    static const QRegularExpression oneWord(QStringLiteral(R"(^\p{Lu}\p{Ll}+$)"));
    int tagged = 0;
    for (const TGender gender : {TGender::Any, TGender::Feminine, TGender::Masculine}) {
        const TNameDraws full(labelled, {TNameKind::Full, gender});
        const TNameDraws given(labelled, {TNameKind::Given, gender});
        const TNameDraws plain(original, {TNameKind::Full, gender});
        TNameEntry a, b, c;
        for (quint32 seed = 0; seed < 10'000; ++seed) {
            TRandomSource s1, s2, s3;
            s1.SetState(seed * 8'641u);
            s2.SetState(seed * 8'641u);
            s3.SetState(seed * 8'641u);
            full.Compose(s1, a);
            given.Compose(s2, b);
            plain.Compose(s3, c);
            QCOMPARE(a.NameText, b.NameText);
            QCOMPARE(a.NameText, c.NameText);
            for (const auto& [table, row] : LabelsOf(a.MeaningText)) {
                QVERIFY(table == "P" || table == "S");
                const std::uint8_t tags = tagsOf(table, row);
                const std::uint8_t genders = tags & (kTagFeminine | kTagMasculine);
                tagged += genders != 0;
                QVERIFY2((tags & kTagHouse) == 0, qPrintable(Q(a.MeaningText)));
                if (gender == TGender::Feminine) {
                    QVERIFY2(genders == 0 || (genders & kTagFeminine) != 0,
                             qPrintable(Q(a.NameText)));
                }
                if (gender == TGender::Masculine) {
                    QVERIFY2(genders == 0 || (genders & kTagMasculine) != 0,
                             qPrintable(Q(a.NameText)));
                }
            }
            const auto houseRows = LabelsOf(a.HouseMeaningText);
            QCOMPARE(houseRows.size(), original.HouseElements);
            QString gloss;
            for (std::size_t i = 0; i < houseRows.size(); ++i) {
                const auto& [table, row] = houseRows[i];
                QCOMPARE(Q(table), houseTables
                                       ? (i == 0 ? QStringLiteral("HP") : QStringLiteral("HS"))
                                       : (i == 0 ? QStringLiteral("P") : QStringLiteral("S")));
                QVERIFY((tagsOf(table, row) & kTagGiven) == 0);
                gloss += firstMeaning(table, row)
                             .remove(QRegularExpression(QStringLiteral("[ '-]")))
                             .toLower();
            }
            gloss[0] = gloss[0].toUpper();
            QCOMPARE(Q(c.GlossText), gloss);
            QCOMPARE(c.HouseText, a.HouseText);
            QVERIFY2(oneWord.match(Q(c.HouseText)).hasMatch(), qPrintable(Q(c.HouseText)));
        }
    }
    QVERIFY(tagged > 0); // the gender rules were put to the test
}

// A gender or kind that leaves a table no row: one line naming the set and the table.
void TestFullNames::tableLeftWithoutRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TNameKind>("kind");
    QTest::addColumn<TGender>("gender");
    QTest::addColumn<QString>("message");
    using K = TNameKind;
    using G = TGender;
    const QString houseTables =
        QStringLiteral("house-prefix\t0\tOr\t(C)\nhouse-suffix\t0\tin\t(D)\n");
    QTest::addRow("no feminine prefix")
        << "prefix\t0\tAn\t(A)\tm\nprefix\t1\tBo\t(B)\thouse\nsuffix\t0\t-a\t(C)\n"
        << K::Given << G::Feminine
        << "folk\x1b[2J: the prefix table has no row for a feminine given name (one tagged f or "
           "untagged, and not house)";
    QTest::addRow("no masculine suffix, full name")
        << "prefix\t0\tAn\t(A)\nsuffix\t0\t-a\t(C)\tf\n" + houseTables << K::Full << G::Masculine
        << "folk\x1b[2J: the suffix table has no row for a masculine given name (one tagged m or "
           "untagged, and not house)";
    QTest::addRow("every suffix for given names")
        << "prefix\t0\tAn\t(A)\nsuffix\t0\t-a\t(C)\tgiven\nsuffix\t1\t-e\t(D)\tgiven f\n"
        << K::Full << G::Feminine
        << "folk\x1b[2J: the suffix table has no row for a house (one not tagged given)";
    QTest::addRow("every prefix for given names")
        << "prefix\t0\tAn\t(A)\tgiven\nsuffix\t0\t-a\t(C)\n"
        << K::House << G::Any
        << "folk\x1b[2J: the prefix table has no row for a house (one not tagged given)";
}

void TestFullNames::tableLeftWithoutRows() {
    QFETCH(QString, text);
    QFETCH(TNameKind, kind);
    QFETCH(TGender, gender);
    QFETCH(QString, message);
    // The set's name comes from a file name: the message shows it escaped.
    const TElementSet set = ParseElementSet(text.toStdString(), "folk\x1b[2J.tsv");
    try {
        const TNameDraws draws(set, {kind, gender});
        QFAIL("drew from a table without rows");
    } catch (const TSetError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 message.replace(QChar(0x1b), QStringLiteral("\\x1b")));
    }
    // A given name for any gender always draws: the parser refuses a set without one.
    TRandomSource source;
    TNameEntry entry;
    TNameDraws(set, {}).Compose(source, entry);
    QVERIFY(!entry.NameText.empty());
}

// The window's and the page's own paths (a batch, New Name Here, New Ending) leave the rows
// tagged house out of given names too, drawing exactly as the given names of the options do.
void TestFullNames::batchPathsLeaveOutHouseRows() {
    const TElementSet set = Labelled(ParseElementSet(kNoHouseTables, "folk.tsv"));
    const TNameDraws given(set, {});
    for (quint32 seed = 0; seed < 5'000; ++seed) {
        TRandomSource a, b;
        a.SetState(seed * 17'291u);
        b.SetState(seed * 17'291u);
        TNameEntry viaWindow, viaDraws;
        TFirstElement first;
        ComposeName(a, set, viaWindow, first);
        given.Compose(b, viaDraws);
        QCOMPARE(Q(viaWindow.NameText), Q(viaDraws.NameText));
        QCOMPARE(a.State(), b.State());
        TNameEntry ending;
        ComposeNewEnding(a, set, viaWindow.Pattern, viaWindow.NameText.substr(0, first.NameEnd),
                         viaWindow.MeaningText.substr(0, first.MeaningEnd), ending);
        for (const std::string& meaning : {viaWindow.MeaningText, ending.MeaningText}) {
            for (const auto& [table, row] : LabelsOf(meaning)) {
                const std::uint8_t tags =
                    table == "P" ? set.Prefixes.at(row).Tags : set.Suffixes.at(row).Tags;
                QVERIFY2((tags & kTagHouse) == 0, meaning.c_str());
            }
        }
    }
}

void TestFullNames::houseOfThreeElements() {
    const TElementSet set = ParseElementSet("# name: Folk\n# house: 3\n"
                                            "prefix\t0\tAn\t(A)\nsuffix\t0\t-a\t(C)\n"
                                            "house-prefix\t0\tOr\t(Oak)\n"
                                            "house-prefix\t1\tUl\t(Owl)\n"
                                            "house-suffix\t0\t-'in -en\t(Deep water, pool)\n"
                                            "house-suffix\t1\tdar\t(Stone/rock)\n",
                                            "folk.tsv");
    QCOMPARE(set.HouseElements, std::size_t{3});
    QCOMPARE(Q(FormatSetTsv(set, true, {}, TSetListing::Everything)).section('\n', 1, 1),
             QStringLiteral("# house: 3"));
    const TNameDraws draws(set, {TNameKind::House, TGender::Any});
    TScriptedSource source{1, 0, 0, 1};
    TNameEntry entry;
    draws.Compose(source, entry);
    QVERIFY(source.UsedExactly());
    QCOMPARE(source.Asked(), (TDraws{2, 2, 2, 2}));
    QCOMPARE(Q(entry.HouseText), QStringLiteral("Ulindar"));
    QCOMPARE(Q(entry.HouseMeaningText), QStringLiteral("(Owl)(Deep water, pool)(Stone/rock)"));
    QCOMPARE(Q(entry.GlossText), QStringLiteral("Owldeepwaterstone"));
}

void TestFullNames::optionWords() {
    for (const TNameKind kind : {TNameKind::Given, TNameKind::Full, TNameKind::House}) {
        QCOMPARE(NameKindOfWord(NameKindWord(kind)), std::optional(kind));
    }
    for (const TGender gender : {TGender::Any, TGender::Feminine, TGender::Masculine}) {
        QCOMPARE(GenderOfWord(GenderWord(gender)), std::optional(gender));
    }
    QCOMPARE(GenderWord(TGender::Feminine), std::string_view("f"));
    QCOMPARE(NameKindWord(TNameKind::Full), std::string_view("full"));
    QVERIFY(!GenderOfWord("F").has_value());
    QVERIFY(!NameKindOfWord("").has_value());
}

void TestFullNames::shownTexts() {
    TNameEntry e;
    e.NameText = "-var'Syl -luthel";
    e.ScriptText = " var Syl  luthel";
    e.MeaningText = "(Guard, warden)(Wood)(Nightingale)";
    QCOMPARE(Q(ShownName(e)), Q(e.NameText));
    e.HouseText = "Elenlond";
    e.HouseMeaningText = "(Star)(Haven)";
    QCOMPARE(Q(ShownName(e)), QStringLiteral("-var'Syl -luthel Elenlond"));
    QCOMPARE(Q(ShownScript(e)), QStringLiteral(" var Syl  luthel Elenlond"));
    QCOMPARE(Q(ShownMeaning(e)),
             QStringLiteral("(Guard, warden)(Wood)(Nightingale) (Star)(Haven)"));
    e.NameText.clear();
    e.ScriptText.clear();
    e.MeaningText.clear();
    QCOMPARE(Q(ShownName(e)), QStringLiteral("Elenlond"));
    QCOMPARE(Q(ShownMeaning(e)), QStringLiteral("(Star)(Haven)"));
}

QTEST_GUILESS_MAIN(TestFullNames)
#include "tst_fullnames.moc"
