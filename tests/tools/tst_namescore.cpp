// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash_names_core on its own: the option parser, message quoting, the tool's tables and
// composer against the generator's, the name set and the exclude-file reader.
#include "generator/CaseFold.h"
#include "generator/NameComposer.h"
#include "generator/TerminalText.h"
#include "tools/FastEntry.h"
#include "tools/FastTables.h"
#include "tools/NameSet.h"
#include "tools/NamesOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

using namespace quorvash;
using namespace quorvash::tools;

namespace {

// Returns strings that own their bytes. The parser takes views, so the caller must keep this
// vector alive for as long as the views are used.
std::vector<std::string> Utf8(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}

// Passes the length along because a view need not end in a null byte.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class TestNamesCore : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void quoted_data();
    void quoted();
    void tablesCheck_data();
    void tablesCheck();
    void builtInTablesMatchTheGenerator();
    void everyTextCanBeReadAhead();
    void composerMatchesTheGenerator();
    void largeSetsUseEveryOutcome();
    void nameSet();
    void caseFold_data();
    void caseFold();
    void firstField_data();
    void firstField();
    void nameFile();
    void nameFileSize_data();
    void nameFileSize();
};

// One row per command line: the fields it sets, or the words its error message must hold.
void TestNamesCore::parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // empty: parses
    QTest::addColumn<qint64>("seed");   // -1: none
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("meaning"); // lower-cased, empty: none
    QTest::addColumn<bool>("unique");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QString>("flags"); // e: elements, h: help, v: version, l: list sets, s: set

    // The format travels through the table as an int, so the enum need not be registered as a Qt
    // metatype.
    const int text = int(TFormat::Text);
    const int tsv = int(TFormat::Tsv);
    const int json = int(TFormat::Json);
    const QStringList none;
    // The defaults: no seed, 5 names, text. The LL suffixes matter, as Qt Test checks each value's
    // type against its column and these columns are qint64.
    QTest::addRow("nothing") << none << "" << -1LL << 5LL << text << "" << false << none << "";
    QTest::addRow("seed, count, format")
        << QStringList{"--seed", "12345678", "--count", "20", "--format", "tsv"} << "" << 12345678LL
        << 20LL << tsv << "" << false << none << "";
    QTest::addRow("inline values") << QStringList{"--seed=0", "--count=1", "--format=json"} << ""
                                   << 0LL << 1LL << json << "" << false << none << "";
    // A time becomes its milliseconds since midnight: 3 x 3,600,000 + 25 x 60,000 + 45,678 =
    // 12,345,678.
    QTest::addRow("at") << QStringList{"--at", "03:25:45.678"} << "" << 12345678LL << 5LL << text
                        << "" << false << none << "";
    QTest::addRow("meaning lower-cased") << QStringList{"--meaning", "StAr"} << "" << -1LL << 5LL
                                         << text << "star" << false << none << "";
    // The argument is split at spaces, and outer and doubled spaces vanish. The star stays on its
    // word, as it asks for words that start so.
    QTest::addRow("meaning words in one argument")
        << QStringList{"--meaning", " Star  moon* "} << "" << -1LL << 5LL << text << "star moon*"
        << false << none << "";
    // Repeating --meaning adds words, unlike --kind or --set, which are refused when given twice.
    QTest::addRow("meaning repeated") << QStringList{"--meaning", "Star", "--meaning=Moon"} << ""
                                      << -1LL << 5LL << text << "star moon" << false << none << "";
    QTest::addRow("unique") << QStringList{"--unique", "--count", "1000000000"} << "" << -1LL
                            << 1000000000LL << text << "" << true << none << "";
    // Both spellings of the option feed one list, and the order of the files is kept.
    QTest::addRow("exclude twice, in order")
        << QStringList{"--exclude", "a.txt", "--exclude=b.tsv"} << "" << -1LL << 5LL << text << ""
        << false << QStringList{"a.txt", "b.tsv"} << "";
    QTest::addRow("elements") << QStringList{"--elements", "--format", "tsv"} << "" << -1LL << 5LL
                              << tsv << "" << false << none << "e";
    QTest::addRow("-h") << QStringList{"-h"} << "" << -1LL << 5LL << text << "" << false << none
                        << "h";
    QTest::addRow("set by name") << QStringList{"--set", "dwarvish"} << "" << -1LL << 5LL << text
                                 << "" << false << none << "s";
    QTest::addRow("list sets") << QStringList{"--list-sets", "--format", "tsv"} << "" << -1LL << 5LL
                               << tsv << "" << false << none << "l";
    QTest::addRow("version") << QStringList{"--version"} << "" << -1LL << 5LL << text << "" << false
                             << none << "v";

    // Fills the remaining columns with the defaults only because each row needs all of them.
    // parse() returns before it fetches them when an error is expected.
    const auto bad = [&](const char* name, const QStringList& args, const char* words) {
        QTest::addRow("%s", name) << args << words << -1LL << 5LL << text << "" << false << none
                                  << "";
    };
    // Holds the complete option list in its order, so adding, removing or moving an option in the
    // parser means changing this row too.
    bad("unknown, with every option listed", {"--frob"},
        "unknown option '--frob'; options are --at, --seed, --count, --format, --meaning, "
        "--kind, --gender, --say, --speak, --wav, --voice, --plain, --unique, --exclude, "
        "--starts-with, --ends-with, --length, --parts, --no-repeat-parts, --set, "
        "--list-sets, "
        "--elements, --help, --version");
    // --say does not count as a reason for a voice; the option needs --speak or --wav.
    bad("voice alone", {"--voice", "en-gb", "--say"},
        "--voice goes with --speak or --wav; give one of them");
    bad("length backwards", {"--length", "5-3"}, "--length '5-3': MIN is more than MAX");
    bad("length 0", {"--length", "0"}, "--length '0': out of range; write --length N or MIN-MAX");
    bad("length open", {"--length", "4-"}, "--length '4-': not a length");
    // A range has exactly two ends, so a third number makes the text no length at all and not one
    // out of range.
    bad("length three", {"--length", "1-2-3"}, "--length '1-2-3': not a length");
    bad("length too long", {"--length", "1-1001"}, "--length '1-1001': out of range");
    bad("parts 0", {"--parts", "0"}, "--parts '0': out of range; write --parts N");
    bad("parts text", {"--parts", "two"}, "--parts 'two': not a whole number");
    // An empty text is refused and not taken as "no filter", in the inline form here and as a
    // separate argument in the next row.
    bad("empty starts-with", {"--starts-with="}, "--starts-with '': no text");
    bad("empty ends-with", {"--ends-with", ""}, "--ends-with '': no text");
    bad("ends-with twice", {"--ends-with", "a", "--ends-with", "b"}, "--ends-with is given twice");
    bad("no-repeat-parts with a value", {"--no-repeat-parts=1"},
        "--no-repeat-parts takes no value");
    bad("filter with elements", {"--elements", "--length", "3"},
        "--length does not go with --elements");
    bad("filter with list-sets", {"--list-sets", "--no-repeat-parts"},
        "--no-repeat-parts does not go with --list-sets");
    // The message names --elements first here, while the rows for --kind, --unique and --exclude
    // name it last. The exact words are compared, so the order matters.
    bad("say and elements", {"--elements", "--say"}, "--elements does not go with --say");
    bad("wav without a folder", {"--wav="}, "--wav '': no folder name");
    bad("say and list sets", {"--list-sets", "--say"}, "--say does not go with --list-sets");
    bad("kind unknown", {"--kind", "x"},
        "--kind 'x': unknown kind of name; write --kind given|full|house");
    // The words for the gender are matched by case: "f" is valid and "F" is not.
    bad("gender unknown", {"--gender", "F"},
        "--gender 'F': unknown gender; write --gender any|f|m");
    bad("kind twice", {"--kind", "full", "--kind", "house"}, "--kind is given twice");
    bad("meaning not a word", {"--meaning", "lord/lady"}, "--meaning 'lord/lady': not a word");
    // The star needs at least one letter before it, else it would match every meaning.
    bad("meaning star alone", {"--meaning", "*"}, "--meaning '*': not a word");
    bad("meaning spaces only", {"--meaning", "  "}, "--meaning '  ': no word");
    bad("kind with elements", {"--elements", "--kind", "full"},
        "--kind does not go with --elements");
    bad("gender with list-sets", {"--list-sets", "--gender", "f"},
        "--gender does not go with --list-sets");
    bad("count 0", {"--count", "0"}, "--count '0': out of range; write --count N");
    bad("count text", {"--count", "ten"}, "--count 'ten': not a whole number");
    // The first value past the last millisecond of a day: 24 x 3,600,000 = 86,400,000, while
    // 86,399,999 is still a seed.
    bad("seed too large", {"--seed", "86400000"}, "out of range");
    bad("bad time", {"--at", "24:00:00"}, "--at '24:00:00': not a time of day");
    bad("bad format", {"--format", "xml"}, "--format 'xml': unknown format");
    bad("no value", {"--exclude"}, "--exclude needs a value; write --exclude FILE");
    bad("empty exclude", {"--exclude="}, "--exclude '': no file name");
    bad("unique twice", {"--unique", "--unique"}, "--unique is given twice");
    bad("unique with a value", {"--unique=yes"}, "--unique takes no value");
    bad("at and seed", {"--at", "00:00:00", "--seed", "1"}, "--at and --seed both give");
    bad("elements and unique", {"--elements", "--unique"}, "--unique does not go with --elements");
    // The option order is the reverse of the row above, and --elements is still named last: the
    // wording does not follow the command line.
    bad("elements and exclude", {"--exclude", "x", "--elements"},
        "--exclude does not go with --elements");
    bad("argument", {"names"}, "unexpected argument 'names'");
    bad("empty set", {"--set="}, "--set '': no file or set name");
    bad("set twice", {"--set", "a", "--set", "b"}, "--set is given twice");
    bad("list sets and count", {"--list-sets", "--count", "3"},
        "--count does not go with --list-sets");
}

void TestNamesCore::parse() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // The views point into these strings, so strings has to be declared first and stay alive until
    // the last use of the options.
    const std::vector<std::string> strings = Utf8(args);
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    if (!error.isEmpty()) {
        try {
            (void)ParseNamesOptions(views);
        } catch (const TUsageError& e) {
            const QString message = QString::fromUtf8(e.what());
            // Whatever the error, the message starts with the program's name and ends with the
            // pointer to the help. The row's words only have to occur in between.
            QVERIFY2(message.startsWith("quorvash-names: "), e.what());
            QVERIFY2(message.contains(error), e.what());
            QVERIFY2(message.endsWith("; see 'quorvash-names --help'"), e.what());
            return;
        }
        // Reached only if the parser did not throw, since the catch block returns.
        QFAIL("parsed, but should have failed");
    }
    QFETCH(qint64, seed);
    QFETCH(qint64, count);
    QFETCH(int, format);
    QFETCH(QString, meaning);
    QFETCH(bool, unique);
    QFETCH(QStringList, exclude);
    QFETCH(QString, flags);
    const TNamesOptions o = ParseNamesOptions(views);
    // An absent seed becomes -1, which no real seed can be, so "no seed" and "seed 0" stay apart.
    QCOMPARE(o.Seed ? qint64(*o.Seed) : -1, seed);
    QCOMPARE(qint64(o.Count), count);
    QCOMPARE(int(o.Format), format);
    QString words;
    // Joins the parsed words with single spaces, so one column can hold them. The order of the
    // words is checked as well.
    for (const std::string& w : o.Meaning) {
        words += (words.isEmpty() ? "" : " ") + Q(w);
    }
    QCOMPARE(words, meaning);
    QCOMPARE(o.Unique, unique);
    QCOMPARE(o.Exclude, Utf8(exclude));
    // Each flag is checked both ways: a letter missing from the column means that the option must
    // be off.
    QCOMPARE(o.Elements, flags.contains('e'));
    QCOMPARE(o.Help, flags.contains('h'));
    QCOMPARE(o.Version, flags.contains('v'));
    QCOMPARE(o.ListSets, flags.contains('l'));
    QCOMPARE(o.Set.has_value(), flags.contains('s'));
    if (o.Set) {
        // Relies on the rows writing the set as "--set NAME", with the name at index 1. An inline
        // "--set=NAME" would make value(1) empty.
        QCOMPARE(*o.Set, args.value(1).toStdString());
    }
}

void TestNamesCore::quoted_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::addRow("plain") << QByteArray("abc") << QByteArray("'abc'");
    // The expected text is a raw string, so its \x0a is four visible characters and not a line
    // feed.
    QTest::addRow("C0 and DEL") << QByteArray("a\nb\x1b\x7f") << QByteArray(R"('a\x0ab\x1b\x7f')");
    // The literal is cut after 9b because a hex escape takes in every hex digit that follows:
    // joined up, the 3 and the 1 would belong to the escape.
    QTest::addRow("C1 CSI") << QByteArray("\xc2\x9b"
                                          "31mX")
                            << QByteArray("'\\xc2\\x9b31mX'");
    QTest::addRow("C1 first and last")
        << QByteArray("\xc2\x80\xc2\x9f") << QByteArray(R"('\xc2\x80\xc2\x9f')");
    // U+00A0 is the first character after the C1 range, so it shows that the escaping stops where
    // it should.
    QTest::addRow("not C1: U+00A0 and accents")
        << QByteArray("\xc2\xa0\xc3\xa9") << QByteArray("'\xc2\xa0\xc3\xa9'");
    // These letters contain bytes such as 0x80 and 0x9c, which would look like controls if bytes
    // were judged alone. Inside a valid sequence they must stay as they are.
    QTest::addRow("three-byte letters kept")
        << QByteArray("\xe2\x80\x9c\xe6\x98\x9f") << QByteArray("'\xe2\x80\x9c\xe6\x98\x9f'");
    // The same byte without a lead byte is not valid UTF-8 and is escaped.
    QTest::addRow("stray byte 9b") << QByteArray("a\x9b"
                                                 "b")
                                   << QByteArray("'a\\x9bb'");
    QTest::addRow("cut sequence") << QByteArray("a\xc2") << QByteArray("'a\\xc2'");
    // Both are malformed although they look like multi-byte sequences: one spells a slash in two
    // bytes, the other encodes half a surrogate pair. Each of their bytes is escaped by itself.
    QTest::addRow("overlong slash and encoded surrogate")
        << QByteArray("\xc0\xaf\xed\xa0\x80") << QByteArray(R"('\xc0\xaf\xed\xa0\x80')");
    // Invisible characters that reorder or hide part of the line.
    QTest::addRow("right-to-left override") << QByteArray("txt.\xe2\x80\xae"
                                                          "exe")
                                            << QByteArray(R"('txt.\xe2\x80\xaeexe')");
    // Characters of two and of three bytes are mixed with a plain letter, which must come through
    // untouched between the escapes.
    QTest::addRow("isolates and marks")
        << QByteArray("\xe2\x81\xa7"
                      "a\xe2\x80\x8f\xd8\x9c\xe2\x81\xa9")
        << QByteArray(R"('\xe2\x81\xa7a\xe2\x80\x8f\xd8\x9c\xe2\x81\xa9')");
    QTest::addRow("zero-width space, word joiner, soft hyphen, BOM")
        << QByteArray("a\xe2\x80\x8b\xe2\x81\xa0\xc2\xad\xef\xbb\xbf")
        << QByteArray(R"('a\xe2\x80\x8b\xe2\x81\xa0\xc2\xad\xef\xbb\xbf')");
    QTest::addRow("line and paragraph separators")
        << QByteArray("a\xe2\x80\xa8\xe2\x80\xa9") << QByteArray(R"('a\xe2\x80\xa8\xe2\x80\xa9')");
    QTest::addRow("tag characters") << QByteArray("a\xf3\xa0\x80\x81\xf3\xa0\x81\xbf")
                                    << QByteArray(R"('a\xf3\xa0\x80\x81\xf3\xa0\x81\xbf')");
    // The zero-width joiner and non-joiner cannot be seen either, but they shape real text and so
    // are kept, unlike the zero-width space above.
    QTest::addRow("joiners and emoji kept")
        << QByteArray("\xe0\xa4\x95\xe2\x80\x8d\xf0\x9f\x8c\x9f\xe2\x80\x8c")
        << QByteArray("'\xe0\xa4\x95\xe2\x80\x8d\xf0\x9f\x8c\x9f\xe2\x80\x8c'");
}

void TestNamesCore::quoted() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // The length is passed along, so the input is not cut at a null byte. Comparing bytes and not
    // QStrings keeps malformed sequences from being replaced before the check.
    const std::string q =
        QuotedForTerminal(std::string_view(in.constData(), std::size_t(in.size())), '\'');
    QCOMPARE(QByteArray(q.data(), qsizetype(q.size())), out);
}

void TestNamesCore::tablesCheck_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::addRow("meaning found") << QStringList{"--meaning", "HEAL"} << "";
    QTest::addRow("meaning nowhere")
        << QStringList{"--meaning", "zzyzx"} << "no element's meaning has the word 'zzyzx'";
    // "eal" occurs only inside a word such as "heal", and a plain word has to match as a whole.
    QTest::addRow("part of a word only")
        << QStringList{"--meaning", "eal"} << "no element's meaning has the word 'eal'";
    // The star frees the end of the word but not its start, so "eal*" does not find "heal" either,
    // while "HE*" in the next row does.
    QTest::addRow("a word's start")
        << QStringList{"--meaning", "eal*"} << "no element's meaning has the word 'eal*'";
    QTest::addRow("start of HEAL") << QStringList{"--meaning", "HE*"} << "";
    QTest::addRow("unique within bound") << QStringList{"--unique", "--count", "1000000000"} << "";
    // "tiny" is no option but a mark for the test, which removes it and builds a set of one prefix
    // and one suffix.
    QTest::addRow("tiny set, 4 names") << QStringList{"--unique", "--count", "4", "tiny"} << "";
    // Each of the four patterns can make just one name from one prefix and one suffix with one
    // outcome, so 4 is the most and 5 is one too many.
    QTest::addRow("tiny set, 5 names")
        << QStringList{"--unique", "--count", "5", "tiny"}
        << "--unique --count 5 asks for more names than the elements can make: at most 4";
    // The bound applies only with --unique; names that may repeat can be drawn without end.
    QTest::addRow("tiny set, 5 names, repeats allowed")
        << QStringList{"--count", "5", "tiny"} << "";
}

// What needs the tables: the meaning word and the --unique bound.
void TestNamesCore::tablesCheck() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // removeAll returns how many it took out, so one call both detects the mark and keeps it from
    // the parser, which would refuse it as an unexpected argument.
    const bool tiny = args.removeAll("tiny") > 0;
    const std::vector<std::string> strings = Utf8(args);
    const TNamesOptions o =
        ParseNamesOptions(std::vector<std::string_view>(strings.begin(), strings.end()));
    TFastTables::TBuilder builder;
    if (tiny) { // one prefix, one suffix of one outcome: Ab, Abb, Ab Abb, b'A bb
        // A suffix takes a list of outcomes, so the single spelling is passed as an array of one.
        const std::string_view b[] = {"b"};
        builder.AddPrefix("A", "(x)");
        builder.AddSuffix(b, "(y)");
    }
    const TFastTables tables = tiny ? builder.Finish() : TFastTables::BuiltIn();
    try {
        // The options were parsed without an error, so an exception here comes from the comparison
        // with the tables. The two branches cover both mistakes: passing where an error was due,
        // and failing where none was.
        CheckAgainstTables(o, tables);
        QVERIFY2(error.isEmpty(), "passed, but should have failed");
    } catch (const TUsageError& e) {
        QVERIFY2(!error.isEmpty(), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(error), e.what());
    }
}

void TestNamesCore::builtInTablesMatchTheGenerator() {
    const TFastTables t = TFastTables::BuiltIn();
    // The sizes come first, so the loop does not index rows that one side lacks.
    QCOMPARE(t.Prefixes().size(), kPrefixTable.size());
    QCOMPARE(t.Suffixes().size(), kSuffixTable.size());
    for (std::size_t r = 0; r < kTableRows; ++r) {
        QCOMPARE(t.Prefixes()[r].Spelling.View(), kPrefixTable[r].Spelling);
        QCOMPARE(t.Prefixes()[r].Meaning.View(), kPrefixTable[r].Meaning);
        QCOMPARE(t.Suffixes()[r].Count, std::uint32_t{kSuffixTable[r].Count});
        // The order of the outcomes matters as much as their text: one is picked by a drawn
        // number, so a swap would give other names from the same seed.
        for (std::size_t i = 0; i < kSuffixTable[r].Count; ++i) {
            QCOMPARE(t.Suffixes()[r].Outcomes[i].View(), kSuffixTable[r].Spellings[i]);
        }
        QCOMPARE(t.Suffixes()[r].Meaning.View(), kSuffixTable[r].Meaning);
    }
    QVERIFY(t.FitsReadAhead());
    // 2 x 4 + 3 x 7 + 1 = 30. A longer spelling in the tables changes this width.
    QCOMPARE(t.NameColumn(), std::size_t{30}); // two prefixes of 4, three suffixes of 7, a space
    QCOMPARE(t.LongestMeaning(), std::size_t{17});
}

// Fast copiers move kReadAhead bytes from any text's start (an overrun shows under
// AddressSanitizer); the bytes they keep must be the text itself.
void TestNamesCore::everyTextCanBeReadAhead() {
    const TFastTables t = TFastTables::BuiltIn();
    const std::string_view block = t.Block();
    const auto check = [&](TFastText text) {
        // Copies the full kReadAhead bytes whatever the text's length, as the fast copiers do.
        char copy[kReadAhead];
        std::memcpy(copy, text.Data, kReadAhead);
        // The text must fit in one copy, start inside the block and have kReadAhead bytes of the
        // block from its start. The last condition is what the final texts of the block need, as
        // they may be shorter than the copy.
        return text.Size <= kReadAhead && text.Data >= block.data() &&
               text.Data + kReadAhead <= block.data() + block.size() &&
               std::string_view(copy, text.Size) == text.View();
    };
    for (const TFastPrefix& row : t.Prefixes()) {
        QVERIFY(check(row.Spelling));
        QVERIFY(check(row.Meaning));
    }
    for (const TFastSuffix& row : t.Suffixes()) {
        for (std::size_t i = 0; i < row.Count; ++i) {
            QVERIFY(check(row.Outcomes[i]));
        }
        QVERIFY(check(row.Meaning));
    }
}

// Both of the tool's text buffers, over many seeds, give the generator's names and draws.
void TestNamesCore::composerMatchesTheGenerator() {
    const TFastTables tables = TFastTables::BuiltIn();
    const TFastView view = tables.View();
    // The seeds go past the milliseconds of a day: 4,000,000,000 also needs the top bit of the
    // 32-bit state.
    for (std::uint32_t seed : {0u, 1u, 12'345'678u, 86'399'999u, 4'000'000'000u}) {
        // Three separate sources with the same state, one for each composer. A shared one would
        // hand each composer different numbers.
        TRandomSource library, fixed, strings;
        library.SetState(seed);
        fixed.SetState(seed);
        strings.SetState(seed);
        TNameEntry expected;
        // The entries are reused for all the names of a seed, so text left over from a longer name
        // would show up in the next shorter one.
        TFastEntry fast;
        TFastEntryOf<TStringText> slow;
        for (int i = 0; i < 20'000; ++i) {
            ComposeName(library, expected);
            ComposeFast(fixed, view, fast);
            ComposeFast(strings, view, slow);
            QCOMPARE(fast.NameText.view(), std::string_view(expected.NameText));
            QCOMPARE(fast.MeaningText.view(), std::string_view(expected.MeaningText));
            QCOMPARE(fast.ScriptText.view(), std::string_view(expected.ScriptText));
            QCOMPARE(fast.Pattern, expected.Pattern);
            QCOMPARE(slow.NameText.view(), std::string_view(expected.NameText));
            QCOMPARE(slow.MeaningText.view(), std::string_view(expected.MeaningText));
            QCOMPARE(slow.ScriptText.view(), std::string_view(expected.ScriptText));
            QCOMPARE(slow.Pattern, expected.Pattern);
            // Equal states show that the fast composer drew just as the generator did, even where
            // a number left no trace in the name. The next name depends on it.
            QCOMPARE(fixed.State(), library.State());
        }
    }
}

// A set past the built-in limits: 16 outcomes and a text longer than kReadAhead. The composer
// draws Draw(16) for the outcome and reaches every one; the tables say the fast copies are off.
void TestNamesCore::largeSetsUseEveryOutcome() {
    std::vector<std::string> spellings;
    spellings.reserve(16);
    for (int i = 0; i < 16; ++i) {
        // Each spelling has its own letter and length, from "-sa" to "-s" with 16 times p, which
        // is 18 characters. So a wrong outcome or a text cut short cannot pass for another.
        spellings.push_back("-s" + std::string(std::size_t(i + 1), char('a' + i)));
    }
    const std::vector<std::string_view> views(spellings.begin(), spellings.end());
    TFastTables::TBuilder builder;
    builder.AddPrefix("Ka", "(a meaning that is well over thirty-two bytes long)");
    // This meaning is what makes the set too long for the fast copies; the spellings themselves
    // have at most 18 bytes.
    builder.AddSuffix(views, "(sixteen)");
    const TFastTables t = builder.Finish();
    QVERIFY(!t.FitsReadAhead());
    // Two prefixes of 2, three suffixes of 18 and a space: 4 + 54 + 1 = 59.
    QCOMPARE(t.NameColumn(), std::size_t{2 * 2 + 3 * 18 + 1}); // outcomes up to "-s" + 16
    // 15 separators between 16 spellings, 16 times the two characters "-s", and 1 + 2 + ... + 16 =
    // 136 letters: 15 + 32 + 136 = 183.
    QCOMPARE(t.SpellingsColumn(), std::size_t{15 + 16 * 2 + (16 * 17) / 2});

    TRandomSource source, mirror;
    source.SetState(99);
    mirror.SetState(99);
    // Uses the string-backed entry, as the fixed buffers rely on fast copies that this set does
    // not allow.
    TFastEntryOf<TStringText> e;
    std::set<std::string> seen;
    for (int n = 0; n < 2'000; ++n) {
        ComposeFast(source, t.View(), e);
        // Repeats the composer's first draw, which chooses the pattern: 0 to 3 out of 10 means
        // pattern 1.
        const std::uint32_t d = mirror.Draw(10);
        if (d <= 3) { // pattern 1: prefix (one row, one draw), suffix row, its outcome
            // A choice from a single row still uses up a draw. Left out, the mirror would read the
            // outcome from the wrong number.
            mirror.Draw(1);
            mirror.Draw(1);
            const std::uint32_t v = mirror.Draw(16);
            QCOMPARE(e.NameText.view(), "Ka" + spellings[v]);
            seen.insert(spellings[v]);
        } else {
            // Names of the other patterns are not replayed. The mirror just takes over the
            // composer's state, so the next name starts level again.
            mirror.SetState(source.State());
        }
        // Has force only after a name of pattern 1, where it shows that the composer made these
        // four draws and no more.
        QCOMPARE(mirror.State(), source.State());
    }
    // About four names in ten are of pattern 1, so some 800 of the 2,000 spread over 16 outcomes.
    // The seed is fixed, so the result does not vary from run to run.
    QCOMPARE(seen.size(), std::size_t{16});
}

void TestNamesCore::nameSet() {
    TNameSet set;
    // Insert returns true only for a name that was not there yet, which lets one call both test
    // and add.
    QVERIFY(set.Insert("Ael-lar"));
    QVERIFY(!set.Insert("Ael-lar"));
    QVERIFY(set.Insert("Ael-la"));
    // The empty name is an entry like any other and counts towards Size.
    QVERIFY(set.Insert(""));
    QVERIFY(set.Contains("Ael-lar"));
    QVERIFY(!set.Contains("ael-lar"));
    // Past several growths, every name still found, none twice.
    for (int i = 0; i < 100'000; ++i) {
        QVERIFY(set.Insert("n" + std::to_string(i)));
    }
    for (int i = 0; i < 100'000; i += 7) {
        QVERIFY(set.Contains("n" + std::to_string(i)));
        // Refused inserts must leave the set as it is; the final size shows whether they did.
        QVERIFY(!set.Insert("n" + std::to_string(i)));
    }
    QVERIFY(!set.Contains("n100000"));
    // The 100,000 numbered names plus "Ael-lar", "Ael-la" and the empty name.
    QCOMPARE(set.Size(), std::size_t{100'003});
}

void TestNamesCore::caseFold_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same"); // whether --exclude takes them for one name
    QTest::addRow("ASCII") << QByteArray("Fio-luth") << QByteArray("fIO-LUTH") << true;
    QTest::addRow("ASCII apostrophe kept")
        << QByteArray("Ael'lar") << QByteArray("aellar") << false;
    QTest::addRow("Latin-1 accents")
        << QByteArray("ÉLOÏSE ÅÑØ") << QByteArray("éloïse åñø") << true;
    QTest::addRow("accent is not its base letter")
        << QByteArray("Élo") << QByteArray("elo") << false;
    // The two signs lie 0x20 apart, just like the capital and small letters around them, but they
    // are no pair. Folding by adding 0x20 to the whole range would merge them.
    QTest::addRow("multiplication sign") << QByteArray("×") << QByteArray("÷") << false;
    QTest::addRow("Latin Extended-A")
        << QByteArray("ŁÓDŹ ŒUVRE Ÿ") << QByteArray("łódź œuvre ÿ") << true;
    QTest::addRow("dotless i is its own") << QByteArray("ı") << QByteArray("i") << false;
    // One character folds to two, so the folded text can have more letters than the name.
    QTest::addRow("sharp s, full folding") << QByteArray("Straße") << QByteArray("STRASSE") << true;
    QTest::addRow("capital sharp s") << QByteArray("ẞ") << QByteArray("ss") << true;
    QTest::addRow("long s") << QByteArray("ſ") << QByteArray("S") << true;
    // The small final sigma has a form of its own, but it must fold to the same letter as the
    // sigmas inside the word.
    QTest::addRow("Greek final sigma") << QByteArray("ΟΔΥΣΣΕΥΣ") << QByteArray("οδυσσευς") << true;
    QTest::addRow("Greek tonos") << QByteArray("ΆΈΉΊΌΎΏ") << QByteArray("άέήίόύώ") << true;
    QTest::addRow("Greek tonos is not bare") << QByteArray("Ά") << QByteArray("α") << false;
    QTest::addRow("micro sign is mu") << QByteArray("µ") << QByteArray("Μ") << true;
    QTest::addRow("Cyrillic") << QByteArray("ЁЛКА ЖЁЛУДЬ") << QByteArray("ёлка жёлудь") << true;
    // These capitals lie 0x50 before their small letters, not 0x20 like the main Cyrillic
    // alphabet, so they need a rule of their own.
    QTest::addRow("Cyrillic ЀЏ") << QByteArray("ЀЏ") << QByteArray("ѐџ") << true;
    QTest::addRow("Cyrillic supplement") << QByteArray("ҐӘӨ") << QByteArray("ґәө") << true;
    // The two letters look alike but are different characters, and folding goes by character and
    // not by shape.
    QTest::addRow("Cyrillic is not Latin") << QByteArray("А") << QByteArray("a") << false;
    QTest::addRow("Armenian") << QByteArray("ԱՐԱ") << QByteArray("արա") << true;
    QTest::addRow("Latin Extended Additional") << QByteArray("ḌẠỲ") << QByteArray("ḍạỳ") << true;
    QTest::addRow("Kelvin sign") << QByteArray("\xe2\x84\xaa") << QByteArray("k") << true;
    QTest::addRow("different names") << QByteArray("Fio-luth") << QByteArray("Fio-lut") << false;
    // A stray byte does not stop the folding of the letter before it.
    QTest::addRow("invalid UTF-8 as bytes") << QByteArray("A\xc3") << QByteArray("a\xc3") << true;
    // Read as Latin-1, these two bytes would be a capital and its small letter. As broken UTF-8
    // they are just bytes and must stay different.
    QTest::addRow("invalid UTF-8 not folded") << QByteArray("\xc3") << QByteArray("\xe3") << false;
}

// The used list's comparison: an exclude set matches a name in any case, an exact set does not.
void TestNamesCore::caseFold() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(FoldCase(a.toStdString()) == FoldCase(b.toStdString()), same);
    // The argument true makes the set compare folded names; a set made without it compares exact
    // bytes.
    TNameSet folded(true);
    QVERIFY(folded.Insert(a.toStdString()));
    // Contains must be asked before b is inserted, since afterwards it would hold for any pair.
    // The insert then has to agree with it.
    QCOMPARE(folded.Contains(b.toStdString()), same);
    QCOMPARE(!folded.Insert(b.toStdString()), same);
    QVERIFY(folded.Contains(a.toStdString()));
    TNameSet exact;
    QVERIFY(exact.Insert(a.toStdString()));
    QCOMPARE(exact.Contains(b.toStdString()), a == b);
}

void TestNamesCore::firstField_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name"); // "!": the line is refused
    // In the text format at least two spaces end the name, while a single space, as in the next
    // row, belongs to it.
    QTest::addRow("text") << QByteArray("Lia-auna-ilvae                  (Joy)(Autumn)(Starlight)")
                          << QByteArray("Lia-auna-ilvae");
    QTest::addRow("text, two words")
        << QByteArray("Ael-lar Bri-dan  (Knight)(Shine)") << QByteArray("Ael-lar Bri-dan");
    // The tab ends the name here, so the single space inside it is kept.
    QTest::addRow("tsv") << QByteArray("-lar'Ael -dan-yl\t(Shine)\t lar Ael dan yl\t4")
                         << QByteArray("-lar'Ael -dan-yl");
    QTest::addRow("json") << QByteArray("{\"name\":\"Rua-lar\",\"meaning\":\"(Star)(Shine)\"}")
                          << QByteArray("Rua-lar");
    QTest::addRow("json escapes") << QByteArray(R"({ "name" : "R\u00fca\"x\ud83d\ude00" })")
                                  << QByteArray("R\xc3\xbc"
                                                "a\"x\xf0\x9f\x98\x80");
    QTest::addRow("plain") << QByteArray("Rua-lar") << QByteArray("Rua-lar");
    QTest::addRow("plain, CRLF and spaces")
        << QByteArray("  Rua-lar Ia-e \r") << QByteArray("Rua-lar Ia-e");
    // A blank line gives an empty name and is not refused, so blank lines in a used list do no
    // harm.
    QTest::addRow("blank") << QByteArray(" \r") << QByteArray();
    // The name has to be the first key; it is not searched for further along the object.
    QTest::addRow("json, name not first")
        << QByteArray(R"({"meaning":"x","name":"y"})") << QByteArray("!");
    QTest::addRow("json, name not a string") << QByteArray(R"({"name":5})") << QByteArray("!");
    QTest::addRow("json, cut") << QByteArray(R"({"name":"Rua)") << QByteArray("!");
}

void TestNamesCore::firstField() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    try {
        const std::string field = FirstField(std::string_view(line.constData(), line.size()));
        // If a line marked "!" is not refused, this comparison fails, because the field would have
        // to be "!" itself. So both outcomes are covered without a separate check.
        QCOMPARE(QByteArray(field.data(), qsizetype(field.size())), name);
    } catch (const std::invalid_argument& e) {
        QVERIFY2(name == "!", e.what());
    }
}

void TestNamesCore::nameFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("used.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One file mixes what a used list may hold: a byte order mark, CRLF line ends, a blank line, a
    // JSON line, and a tsv line without a line end. Names found without the mark and the carriage
    // return show that both were removed.
    file.write("\xef\xbb\xbfRua-lar\r\n\r\n{\"name\":\"Ia-e\"}\r\nAel-lar\t(x)\t Ael lar\t1");
    file.close();
    TNameSet names;
    ReadNameFile(path.toStdString(), names);
    // Three and not four: the blank line adds no empty name.
    QCOMPARE(names.Size(), std::size_t{3});
    QVERIFY(names.Contains("Rua-lar"));
    QVERIFY(names.Contains("Ia-e"));
    QVERIFY(names.Contains("Ael-lar"));

    // Opening for writing empties the file, so nothing of the first list is left.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Rua-lar\n{\"name\":\n");
    file.close();
    try {
        ReadNameFile(path.toStdString(), names);
        QFAIL("a bad JSON line was accepted");
    } catch (const TUsageError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 "quorvash-names: --exclude '" + path +
                     "': line 2: a JSON line whose \"name\" is not a string");
    }
}

void TestNamesCore::nameFileSize_data() {
    QTest::addColumn<qint64>("size"); // of a file of zero bytes; -1: a FIFO without a writer
    QTest::addColumn<bool>("read");
    // The limit counts in steps of 1024: 100 x 1024 x 1024 = 104,857,600 bytes, which is still
    // accepted.
    QTest::addRow("100 MB") << qint64(100) * 1024 * 1024 << true;
    QTest::addRow("a byte more") << qint64(100) * 1024 * 1024 + 1 << false;
    QTest::addRow("FIFO without a writer") << qint64(-1) << true;
}

// Up to 100 MB is read (here one long line of NUL bytes, a name the set never makes); a byte
// more is an error before anything is read, and a FIFO nobody writes to is an empty list.
void TestNamesCore::nameFileSize() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("used.txt");
    if (size < 0) {
        // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
        // that waited would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Stretches the empty file to the wanted size with zero bytes, so the test need not write
        // 100 MB itself.
        QVERIFY(file.resize(size));
    }
    TNameSet names;
    try {
        ReadNameFile(path.toStdString(), names);
        QVERIFY2(read, "a file over 100 MB was read");
        // The zero bytes contain no line end, so the whole file is one line and one name. The FIFO
        // gives no line and no name.
        QCOMPARE(names.Size(), std::size_t(size > 0 ? 1 : 0));
    } catch (const TUsageError& e) {
        // The message must speak of the size alone: the file's content is not at fault, so no line
        // is named.
        QVERIFY2(!read, e.what());
        QCOMPARE(QString::fromUtf8(e.what()),
                 "quorvash-names: --exclude '" + path + "': larger than 100 MB");
    }
}

QTEST_GUILESS_MAIN(TestNamesCore)
#include "tst_namescore.moc"
