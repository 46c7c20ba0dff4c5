// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// What quorvash-names prints, from its library: the exact bytes of each format for fixed
// seeds (as the tool printed them before its formatting moved here), and for a hostile set and
// hostile set listings: quotes and backslashes, direction controls, an ESC, a tab and bytes
// that are not UTF-8 in names, titles and paths.
#include "generator/ElementSet.h"
#include "generator/SetFiles.h"
#include "tools/CsvText.h"
#include "tools/FastTables.h"
#include "tools/NamesOptions.h"
#include "tools/NamesOutput.h"
#include "tools/OutputBuffer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <string>

using namespace quorvash;
using namespace quorvash::tools;

namespace {

// What `write` puts in an output buffer, as the bytes that reach its file.
QByteArray Written(const std::function<void(TOutputBuffer&)>& write) {
    // The bytes go through a real file, since the output buffer writes to a file handle. `file` is
    // declared before `out`, so the handle is still open when `out` is destroyed.
    QTemporaryFile file;
    if (!file.open()) {
        // QVERIFY leaves the function with a bare return, which a helper that returns a value
        // cannot do, so a failure here ends the whole run instead.
        qFatal("no temporary file");
    }
    TOutputBuffer out(file.handle());
    write(out);
    // What still waits in the buffer reaches the file only here. Without this call a short output
    // could be missing from what is read back.
    out.Flush();
    // Writing through the handle leaves the file position at the end, so reading without this step
    // would start after the last byte.
    file.seek(0);
    return file.readAll();
}

QByteArray Names(TFormat format, std::uint32_t seed, std::uint64_t count,
                 const TFastTables& tables) {
    // Only the format, seed and count are set; the other options keep their defaults. With the
    // same tables, these three settle the expected bytes.
    TNamesOptions options;
    options.Format = format;
    options.Seed = seed;
    options.Count = count;
    // The lambda captures by reference, which is fine because Written calls it before returning,
    // while `options` and `tables` still exist.
    return Written([&](TOutputBuffer& out) { WriteNames(out, options, tables); });
}

TElementSet LoadSet(const QTemporaryDir& dir, const char* fileName, const QByteArray& text) {
    QFile file(dir.filePath(fileName));
    // A short write counts as a failure too. Otherwise a cut-off set could load and the test would
    // then fail far from the cause.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        qFatal("cannot write the set file");
    }
    // QFile buffers its writes, so the file is closed before LoadElementSet opens it by name;
    // until then the last bytes may not be on disk.
    file.close();
    return LoadElementSet(file.fileName().toStdString());
}

// One prefix and one suffix row: quotes, backslashes, a right-to-left mark, U+202E, a letter
// of two bytes (which pads as one column).
const QByteArray kHostileSet = "# name: Evil \xe2\x80\xae\"Title\\ \xd7\x90 z\n"
                               "prefix\t0\tA\"b\\c\t(Q\"u\\o \xe2\x80\x8f)\n"
                               "suffix\t0\t-\xc3\xa9"
                               "f -x\t(\xe2\x80\xae"
                               "E)\n";

// 300 Q as one prefix: too long for the fast path's fixed buffers.
QByteArray LongSet() {
    // The suffix row has two spellings, -ax and -ox, under one meaning. The expected names can
    // therefore differ in spelling while each suffix still reads (Axe).
    return "# name: Long\nprefix\t0\t" + QByteArray(300, 'Q') +
           "\t(Long)\nsuffix\t0\t-ax -ox\t(Axe)\n";
}

QByteArray WithLongPrefix(QByteArray text) {
    // Each '@' stands for the 300 Q, which keeps the expected rows readable. The rows must
    // therefore hold no other '@'. The first tsv record grows from 35 bytes to 633, because its
    // name and its script field each contain the prefix. The text is taken by value, so the
    // caller's copy stays as it was.
    return text.replace('@', QByteArray(300, 'Q'));
}

} // namespace

class TestNamesOutput : public QObject {
    Q_OBJECT

private slots:
    void builtInNames_data();
    void builtInNames();
    void builtInDigests_data();
    void builtInDigests();
    void hostileSetNames_data();
    void hostileSetNames();
    void longSpellings_data();
    void longSpellings();
    void hostileElements_data();
    void hostileElements();
    void hostileListing_data();
    void hostileListing();
    void csvFieldsReadBack();
};

void TestNamesOutput::builtInNames_data() {
    // The format travels as an int and is cast back to TFormat in the test, so the column uses a
    // type that Qt already knows. The other tables do the same.
    QTest::addColumn<int>("format");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QByteArray>("want");
    // The name column is padded to 32 characters: "Aly-ur" takes 6 and gets 26 spaces, "-ilvir'Fio
    // -saeris-sai" takes 22 and gets 10. The meanings follow in the order of the name's parts, one
    // pair of parentheses for each.
    QTest::addRow("text, seed 0")
        << int(TFormat::Text) << quint32(0)
        << QByteArray("Aly-ur                          (Noble)(Elder, ancestor)\n"
                      "Oly-garn                        (Ocean)(Bear)\n"
                      "Ilo-ara                         (Thread)(Summer)\n"
                      "Tel-ala                         (Tower)(Harmony)\n"
                      "-ilvir'Fio -saeris-sai          (Starlight)(Blossom)(Radiant)(Freedom)\n");
    // The third field is the name with each hyphen and apostrophe turned into a space and nothing
    // trimmed. "-var'Syl -luthel-ara" thus starts with a space and has two before "luthel". The
    // last field is the pattern number: 1 is prefix-suffix, 2 adds a second suffix, and 4 starts
    // with a suffix and an apostrophe.
    QTest::addRow("tsv, seed 12345678")
        << int(TFormat::Tsv) << quint32(12345678)
        << QByteArray("Lia-auna-ilvae\t(Joy)(Autumn)(Starlight)\tLia auna ilvae\t2\n"
                      "Gyl-sene\t(Glimmer)(Tale)\tGyl sene\t1\n"
                      "Ara-vinne\t(Eagle)(Victory)\tAra vinne\t1\n"
                      "-var'Syl -luthel-ara\t(Guard, warden)(Wood)(Nightingale)(Summer)\t var Syl  "
                      "luthel ara\t4\n"
                      "Uth-van\t(Guardian)(Bough, branch)\tUth van\t1\n");
    // One object per line with no enclosing array, and the pattern is a number, not a string. The
    // first two records show pattern 3: a prefix and suffix, a space, then a prefix with two
    // suffixes.
    QTest::addRow("json, seed 86399999")
        << int(TFormat::Json) << quint32(86399999)
        << QByteArray(
               "{\"name\":\"Yse-ie Cir-arae-vina\",\"meaning\":\"(Ice)(Pure)(Ring, "
               "circle)(Summer)(Victory)\",\"script\":\"Yse ie Cir arae vina\",\"pattern\":3}\n"
               "{\"name\":\"Eth-thyr Gara-shyr-saera\",\"meaning\":\"(Law, "
               "order)(Smith)(Stone)(Frost)(Radiant)\",\"script\":\"Eth thyr Gara shyr "
               "saera\",\"pattern\":3}\n"
               "{\"name\":\"Hy-kora\",\"meaning\":\"(Sea)(Peak, summit)\",\"script\":\"Hy "
               "kora\",\"pattern\":1}\n"
               "{\"name\":\"Ael-eryn\",\"meaning\":\"(Knight)(Forest)\",\"script\":\"Ael "
               "eryn\",\"pattern\":1}\n"
               "{\"name\":\"Ela-corrin\",\"meaning\":\"(Swan)(Raven)\",\"script\":\"Ela "
               "corrin\",\"pattern\":1}\n");
}

// The batch of five, byte for byte.
void TestNamesOutput::builtInNames() {
    QFETCH(int, format);
    QFETCH(quint32, seed);
    QFETCH(QByteArray, want);
    // QByteArray compares every byte, so a changed space, a missing last newline or a different
    // draw from the seed fails the row.
    QCOMPARE(Names(TFormat(format), seed, 5, TFastTables::BuiltIn()), want);
}

void TestNamesOutput::builtInDigests_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QByteArray>("sha256");
    // Nine rows, three formats for each of three seeds. The digests are in lower case because
    // toHex gives lower case and the comparison is exact.
    const struct {
        TFormat Format;
        const char* Name;
        quint32 Seed;
        const char* Sha256;
    } rows[] = {
        {TFormat::Text, "text", 0,
         "84d5e47ab645131c1f168a03da6ec0f34147d403c85e75138f02643bf1734e9c"},
        {TFormat::Tsv, "tsv", 0,
         "ba62b8d0f880b50f12a6bffa9e54231cf43cdb6494c414d792ddfdbfb21050b2"},
        {TFormat::Json, "json", 0,
         "f7d7205fd4f8358dffb5cb19a750f49e7f9beedcce3f16603d8f8302ab2735e0"},
        {TFormat::Text, "text", 12345678,
         "31bcd6cc12aa91635661a55aca4c27c3ca21f648b3909c6661a736811b107b52"},
        {TFormat::Tsv, "tsv", 12345678,
         "c9309cb94b60f6ddd9c11618092ec62b30239904ae43c2775cd334540763ad05"},
        {TFormat::Json, "json", 12345678,
         "4f1ea54bf0fb142970357b15f4a92fa6b71caeb90d8717029700f2a95509e1e5"},
        {TFormat::Text, "text", 86399999,
         "f64f535e32e05947fd46d8126747f7e2bd5cf88b38312c937710b9e64d16f57f"},
        {TFormat::Tsv, "tsv", 86399999,
         "f1a50350b49fd10b8462d3afa511b947183b1d74b47738ce2c706c8cdf7d097d"},
        {TFormat::Json, "json", 86399999,
         "13832d192ff38b5c7a8a1aae1bbc5f25dd02704e2372dc8b9d67b403c07e27e3"},
    };
    for (const auto& row : rows) {
        // The row name is built from the format and seed, as in "tsv, seed 12345678". It tells the
        // nine rows apart in a report, where a digest alone would say little.
        QTest::addRow("%s, seed %u", row.Name, row.Seed)
            << int(row.Format) << row.Seed << QByteArray(row.Sha256);
    }
}

// 20,000 names of each format from each fixed seed: the same bytes as ever, through every
// refill of the output buffer.
void TestNamesOutput::builtInDigests() {
    QFETCH(int, format);
    QFETCH(quint32, seed);
    QFETCH(QByteArray, sha256);
    // The whole output is held in memory and hashed in one go, including the last newline. A
    // mismatch shows only two digests, so the short rows of builtInNames are the easier place to
    // see what changed.
    const QByteArray out = Names(TFormat(format), seed, 20000, TFastTables::BuiltIn());
    QCOMPARE(QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex(), sha256);
}

void TestNamesOutput::hostileSetNames_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("want");
    // The literals are split after \xa9 and \xae because a hex escape takes in every hex digit
    // that follows, and both "f" and "E" are hex digits. The name has 8 characters and 14 spaces,
    // which makes 22 columns; counting its two-byte letter as two would leave 13 spaces. The
    // built-in tables pad to 32, so the width is not the same for every set.
    QTest::addRow("text") << int(TFormat::Text)
                          << QByteArray("A\"b\\c-\xc3\xa9"
                                        "f              (Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\n"
                                        "A\"b\\c-\xc3\xa9"
                                        "f              (Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\n"
                                        "A\"b\\c-\xc3\xa9"
                                        "f              (Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\n"
                                        "A\"b\\c-\xc3\xa9"
                                        "f              (Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\n");
    // Quotes and backslashes stay bare here. The script field changes only the hyphen to a space,
    // so the quote and backslash in the prefix survive in it.
    QTest::addRow("tsv") << int(TFormat::Tsv)
                         << QByteArray("A\"b\\c-\xc3\xa9"
                                       "f\t(Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                       "E)\tA\"b\\c \xc3\xa9"
                                       "f\t1\n"
                                       "A\"b\\c-\xc3\xa9"
                                       "f\t(Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                       "E)\tA\"b\\c \xc3\xa9"
                                       "f\t1\n"
                                       "A\"b\\c-\xc3\xa9"
                                       "f\t(Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                       "E)\tA\"b\\c \xc3\xa9"
                                       "f\t1\n"
                                       "A\"b\\c-\xc3\xa9"
                                       "f\t(Q\"u\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                       "E)\tA\"b\\c \xc3\xa9"
                                       "f\t1\n");
    // Each quote and backslash of the set gains one backslash, in the name, the meaning and the
    // script alike. The direction marks pass through as their raw UTF-8 bytes.
    QTest::addRow("json") << int(TFormat::Json)
                          << QByteArray("{\"name\":\"A\\\"b\\\\c-\xc3\xa9"
                                        "f\",\"meaning\":\"(Q\\\"u\\\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\",\"script\":\"A\\\"b\\\\c \xc3\xa9"
                                        "f\",\"pattern\":1}\n"
                                        "{\"name\":\"A\\\"b\\\\c-\xc3\xa9"
                                        "f\",\"meaning\":\"(Q\\\"u\\\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\",\"script\":\"A\\\"b\\\\c \xc3\xa9"
                                        "f\",\"pattern\":1}\n"
                                        "{\"name\":\"A\\\"b\\\\c-\xc3\xa9"
                                        "f\",\"meaning\":\"(Q\\\"u\\\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\",\"script\":\"A\\\"b\\\\c \xc3\xa9"
                                        "f\",\"pattern\":1}\n"
                                        "{\"name\":\"A\\\"b\\\\c-\xc3\xa9"
                                        "f\",\"meaning\":\"(Q\\\"u\\\\o \xe2\x80\x8f)(\xe2\x80\xae"
                                        "E)\",\"script\":\"A\\\"b\\\\c \xc3\xa9"
                                        "f\",\"pattern\":1}\n");
}

// Text and tsv give the set's texts as they are; json escapes quotes and backslashes and
// nothing else of them.
void TestNamesOutput::hostileSetNames() {
    QFETCH(int, format);
    QFETCH(QByteArray, want);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TElementSet set = LoadSet(dir, "evil.tsv", kHostileSet);
    // The suffix row also offers -x, but seed 0 draws the first spelling in all four names, so the
    // four expected records are identical. A change in the order of draws could show up here as a
    // different suffix or pattern.
    QCOMPARE(Names(TFormat(format), 0, 4, TFastTables::FromSet(set)), want);
}

void TestNamesOutput::longSpellings_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("want"); // @: the 300 Q
    // The six names cover patterns 1, 2 and 4, so the long prefix appears both at the start of a
    // name and in the middle, after an apostrophe.
    QTest::addRow("tsv") << int(TFormat::Tsv)
                         << QByteArray("@-ox-ax\t(Long)(Axe)(Axe)\t@ ox ax\t2\n"
                                       "@-ox\t(Long)(Axe)\t@ ox\t1\n"
                                       "@-ox\t(Long)(Axe)\t@ ox\t1\n"
                                       "-ax'@ -ox-ax\t(Axe)(Long)(Axe)(Axe)\t ax @  ox ax\t4\n"
                                       "@-ox\t(Long)(Axe)\t@ ox\t1\n"
                                       "@-ox-ox\t(Long)(Axe)(Axe)\t@ ox ox\t2\n");
    QTest::addRow("json")
        << int(TFormat::Json)
        << QByteArray(
               "{\"name\":\"@-ox-ax\",\"meaning\":\"(Long)(Axe)(Axe)\",\"script\":\"@ ox "
               "ax\",\"pattern\":2}\n"
               "{\"name\":\"@-ox\",\"meaning\":\"(Long)(Axe)\",\"script\":\"@ ox\",\"pattern\":1}\n"
               "{\"name\":\"@-ox\",\"meaning\":\"(Long)(Axe)\",\"script\":\"@ ox\",\"pattern\":1}\n"
               "{\"name\":\"-ax'@ -ox-ax\",\"meaning\":\"(Axe)(Long)(Axe)(Axe)\",\"script\":\" ax "
               "@  ox "
               "ax\",\"pattern\":4}\n"
               "{\"name\":\"@-ox\",\"meaning\":\"(Long)(Axe)\",\"script\":\"@ ox\",\"pattern\":1}\n"
               "{\"name\":\"@-ox-ox\",\"meaning\":\"(Long)(Axe)(Axe)\",\"script\":\"@ ox "
               "ox\",\"pattern\":2}\n");
}

// Spellings past the fixed buffers take the checked path, with the same records.
void TestNamesOutput::longSpellings() {
    QFETCH(int, format);
    QFETCH(QByteArray, want);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The loaded set is a temporary that is gone after this statement, so the calls below rely on
    // tables that do not point into it.
    const TFastTables tables = TFastTables::FromSet(LoadSet(dir, "long.tsv", LongSet()));
    // Guards the purpose of the test. If the set did fit, the names could come out right by the
    // fast path and the checked path would go untested.
    QVERIFY(!tables.FitsReadAhead());
    QCOMPARE(Names(TFormat(format), 12345678, 6, tables), WithLongPrefix(want));
}

void TestNamesOutput::hostileElements_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("want");
    // The spellings of a row are joined by a space, and the column is as wide as its longest entry
    // plus two. "-\xc3\xa9f -x" is 6 characters and gets 2 spaces, the prefix is 5 and gets 3.
    // Padding by bytes would count the suffix as 7 and shift the prefix row by one.
    QTest::addRow("text") << int(TFormat::Text)
                          << QByteArray("prefix   0  A\"b\\c   (Q\"u\\o \xe2\x80\x8f)\n"
                                        "suffix   0  -\xc3\xa9"
                                        "f -x  (\xe2\x80\xae"
                                        "E)\n");
    // These two lines equal the rows of kHostileSet after its title line, so what is printed has
    // the form of a set file's rows.
    QTest::addRow("tsv") << int(TFormat::Tsv)
                         << QByteArray("prefix\t0\tA\"b\\c\t(Q\"u\\o \xe2\x80\x8f)\n"
                                       "suffix\t0\t-\xc3\xa9"
                                       "f -x\t(\xe2\x80\xae"
                                       "E)\n");
    // Here the spellings are an array, so the two of the suffix row stay apart without relying on
    // the space between them.
    QTest::addRow("json") << int(TFormat::Json)
                          << QByteArray(
                                 "{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"A\\\"b\\\\c\"],"
                                 "\"meaning\":\"(Q\\\"u\\\\o \xe2\x80\x8f)\"}\n"
                                 "{\"table\":\"suffix\",\"row\":0,\"spellings\":[\"-\xc3\xa9"
                                 "f\",\"-x\"],\"meaning\":\"(\xe2\x80\xae"
                                 "E)\"}\n");
}

// The tables in columns (padded by characters, not bytes) and in the set files' own forms.
void TestNamesOutput::hostileElements() {
    QFETCH(int, format);
    QFETCH(QByteArray, want);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TElementSet set = LoadSet(dir, "evil.tsv", kHostileSet);
    TNamesOptions options;
    options.Elements = true;
    options.Format = TFormat(format);
    const TFastTables tables = TFastTables::FromSet(set);
    // WriteElements gets both the set and the tables, and they must come from the same load for
    // the rows to agree.
    QCOMPARE(Written([&](TOutputBuffer& out) { WriteElements(out, options, set, tables); }), want);
}

void TestNamesOutput::hostileListing_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("want");
    // Widths are counted after escaping: a\x09b is 6 characters, bad\xff 7 and ev\x1bil 8, and
    // each is padded to 10. The counts use the singular for one and are padded too, but the path
    // is followed by just two spaces. U+202E is escaped while the Hebrew letter in the same title
    // stays as it is.
    QTest::addRow("text")
        << int(TFormat::Text)
        << QByteArray(
               "a\\x09b    a\\x09b                                                                 "
               "  2 prefixes, 1 suffix    /tmp/qvls/quorvash/sets/a\\x09b.tsv  3 house prefixes, 1 "
               "house "
               "suffix, gender\n"
               "bad\\xff   (cannot be used: /tmp/qvls/quorvash/sets/bad\\xff.tsv:1: not UTF-8 "
               "text)  0 prefixes, 0 suffixes  /tmp/qvls/quorvash/sets/bad\\xff.tsv  0 house "
               "prefixes, 0 "
               "house suffixes, no gender\n"
               "ev\\x1bil  Evil \\xe2\\x80\\xae\"Title\\ \xd7\x90 z                                "
               "             1 prefix,   1 suffix    /tmp/qvls/quorvash/sets/ev\\x1bil.tsv  0 "
               "house "
               "prefixes, 0 house suffixes, no gender\n");
    // The tab inside the first set's name has to be escaped here, or it would read as a column
    // break and push every later field along by one.
    QTest::addRow("tsv")
        << int(TFormat::Tsv)
        << QByteArray("a\\x09b\ta\\x09b\t2\t1\t/tmp/qvls/quorvash/sets/a\\x09b.tsv\t3\t1\tgender\n"
                      "bad\\xff\t(cannot be used: /tmp/qvls/quorvash/sets/bad\\xff.tsv:1: not "
                      "UTF-8 text)\t0\t0\t/tmp/qvls/quorvash/sets/bad\\xff.tsv\t0\t0\tno gender\n"
                      "ev\\x1bil\tEvil \\xe2\\x80\\xae\"Title\\ \xd7\x90 "
                      "z\t1\t1\t/tmp/qvls/quorvash/sets/ev\\x1bil.tsv\t0\t0\tno gender\n");
    QTest::addRow("json")
        << int(TFormat::Json)
        << QByteArray(
               "{\"name\":\"a\\tb\",\"title\":\"a\\tb\",\"prefixes\":2,\"suffixes\":1,\"path\":\"/"
               "tmp/qvls/quorvash/sets/a\\tb.tsv\",\"house_prefixes\":3,\"house_suffixes\":1,"
               "\"gender\":true}\n"
               "{\"name\":\"bad\xff\",\"title\":\"(cannot be used: "
               "/tmp/qvls/quorvash/sets/bad\\\\xff.tsv:1: not UTF-8 "
               "text)\",\"prefixes\":0,\"suffixes\":0,\"path\":\"/tmp/qvls/quorvash/sets/"
               "bad\xff.tsv\",\"house_prefixes\":0,\"house_suffixes\":0,\"gender\":false}\n"
               "{\"name\":\"ev\\u001bil\",\"title\":\"Evil \xe2\x80\xae\\\"Title\\\\ \xd7\x90 "
               "z\",\"prefixes\":1,\"suffixes\":1,\"path\":\"/tmp/qvls/quorvash/sets/"
               "ev\\u001bil.tsv\",\"house_prefixes\":0,\"house_suffixes\":0,\"gender\":false}\n");
}

// Text and tsv escape names, titles and paths, so each set keeps its one line and its
// columns; json gives them exactly, controls escaped, other bytes as they are.
void TestNamesOutput::hostileListing() {
    QFETCH(int, format);
    QFETCH(QByteArray, want);
    // The test creates none of these files. The paths are only text for the listing, so the result
    // does not depend on the disk.
    const std::string folder = "/tmp/qvls/quorvash/sets/";
    std::vector<TSetInfo> sets(3);
    // The values are positional and must follow the member order of TSetInfo: name, title, path,
    // prefix and suffix counts, then, after two more members, the house prefixes, house suffixes
    // and gender. The next two entries stop early and leave the rest at their defaults, which
    // print as 0 and no gender.
    sets[0] = {"a\tb", "a\tb", folder + "a\tb.tsv", 2, 1, {}, false, 3, 1, true};
    sets[1] = {"bad\xff",
               "(cannot be used: " + folder + "bad\\xff.tsv:1: not UTF-8 text)",
               folder + "bad\xff.tsv",
               0,
               0,
               folder + "bad\\xff.tsv:1: not UTF-8 text"};
    sets[2] = {"ev\x1bil", "Evil \xe2\x80\xae\"Title\\ \xd7\x90 z", folder + "ev\x1bil.tsv", 1, 1,
               {}};
    QCOMPARE(Written([&](TOutputBuffer& out) { WriteSets(out, TFormat(format), sets); }), want);
}

// Every kind of text a csv field may meet, written as --format csv writes fields and read back
// by Python's csv module: line breaks and carriage returns (which no set's text holds today)
// as well as quotes, commas and the formula characters.
void TestNamesOutput::csvFieldsReadBack() {
    // Fields that already start with apostrophes are the hard cases. If "'=x" were written
    // unchanged, the reader would take its apostrophe for the escape and return "=x", so it needs
    // one more. "'plain" and "x=y" need none, as no formula character comes first or directly
    // after leading apostrophes.
    const std::vector<std::string> fields{"plain",
                                          "a,b",
                                          "say \"hi\"",
                                          "\"",
                                          "line\nbreak",
                                          "cr\rin",
                                          "crlf\r\nend",
                                          "=1+1",
                                          "+1",
                                          "-ren'Wyla -lis-nia",
                                          "@SUM(A1)",
                                          "\tlead",
                                          "'=x",
                                          "''-x",
                                          "'plain",
                                          "x=y",
                                          "",
                                          "\xc3\xa9=",
                                          "=\"a,b\"\n"};
    std::string csv;
    // The parameter is auto so that PutCsvField may hand over any kind of piece that a std::string
    // can append.
    const auto put = [&csv](auto piece) { csv += piece; };
    // Two equal records show that a line end closes a record even after the last field, which
    // itself ends in a line break inside quotes.
    for (int record = 0; record < 2; ++record) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                csv += ',';
            }
            PutCsvField(put, fields[i]);
        }
        csv += kCsvLineEnd;
    }
    QProcess python;
    // The arguments go straight to the process with no shell, so the script needs no further
    // quoting. newline='' stops Python from turning \r and \r\n into \n before the csv module sees
    // them. json.dumps writes plain ASCII by default, so the answer does not depend on the locale.
    python.start("/usr/bin/python3",
                 {"-c", "import csv, io, json, sys\n"
                        "rows = list(csv.reader(io.TextIOWrapper(sys.stdin.buffer, "
                        "encoding='utf-8', newline='')))\n"
                        "print(json.dumps(rows))"});
    QVERIFY(python.waitForStarted());
    python.write(csv.data(), static_cast<qint64>(csv.size()));
    // The script reads until its input ends. Without closing the channel it would keep waiting,
    // and waitForFinished would time out.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished());
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Output that is not valid JSON gives an empty array, so this check catches that case too.
    QCOMPARE(rows.size(), 2);
    for (const auto& row : rows) {
        const QJsonArray cells = row.toArray();
        // There are 19 fields. If the comma in "a,b" were not protected by quotes, the record
        // would come back with 20 cells.
        QCOMPARE(cells.size(), qsizetype(fields.size()));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QString cell = cells[i].toString();
            // Nothing a spreadsheet evaluates; the exact text after the documented reading.
            QVERIFY2(cell.isEmpty() || !QString("=+-@\t\r").contains(cell[0]), qPrintable(cell));
            // Takes the run of leading apostrophes by comparing lengths: "'''-x" has 5 characters
            // and 2 once they are removed, so the first 3 are the run. The removal works on a
            // copy, and `cell` stays whole for the comparison below.
            const QString apostrophes =
                cell.left(cell.size() - QString(cell).remove(QRegularExpression("^'+")).size());
            // The size check comes before the index, so a cell made only of apostrophes is not
            // read past its end.
            const bool escaped = !apostrophes.isEmpty() && cell.size() > apostrophes.size() &&
                                 QString("=+-@\t\r").contains(cell[apostrophes.size()]);
            // Just one apostrophe is dropped, however many there are: "'''-x" gives back "''-x"
            // and "'=1+1" gives "=1+1". "'plain" has no formula character after its apostrophe, so
            // it is compared as it stands.
            QCOMPARE(escaped ? cell.mid(1) : cell,
                     QString::fromStdString(fields[static_cast<std::size_t>(i)]));
        }
    }
}

// This main creates a QCoreApplication and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestNamesOutput)
#include "tst_namesoutput.moc"
