// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Name sets: the built-in set written out and read back composes the same names, the draws
// over sets of other sizes, every kind of unusable file with its message, Unicode text, and
// where a set NAME is looked for.
#include "OneLine.h"
#include "ScriptedSource.h"
#include "TestFiles.h"
#include "generator/ElementSet.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"
#include "generator/SetParser.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quorvash;

using TDraws = std::vector<std::uint32_t>;
// QTest keeps the values of a data column as meta-types, so this lets drawsOverASet pass whole
// draw scripts through addColumn and QFETCH. The macro has to stay at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(TDraws)

namespace {

// Walks the spelling once, counting consonants in a row, and gives up at the fourth. "y" counts as
// a vowel, and only ASCII letters count as consonants. "Strka" fails at its k (S 1, t 2, r 3, k
// 4), while "Stra" passes. An empty spelling has no vowel and so fails too.
bool Sayable(std::string_view spelling) {
    bool vowel = false;
    int run = 0;
    for (const char c : spelling) {
        const bool isVowel = std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        vowel = vowel || isVowel;
        // The condition reads as (letter && !isVowel), so a vowel, a hyphen, an apostrophe or a
        // byte outside ASCII starts the count afresh. In "arn'dra" the run goes r 1, n 2,
        // apostrophe 0, d 1, r 2 and never reaches the limit.
        run = letter && !isVowel ? run + 1 : 0;
        if (run > 3) {
            return false;
        }
    }
    // The missing vowel can be told only at the end: "-brr" has three consonants, which the loop
    // allows, and is refused here.
    return vowel;
}

// Decodes the bytes as UTF-8, so that a failed QCOMPARE prints readable text. Bytes that are not
// UTF-8 would be lost in the decoding, which is why the tests on hostile paths compare QByteArrays
// instead.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Copies the bytes as they are, with no decoding, so a path that is not valid UTF-8 reaches the
// file system and the loader unchanged.
std::string S(const QByteArray& bytes) {
    return bytes.toStdString();
}

// Writes `content` to `path`, any bytes in its name, making its folder first.
void WriteBytes(const std::string& path, const QByteArray& content) {
    // A folder that is there already is no error, so tests may write several files into one
    // folder, or the same file again.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode and truncation make the file hold exactly the given bytes, with nothing left
    // over from a longer file written before. The stream closes when the function returns, so the
    // file is complete for readers from then on.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.constData(), content.size());
    QVERIFY2(file.good(), path.c_str());
}

// The macro has to expand to a string literal, as QStringLiteral builds its string at compile
// time. initTestCase empties this folder, so nothing but this test's own files may lie in it.
const QString kFixtures = QStringLiteral(QUORVASH_TEST_FIXTURES);

// Every row, tag and house table the same.
bool SameSet(const TElementSet& a, const TElementSet& b) {
    // The four tables and the number of house elements are compared, field by field and in row
    // order. Name and Title are left out, so a caller that cares about them checks them
    // separately, as roundTrip does with the title.
    const auto samePrefixes = [](const std::vector<TSetPrefix>& x,
                                 const std::vector<TSetPrefix>& y) {
        // With both ends given for both lists, std::equal returns false for lists of different
        // lengths. The form with three iterators would run past the end of a shorter second list.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
            return p.Spelling == q.Spelling && p.Meaning == q.Meaning && p.Tags == q.Tags &&
                   p.Say == q.Say;
        });
    };
    const auto sameSuffixes = [](const std::vector<TSetSuffix>& x,
                                 const std::vector<TSetSuffix>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
            return p.Spellings == q.Spellings && p.Meaning == q.Meaning && p.Tags == q.Tags &&
                   p.Says == q.Says;
        });
    };
    // The house tables count as much as the name tables, and so does HouseElements. This is what
    // makes a listing of the name tables alone come out different in roundTrip.
    return samePrefixes(a.Prefixes, b.Prefixes) && sameSuffixes(a.Suffixes, b.Suffixes) &&
           samePrefixes(a.HousePrefixes, b.HousePrefixes) &&
           sameSuffixes(a.HouseSuffixes, b.HouseSuffixes) && a.HouseElements == b.HouseElements;
}

// A small set: prefixes "Pa" "(P0)" .. and suffixes whose row r has r + 1 outcomes.
std::string SmallSetTsv(std::size_t prefixes, std::size_t suffixes) {
    std::string text;
    for (std::size_t r = 0; r < prefixes; ++r) {
        // The letter comes round again after 26 rows, so row 26 is "Pa" like row 0, while the
        // meanings stay distinct: "(P0)" and "(P26)". Large sets made here therefore rely on the
        // parser accepting the same spelling in several rows.
        text += "prefix\t" + std::to_string(r) + "\tP" + std::string(1, char('a' + r % 26)) +
                "\t(P" + std::to_string(r) + ")\n";
    }
    for (std::size_t r = 0; r < suffixes; ++r) {
        text += "suffix\t" + std::to_string(r) + "\t";
        // The count of outcomes also comes round: row 0 has one, row 2 has three, row 15 has
        // sixteen and row 16 has one again. That keeps every row within the sixteen outcomes a set
        // may have, however many rows are asked for.
        for (std::size_t i = 0; i <= r % 16; ++i) {
            // The space goes before each outcome but the first. A leading or doubled space would
            // make an empty spelling, which the parser refuses. Row 2 becomes "-s2o0 -s2o1 -s2o2".
            text += (i > 0 ? " -s" : "-s") + std::to_string(r) + "o" + std::to_string(i);
        }
        text += "\t(S" + std::to_string(r) + ")\n";
    }
    return text;
}

// Holds one environment variable for the length of a scope and puts its old state back at the end.
// The environment belongs to the whole process, so without this a test that changes HOME would
// change what later tests see, above all when a failed QCOMPARE returns early.
class TEnvironment {
public:
    // The old value is copied into a string at once, because the pointer from getenv may stop
    // being valid as soon as setenv changes the variable. The object has to be made before the
    // first change to the variable.
    explicit TEnvironment(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) {
            old_ = v;
        }
    }
    // Tells a variable that was unset from one that was set to an empty text, and brings back
    // whichever it was. The path code under test reads HOME and the XDG variables, where the
    // difference can matter.
    ~TEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, at the end of its own life, and could undo
    // a value set in between.
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;
    // Replaces a value that is already there. An empty or null QString leaves the variable set but
    // empty, which is a different state from the one Unset gives; searchOrder tries both for HOME.
    void Set(const QString& value) const { ::setenv(name_, value.toUtf8().constData(), 1); }
    void Unset() const { ::unsetenv(name_); }

private:
    // The pointer is kept, not the text, so the name has to outlive the object. The tests pass
    // string literals.
    const char* name_;
    // No value means the variable was unset; an empty string means it was set to nothing.
    std::optional<std::string> old_;
};

// The rows of hostileTextStaysOnOneLine, out here where moc, which stumbles over a quote inside
// a raw string, does not read them.
void AddHostileRows() {
    QTest::addColumn<QByteArray>("arg");    // %1 is the test's folder
    QTest::addColumn<QByteArray>("text");   // written to arg first, unless null
    QTest::addColumn<QByteArray>("folder"); // the one sets folder, under %1
    QTest::addColumn<QByteArray>("message");
    // A default-made QByteArray is null, and the test asks isNull() to decide whether to write a
    // file. An empty but non-null text would create an empty file instead.
    const QByteArray none;
    // The literal is split after \x07 because a hex escape takes as many hex digits as follow, and
    // the "b" would be read as one of them. The expected message is a raw string, so its \x1b is
    // four visible characters. The second set in the list is the file with the hostile name that
    // the test puts in the folder.
    QTest::addRow("terminal title and bell in a NAME")
        << QByteArray("a\x1b]0;T\x07"
                      "b")
        << none << QByteArray("sets")
        << QByteArray(R"(no set named "a\x1b]0;T\x07b"; the sets are alpha, red\x1b[31m\x0aline)");
    // The three bytes e2 80 ae are U+202E, the right-to-left override. It is not a control byte,
    // but it would turn the rest of the line around, so it is expected as three escaped bytes.
    QTest::addRow("line break and override in a NAME")
        << QByteArray("gn\nome\xe2\x80\xaesh") << none << QByteArray("sets")
        << QByteArray(R"(no set named "gn\x0aome\xe2\x80\xaesh"; the sets are alpha, )"
                      R"(red\x1b[31m\x0aline)");
    // The folder is never created. Its name comes from the caller rather than from the set's NAME,
    // and has to be escaped in the message just the same.
    QTest::addRow("a folder without sets named in the message")
        << QByteArray("gnomish") << none << QByteArray("none\n\x1b[2J")
        << QByteArray(R"(no set named "gnomish"; there are no sets in %1/none\x0a\x1b[2J)");
    // The slash and the extension make this a path, so no folder is searched and the message
    // begins with the path itself, its ESC and line feed escaped, followed by the system's text
    // for the error.
    QTest::addRow("control characters in a missing file's path")
        << QByteArray("%1/gone\x1b[2J\n.tsv") << none << QByteArray("sets")
        << QByteArray(R"(%1/gone\x1b[2J\x0a.tsv: cannot read: No such file or directory)");
    // The bytes e9 and 9b do not form UTF-8 here, so the path can be shown only byte by byte. The
    // file is really written under that name, and its one row has three columns, so the error
    // comes from the parser and not from opening the file.
    QTest::addRow("a path that is not UTF-8, in a parse message")
        << QByteArray("%1/caf\xe9\x9b.tsv") << QByteArray("prefix\t0\tAel\n") << QByteArray("sets")
        << QByteArray(R"(%1/caf\xe9\x9b.tsv:1: 3 columns; a row has 4 to 6, separated by tabs: )"
                      "table, row, spellings, meaning, tags and say");
    // Two things are tried together: the path holds a CR of its own, shown as \x0d, and the
    // content has no LF at all, which brings the message about old line ends.
    QTest::addRow("controls in the path of a file with CR line ends")
        << QByteArray("%1/mac\x1b[2J\r.tsv")
        << QByteArray("prefix\t0\tAel\t(A)\rsuffix\t0\t-a\t(B)\r") << QByteArray("sets")
        << QByteArray(R"(%1/mac\x1b[2J\x0d.tsv:1: the lines end in CR only (old Mac line ends); )"
                      "a set file's lines end in LF or CRLF");
    QTest::addRow("escape sequence in the table column")
        << QByteArray("%1/t.tsv") << QByteArray("pre\x1b[2Jfix\t0\tA\t(A)\n") << QByteArray("sets")
        << QByteArray(R"(%1/t.tsv:1: unknown table "pre\x1b[2Jfix"; the tables are prefix, )"
                      "suffix, house-prefix and house-suffix");
    // Tags are parted by spaces, and there is none in this cell, so the whole of it counts as one
    // unknown tag and is quoted as such.
    QTest::addRow("escape sequence in the tags column")
        << QByteArray("%1/t.tsv") << QByteArray("prefix\t0\tA\t(A)\tf\x1b]0;T\x07\n")
        << QByteArray("sets")
        << QByteArray(R"(%1/t.tsv:1: unknown tag "f\x1b]0;T\x07"; the tags are f, m, given and )"
                      "house");
    // U+009B is a C1 control that some terminals take as the start of an escape sequence. In UTF-8
    // it is the two bytes c2 9b. The literal is split so that "31" is not read into the hex
    // escape.
    QTest::addRow("C1 control in the table column")
        << QByteArray("%1/t.tsv")
        << QByteArray("\xc2\x9b"
                      "31mprefix\t0\tA\t(A)\n")
        << QByteArray("sets")
        << QByteArray(R"(%1/t.tsv:1: unknown table "\xc2\x9b31mprefix"; the tables are )"
                      "prefix, suffix, house-prefix and house-suffix");
    // This CR stands between two digits and not between two rows. The complaint expected is the
    // one for the row column, unlike "rows parted by a CR" in badSets, where the CR itself is
    // named.
    QTest::addRow("carriage return in the row column")
        << QByteArray("%1/r.tsv") << QByteArray("prefix\t1\r2\tA\t(A)\n") << QByteArray("sets")
        << QByteArray(R"(%1/r.tsv:1: row "1\x0d2" is not a number)");
    QTest::addRow("override in the row column")
        << QByteArray("%1/r.tsv")
        << QByteArray("prefix\t\xe2\x80\xae"
                      "01\tA\t(A)\n")
        << QByteArray("sets") << QByteArray(R"(%1/r.tsv:1: row "\xe2\x80\xae01" is not a number)");
    QTest::addRow("escape sequence in a JSON key")
        << QByteArray("%1/k.json") << QByteArray(R"({"\u001b[2J":1})") << QByteArray("sets")
        << QByteArray(R"(%1/k.json:1: not a JSON row: unknown key "\x1b[2J"; the keys are )"
                      "table, row, spellings, meaning, tags and say");
    QTest::addRow("line break in a JSON key")
        << QByteArray("%1/k.json") << QByteArray(R"({"ta\nble":"prefix"})") << QByteArray("sets")
        << QByteArray(R"(%1/k.json:1: not a JSON row: unknown key "ta\x0able"; the keys are )"
                      "table, row, spellings, meaning, tags and say");
    // Here the control characters stand in the key as raw bytes. The second line gives a key
    // twice, but the first bad line is the one reported.
    QTest::addRow("raw control characters in a JSON key")
        << QByteArray("%1/k.json")
        << QByteArray("{\"\x1b]0;T\x07\":1}\n{\"table\":\"prefix\",\"table\":\"x\"}")
        << QByteArray("sets")
        << QByteArray(R"(%1/k.json:1: not a JSON row: unknown key "\x1b]0;T\x07"; the keys )"
                      "are table, row, spellings, meaning, tags and say");
    // The row number is a string, and after decoding it holds U+009B. The message quotes the
    // decoded text, with the character shown as its two UTF-8 bytes.
    QTest::addRow("JSON row as a string of controls")
        << QByteArray("%1/n.json")
        << QByteArray(R"({"table":"prefix","row":"\u009b2J","spellings":["A"],)"
                      R"("meaning":""})")
        << QByteArray("sets") << QByteArray(R"(%1/n.json:1: row "\xc2\x9b2J" is not a number)");
    QTest::addRow("JSON table turned right to left")
        << QByteArray("%1/n.json")
        << QByteArray(R"({"table":"\u202eprefix","row":0,"spellings":["A"],"meaning":""})")
        << QByteArray("sets")
        << QByteArray(R"(%1/n.json:1: unknown table "\xe2\x80\xaeprefix"; the tables are )"
                      "prefix, suffix, house-prefix and house-suffix");
    // The file holds a backslash followed by a real ESC byte. In the raw message the first
    // backslash is the one from the bad escape, and \x1b is the character after it, made visible.
    QTest::addRow("unknown JSON escape of a control character")
        << QByteArray("%1/e.json") << QByteArray("{\"table\":\"\\\x1b[2J\"}") << QByteArray("sets")
        << QByteArray(R"(%1/e.json:1: not a JSON row: unknown escape \\x1b)");
    // The character after the backslash is two bytes long and printable. It has to appear whole
    // and unescaped; a message that took one byte after the backslash would end in half a
    // character.
    QTest::addRow("unknown JSON escape of a letter, whole")
        << QByteArray("%1/e.json") << QByteArray("{\"table\":\"\\\xc3\xa9\"}") << QByteArray("sets")
        << QByteArray("%1/e.json:1: not a JSON row: unknown escape \\\xc3\xa9");
    // The surrogate pair db40 dc01 is U+E0001: 0x340 shifted by ten bits gives 0xD0000, plus 1,
    // plus 0x10000. In UTF-8 that is f3 a0 80 81, an invisible character that the message has to
    // show.
    QTest::addRow("tag character in a quoted spelling")
        << QByteArray("%1/s.json")
        << QByteArray(R"({"table":"prefix","row":0,"spellings":["A )"
                      R"(l\udb40\udc01"],"meaning":""})")
        << QByteArray("sets")
        << QByteArray(R"(%1/s.json:1: prefix row 0 has a space in the spelling "A )"
                      R"(l\xf3\xa0\x80\x81")");
}

// The rows of formatEdges, out here where moc does not read them (see AddHostileRows).
void AddEdgeRows() {
    using namespace std::string_view_literals;
    QTest::addColumn<QByteArray>("text");
    // Holds either the summary of a set that reads or the message of one that does not.
    // formatEdges makes one or the other and compares it with this text, so a row needs no flag
    // saying which is meant.
    QTest::addColumn<QString>("result");
    const QByteArray prefix = "prefix\t0\tAel\t(A)\n";
    const QByteArray suffix = "suffix\t0\t-a\t(B)\n";
    // JSON rows end without a line feed, unlike the tab-separated ones above, so each case adds
    // the line end it wants to try. The empty meaning is allowed.
    const QByteArray jsonPrefix = R"({"table":"prefix","row":0,"spellings":["Ael"],"meaning":""})";
    const QByteArray jsonSuffix = R"({"table":"suffix","row":0,"spellings":["-a"],"meaning":"B"})";
    QTest::newRow("one row a table") << prefix + suffix << "1/1: Ael | -a";
    // The mark has to be dropped before the line is looked at, or the row would not start with a
    // brace. The case also mixes a JSON row and a tab-separated one, and has the suffix before the
    // prefix.
    QTest::newRow("byte-order mark before a JSON row")
        << "\xEF\xBB\xBF" + jsonSuffix + "\n" + prefix << "1/1: Ael | -a";
    QTest::newRow("byte-order mark before the header row, CRLF")
        << QByteArray("\xEF\xBB\xBFtable\trow\tspellings\tmeaning\r\nprefix\t0\tAel\t(A)\r\n"
                      "suffix\t0\t-a -e\t(B)\r\n")
        << "1/1: Ael | -a,-e";
    // The last line ends in a CR with no LF after it. Since the file has LF line ends elsewhere,
    // that CR counts as an unfinished CRLF and not as a sign of old Mac lines.
    QTest::newRow("CRLF JSON rows, the last line without a line end")
        << jsonPrefix + "\r\n" + jsonSuffix + "\r"
        << "1/1: Ael | -a";
    QTest::newRow("byte-order mark at the start of a later line")
        << prefix + "\xEF\xBB\xBF" + suffix
        << R"(%1:2: unknown table "\xef\xbb\xbfsuffix"; the tables are prefix, )"
           "suffix, house-prefix and house-suffix";
    // Each barred range's neighbours, and the joiners, are letters like any other.
    QTest::newRow("characters beside the barred ones")
        << QByteArray("prefix\t0\tA\xC2\xA1\xE1\x9A\x81\xE2\x80\x8C\xE2\x80\x8D\xE2\x80\x90"
                      "\xE2\x80\xB0\xE2\x81\x9E\xE2\x81\xB0\xE3\x80\x81l\t(A)\n") +
               suffix
        << QString::fromUtf8("1/1: A\u00A1\u1681\u200C\u200D\u2010\u2030\u205E\u2070\u3001l | -a");
    // The brackets make the line feed and the suffix row join first. Without them the compiler
    // would be asked to add two character pointers. A prefix with no spelling gets the message
    // about one spelling, while a suffix gets "has no spelling", as in badSets.
    QTest::newRow("a prefix row with no spelling")
        << R"({"table":"prefix","row":0,"spellings":[],"meaning":""})" + ("\n" + suffix)
        << "%1:1: prefix row 0 has 0 spellings; a prefix has one";
    QTest::newRow("an empty JSON spelling")
        << prefix + R"({"table":"suffix","row":0,"spellings":["-a",""],"meaning":""})"
        << "%1:2: suffix row 0 has an empty spelling";
    // Rows 2 and 1 are there and row 0 is not. The message gives no line number, as the fault
    // belongs to the file as a whole, and names the lowest missing row.
    QTest::newRow("the first row missing")
        << "prefix\t2\tAr\t(C)\nprefix\t1\tAe\t(B)\n" + suffix
        << "%1: prefix row 0 is missing; the rows go up to 2 and are numbered from 0 without gaps";
    QTest::newRow("a suffix row missing")
        << prefix + suffix + "suffix\t2\t-c\t(C)\n"
        << "%1: suffix row 1 is missing; the rows go up to 2 and are numbered from 0 without gaps";
    // A key given twice with the same value, so that only the repetition is wrong.
    for (const auto& [key, value] :
         {std::pair{"table", R"("prefix")"}, std::pair{"row", "0"},
          std::pair{"spellings", R"(["Ael"])"}, std::pair{"meaning", R"("")"}}) {
        // chopped(1) takes off the closing brace so that the key can be added again at the end of
        // the object. In the message, arg() with two texts replaces both places in one pass, so
        // "%1" is put back as itself and is still there for formatEdges to fill with the path.
        QTest::addRow("JSON key %s twice", key)
            << jsonPrefix.chopped(1) + ",\"" + key + "\":" + value + "}\n" + suffix
            << QStringLiteral("%1:1: not a JSON row: key \"%2\" given twice")
                   .arg(QStringLiteral("%1"), QString::fromLatin1(key));
    }
    // Every kind of character a spelling may not hold, the ends of each range among them.
    const auto barred = [&](const char* name, std::string_view spelling, const char* what) {
        // The spelling comes as a view with its length, so a NUL inside it is kept. The name goes
        // through "%s" because addRow takes a printf format as its first argument.
        QTest::addRow("%s", name) << "prefix\t0\t" +
                                         QByteArray(spelling.data(), qsizetype(spelling.size())) +
                                         "\t(A)\n" + suffix
                                  << QStringLiteral("%1:1: prefix row 0 has %2 in a spelling")
                                         .arg(QStringLiteral("%1"), QString::fromLatin1(what));
    };
    barred("Ogham space mark", "A\xE1\x9A\x80l"sv, "a space character (U+1680)");
    // The spaces from U+2000 to U+200A are one range, and this row and the next are its two ends.
    // U+200B after it is reported as a zero-width space instead, and U+200C and U+200D are allowed
    // as joiners.
    barred("en quad", "A\xE2\x80\x80l"sv, "a space character (U+2000)");
    barred("hair space", "A\xE2\x80\x8Al"sv, "a space character (U+200A)");
    barred("paragraph separator", "A\xE2\x80\xA9l"sv, "a space character (U+2029)");
    barred("narrow no-break space", "A\xE2\x80\xAFl"sv, "a space character (U+202F)");
    barred("medium mathematical space", "A\xE2\x81\x9Fl"sv, "a space character (U+205F)");
    barred("Arabic letter mark", "A\xD8\x9Cl"sv, "a direction control character (U+061C)");
    barred("left-to-right mark", "A\xE2\x80\x8El"sv, "a direction control character (U+200E)");
    // The two direction marks U+200E and U+200F follow directly on the joiners, so the allowed
    // U+200D and the barred U+200E are neighbours. "characters beside the barred ones" holds the
    // allowed side.
    barred("right-to-left mark", "A\xE2\x80\x8Fl"sv, "a direction control character (U+200F)");
    barred("left-to-right embedding", "A\xE2\x80\xAAl"sv, "a direction control character (U+202A)");
    barred("pop directional isolate", "A\xE2\x81\xA9l"sv, "a direction control character (U+2069)");
    // The sv suffix matters here: it takes the length from the literal, three bytes, while a plain
    // character pointer would end at the NUL and leave just "A".
    barred("NUL", "A\0l"sv, "a control character (U+0000)");
    barred("unit separator, late in the line", "Ae\x1F"sv, "a control character (U+001F)");
    barred("escape", "A\x1B[2Jl"sv, "a control character (U+001B)");
    // The CR has text after it in the same cell, and is expected to be named as a control
    // character in the spelling, not as a line end.
    barred("carriage return", "A\rl"sv, "a control character (U+000D)");
    barred("DEL", "A\x7Fl"sv, "a control character (U+007F)");
    // U+0080 and U+009F are the ends of the C1 range, two bytes each in UTF-8. DEL, U+007F, lies
    // just below and is a single byte, so the whole stretch from 7F to 9F is barred without a gap.
    barred("first C1 control", "A\xC2\x80l"sv, "a control character (U+0080)");
    barred("last C1 control", "A\xC2\x9Fl"sv, "a control character (U+009F)");
    // A line feed can get into a spelling through a JSON escape, since a real one ends the line.
    // The check therefore has to look at the decoded text and not at the line as read.
    QTest::newRow("line feed escaped in JSON")
        << R"({"table":"prefix","row":0,"spellings":["A\nl"],"meaning":""})" + ("\n" + suffix)
        << "%1:1: prefix row 0 has a control character (U+000A) in a spelling";
    // The escape puts the mark at the start of a spelling, not at the start of the file, so it is
    // not dropped as a byte-order mark.
    QTest::newRow("byte-order mark escaped in JSON")
        << R"({"table":"prefix","row":0,"spellings":["\ufeffAl"],"meaning":""})" + ("\n" + suffix)
        << "%1:1: prefix row 0 has a zero-width space (U+FEFF) in a spelling";
}
} // namespace

// The private slots are run by QTest. A slot whose name ends in _data fills a table, and the slot
// of the same name then runs once for each row. Files go below kFixtures, which is emptied once at
// the start and not between tests, so tests that need a clean folder remove their own first. State
// that belongs to the process, such as the current set, the clock and the environment, is put back
// by cleanup, by the test itself or by TEnvironment.
class TestElementSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Clears what an earlier run left behind, such as FIFOs and listed sets, which could
        // otherwise turn up in the results of this one.
        QDir(kFixtures).removeRecursively();
        QVERIFY(QDir().mkpath(kFixtures));
    }
    // QTest calls this after each test function and each data row, also when a check failed and
    // returned early. A set made current by one test therefore never reaches the next.
    void cleanup() { SetCurrentSet(BuiltInSet()); }

    void builtInSetIsTheTables() {
        const TElementSet& set = BuiltInSet();
        QCOMPARE(Q(set.Name), QStringLiteral("elvish"));
        QCOMPARE(set.Prefixes.size(), kTableRows);
        QCOMPARE(set.Suffixes.size(), kTableRows);
        // Goes through the compiled tables row by row, after the sizes above have shown that row r
        // exists on both sides. The strings are copied out because the tables' own type differs
        // from the set's.
        for (std::size_t r = 0; r < kTableRows; ++r) {
            QCOMPARE(set.Prefixes[r].Spelling, std::string(kPrefixTable[r].Spelling));
            QCOMPARE(set.Suffixes[r].Spellings.size(), std::size_t{kSuffixTable[r].Count});
            // Count says how many places of the table's Spellings are in use, and the loop reads
            // no further than that.
            for (std::size_t i = 0; i < kSuffixTable[r].Count; ++i) {
                QCOMPARE(set.Suffixes[r].Spellings[i], std::string(kSuffixTable[r].Spellings[i]));
            }
            QCOMPARE(set.Suffixes[r].Meaning, std::string(kSuffixTable[r].Meaning));
        }
    }

    // Written out and read back, the built-in set gives the built-in names for every seed
    // tried: the same text, the same draws (the sources stay in step).
    // The whole listing gives the set back, tags and houses too; the name tables alone (what
    // --elements prints) still give the same given names.
    void roundTrip_data() {
        // The two flags give four cases: either format, with the whole listing or with the name
        // tables alone. The round trip ends in equal sets for the first kind and in equal given
        // names for both.
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("everything");
        QTest::newRow("tsv") << false << true;
        QTest::newRow("json") << true << true;
        QTest::newRow("tsv, name tables") << false << false;
        QTest::newRow("json, name tables") << true << false;
    }
    void roundTrip() {
        QFETCH(bool, json);
        QFETCH(bool, everything);
        const TSetListing listing = everything ? TSetListing::Everything : TSetListing::NameTables;
        const std::string text = json ? FormatSetJson(BuiltInSet(), true, {}, listing)
                                      : FormatSetTsv(BuiltInSet(), true, {}, listing);
        // The text goes straight from the formatter to the parser, with no file between them. The
        // second argument only lends the set its name.
        const TElementSet set = ParseElementSet(text, json ? "elvish.json" : "elvish.tsv");
        QCOMPARE(Q(set.Title), QStringLiteral("Elvish"));
        // Works both ways: a whole listing has to give an equal set, and the name tables alone
        // have to give a different one. The next line makes sure that the second half means
        // something, for a built-in set without houses would compare equal either way.
        QCOMPARE(SameSet(set, BuiltInSet()), everything);
        QVERIFY(!BuiltInSet().HousePrefixes.empty());
        // Tries starting states at even steps through the range instead of all of them. From each
        // one a full batch is composed, so the two sources are compared over many draws and not
        // just the first.
        for (std::uint32_t seed = 0; seed < kMillisecondsPerDay; seed += 86'399) {
            TRandomSource builtIn, loaded;
            builtIn.SetState(seed);
            loaded.SetState(seed);
            TNameEntry a, b;
            for (std::size_t i = 0; i < kBatchSize; ++i) {
                // The first call uses the overload without a set, the second the one that takes a
                // set. Both sources started from the same state, so a difference in the order or
                // the range of a single draw shows up in this name or in a later one.
                ComposeName(builtIn, a);
                ComposeName(loaded, set, b);
                QCOMPARE(Q(b.NameText), Q(a.NameText));
                QCOMPARE(Q(b.MeaningText), Q(a.MeaningText));
                QCOMPARE(Q(b.ScriptText), Q(a.ScriptText));
                QCOMPARE(b.Pattern, a.Pattern);
            }
            // Equal names could still hide an extra draw at the very end, which would shift
            // whatever comes next. Equal states rule that out.
            QCOMPARE(loaded.State(), builtIn.State());
        }
    }

    // The built-in tables, written from the elvish.tsv that comes with the program at build
    // time, give that file back byte for byte, title line and all.
    void shippedElvishIsBuiltIn() {
        // The macro and the file name are two literals next to each other, which the compiler
        // joins. The path points into the source tree, so the shipped file itself is compared and
        // not an installed copy.
        const QString path = QStringLiteral(QUORVASH_SOURCE_SETS "/elvish.tsv");
        QCOMPARE(ReadFile(path), QByteArray::fromStdString(FormatSetTsv(BuiltInSet(), true, {},
                                                                        TSetListing::Everything)));
        // The check above compares text; this one shows that the loader also takes that text back
        // to the same rows, tags and houses.
        QVERIFY(SameSet(LoadElementSet(path.toStdString()), BuiltInSet()));
    }

    // The peoples that come with the program: big enough, every element with a meaning,
    // prefixes capitalised, suffixes hyphenated, no spelling twice in the prefix table, and
    // every element sayable on its own (a vowel, no more than three consonants in a row), so
    // every pattern is: the patterns only put hyphens, spaces and apostrophes between elements.
    void shippedSets_data() {
        // The elvish set has no row here, as shippedElvishIsBuiltIn covers it. The column "name"
        // serves both as the file's name and as the Name the set should have.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("dwarvish") << "dwarvish"
                                  << "Dwarvish";
        QTest::newRow("orcish") << "orcish"
                                << "Orcish";
        QTest::newRow("wood-elvish") << "wood-elvish"
                                     << "Wood Elvish";
        QTest::newRow("sea-elvish") << "sea-elvish"
                                    << "Sea Elvish";
        QTest::newRow("deep-elvish") << "deep-elvish"
                                     << "Deep Elvish";
    }
    void shippedSets() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        const TElementSet set =
            LoadElementSet(QStringLiteral(QUORVASH_SOURCE_SETS "/%1.tsv").arg(name).toStdString());
        // The Name comes from the file name without its folder and extension, the Title from the
        // "# name:" line inside the file. The two checks therefore catch a renamed file and a
        // wrong title separately.
        QCOMPARE(Q(set.Name), name);
        QCOMPARE(Q(set.Title), title);
        QVERIFY(set.Prefixes.size() >= 60);
        QVERIFY(set.Suffixes.size() >= 60);
        std::vector<std::string> seen;
        for (const TSetPrefix& p : set.Prefixes) {
            // The length is tested first, so the first letter is read only from a spelling that
            // has one. Only ASCII capitals pass, so a shipped prefix cannot begin with an accented
            // letter.
            QVERIFY2(p.Spelling.size() >= 2 && p.Spelling[0] >= 'A' && p.Spelling[0] <= 'Z',
                     p.Spelling.c_str());
            // More than two characters means that something stands between the brackets; "()"
            // would fail.
            QVERIFY2(p.Meaning.size() > 2 && p.Meaning.front() == '(' && p.Meaning.back() == ')',
                     p.Spelling.c_str());
            QVERIFY2(Sayable(p.Spelling), p.Spelling.c_str());
            // The list of spellings seen so far is searched before the new one is added, so a
            // spelling never meets itself. The comparison is exact, capitals included.
            QVERIFY2(std::find(seen.begin(), seen.end(), p.Spelling) == seen.end(),
                     p.Spelling.c_str());
            seen.push_back(p.Spelling);
        }
        for (const TSetSuffix& s : set.Suffixes) {
            // A suffix row may hold several outcomes, and each has to stand on its own, since the
            // draw may pick any of them. The meaning below is shared by the whole row and checked
            // once.
            for (const std::string& spelling : s.Spellings) {
                QVERIFY2(spelling.size() >= 2 && spelling[0] == '-', spelling.c_str());
                QVERIFY2(Sayable(spelling), spelling.c_str());
            }
            QVERIFY2(s.Meaning.size() > 2 && s.Meaning.front() == '(' && s.Meaning.back() == ')',
                     s.Spellings[0].c_str());
        }
        // Every people has houses of its own, with a meaning for every element, and given
        // names for each gender: rows tagged f and rows tagged m, and none tagged house (which
        // the given names would leave out, changing their draws).
        const bool elves = name.endsWith(QStringLiteral("-elvish"));
        // The elf peoples, known by the ending "-elvish", are held to larger house tables than the
        // other two: 40 rows against 30. The limits are unsigned to match size().
        QVERIFY(set.HousePrefixes.size() >= (elves ? 40U : 30U));
        QVERIFY(set.HouseSuffixes.size() >= (elves ? 40U : 30U));
        for (const TSetPrefix& p : set.HousePrefixes) {
            QVERIFY2(p.Meaning.size() > 2 && Sayable(p.Spelling), p.Spelling.c_str());
        }
        for (const TSetSuffix& h : set.HouseSuffixes) {
            // A house suffix has exactly one spelling here, so nothing is left to draw once its
            // row is chosen. Unlike the name suffixes above it is not asked to begin with a
            // hyphen.
            QVERIFY2(h.Meaning.size() > 2 && h.Spellings.size() == 1 && Sayable(h.Spellings[0]),
                     h.Spellings[0].c_str());
        }
        // Counts rows and not spellings, over prefixes and suffixes together. Tags is a set of
        // bits, so a row with two tags counts for both.
        const auto count = [&](std::uint8_t tag) {
            return std::count_if(set.Prefixes.begin(), set.Prefixes.end(),
                                 [&](const TSetPrefix& p) { return (p.Tags & tag) != 0; }) +
                   std::count_if(set.Suffixes.begin(), set.Suffixes.end(),
                                 [&](const TSetSuffix& x) { return (x.Tags & tag) != 0; });
        };
        // The elf sets need twenty rows for each gender and the others two. The house tables are
        // not counted, as a gender tag there makes the file unusable.
        QVERIFY(count(kTagFeminine) >= (elves ? 20 : 2));
        QVERIFY(count(kTagMasculine) >= (elves ? 20 : 2));
        QCOMPARE(count(kTagHouse), 0);
        // Each file is what its whole listing prints, so it reads back as itself.
        QCOMPARE(ReadFile(QStringLiteral(QUORVASH_SOURCE_SETS "/%1.tsv").arg(name)),
                 QByteArray::fromStdString(FormatSetTsv(set, true, {}, TSetListing::Everything)));
    }

    // The three elf peoples each sound like themselves: sounds one has, the others lack.
    // Wood: soft l, th, y and n, no sh, z, x, k or apostrophe; sea: s, sh, m and r with long
    // vowels, no th, z, x, k, y or apostrophe; deep: z, v, x and k with apostrophes, no y, th,
    // sh or ae.
    void elfPeoplesSoundApart_data() {
        // "common" lists sounds that many of the people's spellings must hold, "never" those that
        // none may hold. A set passes only if it is both rich in its own sounds and free of the
        // others.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("common");
        QTest::addColumn<QStringList>("never");
        QTest::newRow("wood-elvish") << "wood-elvish" << QStringList{"l", "th", "y", "n"}
                                     << QStringList{"sh", "z", "x", "k", "'", "aa", "oo"};
        QTest::newRow("sea-elvish") << "sea-elvish" << QStringList{"s", "sh", "m", "r", "aa", "ee"}
                                    << QStringList{"th", "z", "x", "k", "y", "'"};
        QTest::newRow("deep-elvish") << "deep-elvish" << QStringList{"z", "v", "x", "k", "'", "u"}
                                     << QStringList{"y", "th", "sh", "ae"};
    }
    void elfPeoplesSoundApart() {
        QFETCH(QString, name);
        QFETCH(QStringList, common);
        QFETCH(QStringList, never);
        const TElementSet set =
            LoadElementSet(QStringLiteral(QUORVASH_SOURCE_SETS "/%1.tsv").arg(name).toStdString());
        // Names and houses are gathered into one list, so a house may not break the people's sound
        // either. Everything is put in lower case, or a prefix such as "Sha" would not count as
        // holding "sh".
        QStringList spellings;
        for (const auto* table : {&set.Prefixes, &set.HousePrefixes}) {
            for (const TSetPrefix& p : *table) {
                spellings << Q(p.Spelling).toLower();
            }
        }
        for (const auto* table : {&set.Suffixes, &set.HouseSuffixes}) {
            for (const TSetSuffix& x : *table) {
                for (const std::string& spelling : x.Spellings) {
                    spellings << Q(spelling).toLower();
                }
            }
        }
        // A spelling counts once for a sound, however often it holds it, and at least ten
        // spellings are wanted. The test is for letters in a row, so a "th" in the middle of a
        // spelling counts like one at its start.
        for (const QString& sound : common) {
            const auto holding =
                std::count_if(spellings.begin(), spellings.end(),
                              [&](const QString& sp) { return sp.contains(sound); });
            QVERIFY2(holding >= 10, qPrintable(sound));
        }
        // One spelling is enough to fail, and the message names that spelling. Because these are
        // plain letter sequences, barring "k" also bars "ck".
        for (const QString& sound : never) {
            for (const QString& spelling : spellings) {
                QVERIFY2(!spelling.contains(sound), qPrintable(spelling));
            }
        }
        // And no prefix is another people's.
        for (const char* other : {"elvish", "wood-elvish", "sea-elvish", "deep-elvish"}) {
            // A set shares all its prefixes with itself, so its own name has to be passed over.
            if (name == QLatin1String(other)) {
                continue;
            }
            // The plain elvish set is loaded here as well, although it has no data row of its own,
            // so the three elf peoples are kept apart from it as well as from one another.
            const TElementSet them =
                LoadElementSet(std::string(QUORVASH_SOURCE_SETS "/") + other + ".tsv");
            for (const TSetPrefix& p : set.Prefixes) {
                QVERIFY2(
                    std::none_of(them.Prefixes.begin(), them.Prefixes.end(),
                                 [&](const TSetPrefix& t) { return t.Spelling == p.Spelling; }),
                    p.Spelling.c_str());
            }
        }
    }

    // The row draw is Draw(number of rows); the outcome draw Draw(k) only for k >= 2.
    void drawsOverASet_data() {
        // "script" holds the values the source hands out and "asked" the limits the composer
        // should pass to Draw, place by place. Together they pin down both the choice made at each
        // draw and the order of the draws.
        QTest::addColumn<int>("prefixes");
        QTest::addColumn<int>("suffixes");
        QTest::addColumn<TDraws>("script");
        QTest::addColumn<TDraws>("asked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("meaning");
        // One row each: pattern 1 is Draw(10), Draw(1), Draw(1); nothing else to choose.
        QTest::newRow("one row, pattern 1")
            << 1 << 1 << TDraws{0, 0, 0} << TDraws{10, 1, 1} << "Pa-s0o0"
            << "(P0)(S0)";
        // The value 9 out of 10 gives pattern 4, which has four elements: a suffix, the prefix and
        // two more suffixes. Each takes one Draw(1) for its row and, with a single outcome, no
        // second draw, which makes five draws in all.
        QTest::newRow("one row, pattern 4")
            << 1 << 1 << TDraws{9, 0, 0, 0, 0} << TDraws{10, 1, 1, 1, 1} << "-s0o0'Pa -s0o0-s0o0"
            << "(S0)(P0)(S0)(S0)";
        // Three prefixes, seventeen suffixes: row 16 has 1 outcome, row 2 has 3, row 15 has 16.
        QTest::newRow("sizes of the set")
            << 3 << 17 << TDraws{5, 2, 16, 2, 1} << TDraws{10, 3, 17, 17, 3} << "Pc-s16o0-s2o1"
            << "(P2)(S16)(S2)";
        // Draw(10) gives 0 for pattern 1, Draw(3) gives 1 for "Pb", Draw(17) gives 15 for the
        // suffix row, and that row's sixteen outcomes call for Draw(16), which gives 15 for
        // "-s15o15". Both 15s are the highest values that fit what is asked of them here or leave
        // just row 16 above.
        QTest::newRow("sixteen outcomes")
            << 3 << 17 << TDraws{0, 1, 15, 15} << TDraws{10, 3, 17, 16} << "Pb-s15o15"
            << "(P1)(S15)";
    }
    void drawsOverASet() {
        QFETCH(int, prefixes);
        QFETCH(int, suffixes);
        QFETCH(TDraws, script);
        QFETCH(TDraws, asked);
        QFETCH(QString, name);
        QFETCH(QString, meaning);
        const TElementSet set =
            ParseElementSet(SmallSetTsv(std::size_t(prefixes), std::size_t(suffixes)), "small.tsv");
        // ComposeName takes the scripted source in place of a random one, so every choice is known
        // beforehand and the name can be written out in the data row.
        TScriptedSource source(script);
        TNameEntry entry;
        ComposeName(source, set, entry);
        QCOMPARE(source.Asked(), asked);
        // Asked() shows which limits were passed, but not whether the script fitted them. This
        // catches a value left over, a draw beyond the script's end, and a value too large for its
        // draw.
        QVERIFY(source.UsedExactly());
        QCOMPARE(Q(entry.NameText), name);
        QCOMPARE(Q(entry.MeaningText), meaning);
    }

    // A one-row set through the process-wide GenerateBatch: five names of its one element.
    void currentSetDrivesGenerateBatch() {
        // Replaces the set for the whole process. There is no need to put it back here, as cleanup
        // does that even if a check below fails.
        SetCurrentSet(ParseElementSet("prefix\t0\tZu\t(Sun)\nsuffix\t0\t-ka\t(Day)\n", "one.tsv"));
        // With the clock fixed, GenerateBatch starts the shared source from a known number, and
        // the source "check" below can be set to the same one and follow it draw by draw.
        RandomSource().SetClock([] { return 12'345'678u; });
        const TNameBatch batch = GenerateBatch();
        // The clock is given back straight after the batch and before any check. A failed check
        // returns from the function, and a fixed clock would then stay in place for the tests that
        // follow.
        RandomSource().SetClock({});
        TRandomSource check;
        check.SetState(12'345'678u);
        for (const TNameEntry& e : batch) {
            TNameEntry expected;
            ComposeName(check, CurrentSet(), expected);
            QCOMPARE(Q(e.NameText), Q(expected.NameText));
            QVERIFY(e.NameText.find("Zu") != std::string::npos);
            // Pattern 4 begins with a suffix, so the day comes first in its meaning; the others
            // begin with the prefix. Only the start is compared, because the longer patterns add
            // more meanings after it.
            QVERIFY(e.MeaningText.starts_with(e.Pattern == 4 ? "(Day)(Sun)" : "(Sun)(Day)"));
        }
        // Shows that the batch made the same number of draws as five calls of ComposeName. It also
        // matters for the next step, which goes on from this state without setting either source
        // again.
        QCOMPARE(RandomSource().State(), check.State());
        // So does the single ComposeName on the process-wide source.
        const TNameEntry one = ComposeName();
        TNameEntry expected;
        ComposeName(check, CurrentSet(), expected);
        QCOMPARE(Q(one.NameText), Q(expected.NameText));
        QVERIFY(one.NameText.find("Zu") != std::string::npos);
    }

    // UTF-8 with a byte-order mark and CRLF line ends; accents and CJK pass through to the
    // names, the script form turns only hyphens and apostrophes into spaces.
    void unicodeSet() {
        const std::string text =
            "\xEF\xBB\xBF# name: Peuples d\xC3\xA9j\xC3\xA0 vus\r\n"
            "prefix\t0\t\xC3\x89l\xC3\xA9\t(\xC3\xA9toile)\r\n"
            "\r\n"
            "suffix\t0\t-\xE6\x98\x9F -\xE5\xB1\xB1\xE5\xB7\x9D\t(\xE6\x98\x9F)\r\n";
        // The path need not exist, as the parser is given the text itself. It takes the set's Name
        // from the last part, without folder and extension.
        const TElementSet set = ParseElementSet(text, "/some/where/peuples.tsv");
        QCOMPARE(Q(set.Name), QStringLiteral("peuples"));
        QCOMPARE(Q(set.Title), QStringLiteral(u"Peuples déjà vus"));
        QCOMPARE(Q(set.Prefixes[0].Spelling), QStringLiteral(u"Élé"));
        QCOMPARE(Q(set.Suffixes[0].Meaning), QStringLiteral(u"(星)"));
        // The values are read as pattern 1, the one prefix row, the one suffix row, and then
        // outcome 1 of two, the longer of the two suffixes.
        TScriptedSource source{0, 0, 0, 1};
        TNameEntry e;
        ComposeName(source, set, e);
        QCOMPARE(Q(e.NameText), QStringLiteral(u"Élé-山川"));
        // The hyphen becomes a space while the accented letters and the ideographs, each of them
        // several bytes long, stay whole.
        QCOMPARE(Q(e.ScriptText), QStringLiteral(u"Élé 山川"));
        QCOMPARE(Q(e.MeaningText), QStringLiteral(u"(étoile)(星)"));
        // The same in JSON, with the text escaped.
        const TElementSet json = ParseElementSet(
            "{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"\\u00c9l\\u00e9\"],"
            "\"meaning\":\"(\\u00e9toile)\"}\n"
            "{ \"meaning\" : \"(\\u661f)\", \"spellings\" : [\"-\\u661f\", \"-\\u5c71\\u5ddd\"],"
            " \"row\" : 0, \"table\" : \"suffix\" }\n"
            "{\"table\":\"suffix\",\"row\":1,\"spellings\":[\"-\\ud834\\udd1e\"],\"meaning\":\"\"}"
            "\n",
            "peuples.json");
        QCOMPARE(Q(json.Prefixes[0].Spelling), Q(set.Prefixes[0].Spelling));
        // The second JSON row has its keys in another order and spaces around its colons, and must
        // still give the same list of spellings.
        QCOMPARE(json.Suffixes[0].Spellings, set.Suffixes[0].Spellings);
        // JSON writes a character beyond U+FFFF as a surrogate pair. For d834 dd1e: 0x34 shifted
        // by ten bits is 0xD000, plus 0x11E, plus 0x10000, which gives U+1D11E. The two halves
        // must not be kept as two characters.
        QCOMPARE(Q(json.Suffixes[1].Spellings[0]), QStringLiteral(u"-\U0001D11E"));
        // An empty meaning stays empty; it does not become a pair of brackets.
        QVERIFY(json.Suffixes[1].Meaning.empty());
        // The joiners some scripts need inside a word are kept; a meaning may hold any space.
        const TElementSet joined = ParseElementSet("prefix\t0\tA\xE2\x80\x8Cl\t(A\xC2\xA0"
                                                   "B)\n"
                                                   "suffix\t0\t-\xE2\x80\x8D"
                                                   "a\t(\xE3\x80\x80)\n",
                                                   "joined.tsv");
        QCOMPARE(Q(joined.Prefixes[0].Spelling), QStringLiteral(u"A\u200Cl"));
        // The same no-break space in a spelling makes a file unusable, as a case in badSets shows.
        // The rule against spaces covers spellings and not meanings.
        QCOMPARE(Q(joined.Prefixes[0].Meaning), QStringLiteral(u"(A\u00A0B)"));
        QCOMPARE(Q(joined.Suffixes[0].Spellings[0]), QStringLiteral(u"-\u200Da"));
    }

    // Rows in any order, comments anywhere, a "# name:" only as the first comment.
    void layoutOfTheFile() {
        // The file has its rows out of order, with a comment between them and a title line that
        // comes second among the comments. Each of these is checked below.
        const TElementSet set = ParseElementSet("\n# Just a note\n# name: Not the title\n"
                                                "suffix\t1\t-b\t(B)\n"
                                                "prefix\t1\tOb\t\n"
                                                "# between\n"
                                                "suffix\t0\t-a\t(A)\n"
                                                "prefix\t0\tOa\t(A)\n",
                                                "order.tsv");
        // The first comment is a plain note, so the "# name:" after it is just another comment,
        // and the title falls back to the name taken from "order.tsv".
        QCOMPARE(Q(set.Title), QStringLiteral("order"));
        // The row numbers decide the places, not the order in the file: prefix row 1 comes before
        // row 0 in the text and still ends up second.
        QCOMPARE(Q(set.Prefixes[0].Spelling), QStringLiteral("Oa"));
        QCOMPARE(Q(set.Prefixes[1].Spelling), QStringLiteral("Ob"));
        // The line for this row ends in a tab, so it has its four columns, the last one empty.
        // Without the tab it would have three and be refused.
        QVERIFY(set.Prefixes[1].Meaning.empty());
        QCOMPARE(Q(set.Suffixes[0].Spellings[0]), QStringLiteral("-a"));
        QCOMPARE(Q(set.Suffixes[1].Spellings[0]), QStringLiteral("-b"));
    }

    // What a spreadsheet writes when it saves as tab-separated text: a first row naming the
    // columns, text cells in double quotes, meanings typed without brackets. Each case is the
    // file with one prefix and one suffix row; the set read is shown as
    // "prefix|meaning / suffix spellings joined by |meaning" (names and meanings composed alike).
    void spreadsheetFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read");
        QTest::addRow("header row skipped")
            << QByteArray("table\trow\tspellings\tmeaning\nprefix\t0\tAel\t(A)\n"
                          "suffix\t0\t-a -b\t(B)\n")
            << "Ael|(A) / -a,-b|(B)";
        // The column names are compared without regard to case, quotes and outer spaces. The row
        // also counts as the first although a comment stands before it.
        QTest::addRow("header in another case, quoted, spaced, after a comment and CRLF")
            << QByteArray("# name: Sheet\r\n\"Table\"\t\" ROW \"\tSpellings\t\"MEANING\"\r\n"
                          "prefix\t0\tAel\t(A)\r\nsuffix\t0\t-a\t(B)\r\n")
            << "Ael|(A) / -a|(B)";
        // A quoted "0" is still a number in a tab-separated file, since the quotes belong to the
        // cell's packing. In a JSON row the same quotes would make it a string, which badSets
        // expects to be refused.
        QTest::addRow("every text cell quoted")
            << QByteArray(
                   "\"prefix\"\t0\t\"Ael\"\t\"(A)\"\n\"suffix\"\t\"0\"\t\"-a -b\"\t\"(B)\"\n")
            << "Ael|(A) / -a,-b|(B)";
        QTest::addRow("doubled quotes are one quote, empty quoted meaning")
            << QByteArray("prefix\t0\tAel\t\"(The \"\"Old\"\" one)\"\nsuffix\t0\t-a\t\"\"\n")
            << "Ael|(The \"Old\" one) / -a|";
        // Quotes have a special meaning only where a cell begins with one. Here the cell begins
        // with a bracket, so the quotes inside are ordinary characters.
        QTest::addRow("a quote inside an unquoted field stays")
            << QByteArray("prefix\t0\tAel\t(A \"b\")\nsuffix\t0\t-a\t(B)\n")
            << "Ael|(A \"b\") / -a|(B)";
        // The comma is part of the text, as only tabs part the columns. The brackets go around the
        // whole meaning, "(Shine, light)".
        QTest::addRow("meanings without brackets get them")
            << QByteArray("prefix\t0\tAel\tStar\nsuffix\t0\t-a\t\"Shine, light\"\n")
            << "Ael|(Star) / -a|(Shine, light)";
        // A meaning is left alone only if it both begins and ends with a bracket. "(Star) bright"
        // has one only at the start and is wrapped whole, giving "((Star) bright)", and a lone "("
        // becomes "(()".
        QTest::addRow("brackets only on one side")
            << QByteArray("prefix\t0\tAel\t(Star) bright\nsuffix\t0\t-a\t(\n")
            << "Ael|((Star) bright) / -a|(()";
        // Rows of both kinds may stand in one file, as each line is read by its own form. The
        // added brackets apply to JSON too, and the empty meaning in the second line stays empty.
        QTest::addRow("a JSON meaning too")
            << QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"],"
                          "\"meaning\":\"Star\"}\nsuffix\t0\t-a\t\n")
            << "Ael|(Star) / -a|";
    }
    void spreadsheetFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        const TElementSet set = ParseElementSet(text.toStdString(), "sheet.tsv");
        QCOMPARE(set.Prefixes.size(), std::size_t{1});
        QCOMPARE(set.Suffixes.size(), std::size_t{1});
        QStringList spellings;
        for (const std::string& spelling : set.Suffixes[0].Spellings) {
            spellings << Q(spelling);
        }
        // Puts the whole set on one line so that a single comparison covers every column. The
        // outcomes are joined by commas, which shows where the parser split the cell.
        QCOMPARE(Q(set.Prefixes[0].Spelling) + u'|' + Q(set.Prefixes[0].Meaning) +
                     QStringLiteral(" / ") + spellings.join(u',') + u'|' +
                     Q(set.Suffixes[0].Meaning),
                 read);
        // The meanings of a composed name never run together.
        TScriptedSource source{0, 0, 0};
        TNameEntry e;
        // The script has no value for an outcome draw. Where the suffix has two outcomes the
        // scripted source runs out and returns 0, the first of them. That does no harm here, since
        // the meaning belongs to the row, and UsedExactly is not asked.
        ComposeName(source, set, e);
        QCOMPARE(Q(e.MeaningText), Q(set.Prefixes[0].Meaning) + Q(set.Suffixes[0].Meaning));
    }

    // The limits themselves are allowed: 10,000 rows, 16 outcomes.
    void largestSet() {
        const QString path = kFixtures + QStringLiteral("/largest.tsv");
        // Both tables get the full number of rows. The prefixes have only 26 different spellings
        // among them, so this also shows that repeated spellings do not stop a set from loading.
        std::string text = SmallSetTsv(kMaxSetRows, kMaxSetRows);
        WriteFile(path, QByteArray::fromStdString(text));
        const TElementSet set = LoadElementSet(path.toStdString());
        QCOMPARE(set.Prefixes.size(), kMaxSetRows);
        QCOMPARE(set.Suffixes.size(), kMaxSetRows);
        // Row 15 is the first with sixteen outcomes, the most that SmallSetTsv makes and the most
        // a row may have.
        QCOMPARE(set.Suffixes[15].Spellings.size(), kMaxSetOutcomes);
    }

    // The limits of the format at their edge and one step past it, each file read by the
    // loader. A set that reads is shown as "prefix rows/suffix rows: first prefix | first
    // suffix's spellings"; one that does not by its message, %1 standing for the file.
    void formatEdges_data() { AddEdgeRows(); }
    void formatEdges() {
        QFETCH(QByteArray, text);
        QFETCH(QString, result);
        // One path serves all the rows of data, each overwriting the last. The name stays set.tsv
        // for the JSON cases too, so the form of a row is told from the line and not from the
        // extension.
        const QString path = kFixtures + QStringLiteral("/edges/set.tsv");
        WriteFile(path, text);
        result.replace(QStringLiteral("%1"), path);
        // Both ways out end in a comparison with the same expected text. A file that should fail
        // but loads is caught because its summary is not the message, and a file that should load
        // but fails because the message is not the summary.
        try {
            const TElementSet set = LoadElementSet(path.toStdString());
            QStringList spellings;
            for (const std::string& spelling : set.Suffixes.front().Spellings) {
                spellings << Q(spelling);
            }
            QCOMPARE(QStringLiteral("%1/%2: %3 | %4")
                         .arg(set.Prefixes.size())
                         .arg(set.Suffixes.size())
                         .arg(Q(set.Prefixes.front().Spelling), spellings.join(u',')),
                     result);
        } catch (const TSetError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), result);
        }
    }

    // The size limit, exactly and one byte past it, for a file and for a pipe (read until it
    // ends, as `--set <(command)` gives one): the same small set, padded with a comment.
    void fileSizeLimit_data() {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("reads");
        const auto limit = static_cast<qint64>(kMaxSetFileBytes);
        QTest::newRow("file of the limit") << false << limit << true;
        QTest::newRow("file one byte past") << false << limit + 1 << false;
        QTest::newRow("pipe of the limit") << true << limit << true;
        QTest::newRow("pipe one byte past") << true << limit + 1 << false;
    }
    void fileSizeLimit() {
        QFETCH(bool, pipe);
        QFETCH(qint64, size);
        QFETCH(bool, reads);
        // The text ends in an opened comment, which the padding below fills. The set itself stays
        // small and valid, so the size alone decides whether it is read.
        QByteArray text = "prefix\t0\tAel\t(A)\nsuffix\t0\t-a\t(B)\n#";
        // One byte is kept back for the closing line feed: the start, plus size - start - 1 bytes
        // of x, plus 1, is exactly size. The check below guards this sum, since the test means
        // nothing if it is off by one.
        text += QByteArray(size - text.size() - 1, 'x') + '\n';
        QCOMPARE(text.size(), size);
        std::string path = S(QFile::encodeName(kFixtures + QStringLiteral("/size.tsv")));
        std::array<int, 2> ends{-1, -1};
        std::thread writer;
        if (pipe) {
            QCOMPARE(::pipe2(ends.data(), O_CLOEXEC), 0);
            // Linux lets a process open its own descriptors by this path, so the loader gets the
            // pipe through an ordinary file name, and no size can be read from it beforehand.
            path = "/proc/self/fd/" + std::to_string(ends[0]);
            // Our own read end stays open, so a reader that stops early leaves no SIGPIPE.
            writer = std::thread([&] {
                // A write to a pipe may take just a part of what it is given, so the loop goes on
                // from where the last one stopped. It has to run in a thread of its own: the pipe
                // holds far less than the file, and a write would wait for a reader that had not
                // yet started.
                for (qsizetype at = 0; at < text.size();) {
                    const ssize_t put = ::write(ends[1], text.constData() + at,
                                                static_cast<std::size_t>(text.size() - at));
                    // An error ends the loop, and the end of the pipe is closed afterwards in
                    // either case. Closing it is what tells the loader that the text is over.
                    if (put <= 0) {
                        break;
                    }
                    at += put;
                }
                ::close(ends[1]);
            });
        } else {
            WriteFile(QFile::decodeName(path.c_str()), text);
        }
        // The outcome is kept in a string and compared after the thread is joined. A QCOMPARE in
        // the try block could return early and destroy a thread still running, which ends the
        // whole program.
        QString read;
        try {
            const TElementSet set = LoadElementSet(path);
            read = Q(set.Prefixes.front().Spelling + set.Suffixes.front().Spellings.front());
        } catch (const TSetError& e) {
            read = QString::fromUtf8(e.what());
        }
        if (pipe) {
            // The writer has to finish before the read end is closed; closing it first could stop
            // the process with SIGPIPE in the middle of a write.
            writer.join();
            ::close(ends[0]);
        }
        QCOMPARE(read, reads ? QStringLiteral("Ael-a")
                             : Q(path) + QStringLiteral(": ") + Q(std::string(kSetFileTooLarge)));
    }

    // Every way a set cannot be used, with the one line that says why. %1 is the fixtures folder.
    void badSets_data() {
        QTest::addColumn<QString>("arg");     // what --set was given
        QTest::addColumn<QByteArray>("text"); // written to arg first, unless null
        QTest::addColumn<QString>("message");
        const QByteArray none;
        const QByteArray ok = "prefix\t0\tAel\t(A)\nsuffix\t0\t-a\t(B)\n";
        QTest::newRow("missing file")
            << "%1/missing.tsv" << none << "%1/missing.tsv: cannot read: No such file or directory";
        // The system lets a process open this file, but reading from its start fails, as nothing
        // is mapped at address 0. The case therefore meets an error while reading, where the one
        // before it meets an error while opening.
        QTest::newRow("unreadable file")
            << "/proc/self/mem" << none << "/proc/self/mem: cannot read: Input/output error";
        QTest::newRow("folder") << "%1/folder.tsv" << none
                                << "%1/folder.tsv: is a folder, not a set file";
        // Opening a FIFO for reading normally waits until somebody opens it for writing, which
        // here nobody does. The expected message is the one for a file without rows, so the loader
        // must neither hang nor refuse.
        QTest::newRow("FIFO without a writer")
            << "%1/fifo.tsv" << none
            << "%1/fifo.tsv: no prefix rows; a set needs at least one of "
               "each";
        QTest::newRow("over 10 MB")
            << "%1/big.tsv" << none << "%1/big.tsv: larger than 10 MB; a set file is at most 10 MB";
        QTest::newRow("not UTF-8") << "%1/latin1.tsv" << ok + "prefix\t1\tA\xE9l\t(C)\n"
                                   << "%1/latin1.tsv:3: not UTF-8 text";
        // The bytes c0 af would spell "/" in two bytes where one is enough. UTF-8 forbids such
        // long forms, so a decoder that merely adds up the bits would let this through.
        QTest::newRow("overlong UTF-8")
            << "%1/overlong.tsv" << QByteArray("prefix\t0\t\xC0\xAF\t(A)\n")
            << "%1/overlong.tsv:1: not UTF-8 text";
        QTest::newRow("too few columns")
            << "%1/c.tsv" << QByteArray("prefix\t0\tAel\n")
            << "%1/c.tsv:1: 3 columns; a row has 4 to 6, separated by tabs: table, row, spellings, "
               "meaning, tags and say";
        QTest::newRow("too many columns")
            << "%1/c.tsv" << QByteArray("# name: x\nprefix\t0\tAel\t(A)\tf\teIl\textra\n")
            << "%1/c.tsv:2: 7 columns; a row has 4 to 6, separated by tabs: table, row, spellings, "
               "meaning, tags and say";
        // With no tab in it the whole line is one column, and the message uses the singular for
        // it.
        QTest::newRow("spaces, not tabs")
            << "%1/c.tsv" << QByteArray("prefix 0 Ael (A)\n")
            << "%1/c.tsv:1: 1 column; a row has 4 to 6, separated by tabs: table, row, spellings, "
               "meaning, tags and say";
        QTest::newRow("row missing")
            << "%1/gap.tsv" << ok + "prefix\t2\tAra\t(C)\n"
            << "%1/gap.tsv: prefix row 1 is missing; the rows go up to 2 and are numbered from 0 "
               "without gaps";
        QTest::newRow("row repeated") << "%1/twice.tsv" << ok + "\nsuffix\t0\t-b\t(C)\n"
                                      << "%1/twice.tsv:4: suffix row 0 again; it was on line 2";
        QTest::newRow("row not a number") << "%1/n.tsv" << QByteArray("prefix\tone\tAel\t(A)\n")
                                          << "%1/n.tsv:1: row \"one\" is not a number";
        QTest::newRow("negative row") << "%1/n.tsv" << QByteArray("prefix\t-1\tAel\t(A)\n")
                                      << "%1/n.tsv:1: row \"-1\" is not a number";
        QTest::newRow("row as a JSON string")
            << "%1/n.json"
            << QByteArray("{\"table\":\"prefix\",\"row\":\"0\",\"spellings\":[\"Ael\"],\"meaning\":"
                          "\"\"}\n")
            << "%1/n.json:1: row \"0\" is not a number";
        // No other double quote follows in the whole file, so the cell is said to be open and not
        // to run over a line end.
        QTest::newRow("quote not closed")
            << "%1/q.tsv" << QByteArray("prefix\t0\t\"Ael\t(A)\n")
            << "%1/q.tsv:1: column 3 opens a double quote that is not closed";
        QTest::newRow("quote closed only on a later line")
            << "%1/q.tsv" << QByteArray("prefix\t0\tAel\t\"(Star,\nbright)\"\nsuffix\t0\t-a\t(B)\n")
            << "%1/q.tsv:1: column 4 opens a quoted cell that runs over the line end, to line 2; "
               "a cell holds no line break";
        QTest::newRow("quoted cell over two CRLF line ends, doubled quotes inside")
            << "%1/q.tsv" << ok + "prefix\t1\t\"Ae\r\n\"\"x\"\"\r\ny\"\t(A)\r\n"
            << "%1/q.tsv:3: column 3 opens a quoted cell that runs over the line end, to line 5; "
               "a cell holds no line break";
        QTest::newRow("quote not closed, a later line opening one of its own")
            << "%1/q.tsv" << QByteArray("prefix\t0\tAel\t\"(A)\nprefix\t1\t\"Ae\"\t(B)\n")
            << "%1/q.tsv:1: column 4 opens a double quote that is not closed";
        QTest::newRow("lines ending in CR only")
            << "%1/mac.tsv" << QByteArray("prefix\t0\tAel\t(A)\rsuffix\t0\t-a\t(B)\r")
            << "%1/mac.tsv:1: the lines end in CR only (old Mac line ends); a set file's lines "
               "end in LF or CRLF";
        QTest::newRow("lines ending in CR only, a title first")
            << "%1/mac.tsv" << QByteArray("# name: Old\rprefix\t0\tAel\t(A)\rsuffix\t0\t-a\t(B)")
            << "%1/mac.tsv:1: the lines end in CR only (old Mac line ends); a set file's lines "
               "end in LF or CRLF";
        QTest::newRow("JSON lines ending in CR only")
            << "%1/mac.json"
            << QByteArray(
                   "{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"],\"meaning\":\"\"}\r"
                   "{\"table\":\"suffix\",\"row\":0,\"spellings\":[\"-a\"],\"meaning\":\"\"}\r")
            << "%1/mac.json:1: the lines end in CR only (old Mac line ends); a set file's lines "
               "end in LF or CRLF";
        QTest::newRow("rows parted by a CR in a file of LF lines")
            << "%1/cr.tsv" << ok + "prefix\t1\tAe\t(C)\rprefix\t2\tAr\t(D)\n"
            << "%1/cr.tsv:3: a carriage return (CR) inside the line, as where lines end in CR "
               "only; a set file's lines end in LF or CRLF";
        QTest::newRow("quoted rows parted by a CR")
            << "%1/cr.tsv"
            << ok + "\"prefix\"\t1\t\"Ae\"\t\"(C)\"\r\"prefix\"\t2\t\"Ar\"\t\"(D)\"\n"
            << "%1/cr.tsv:3: a carriage return (CR) inside the line, as where lines end in CR "
               "only; a set file's lines end in LF or CRLF";
        // This line has two faults, the CR and a quote that is never closed. The CR has to be
        // reported, as it is the cause of the rows running together.
        QTest::newRow("a quoted cell after a CR")
            << "%1/cr.tsv" << ok + "prefix\t1\tAe\t(C)\rprefix\t2\t\"Ar\n"
            << "%1/cr.tsv:3: a carriage return (CR) inside the line, as where lines end in CR "
               "only; a set file's lines end in LF or CRLF";
        QTest::newRow("JSON rows parted by a CR")
            << "%1/cr.json"
            << QByteArray(
                   "{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"],\"meaning\":\"\"}\n"
                   "{\"table\":\"suffix\",\"row\":0,\"spellings\":[\"-a\"],\"meaning\":\"\"}\r"
                   "{\"table\":\"suffix\",\"row\":1,\"spellings\":[\"-b\"],\"meaning\":\"\"}\n")
            << "%1/cr.json:2: a carriage return (CR) inside the line, as where lines end in CR "
               "only; a set file's lines end in LF or CRLF";
        QTest::newRow("text after a closing quote")
            << "%1/q.tsv" << ok + "prefix\t1\tAe\t\"(A)\" x\n"
            << "%1/q.tsv:3: column 4 has text after its closing double quote";
        // The quotes keep the tab inside the cell, so the row has its four columns and passes that
        // check. The tab is then refused as a control character in the spelling.
        QTest::newRow("tab inside a quoted spelling")
            << "%1/q.tsv" << QByteArray("prefix\t0\t\"A\tl\"\t(A)\n")
            << "%1/q.tsv:1: prefix row 0 has a control character (U+0009) in a spelling";
        // The column names are skipped only as the first row. Later on, "table" is taken for the
        // name of a table, and an unknown one.
        QTest::newRow("header row not first")
            << "%1/h.tsv" << ok + "table\trow\tspellings\tmeaning\n"
            << "%1/h.tsv:3: unknown table \"table\"; the tables are prefix, suffix, "
               "house-prefix and house-suffix";
        QTest::newRow("unknown table")
            << "%1/t.tsv" << QByteArray("prefixes\t0\tAel\t(A)\n")
            << "%1/t.tsv:1: unknown table \"prefixes\"; the tables are prefix, suffix, "
               "house-prefix and house-suffix";
        QTest::newRow("empty spelling") << "%1/e.tsv" << QByteArray("prefix\t0\t\t(A)\n")
                                        << "%1/e.tsv:1: prefix row 0 has an empty spelling";
        // Outcomes are parted by single spaces, so two spaces in a row leave an empty outcome
        // between them, which is reported and not skipped.
        QTest::newRow("empty outcome") << "%1/e.tsv" << ok + "suffix\t1\t-a  -b\t(C)\n"
                                       << "%1/e.tsv:3: suffix row 1 has an empty spelling";
        QTest::newRow("empty JSON spelling list")
            << "%1/e.json"
            << QByteArray("{\"table\":\"suffix\",\"row\":0,\"spellings\":[],\"meaning\":\"\"}\n")
            << "%1/e.json:1: suffix row 0 has no spelling";
        QTest::newRow("two prefix spellings")
            << "%1/p.tsv" << QByteArray("prefix\t0\tAel Aer\t(A)\n")
            << "%1/p.tsv:1: prefix row 0 has 2 spellings; a prefix has one";
        QTest::newRow("control character in a meaning")
            << "%1/cc.tsv" << QByteArray("prefix\t0\tAel\t(A\x07)\n")
            << "%1/cc.tsv:1: prefix row 0 has a control character (U+0007) in its meaning";
        // The file holds a backslash and a "t", which JSON decodes to a tab. A raw tab is not
        // needed to get one into a spelling, so the check works on the decoded text.
        QTest::newRow("control character in a spelling")
            << "%1/cc.json"
            << QByteArray(
                   "{\"table\":\"suffix\",\"row\":0,\"spellings\":[\"-a\\tb\"],\"meaning\":\"\"}\n")
            << "%1/cc.json:1: suffix row 0 has a control character (U+0009) in a spelling";
        QTest::newRow("C1 control character")
            << "%1/cc.tsv" << QByteArray("prefix\t0\tA\xC2\x85l\t(A)\n")
            << "%1/cc.tsv:1: prefix row 0 has a control character (U+0085) in a spelling";
        QTest::newRow("no-break space in a spelling")
            << "%1/my.tsv" << ok + "prefix\t1\tA\xC2\xA0l\t(C)\n"
            << "%1/my.tsv:3: prefix row 1 has a space character (U+00A0) in a spelling";
        // The fault is in the second outcome and behind an ideograph of three bytes, so the check
        // has to look at whole characters in every outcome of the row.
        QTest::newRow("ideographic space in an outcome")
            << "%1/my.tsv" << QByteArray("suffix\t0\t-a -\xE6\x98\x9F\xE3\x80\x80\t(B)\n")
            << "%1/my.tsv:1: suffix row 0 has a space character (U+3000) in a spelling";
        QTest::newRow("line separator in a spelling")
            << "%1/my.tsv" << QByteArray("prefix\t0\tA\xE2\x80\xA8l\t(A)\n")
            << "%1/my.tsv:1: prefix row 0 has a space character (U+2028) in a spelling";
        QTest::newRow("zero-width space in a JSON spelling")
            << "%1/z.json"
            << QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"A\\u200bl\"],"
                          "\"meaning\":\"\"}\n")
            << "%1/z.json:1: prefix row 0 has a zero-width space (U+200B) in a spelling";
        QTest::newRow("byte order mark inside a line")
            << "%1/my.tsv" << ok + "prefix\t1\tAe\xEF\xBB\xBFl\t(C)\n"
            << "%1/my.tsv:3: prefix row 1 has a zero-width space (U+FEFF) in a spelling";
        QTest::newRow("direction control in a spelling")
            << "%1/my.tsv"
            << QByteArray("prefix\t0\t\xE2\x80\xAE"
                          "lea\t(A)\n")
            << "%1/my.tsv:1: prefix row 0 has a direction control character (U+202E) in a "
               "spelling";
        QTest::newRow("direction isolate in a spelling")
            << "%1/my.tsv" << QByteArray("prefix\t0\tAe\xE2\x81\xA6l\t(A)\n")
            << "%1/my.tsv:1: prefix row 0 has a direction control character (U+2066) in a "
               "spelling";
        // In a tab-separated row a space parts the outcomes, so a spelling with a space inside can
        // come only from JSON, where the list does the parting.
        QTest::newRow("space in a JSON spelling")
            << "%1/s.json"
            << QByteArray(
                   "{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"A l\"],\"meaning\":\"\"}\n")
            << "%1/s.json:1: prefix row 0 has a space in the spelling \"A l\"";
        QTest::newRow("too many rows")
            << "%1/rows.tsv" << ok + "prefix\t10000\tAel\t(A)\n"
            << "%1/rows.tsv:3: row 10000 is past the last; a table has at most 10000 rows, "
               "numbered 0 to 9999";
        // The number has 23 digits and fits no 64-bit integer. It still has to be called too
        // large, not "not a number", and the message repeats the digits as the file gives them.
        QTest::newRow("row past any number")
            << "%1/rows.tsv" << QByteArray("prefix\t99999999999999999999999\tAel\t(A)\n")
            << "%1/rows.tsv:1: row 99999999999999999999999 is past the last; a table has at most "
               "10000 rows, numbered 0 to 9999";
        QTest::newRow("too many outcomes")
            << "%1/my.tsv"
            << ok + "\n\n\n\n\n\n\n\n\nsuffix\t7\t-a -b -c -d -e -f -g -h -i -j -k -l -m -n -o -p "
                    "-q\t(C)\n"
            << "%1/my.tsv:12: suffix row 7 has 17 outcomes; at most 16";
        QTest::newRow("no prefixes") << "%1/empty.tsv" << QByteArray("# name: Nothing yet\n")
                                     << "%1/empty.tsv: no prefix rows; a set needs at least one of "
                                        "each";
        // The table has a good prefix row, so the message depends on which of the two tables is
        // empty. Neither this message nor the one before it names a line.
        QTest::newRow("no suffixes") << "%1/half.tsv" << QByteArray("prefix\t0\tAel\t(A)\n")
                                     << "%1/half.tsv: no suffix rows; a set needs at least one of "
                                        "each";
        QTest::newRow("JSON not closed")
            << "%1/j.json" << QByteArray("{\"table\":\"prefix\",\"row\":0\n")
            << "%1/j.json:1: not a JSON row: expected }";
        QTest::newRow("JSON unknown key")
            << "%1/j.json"
            << QByteArray(
                   "{\"table\":\"prefix\",\"row\":0,\"spelling\":[\"Ael\"],\"meaning\":\"\"}\n")
            << "%1/j.json:1: not a JSON row: unknown key \"spelling\"; the keys are table, row, "
               "spellings, meaning, tags and say";
        QTest::newRow("JSON key missing")
            << "%1/j.json"
            << QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"]}\n")
            << "%1/j.json:1: not a JSON row: no key \"meaning\"";
        // Tags and house tables.
        QTest::newRow("unknown tag")
            << "%1/tag.tsv" << ok + "suffix\t1\t-e\t(C)\tf female\n"
            << "%1/tag.tsv:3: unknown tag \"female\"; the tags are f, m, given and house";
        // Tags are compared as written. This differs from the header row, whose column names may
        // be in any case.
        QTest::newRow("tag in upper case")
            << "%1/tag.tsv" << ok + "suffix\t1\t-e\t(C)\tF\n"
            << "%1/tag.tsv:3: unknown tag \"F\"; the tags are f, m, given and house";
        QTest::newRow("tagged given and house")
            << "%1/tag.tsv" << ok + "prefix\t1\tOr\t(C)\tgiven m house\n"
            << "%1/tag.tsv:3: prefix row 1 is tagged both given and house";
        QTest::newRow("gender tag in a house table")
            << "%1/tag.tsv" << ok + "house-prefix\t0\tOr\t(C)\tm\nhouse-suffix\t0\tin\t(D)\n"
            << "%1/tag.tsv:3: house-prefix row 0 is tagged m; a house table's rows serve only "
               "houses";
        QTest::newRow("given tag in a house table")
            << "%1/tag.tsv" << ok + "house-prefix\t0\tOr\t(C)\nhouse-suffix\t0\tin\t(D)\tgiven\n"
            << "%1/tag.tsv:4: house-suffix row 0 is tagged given; a house table's rows serve only "
               "houses";
        QTest::newRow("JSON tags not strings")
            << "%1/tag.json"
            << QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"],"
                          "\"meaning\":\"\",\"tags\":[\"f\",1]}\n")
            << "%1/tag.json:1: not a JSON row: \"tags\" is a list of strings";
        // A single tag still has to stand in a list; a bare string is refused where the bracket is
        // expected.
        QTest::newRow("JSON tags a string")
            << "%1/tag.json"
            << QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Ael\"],"
                          "\"meaning\":\"\",\"tags\":\"f\"}\n")
            << "%1/tag.json:1: not a JSON row: expected [";
        QTest::newRow("JSON unknown tag")
            << "%1/tag.json"
            << QByteArray("{\"tags\":[\"house\",\"g\"],\"table\":\"suffix\",\"row\":0,"
                          "\"spellings\":[\"-a\"],\"meaning\":\"\"}\n")
            << "%1/tag.json:1: unknown tag \"g\"; the tags are f, m, given and house";
        // The first "tags" is an empty list and still counts as given, so the second is a
        // repetition even though no tag is repeated.
        QTest::newRow("JSON tags twice")
            << "%1/tag.json"
            << QByteArray("{\"tags\":[],\"table\":\"suffix\",\"row\":0,\"tags\":[\"f\"],"
                          "\"spellings\":[\"-a\"],\"meaning\":\"\"}\n")
            << "%1/tag.json:1: not a JSON row: key \"tags\" given twice";
        QTest::newRow("every prefix for houses")
            << "%1/house.tsv" << QByteArray("prefix\t0\tAn\t(A)\thouse\nsuffix\t0\t-a\t(C)\n")
            << "%1/house.tsv: every prefix row is tagged house; a set needs one for given names";
        // The second row is tagged both f and house, and house alone decides that it does not
        // serve given names. Both suffix rows are thus taken away from them, although each is
        // valid in itself.
        QTest::newRow("every suffix for houses")
            << "%1/house.tsv"
            << QByteArray(
                   "prefix\t0\tAn\t(A)\nsuffix\t1\t-e\t(D)\thouse\nsuffix\t0\t-a\t(C)\tf house\n")
            << "%1/house.tsv: every suffix row is tagged house; a set needs one for given names";
        QTest::newRow("house-prefix with two spellings")
            << "%1/house.tsv" << ok + "house-prefix\t0\tOr Ur\t(C)\nhouse-suffix\t0\tin\t(D)\n"
            << "%1/house.tsv:3: house-prefix row 0 has 2 spellings; a house-prefix has one";
        // The two house tables belong together, since a house name needs elements from both. A set
        // with neither is fine, as the two good rows show in other tests.
        QTest::newRow("house-prefix rows without house-suffix rows")
            << "%1/house.tsv" << ok + "house-prefix\t0\tOr\t(C)\n"
            << "%1/house.tsv: house-prefix rows but no house-suffix rows; a set has both house "
               "tables or neither";
        QTest::newRow("house-suffix rows without house-prefix rows")
            << "%1/house.tsv" << ok + "house-suffix\t0\tin\t(C)\n"
            << "%1/house.tsv: house-suffix rows but no house-prefix rows; a set has both house "
               "tables or neither";
        QTest::newRow("gap in a house table")
            << "%1/house.tsv"
            << ok + "house-prefix\t0\tOr\t(C)\nhouse-suffix\t0\tin\t(D)\nhouse-suffix\t2\tan\t(E)\n"
            << "%1/house.tsv: house-suffix row 1 is missing; the rows go up to 2 and are numbered "
               "from 0 without gaps";
        QTest::newRow("house row repeated")
            << "%1/house.tsv"
            << ok + "house-prefix\t0\tOr\t(C)\nhouse-suffix\t0\tin\t(D)\nhouse-prefix\t0\tUr\t(E)\n"
            << "%1/house.tsv:5: house-prefix row 0 again; it was on line 3";
        QTest::newRow("house elements not a number")
            << "%1/house.tsv"
            << "# name: Folk\n# house: two\n" + ok
            << "%1/house.tsv:2: # house: takes 2, 3 or 4, not \"two\"";
        QTest::newRow("house of one element")
            << "%1/house.tsv"
            << "# house: 1\n" + ok << "%1/house.tsv:1: # house: takes 2, 3 or 4, not \"1\"";
        QTest::newRow("house of five elements")
            << "%1/house.tsv"
            << "# house: 5\n" + ok << "%1/house.tsv:1: # house: takes 2, 3 or 4, not \"5\"";
        QTest::newRow("house elements given twice")
            << "%1/house.tsv"
            << "# house: 3\n#\n# house: 3\n" + ok
            << "%1/house.tsv:3: a second \"# house:\" line; the first was on line 1";
        // Without a slash or an extension the text is taken as a NAME and looked for in the sets
        // folder. The list in the message leaves out the FIFO gamma.tsv that the test puts there.
        QTest::newRow("name of no set")
            << "gnomish" << none << "no set named \"gnomish\"; the sets are alpha, beta";
    }
    // Sets up the whole scene again for each row of data, so that a row does not depend on those
    // before it. Then it writes the row's file, if it has one, and compares the message of the
    // error that OpenSet must throw.
    void badSets() {
        QFETCH(QString, arg);
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString dir = kFixtures + QStringLiteral("/bad");
        const QString sets = kFixtures + QStringLiteral("/bad-sets");
        WriteFile(sets + QStringLiteral("/alpha.tsv"), "prefix\t0\tAel\t(A)\nsuffix\t0\t-a\t(B)\n");
        // This file holds no usable row, yet its name appears among the sets in the last case's
        // message. The names there come from the folder, and a broken file is still listed.
        WriteFile(sets + QStringLiteral("/beta.json"), "{}\n");
        QDir().mkpath(dir + QStringLiteral("/folder.tsv"));
        QFile::remove(dir + QStringLiteral("/missing.tsv"));
        const QByteArray fifo = QFile::encodeName(dir + QStringLiteral("/fifo.tsv"));
        // The FIFO is left by the row before, so finding it there already is as good as making it.
        // Any other error fails the test.
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0 || errno == EEXIST);
        // Not a set of the folder: only regular files are.
        const QByteArray strayFifo = QFile::encodeName(sets + QStringLiteral("/gamma.tsv"));
        QVERIFY(::mkfifo(strayFifo.constData(), 0600) == 0 || errno == EEXIST);
        {
            // The inner block closes the file before it is loaded.
            QFile big(dir + QStringLiteral("/big.tsv"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Growing the file gives it its size without writing the bytes, and one byte over the
            // limit is enough. It is full of zeros, so the message must come from the size and not
            // from the text.
            QVERIFY(big.resize(qint64(kMaxSetFileBytes) + 1));
        }
        // The placeholder has to be filled in before the file is written, since arg is also the
        // path it is written to.
        arg.replace(QStringLiteral("%1"), dir);
        if (!text.isNull()) {
            WriteFile(arg, text);
        }
        try {
            // The folders are given outright, so neither the user's own sets nor the XDG variables
            // have a say in the message about known names.
            const TElementSet set = OpenSet(arg.toStdString(), {sets.toStdString()});
            QFAIL(qPrintable(QStringLiteral("read a set of %1 prefixes").arg(set.Prefixes.size())));
        } catch (const TSetError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message.replace(QStringLiteral("%1"), dir));
        }
    }

    // Outside text in a message: the set's NAME, the file's path, and the table, row and key
    // columns (JSON keys after decoding) are shown escaped, so every message is exactly one
    // line and nothing in it drives the terminal or turns the line's direction.
    void hostileTextStaysOnOneLine_data() { AddHostileRows(); }
    // Everything is kept as QByteArray from the data row to the comparison. Some of the paths are
    // not UTF-8, and a detour through QString would change their bytes.
    void hostileTextStaysOnOneLine() {
        QFETCH(QByteArray, arg);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, message);
        const QByteArray dir = QFile::encodeName(kFixtures + QStringLiteral("/hostile"));
        const QByteArray sets = dir + "/sets";
        WriteBytes(S(sets + "/alpha.tsv"), "prefix\t0\tAel\t(A)\nsuffix\t0\t-a\t(B)\n");
        // The file's name holds an escape sequence and a line feed, and its one row is unusable.
        // It is never opened in the cases about a NAME, but it is listed there and has to be shown
        // escaped.
        WriteBytes(S(sets + "/red\x1b[31m\nline.tsv"), "prefix\t0\n");
        arg.replace("%1", dir);
        if (!text.isNull()) {
            WriteBytes(S(arg), text);
        }
        try {
            const TElementSet set = OpenSet(S(arg), {S(dir + "/" + folder)});
            QFAIL(qPrintable(QStringLiteral("read a set of %1 prefixes").arg(set.Prefixes.size())));
        } catch (const TSetError& e) {
            const QByteArray what(e.what());
            // Checked before the exact text, so that a message which breaks the line says what is
            // wrong with it instead of just differing from the expected one.
            QVERIFY2(LineFault(what).isEmpty(), qPrintable(LineFault(what)));
            QCOMPARE(what, message.replace("%1", dir));
        }
    }

    // A set listed but unusable says why in one line too; its name, title and path are the
    // file's own, for the programs to show.
    void listedProblemStaysOnOneLine() {
        const std::string folder = S(QFile::encodeName(kFixtures + QStringLiteral("/listed")));
        // Holds a bell and, in its last three bytes, the right-to-left override U+202E. Both may
        // stand in a file name, so the listing has to cope with them.
        const std::string name = "bell\x07\xe2\x80\xae";
        WriteBytes(folder + "/" + name + ".tsv", "# name: T\x1b]0;x\x07\nprefix\t0\n");
        WriteBytes(folder + "/fine.tsv",
                   "# name: Ti\x1b[2J\xc2\x9btle\nprefix\t0\tA\t(A)\nsuffix\t0\t-a\t(B)\n");
        const std::vector<TSetInfo> list = ListSets({folder});
        QCOMPARE(list.size(), std::size_t{2});
        // The list is in the order of the names, with "bell" before "fine". The name and the path
        // come back with their raw bytes, unlike in the problem text below.
        QCOMPARE(list[0].Name, name);
        QCOMPARE(list[0].Path, folder + "/" + name + ".tsv");
        const QByteArray problem = QByteArray::fromStdString(list[0].Problem);
        QVERIFY2(LineFault(problem).isEmpty(), qPrintable(LineFault(problem)));
        QCOMPARE(problem,
                 QByteArray::fromStdString(folder) +
                     R"(/bell\x07\xe2\x80\xae.tsv:2: 2 columns; a row has 4 to 6, separated )"
                     "by tabs: table, row, spellings, meaning, tags and say");
        // Nothing is escaped in a usable set's title either. Whoever shows it has to take care of
        // the control characters.
        QCOMPARE(list[1].Title, std::string("Ti\x1b[2J\xc2\x9btle"));
    }

    // $XDG_DATA_HOME first, then each of $XDG_DATA_DIRS (relative entries skipped), then the
    // build tree; NAME.tsv before NAME.json; an earlier folder hides a later one's set.
    void searchOrder() {
        // All three variables are saved before the first change and come back when the test
        // returns, by whichever check that happens.
        const TEnvironment home("XDG_DATA_HOME"), dirs("XDG_DATA_DIRS"), user("HOME");
        const QString root = kFixtures + QStringLiteral("/search");
        // The folder is emptied first because a set left by an earlier layout would turn up in the
        // list of names below.
        QDir(root).removeRecursively();
        const QString set1 = QStringLiteral("prefix\t0\tAel\t(A)\nsuffix\t0\t-a\t(B)\n");
        const auto write = [&](const QString& file, const QString& title) {
            WriteFile(root + file, ("# name: " + title + "\n" + set1).toUtf8());
        };
        // Each copy of a set has a title that tells where it lies, so the checks below can see
        // which file was taken and not just that one was.
        write(QStringLiteral("/home/quorvash/sets/alpha.tsv"), QStringLiteral("Alpha at home"));
        write(QStringLiteral("/one/quorvash/sets/alpha.tsv"), QStringLiteral("Alpha in one"));
        write(QStringLiteral("/one/quorvash/sets/beta.json"), QStringLiteral("Beta JSON"));
        write(QStringLiteral("/one/quorvash/sets/beta.tsv"), QStringLiteral("Beta TSV"));
        write(QStringLiteral("/two/quorvash/sets/gamma.json"), QStringLiteral("Gamma"));
        write(QStringLiteral("/two/quorvash/sets/elvish.tsv"), QStringLiteral("Elves of two"));
        WriteFile(root + QStringLiteral("/two/quorvash/sets/broken.tsv"), "prefix\t0\n");
        WriteFile(root + QStringLiteral("/two/quorvash/sets/notes.txt"), "not a set\n");
        // The trailing slash is deliberate: the expected folder below has a single slash at that
        // place.
        home.Set(root + QStringLiteral("/home/"));
        // Besides the two real folders the list has a relative entry and an empty one, made by the
        // doubled colon. The XDG rules ignore both, so neither may appear among the expected
        // folders.
        dirs.Set(root + QStringLiteral("/one:relative/dir::") + root + QStringLiteral("/two"));

        const std::vector<std::string> folders = SetFolders();
        const std::string tree = BuildTreeSetFolder();
        QCOMPARE(Q(tree), QStringLiteral(QUORVASH_BUILD_SETS));
        const std::vector<std::string> expected{(root + "/home/quorvash/sets").toStdString(),
                                                (root + "/one/quorvash/sets").toStdString(),
                                                (root + "/two/quorvash/sets").toStdString(), tree};
        QCOMPARE(folders, expected);

        QCOMPARE(Q(ResolveSet("alpha")), root + "/home/quorvash/sets/alpha.tsv");
        // Folder "one" has beta in both formats, and the tab-separated file wins although the JSON
        // one was written first.
        QCOMPARE(Q(ResolveSet("beta")), root + "/one/quorvash/sets/beta.tsv");
        QCOMPARE(Q(ResolveSet("gamma")), root + "/two/quorvash/sets/gamma.json");
        // A set in a data folder also hides one that comes with the program, since the build tree
        // is searched last.
        QCOMPARE(Q(ResolveSet("elvish")), root + "/two/quorvash/sets/elvish.tsv");
        QCOMPARE(Q(ResolveSet("dwarvish")), QStringLiteral(QUORVASH_BUILD_SETS "/dwarvish.tsv"));
        // A slash or a set file's extension makes it a path, whether or not it exists.
        QCOMPARE(Q(ResolveSet("alpha.tsv")), QStringLiteral("alpha.tsv"));
        // The slash makes this a path as well, so it comes back unchanged although an "alpha"
        // could be found in the folders.
        QCOMPARE(Q(ResolveSet("./alpha")), QStringLiteral("./alpha"));
        QCOMPARE(Q(OpenSet("beta").Title), QStringLiteral("Beta TSV"));

        const std::vector<TSetInfo> list = ListSets();
        QStringList names, titles;
        for (const TSetInfo& info : list) {
            names << Q(info.Name);
            titles << Q(info.Title);
            // A problem is expected for "broken" and for no other set. The broken one stays in the
            // list so that the user can see why it cannot be chosen.
            QCOMPARE(info.Problem.empty(), info.Name != "broken");
        }
        // One list over all the folders, sorted by name, with each name once. notes.txt is missing
        // from it, as its extension is not that of a set file.
        QCOMPARE(names, (QStringList{"alpha", "beta", "broken", "deep-elvish", "dwarvish", "elvish",
                                     "gamma", "orcish", "sea-elvish", "wood-elvish"}));
        QCOMPARE(titles[0], QStringLiteral("Alpha at home"));
        QCOMPARE(titles[1], QStringLiteral("Beta TSV"));
        const QString brokenProblem =
            root +
            "/two/quorvash/sets/broken.tsv:1: 2 columns; a row has 4 to 6, separated by tabs: "
            "table, row, spellings, meaning, tags and say";
        QCOMPARE(Q(list[2].Problem), brokenProblem);
        // A set that cannot be read has no title to show, so the reason stands in its place, in
        // brackets.
        QCOMPARE(titles[2], "(cannot be used: " + brokenProblem + ")");
        QCOMPARE(titles[3], QStringLiteral("Deep Elvish"));
        QCOMPARE(titles[4], QStringLiteral("Dwarvish"));
        QCOMPARE(titles[5], QStringLiteral("Elves of two"));
        // Entry 4 is dwarvish, from the build tree. The number of rows in the listing has to agree
        // with what loading the file gives.
        QCOMPARE(list[4].Prefixes, LoadElementSet(list[4].Path).Prefixes.size());
        QCOMPARE(list[0].Prefixes, std::size_t{1});
        QCOMPARE(list[0].Suffixes, std::size_t{1});

        // Unset or relative, the variables give way to the defaults.
        user.Set(root + QStringLiteral("/user"));
        // A relative value counts as no value, so the folder below HOME takes over, just as the
        // two system folders do for the variable that is unset in the next line.
        home.Set(QStringLiteral("relative"));
        dirs.Unset();
        const std::vector<std::string> defaults{
            (root + "/user/.local/share/quorvash/sets").toStdString(),
            "/usr/local/share/quorvash/sets", "/usr/share/quorvash/sets", tree};
        QCOMPARE(SetFolders(), defaults);

        // An empty or unset HOME means the home the user database gives, not the root folder.
        const passwd* account = ::getpwuid(::getuid());
        QVERIFY(account != nullptr && account->pw_dir != nullptr);
        const std::string own = std::string(account->pw_dir) + "/.local/share/quorvash/sets";
        // XDG_DATA_HOME would come before HOME if it held a usable path, so it is taken away
        // before HOME itself is tried.
        home.Unset();
        user.Set(QString());
        QCOMPARE(SetFolders().front(), own);
        user.Unset();
        QCOMPARE(SetFolders().front(), own);
    }

    // The one base below which both the sets and the used-names file lie: the XDG rule for
    // XDG_DATA_HOME (an empty or relative value is ignored) over the home, HOME or the user
    // database's.
    void dataHomeFollowsTheXdgRules_data() {
        QTest::addColumn<QString>("data"); // XDG_DATA_HOME; "<unset>" for none
        QTest::addColumn<QString>("home"); // HOME; "<unset>" for none
        QTest::addColumn<QString>("base"); // "<account>" for the user database's home
        const QString unset = QStringLiteral("<unset>");
        const QString account = QStringLiteral("<account>");
        const QString home = QStringLiteral("/tmp/quorvash-test-home");
        const QString share = QStringLiteral("/.local/share");
        // Four values that all count as no value, each tried with HOME set, empty and unset, which
        // makes twelve rows. The first entry names the pair type that the braces after it take on.
        for (const auto& [what, data] : {std::pair{"unset", unset},
                                         {"empty", QString()},
                                         {"relative", QString("my/data")},
                                         {"dot-relative", QString("./data")}}) {
            QTest::addRow("XDG_DATA_HOME %s, HOME set", what) << data << home << home + share;
            QTest::addRow("XDG_DATA_HOME %s, HOME empty", what)
                << data << QString() << account + share;
            QTest::addRow("XDG_DATA_HOME %s, HOME unset", what) << data << unset << account + share;
        }
        // An absolute value is used even though HOME is set, and is tidied: the doubled slash
        // becomes one and the trailing one goes.
        QTest::addRow("XDG_DATA_HOME absolute")
            << "/tmp/quorvash-xdg//data/" << home << "/tmp/quorvash-xdg/data";
        // With a usable XDG_DATA_HOME the home is not needed, so an empty HOME changes nothing.
        QTest::addRow("XDG_DATA_HOME absolute, HOME empty")
            << "/tmp/quorvash-xdg" << QString() << "/tmp/quorvash-xdg";
        QTest::addRow("HOME with a trailing slash") << unset << home + "/" << home + share;
    }
    void dataHomeFollowsTheXdgRules() {
        QFETCH(QString, data);
        QFETCH(QString, home);
        QFETCH(QString, base);
        const TEnvironment xdg("XDG_DATA_HOME"), user("HOME");
        // An empty text in the data means a variable that is set to nothing, so "not set at all"
        // needs a word of its own.
        const auto set = [](const TEnvironment& variable, const QString& value) {
            if (value == QLatin1String("<unset>")) {
                variable.Unset();
            } else {
                variable.Set(value);
            }
        };
        set(xdg, data);
        set(user, home);
        const passwd* account = ::getpwuid(::getuid());
        QVERIFY(account != nullptr && account->pw_dir != nullptr);
        // The account's home differs from machine to machine, so the data rows carry a
        // placeholder, and the user database is asked only here.
        base.replace(QLatin1String("<account>"), QString::fromLocal8Bit(account->pw_dir));
        // The home in the user database may itself have a trailing or doubled slash. Cleaning the
        // expected path puts it in the same form as the result.
        base = QDir::cleanPath(base);
        QCOMPARE(Q(DataHome()), base);
        // Ties the sets folder to the same base, so the two cannot follow different rules.
        QCOMPARE(Q(SetFolders().front()), base + QStringLiteral("/quorvash/sets"));
    }

    // The listing reads a set file again when its device, inode, size or modification time
    // (to the nanosecond) tell that it changed, and only then.
    void listingReadsAFileAgainOnlyWhenItChanged() {
        const QString folder = kFixtures + QStringLiteral("/listing");
        QDir(folder).removeRecursively();
        const std::string path = (folder + QStringLiteral("/one.tsv")).toStdString();
        // Writes the whole file anew under the same path. Titles of equal length give files of
        // equal size, which the steps below rely on.
        const auto write = [&](const char* title) {
            WriteBytes(path, QByteArray("# name: ") + title +
                                 "\nprefix\t0\tKa\t(A)\n"
                                 "suffix\t0\t-ra\t(B)\n");
        };
        // Lists the folder afresh on each call, so each comparison below asks whether the listing
        // noticed the change just made.
        const auto title = [&] { return Q(ListSets({folder.toStdString()}).at(0).Title); };
        const auto modified = [&] {
            struct stat st {};
            // If the file cannot be looked at, the time is all zeros. The check on tv_sec below
            // catches that for the first reading.
            return ::stat(path.c_str(), &st) == 0 ? st.st_mtim : timespec{};
        };
        const auto setModified = [&](timespec when) {
            // UTIME_OMIT leaves the time of last access as it is; the second entry is the time of
            // modification, which is the one set here.
            const std::array<timespec, 2> times{timespec{0, UTIME_OMIT}, when};
            QVERIFY(::utimensat(AT_FDCWD, path.c_str(), times.data(), 0) == 0);
        };
        write("Alpha");
        QCOMPARE(title(), QStringLiteral("Alpha"));
        timespec when = modified();
        QVERIFY(when.tv_sec != 0);
        // The same inode, size and time: the file is taken as it was.
        {
            // Opened for reading and writing, the file is neither truncated nor replaced, so it
            // keeps its inode and size. The block closes the stream, which writes the change out
            // before the old time is put back; a later write would move the time again.
            std::fstream same(path, std::ios::in | std::ios::out | std::ios::binary);
            // "# name: " is eight bytes long, so this is where the title begins. "Omega" has five
            // letters like "Alpha" and covers it exactly.
            same.seekp(8);
            same << "Omega";
        }
        setModified(when);
        // The old title is the right answer: the content did change, but nothing the listing looks
        // at did. This shows that the file was not read again.
        QCOMPARE(title(), QStringLiteral("Alpha"));
        // One nanosecond later.
        setModified({when.tv_sec, (when.tv_nsec + 1) % 1'000'000'000});
        // The same text is now seen, just because the time moved. At 999,999,999 nanoseconds the
        // sum comes round to 0, which is still a different time within the same second.
        QCOMPARE(title(), QStringLiteral("Omega"));
        // Another file put in its place, with the same size and time.
        when = modified();
        // The added ".new" keeps the second file from being taken for a set while both lie in the
        // folder.
        const std::string other = path + ".new";
        WriteBytes(other, ReadFile(Q(path)).replace("Omega", "Gamma"));
        const std::array<timespec, 2> times{timespec{0, UTIME_OMIT}, when};
        QVERIFY(::utimensat(AT_FDCWD, other.c_str(), times.data(), 0) == 0);
        // Puts the other file at the old path in one step. Size and time are the same as before,
        // so only the new inode can give the change away.
        QVERIFY(std::rename(other.c_str(), path.c_str()) == 0);
        QCOMPARE(title(), QStringLiteral("Gamma"));
        // Another size, the time kept.
        when = modified();
        // Written in place, so the inode stays, and the time is put back below. That leaves the
        // longer title, and with it the size, as the only difference.
        write("Beta, longer");
        setModified(when);
        QCOMPARE(title(), QStringLiteral("Beta, longer"));
    }
};

// Makes a main() with a QCoreApplication, so the test needs no display. The include after it
// brings in what moc writes for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestElementSet)
#include "tst_elementset.moc"
