// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names run as a process: its output against the library's own composition, its
// formats, reproducibility, bad input, write errors and a closed pipe.
#include "OneLine.h"
#include "TestFiles.h"
#include "ToolRun.h"
#include "Version.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvash;

namespace {

// Runs the command-line tool as its own process and hands back its exit code, standard output and
// standard error, as a user at a shell would get them. Most tests then compose the expected names
// in-process from the same seed (LibraryTsv, LibraryKindTsv, SetTsv) and compare the two lists
// line by line, so order counts as much as content. With no `stdoutFile` the output comes back in
// the result; a path sends it there, which is how a full device is tried. A test that guards
// against an endless wait passes a shorter `waitMs` than the two minutes here.
TRun RunTool(const QStringList& args, const QString& stdoutFile = {},
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
             int waitMs = 120'000) {
    return RunProcess(QStringLiteral(QUORVASH_NAMES_PATH), args, stdoutFile, env, waitMs);
}

// Whether a user other than the owner may run `program`: it and every folder above it
// executable by others.
bool OthersMayRun(const QString& program) {
    // One missing execute bit is enough to answer no: a user who may not search one of the folders
    // cannot reach the program, whatever the program's own mode says.
    QFileInfo info(program);
    if (!info.permission(QFileDevice::ExeOther)) {
        return false;
    }
    // Climbs one folder a turn and stops on reaching the root, which is not looked at: for
    // /usr/bin/x it tests /usr/bin, then /usr.
    for (QDir dir = info.absoluteDir(); !dir.isRoot(); dir.cdUp()) {
        if (!QFileInfo(dir.absolutePath()).permission(QFileDevice::ExeOther)) {
            return false;
        }
    }
    return true;
}

// Whether every space-separated word of `words` is a whole word of `meaning` ignoring case, a
// word ending in "*" a word's start: the --meaning rule, written as regular expressions.
bool HasMeaningWords(const QByteArray& meaning, const QString& words) {
    // Each word is searched for in the whole meaning by itself, so the words may come in any order
    // and from different elements: "son moon" matches "(Crown)(Son) (Moon)". With no words at all
    // the loop does not run and the answer is true.
    for (QString word : words.split(' ', Qt::SkipEmptyParts)) {
        const bool stem = word.endsWith('*');
        // The star is only a mark and must go before the word is escaped, or it would be looked
        // for as a literal "*". chop(0) leaves an ordinary word as it is.
        word.chop(stem ? 1 : 0);
        // A word has to begin at the start of the text or after something that is no ASCII letter
        // or digit: "ale" is not found in "(Tale)", because a T stands before it. The right-hand
        // boundary is dropped for a stem, so "star*" matches "(Starlight)" while "star" does not.
        // Escaping keeps signs such as ")" literal.
        const QRegularExpression re("(^|[^A-Za-z0-9])" + QRegularExpression::escape(word) +
                                        (stem ? "" : "($|[^A-Za-z0-9])"),
                                    QRegularExpression::CaseInsensitiveOption);
        // Latin-1 turns each byte into one character, so the bytes of a non-ASCII letter count as
        // boundaries here, the class above naming ASCII letters and digits alone.
        if (!re.match(QString::fromLatin1(meaning)).hasMatch()) {
            return false;
        }
    }
    return true;
}

// The tsv line the tool prints for an entry of --kind or --gender, from the generator's own
// joins (FullNames.h).
QByteArray KindTsv(const TNameEntry& e) {
    // A house has no gender even when one was asked for, so its last column stays empty, just as
    // it does when any gender will do.
    const bool house = e.Kind == TNameKind::House;
    // Nine columns in a fixed order: name, meaning, script, pattern, given name, house, house
    // meaning, gloss, gender. Other tests pick them by index, such as [4] for the given name and
    // [7] for the gloss, so a column added in the middle would shift those indexes.
    return B(ShownName(e)) + '\t' + B(ShownMeaning(e)) + '\t' + B(ShownScript(e)) + '\t' +
           QByteArray::number(e.Pattern) + '\t' + B(e.NameText) + '\t' + B(e.HouseText) + '\t' +
           B(e.HouseMeaningText) + '\t' + B(e.GlossText) + '\t' +
           (house || e.Gender == TGender::Any ? QByteArray() : B(GenderWord(e.Gender)));
}

// The generator's names of the options from `seed` (TNameDraws), as the tool's tsv lines,
// filtered as --meaning, --unique and --exclude say.
QList<QByteArray> LibraryKindTsv(std::uint32_t seed, int count, TNameOptions options,
                                 const QString& meaning = {}, bool unique = false,
                                 const std::set<QByteArray>& excluded = {}) {
    // The draws are prepared from the built-in set, so these lines can be compared only with runs
    // that use that set. The options decide which rows may be drawn.
    const TNameDraws draws(BuiltInSet(), options);
    TRandomSource source;
    // The seed is the whole starting state. Each Compose call moves the source on, so a line
    // depends on every draw before it, those that were skipped included.
    source.SetState(seed);
    TNameEntry e;
    std::set<QByteArray> printed;
    QList<QByteArray> lines;
    // Counts the lines kept, not the draws made. Nothing bounds the number of draws, so a filter
    // that no name can pass would keep this loop going for ever; callers must choose words and
    // counts the set can meet.
    while (lines.size() < count) {
        draws.Compose(source, e);
        if (!meaning.isEmpty() && !HasMeaningWords(B(ShownMeaning(e)), meaning)) {
            continue;
        }
        // The name as printed, house included for a full name, is what uniqueness and exclusion
        // look at. Two full names with one given name but different houses are therefore different
        // names here.
        const QByteArray name = B(ShownName(e));
        // The order of these tests matters for `printed`: the name is inserted only after the
        // meaning and exclusion tests have let it through. For a full name, a listed given name is
        // enough to skip it with whatever house it was drawn.
        if (excluded.count(name) ||
            (options.Kind == TNameKind::Full && excluded.count(B(e.NameText))) ||
            (unique && !printed.insert(name).second)) {
            continue;
        }
        lines.append(KindTsv(e));
    }
    return lines;
}

// The gloss the house's meanings make: each element's first meaning, its spaces, hyphens and
// apostrophes out, in lower case, joined, the first letter upper case.
QByteArray GlossOf(const QByteArray& houseMeaning) {
    // For "(Star)(Haven)" the split at "(" gives "", "Star)" and "Haven)". The empty first piece
    // is skipped, the others become "star" and "haven", and the capital put on at the end makes
    // "Starhaven".
    QByteArray gloss;
    for (const QByteArray& group : houseMeaning.split('(')) {
        if (group.isEmpty()) {
            continue;
        }
        QByteArray word = group;
        // Cutting at each of the four marks in turn leaves what stands before the earliest of
        // them, whatever their order in the text: "Spear, pike)" loses its bracket, then
        // everything from the comma on, and "Spear" remains.
        for (const char end : {')', ',', '/', ';'}) {
            if (word.contains(end)) {
                word.truncate(word.indexOf(end));
            }
        }
        // Done after the cut, so only the first meaning's own spaces, hyphens and apostrophes are
        // squeezed out and its words run together.
        word.replace(" ", "").replace("-", "").replace("'", "");
        gloss += word.toLower();
    }
    if (!gloss.isEmpty()) {
        // Only the first letter of the whole gloss is raised; later elements stay in lower case.
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which a plain char may hold.
        gloss[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(gloss[0])));
    }
    return gloss;
}

// The names the library composes from `seed`, as the tool's tsv lines; with `unique`, each
// name once; never a name in `excluded`.
QList<QByteArray> LibraryTsv(std::uint32_t seed, int count, const char* meaningWord = nullptr,
                             bool unique = false, std::set<QByteArray> excluded = {}) {
    // The counterpart of LibraryKindTsv for runs without --kind or --gender: it goes through
    // ComposeName over the built-in set and makes four columns instead of nine.
    TRandomSource source;
    source.SetState(seed);
    TNameEntry e;
    QList<QByteArray> lines;
    while (lines.size() < count) {
        ComposeName(source, e);
        if (meaningWord && !HasMeaningWords(B(e.MeaningText), meaningWord)) {
            continue;
        }
        // `excluded` is this function's own copy and does two jobs. It starts as the caller's
        // list, and with `unique` every name kept is added to it, so a second draw of the same
        // name is turned away by the same lookup. Passing it by reference would let one call's
        // names leak into the next.
        if (excluded.count(B(e.NameText)) || (unique && !excluded.insert(B(e.NameText)).second)) {
            continue;
        }
        // Name, meaning, script and pattern, the order in which callers index the split line: [0]
        // is compared with exclusion lists and [1] with the --meaning words.
        lines.append(B(e.NameText) + '\t' + B(e.MeaningText) + '\t' + B(e.ScriptText) + '\t' +
                     QByteArray::number(e.Pattern));
    }
    return lines;
}

} // namespace

// Qt Test calls each private slot as a test, in the order declared, and takes the rows for a slot
// from the slot of the same name with "_data" after it. The class has no fields: a test that needs
// files makes its own temporary folder, so no test depends on what another has left behind.
class TestQuorvashNames : public QObject {
    Q_OBJECT

private slots:
    void kindsExact_data();
    void kindsExact();
    void feminineRowsOverManySeeds();
    void kindFormatsAgree();
    void kindsMatchTheLibrary_data();
    void kindsMatchTheLibrary();
    void kindsReplay();
    void elementsLoadBackWhole();
    void tsvMatchesTheLibrary_data();
    void tsvMatchesTheLibrary();
    void textFormat();
    void jsonFormat();
    void defaultIsTheBatchOfNow();
    void atAndSeedAgree_data();
    void atAndSeedAgree();
    void countContinuesTheBatch();
    void elementsInEveryFormat();
    void meaningFilter_data();
    void meaningFilter();
    void elementsMeaningFilter();
    void helpAndVersion();
    void badInput_data();
    void badInput();
    void writeErrorIsReported_data();
    void writeErrorIsReported();
    void closedPipeEndsQuietly();
    void uniqueNeverRepeats_data();
    void uniqueNeverRepeats();
    void excludeFiles_data();
    void excludeFiles();
    void excludeInAnyCase();
    void excludePipes_data();
    void excludePipes();
    void badExcludeFile_data();
    void badExcludeFile();
    void setsMatchTheLibrary_data();
    void setsMatchTheLibrary();
    void builtInSetByNameIsTheBuiltIn();
    void elementsOfASetLoadBack();
    void listSets();
    void badSet_data();
    void badSet();
    void hostileSetText_data();
    void hostileSetText();
    void hostileSetListing();
    void uniqueNearTheLimit_data();
    void uniqueNearTheLimit();
};

// A seed is a millisecond of the day. 03:25:45 is 3 * 3600 + 25 * 60 + 45 = 12,345 seconds, so
// 03:25:45.678 is seed 12345678, and 86,399,999 is the last one before midnight. The first and
// last values are there for the ends of the range.
void TestQuorvashNames::tsvMatchesTheLibrary_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addRow("midnight") << 0u << 30'000;
    QTest::addRow("03:25:45.678") << 12'345'678u << 30'000;
    QTest::addRow("last ms") << 86'399'999u << 30'000;
    QTest::addRow("afternoon") << 54'321'987u << 5;
}

// The tool composes over its own fast buffers; every name must be the library's, in order.
void TestQuorvashNames::tsvMatchesTheLibrary() {
    QFETCH(quint32, seed);
    QFETCH(int, count);
    const TRun run = RunTool(
        {"--seed", QString::number(seed), "--count", QString::number(count), "--format", "tsv"});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    const QList<QByteArray> lines = Lines(run.Out);
    const QList<QByteArray> expected = LibraryTsv(seed, count);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        // Compared by hand rather than by QCOMPARE so that the failure gives the index and both
        // lines; with thousands of lines the first that differs is what one needs to see.
        if (lines[i] != expected[i]) {
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\", expected \"%3\"")
                                 .arg(i)
                                 .arg(QString::fromLatin1(lines[i]))
                                 .arg(QString::fromLatin1(expected[i]))));
        }
        const QList<QByteArray> columns = lines[i].split('\t');
        QCOMPARE(columns.size(), 4);
        // These are comparisons of bytes in dictionary order, in which "12" also lies between "1"
        // and "4". The size test is what limits the column to a single digit from 1 to 4.
        QVERIFY(columns[3] >= "1" && columns[3] <= "4" && columns[3].size() == 1);
    }
}

void TestQuorvashNames::textFormat() {
    const TRun run = RunTool({"--seed", "12345678", "--count", "200"});
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    const QList<QByteArray> expected = LibraryTsv(12'345'678, 200);
    QCOMPARE(lines.size(), 200);
    // A literal line, because the loop below shows only that the tool and the library agree, which
    // they would still do if both changed together. The name has 14 characters, so 16 spaces fill
    // its column of 30 and two more separate it from the meanings.
    QCOMPARE(lines[0], QByteArray("Lia-auna-ilvae                  (Joy)(Autumn)(Starlight)"));
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = expected[i].split('\t');
        // The name in a column as wide as the longest name (30), two spaces, the meanings.
        QCOMPARE(lines[i], fields[0].leftJustified(30, ' ') + "  " + fields[1]);
    }
}

void TestQuorvashNames::jsonFormat() {
    const TRun run = RunTool({"--seed", "777", "--count", "500", "--format", "json"});
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    const QList<QByteArray> expected = LibraryTsv(777, 500);
    QCOMPARE(lines.size(), 500);
    for (int i = 0; i < lines.size(); ++i) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject o = doc.object();
        // QJsonObject hands its keys back sorted, so this checks that exactly these four are there
        // and says nothing of their order in the line. The house and gender keys must be absent
        // when neither --kind nor --gender is given.
        QCOMPARE(o.keys(), (QStringList{"meaning", "name", "pattern", "script"}));
        const QList<QByteArray> f = expected[i].split('\t');
        QCOMPARE(o["name"].toString().toLatin1(), f[0]);
        QCOMPARE(o["meaning"].toString().toLatin1(), f[1]);
        QCOMPARE(o["script"].toString().toLatin1(), f[2]);
        // toInt() on a value that is no number gives 0, so the type is checked first; a pattern
        // written as a string would otherwise fail with a puzzling 0.
        QVERIFY(o["pattern"].isDouble());
        QCOMPARE(QByteArray::number(o["pattern"].toInt()), f[3]);
    }
}

// Without --seed the batch is the one of the current UTC millisecond: it must be the library's
// batch for some millisecond between just before and just after the run.
void TestQuorvashNames::defaultIsTheBatchOfNow() {
    // A new attempt is made only when the day turned over during the run. Any other outcome is
    // settled in the first pass, by a match or by the failure at the end of the loop body.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The clock is read on both sides of the run because the tool reads its own somewhere in
        // between, at a millisecond the test cannot know.
        const std::uint32_t before = TRandomSource::SystemClock();
        const TRun run = RunTool({"--format", "tsv"});
        const std::uint32_t after = TRandomSource::SystemClock();
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(Lines(run.Out).size(), 5);
        // The clock starts again from 0 at midnight. A run from 86,399,990 to 40 would leave the
        // search below with an empty range and fail for no reason.
        if (after < before) {
            continue; // straddled midnight
        }
        // Both ends are included, since the tool may have read its clock in the same millisecond
        // as either reading here. Composing five names for each candidate is cheap.
        for (std::uint32_t ms = before; ms <= after; ++ms) {
            if (LibraryTsv(ms, 5) == Lines(run.Out)) {
                return;
            }
        }
        QFAIL("the default batch is no batch of the run's milliseconds");
    }
}

void TestQuorvashNames::atAndSeedAgree_data() {
    // Each time is paired with the seed it stands for. A time without milliseconds means .000, so
    // 03:25:45 is 12345000 and not 12345678. The seed with leading zeros has more digits than any
    // 64-bit number, yet its value is in range and it must be accepted: the value decides, not the
    // length.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("seed");
    QTest::addRow("with ms") << "03:25:45.678"
                             << "12345678";
    QTest::addRow("without ms") << "03:25:45"
                                << "12345000";
    QTest::addRow("midnight") << "00:00:00.000"
                              << "0";
    QTest::addRow("last ms") << "23:59:59.999"
                             << "86399999";
    QTest::addRow("leading zeros") << "03:25:45.678"
                                   << "000000000000000000000012345678";
}

void TestQuorvashNames::atAndSeedAgree() {
    QFETCH(QString, at);
    QFETCH(QString, seed);
    const TRun byAt = RunTool({"--at", at, "--format", "tsv", "--count", "50"});
    // The same options written with "=" instead of a space, so this test covers both spellings of
    // an option with a value.
    const TRun bySeed = RunTool({"--seed=" + seed, "--format=tsv", "--count=50"});
    QCOMPARE(byAt.ExitCode, 0);
    QCOMPARE(bySeed.ExitCode, 0);
    QCOMPARE(byAt.Out, bySeed.Out);
    // toUInt() reads base 10 by default, so leading zeros do not make the seed octal. This line
    // ties both runs to the library; the one above would hold even if they were wrong in the same
    // way.
    QCOMPARE(Lines(bySeed.Out), LibraryTsv(seed.toUInt(), 50));
}

// A larger count goes on from the batch and does not draw another one. Someone who has seen the
// five default names can ask for 17 from the same seed and find those five at the top.
void TestQuorvashNames::countContinuesTheBatch() {
    const TRun batch = RunTool({"--seed", "4242"});
    const TRun more = RunTool({"--seed", "4242", "--count", "17"});
    QCOMPARE(batch.ExitCode, 0);
    QCOMPARE(more.ExitCode, 0);
    QCOMPARE(Lines(batch.Out).size(), 5);
    QCOMPARE(Lines(more.Out).size(), 17);
    QCOMPARE(Lines(more.Out).mid(0, 5), Lines(batch.Out));
}

void TestQuorvashNames::elementsInEveryFormat() {
    const TRun json = RunTool({"--elements", "--format", "json"});
    QCOMPARE(json.ExitCode, 0);
    // The name tables first, then the house tables.
    const std::size_t houseRows =
        BuiltInSet().HousePrefixes.size() + BuiltInSet().HouseSuffixes.size();
    // Guards the counts that follow: with empty house tables, 200 + 0 lines would pass without a
    // single house row having been listed.
    QVERIFY(houseRows > 0);
    const QList<QByteArray> lines = Lines(json.Out);
    QCOMPARE(lines.size(), 200 + qsizetype(houseRows));
    for (int i = 0; i < 200; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        QStringList keys = o.keys();
        // "tags" and "say" stand only on rows that have them, so they are taken out before the
        // keys every row must have are compared.
        keys.removeAll("tags");
        keys.removeAll("say");
        QCOMPARE(keys, (QStringList{"meaning", "row", "spellings", "table"}));
        const bool prefix = i < 100;
        const int row = i % 100;
        QCOMPARE(o["table"].toString(),
                 prefix ? QStringLiteral("prefix") : QStringLiteral("suffix"));
        QCOMPARE(o["row"].toInt(), row);
        const QJsonArray spellings = o["spellings"].toArray();
        if (prefix) {
            // A prefix has one spelling, yet it is listed as an array of one, so a reader can
            // handle prefix and suffix rows alike.
            QCOMPARE(spellings.size(), 1);
            QCOMPARE(spellings[0].toString().toLatin1(), B(kPrefixTable[row].Spelling));
            QCOMPARE(o["meaning"].toString().toLatin1(), B(kPrefixTable[row].Meaning));
        } else {
            const TSuffixRow& r = kSuffixTable[row];
            QCOMPARE(spellings.size(), int{r.Count});
            for (int v = 0; v < r.Count; ++v) {
                QCOMPARE(spellings[v].toString().toLatin1(), B(r.Spellings[v]));
            }
            QCOMPARE(o["meaning"].toString().toLatin1(), B(r.Meaning));
        }
    }

    const TRun tsv = RunTool({"--elements", "--format", "tsv"});
    QCOMPARE(tsv.ExitCode, 0);
    const QList<QByteArray> rows = Lines(tsv.Out);
    QCOMPARE(rows.size(), 200 + qsizetype(houseRows));
    // Only the start is compared, because a row may carry further columns after its meaning, such
    // as its tags.
    QVERIFY(rows[0].startsWith("prefix\t0\t" + B(kPrefixTable[0].Spelling) + '\t' +
                               B(kPrefixTable[0].Meaning)));
    // Looked up by its first spelling, not by a fixed row number, so the test still holds when
    // rows are moved. If the row were gone, the search would give the table's end, a row number
    // the listing does not have, and the check below would fail.
    const auto heal = std::find_if(kSuffixTable.begin(), kSuffixTable.end(),
                                   [](const TSuffixRow& r) { return r.Spellings[0] == "-thal"; });
    // "-ethal" stands twice among this row's four outcomes and must be listed twice: collapsing
    // repeats would change the row when the listing is loaded as a set again.
    const QByteArray healRow = "suffix\t" + QByteArray::number(heal - kSuffixTable.begin()) +
                               "\t-thal -tha -ethal -ethal\t(Heal, healer)";
    QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const QByteArray& r) {
        // The rest of the line has to be nothing or begin with a tab, so a longer meaning that
        // merely starts the same way is not accepted, while added columns are.
        return r == healRow || r.startsWith(healRow + '\t');
    }));

    const TRun text = RunTool({"--elements"});
    QCOMPARE(text.ExitCode, 0);
    const QList<QByteArray> textRows = Lines(text.Out);
    QCOMPARE(textRows.size(), 200 + qsizetype(houseRows));
    // Table name, row number of one or two digits, two spaces, the spellings, then one bracketed
    // meaning with no brackets inside it, and after that the tags if there are any. The first
    // spelling may lack a hyphen, as a prefix does; further ones must begin with one.
    const QRegularExpression form(QStringLiteral(
        R"(^(prefix|suffix|house-prefix|house-suffix) +\d{1,2}  (-?[A-Za-z]+)( -[a-z]+)* +)"
        R"(\([^()]*\)( +(f|m|given|house)( (f|m|given|house))*)?$)"));
    for (const QByteArray& row : textRows) {
        QVERIFY2(form.match(QString::fromLatin1(row)).hasMatch(), row.constData());
    }
    // The meanings line up in one column.
    const auto column = textRows[0].indexOf('(');
    // A byte offset serves as a column here, because the form checked above allows only ASCII
    // before the bracket.
    QVERIFY(std::all_of(textRows.begin(), textRows.end(),
                        [&](const QByteArray& r) { return r.indexOf('(') == column; }));
}

void TestQuorvashNames::kindsExact_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("want");
    // Seed 12345678, the built-in elvish set. Checked by hand against --elements: for f, Lor
    // (Memory), -astae (Arrow) and -ilvae (Starlight) are untagged rows; for m, Kyr (Crown)
    // and -ion (Son) are tagged m, -auna (Autumn) untagged; no row tagged house. The houses
    // are house-table rows: Elen (Star) and lond (Haven), gloss Starhaven; Gil (Spark) and
    // glin (Gleam); Rhyn (Rain) and ros (Spray). Each house is one capitalised word.
    QTest::addRow("given f") << QStringList{"--gender", "f"}
                             << QByteArray("Lor-astae-ilvae\t(Memory)(Arrow)(Starlight)\tLor astae "
                                           "ilvae\t2\tLor-astae-ilvae\t\t\t\tf");
    QTest::addRow("given m") << QStringList{"--gender", "m"}
                             << QByteArray("Kyr-auna-ion\t(Crown)(Autumn)(Son)\tKyr auna "
                                           "ion\t2\tKyr-auna-ion\t\t\t\tm");
    QTest::addRow("given any, extended")
        << QStringList{"--kind", "given"}
        << QByteArray("Lia-auna-ilvae\t(Joy)(Autumn)(Starlight)\tLia auna "
                      "ilvae\t2\tLia-auna-ilvae\t\t\t\t");
    QTest::addRow("full any") << QStringList{"--kind", "full"}
                              << QByteArray("Lia-auna-ilvae Elenlond\t(Joy)(Autumn)(Starlight) "
                                            "(Star)(Haven)\tLia auna ilvae Elenlond\t2\tLia-auna-"
                                            "ilvae\tElenlond\t(Star)(Haven)\tStarhaven\t");
    QTest::addRow("full f") << QStringList{"--kind", "full", "--gender", "f"}
                            << QByteArray("Lor-astae-ilvae Elenlond\t(Memory)(Arrow)(Starlight) "
                                          "(Star)(Haven)\tLor astae ilvae Elenlond\t2\tLor-astae-"
                                          "ilvae\tElenlond\t(Star)(Haven)\tStarhaven\tf");
    QTest::addRow("full m") << QStringList{"--kind", "full", "--gender", "m"}
                            << QByteArray("Kyr-auna-ion Gilglin\t(Crown)(Autumn)(Son) "
                                          "(Spark)(Gleam)\tKyr auna ion Gilglin\t2\tKyr-auna-"
                                          "ion\tGilglin\t(Spark)(Gleam)\tSparkgleam\tm");
    // A house alone still has all nine columns: the pattern is 0 and the given name is empty,
    // while the name and the house hold the same word.
    QTest::addRow("house") << QStringList{"--kind", "house"}
                           << QByteArray("Rhynros\t(Rain)(Spray)\tRhynros\t0\t\tRhynros\t(Rain)("
                                         "Spray)\tRainspray\t");
    // The same line as in the row above: asking for a gender changes neither the draw nor the
    // empty gender column of a house.
    QTest::addRow("house, gender has no part")
        << QStringList{"--kind", "house", "--gender", "m"}
        << QByteArray("Rhynros\t(Rain)(Spray)\tRhynros\t0\t"
                      "\tRhynros\t(Rain)(Spray)\tRainspray\t");
}

// One seed in each kind and gender, exact; the text line of a full name too.
void TestQuorvashNames::kindsExact() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, want);
    const TRun run =
        RunTool(QStringList{"--seed", "12345678", "--count", "1", "--format", "tsv"} + args);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Out, want + '\n');
    // Only the row for a full name of any gender goes on to the text form. Its name has 23
    // characters and 20 spaces follow, so the column is 43 wide, wider than the 30 for given
    // names. The bytes c2 b7 are a middle dot in UTF-8, which sets off the house's gloss.
    if (args == QStringList{"--kind", "full"}) {
        const TRun text = RunTool({"--seed", "12345678", "--count", "1", "--kind", "full"});
        QCOMPARE(text.Out, QByteArray("Lia-auna-ilvae Elenlond") + QByteArray(20, ' ') +
                               "  (Joy)(Autumn)(Starlight) (Star)(Haven) \xc2\xb7 House "
                               "Starhaven\n");
    }
}

// 10,000 seeds through the tool, five full names each for --gender f: every given name's
// elements are spellings of rows tagged f or untagged (and not house) as --elements lists
// them, every gloss is the joined meanings, every house one capitalised word, and the lines
// are the generator's.
void TestQuorvashNames::feminineRowsOverManySeeds() {
    QSet<QByteArray> prefixes;
    QSet<QByteArray> suffixes;
    for (const QByteArray& row : Lines(RunTool({"--elements", "--format", "tsv"}).Out)) {
        const QList<QByteArray> f = row.split('\t');
        // The tags are the fifth column, separated by spaces. An untagged row may end after its
        // meaning, and reading f[4] there would go past the end of the list.
        const QList<QByteArray> tags = f.size() > 4 ? f[4].split(' ') : QList<QByteArray>();
        // A row may be drawn for a feminine given name if it is not kept for houses and is tagged
        // f or at least not tagged m. So "f m", "given" and an untagged row all serve, while "m
        // given" and "house" do not.
        const bool serves =
            !tags.contains("house") && (tags.contains("f") || !(tags.contains("m")));
        if (!serves || (f[0] != "prefix" && f[0] != "suffix")) {
            continue;
        }
        for (const QByteArray& spelling : f[2].split(' ')) {
            (f[0] == "prefix" ? prefixes : suffixes).insert(spelling);
        }
    }
    // With an empty set every later lookup would fail and blame a name, although the listing was
    // at fault.
    QVERIFY(!prefixes.isEmpty() && !suffixes.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out.tsv");
    // One shell starts the tool 10,000 times and the output of all runs goes to a single file.
    // After -c and the script, sh takes the next argument as $0, which brings in the tool's path
    // without quoting it into the script. The largest seed is 9,999 * 8,639 = 86,381,361, still
    // under the limit of 86,399,999. The first failing run ends the loop with status 1.
    const TRun run = RunProcess(
        "/bin/sh",
        {"-c",
         "i=0; while [ $i -lt 10000 ]; do \"$0\" --seed $((i * 8639)) --kind full --gender "
         "f --format tsv || exit 1; i=$((i + 1)); done",
         QStringLiteral(QUORVASH_NAMES_PATH)},
        out, QProcessEnvironment::systemEnvironment(), 600'000);
    QCOMPARE(run.ExitCode, 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = Lines(file.readAll());
    QCOMPARE(lines.size(), 50'000);
    const QRegularExpression houseWord("^[A-Z][a-z]+$");
    for (int i = 0; i < 10'000; ++i) {
        QCOMPARE(lines.mid(qsizetype{5} * i, 5),
                 LibraryKindTsv(std::uint32_t(i) * 8639, 5, {TNameKind::Full, TGender::Feminine}));
    }
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        // All nine columns have to be there before any is read by index below.
        QCOMPARE(f.size(), 9);
        QCOMPARE(f[8], QByteArray("f"));
        QCOMPARE(f[7], GlossOf(f[6]));
        QVERIFY2(houseWord.match(QString::fromLatin1(f[5])).hasMatch(), line.constData());
        QCOMPARE(f[0], f[4] + ' ' + f[5]);
        // The given name's elements: prefixes start a word after a space or an apostrophe,
        // suffixes start at a hyphen.
        QByteArray given = f[4];
        // Every element ends up between bars with a suffix still holding its hyphen, the way the
        // listing spells it. "-b'A -b-b" becomes "|-b|A||-b|-b", and the empty pieces are skipped
        // in the loop. Replacing the hyphens with a bare bar would lose what tells suffixes from
        // prefixes.
        given.replace(' ', '|').replace('\'', '|').replace('-', "|-");
        for (const QByteArray& part : given.split('|')) {
            if (part.isEmpty()) {
                continue;
            }
            QVERIFY2(part.startsWith('-') ? suffixes.contains(part) : prefixes.contains(part),
                     (part + " in " + line).constData());
        }
    }
}

// The same names in text, tsv and json, field by field.
void TestQuorvashNames::kindFormatsAgree() {
    for (const char* kind : {"given", "full", "house"}) {
        const QStringList args{"--seed", "777", "--count", "300", "--kind", kind, "--gender", "m"};
        const QList<QByteArray> tsv = Lines(RunTool(args + QStringList{"--format", "tsv"}).Out);
        const QList<QByteArray> json = Lines(RunTool(args + QStringList{"--format", "json"}).Out);
        const QList<QByteArray> text = Lines(RunTool(args).Out);
        QCOMPARE(tsv.size(), 300);
        QCOMPARE(json.size(), 300);
        QCOMPARE(text.size(), 300);
        // In the order of the tsv columns, so that keys[k] and f[k] are the same field. The two
        // orders have to be kept in step by hand.
        const QStringList keys{"name",  "meaning",       "script",      "pattern", "given",
                               "house", "house_meaning", "house_gloss", "gender"};
        for (int i = 0; i < 300; ++i) {
            const QList<QByteArray> f = tsv[i].split('\t');
            const QJsonObject o = QJsonDocument::fromJson(json[i]).object();
            // Checked on the raw line, because a parsed QJsonObject has lost the order of its
            // keys. The order matters: a JSON line whose first member is not "name" is refused
            // when the file is given back through --exclude.
            QVERIFY2(json[i].startsWith("{\"name\":"), json[i].constData());
            for (int k = 0; k < keys.size(); ++k) {
                const QJsonValue v = o[keys[k]];
                // The pattern comes as a JSON number and the other fields as strings; both are
                // brought to bytes to be compared with the tsv text.
                QCOMPARE(v.isDouble() ? QByteArray::number(v.toInt()) : v.toString().toUtf8(),
                         f[k]);
            }
            // The loop above finds a wrong field; this finds an extra one.
            QCOMPARE(o.keys().size(), keys.size());
            // The width of the name column is taken from the line itself, as the place of the two
            // spaces before the first bracket. The name padded to that width, two spaces and the
            // meaning must then rebuild the line exactly.
            QByteArray shown = f[0].leftJustified(text[i].indexOf("  (")) + "  " + f[1];
            if (QByteArray(kind) != "given") {
                shown += " \xc2\xb7 House " + f[7];
            }
            QCOMPARE(text[i], shown);
        }
    }
}

// `args` is what the tool is given; the other columns say the same thing to the library's filter.
// The two must be changed together, since nothing derives one from the other. The words in
// `meaning` may differ in case from those in `args`, as both sides ignore it.
void TestQuorvashNames::kindsMatchTheLibrary_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<int>("excludeCount"); // the first N names of the batch, given names alone
    const int given = int(TNameKind::Given);
    const int full = int(TNameKind::Full);
    const int house = int(TNameKind::House);
    const int f = int(TGender::Feminine);
    const int m = int(TGender::Masculine);
    const int any = int(TGender::Any);
    QTest::addRow("unique full f") << QStringList{"--unique", "--kind", "full", "--gender", "f"}
                                   << full << f << "" << true << 0;
    QTest::addRow("unique house") << QStringList{"--unique", "--kind", "house"} << house << any
                                  << "" << true << 0;
    QTest::addRow("exclude given names, full m")
        << QStringList{"--kind", "full", "--gender", "m"} << full << m << "" << false << 40;
    QTest::addRow("exclude and unique, given f")
        << QStringList{"--unique", "--gender", "f"} << given << f << "" << true << 40;
    QTest::addRow("tale, not ale")
        << QStringList{"--meaning", "tale", "--gender", "f"} << given << f << "tale" << false << 0;
    QTest::addRow("a word's start, full") << QStringList{"--meaning", "Star*", "--kind", "full"}
                                          << full << any << "star*" << false << 0;
    // One word comes from the given name and the other from the house: the words have to be found
    // in the full name's joined meaning, not in one half of it.
    QTest::addRow("two words, given's and house's")
        << QStringList{"--meaning", "SON moon", "--kind", "full", "--gender", "m"} << full << m
        << "son moon" << false << 0;
    // Unlike --count, --meaning may be given more than once. The words add up, so two options ask
    // the same as one with both words, "moon t*".
    QTest::addRow("two words repeated, house")
        << QStringList{"--meaning", "moon", "--meaning", "t*", "--kind", "house"} << house << any
        << "moon t*" << false << 0;
    QTest::addRow("case, unique, exclude")
        << QStringList{"--meaning", "hEaL", "--unique", "--kind", "full", "--gender", "f"} << full
        << f << "heal" << true << 10;
}

// --unique, --exclude (a listed given name skips its full names) and --meaning's words with
// --kind and --gender: the generator's names, filtered by the rules themselves.
void TestQuorvashNames::kindsMatchTheLibrary() {
    QFETCH(QStringList, args);
    QFETCH(int, kind);
    QFETCH(int, gender);
    QFETCH(QString, meaning);
    QFETCH(bool, unique);
    QFETCH(int, excludeCount);
    const TNameOptions options{TNameKind(kind), TGender(gender)};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::set<QByteArray> excluded;
    // The options common to all rows. Seed 99 and the count of 400 are repeated in the library
    // calls below and must stay the same there.
    QStringList run = args + QStringList{"--seed", "99", "--count", "400", "--format", "tsv"};
    if (excludeCount > 0) {
        // Given names alone: of full names (listed as their given name), of given names as
        // the tool prints them in text; and one full name whole.
        QByteArray list;
        // Drawn as full names with the row's gender, of which only the given name is listed. With
        // kind "full" this tries the rule that a listed given name blocks the name with any house.
        for (const QByteArray& line :
             LibraryKindTsv(99, excludeCount, {TNameKind::Full, options.Gender})) {
            const QByteArray given = line.split('\t')[4];
            excluded.insert(given);
            list += given + '\n';
        }
        // One name as the tool prints it for the row's options, from another seed. For a full name
        // it has its house with it, so both kinds of entry stand in one list.
        const QByteArray fullName = LibraryKindTsv(5, 1, options)[0].split('\t')[0];
        excluded.insert(fullName);
        // This line ends in CR LF and the others in LF, so one file also mixes the two line
        // endings.
        list += fullName + "\r\n";
        WriteFile(dir.filePath("used.txt"), list);
        run += QStringList{"--exclude", dir.filePath("used.txt")};
    }
    const TRun tool = RunTool(run);
    QCOMPARE(tool.ExitCode, 0);
    const QList<QByteArray> lines = Lines(tool.Out);
    const QList<QByteArray> want = LibraryKindTsv(99, 400, options, meaning, unique, excluded);
    QCOMPARE(lines, want);
    // The rules hold in what was printed, and they did leave something out.
    std::set<QByteArray> seen;
    // Checks each rule on the printed lines themselves. The comparison above leans on
    // LibraryKindTsv, and an error in its filters shared with the tool would not show there.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        QVERIFY(meaning.isEmpty() || HasMeaningWords(f[1], meaning));
        QVERIFY(!unique || seen.insert(f[0]).second);
        // Column 4 is the given name. For a house it is empty, which is never in the list, so the
        // test does no harm there.
        QVERIFY(!excluded.count(f[0]) && !excluded.count(f[4]));
    }
    // (400 full names never meet twice: there --unique has nothing to skip.)
    const bool onlyUniqueFull =
        meaning.isEmpty() && excludeCount == 0 && options.Kind == TNameKind::Full;
    // The filtered lines must differ from the plain batch, or the row has tested nothing. The one
    // exception is a row with --unique alone on full names, whose 400 names hold no repeat: there
    // the two lists have to be equal.
    QCOMPARE(lines != LibraryKindTsv(99, 400, options), !onlyUniqueFull);
}

// --elements in tsv and json, loaded back, is the same set: tags, house tables and the
// elements a house has included; and makes the same full names.
void TestQuorvashNames::elementsLoadBackWhole() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("kin.tsv");
    // A small set with one of each thing a listing could lose: a "# house:" count, single and
    // paired tags, an untagged row, rows with two spellings, a meaning with a comma, and a house
    // suffix that begins with an apostrophe.
    WriteFile(own, "# name: Kin\n# house: 3\n"
                   "prefix\t0\tAl\t(Oak)\tf\nprefix\t1\tBor\t(Stone)\tm given\n"
                   "prefix\t2\tCe\t(Sea)\n"
                   "suffix\t0\t-a -ai\t(Song)\tf m\nsuffix\t1\t-rum\t(Hall)\thouse\n"
                   "suffix\t2\t-o\t(Ash)\n"
                   "house-prefix\t0\tDun\t(Hill)\nhouse-suffix\t0\t-gar -gur\t(Spear, pike)\n"
                   "house-suffix\t1\t'ith\t(Moon)\n");
    const TElementSet kin = LoadElementSet(own.toStdString());
    for (const char* format : {"tsv", "json"}) {
        for (const bool builtIn : {true, false}) {
            QStringList args{"--elements", "--format", format};
            if (!builtIn) {
                // Without --set the tool lists its built-in set, so the same loop body covers both
                // sources.
                args += QStringList{"--set", own};
            }
            const TRun listing = RunTool(args);
            QCOMPARE(listing.ExitCode, 0);
            const QString copy = dir.filePath(QStringLiteral("copy.") + format);
            WriteFile(copy, listing.Out);
            const TElementSet back = LoadElementSet(copy.toStdString());
            const TElementSet& want = builtIn ? BuiltInSet() : kin;
            // Table by table, so a failure points at the table that was not carried over.
            QVERIFY(back.Prefixes == want.Prefixes);
            QVERIFY(back.Suffixes == want.Suffixes);
            QVERIFY(back.HousePrefixes == want.HousePrefixes);
            QVERIFY(back.HouseSuffixes == want.HouseSuffixes);
            QCOMPARE(back.HouseElements, want.HouseElements);
            // Equal tables should give equal names, and this shows it from outside: 500 full names
            // made from the copy and from its source, with a gender, so that the tags take part in
            // the draw.
            const QStringList names{"--seed", "5",        "--count", "500",      "--kind",
                                    "full",   "--gender", "f",       "--format", "tsv"};
            const TRun fromCopy = RunTool(names + QStringList{"--set", copy});
            QCOMPARE(fromCopy.ExitCode, 0);
            QCOMPARE(fromCopy.Out,
                     RunTool(builtIn ? names : names + QStringList{"--set", own}).Out);
        }
    }
    // Two sets that both lost a value on loading would still compare equal above. This makes sure
    // the value and the tags were read from the file in the first place.
    QCOMPARE(kin.HouseElements, std::size_t{3});
    QVERIFY(kin.Prefixes[1].Tags != 0 && kin.Suffixes[1].Tags != 0);
}

// The window's replay command, run by a shell: the same batch as --seed.
void TestQuorvashNames::kindsReplay() {
    // The script is run by sh with the tool's path as $0, so a path with spaces stays one word
    // inside the quotes.
    const TRun replay =
        RunProcess("/bin/sh", {"-c", "\"$0\" --at 03:25:45.678 --kind full --gender f",
                               QStringLiteral(QUORVASH_NAMES_PATH)});
    const TRun bySeed = RunTool({"--seed", "12345678", "--kind", "full", "--gender", "f"});
    QCOMPARE(replay.ExitCode, 0);
    QCOMPARE(replay.Out, bySeed.Out);
    QCOMPARE(Lines(replay.Out).size(), 5);
    // Pins the batch to a known name, the one kindsExact has for these options, so that two runs
    // ending in the same wrong batch do not pass.
    QVERIFY(replay.Out.startsWith("Lor-astae-ilvae Elenlond "));
}

void TestQuorvashNames::meaningFilter_data() {
    // `word` goes to the tool as typed, `match` is the same request in lower case for the check.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("match");
    QTest::addRow("star") << "star"
                          << "star";
    QTest::addRow("upper case") << "STAR"
                                << "star";
    QTest::addRow("mixed case") << "HeAl"
                                << "heal";
    QTest::addRow("slash meaning") << "woman"
                                   << "woman";
    QTest::addRow("a word's start") << "Star*"
                                    << "star*";
    QTest::addRow("two words in one argument") << "star heal*"
                                               << "star heal*";
}

// Every name kept has the word in its meanings, and they are the library's first matches.
void TestQuorvashNames::meaningFilter() {
    QFETCH(QString, word);
    QFETCH(QString, match);
    const TRun run =
        RunTool({"--seed", "1000", "--count", "40", "--format", "tsv", "--meaning", word});
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), 40);
    for (const QByteArray& line : lines) {
        QVERIFY2(HasMeaningWords(line.split('\t')[1], match), line.constData());
    }
    // LibraryTsv takes a bare pointer. The temporary array behind it lives until the end of the
    // full expression, which covers the call. Kept in a pointer variable on a line of its own, it
    // would dangle.
    QCOMPARE(lines, LibraryTsv(1000, 40, match.toLatin1().constData()));
}

void TestQuorvashNames::elementsMeaningFilter() {
    const TRun run = RunTool({"--elements", "--format", "tsv", "--meaning", "LIGHT"});
    QCOMPARE(run.ExitCode, 0);
    int expected = 0;
    const TElementSet& set = BuiltInSet();
    // Prefix and suffix rows are different types, so the four tables are walked in two loops of
    // two. Each call adds 1 for a row with the word and 0 for one without.
    for (const auto* table : {&set.Prefixes, &set.HousePrefixes}) {
        for (const TSetPrefix& r : *table) {
            expected += HasMeaningWords(B(r.Meaning), "light");
        }
    }
    for (const auto* table : {&set.Suffixes, &set.HouseSuffixes}) {
        for (const TSetSuffix& r : *table) {
            expected += HasMeaningWords(B(r.Meaning), "light");
        }
    }
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), expected);
    // The count comes from the data, so without a lower bound a set with no such meaning would
    // turn this into a test of an empty listing.
    QVERIFY(expected >= 2);
    for (const QByteArray& line : lines) {
        // Column 3 of an --elements line is the meaning, after table, row and spellings; in a line
        // of names it is column 1.
        QVERIFY(HasMeaningWords(line.split('\t')[3], "light"));
    }
    // The rows kept are the whole listing's own lines, row numbers and all, in either format.
    for (const char* format : {"tsv", "json"}) {
        const QList<QByteArray> all = Lines(RunTool({"--elements", "--format", format}).Out);
        const QList<QByteArray> kept =
            Lines(RunTool({"--elements", "--format", format, "--meaning", "LIGHT"}).Out);
        QCOMPARE(kept.size(), expected);
        for (const QByteArray& line : kept) {
            // A filtered row must be found word for word in the unfiltered listing. If the tool
            // numbered the kept rows afresh, the first one would read row 0 and not be found.
            QVERIFY2(all.contains(line), line.constData());
        }
    }
}

void TestQuorvashNames::helpAndVersion() {
    const TRun help = RunTool({"--help"});
    QCOMPARE(help.ExitCode, 0);
    QCOMPARE(help.Err, QByteArray());
    QVERIFY(help.Out.startsWith("Usage: quorvash-names"));
    // The two numbers are the largest --count and --seed. The messages for values out of range
    // quote the same limits, so the help and the refusals have to agree.
    for (const char* option : {"--at", "--seed", "--count", "--format", "--meaning", "--elements",
                               "--version", "1000000000", "86399999"}) {
        QVERIFY2(help.Out.contains(option), option);
    }
    QCOMPARE(RunTool({"-h"}).Out, help.Out);

    const TRun version = RunTool({"--version"});
    QCOMPARE(version.ExitCode, 0);
    QCOMPARE(version.Out, QByteArray("quorvash-names ") + kVersion + '\n');
}

void TestQuorvashNames::badInput_data() {
    QTest::addColumn<QStringList>("args");
    // A part of the message, not all of it: the wording may change as long as the option or value
    // at fault and the valid form are still there.
    QTest::addColumn<QString>("names"); // what the message must name
    QTest::addRow("unknown option") << QStringList{"--frob"} << "--frob";
    QTest::addRow("short option") << QStringList{"-x"} << "-x";
    QTest::addRow("argument") << QStringList{"names"} << "names";
    QTest::addRow("count without value") << QStringList{"--count"} << "--count N";
    QTest::addRow("seed without value") << QStringList{"--format", "tsv", "--seed"} << "--seed MS";
    QTest::addRow("at without value") << QStringList{"--at"} << "HH:MM:SS";
    QTest::addRow("count not a number") << QStringList{"--count", "ten"} << "'ten'";
    QTest::addRow("count negative") << QStringList{"--count", "-5"} << "'-5'";
    QTest::addRow("count with sign") << QStringList{"--count", "+5"} << "'+5'";
    // 0 and 1000000001 are the nearest values outside the allowed 1 to 1000000000; the seed rows
    // do the same at the upper end with 86400000, a full day of milliseconds.
    QTest::addRow("count 0") << QStringList{"--count", "0"} << "1 to 1000000000";
    QTest::addRow("count past max") << QStringList{"--count", "1000000001"} << "1 to 1000000000";
    QTest::addRow("count huge") << QStringList{"--count", "99999999999999999999999"} << "count";
    // Twenty nines are more than 2^64 - 1, which is 18446744073709551615. The value is still a
    // number, so the message must call it out of range and quote it as typed, not whatever is left
    // after a wrap-around.
    QTest::addRow("seed past 64 bits")
        << QStringList{"--seed", "99999999999999999999"} << "'99999999999999999999': out of range";
    // The value is repeated in the message with its line feed and escape byte written as \x0a and
    // \x1b. Printed raw, they would split the message over two lines and clear the user's screen.
    QTest::addRow("control characters in a value")
        << QStringList{"--count", "1\n2\x1b[2J"} << "'1\\x0a2\\x1b[2J'";
    QTest::addRow("control characters in an option") << QStringList{"--fr\nob"} << "'--fr\\x0aob'";
    QTest::addRow("seed not a number") << QStringList{"--seed", "1e3"} << "0 to 86399999";
    QTest::addRow("seed empty") << QStringList{"--seed="} << "0 to 86399999";
    QTest::addRow("seed out of range") << QStringList{"--seed", "86400000"} << "0 to 86399999";
    QTest::addRow("hour 24") << QStringList{"--at", "24:00:00"} << "'24:00:00'";
    QTest::addRow("minute 60") << QStringList{"--at", "03:60:00"} << "HH:MM:SS";
    QTest::addRow("second 60") << QStringList{"--at", "03:25:60"} << "HH:MM:SS";
    QTest::addRow("one-digit hour") << QStringList{"--at", "3:25:45"} << "HH:MM:SS";
    QTest::addRow("short ms") << QStringList{"--at", "03:25:45.6"} << "HH:MM:SS";
    QTest::addRow("not a time") << QStringList{"--at", "noon"} << "'noon'";
    QTest::addRow("unknown format") << QStringList{"--format", "xml"} << "text|tsv|json";
    // A word that is in no element's meaning could never be matched, and the tool would draw names
    // without end. It has to be refused before the first draw.
    QTest::addRow("unknown meaning") << QStringList{"--meaning", "zzyzx"} << "'zzyzx'";
    QTest::addRow("empty meaning") << QStringList{"--meaning", ""} << "--meaning WORD";
    // The joined meaning of a name, such as "(Joy)(Autumn)", does contain ")(", but no single
    // element's meaning does. The refusal shows that it is the elements that are looked at.
    QTest::addRow("meaning across elements") << QStringList{"--meaning", ")("} << "')('";
    QTest::addRow("seed and at") << QStringList{"--seed", "5", "--at", "00:00:00"} << "--at";
    QTest::addRow("given twice") << QStringList{"--count", "5", "--count", "6"} << "--count";
    QTest::addRow("elements with count") << QStringList{"--elements", "--count", "5"} << "--count";
    QTest::addRow("flag with value") << QStringList{"--help=yes"} << "--help";
    // The literal is split because a \x escape takes in all the hex digits after it: without the
    // break, the 3 and the 1 would be read as part of the escape.
    QTest::addRow("C1 control in a value") << QStringList{"--meaning", QString::fromUtf8("\xc2\x9b"
                                                                                         "31mX")}
                                           << "'\\xc2\\x9b31mX'";

    // U+009B is a single character that becomes the two bytes c2 9b in UTF-8, and the message must
    // show both of them escaped.
    QTest::addRow("C1 control in a count")
        << QStringList{"--count", QString::fromLatin1("5\x9b")} << "'5\\xc2\\x9b'";
    QTest::addRow("unique with elements") << QStringList{"--elements", "--unique"} << "--unique";
    QTest::addRow("exclude without file") << QStringList{"--exclude"} << "--exclude FILE";
    QTest::addRow("unique given twice") << QStringList{"--unique", "--unique"} << "--unique";
}

// One line on standard error naming the problem and the valid form, a pointer to --help,
// exit status 2 and nothing at all on standard output.
void TestQuorvashNames::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, names);
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QVERIFY(run.Err.endsWith('\n'));
    // One line feed in all, together with the one found at the end, means one line, also for the
    // rows whose arguments have a line feed in them.
    QCOMPARE(run.Err.count('\n'), 1);
    QVERIFY2(run.Err.startsWith("quorvash-names: "), run.Err.constData());
    QVERIFY2(run.Err.contains(names.toLatin1()), run.Err.constData());
    QVERIFY2(run.Err.contains("quorvash-names --help"), run.Err.constData());
}

// Where the output goes and what must come of it: a full device is an error (exit 1, one
// line); a non-blocking pipe that fills up is waited for, and every byte arrives (exit 0).
void TestQuorvashNames::writeErrorIsReported_data() {
    // `sink` is either a path to send standard output to or the word "non-blocking", which picks
    // the pipe below. /dev/full is a Linux device on which every write fails with "No space left
    // on device", so no disk has to be filled.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("sink");
    QTest::addRow("batch") << QStringList{} << "/dev/full";
    QTest::addRow("many names") << QStringList{"--count", "1000000", "--format", "json"}
                                << "/dev/full";
    QTest::addRow("elements") << QStringList{"--elements"} << "/dev/full";
    QTest::addRow("help") << QStringList{"--help"} << "/dev/full";
    QTest::addRow("non-blocking pipe, names")
        << QStringList{"--seed", "5", "--count", "200000", "--format", "tsv"} << "non-blocking";
    QTest::addRow("non-blocking pipe, json")
        << QStringList{"--seed", "6", "--count", "100000", "--format", "json"} << "non-blocking";
}

namespace {

// Runs the tool with its standard output on a pipe in non-blocking mode that nobody reads
// until it has filled (more than 64 KiB waiting), then reads it all.
TRun RunToNonBlockingPipe(const QStringList& args) {
    TRun run;
    int fds[2];
    // O_CLOEXEC keeps both original ends from living on in the tool. If the tool held the read
    // end, the pipe would still have a reader after the test had closed its own. The copy that
    // dup2 makes is open across exec, which is what the child needs.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return run;
    }
    // These arrays own the bytes that `argv` points into, so they must stay unchanged from here to
    // the exec. They are filled before the fork, which leaves the child with nothing to allocate.
    std::vector<QByteArray> strings{QByteArray(QUORVASH_NAMES_PATH)};
    for (const QString& a : args) {
        strings.push_back(a.toUtf8());
    }
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (QByteArray& a : strings) {
        argv.push_back(a.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // The child makes only system calls that are allowed after a fork: dup2, execv and _exit. It
    // gets past execv only if the program could not be started, and 127 is then the shell's usual
    // status for that. The parent closes its write end afterwards; while it was open, reading
    // would never come to an end of file.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO); // the non-blocking flag is the pipe's, so it stays
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // Let the tool run into the full pipe before anything is read.
    for (int waited = 0; waited < 50; ++waited) {
        int queued = 0;
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, 20);
        // Goes on to the reading as soon as the bytes waiting in the pipe reach its capacity, the
        // state in which the tool's next write cannot go through.
        if (::fcntl(fds[0], F_GETPIPE_SZ) > 0 && ::ioctl(fds[0], FIONREAD, &queued) == 0 &&
            queued >= ::fcntl(fds[0], F_GETPIPE_SZ)) {
            break;
        }
    }
    char chunk[4096];
    // Reads until the writer is gone. A count of 0 is the end of the output; EAGAIN only means
    // that the pipe is empty for now, so the loop waits for more, up to a second at a time; EINTR
    // is tried again at once; any other error ends the reading.
    while (true) {
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got > 0) {
            run.Out.append(chunk, got);
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
        if (errno == EAGAIN) {
            pollfd p{fds[0], POLLIN, 0};
            ::poll(&p, 1, 1000);
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit status. It is reported as -1, which cannot be taken
    // for a real status of 0 to 255.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

void TestQuorvashNames::writeErrorIsReported() {
    QFETCH(QStringList, args);
    QFETCH(QString, sink);
    if (sink == "non-blocking") {
        const TRun run = RunToNonBlockingPipe(args);
        // The same command with its output collected in the ordinary way is the reference: the two
        // may differ only in how the bytes were carried.
        const TRun expected = RunTool(args);
        QCOMPARE(expected.ExitCode, 0);
        // 65,536 bytes is the usual capacity of a Linux pipe. Less output than that could fit into
        // the pipe whole, and the tool would never have had to wait.
        QVERIFY(expected.Out.size() > 65'536);
        QCOMPARE(run.ExitCode, 0);
        // The sizes come first, so lost or doubled bytes show up as two numbers before the
        // contents are compared.
        QCOMPARE(run.Out.size(), expected.Out.size());
        QVERIFY(run.Out == expected.Out);
        return;
    }
    const TRun run = RunTool(args, sink);
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, QByteArray("quorvash-names: cannot write the output: No space left on "
                                 "device\n"));
}

// `| head -3`: the reader goes after three lines; the tool stops without a word, status 0.
void TestQuorvashNames::closedPipeEndsQuietly() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess shell;
    // bash and not sh, because PIPESTATUS, the status of each command of a pipeline, is a bash
    // feature. The plain status of the pipeline would be that of head. The tool's messages go to a
    // file that is printed last, so anything it said would appear as a line after the status.
    shell.start(QStringLiteral("/bin/bash"),
                {"-c",
                 R"("$0" --seed 0 --count 100000000 2>"$1" | head -3; )"
                 R"(echo "status ${PIPESTATUS[0]}"; cat "$1")",
                 QStringLiteral(QUORVASH_NAMES_PATH), dir.filePath(QStringLiteral("err"))});
    QVERIFY(shell.waitForFinished(60'000));
    const QList<QByteArray> lines = Lines(shell.readAllStandardOutput());
    // Three names and the status line. A fifth line would be something the tool wrote to standard
    // error.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], Lines(RunTool({"--seed", "0", "--count", "1"}).Out).value(0));
    QCOMPARE(lines[3], QByteArray("status 0")); // and nothing on stderr after it
}

void TestQuorvashNames::uniqueNeverRepeats_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("meaning");
    // Pattern 1 has about 24,000 names, drawn four times in ten: repeats come early and often.
    QTest::addRow("many") << QStringList{"--seed", "0", "--count", "200000"} << 200'000 << "";
    QTest::addRow("batch") << QStringList{"--seed", "12345678"} << 5 << "";
    // Many names filtered by one word: the filter leaves fewer names to choose from, so repeats
    // are met sooner than in an open batch.
    QTest::addRow("with meaning") << QStringList{"--seed", "77",        "--count",
                                                 "20000",  "--meaning", "Heal"}
                                  << 20'000 << "heal";
}

// No name twice, and the names are the library's from the same seed with repeats skipped.
void TestQuorvashNames::uniqueNeverRepeats() {
    QFETCH(QStringList, args);
    QFETCH(int, count);
    QFETCH(QString, meaning);
    const TRun run = RunTool(args + QStringList{"--unique", "--format", "tsv"});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), count);
    std::set<QByteArray> names;
    for (const QByteArray& line : lines) {
        QVERIFY2(names.insert(line.split('\t')[0]).second, line.constData());
    }
    // Kept in a variable of its own because the call below takes a pointer into it.
    const QByteArray word = meaning.toLatin1();
    // args[1] is the seed: each row of the table has to begin with "--seed" and its value.
    QCOMPARE(lines,
             LibraryTsv(args[1].toUInt(), count, meaning.isEmpty() ? nullptr : word.data(), true));
    // A second run with the same arguments must give the same bytes, so skipping repeats may not
    // bring in anything that changes from run to run.
    QCOMPARE(RunTool(args + QStringList{"--unique", "--format", "tsv"}).Out, run.Out);
}

void TestQuorvashNames::excludeFiles_data() {
    // "plain" is not a format of the tool: the test makes it from tsv by keeping the first column,
    // as someone with a bare list of names would have it.
    QTest::addColumn<QString>("format"); // of the file written by the tool itself
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QString>("meaning");
    QTest::addRow("text") << "text" << false << "";
    QTest::addRow("tsv") << "tsv" << false << "";
    QTest::addRow("json") << "json" << false << "";
    QTest::addRow("plain list") << "plain" << false << "";
    QTest::addRow("text, CRLF") << "text" << true << "";
    QTest::addRow("json, CRLF") << "json" << true << "";
    QTest::addRow("plain, CRLF, with meaning") << "plain" << true << "star";
}

// The used names of a campaign: the first 3,000 names of seed 1 in one file and a list of
// names the set never makes in a second; a run from seed 1 must skip exactly the first file's.
void TestQuorvashNames::excludeFiles() {
    QFETCH(QString, format);
    QFETCH(bool, crlf);
    QFETCH(QString, meaning);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TRun used =
        RunTool({"--seed", "1", "--count", "3000", "--format", format == "plain" ? "tsv" : format});
    QCOMPARE(used.ExitCode, 0);
    QByteArray content;
    std::set<QByteArray> excluded;
    for (const QByteArray& line : Lines(used.Out)) {
        const QByteArray kept = format == "plain" ? line.split('\t')[0] : line;
        // With CR LF, the carriage return must not be taken as part of the name or of the last
        // field, or no line of the file would match a name.
        content += kept + (crlf ? "\r\n" : "\n");
    }
    // The names to be skipped come from the library and not from the file just written, so a name
    // the tool failed to read from the file shows up as a difference.
    for (const QByteArray& line : LibraryTsv(1, 3000)) {
        excluded.insert(line.split('\t')[0]);
    }
    QFile file(dir.filePath("used"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile strangers(dir.filePath("strangers"));
    QVERIFY(strangers.open(QIODevice::WriteOnly));
    // Names that cannot come up and an empty line: they must be accepted without a message and
    // must block nothing.
    strangers.write("Zzyzx\nNot a name at all\n\n");
    strangers.close();

    // The run starts from the seed that made the list, so without the exclusion all 2,000 of its
    // lines would be names from the file. It also gives --exclude twice, and the two lists have to
    // add up.
    QStringList args{"--seed", "1",         "--count",       "2000",      "--format",
                     "tsv",    "--exclude", file.fileName(), "--exclude", strangers.fileName()};
    if (!meaning.isEmpty()) {
        // Adds the word filter and --unique on top, so that all three reasons for skipping a name
        // are at work in one run.
        args << "--meaning" << meaning << "--unique";
    }
    const TRun run = RunTool(args);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), 2000);
    for (const QByteArray& line : lines) {
        QVERIFY2(!excluded.count(line.split('\t')[0]), line.constData());
    }
    const QByteArray word = meaning.toLatin1();
    QCOMPARE(lines, LibraryTsv(1, 2000, meaning.isEmpty() ? nullptr : word.data(),
                               !meaning.isEmpty(), excluded));
}

// A used list written in another case still blocks its names, each name by its own line.
void TestQuorvashNames::excludeInAnyCase() {
    const QList<QByteArray> first = LibraryTsv(7, 40);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("used.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    std::set<QByteArray> excluded;
    // Every second name is listed, i = 0, 2, 4 and so on to 38, and the case alternates: 0 and 4
    // go in lower case, 2 and 6 in upper case. The unlisted names in between must still be
    // printed.
    for (int i = 0; i < first.size(); i += 2) {
        const QByteArray name = first[i].split('\t')[0];
        // Kept in its own spelling, since LibraryTsv compares bytes exactly. Ignoring case is the
        // tool's work, and this list says what should come of it.
        excluded.insert(name);
        file.write((i % 4 == 0 ? name.toLower() : name.toUpper()) + '\n');
    }
    file.close();
    const TRun run =
        RunTool({"--seed", "7", "--count", "30", "--format", "tsv", "--exclude", file.fileName()});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    QCOMPARE(Lines(run.Out), LibraryTsv(7, 30, nullptr, false, excluded));
}

void TestQuorvashNames::excludePipes_data() {
    QTest::addColumn<bool>("writer"); // false: a FIFO nobody opens for writing
    QTest::addRow("FIFO without a writer") << false;
    QTest::addRow("process substitution") << true;
}

// A FIFO with no writer is an empty list, not a wait for ever; `<(cmd)` is read whole.
void TestQuorvashNames::excludePipes() {
    QFETCH(bool, writer);
    const QStringList args{"--seed", "1", "--count", "5", "--format", "tsv"};
    // One more than a run prints. With nothing excluded the first five are expected; with the
    // first name excluded, the five after it.
    const QList<QByteArray> all = LibraryTsv(1, 6);
    if (!writer) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // Opening a FIFO for reading normally blocks until somebody opens it for writing. Ten
        // seconds instead of two minutes make such a hang fail soon.
        const TRun run = RunTool(args + QStringList{"--exclude", QFile::decodeName(fifo)}, {},
                                 QProcessEnvironment::systemEnvironment(), 10'000);
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(run.Err, QByteArray());
        QCOMPARE(Lines(run.Out), all.mid(0, 5));
        return;
    }
    QProcess shell;
    // In the script $0 is the tool, $1 the name to exclude and "${@:2}" the remaining options.
    // bash turns <(...) into the path of a pipe, so the tool is given a file name whose size says
    // nothing about its contents.
    shell.start(QStringLiteral("/bin/bash"),
                QStringList{"-c", R"("$0" "${@:2}" --exclude <(printf '%s\n' "$1"))",
                            QStringLiteral(QUORVASH_NAMES_PATH),
                            QString::fromUtf8(all[0].split('\t')[0])} +
                    args);
    QVERIFY(shell.waitForFinished(10'000));
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(shell.readAllStandardError(), QByteArray());
    QCOMPARE(Lines(shell.readAllStandardOutput()), all.mid(1, 5));
}

void TestQuorvashNames::badExcludeFile_data() {
    QTest::addColumn<QString>("file"); // under the test's folder, unless absolute
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing") << "missing.txt" << QByteArray() << "No such file or directory";
    QTest::addRow("folder") << "folder" << QByteArray() << "Is a directory";
    QTest::addRow("unreadable") << "locked.txt" << QByteArray("Rua-lar\n") << "Permission denied";
    QTest::addRow("over 100 MB") << "big.txt" << QByteArray() << "larger than 100 MB";
    // An endless device has no size to look at beforehand, so the limit has to hold while reading
    // as well.
    QTest::addRow("endless") << "/dev/zero" << QByteArray() << "larger than 100 MB";
    // The first line is good and the second is not. The message has to count lines from 1 and name
    // the bad one, and the good line does not save the file.
    QTest::addRow("bad json line") << "used.json" << QByteArray("{\"name\":\"A-e\"}\n{\"x\":1}\n")
                                   << "line 2: a JSON line whose first member is not \"name\"";
}

// One line on standard error naming the file and why, exit status 2, nothing printed.
void TestQuorvashNames::badExcludeFile() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // Root reads any file, so the unreadable one is tried as nobody, from a folder of /tmp
    // that nobody may pass through (the test's own folder may be closed to others).
    const bool asNobody = file == "locked.txt" && ::geteuid() == 0;
    if (asNobody && QStandardPaths::findExecutable("setpriv").isEmpty()) {
        QSKIP("an unreadable file for root needs setpriv (util-linux) to run as nobody");
    }
    // Without this, nobody would be refused the program itself, and the test would fail for a
    // reason that has nothing to do with the list.
    if (asNobody && !OthersMayRun(QStringLiteral(QUORVASH_NAMES_PATH))) {
        QSKIP("nobody may not run " QUORVASH_NAMES_PATH " (a folder above it is closed to "
              "others)");
    }
    QTemporaryDir dir(asNobody ? QStringLiteral("/tmp/quorvash-names-XXXXXX") : QString());
    QVERIFY(dir.isValid());
    if (asNobody) {
        // QTemporaryDir makes its folder for the owner alone. Execute permission for the others
        // lets nobody pass through to the file, so the refusal comes from the file's own mode.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ExeGroup | QFileDevice::ExeOther));
    }
    // Three kinds of file are prepared below. "missing.txt" and "/dev/zero" match no branch, as
    // they have no content, and are left as they are.
    const QString path = file.startsWith(u'/') ? file : dir.filePath(file);
    if (file == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (file == "big.txt") {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over 100 MB, counted as 100 * 1024 * 1024. resize() sets the length without the
        // test having to write that much.
        QVERIFY(big.resize(qint64(100) * 1024 * 1024 + 1));
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (file == "locked.txt") {
            // Root owns the file in the first case, so taking every permission away shuts nobody
            // out. Otherwise the test's own user is the owner, and leaving write permission alone
            // takes reading from them.
            QVERIFY(
                f.setPermissions(asNobody ? QFileDevice::Permissions() : QFileDevice::WriteOwner));
            // Some users can read a file whatever its mode says. The test finds out by trying and
            // skips, since the tool would then read the list without complaint.
            if (!asNobody && QFile(path).open(QIODevice::ReadOnly)) {
                QSKIP("running as a user who reads any file");
            }
        }
    }
    const QStringList args{"--count", "3", "--exclude", path};
    // setpriv changes user and group and drops the extra groups, through which the new user could
    // otherwise keep some of root's access. The "--" ends setpriv's own options, so those after it
    // belong to the tool.
    const TRun run =
        asNobody ? RunProcess(QStringLiteral("setpriv"),
                              QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                          "--", QStringLiteral(QUORVASH_NAMES_PATH)} +
                                  args)
                 : RunTool(args);
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.Err),
             "quorvash-names: --exclude '" + path + "': " + reason + "\n");
}

namespace {

// A set past the built-in limits: a suffix row of 16 outcomes, texts over 32 bytes, accents
// and CJK, so the tool takes its exact-length path.
QByteArray WideSet() {
    QByteArray tsv = "# name: Wide and far\n";
    tsv += "prefix\t0\tÉowë\t(A meaning that runs well past thirty-two bytes)\n";
    tsv += "prefix\t1\t星\t(Star)\n";
    // A prefix with an empty meaning, so that names with a part missing from their meanings are
    // compared too.
    tsv += "prefix\t2\tKa\t\n";
    QByteArray sixteen;
    // Builds "-a", "-bb", "-ccc" and so on up to sixteen times "p", each of a different length, so
    // an outcome mistaken for another changes the length of the name too. Sixteen is also the most
    // a row may have; 17 are refused in badSet.
    for (int i = 0; i < 16; ++i) {
        sixteen += (i ? " -" : "-") + QByteArray(i + 1, char('a' + i));
    }
    tsv += "suffix\t0\t" + sixteen + "\t(Sixteen ways, and a long meaning for it too)\n";
    tsv += "suffix\t1\t-光\t(Light)\n";
    return tsv;
}

// The names the library composes over `set` from `seed`, as tsv lines.
QList<QByteArray> SetTsv(const TElementSet& set, std::uint32_t seed, int count) {
    // LibraryTsv for a set of the caller's choice and without filters: line i is simply the i-th
    // draw from the seed.
    TRandomSource source;
    source.SetState(seed);
    TNameEntry e;
    QList<QByteArray> lines;
    while (lines.size() < count) {
        ComposeName(source, set, e);
        lines.append(B(e.NameText) + '\t' + B(e.MeaningText) + '\t' + B(e.ScriptText) + '\t' +
                     QByteArray::number(e.Pattern));
    }
    return lines;
}

// An environment whose user and system sets folders are `home` and `system` alone.
QProcessEnvironment SetsEnvironment(const QString& home, const QString& system) {
    // Starts from the system's environment and replaces only the two XDG variables, so sets
    // installed on the machine running the test cannot change a listing. The build tree's own six
    // are still found.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home);
    env.insert("XDG_DATA_DIRS", system);
    return env;
}

} // namespace

void TestQuorvashNames::setsMatchTheLibrary_data() {
    QTest::addColumn<QString>("set"); // a NAME, or "wide" for WideSet() in a file
    QTest::addColumn<QString>("format");
    QTest::addRow("dwarvish") << "dwarvish"
                              << "tsv";
    QTest::addRow("orcish") << "orcish"
                            << "tsv";
    QTest::addRow("elvish file") << "elvish"
                                 << "tsv";
    QTest::addRow("wide") << "wide"
                          << "tsv";
    QTest::addRow("wide, json") << "wide"
                                << "json";
    QTest::addRow("dwarvish, text") << "dwarvish"
                                    << "text";
}

// Whatever set, and whichever of the tool's two text paths it takes, every name is the
// library's ComposeName over that set, in order.
void TestQuorvashNames::setsMatchTheLibrary() {
    QFETCH(QString, set);
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString arg = set;
    if (set == "wide") {
        arg = dir.filePath("wide.tsv");
        WriteFile(arg, WideSet());
    }
    // Opened by the same argument the tool gets, whether a name or a path, so both sides work on
    // the same set.
    const TElementSet loaded = OpenSet(arg.toStdString());
    const int count = 20'000;
    const TRun run = RunTool(
        {"--set", arg, "--seed", "4242", "--count", QString::number(count), "--format", format});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Err, QByteArray());
    const QList<QByteArray> lines = Lines(run.Out);
    const QList<QByteArray> expected = SetTsv(loaded, 4242, count);
    QCOMPARE(lines.size(), count);
    // Negative until the first text line has been measured; from then on each line must have its
    // meanings in that same column.
    int column = -1;
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> f = expected[i].split('\t');
        if (format == "tsv") {
            QCOMPARE(lines[i], expected[i]);
        } else if (format == "json") {
            const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
            QCOMPARE(o["name"].toString(), QString::fromUtf8(f[0]));
            QCOMPARE(o["meaning"].toString(), QString::fromUtf8(f[1]));
            QCOMPARE(o["script"].toString(), QString::fromUtf8(f[2]));
            QCOMPARE(QByteArray::number(o["pattern"].toInt()), f[3]);
        } else { // the meanings start in one column, counted in characters
            // Decoded first, so that positions count characters: a character of three UTF-8 bytes
            // takes up one place here, as it does in the tool's padding.
            const QString line = QString::fromUtf8(lines[i]);
            QVERIFY(line.startsWith(QString::fromUtf8(f[0])));
            QVERIFY(line.endsWith("  " + QString::fromUtf8(f[1])));
            // The meaning ends the line, so the line's length less the meaning's length is where
            // it starts, even when the meaning is empty.
            const int at = int(line.size() - QString::fromUtf8(f[1]).size());
            QVERIFY(column < 0 || at == column);
            column = at;
        }
    }
}

// The built-in set chosen by name, or its installed file, prints exactly what no --set does.
void TestQuorvashNames::builtInSetByNameIsTheBuiltIn() {
    for (const char* format : {"text", "tsv", "json"}) {
        // The first seed, the last one and one between, in each format, so the named set is
        // compared with the default over the whole range of seeds.
        for (const char* seed : {"0", "12345678", "86399999"}) {
            const QStringList args{"--seed", seed, "--count", "5000", "--format", format};
            const TRun plain = RunTool(args);
            const TRun byName = RunTool(args + QStringList{"--set", "elvish"});
            QCOMPARE(plain.ExitCode, 0);
            QCOMPARE(byName.ExitCode, 0);
            QVERIFY2(plain.Out == byName.Out, format);
        }
        const TRun elements = RunTool({"--elements", "--format", format});
        QCOMPARE(RunTool({"--elements", "--format", format, "--set", "elvish"}).Out, elements.Out);
    }
}

// --elements of a set, saved and loaded back, makes the same names.
void TestQuorvashNames::elementsOfASetLoadBack() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* format : {"tsv", "json"}) {
        const QString file = dir.filePath(QStringLiteral("copy.") + format);
        const TRun listing = RunTool({"--elements", "--format", format, "--set", "dwarvish"});
        QCOMPARE(listing.ExitCode, 0);
        // 66 prefixes, 65 suffixes and 30 rows in each of the two house tables, 191 lines in all.
        QCOMPARE(Lines(listing.Out).size(), 66 + 65 + 30 + 30); // and the clan tables
        WriteFile(file, listing.Out);
        const QStringList args{"--seed", "99", "--count", "3000", "--format", "tsv"};
        QCOMPARE(RunTool(args + QStringList{"--set", file}).Out,
                 RunTool(args + QStringList{"--set", "dwarvish"}).Out);
        // Full names draw on the house tables and a gender on the tags, so this also shows that
        // both came back from the listing.
        const QStringList full = args + QStringList{"--kind", "full", "--gender", "m"};
        QCOMPARE(RunTool(full + QStringList{"--set", file}).Out,
                 RunTool(full + QStringList{"--set", "dwarvish"}).Out);
    }
}

void TestQuorvashNames::listSets() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A user's own sets live in quorvash/sets under XDG_DATA_HOME; the file's name without .tsv is
    // the name of the set.
    QVERIFY(QDir().mkpath(dir.filePath("home/quorvash/sets")));
    WriteFile(dir.filePath("home/quorvash/sets/zeta.tsv"),
              "# name: Zeta folk\nprefix\t0\tZa\t(Z)\nsuffix\t0\t-z -zz\t(ZZ)\n");
    // A stray FIFO is no set: neither listed nor found by its name, and nothing waits on it.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(dir.filePath("home/quorvash/sets/stray.tsv")).constData(), 0600),
        0);
    const QProcessEnvironment env = SetsEnvironment(dir.filePath("home"), dir.filePath("none"));
    // Ten seconds are ample for a listing; a tool that opened the stray FIFO and waited for a
    // writer would run into the limit.
    const TRun tsv = RunTool({"--list-sets", "--format", "tsv"}, {}, env, 10'000);
    QCOMPARE(tsv.ExitCode, 0);
    const QList<QByteArray> rows = Lines(tsv.Out);
    QCOMPARE(rows.size(), 7); // the build tree's six and ours
    // The rows are sorted by the set's name, and the counts end in a tab, so 60 cannot pass for
    // the start of 600.
    QVERIFY(rows[0].startsWith("deep-elvish\tDeep Elvish\t60\t60\t"));
    QVERIFY(rows[1].startsWith("dwarvish\tDwarvish\t66\t65\t"));
    QVERIFY(rows[2].startsWith("elvish\tElvish\t100\t100\t"));
    QVERIFY(rows[3].startsWith("orcish\tOrcish\t66\t65\t"));
    QVERIFY(rows[4].startsWith("sea-elvish\tSea Elvish\t61\t60\t"));
    QVERIFY(rows[5].startsWith("wood-elvish\tWood Elvish\t63\t60\t"));
    // The counts are of rows, not spellings: "-z -zz" is one suffix. Without "# house" tables or
    // tags the last three columns still stand, as 0, 0 and "no gender".
    QCOMPARE(rows[6], "zeta\tZeta folk\t1\t1\t" +
                          dir.filePath("home/quorvash/sets/zeta.tsv").toUtf8() +
                          "\t0\t0\tno gender");
    // After the file: the house tables' rows, and "gender" for a set with rows tagged f or m.
    const std::size_t housePrefixes = BuiltInSet().HousePrefixes.size();
    const std::size_t houseSuffixes = BuiltInSet().HouseSuffixes.size();
    QVERIFY(rows[2].endsWith("\t" + QByteArray::number(housePrefixes) + "\t" +
                             QByteArray::number(houseSuffixes) + "\tgender"));

    const TRun json = RunTool({"--list-sets", "--format", "json"}, {}, env);
    // value() gives an empty array if the line is not there, so a short listing fails in the
    // comparisons below instead of reading past the end.
    const QJsonObject zeta = QJsonDocument::fromJson(Lines(json.Out).value(6)).object();
    QCOMPARE(zeta["name"].toString(), QStringLiteral("zeta"));
    QCOMPARE(zeta["title"].toString(), QStringLiteral("Zeta folk"));
    QCOMPARE(zeta["prefixes"].toInt(), 1);
    QCOMPARE(zeta["suffixes"].toInt(), 1);
    QCOMPARE(zeta["house_prefixes"].toInt(), 0);
    QCOMPARE(zeta["gender"].toBool(), false);
    const QJsonObject elvish = QJsonDocument::fromJson(Lines(json.Out).value(2)).object();
    QCOMPARE(elvish["house_prefixes"].toInt(), int(housePrefixes));
    QCOMPARE(elvish["house_suffixes"].toInt(), int(houseSuffixes));
    QCOMPARE(elvish["gender"].toBool(), true);

    // Text: every column starts in the same place on every line, the counts right-aligned,
    // whatever the widths of names, titles and counts and whether a count is singular.
    const TRun text = RunTool({"--list-sets"}, {}, env);
    const QList<QByteArray> shown = Lines(text.Out);
    QCOMPARE(shown.size(), 7);
    // Cut at the first slash, where the path begins, because the path depends on the machine.
    QCOMPARE(shown[2].left(shown[2].indexOf('/')),
             QByteArray("elvish       Elvish       100 prefixes, 100 suffixes  "));
    QCOMPARE(shown[6].left(shown[6].indexOf('/')),
             QByteArray("zeta         Zeta folk      1 prefix,     1 suffix    "));
    QCOMPARE(shown[1].left(shown[1].indexOf('/')),
             QByteArray("dwarvish     Dwarvish      66 prefixes,  65 suffixes  "));
    // A set found by its name in the user's folder.
    // A fixed seed: from the clock, a name may as well start with a suffix ("-z'Za -zz-z").
    const TRun names =
        RunTool({"--set", "zeta", "--seed", "0", "--count", "3", "--format", "tsv"}, {}, env);
    QCOMPARE(names.ExitCode, 0);
    QVERIFY(Lines(names.Out).value(0).startsWith("Za-z"));
    QCOMPARE(
        Lines(names.Out),
        SetTsv(LoadElementSet(dir.filePath("home/quorvash/sets/zeta.tsv").toStdString()), 0, 3));
    const TRun stray = RunTool({"--set", "stray", "--count", "3"}, {}, env, 10'000);
    QCOMPARE(stray.ExitCode, 2);
    QVERIFY2(stray.Err.startsWith("quorvash-names: no set named \"stray\"; the sets are "),
             stray.Err.constData());
}

void TestQuorvashNames::badSet_data() {
    QTest::addColumn<QString>("file"); // "" : the argument is a NAME
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args");
    // %1 is replaced by the file's path in the arguments and in the expected message alike. With
    // `file` empty it is the test's folder itself, which is what the "folder" row hands to --set.
    QTest::addColumn<QString>("error"); // the whole line; %1 is the file's path
    QTest::addRow("no such name") << "" << QByteArray() << QStringList{"--set", "nosuch"}
                                  << "quorvash-names: no set named \"nosuch\"; the sets are "
                                     "deep-elvish, dwarvish, elvish, orcish, sea-elvish, "
                                     "wood-elvish";
    QTest::addRow("17 outcomes")
        << "my.tsv"
        << QByteArray("prefix\t0\tA\t(a)\nsuffix\t0\t-a -b -c -d -e -f -g -h -i -j -k -l -m -n "
                      "-o -p -q\t(b)\n")
        << QStringList{"--set", "%1"}
        << "quorvash-names: %1:2: suffix row 0 has 17 outcomes; at most 16";
    QTest::addRow("missing file") << "gone.tsv" << QByteArray() << QStringList{"--set", "%1"}
                                  << "quorvash-names: %1: cannot read: No such file or directory";
    QTest::addRow("folder") << "" << QByteArray() << QStringList{"--set", "%1"}
                            << "quorvash-names: %1: is a folder, not a set file";
    QTest::addRow("meaning not in the set")
        << "" << QByteArray() << QStringList{"--set", "dwarvish", "--meaning", "starlight"}
        << "quorvash-names: no element's meaning has the word 'starlight', so no name can match; "
           "write --meaning WORD with a word from 'quorvash-names --elements'; see "
           "'quorvash-names --help'";
    QTest::addRow("gender of an untagged set")
        << "plain.tsv" << QByteArray("prefix\t0\tA\t(a)\nsuffix\t0\t-b\t(b)\n")
        << QStringList{"--set", "%1", "--gender", "m", "--kind", "full"}
        << "quorvash-names: plain has no gender tags; --gender needs a set with f or m rows";
    // --list-sets looks at all the sets, so choosing one beside it has no meaning, and the tool
    // says so instead of leaving one option out quietly.
    QTest::addRow("list-sets with set")
        << "" << QByteArray() << QStringList{"--list-sets", "--set", "dwarvish"}
        << "quorvash-names: --set does not go with --list-sets, "
           "which lists the sets there are; drop one of them; "
           "see 'quorvash-names --help'";
}

// A set that cannot be used: one line, exit status 2, nothing printed.
void TestQuorvashNames::badSet() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    // Rows without content make no file, which is how "gone.tsv" comes to be missing.
    if (!content.isEmpty()) {
        WriteFile(path, content);
    }
    args.replaceInStrings("%1", path);
    // Both sets folders point to places that do not exist, so the list of sets in the first row's
    // message is the build tree's six and nothing else.
    const TRun run = RunTool(args, {}, SetsEnvironment(dir.filePath("h"), dir.filePath("s")));
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.Err), QString(error).replace("%1", path) + "\n");
}

void TestQuorvashNames::hostileSetText_data() {
    QTest::addColumn<QString>("file"); // written with `content` under the test's folder, unless ""
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("args"); // %1 is the test's folder
    // Most of the expected texts are raw strings, in which \x1b is four visible characters: that
    // is what the message must hold in place of the one escape byte in the argument.
    QTest::addColumn<QByteArray>("error"); // the whole line
    QTest::addRow("terminal title and bell in a NAME")
        << "" << QByteArray() << QStringList{"--set", "a\x1b]0;T\ab"}
        << QByteArray(
               R"(quorvash-names: no set named "a\x1b]0;T\x07b"; the sets are deep-elvish, dwarvish, )"
               "elvish, orcish, sea-elvish, wood-elvish");
    QTest::addRow("line break and override in a NAME")
        << "" << QByteArray() << QStringList{QString::fromUtf8("--set=gn\nome\u202Esh")}
        << QByteArray(R"(quorvash-names: no set named "gn\x0aome\xe2\x80\xaesh"; the sets are )"
                      "deep-elvish, dwarvish, elvish, orcish, sea-elvish, wood-elvish");
    QTest::addRow("control characters in a file's path")
        << "" << QByteArray() << QStringList{"--set", "%1/gone\x1b[2J\n.tsv"}
        << QByteArray(R"(quorvash-names: %1/gone\x1b[2J\x0a.tsv: cannot read: No such file or )"
                      "directory");
    QTest::addRow("C1 control in the table column")
        << "t.tsv"
        << QByteArray("prefix\t0\tA\t(A)\n\xc2\x9b"
                      "2Jsuffix\t0\t-a\t(B)\n")
        << QStringList{"--set", "%1/t.tsv"}
        << QByteArray(R"(quorvash-names: %1/t.tsv:2: unknown table "\xc2\x9b2Jsuffix"; the tables )"
                      "are prefix, suffix, house-prefix and house-suffix");
    QTest::addRow("escape sequence in a JSON key")
        << "k.json" << QByteArray("{\"\\u001b]0;T\\u0007\\n\":0}\n")
        << QStringList{"--elements", "--set", "%1/k.json"}
        << QByteArray(
               "quorvash-names: %1/k.json:1: not a JSON row: unknown key "
               R"("\x1b]0;T\x07\x0a"; the keys are table, row, spellings, meaning, tags and say)");
    QTest::addRow("escape sequence in the name of a set without gender tags")
        << "ev\x1b]0;T\a\u202eil.tsv" << QByteArray("prefix\t0\tA\t(A)\nsuffix\t0\t-a\t(B)\n")
        << QStringList{"--set", "%1/ev\x1b]0;T\a\u202eil.tsv", "--gender", "f", "--kind", "full"}
        << QByteArray(R"(quorvash-names: ev\x1b]0;T\x07\xe2\x80\xaeil has no gender tags; )"
                      "--gender needs a set with f or m rows");
    QTest::addRow("override in an excluded file's path")
        << "" << QByteArray() << QStringList{"--exclude", QString::fromUtf8("%1/txt.\u202Eexe")}
        << QByteArray(R"(quorvash-names: --exclude '%1/txt.\xe2\x80\xae)"
                      "exe': No such file or directory");
}

// Outside text in a message of the real tool: exactly one line, nothing in it raw.
void TestQuorvashNames::hostileSetText() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!file.isEmpty()) {
        WriteFile(dir.filePath(file), content);
    }
    args.replaceInStrings("%1", dir.path());
    const TRun run = RunTool(args, {}, SetsEnvironment(dir.filePath("h"), dir.filePath("s")));
    QCOMPARE(run.ExitCode, 2);
    QCOMPARE(run.Out, QByteArray());
    QVERIFY(run.Err.endsWith('\n'));
    // The closing line feed is taken off first, so that LineFault judges the message alone and a
    // line feed inside it counts as a fault.
    const QByteArray line = run.Err.chopped(1);
    const QString fault = LineFault(line);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(line, error.replace("%1", dir.path().toUtf8()));
}

// Set names, titles and paths from other people's files: the text and tsv listings show them
// escaped, one set a line; json gives them exactly, its escapes covering C1 and DEL too.
void TestQuorvashNames::hostileSetListing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sets = dir.filePath("home/quorvash/sets");
    QVERIFY(QDir().mkpath(sets));
    // An escape sequence, a bell, a C1 control, a direction override and a tab in one title. The
    // tab matters most to the tsv listing, where it could pass for the end of a column.
    const QByteArray title = "T\x1b]0;owned\x07\xc2\x9b\xe2\x80\xae\tend";
    const QString name = QStringLiteral("red\x1b[31m\nline");
    WriteFile(sets + "/" + name + ".tsv",
              "# name: " + title + "\nprefix\t0\tZa\t(Z)\nsuffix\t0\t-z\t(Y)\n");
    // A row with too few columns makes this set unusable. It must still be listed, with the
    // reason, and the command must still succeed for the sets that are usable.
    WriteFile(sets + "/bell\a.tsv", "prefix\t0\n");
    const QProcessEnvironment env = SetsEnvironment(dir.filePath("home"), dir.filePath("none"));
    const QByteArray shownName = R"(red\x1b[31m\x0aline)";
    const QByteArray shownTitle = R"(T\x1b]0;owned\x07\xc2\x9b\xe2\x80\xae\x09end)";
    const QByteArray shownFolder = sets.toUtf8();

    const TRun text = RunTool({"--list-sets"}, {}, env);
    QCOMPARE(text.ExitCode, 0);
    QList<QByteArray> lines = Lines(text.Out);
    QCOMPARE(lines.size(), 8); // the build tree's six and ours
    for (const QByteArray& line : lines) {
        QVERIFY2(LineFault(line).isEmpty(), qPrintable(LineFault(line)));
    }
    QVERIFY2(lines[0].startsWith(R"(bell\x07             (cannot be used: )" + shownFolder +
                                 R"(/bell\x07.tsv:1: 2 columns;)"),
             lines[0].constData());
    // The escaped name has 19 characters and two spaces follow, so the titles start at 21. Widths
    // are measured on the text as shown: the raw name is shorter, and padding by its length would
    // push the columns out of line.
    QCOMPARE(lines[5], shownName.leftJustified(21) +
                           shownTitle.leftJustified(lines[5].indexOf("1 prefix") - 21) +
                           "1 prefix,     1 suffix    " + shownFolder + "/" + shownName +
                           ".tsv  0 house prefixes, 0 house suffixes, no gender");
    // The widest title still has two spaces between itself and the counts.
    QVERIFY(lines[5].indexOf("1 prefix") >= 21 + shownTitle.size() + 2);

    const TRun tsv = RunTool({"--list-sets", "--format", "tsv"}, {}, env);
    QCOMPARE(tsv.ExitCode, 0);
    lines = Lines(tsv.Out);
    QCOMPARE(lines.size(), 8);
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        // Eight columns on each line, also for the set with a tab in its title and for the one
        // that cannot be used, so a script can split the lines without special cases.
        QCOMPARE(fields.size(), 8);
        for (const QByteArray& field : fields) {
            QVERIFY2(LineFault(field).isEmpty(), qPrintable(LineFault(field)));
        }
    }
    QCOMPARE(lines[5], shownName + "\t" + shownTitle + "\t1\t1\t" + shownFolder + "/" + shownName +
                           ".tsv\t0\t0\tno gender");

    const TRun json = RunTool({"--list-sets", "--format", "json"}, {}, env);
    QCOMPARE(json.ExitCode, 0);
    lines = Lines(json.Out);
    QCOMPARE(lines.size(), 8);
    // Exact, and still no control character raw: C1 and DEL are escaped as C0 is.
    QVERIFY2(lines[5].contains(R"(\u009b)") && !lines[5].contains("\xc2\x9b"),
             lines[5].constData());
    const QJsonObject set = QJsonDocument::fromJson(lines[5]).object();
    // Parsed back, the JSON gives the name, title and path as they really are. Escaping in JSON is
    // undone by the reader, unlike the visible escapes of the other two formats.
    QCOMPARE(set["name"].toString(), name);
    QCOMPARE(set["title"].toString(), QString::fromUtf8(title));
    QCOMPARE(set["path"].toString(), sets + "/" + name + ".tsv");
}

void TestQuorvashNames::uniqueNearTheLimit_data() {
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("error");
    // Four names: A-b, A-b-b, A-b A-b-b, -b'A -b-b.
    const QByteArray four = "prefix\t0\tA\t(x)\nsuffix\t0\t-b\t(y)\n";
    // Ten by the count of spellings, nine in fact: A-b-b comes from two patterns.
    const QByteArray nine = "prefix\t0\tA\t(x)\nprefix\t1\tA-b\t(xy)\nsuffix\t0\t-b\t(y)\n";
    // The set makes exactly four names, so a count of 4 can only be met by drawing on until the
    // last one turns up.
    QTest::addRow("all four") << four << QStringList{"--count", "4"} << 0 << 4 << "";
    // The greatest possible number is worked out before anything is drawn, so the request is
    // refused as bad input: status 2 and no names.
    QTest::addRow("five of four, said up front")
        << four << QStringList{"--count", "5"} << 2 << 0
        << "quorvash-names: --unique --count 5 asks for more names than the elements can make: "
           "at most 4 distinct names; see 'quorvash-names --help'";
    QTest::addRow("all four with meaning")
        << four << QStringList{"--count", "4", "--meaning", "Y"} << 0 << 4 << "";
    QTest::addRow("nine of nine") << nine << QStringList{"--count", "9"} << 0 << 9 << "";
    // The bound is 10 because it counts A-b-b twice, so the request is let through and only the
    // search finds that there are nine. The nine are printed and the status is 1, unlike the
    // refusal up front.
    QTest::addRow("ten of nine, after the search")
        << nine << QStringList{"--count", "10"} << 1 << 9
        << "quorvash-names: only 9 distinct names found after 10,000,000 draws";
    // Two houses (Oakwood, Elmwood), eight full names.
    const QByteArray houses = four + "house-prefix\t0\tOak\t(Oak)\nhouse-prefix\t1\tElm\t(Elm)\n"
                                     "house-suffix\t0\t-wood\t(Wood)\n";
    QTest::addRow("both houses") << houses << QStringList{"--count", "2", "--kind", "house"} << 0
                                 << 2 << "";
    QTest::addRow("three of two houses, said up front")
        << houses << QStringList{"--count", "3", "--kind", "house"} << 2 << 0
        << "quorvash-names: --unique --count 3 asks for more names than the elements can make: "
           "at most 2 distinct names; see 'quorvash-names --help'";
    // Four given names with either of two houses make 4 * 2 = 8.
    QTest::addRow("all eight full names")
        << houses << QStringList{"--count", "8", "--kind", "full"} << 0 << 8 << "";
    QTest::addRow("nine of eight full names, said up front")
        << houses << QStringList{"--count", "9", "--kind", "full"} << 2 << 0
        << "quorvash-names: --unique --count 9 asks for more names than the elements can make: "
           "at most 8 distinct names; see 'quorvash-names --help'";
    // Each word is in the set, so the check of the words passes; it is only together that they
    // cannot occur, as a house takes one prefix. The search has to give up by itself instead of
    // drawing for ever.
    QTest::addRow("two words no house holds together")
        << houses << QStringList{"--count", "1", "--kind", "house", "--meaning", "oak elm"} << 1
        << 0
        << "quorvash-names: only 0 names with every --meaning word found, then 10,000,000 draws "
           "in a row without one";
}

// Counts at and past what a small set can make.
void TestQuorvashNames::uniqueNearTheLimit() {
    QFETCH(QByteArray, set);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(int, lines);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath("small.tsv"), set);
    const TRun run = RunTool(args + QStringList{"--set", dir.filePath("small.tsv"), "--seed", "7",
                                                "--unique", "--format", "tsv"});
    QCOMPARE(run.ExitCode, exitCode);
    QCOMPARE(QString::fromUtf8(run.Err), error.isEmpty() ? QString() : error + "\n");
    const QList<QByteArray> out = Lines(run.Out);
    QCOMPARE(out.size(), lines);
    std::set<QByteArray> names;
    for (const QByteArray& line : out) {
        QVERIFY(names.insert(line.split('\t')[0]).second);
    }
    // The two rows that ask for four names both use the set with four, and the meaning "Y" leaves
    // nothing out, since each of the four names has the suffix with that meaning.
    if (exitCode == 0 && lines == 4) {
        QCOMPARE(names, (std::set<QByteArray>{"A-b", "A-b-b", "A-b A-b-b", "-b'A -b-b"}));
    }
    // SetTsv composes given names only, so the rows with --kind are left out. The row that ends
    // with status 1 is included: what it printed before giving up must also be the right names in
    // the right order.
    if (lines > 0 && !args.contains("--kind")) { // the first names of the seed, repeats skipped
        const TElementSet loaded = LoadElementSet(dir.filePath("small.tsv").toStdString());
        QList<QByteArray> expected;
        std::set<QByteArray> seen;
        // A hundred thousand draws are far more than it takes to meet every name of such small
        // sets. The first appearance of each name is kept, in the order drawn, up to the number of
        // lines the tool should have printed.
        for (const QByteArray& line : SetTsv(loaded, 7, 100'000)) {
            if (seen.insert(line.split('\t')[0]).second && expected.size() < lines) {
                expected.append(line);
            }
        }
        QCOMPARE(out, expected);
    }
}

// Writes a main() with a QCoreApplication, so the tests need no display. The .moc file has to be
// included below because a Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestQuorvashNames)
#include "tst_quorvashnames.moc"
