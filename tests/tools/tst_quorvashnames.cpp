// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names run as a process: its output against the library's own composition, its
// formats, reproducibility, bad input, write errors and a closed pipe.
#include "NameComposer.h"
#include "Version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace quorvash;

namespace {

struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

TRun RunTool(const QStringList& args, const QString& stdoutFile = {}) {
    QProcess process;
    if (!stdoutFile.isEmpty()) {
        process.setStandardOutputFile(stdoutFile);
    }
    process.start(QStringLiteral(QUORVASH_NAMES_PATH), args);
    process.waitForFinished(120'000);
    TRun run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

QList<QByteArray> Lines(const QByteArray& out) {
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

QByteArray B(const std::string& s) {
    return {s.data(), static_cast<qsizetype>(s.size())};
}

QByteArray B(std::string_view s) {
    return {s.data(), static_cast<qsizetype>(s.size())};
}

// The names the library composes from `seed`, as the tool's tsv lines.
QList<QByteArray> LibraryTsv(std::uint32_t seed, int count, const char* meaningWord = nullptr) {
    TRandomSource source;
    source.SetState(seed);
    TNameEntry e;
    QList<QByteArray> lines;
    while (lines.size() < count) {
        ComposeName(source, e);
        if (meaningWord && !QString::fromLatin1(B(e.MeaningText))
                                .contains(QLatin1String(meaningWord), Qt::CaseInsensitive)) {
            continue;
        }
        lines.append(B(e.NameText) + '\t' + B(e.MeaningText) + '\t' + B(e.ScriptText) + '\t' +
                     QByteArray::number(e.Pattern));
    }
    return lines;
}

} // namespace

class TestQuorvashNames : public QObject {
    Q_OBJECT

private slots:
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
};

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
        if (lines[i] != expected[i]) {
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\", expected \"%3\"")
                                 .arg(i)
                                 .arg(QString::fromLatin1(lines[i]))
                                 .arg(QString::fromLatin1(expected[i]))));
        }
        const QList<QByteArray> columns = lines[i].split('\t');
        QCOMPARE(columns.size(), 4);
        QVERIFY(columns[3] >= "1" && columns[3] <= "4" && columns[3].size() == 1);
    }
}

void TestQuorvashNames::textFormat() {
    const TRun run = RunTool({"--seed", "12345678", "--count", "200"});
    QCOMPARE(run.ExitCode, 0);
    const QList<QByteArray> lines = Lines(run.Out);
    const QList<QByteArray> expected = LibraryTsv(12'345'678, 200);
    QCOMPARE(lines.size(), 200);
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
        QCOMPARE(o.keys(), (QStringList{"meaning", "name", "pattern", "script"}));
        const QList<QByteArray> f = expected[i].split('\t');
        QCOMPARE(o["name"].toString().toLatin1(), f[0]);
        QCOMPARE(o["meaning"].toString().toLatin1(), f[1]);
        QCOMPARE(o["script"].toString().toLatin1(), f[2]);
        QVERIFY(o["pattern"].isDouble());
        QCOMPARE(QByteArray::number(o["pattern"].toInt()), f[3]);
    }
}

// Without --seed the batch is the one of the current UTC millisecond: it must be the library's
// batch for some millisecond between just before and just after the run.
void TestQuorvashNames::defaultIsTheBatchOfNow() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::uint32_t before = TRandomSource::SystemClock();
        const TRun run = RunTool({"--format", "tsv"});
        const std::uint32_t after = TRandomSource::SystemClock();
        QCOMPARE(run.ExitCode, 0);
        QCOMPARE(Lines(run.Out).size(), 5);
        if (after < before) {
            continue; // straddled midnight
        }
        for (std::uint32_t ms = before; ms <= after; ++ms) {
            if (LibraryTsv(ms, 5) == Lines(run.Out)) {
                return;
            }
        }
        QFAIL("the default batch is no batch of the run's milliseconds");
    }
}

void TestQuorvashNames::atAndSeedAgree_data() {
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
    const TRun bySeed = RunTool({"--seed=" + seed, "--format=tsv", "--count=50"});
    QCOMPARE(byAt.ExitCode, 0);
    QCOMPARE(bySeed.ExitCode, 0);
    QCOMPARE(byAt.Out, bySeed.Out);
    QCOMPARE(Lines(bySeed.Out), LibraryTsv(seed.toUInt(), 50));
}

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
    const QList<QByteArray> lines = Lines(json.Out);
    QCOMPARE(lines.size(), 200);
    for (int i = 0; i < 200; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        QCOMPARE(o.keys(), (QStringList{"meaning", "row", "spellings", "table"}));
        const bool prefix = i < 100;
        const int row = i % 100;
        QCOMPARE(o["table"].toString(),
                 prefix ? QStringLiteral("prefix") : QStringLiteral("suffix"));
        QCOMPARE(o["row"].toInt(), row);
        const QJsonArray spellings = o["spellings"].toArray();
        if (prefix) {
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
    QCOMPARE(rows.size(), 200);
    QCOMPARE(rows[0],
             "prefix\t0\t" + B(kPrefixTable[0].Spelling) + '\t' + B(kPrefixTable[0].Meaning));
    const auto heal = std::find_if(kSuffixTable.begin(), kSuffixTable.end(),
                                   [](const TSuffixRow& r) { return r.Spellings[0] == "-thal"; });
    QVERIFY(rows.contains("suffix\t" + QByteArray::number(heal - kSuffixTable.begin()) +
                          "\t-thal -tha -ethal -ethal\t(Heal, healer)"));

    const TRun text = RunTool({"--elements"});
    QCOMPARE(text.ExitCode, 0);
    const QList<QByteArray> textRows = Lines(text.Out);
    QCOMPARE(textRows.size(), 200);
    const QRegularExpression form(
        QStringLiteral(R"(^(prefix|suffix) +\d{1,2}  (-?[A-Za-z]+)( -[a-z]+)* +\(.*\)$)"));
    for (const QByteArray& row : textRows) {
        QVERIFY2(form.match(QString::fromLatin1(row)).hasMatch(), row.constData());
    }
    // The meanings line up in one column.
    const auto column = textRows[0].indexOf('(');
    QVERIFY(std::all_of(textRows.begin(), textRows.end(),
                        [&](const QByteArray& r) { return r.indexOf('(') == column; }));
}

void TestQuorvashNames::meaningFilter_data() {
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
    QTest::addRow("two words") << "lord/lady"
                               << "lord/lady";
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
        QVERIFY(QString::fromLatin1(line.split('\t')[1]).contains(match, Qt::CaseInsensitive));
    }
    QCOMPARE(lines, LibraryTsv(1000, 40, match.toLatin1().constData()));
}

void TestQuorvashNames::elementsMeaningFilter() {
    const TRun run = RunTool({"--elements", "--format", "tsv", "--meaning", "LIGHT"});
    QCOMPARE(run.ExitCode, 0);
    int expected = 0;
    for (const TPrefixRow& r : kPrefixTable) {
        expected += QString::fromLatin1(B(r.Meaning)).contains("light", Qt::CaseInsensitive);
    }
    for (const TSuffixRow& r : kSuffixTable) {
        expected += QString::fromLatin1(B(r.Meaning)).contains("light", Qt::CaseInsensitive);
    }
    const QList<QByteArray> lines = Lines(run.Out);
    QCOMPARE(lines.size(), expected);
    QVERIFY(expected >= 2);
    for (const QByteArray& line : lines) {
        QVERIFY(line.toLower().split('\t')[3].contains("light"));
    }
}

void TestQuorvashNames::helpAndVersion() {
    const TRun help = RunTool({"--help"});
    QCOMPARE(help.ExitCode, 0);
    QCOMPARE(help.Err, QByteArray());
    QVERIFY(help.Out.startsWith("Usage: quorvash-names"));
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
    QTest::addRow("count 0") << QStringList{"--count", "0"} << "1 to 1000000000";
    QTest::addRow("count past max") << QStringList{"--count", "1000000001"} << "1 to 1000000000";
    QTest::addRow("count huge") << QStringList{"--count", "99999999999999999999999"} << "count";
    QTest::addRow("seed past 64 bits")
        << QStringList{"--seed", "99999999999999999999"} << "'99999999999999999999': out of range";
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
    QTest::addRow("unknown meaning") << QStringList{"--meaning", "zzyzx"} << "'zzyzx'";
    QTest::addRow("empty meaning") << QStringList{"--meaning", ""} << "--meaning WORD";
    QTest::addRow("meaning across elements") << QStringList{"--meaning", ")("} << "')('";
    QTest::addRow("seed and at") << QStringList{"--seed", "5", "--at", "00:00:00"} << "--at";
    QTest::addRow("given twice") << QStringList{"--count", "5", "--count", "6"} << "--count";
    QTest::addRow("elements with count") << QStringList{"--elements", "--count", "5"} << "--count";
    QTest::addRow("flag with value") << QStringList{"--help=yes"} << "--help";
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
    QCOMPARE(run.Err.count('\n'), 1);
    QVERIFY2(run.Err.startsWith("quorvash-names: "), run.Err.constData());
    QVERIFY2(run.Err.contains(names.toLatin1()), run.Err.constData());
    QVERIFY2(run.Err.contains("quorvash-names --help"), run.Err.constData());
}

void TestQuorvashNames::writeErrorIsReported_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addRow("batch") << QStringList{};
    QTest::addRow("many names") << QStringList{"--count", "1000000", "--format", "json"};
    QTest::addRow("elements") << QStringList{"--elements"};
    QTest::addRow("help") << QStringList{"--help"};
}

void TestQuorvashNames::writeErrorIsReported() {
    QFETCH(QStringList, args);
    const TRun run = RunTool(args, QStringLiteral("/dev/full"));
    QCOMPARE(run.ExitCode, 1);
    QCOMPARE(run.Err, QByteArray("quorvash-names: cannot write the output: No space left on "
                                 "device\n"));
}

// `| head -3`: the reader goes after three lines; the tool stops without a word, status 0.
void TestQuorvashNames::closedPipeEndsQuietly() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess shell;
    shell.start(QStringLiteral("/bin/bash"),
                {"-c",
                 R"("$0" --seed 0 --count 100000000 2>"$1" | head -3; )"
                 R"(echo "status ${PIPESTATUS[0]}"; cat "$1")",
                 QStringLiteral(QUORVASH_NAMES_PATH), dir.filePath(QStringLiteral("err"))});
    QVERIFY(shell.waitForFinished(60'000));
    const QList<QByteArray> lines = Lines(shell.readAllStandardOutput());
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], Lines(RunTool({"--seed", "0", "--count", "1"}).Out).value(0));
    QCOMPARE(lines[3], QByteArray("status 0")); // and nothing on stderr after it
}

QTEST_GUILESS_MAIN(TestQuorvashNames)
#include "tst_quorvashnames.moc"
