// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "../common/PdfText.h"
#include "../common/TestFiles.h"
#include "document/Fonts.h"
#include "output/Handout.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

using quorvash::output::THandout;
using quorvash::output::THandoutLine;
using quorvash::output::THandoutRole;

namespace {

// A handout's names as test data: each line "N:", "S:", "M:" or "Y:" (name, script, meanings,
// respelling) and its text.
using TNames = QList<QStringList>;

// Cuts the two-character mark off each line and turns it into a role: "Y:ROO-uh-lar" becomes a Say
// line with the text "ROO-uh-lar". A line with any mark other than N, S or Y counts as a meaning,
// so a mistyped one goes unnoticed.
THandout Handout(const QString& title, const TNames& names) {
    THandout handout{title, {}};
    for (const QStringList& name : names) {
        // The reference stays good while the lines are added, as the outer vector grows only at
        // the next name.
        std::vector<THandoutLine>& lines = handout.names.emplace_back();
        for (const QString& line : name) {
            const THandoutRole role = line.startsWith(QLatin1String("N:"))   ? THandoutRole::Name
                                      : line.startsWith(QLatin1String("S:")) ? THandoutRole::Script
                                      : line.startsWith(QLatin1String("Y:"))
                                          ? THandoutRole::Say
                                          : THandoutRole::Meaning;
            lines.push_back({role, line.mid(2)});
        }
    }
    return handout;
}

// `count` names as a batch shows them, each with its script line, meanings and respelling.
TNames Batch(int count) {
    static const QStringList kFirst{"Rua", "Ael", "Thal", "Ery", "Nim", "Oru", "Pel", "Syl"};
    static const QStringList kLast{"lar", "ithil", "orien", "saera", "iren", "kora"};
    TNames names;
    for (qsizetype i = 0; i < count; ++i) {
        // The endings advance by 5 through a list of 6, which still reaches all of them, and the
        // letter at the end sets the names apart. For i = 1 that is "Ael", kLast[5] = "kora" and
        // "b": "Ael-korab". Past 26 names the letter would run beyond z.
        const QString name = kFirst[i % kFirst.size()] + QLatin1Char('-') +
                             kLast[(i * 5) % kLast.size()] + QChar(static_cast<char16_t>(u'a' + i));
        // No line holds a space, so each one comes back from the PDF as a single word. The word
        // counts in the tests build on this.
        names << QStringList{"N:" + name, "S:" + name.toLower(), "M:(Star)(Shine)", "Y:ROO-uh-lar"};
    }
    return names;
}

// A name of exactly 200 characters: words of `word` joined by spaces, or one word.
QString LongName(const QString& word, bool spaces) {
    QString name;
    // Adds whole words until 200 is reached or passed, then cuts. "Caelithros " has 11 characters:
    // 18 rounds make 198, the 19th 209, and the cut leaves "Ca" as the last word.
    while (name.size() < 200) {
        name += word + (spaces ? QStringLiteral(" ") : QString());
    }
    name.truncate(200);
    // A space at the end would split into an empty last word that no PDF reader reports. Swapping
    // it for a letter keeps the length at 200.
    if (name.endsWith(QLatin1Char(' '))) {
        name.back() = QLatin1Char('x');
    }
    return name;
}

// 20 mm in points, at 72 points to the inch of 25.4 mm: about 56.7.
constexpr double kMargin = 20 * 72 / 25.4;

// Sets or unsets a variable for the life of the object.
class TVariables {
public:
    // Starts the test from an environment with none of these variables set, whatever the machine
    // has. An unset variable is remembered as nullopt, apart from one set to an empty value, so
    // each goes back to just what it was.
    TVariables() {
        for (const char* name : kNames) {
            saved_.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                : std::nullopt);
            qunsetenv(name);
        }
    }
    TVariables(const TVariables&) = delete;
    TVariables& operator=(const TVariables&) = delete;
    // Runs also when a check fails and returns early, so the settings of one row do not reach the
    // next.
    ~TVariables() {
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            if (it.value()) {
                qputenv(it.key().constData(), *it.value());
            } else {
                qunsetenv(it.key().constData());
            }
        }
    }
    // A variable a test row sets must be in this list. One that is not would be neither cleared
    // before the row nor restored after it.
    static constexpr std::array kNames{"LC_ALL", "LC_PAPER", "PAPERSIZE", "PAPERCONF", "LANG"};

private:
    QMap<QByteArray, std::optional<QByteArray>> saved_;
};

} // namespace

// The tests build handouts with Handout() and Batch(), have the output code make a PDF or choose a
// paper, and judge the result from outside: by reading the PDF back with the helpers for words,
// fonts and properties, or by comparing the bytes of the saved file.
class TestHandout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLineWholeInsideTheMargins_data();
    void everyLineWholeInsideTheMargins();
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();
    void unfitPapersizeFileIsRefused();
    void savedThroughTheSafeWriter();

private:
    // One folder serves the whole run, so the tests use different file names, and a test that
    // needs a file to be absent has to remove it.
    QTemporaryDir dir_;
};

// Runs once before the tests. The fonts have to be registered before the first handout is laid
// out, as the layout test looks for the script face in the PDF.
void TestHandout::initTestCase() {
    QVERIFY(dir_.isValid());
    quorvash::document::SetUpFonts();
    quorvash::document::RegisterScriptFont();
}

void TestHandout::everyLineWholeInsideTheMargins_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<TNames>("names");
    QTest::addColumn<bool>("letter");
    // Whether each word is drawn whole on one line; a word wider than the page at the smallest
    // size breaks, its letters all there.
    QTest::addColumn<bool>("wordsWhole");

    QTest::addRow("five names, A4") << "Elvish" << Batch(5) << false << true;
    QTest::addRow("five names, Letter") << "Elvish" << Batch(5) << true << true;
    QTest::addRow("twenty names, A4") << "Elvish" << Batch(20) << false << true;
    QTest::addRow("twenty names, Letter") << "Sea Elvish" << Batch(20) << true << true;
    // Three names is also a sign to the test: it leaves rows of that size out of the comparison of
    // name and meaning heights.
    TNames longName = Batch(3);
    // Puts the long text into the name line of the middle name, so ordinary names stand before and
    // after it. Each row stores its own copy, so `longName` can be changed again for the next one.
    longName[1][0] = "N:" + LongName(QStringLiteral("Caelithros"), true);
    QTest::addRow("a 200-character name of words") << "Elvish" << longName << false << true;
    longName[1][0] = "N:" + LongName(QStringLiteral("Aelarithilorien"), false);
    longName[1][1] = "S:" + LongName(QStringLiteral("aelarithilorien"), false);
    QTest::addRow("a 200-character name of one word") << "Elvish" << longName << true << false;
    // Only the name line changes; the script line is still the 200-character word of the row
    // above. That one has to break too, so the words are not expected whole here either.
    longName[1][0] = "N:" + LongName(QStringLiteral("Ael-arith-ilo-rien"), false);
    QTest::addRow("a 200-character name of hyphened parts")
        << "Elvish" << longName << false << false;
    // Mixes markup, entities, a terminal colour sequence, tabs, line ends, direction marks, format
    // signs and RTF. The parts that are plain text have to be printed as they are, not acted on.
    QTest::addRow("hostile title")
        << QStringLiteral("<b>Bold</b> &amp; \x1b[31mRed\tTab\u202e evil\r\n%s %n \\ {\\rtf1} "
                          "\u2067isolated\u2069 \u0007bell")
        << Batch(2) << false << true;
    // 200 characters of words followed by 100 of single letters, so the title has to run over
    // several lines.
    QTest::addRow("a title of 300 characters")
        << LongName(QStringLiteral("Names of the Deep Halls"), true) + LongName("x", true).left(100)
        << Batch(2) << true << true;
}

void TestHandout::everyLineWholeInsideTheMargins() {
    QFETCH(QString, title);
    QFETCH(TNames, names);
    QFETCH(bool, letter);
    QFETCH(bool, wordsWhole);
    const THandout handout = Handout(title, names);
    // The row's name becomes the file name, which keeps the PDFs of the rows apart in the shared
    // folder.
    const QString pdf = dir_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    WriteFile(pdf, quorvash::output::HandoutPdf(
                       handout, QPageSize(letter ? QPageSize::Letter : QPageSize::A4)));

    const QMap<QString, QString> info = PdfInfo(pdf);
    QCOMPARE(info.value(QStringLiteral("error")), QString());
    QCOMPARE(info.value(QStringLiteral("Page size")), letter
                                                          ? QStringLiteral("612 x 792 pts (letter)")
                                                          : QStringLiteral("595 x 842 pts (A4)"));
    // The title as plain text in the file's properties too.
    const QString plainTitle = quorvash::output::PlainLine(title);
    QCOMPARE(info.value(QStringLiteral("Title")), plainTitle);
    // The expected title comes from PlainLine itself, so the comparison above cannot tell whether
    // it cleans anything. This looks directly for the direction override and the escape character.
    QVERIFY(!plainTitle.contains(QChar(0x202e)) && !plainTitle.contains(QChar(0x1b)));

    // The words expected, title first, each with its name (the title's: -1) and role.
    struct TExpected {
        QString text;
        int name;
        THandoutRole role;
    };
    std::vector<TExpected> expected;
    // Title and lines are cut at single spaces, in the order they should be drawn, to match the
    // word list read from the PDF.
    for (const QString& word : plainTitle.split(QLatin1Char(' '))) {
        expected.push_back({word, -1, THandoutRole::Name});
    }
    for (std::size_t n = 0; n < handout.names.size(); ++n) {
        for (const THandoutLine& line : handout.names[n]) {
            for (const QString& word : line.text.split(QLatin1Char(' '))) {
                expected.push_back({word, static_cast<int>(n), line.role});
            }
        }
    }
    const TPdfWords read = ReadPdfWords(pdf);
    QCOMPARE(read.error, QString());
    QStringList got;
    QStringList wanted;
    for (const TPdfWord& word : read.words) {
        got << word.text;
    }
    for (const TExpected& word : expected) {
        wanted << word.text;
    }
    // Where a word may break over lines, the reader reports its pieces as separate words. Joining
    // both lists without spaces still proves that each letter is there, once and in order.
    if (wordsWhole) {
        QCOMPARE(got, wanted);
    } else {
        QCOMPARE(got.join(QString()), wanted.join(QString()));
    }

    QCOMPARE(read.pages.size(), static_cast<std::size_t>(info.value("Pages").toInt()));
    if (names.size() == 20) {
        QVERIFY2(read.pages.size() > 1, "twenty names in large type fill more than a page");
    }
    for (const TPdfWord& word : read.words) {
        const QSizeF page = read.pages.at(static_cast<std::size_t>(word.page));
        // The page less a margin on all four sides: for A4, 595 points wide, about 56.7 to 538.3
        // across.
        const QRectF inside(kMargin, kMargin, page.width() - 2 * kMargin,
                            page.height() - 2 * kMargin);
        // Half a point of leeway on each side allows for rounding in the boxes read back.
        QVERIFY2(inside.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box),
                 qPrintable(QStringLiteral("\"%1\" at %2,%3-%4,%5 on page %6 is not inside "
                                           "the margins")
                                .arg(word.text)
                                .arg(word.box.left())
                                .arg(word.box.top())
                                .arg(word.box.right())
                                .arg(word.box.bottom())
                                .arg(word.page + 1)));
    }
    // The checks below pair read.words[i] with expected[i]. That holds only where the two lists
    // were found equal, not where words came back in pieces.
    if (!wordsWhole) {
        return;
    }
    // Names large, meanings smaller; every name on one page; the script line in the script
    // face.
    double smallestName = 1e9;
    double largestMeaning = 0;
    std::map<int, int> pageOf;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double height = read.words[i].box.height();
        // The title has no name of its own to keep together, and its size is not compared.
        if (expected[i].name < 0) {
            continue;
        }
        if (expected[i].role == THandoutRole::Name && names.size() != 3) {
            smallestName = std::min(smallestName, height);
        } else if (expected[i].role == THandoutRole::Meaning) {
            largestMeaning = std::max(largestMeaning, height);
        }
        // The first word of a name records its page, since try_emplace leaves an existing entry
        // alone. Each later word of that name must be on the same page.
        const auto [at, added] = pageOf.try_emplace(expected[i].name, read.words[i].page);
        QVERIFY2(at->second == read.words[i].page,
                 qPrintable(QStringLiteral("name %1 is split across pages").arg(at->first)));
    }
    // Compares the smallest name with the largest meaning, so the rule holds for any pair: with
    // meanings 10 points high, all names must be higher than 16.
    if (names.size() != 3) {
        QVERIFY2(smallestName > 1.6 * largestMeaning,
                 qPrintable(QStringLiteral("names %1 pt high, meanings %2")
                                .arg(smallestName)
                                .arg(largestMeaning)));
    }
    // A missing font is replaced silently by another, and the words would still read right. Only
    // the list of fonts in the file shows that the script face was used.
    QVERIFY2(PdfFonts(pdf).contains(QStringLiteral("Espruar-Regular")),
             qPrintable(PdfFonts(pdf).join(QLatin1Char(' '))));
}

// Most rows set two sources that disagree, so the result shows which one wins: LC_ALL over
// PAPERSIZE, and LC_PAPER, PAPERSIZE or the papersize file over LANG. The source text is checked
// too, with FILE standing for the path of the papersize file.
void TestHandout::paperFollowsTheLocale_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("papersize"); // the papersize file's content; "" for none
    QTest::addColumn<bool>("letter");
    QTest::addColumn<QString>("source");

    QTest::addRow("LC_ALL C") << QStringList{"LC_ALL=C.UTF-8", "PAPERSIZE=letter"} << "" << false
                              << "the paper of the locale LC_ALL names";
    // The answer has to come from the name of the locale, as the machine need not have it
    // installed.
    QTest::addRow("LC_ALL United States, not installed")
        << QStringList{"LC_ALL=en_US.UTF-8", "PAPERSIZE=a4"} << "" << true
        << "the paper of the locale LC_ALL names";
    QTest::addRow("LC_PAPER Canada") << QStringList{"LC_PAPER=en_CA.UTF-8", "LANG=de_DE.UTF-8"}
                                     << "" << true << "the paper of the locale LC_PAPER names";
    QTest::addRow("LC_PAPER Germany") << QStringList{"LC_PAPER=de_DE.UTF-8", "LANG=en_US.UTF-8"}
                                      << "" << false << "the paper of the locale LC_PAPER names";
    QTest::addRow("PAPERSIZE letter") << QStringList{"PAPERSIZE=Letter", "LANG=de_DE.UTF-8"} << ""
                                      << true << "the paper PAPERSIZE names";
    QTest::addRow("PAPERSIZE a4") << QStringList{"PAPERSIZE=a4", "LANG=en_US.UTF-8"} << "" << false
                                  << "the paper PAPERSIZE names";
    // Comment lines and blank ones are passed over. The handout knows two papers here, so legal
    // gives Letter, and a5 in the next row gives A4.
    QTest::addRow("papersize file legal") << QStringList{"LANG=de_DE.UTF-8"} << "# paper\n\nlegal\n"
                                          << true << "the paper FILE names";
    QTest::addRow("papersize file a5") << QStringList{"LANG=en_US.UTF-8"} << "a5\n"
                                       << false << "the paper FILE names";
    // A file with nothing but a comment names no paper, so the choice goes on to LANG.
    QTest::addRow("LANG United States") << QStringList{"LANG=en_US.UTF-8"} << "# none\n"
                                        << true << "the paper of the locale LANG names";
    QTest::addRow("LANG Mexico") << QStringList{"LANG=es_MX.UTF-8"} << "" << true
                                 << "the paper of the locale LANG names";
    QTest::addRow("LANG France") << QStringList{"LANG=fr_FR.UTF-8"} << "" << false
                                 << "the paper of the locale LANG names";
    // With nothing set the result is A4, and LANG is still given as the source.
    QTest::addRow("nothing set") << QStringList{} << "" << false
                                 << "the paper of the locale LANG names";
}

void TestHandout::paperFollowsTheLocale() {
    QFETCH(QStringList, settings);
    QFETCH(QString, papersize);
    QFETCH(bool, letter);
    QFETCH(QString, source);
    // Comes before the qputenv calls: it clears the environment now and undoes the row's settings
    // at the end.
    const TVariables variables;
    // Never the machine's own /etc/papersize: a file of the row's, or none.
    const QString conf = dir_.filePath(QStringLiteral("papersize"));
    // The folder is shared by all rows, so the file of an earlier row would still be there for one
    // that wants none.
    QFile::remove(conf);
    if (!papersize.isEmpty()) {
        WriteFile(conf, papersize.toUtf8());
    }
    // Set even if the file does not exist, since without it the machine's own file might be
    // consulted.
    qputenv("PAPERCONF", QFile::encodeName(conf));
    for (const QString& setting : settings) {
        // Splits at the first equals sign: "PAPERSIZE=a4" gives the name "PAPERSIZE" and the value
        // "a4".
        qputenv(setting.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                setting.section(QLatin1Char('='), 1).toUtf8());
    }
    const quorvash::output::THandoutPaper paper = quorvash::output::HandoutPaper();
    QCOMPARE(paper.size.id(), letter ? QPageSize::Letter : QPageSize::A4);
    // Puts the real path in for FILE; sources without that word are compared unchanged.
    QCOMPARE(paper.source, QString(source).replace(QLatin1String("FILE"), conf));
}

void TestHandout::unfitPapersizeFileIsRefused() {
    const TVariables variables;
    const QString fifo = dir_.filePath(QStringLiteral("papersize-pipe"));
    // Nobody writes to this pipe, so simply opening it to read would wait for ever. The kind of
    // file has to be found out without a blocking open.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    qputenv("PAPERCONF", QFile::encodeName(fifo));
    try {
        (void)quorvash::output::HandoutPaper();
        // QFAIL records the failure and returns; it throws nothing, so the catch below does not
        // see it.
        QFAIL("a named pipe was taken for a papersize file");
    } catch (const quorvash::platform::TQuorvashError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot choose the handout's paper"));
        // what() carries the general message, Detail() the path and the reason.
        QCOMPARE(error.Detail(), fifo + QStringLiteral(" is a named pipe, not a regular file, so "
                                                       "it was not read"));
    }
}

void TestHandout::savedThroughTheSafeWriter() {
    const THandout handout = Handout(QStringLiteral("Elvish"), Batch(5));
    const QPageSize a4(QPageSize::A4);
    // Over an old file: its bytes wholly replaced by the PDF.
    const QString path = dir_.filePath(QStringLiteral("Elvish handout.pdf"));
    // A long run of one letter is easy to find again: any stretch of the old bytes left in the new
    // file shows up as "ooooo".
    WriteFile(path, QByteArray(100'000, 'o'));
    quorvash::output::SaveHandout(handout, a4, path);
    const QByteArray saved = ReadFile(path);
    QVERIFY(saved.startsWith("%PDF-"));
    // Trimmed because a line end may follow the closing mark. Start and end together show that the
    // PDF was written to its end.
    QVERIFY(saved.trimmed().endsWith("%%EOF"));
    QVERIFY(!saved.contains("ooooo"));
    // One word of title and five names of four one-word lines each: 21.
    QCOMPARE(ReadPdfWords(path).words.size(), std::size_t{1 + 5 * 4});

    // A save stopped before its end leaves the old file as it was.
    const QByteArray old("the old file");
    WriteFile(path, old);
    quorvash::output::TSaveHooks stop;
    // Asks for a stop as soon as it is consulted. The save must then report failure and not return
    // as if it were done.
    stop.shouldStop = [] { return true; };
    try {
        quorvash::output::SaveHandout(handout, a4, path, stop);
        QFAIL("a stopped save reported success");
    } catch (const quorvash::platform::TQuorvashError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to Save Stream"));
    }
    // The new bytes must not touch the target before they are complete, or the old file would be
    // cut or gone by now.
    QCOMPARE(ReadFile(path), old);

    const QString nowhere = dir_.filePath(QStringLiteral("no such folder/handout.pdf"));
    try {
        quorvash::output::SaveHandout(handout, a4, nowhere);
        QFAIL("a save into a missing folder reported success");
    } catch (const quorvash::platform::TQuorvashError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Cannot create file ") + nowhere);
        // The detail is the system's own text for the error, which tells a missing folder from,
        // say, a lack of permission.
        QCOMPARE(error.Detail(), QStringLiteral("No such file or directory"));
    }
}

QTEST_MAIN(TestHandout)
#include "tst_handout.moc"
