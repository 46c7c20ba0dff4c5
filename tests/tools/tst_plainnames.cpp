// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names --plain: every name of every bundled set in the documented form, checked by
// a rule written here from the documentation, and each output line the line without --plain
// with its names in the plain spelling; through the tool's library over 10,000 seeds, and
// through the real program in every format, with --kind, --say and --unique.
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/PlainSpelling.h"
#include "generator/SetFiles.h"
#include "tools/FastTables.h"
#include "tools/NamesOptions.h"
#include "tools/NamesOutput.h"
#include "tools/OutputBuffer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <optional>

using namespace quorvash;
using namespace quorvash::tools;

namespace {

const char* const kSets[] = {"elvish",      "dwarvish",   "orcish",
                             "wood-elvish", "sea-elvish", "deep-elvish"};

QByteArray Plain(const QByteArray& name) {
    return QByteArray::fromStdString(PlainSpelling(name.toStdString()));
}

// The documented form: words of a capital and small letters (each with any combining marks),
// one space apart, no hyphen or apostrophe, no character three times in a row in any case.
// Empty for a good name, else why not.
QString FormProblem(const QByteArray& name) {
    static const QRegularExpression words(
        QStringLiteral("^\\p{Lu}\\p{M}*(\\p{Ll}\\p{M}*)*( \\p{Lu}\\p{M}*(\\p{Ll}\\p{M}*)*)*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression thrice(QStringLiteral("(\\X)\\1\\1"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QString text = QString::fromUtf8(name);
    if (name.contains('-') || name.contains('\'')) {
        return QStringLiteral("a hyphen or apostrophe in ") + text;
    }
    if (!words.match(text).hasMatch()) {
        return QStringLiteral("not capitalised words: ") + text;
    }
    if (thrice.match(text).hasMatch()) {
        return QStringLiteral("a letter three times in a row: ") + text;
    }
    return {};
}

QList<QByteArray> Lines(const QByteArray& out) {
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// What --plain makes of one line printed without it, by the documented rule: the name, the
// script form, the given name and the house in the plain spelling; the text format's meanings
// stay in their column. `kinds`: tsv has the given name and house columns of --kind.
QByteArray PlainLine(const QByteArray& line, TFormat format, bool kinds) {
    switch (format) {
    case TFormat::Text: {
        const qsizetype end = line.indexOf("  ");
        const QByteArray name = line.left(end);
        const QByteArray plain = Plain(name);
        qsizetype pad = end;
        while (pad < line.size() && line[pad] == ' ') {
            ++pad;
        }
        const qsizetype column = QString::fromUtf8(line.left(pad)).size();
        const QString kept = QString::fromUtf8(plain);
        return plain + QByteArray(column - kept.size(), ' ') + line.mid(pad);
    }
    case TFormat::Tsv: {
        QList<QByteArray> fields = line.split('\t');
        fields[0] = Plain(fields[0]);
        fields[2] = fields[0];
        if (kinds) {
            fields[4] = Plain(fields[4]);
            fields[5] = Plain(fields[5]);
        }
        return fields.join('\t');
    }
    case TFormat::Json: {
        QJsonObject object = QJsonDocument::fromJson(line).object();
        const QByteArray name = Plain(object.value("name").toString().toUtf8());
        object["name"] = QString::fromUtf8(name);
        object["script"] = QString::fromUtf8(name);
        for (const char* part : {"given", "house"}) {
            if (object.contains(part)) {
                object[part] = QString::fromUtf8(Plain(object.value(part).toString().toUtf8()));
            }
        }
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    case TFormat::Csv: // the exports' own tests read them back
    case TFormat::Foundry:
        break;
    }
    return {};
}

// The tool's own output of a JSON line, in the same key order QJsonDocument writes.
QByteArray Normalised(const QByteArray& line, TFormat format) {
    return format == TFormat::Json ? QJsonDocument::fromJson(line).toJson(QJsonDocument::Compact)
                                   : line;
}

// The first field of a line: the name.
QByteArray NameOf(const QByteArray& line, TFormat format) {
    switch (format) {
    case TFormat::Text:
        return line.left(line.indexOf("  "));
    case TFormat::Tsv:
        return line.left(line.indexOf('\t'));
    case TFormat::Json:
        return QJsonDocument::fromJson(line).object().value("name").toString().toUtf8();
    case TFormat::Csv:
    case TFormat::Foundry:
        break;
    }
    return {};
}

// WriteNames as the tool calls it for the set and options, into a file read back.
class TLibraryNames {
public:
    TLibraryNames(const TElementSet& set, TNameOptions name) : name_(name) {
        if (name.Kind == TNameKind::Given && name.Gender == TGender::Any) {
            tables_.emplace(TFastTables::FromSet(set));
            return;
        }
        const TNameDraws draws(set, name);
        tables_.emplace(name.Kind == TNameKind::House ? TFastTables::FromSet(set)
                                                      : TFastTables::GivenFrom(draws));
        if (name.Kind != TNameKind::Given) {
            house_.emplace(TFastTables::HouseFrom(draws));
        }
    }

    // Every seed's batch, one after the other.
    QByteArray Batches(const std::vector<std::uint32_t>& seeds, TFormat format, bool plain) {
        QTemporaryFile file;
        if (!file.open()) {
            qFatal("no temporary file");
        }
        {
            TOutputBuffer out(file.handle());
            TNamesOptions options;
            options.Format = format;
            options.Name = name_;
            options.NameOptionsGiven =
                name_.Kind != TNameKind::Given || name_.Gender != TGender::Any;
            options.Plain = plain;
            for (const std::uint32_t seed : seeds) {
                options.Seed = seed;
                WriteNames(out, options, *tables_, house_ ? &*house_ : nullptr);
            }
            out.Flush();
        }
        file.seek(0);
        return file.readAll();
    }

private:
    TNameOptions name_;
    std::optional<TFastTables> tables_;
    std::optional<TFastTables> house_;
};

TElementSet BundledSet(const char* name) {
    return LoadElementSet(std::string(QUORVASH_SOURCE_SETS) + "/" + name + ".tsv");
}

struct TRun {
    QByteArray out;
    QByteArray err;
    int code = -1;
};

TRun Tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORVASH_NAMES_PATH), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120'000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}

const char* FormatWord(TFormat format) {
    return format == TFormat::Text ? "text" : format == TFormat::Tsv ? "tsv" : "json";
}

// Checks that `plain` is `drawn` line by line in the plain spelling, every name in the form.
void ComparePlain(const QByteArray& drawn, const QByteArray& plain, TFormat format, bool kinds) {
    const QList<QByteArray> drawnLines = Lines(drawn);
    const QList<QByteArray> plainLines = Lines(plain);
    QCOMPARE(plainLines.size(), drawnLines.size());
    QVERIFY(!plainLines.isEmpty());
    for (qsizetype i = 0; i < plainLines.size(); ++i) {
        const QString problem = FormProblem(NameOf(plainLines[i], format));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (Normalised(plainLines[i], format) != PlainLine(drawnLines[i], format, kinds)) {
            QFAIL(qPrintable(
                QStringLiteral("line %1: %2 for %3")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(plainLines[i]), QString::fromUtf8(drawnLines[i]))));
        }
    }
}

} // namespace

class TestPlainNames : public QObject {
    Q_OBJECT

private slots:
    // The library over 10,000 seeds spread over the day, each its batch of five.
    void tenThousandSeeds_data() {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<int>("kind");
        for (const char* set : kSets) {
            for (const TNameKind kind : {TNameKind::Given, TNameKind::Full, TNameKind::House}) {
                QTest::addRow("%s %s", set, NameKindWord(kind).data())
                    << QByteArray(set) << static_cast<int>(kind);
            }
        }
    }
    void tenThousandSeeds() {
        QFETCH(QByteArray, set);
        QFETCH(int, kind);
        const TElementSet loaded = BundledSet(set.constData());
        TLibraryNames names(loaded, {static_cast<TNameKind>(kind), TGender::Any});
        std::vector<std::uint32_t> seeds;
        for (std::uint32_t i = 0; i < 10'000; ++i) {
            seeds.push_back(i * 8'639U + 7U);
        }
        const QByteArray drawn = names.Batches(seeds, TFormat::Tsv, false);
        const QByteArray plain = names.Batches(seeds, TFormat::Tsv, true);
        // Not vacuous: the drawn names have what the plain spelling takes away (a house is
        // one word of its own capital and small letters already).
        if (kind != static_cast<int>(TNameKind::House)) {
            QVERIFY(drawn.contains('-'));
            QVERIFY(drawn != plain);
        }
        ComparePlain(drawn, plain, TFormat::Tsv, kind != static_cast<int>(TNameKind::Given));
    }

    // A set of other scripts, with hyphens, apostrophes and triples everywhere.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QFile odd(dir_.filePath(QStringLiteral("odd.tsv")));
        QVERIFY(odd.open(QIODevice::WriteOnly));
        odd.write("# name: Odd Folk\n"
                  "prefix\t0\t-h\xc3\xa9l'\xce\x99\xce\xb1\t(A)\n"
                  "prefix\t1\t\xce\xa3\xce\x9f\xce\xa6'\t(B)\n"
                  "prefix\t2\t'\xd0\xbb\xd0\x95\xd0\xa1\t(C)\n"
                  "suffix\t0\taa-a\t(D)\n"
                  "suffix\t1\te\xcc\x81"
                  "e\xcc\x81-e\xcc\x81\t(E)\n"
                  "suffix\t2\t--\xc4\xb1\xc3\x9f\t(F)\n"
                  "house-prefix\t0\t\xc5\x82\xc3\xb3"
                  "d\t(G)\n"
                  "house-suffix\t0\tzzz\t(H)\n");
    }

    // The program itself: every format, given and full names, 10,000 names from one seed.
    void program_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("options");
        for (const TFormat format : {TFormat::Text, TFormat::Tsv, TFormat::Json}) {
            QTest::addRow("odd set %s", FormatWord(format))
                << dir_.filePath(QStringLiteral("odd.tsv")) << static_cast<int>(format)
                << QStringList{"--kind", "full"};
        }
        for (const char* set : kSets) {
            for (const TFormat format : {TFormat::Text, TFormat::Tsv, TFormat::Json}) {
                QTest::addRow("%s %s", set, FormatWord(format))
                    << QString::fromLatin1(set) << static_cast<int>(format) << QStringList();
                QTest::addRow("%s %s full f", set, FormatWord(format))
                    << QString::fromLatin1(set) << static_cast<int>(format)
                    << QStringList{"--kind", "full", "--gender", "f"};
            }
        }
        QTest::newRow("house text")
            << "elvish" << static_cast<int>(TFormat::Text) << QStringList{"--kind", "house"};
    }
    void program() {
        QFETCH(QString, set);
        QFETCH(int, format);
        QFETCH(QStringList, options);
        const QStringList args =
            QStringList{"--set",   set,     "--seed",   "4242",
                        "--count", "10000", "--format", FormatWord(static_cast<TFormat>(format))} +
            options;
        const TRun drawn = Tool(args);
        const TRun plain = Tool(args + QStringList{"--plain"});
        QCOMPARE(drawn.code, 0);
        QCOMPARE(plain.code, 0);
        QCOMPARE(plain.err, QByteArray());
        ComparePlain(drawn.out, plain.out, static_cast<TFormat>(format), !options.isEmpty());
    }

    // --say keeps the pronunciation: the said names' lines with the plain spelling.
    void withSay_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("given") << QStringList();
        QTest::newRow("full") << QStringList{"--kind", "full"};
    }
    void withSay() {
        QFETCH(QStringList, options);
        const QStringList args =
            QStringList{"--seed", "777", "--count", "300", "--format", "tsv", "--say"} + options;
        const TRun said = Tool(args);
        const TRun plain = Tool(args + QStringList{"--plain"});
        QCOMPARE(said.code, 0);
        QCOMPARE(plain.code, 0);
        ComparePlain(said.out, plain.out, TFormat::Tsv, !options.isEmpty());
    }

    // --unique compares the plain names: no two lines of a handout alike.
    void uniqueIsPlain() {
        const TRun run = Tool({"--set", "orcish", "--seed", "1", "--count", "20000", "--unique",
                               "--plain", "--format", "tsv"});
        QCOMPARE(run.code, 0);
        QSet<QByteArray> seen;
        for (const QByteArray& line : Lines(run.out)) {
            const QByteArray name = NameOf(line, TFormat::Tsv);
            QVERIFY2(!seen.contains(name), name.constData());
            seen.insert(name);
        }
        QCOMPARE(seen.size(), 20000);
    }

    // A plain name in an --exclude file is never printed.
    void excludeIsPlain() {
        const TRun first = Tool({"--seed", "99", "--count", "200", "--plain"});
        QCOMPARE(first.code, 0);
        QTemporaryFile used;
        QVERIFY(used.open());
        QSet<QByteArray> excluded;
        for (const QByteArray& line : Lines(first.out)) {
            excluded.insert(NameOf(line, TFormat::Text));
            used.write(NameOf(line, TFormat::Text).toLower() + '\n');
        }
        used.flush();
        const TRun again =
            Tool({"--seed", "99", "--count", "200", "--plain", "--exclude", used.fileName()});
        QCOMPARE(again.code, 0);
        for (const QByteArray& line : Lines(again.out)) {
            QVERIFY2(!excluded.contains(NameOf(line, TFormat::Text)), line.constData());
        }
    }

    // A set whose given names are hyphens and apostrophes only: the full name is its house
    // alone, with no space before it, in every format.
    void givenNameOfMarksOnly() {
        QTemporaryFile set(QDir::tempPath() + QStringLiteral("/marks-XXXXXX.tsv"));
        QVERIFY(set.open());
        set.write("# name: Marks\nprefix\t0\t-\t(Dash)\nsuffix\t0\t'\t(Tick)\n"
                  "house-prefix\t0\tgil\t(Spark)\nhouse-suffix\t0\tlin\t(Pool)\n");
        set.flush();
        for (const TFormat format : {TFormat::Text, TFormat::Tsv, TFormat::Json}) {
            const TRun run = Tool({"--set", set.fileName(), "--kind", "full", "--count", "20",
                                   "--plain", "--format", FormatWord(format)});
            QCOMPARE(run.code, 0);
            const QList<QByteArray> lines = Lines(run.out);
            QCOMPARE(lines.size(), 20);
            for (const QByteArray& line : lines) {
                QCOMPARE(NameOf(line, format), QByteArray("Gillin"));
            }
        }
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("elements") << QStringList{"--elements", "--plain"}
                                  << QByteArray("quorvash-names: --plain does not go with "
                                                "--elements, which lists the whole vocabulary; "
                                                "drop one of them; see 'quorvash-names --help'\n");
        QTest::newRow("list-sets") << QStringList{"--list-sets", "--plain"}
                                   << QByteArray("quorvash-names: --plain does not go with "
                                                 "--list-sets, which lists the sets there are; "
                                                 "drop one of them; see 'quorvash-names --help'\n");
        QTest::newRow("twice") << QStringList{"--plain", "--plain"}
                               << QByteArray("quorvash-names: --plain is given twice; give it "
                                             "once; see 'quorvash-names --help'\n");
        QTest::newRow("a value") << QStringList{"--plain=1"}
                                 << QByteArray("quorvash-names: --plain takes no value; write "
                                               "--plain alone; see 'quorvash-names --help'\n");
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, message);
        const TRun run = Tool(args);
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, message);
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestPlainNames)
#include "tst_plainnames.moc"
