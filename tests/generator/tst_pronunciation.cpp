// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The say column, the stress rule and the respelling; the bundled says through the real
// espeak-ng.
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/Pronunciation.h"
#include "generator/SetFiles.h"
#include "generator/SetParser.h"
#include "generator/SpokenNames.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <set>

using namespace quorvash;

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// espeak-ng's reading of phoneme input, stress marks left out.
QString EspeakReads(const QString& phonemes) {
    // The -q option keeps espeak-ng silent, -x makes it print the phoneme codes it settled on, and
    // the double square brackets mark the text as phoneme codes instead of words to look up.
    QProcess p;
    p.start(QStringLiteral("espeak-ng"),
            {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-q"),
             QStringLiteral("-x"), QStringLiteral("[[") + phonemes + QStringLiteral("]]")});
    // A timeout, a failed start or a nonzero exit gives a text that matches no row's phonemes, so
    // the caller's QCOMPARE fails and shows the reason.
    if (!p.waitForFinished(10'000) || p.exitCode() != 0) {
        return QStringLiteral("(espeak-ng failed)");
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    out.remove(QLatin1Char('\'')).remove(QLatin1Char(','));
    return out;
}

// Each name is also the stem of a .tsv file under QUORVASH_SOURCE_SETS. The tests of bundled sets
// loop over this list, so a set that is not named here goes unchecked by them.
const char* const kSets[] = {"elvish",      "dwarvish",   "orcish",
                             "wood-elvish", "sea-elvish", "deep-elvish"};

} // namespace

// Follows a say from its column in a set file to the text shown to the reader. The first tests
// take the steps one at a time with small tables: Respell, TSpeechBuilder, SplitSay and the faults
// ParseElementSet reports. The later ones load the bundled sets, compare their says with
// espeak-ng's own reading, and check that speaking a name uses up the same random draws as
// composing it. The tests that need the espeak-ng program look for it first and do without it
// where it is not installed.
class TestPronunciation : public QObject {
    Q_OBJECT

private slots:
    // The one table from phonemes to respelling, with the syllable rule and the capitals.
    void respelling_data() {
        QTest::addColumn<QString>("phonemes");
        QTest::addColumn<QString>("respelling");
        // The syllable with the primary mark is written in capitals, while the secondary mark
        // leaves no trace: r'u: gives ROO, @ gives uh, and l,A:r gives lar.
        QTest::newRow("the example") << "r'u:@l,A:r"
                                     << "ROO-uh-lar";
        QTest::newRow("one syllable") << "b'El"
                                      << "BEL";
        // Of the consonants between two vowels, l closes the first syllable and v opens the
        // second, because lv cannot begin one. In the next row T and r can begin one together, so
        // both go to the last syllable.
        QTest::newRow("two consonants split") << "'eIlv,eIn"
                                              << "AYL-vayn";
        QTest::newRow("consonant and r begin together") << "m'i:joUTr,eI"
                                                        << "MEE-yoh-thray";
        QTest::newRow("stress on the second syllable") << "@l'aI"
                                                       << "uh-LY";
        // The same code aI is spelled EYE where its syllable starts with it and y after a
        // consonant, as in sy here and LY in the row above.
        QTest::newRow("eye alone, y after a consonant") << "'aIs,aI"
                                                        << "EYE-sy";
        // aI@ is one vowel code, so the second word is a single syllable without a hyphen. Each
        // word has its own primary mark and so its own capitals.
        QTest::newRow("two words") << "p'Elk,O:r@ 'aI@l"
                                   << "PEL-kaw-ruh EYUHL";
        QTest::newRow("sh, ch, th, ng") << "S'aNtS,aT"
                                        << "SHANG-chath";
        // The separator keeps t and S apart. Without it the two would be read as tS, the ch of the
        // row above, and the syllables would divide elsewhere.
        QTest::newRow("separator between elements") << "b'A:t-S,eI"
                                                    << "BAHT-shay";
        // Between the vowels stand l, k, s, k. The longest tail that can begin a syllable is sk,
        // so l and k stay behind and the split is ILK-skah.
        QTest::newRow("only what can begin a syllable") << "'Ilks,kA:r@"
                                                        << "ILK-skah-ruh";
        QTest::newRow("n and l part") << "'ElEnl,0nd"
                                      << "E-len-lond";
        QTest::newRow("s, t and r begin together") << "'astr@"
                                                   << "A-struh";
        // With no vowel there is no syllable to put in capitals, so the stress mark is dropped and
        // the consonants stay small.
        QTest::newRow("no vowel") << "'st"
                                  << "st";
    }
    void respelling() {
        QFETCH(QString, phonemes);
        QFETCH(QString, respelling);
        QCOMPARE(Q(Respell(phonemes.toStdString())), respelling);
    }

    // The stress rule: primary on the first element with a vowel in each word, secondary on
    // later ones; a hyphen only where two elements' codes would run together.
    void stress_data() {
        QTest::addColumn<QStringList>("elements"); // "|" starts a new word
        QTest::addColumn<QString>("phonemes");
        QTest::newRow("two elements") << QStringList{"ru:@", "lA:r"} << "r'u:@l,A:r";
        // An element gets one mark, before its first vowel: mi:joU has two vowels, but the mark
        // goes before i: and oU stays bare.
        QTest::newRow("three elements")
            << QStringList{"mi:joU", "TreI", "u:r"} << "m'i:joUTr,eI,u:r";
        QTest::newRow("t then S") << QStringList{"bA:t", "SeI"} << "b'A:t-S,eI";
        QTest::newRow("a then I") << QStringList{"ka", "Il"} << "k'a,Il";
        QTest::newRow("p then h") << QStringList{"kap", "hal"} << "k'ap-h,al";
        QTest::newRow("a word after")
            << QStringList{"ru:@", "lA:r", "|", "eIl", "veIn"} << "r'u:@l,A:r 'eIlv,eIn";
        // st has no vowel to carry a mark, so the primary passes on to ra instead of being lost or
        // turning into a secondary.
        QTest::newRow("first element without a vowel") << QStringList{"st", "ra"} << "str'a";
    }
    void stress() {
        QFETCH(QStringList, elements);
        QFETCH(QString, phonemes);
        TSpeechBuilder builder;
        // The builder is told of the first word too, not just of later ones; the | entries then
        // open the rest.
        builder.NewWord();
        for (const QString& e : elements) {
            if (e == QLatin1String("|")) {
                builder.NewWord();
            } else {
                builder.Element(e.toStdString());
            }
        }
        QCOMPARE(Q(builder.Phonemes()), phonemes);
        // espeak-ng reads the separator as no sound: the codes come back as written.
        if (!QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
            // Just the stress marks are taken out of the expectation. Hyphens and the space
            // between words stay in, so espeak-ng has to give those back as well.
            QString plain = phonemes;
            plain.remove(QLatin1Char('\'')).remove(QLatin1Char(','));
            QCOMPARE(EspeakReads(phonemes), plain);
        }
    }

    // A say is read into codes as espeak-ng reads it, longest first; what is not an English
    // code is named.
    void splitSay_data() {
        QTest::addColumn<QString>("say");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("unknown");
        // Taking the longest code first matters because shorter ones would fit too: aI@tS could
        // also be cut into a, I, @, t and S.
        QTest::newRow("longest first") << "aI@tS" << QStringList{"aI@", "tS"} << "";
        // Reading stops at the first piece that is no code. The codes before it are kept, here z
        // and z, and the piece itself is returned; an empty return means the whole say was read.
        QTest::newRow("noise") << "zzq" << QStringList{"z", "z"} << "q";
        QTest::newRow("another language's code") << "xal" << QStringList{} << "x";
        // The p alone would be a valid code, yet ph is reported whole, since espeak-ng would take
        // the two letters together. A run such as %% in the next row is also reported in one
        // piece.
        QTest::newRow("aspirated p is not p h") << "pha" << QStringList{} << "ph";
        QTest::newRow("not a code at all") << "a%%b" << QStringList{"a"} << "%%";
        QTest::newRow("a stress mark") << "r'u:" << QStringList{"r"} << "'";
    }
    void splitSay() {
        QFETCH(QString, say);
        QFETCH(QStringList, codes);
        QFETCH(QString, unknown);
        const std::string text = say.toStdString();
        // The views in got do not own their characters, so text is kept as a local until they have
        // been copied into gotList.
        std::vector<std::string_view> got;
        QCOMPARE(QString::fromStdString(std::string(SplitSay(text, got))), unknown);
        QStringList gotList;
        for (const std::string_view c : got) {
            gotList << QString::fromStdString(std::string(c));
        }
        QCOMPARE(gotList, codes);
    }

    // Faults in the say column: one line each, naming the file and line.
    void badSays_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // A sound suffix row completes the set, so the one fault in each text is the one its row
        // is about. The columns are table, row, spellings, meaning, tags and say; the doubled tab
        // is an empty tags column.
        const QByteArray suffix = "suffix\t0\tlar\t(Star)\t\tlA:r\n";
        QTest::newRow("unknown code") << "prefix\t0\tRua\t(Song)\t\tzzq\n" + suffix
                                      << "s.tsv:1: prefix row 0 has \"q\" in its say, which is no "
                                         "English phoneme code of espeak-ng; quorvash-sets(5) "
                                         "lists them";
        QTest::newRow("stress written by hand")
            << "prefix\t0\tRua\t(Song)\t\tr'u:@\n" + suffix
            << "s.tsv:1: prefix row 0 has \"'\" in its say, which is no English phoneme code of "
               "espeak-ng; quorvash-sets(5) lists them";
        // The text holds a real escape byte, but the message must show it as the four characters
        // \x1b, so that printing the error cannot send a control sequence to the terminal.
        QTest::newRow("escape in a code")
            << "prefix\t0\tRua\t(Song)\t\tr\x1b[2Ju:\n" + suffix
            << "s.tsv:1: prefix row 0 has \"\\x1b[2J\" in its say, which is no English phoneme "
               "code of espeak-ng; quorvash-sets(5) lists them";
        QTest::newRow("too few says") << QByteArray("prefix\t0\tRua\t(Song)\t\tru:@\n"
                                                    "suffix\t0\tlar lirr\t(Star)\t\tlA:r\n")
                                      << "s.tsv:2: suffix row 0 has 2 spellings but 1 say; the say "
                                         "column holds one for each spelling, separated by spaces";
        QTest::newRow("too many says") << "prefix\t0\tRua\t(Song)\tf\tru:@ ru:\n" + suffix
                                       << "s.tsv:1: prefix row 0 has 1 spelling but 2 says; the "
                                          "say column holds one for each spelling, separated by "
                                          "spaces";
        // The space after lA:r starts a second say that is empty. The count of two then matches
        // the two spellings, so the fault named is the empty say and not the number of them.
        QTest::newRow("empty say") << QByteArray("prefix\t0\tRua\t(Song)\t\tru:@\n"
                                                 "suffix\t0\tlar lirr\t(Star)\t\tlA:r \n")
                                   << "s.tsv:2: suffix row 0 has an empty say";
        // The first line is JSON and the second tab-separated, in one text named s.tsv, so the
        // form is told line by line and not from the file name. The newline is a separate literal
        // because a raw string would keep the backslash and the n.
        QTest::newRow("json: unknown code")
            << QByteArray(
                   R"j({"table":"prefix","row":0,"spellings":["Rua"],"meaning":"(Song)","say":["rx"]})j"
                   "\n") +
                   suffix
            << "s.tsv:1: prefix row 0 has \"x\" in its say, which is no English phoneme code of "
               "espeak-ng; quorvash-sets(5) lists them";
        QTest::newRow("json: count")
            << QByteArray(
                   R"j({"table":"prefix","row":0,"spellings":["Rua"],"meaning":"(Song)","say":["ru:@","r"]})j"
                   "\n") +
                   suffix
            << "s.tsv:1: prefix row 0 has 1 spelling but 2 says; the say column holds one for "
               "each spelling, separated by spaces";
        // An empty list is a fault of its own, unlike a row without the key, which simply has no
        // say.
        QTest::newRow("json: empty list")
            << QByteArray(
                   R"j({"table":"prefix","row":0,"spellings":["Rua"],"meaning":"(Song)","say":[]})j"
                   "\n") +
                   suffix
            << "s.tsv:1: prefix row 0 has an empty \"say\" list; leave the key out for a row "
               "without one";
    }
    void badSays() {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        // QFAIL is reached when the parser accepts the text. The catch compares the full message,
        // so the file name, line number and wording are all fixed by the table, and changing a
        // message means changing its rows.
        try {
            (void)ParseElementSet(text.toStdString(), "s.tsv");
            QFAIL("the set was accepted");
        } catch (const TSetError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // A row with a say but no tags has an empty fifth column, and both listings give the says
    // back.
    void sayRoundTrip() {
        const TElementSet set = ParseElementSet("prefix\t0\tRua\t(Song)\t\tru:@\n"
                                                "suffix\t0\tlar lirr\t(Star)\tf\tlA:r lIr\n",
                                                "s.tsv");
        // A prefix row has one spelling and so a single Say; a suffix row has a list, Says, with
        // one entry for each spelling in the same order.
        QCOMPARE(Q(set.Prefixes[0].Say), QStringLiteral("ru:@"));
        QCOMPARE(set.Suffixes[0].Says, (std::vector<std::string>{"lA:r", "lIr"}));
        const std::string tsv = FormatSetTsv(set, false, {}, TSetListing::Everything);
        QCOMPARE(Q(tsv), QStringLiteral("prefix\t0\tRua\t(Song)\t\tru:@\n"
                                        "suffix\t0\tlar lirr\t(Star)\tf\tlA:r lIr\n"));
        // The JSON listing goes through the same parser as the tab-separated one, so this checks
        // that what is written can be read, not the exact text of the JSON.
        const TElementSet again =
            ParseElementSet(FormatSetJson(set, false, {}, TSetListing::Everything), "s.json");
        QCOMPARE(Q(again.Prefixes[0].Say), QStringLiteral("ru:@"));
        QCOMPARE(again.Suffixes[0].Says, set.Suffixes[0].Says);
    }

    // Every bundled element has a say of valid codes (the loader checks them), and the
    // built-in set carries the same says as its file.
    void bundledSaysComplete() {
        for (const char* name : kSets) {
            // QUORVASH_SOURCE_SETS has to be a string literal, since it is joined to the slash at
            // compile time before the name is added.
            const TElementSet set =
                LoadElementSet(QUORVASH_SOURCE_SETS "/" + std::string(name) + ".tsv");
            for (const auto* table : {&set.Prefixes, &set.HousePrefixes}) {
                for (const TSetPrefix& p : *table) {
                    QVERIFY2(!p.Say.empty(), (std::string(name) + ": " + p.Spelling).c_str());
                }
            }
            for (const auto* table : {&set.Suffixes, &set.HouseSuffixes}) {
                for (const TSetSuffix& s : *table) {
                    // Says are matched to spellings by position, so a row with fewer of them would
                    // leave some spelling without its sound.
                    QVERIFY2(s.Says.size() == s.Spellings.size(),
                             (std::string(name) + ": " + s.Spellings[0]).c_str());
                }
            }
            if (std::string(name) == "elvish") {
                QCOMPARE(BuiltInSet().Prefixes, set.Prefixes);
                QCOMPARE(BuiltInSet().Suffixes, set.Suffixes);
                QCOMPARE(BuiltInSet().HouseSuffixes, set.HouseSuffixes);
            }
        }
    }

    // espeak-ng reads every bundled say back as the same codes: none of them is changed by its
    // rules (a link it would add, a schwa it would colour).
    void bundledSaysRoundTrip() {
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()) {
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        }
        // A set drops the says that several rows or files share, so espeak-ng is started once for
        // each different one.
        std::set<std::string> says;
        for (const char* name : kSets) {
            const TElementSet set =
                LoadElementSet(QUORVASH_SOURCE_SETS "/" + std::string(name) + ".tsv");
            for (const auto* table : {&set.Prefixes, &set.HousePrefixes}) {
                for (const TSetPrefix& p : *table) {
                    says.insert(p.Say);
                }
            }
            for (const auto* table : {&set.Suffixes, &set.HouseSuffixes}) {
                for (const TSetSuffix& s : *table) {
                    says.insert(s.Says.begin(), s.Says.end());
                }
            }
        }
        // A floor on the number of says keeps the test from passing on sets that loaded with few
        // or no rows.
        QVERIFY(says.size() > 1000);
        // Several children at a time: about 7 ms each.
        std::vector<std::string> list(says.begin(), says.end());
        QStringList wrong;
        constexpr std::size_t kAtOnce = 8;
        for (std::size_t at = 0; at < list.size(); at += kAtOnce) {
            std::vector<std::unique_ptr<QProcess>> running;
            // The last batch may be short: with 1003 says it starts at 1000 and runs three
            // processes. The i-th process of a batch belongs to list[at + i], which the loop below
            // relies on.
            for (std::size_t i = at; i < std::min(list.size(), at + kAtOnce); ++i) {
                // A QProcess can be neither copied nor moved, so the vector holds pointers. They
                // also clean up the batch's processes if a QVERIFY below returns early.
                auto p = std::make_unique<QProcess>();
                p->start(QStringLiteral("espeak-ng"),
                         {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-q"),
                          QStringLiteral("-x"), QString::fromStdString("[[" + list[i] + "]]")});
                running.push_back(std::move(p));
            }
            for (std::size_t i = 0; i < running.size(); ++i) {
                QVERIFY(running[i]->waitForFinished(10'000));
                QString back = QString::fromUtf8(running[i]->readAllStandardOutput()).trimmed();
                back.remove(QLatin1Char('\'')).remove(QLatin1Char(','));
                // Differences are gathered and not failed at once, so a single run lists every say
                // that espeak-ng changes.
                if (back != Q(list[at + i])) {
                    wrong << Q(list[at + i]) + QStringLiteral(" -> ") + back;
                }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // The pronunciation replays the name's own draws: as many elements as the name has, and
    // the source ends where the name's composition ends, for every kind.
    void spokenFollowsTheDraws() {
        for (const char* name : kSets) {
            const TElementSet set =
                LoadElementSet(QUORVASH_SOURCE_SETS "/" + std::string(name) + ".tsv");
            for (const TNameKind kind : {TNameKind::Given, TNameKind::Full, TNameKind::House}) {
                const TNameDraws draws(set, {kind, TGender::Any});
                QVERIFY(!FirstRowWithoutSay(draws));
                // Before each name replay is set to the state source has at that moment. Compose
                // then moves source and SpokenName moves replay, and equal states afterwards show
                // that both drew alike. A draw added to one and not the other would make the sound
                // drift away from the spelling.
                TRandomSource source, replay;
                source.SetState(12345);
                // One builder serves all 200 names, so anything left over from the last name would
                // show up here as extra words.
                TSpeechBuilder builder;
                for (int i = 0; i < 200; ++i) {
                    replay.SetState(source.State());
                    TNameEntry entry;
                    draws.Compose(source, entry);
                    const TSpoken spoken = SpokenName(draws, replay, builder);
                    QCOMPARE(replay.State(), source.State());
                    const QString shown = Q(ShownName(entry));
                    // One word said for each word shown.
                    QCOMPARE(Q(spoken.Phonemes).count(QLatin1Char(' ')),
                             shown.count(QLatin1Char(' ')));
                    QCOMPARE(Q(spoken.Respelling).count(QLatin1Char(' ')),
                             shown.count(QLatin1Char(' ')));
                }
            }
        }
    }

    // A name's says kept (SaysOf) are said as SpokenName says the name, moving the source as
    // it does; a new ending or house drawing again what the name drew gives its says back.
    void keptSaysAreTheNamesOwn() {
        for (const char* name : kSets) {
            const TElementSet set =
                LoadElementSet(QUORVASH_SOURCE_SETS "/" + std::string(name) + ".tsv");
            for (const TNameKind kind : {TNameKind::Given, TNameKind::Full, TNameKind::House}) {
                for (const TGender gender : {TGender::Any, TGender::Feminine}) {
                    const TNameDraws draws(set, {kind, gender});
                    const TNameDraws given(set, {TNameKind::Given, gender});
                    TRandomSource source;
                    source.SetState(54321);
                    TSpeechBuilder builder;
                    for (int i = 0; i < 200; ++i) {
                        // The starting state is remembered so that the name, its speech, its kept
                        // says and the later replays can each begin from the same point with a
                        // source of their own.
                        const std::uint32_t start = source.State();
                        TRandomSource spoken, kept;
                        spoken.SetState(start);
                        kept.SetState(start);
                        TNameEntry entry;
                        TFirstElement first;
                        draws.Compose(source, entry, first);
                        const TSpoken said = SpokenName(draws, spoken, builder);
                        const TNameSays says = SaysOf(draws, kept);
                        QCOMPARE(kept.State(), source.State());
                        const TSpoken fromSays = SpokenFrom(says, builder);
                        QCOMPARE(Q(fromSays.Phonemes), Q(said.Phonemes));
                        QCOMPARE(Q(fromSays.Respelling), Q(said.Respelling));
                        // A given name has no house says; the other two kinds have as many as the
                        // set gives a house elements. A house alone has no given says, so the
                        // replays below do not apply to it and the loop moves on.
                        QCOMPARE(says.House.size(),
                                 kind == TNameKind::Given ? 0 : set.HouseElements);
                        if (kind == TNameKind::House) {
                            QVERIFY(says.Given.empty());
                            continue;
                        }
                        // After the given name's draws a new house draws the old one again.
                        TRandomSource afterGiven;
                        // Composing the given name alone from the same start stops where the
                        // house's draws begin. That state serves twice: to start a new house, and
                        // as the point where a new ending must finish.
                        afterGiven.SetState(start);
                        TNameEntry alone;
                        given.Compose(afterGiven, alone);
                        if (kind == TNameKind::Full) {
                            TRandomSource house = afterGiven;
                            TNameSays rehoused = says;
                            // The placeholder makes sure that NewHouseSays really writes the says.
                            // Left as a plain copy, rehoused would equal says even if the call did
                            // nothing.
                            rehoused.House = {"zzz"};
                            NewHouseSays(draws, house, rehoused);
                            QVERIFY(rehoused == says);
                            QCOMPARE(house.State(), source.State());
                        }
                        // After the pattern's and the first element's draws (a prefix: one;
                        // pattern 4's suffix: one, or two where it has spellings to choose
                        // from) a new ending draws the rest again.
                        bool found = false;
                        // The entry does not tell how many draws a pattern 4 suffix took, so both
                        // two and three are tried. Draw(1) stands for draws of any range, which
                        // works because a draw moves the state the same way whatever its bound.
                        for (int skipped = 2; skipped <= (entry.Pattern == 4 ? 3 : 2); ++skipped) {
                            TRandomSource ending;
                            ending.SetState(start);
                            for (int d = 0; d < skipped; ++d) {
                                ending.Draw(1);
                            }
                            TRandomSource endingSaid = ending;
                            TNameEntry ended;
                            ComposeNewEndingFrom(ending, given.GivenRows(), entry.Pattern,
                                                 entry.NameText.substr(0, first.NameEnd),
                                                 entry.MeaningText.substr(0, first.MeaningEnd),
                                                 ended);
                            // A wrong guess shows as another name or another final state and is
                            // passed over. If neither guess fits, found stays false and the check
                            // after the loop fails with the name.
                            if (ended.NameText != entry.NameText ||
                                ending.State() != afterGiven.State()) {
                                continue;
                            }
                            found = true;
                            TNameSays newEnding = says;
                            newEnding.Given = {{"zzz"}};
                            // The first element's say is handed in, since its draws were skipped
                            // and cannot be made again; the call draws the rest and must replace
                            // the placeholder with the full says.
                            NewEndingSays(endingSaid, given.GivenRows(), entry.Pattern,
                                          says.Given.front().front(), newEnding);
                            QVERIFY(newEnding == says);
                            QCOMPARE(endingSaid.State(), ending.State());
                        }
                        QVERIFY2(found, entry.NameText.c_str());
                    }
                }
            }
        }
    }

    // A set without says names the first row it lacks.
    void missingSay() {
        const TElementSet set = ParseElementSet("prefix\t0\tRua\t(Song)\t\tru:@\n"
                                                "suffix\t0\tlar\t(Star)\n",
                                                "s.tsv");
        const TNameDraws draws(set, {});
        // An empty result becomes an empty string, so finding no gap fails the comparison instead
        // of reading an optional without a value.
        QCOMPARE(Q(FirstRowWithoutSay(draws).value_or("")),
                 QStringLiteral("suffix row 0 (\"lar\")"));
    }
};

// No application object or event loop is set up; the processes above are waited for with blocking
// calls, not through signals.
QTEST_APPLESS_MAIN(TestPronunciation)
#include "tst_pronunciation.moc"
