// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names' name filters run as a process: each filter's names against the generator's
// own stream filtered here by rules written again (Qt's letters and case, the rows noted by
// TNotingRows over the generator's eligible rows, given name and house into one TDrawnParts),
// filters the tables cannot meet, and --say beside the filters.
#include "TestFiles.h"
#include "ToolRun.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NamePatterns.h"
#include "generator/RandomSource.h"
#include "generator/RepeatedParts.h"
#include "generator/SetFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <set>

using namespace quorvash;

namespace {

// The tool inherits this process's system environment unchanged. The tests below look at the
// ExitCode, Out and Err of the TRun it returns.
TRun RunTool(const QStringList& args) {
    return RunProcess(QStringLiteral(QUORVASH_NAMES_PATH), args, {},
                      QProcessEnvironment::systemEnvironment(), 300'000);
}

// One drawn name of the generator's stream, as the window composes it, with the rows it was
// drawn from noted over the whole name.
struct TDrawn {
    QByteArray Name;    // "Given House"
    QByteArray Meaning; // the given name's meanings, a space, the house's
    // Stays 0 for a house alone, since Stream sets it only when a given name is drawn.
    int Pattern = 0;
    // Covers the given name and the house together: a row used once in each counts as a repeat.
    bool Repeats = false;
};

// `count` names of the kind from the seed over the set, through the draw rule with
// TNotingRows over TNameDraws' eligible rows.
std::vector<TDrawn> Stream(const TElementSet& set, TNameKind kind, TGender gender,
                           std::uint32_t seed, std::size_t count) {
    // The same kind and gender go into the draws as the tool gets in its arguments. Other eligible
    // rows would give other names from the same seed.
    const TNameDraws draws(set, {kind, gender});
    TRandomSource source;
    // Putting the seed in place of the clock makes the stream reproducible: SeedFromClock reads
    // this lambda, so two calls with the same seed draw the same names.
    source.SetClock([seed] { return seed; });
    source.SeedFromClock();
    std::vector<TDrawn> stream;
    stream.reserve(count);
    TNameEntry entry;
    for (std::size_t i = 0; i < count; ++i) {
        // A fresh record for each name, shared by its given name and its house. Moved out of the
        // loop, it would carry rows over and report repeats between different names.
        TDrawnParts parts;
        TDrawn drawn;
        // The given name must be drawn before the house. Both take their numbers from one source,
        // so swapping the two blocks would change this name and the ones after it.
        if (kind != TNameKind::House) {
            ComposeNameFrom(source, TNotingRows{draws.GivenRows(), parts}, entry);
            drawn.Name = B(entry.NameText);
            drawn.Meaning = B(entry.MeaningText);
            drawn.Pattern = entry.Pattern;
        }
        if (kind != TNameKind::Given) {
            std::string house;
            std::string meaning;
            // Only the eligible rows change here. The rows drawn are still noted in the same
            // parts, which is how a row shared by the given name and the house is found.
            const TNotingRows rows{draws.HouseRows(), parts};
            // The first element is a prefix and the rest are suffixes, so a set with three house
            // elements draws one prefix and then two suffixes, in that order.
            for (std::size_t e = 0; e < set.HouseElements; ++e) {
                if (e == 0) {
                    DrawPrefix(source, rows, house, meaning);
                } else {
                    DrawSuffix(source, rows, house, meaning);
                }
            }
            // Runs once all the elements are joined, as it works on the whole word and not on a
            // single element.
            MakeHouseWord(house);
            // The space goes in only after a given name. A house drawn alone starts from an empty
            // Name and must not begin with a space, or the comparison with the tool's first column
            // would fail.
            drawn.Name += (drawn.Name.isEmpty() ? "" : " ") + B(house);
            drawn.Meaning += (drawn.Meaning.isEmpty() ? "" : " ") + B(meaning);
        }
        // Read only after both halves are drawn. Asked any earlier, it would miss the rows of the
        // house.
        drawn.Repeats = parts.Repeats();
        stream.push_back(std::move(drawn));
    }
    return stream;
}

// Counts code points and not UTF-16 units, so a letter outside the basic plane counts once.
// Hyphens, apostrophes and spaces are not letters: "Ela-dal" has 6.
int Letters(const QByteArray& name) {
    int letters = 0;
    for (const char32_t c : QString::fromUtf8(name).toUcs4()) {
        letters += QChar::isLetter(c) ? 1 : 0;
    }
    return letters;
}

int Parts(const TDrawn& d, TNameKind kind, const TElementSet& set) {
    // Indexed by pattern number, which starts at 1, so entry 0 only fills the gap. The counts do
    // not rise with the number: pattern 3 has five parts and pattern 4 has four.
    static constexpr int kOfPattern[] = {0, 2, 3, 5, 4};
    // A house alone adds nothing for the pattern, and a given name alone nothing for the house. A
    // full name of pattern 3 with a house of two elements has 5 + 2 = 7 parts.
    return (kind == TNameKind::House ? 0 : kOfPattern[d.Pattern]) +
           (kind == TNameKind::Given ? 0 : static_cast<int>(set.HouseElements));
}

// The word must have the text's edge or a character other than an ASCII letter or digit on both
// sides: "son" is found in "(Son)" but not in "(Person)". The word is escaped, so a trailing *
// would be looked for as a plain character; the rows here use whole words only.
bool HasMeaningWord(const QByteArray& meaning, const QString& word) {
    const QRegularExpression re("(^|[^A-Za-z0-9])" + QRegularExpression::escape(word) +
                                    "($|[^A-Za-z0-9])",
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromLatin1(meaning)).hasMatch();
}

// What a run asks for, as this test reads its arguments.
struct TAsked {
    // An empty text means no filter. The two text filters then need no check of their own in Kept,
    // as every string starts and ends with the empty one.
    QString StartsWith, EndsWith, Meaning;
    // The defaults let any name through: no name comes near 1 << 30 letters, and 0 parts means any
    // number.
    int Min = 0, Max = 1 << 30, Parts = 0;
    bool NoRepeat = false, Unique = false;
    std::set<QString> Excluded; // case-folded
};

// Reads only the "--option value" form, not "--option=value". Options it does not know, such as
// --kind, --gender and --exclude, are passed over, so callers work out the kind themselves and
// hand in the exclude file separately.
TAsked Asked(const QStringList& args, const QString& excludeFile) {
    TAsked a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option's value is not skipped but looked at as an option on the next turn. That does
        // no harm as long as no value is spelled like an option.
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (arg == "--starts-with") {
            a.StartsWith = next;
        } else if (arg == "--ends-with") {
            a.EndsWith = next;
        } else if (arg == "--meaning") {
            a.Meaning = next;
        } else if (arg == "--parts") {
            a.Parts = next.toInt();
        } else if (arg == "--length") {
            // "6-8" gives the pieces 6 and 8. "5" gives a single piece that is both first and
            // last, so Min and Max are both 5.
            const QStringList range = next.split('-');
            a.Min = range.first().toInt();
            a.Max = range.last().toInt();
        } else if (arg == "--no-repeat-parts") {
            a.NoRepeat = true;
        } else if (arg == "--unique") {
            a.Unique = true;
        }
    }
    if (!excludeFile.isEmpty()) {
        QFile file(excludeFile);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : Lines(file.readAll())) {
                // Folded here just as Kept folds the name it looks up. The two must stay alike, or
                // a name listed in another case would not be found.
                a.Excluded.insert(QString::fromUtf8(line).toCaseFolded());
            }
        }
    }
    return a;
}

// The stream's indices of the names a run with `asked` prints, at most `count` of them.
std::vector<std::size_t> Kept(const std::vector<TDrawn>& stream, const TAsked& asked,
                              TNameKind kind, const TElementSet& set, std::size_t count) {
    // Holds indices and not names, so callers can report the draw number and find the matching
    // line in an unfiltered run.
    std::vector<std::size_t> kept;
    std::set<QByteArray> printed;
    // Stops at count names or at the end of the stream, whichever comes first. A result shorter
    // than count means the stream was too short, so callers compare the size before relying on it.
    for (std::size_t i = 0; i < stream.size() && kept.size() < count; ++i) {
        const TDrawn& d = stream[i];
        const QString name = QString::fromUtf8(d.Name);
        const int letters = Letters(d.Name);
        // The insert for --unique must stay last. The && chain reaches it only for names that pass
        // all the rest, while the same text can come from draws that differ in pattern or repeats.
        // Inserted earlier, a refused draw would block a later one that should be printed.
        // Uniqueness compares exact bytes, while exclusion ignores case.
        const bool pass =
            (asked.Meaning.isEmpty() || HasMeaningWord(d.Meaning, asked.Meaning)) &&
            name.startsWith(asked.StartsWith, Qt::CaseInsensitive) &&
            name.endsWith(asked.EndsWith, Qt::CaseInsensitive) && letters >= asked.Min &&
            letters <= asked.Max && (asked.Parts == 0 || Parts(d, kind, set) == asked.Parts) &&
            !(asked.NoRepeat && d.Repeats) && !asked.Excluded.contains(name.toCaseFolded()) &&
            !(asked.Unique && !printed.insert(d.Name).second);
        if (pass) {
            kept.push_back(i);
        }
    }
    return kept;
}

// A set without house tables, so a house draws from the rows a given name draws from and the
// same row may serve both; few rows, so repeats are common.
const QByteArray kSharedRows = "# house: 3\n"
                               "prefix\t0\tAra\t(Dawn)\nprefix\t1\tBel\t(Bell)\n"
                               "prefix\t2\tCor\t(Heart)\n"
                               "suffix\t0\t-ith\t(Sky)\nsuffix\t1\t-ae -ai\t(Rain)\n"
                               "suffix\t2\t-on\t(Stone)\n";

// "shared" is written into the temporary folder on each call with the same content, so calling it
// twice for one test is harmless. The folder must outlive the use of the path. Callers deal with
// the empty name, the built-in set, before they come here.
QString SetPath(const QString& set, const QTemporaryDir& dir) {
    if (set == "shared") {
        WriteFile(dir.filePath("shared.tsv"), kSharedRows);
        return dir.filePath("shared.tsv");
    }
    return QStringLiteral(QUORVASH_SETS_DIR "/") + set + ".tsv";
}

} // namespace

class TestNameFilters : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with its namesake and runs the namesake once for each
    // row added, so the two names must change together.
    void filteredStream_data();
    void filteredStream();
    void fullCaseFolding();
    void cannotMatch_data();
    void cannotMatch();
    void searchEndsWhenFiltersNeverMeet();
    void saidNamesKeepTheirSay_data();
    void saidNamesKeepTheirSay();
    void plainNamesMeetTheFilters_data();
    void plainNamesMeetTheFilters();
    void plainNamesCannotMatch_data();
    void plainNamesCannotMatch();
};

void TestNameFilters::filteredStream_data() {
    QTest::addColumn<QString>("set"); // empty: the built-in set
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("exclude"); // exclude the unfiltered stream's first 500 names
    QTest::addColumn<int>("count");
    // The stream has a fixed length, so rows with strict filters ask for fewer than the usual
    // 10,000 names. Otherwise the stream could not hold enough of them.
    const auto row = [](const char* name, const QString& set, const QStringList& args, quint32 seed,
                        bool exclude = false, int count = 10'000) {
        QTest::addRow("%s", name) << set << args << seed << exclude << count;
    };
    // Across the rows the seeds include 0 and 86,399,999, the two ends of the range --seed takes;
    // 86,400,000 is already refused by the option parser.
    row("starts-with", "", {"--starts-with", "a"}, 12'345'678);
    row("starts-with, other case", "", {"--starts-with", "eL"}, 7);
    row("ends-with", "", {"--ends-with", "RA"}, 86'399'999);
    // For a full name the end that counts is that of the house, as the house comes last.
    row("ends-with a house", "wood-elvish", {"--kind", "full", "--ends-with", "YN"}, 1);
    row("length range", "", {"--length", "6-8"}, 54'321'987);
    row("length exact", "", {"--length", "5"}, 0);
    // Apostrophes within a spelling must not count towards the 9 or 10 letters, just as Letters
    // leaves them out.
    row("length with apostrophes in spellings", "deep-elvish", {"--length", "9-10"}, 31);
    row("parts 2", "", {"--parts", "2"}, 99);
    row("parts 5", "", {"--parts", "5"}, 100);
    row("no repeated parts", "", {"--no-repeat-parts"}, 4242);
    // Each filter thins out what the others leave, so this row asks for only 300 names.
    row("all five with meaning", "",
        {"--starts-with", "a", "--ends-with", "n", "--length", "5-12", "--parts", "3",
         "--no-repeat-parts", "--meaning", "son"},
        5u, false, 300);
    // The one row with an exclude file. A printed name must be missing from the list in any case
    // and must not have been printed before.
    row("unique and exclude", "",
        {"--length", "7-9", "--unique", "--no-repeat-parts", "--parts", "3"}, 8, true);
    // Given name and house draw from the same rows in this set, so a repeat can lie between the
    // two words as well as inside one.
    row("full, shared rows, no repeats", "shared", {"--kind", "full", "--no-repeat-parts"}, 11);
    // The house takes three elements here, so 7 parts leave four for the given name, and only
    // pattern 4 has those.
    row("full, shared rows, parts 7", "shared", {"--kind", "full", "--parts", "7"}, 12);
    row("full f", "wood-elvish",
        {"--kind", "full", "--gender", "f", "--starts-with", "a", "--parts", "5", "--length",
         "12-16"},
        13, false, 400);
    row("house", "dwarvish", {"--kind", "house", "--ends-with", "k", "--no-repeat-parts"}, 14);
}

// Every printed name is the next of the generator's stream that the rules keep: so each
// satisfies them, the first is the stream's first such name, and a seed gives the same names.
void TestNameFilters::filteredStream() {
    QFETCH(QString, set);
    QFETCH(QStringList, args);
    QFETCH(quint32, seed);
    QFETCH(bool, exclude);
    QFETCH(int, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // In tsv the name is the first column, which is the part compared below.
    QStringList common{"--seed", QString::number(seed), "--format", "tsv"};
    // The expected names must come from the very set the tool loads: the built-in one when no
    // --set is passed, else the same file.
    const TElementSet loaded =
        set.isEmpty() ? BuiltInSet() : LoadElementSet(SetPath(set, dir).toStdString());
    if (!set.isEmpty()) {
        common << "--set" << SetPath(set, dir);
    }
    TNameKind kind = TNameKind::Given;
    TGender gender = TGender::Any;
    // The option stays in args and so reaches the tool as well. The word is dereferenced without a
    // check, so a row must give a kind that NameKindOfWord knows.
    if (const qsizetype k = args.indexOf("--kind"); k >= 0) {
        kind = *NameKindOfWord(args[k + 1].toStdString());
    }
    if (const qsizetype g = args.indexOf("--gender"); g >= 0) {
        gender = *GenderOfWord(args[g + 1].toStdString());
    }
    // The stream is drawn once, without filters, and filtered afterwards. 3,000,000 is a fixed
    // limit, and the size check on kept fails if a new row needs more.
    const std::vector<TDrawn> stream = Stream(loaded, kind, gender, seed, 3'000'000);
    QString excludeFile;
    if (exclude) {
        excludeFile = dir.filePath("used.txt");
        QByteArray used;
        for (std::size_t i = 0; i < 500; ++i) {
            // Every second name is written in capitals, so the row passes only if the tool ignores
            // case when it excludes.
            used += (i % 2 == 0 ? stream[i].Name : stream[i].Name.toUpper()) + '\n';
        }
        WriteFile(excludeFile, used);
        // Added for the tool's sake only. Asked passes over --exclude and reads the list through
        // excludeFile.
        args << "--exclude" << excludeFile;
    }
    const std::vector<std::size_t> kept =
        Kept(stream, Asked(args, excludeFile), kind, loaded, static_cast<std::size_t>(count));
    QCOMPARE(kept.size(), static_cast<std::size_t>(count)); // the stream is long enough

    const TRun run = RunTool(common + args + QStringList{"--count", QString::number(count)});
    // Checked ahead of the exit status, so that a failing run shows the tool's own message first.
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), count);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = lines[i].split('\t')[0];
        // The message is built only on a mismatch. Its draw number says where in the unfiltered
        // stream the two part, which helps to tell a name wrongly skipped from one wrongly kept.
        if (name != stream[kept[i]].Name) {
            QFAIL(qPrintable(QStringLiteral("name %1: \"%2\", expected \"%3\" (draw %4)")
                                 .arg(i)
                                 .arg(QString::fromUtf8(name))
                                 .arg(QString::fromUtf8(stream[kept[i]].Name))
                                 .arg(kept[i])));
        }
    }
}

// "ss" and "ß" are one under full case folding, which Qt's comparison does not do.
void TestNameFilters::fullCaseFolding() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath("fold.tsv"), "prefix\t0\tWeiß\t(White)\nprefix\t1\tRoth\t(Red)\n"
                                        "suffix\t0\t-ur\t(Stream)\nsuffix\t1\t-ẞa\t(Street)\n");
    // The five letters "WEISS" must match the four of "Weiß", so the match cannot go by equal
    // lengths. "Roth" must not appear at the start.
    const TRun starts = RunTool({"--set", dir.filePath("fold.tsv"), "--seed", "3", "--count", "50",
                                 "--starts-with", "WEISS", "--format", "tsv"});
    QCOMPARE(starts.ExitCode, 0);
    QCOMPARE(Lines(starts.Out).size(), 50);
    for (const QByteArray& line : Lines(starts.Out)) {
        QVERIFY2(line.startsWith("Weiß"), line.constData());
    }
    // The same at the other end: "ẞa" folds to "ssa", so a three-letter filter meets a two-letter
    // ending.
    const TRun ends = RunTool({"--set", dir.filePath("fold.tsv"), "--seed", "3", "--count", "50",
                               "--ends-with", "SSA", "--format", "tsv"});
    QCOMPARE(ends.ExitCode, 0);
    for (const QByteArray& line : Lines(ends.Out)) {
        // The name is cut out first, because the line goes on with the other columns and would not
        // end with it.
        QVERIFY2(line.split('\t')[0].endsWith("ẞa"), line.constData());
    }
}

void TestNameFilters::cannotMatch_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // Added where a row gives the whole message. The other rows give only its beginning, which is
    // enough because the test compares the start of stderr.
    const QString see = "; see 'quorvash-names --help'";
    QTest::addRow("parts 1") << QStringList{"--parts", "1"}
                             << "--parts 1: no name can match, as given names of this set have "
                                "2, 3, 4 or 5 parts" +
                                    see;
    QTest::addRow("parts 6") << QStringList{"--parts", "6"} << "--parts 6: no name can match";
    QTest::addRow("house parts 3")
        << QStringList{"--kind", "house", "--parts", "3"}
        << "--parts 3: no name can match, as houses of this set have 2 parts" + see;
    // The 2 to 5 parts of a given name plus the 2 of a house make 4 to 7, so 3 falls just below.
    QTest::addRow("full parts 3")
        << QStringList{"--kind", "full", "--parts", "3"}
        << "--parts 3: no name can match, as full names of this set have 4, 5, 6 or 7 parts" + see;
    QTest::addRow("length too long") << QStringList{"--length", "100-200"}
                                     << "--length 100-200: no name can match, as given names of "
                                        "this set have 3 to 26 letters" +
                                            see;
    QTest::addRow("length too short")
        << QStringList{"--length", "2"} << "--length 2: no name can match";
    QTest::addRow("starts-with no element") << QStringList{"--starts-with", "zq"}
                                            << "--starts-with 'zq': no name can match, as no run "
                                               "of this set's elements starts so" +
                                                   see;
    QTest::addRow("starts-with past a separator")
        << QStringList{"--starts-with", "Ela- "} << "--starts-with 'Ela- ': no name can match";
    QTest::addRow("ends-with") << QStringList{"--ends-with", "xz"}
                               << "--ends-with 'xz': no name can match";
    // The control characters must come back as visible \x escapes, never as raw bytes that a
    // terminal would obey.
    QTest::addRow("hostile text") << QStringList{"--starts-with", "\x1b]0;pwned\x07\x1b[2J"}
                                  << R"(--starts-with '\x1b]0;pwned\x07\x1b[2J': no name)";
    // Only the first 40 of the 100,000 characters may be echoed, followed by dots.
    QTest::addRow("huge text") << QStringList{"--ends-with", QString(100'000, 'a')}
                               << "--ends-with '" + QString(40, 'a') + "'...: no name can match";
    // Each option alone could be met: there are names of two parts, and 14 to 20 lies within 3 to
    // 26 letters. So the message has to name both, and it puts --length first although --parts was
    // given first.
    QTest::addRow("together") << QStringList{"--parts", "2", "--length", "14-20"}
                              << "--length and --parts: no name can match, as no pattern of "
                                 "given names meets them together" +
                                     see;
    // The hyphen at the end calls for a third element, which a name of two parts does not have.
    QTest::addRow("together with a start")
        << QStringList{"--parts", "2", "--starts-with", "Ela-dal-"}
        << "--starts-with and --parts: no name can match";
    // "star" is a word of the built-in meanings, so the error must be about the ending and not the
    // meaning.
    QTest::addRow("meaning's word, then a filter")
        << QStringList{"--meaning", "star", "--ends-with", "qq"} << "--ends-with 'qq'";
}

// Exit status 2 and one line, before any draw: stdout stays empty, and a search would have
// ended in status 1.
void TestNameFilters::cannotMatch() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const TRun run = RunTool(args + QStringList{"--seed", "1", "--count", "3"});
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QVERIFY2(run.Err.startsWith(("quorvash-names: " + error).toUtf8()), run.Err.constData());
    QCOMPARE(run.Err.count('\n'), 1);
    // Bounds the whole message for the row with the huge text, in case the text is echoed anywhere
    // else in it.
    QVERIFY2(run.Err.size() < 400, "the message echoes no long text");
    QVERIFY(!run.Err.contains('\x1b') && !run.Err.contains('\x07'));
}

// Filters each met by some name of a pattern but never together end after a bounded search.
void TestNameFilters::searchEndsWhenFiltersNeverMeet() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Lengths of P S: 2 (X-c) or 6 (Bbbbb-c); only X starts with x.
    WriteFile(dir.filePath("apart.tsv"),
              "prefix\t0\tX\t(x)\nprefix\t1\tBbbbb\t(b)\nsuffix\t0\t-c\t(c)\n");
    // With X as the only prefix a name has one letter per part, so at most 5. A second prefix
    // Bbbbb takes it to 8 or more, as in X-c Bbbbb-c. So no name that starts with x has 6 letters,
    // though Bbbbb-c has 6 and X-c starts with x.
    const TRun run = RunTool({"--set", dir.filePath("apart.tsv"), "--seed", "2", "--starts-with",
                              "x", "--length", "6", "--count", "2"});
    // Status 1 marks a search that gave up, as against status 2 for filters refused before any
    // draw.
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Out, QByteArray());
    QCOMPARE(run.Err, QByteArray("quorvash-names: only 0 names that pass --starts-with and "
                                 "--length found, then 10,000,000 draws in a row without one\n"));
}

void TestNameFilters::saidNamesKeepTheirSay_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("args");
    QTest::addRow("meaning, unique, exclude, no repeats")
        << "" << QStringList{"--meaning", "star", "--unique", "--no-repeat-parts"};
    QTest::addRow("full, filters")
        << "wood-elvish"
        << QStringList{"--kind", "full", "--starts-with", "a", "--length", "12-18", "--unique"};
}

// --say with the filters: each line is the one --say prints for that name in the unfiltered
// stream, pronunciation included.
void TestNameFilters::saidNamesKeepTheirSay() {
    QFETCH(QString, set);
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr quint32 kSeed = 2024;
    // Must be large enough for 30 names to pass the filters of each row, as the expected lines are
    // picked from these draws.
    constexpr std::size_t kDrawn = 20'000;
    QStringList common{"--seed", QString::number(kSeed), "--format", "tsv", "--say"};
    const TElementSet loaded =
        set.isEmpty() ? BuiltInSet() : LoadElementSet(SetPath(set, dir).toStdString());
    if (!set.isEmpty()) {
        common << "--set" << SetPath(set, dir);
    }
    // The kind moves from args to common because the unfiltered run needs it too. Without it that
    // run would print given names. A row that gives --kind must give "full", the one value removed
    // here.
    const bool full = args.contains("--kind");
    if (full) {
        common << "--kind"
               << "full";
        args.removeAll("--kind");
        args.removeAll("full");
    }
    const TNameKind kind = full ? TNameKind::Full : TNameKind::Given;
    const TRun all = RunTool(common + QStringList{"--count", QString::number(kDrawn)});
    QCOMPARE(all.ExitCode, 0);
    const QList<QByteArray> allLines = Lines(all.Out);
    QCOMPARE(allLines.size(), qsizetype{kDrawn});
    const std::vector<TDrawn> stream = Stream(loaded, kind, TGender::Any, kSeed, kDrawn);
    // Checks that the tool's unfiltered lines and the stream built here begin with the same name,
    // before indices into one are used on the other.
    QCOMPARE(allLines[0].split('\t')[0], stream[0].Name);

    const QString excludeFile = dir.filePath("used.txt");
    // Excludes the first name the filters would let through, so the exclusion is sure to change
    // the result and not just name something never printed.
    WriteFile(excludeFile, stream[Kept(stream, Asked(args, {}), kind, loaded, 1)[0]].Name + '\n');
    args << "--exclude" << excludeFile;
    const std::vector<std::size_t> kept = Kept(stream, Asked(args, excludeFile), kind, loaded, 30);
    QCOMPARE(kept.size(), std::size_t{30});
    const TRun run = RunTool(common + args + QStringList{"--count", "30"});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), 30);
    for (int i = 0; i < 30; ++i) {
        // The unfiltered run prints one line for each draw, so a draw's index is also its line
        // number. Whole lines are compared, not just the names.
        QCOMPARE(lines[i], allLines[static_cast<qsizetype>(kept[i])]);
    }
}

void TestNameFilters::plainNamesMeetTheFilters_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("start"); // what the printed names start with, in any case
    QTest::addColumn<QString>("end");
    // Drawn as "-hel'Nyl -toren-aeth": no drawn name starts with "hel" or "hela".
    QTest::addRow("start past a hyphen and an apostrophe")
        << QStringList{"--starts-with", "hel"} << "hel"
        << "";
    // The filter is in capitals and the expected start in lower case, as the test lower-cases the
    // printed names before it compares.
    QTest::addRow("start across the apostrophe") << QStringList{"--starts-with", "HELA"} << "hela"
                                                 << "";
    // In "-toren-aeth" the text "naeth" spans the hyphen: the n ends one element and "aeth" is the
    // next.
    QTest::addRow("end across a hyphen") << QStringList{"--ends-with", "naeth"} << ""
                                         << "naeth";
    // Drawn as "Thia-e Faeruial" and so on.
    QTest::addRow("full name, start across the hyphen and the space")
        << QStringList{"--kind", "full", "--starts-with", "thiae "} << "thiae "
        << "";
    QTest::addRow("with length and parts")
        << QStringList{"--starts-with", "hel", "--length", "10-14", "--parts", "4"} << "hel"
        << "";
}

// With --plain the filters see the printed, plain names: the same names, in the same order,
// as the unfiltered --plain output's that meet them.
void TestNameFilters::plainNamesMeetTheFilters() {
    QFETCH(QStringList, args);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QStringList common{"--plain", "--seed", "1", "--format", "tsv"};
    const TRun run = RunTool(common + args + QStringList{"--count", "5"});
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), 5);

    // The unfiltered run takes over the kind alone. The other filters are applied to its lines
    // further down.
    QStringList kindArgs;
    if (const qsizetype k = args.indexOf("--kind"); k >= 0) {
        kindArgs << args[k] << args[k + 1];
    }
    const TRun all = RunTool(common + kindArgs + QStringList{"--count", "200000"});
    QCOMPARE(all.ExitCode, 0);
    const qsizetype l = args.indexOf("--length");
    const qsizetype p = args.indexOf("--parts");
    QList<QByteArray> expected;
    for (const QByteArray& line : Lines(all.Out)) {
        const QList<QByteArray> fields = line.split('\t');
        const QString name = QString::fromUtf8(fields[0]).toLower();
        // Plain names have no hyphens or apostrophes, so dropping the spaces leaves the letters.
        // The copy is needed because remove changes the string it is called on, and name is used
        // again.
        const qsizetype letters = QString(name).remove(' ').size();
        // An index below 0 means the option was not given, and its condition then holds. The
        // length must be written as a range: "10-14" gives 10 and 14, while a single number would
        // have no second section.
        const bool kept = name.startsWith(start) && name.endsWith(end) &&
                          (l < 0 || (letters >= args[l + 1].section('-', 0, 0).toInt() &&
                                     letters <= args[l + 1].section('-', 1, 1).toInt())) &&
                          (p < 0 || fields[3] == "4"); // pattern 4 has four parts
        if (kept && expected.size() < 5) {
            expected << line;
        }
    }
    // Compares whole lines in order, so the other columns must also match those of the unfiltered
    // run.
    QCOMPARE(lines, expected);
}

void TestNameFilters::plainNamesCannotMatch_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // Every drawn name has hyphens, and many start with one; no plain name has either.
    QTest::addRow("a hyphen first")
        << QStringList{"--starts-with", "-hel"} << "--starts-with '-hel': no name can match";
    // Only the option's name is expected at the start here. That the filter is refused as
    // impossible is checked by the separate search for "no name can match".
    QTest::addRow("an apostrophe inside")
        << QStringList{"--starts-with", "hel'n"} << "--starts-with";
    QTest::addRow("a hyphen last") << QStringList{"--ends-with", "-aeth"} << "--ends-with";
}

// Refused at once, as a filter no drawn name could meet is, not after ten million draws.
void TestNameFilters::plainNamesCannotMatch() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const TRun run = RunTool(QStringList{"--plain", "--seed", "1", "--count", "3"} + args);
    // Status 2 and an empty stdout show that the filter was refused up front; a search that gives
    // up ends with status 1.
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QVERIFY2(run.Err.startsWith(("quorvash-names: " + error).toUtf8()), run.Err.constData());
    QVERIFY2(run.Err.contains("no name can match"), run.Err.constData());
}

QTEST_GUILESS_MAIN(TestNameFilters)
#include "tst_namefilters.moc"
