// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// `quorvash --set`: a set that cannot be used stops the real program with one line before any
// window or display; a chosen set, Unicode text and all, is what Generate shows and what Save
// writes (read back by LibreOffice Writer). tst_setfolders checks where both programs look.
#include "OneLine.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "generator/ElementSet.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"
#include "platform/ErrorBox.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace quorvash;

namespace {

// The fixture folder comes from the build as a macro. initTestCase() deletes it and builds it
// anew, so nothing else may be kept there. The expected messages are put together from this same
// path, so the program must print it back unchanged.
const QString kFixtures = QStringLiteral(QUORVASH_TEST_FIXTURES);

// Accents, other scripts and a pattern-4 suffix all in one small set.
const QByteArray kUnicodeSet = "# name: Peuples \xC3\xA9trangers\n"
                               "prefix\t0\t\xC3\x89lo\xC3\xAF\t(\xC3\x89toile)\n"
                               "prefix\t1\t\xE6\xA3\xAE\t(Forest)\n"
                               "suffix\t0\t-r\xC3\xA2n -\xC3\xB1\x61\t(Song)\n"
                               "suffix\t1\t-\xE5\xB1\xB1\xE5\xB7\x9D\t(\xE5\xB1\xB1)\n";

// A command line as main() gets it; the texts live as long as the object.
class TArgv {
public:
    // Puts the program name in front as argv[0], then points into the byte arrays that args_
    // holds. args_ therefore has to be filled first and left alone afterwards. No null pointer
    // closes the list, so a reader must stop at size().
    explicit TArgv(QList<QByteArray> args) : args_(std::move(args)) {
        pointers_.push_back("quorvash");
        for (const QByteArray& a : args_) {
            pointers_.push_back(a.constData());
        }
    }
    // Counts the program name too: four arguments give 5, as argc would.
    [[nodiscard]] int size() const { return static_cast<int>(pointers_.size()); }
    [[nodiscard]] const char* const* data() const { return pointers_.data(); }

private:
    QList<QByteArray> args_;
    std::vector<const char*> pointers_;
};

// Outside text is shown escaped: the message stays one line and drives no terminal. Rows out
// here, where moc, which stumbles over a quote inside a raw string, does not read them.
void AddHostileRows() {
    // The escape byte and the bell come back as the visible texts \x1b and \x07. The "b" after
    // \x07 is the last letter of the name, not part of the escape. "mine" is among the sets listed
    // because initTestCase() puts it in the user's data folder.
    QTest::newRow("terminal title and bell in a NAME")
        << QStringList{"--set", "a\x1b]0;T\ab"}
        << R"(quorvash: no set named "a\x1b]0;T\x07b"; the sets are deep-elvish, dwarvish, )"
           "elvish, mine, orcish, sea-elvish, wood-elvish";
    // Escaping goes byte by byte: the line break becomes \x0a, and U+202E, three bytes in UTF-8,
    // becomes \xe2\x80\xae.
    QTest::newRow("line break and override in a path")
        << QStringList{QString::fromUtf8("--set=") + kFixtures +
                       QString::fromUtf8("/gone\n\u202E.tsv")}
        << "quorvash: " + kFixtures +
               R"(/gone\x0a\xe2\x80\xae.tsv: cannot read: No such file or directory)";
    // Here the control sequence comes from inside the file, not from the command line: the first
    // column of column.tsv starts with an escape byte, and the message must escape quoted file
    // content as well.
    QTest::newRow("escape sequence in a column")
        << QStringList{"--set", kFixtures + "/column.tsv"}
        << "quorvash: " + kFixtures +
               R"(/column.tsv:1: unknown table "\x1b[2Jprefix"; the tables are prefix, )"
               "suffix, house-prefix and house-suffix";
}

} // namespace

// Tests the choice of a set from two sides: bad arguments go to the real program in a process of
// its own, good ones to ChooseSetFromArguments() in this process. The second kind changes the
// current set, which is shared by the whole process, so those tests put the built-in set back when
// they are done.
class TestWindowSets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Leftovers of an earlier run go first, since an additional set file would change the list
        // of sets that the messages are compared with.
        QDir(kFixtures).removeRecursively();
        // Placed where the user's own sets are looked up once XDG_DATA_HOME is set below. It has
        // no "# name:" line, so its title is expected to be plain "mine".
        WriteFile(kFixtures + "/home/quorvash/sets/mine.tsv",
                  "prefix\t0\tMo\t(Mine)\nsuffix\t0\t-na\t(Own)\n");
        WriteFile(kFixtures + "/unicode.tsv", kUnicodeSet);
        // The only suffix row is tagged m, which leaves nothing for a feminine name to draw from.
        WriteFile(kFixtures + "/masculine.tsv", "prefix\t0\tKa\t(A)\nsuffix\t0\t-ra\t(B)\tm\n");
        WriteFile(kFixtures + "/column.tsv", "\x1b[2Jprefix\t0\tA\t(A)\n");
        WriteFile(kFixtures + "/my.tsv",
                  QByteArray("prefix\t0\tA\t(A)\nsuffix\t0\t-a\t(B)\n") + QByteArray(9, '\n') +
                      "suffix\t7\t-a -b -c -d -e -f -g -h -i -j -k -l -m -n -o -p -q\t(C)\n");
        // Both variables are set so that sets installed on the machine cannot get into the list;
        // the "none" folder is not among the fixtures created here.
        qputenv("XDG_DATA_HOME", (kFixtures + "/home").toUtf8());
        qputenv("XDG_DATA_DIRS", (kFixtures + "/none").toUtf8());
        platform::SetErrorSink([this](const QString& m) { errors_.append(m); });
    }
    void cleanupTestCase() {
        // The sink's lambda holds this object's address, so it is taken out before the object
        // goes. The fixed clock and the chosen set are process-wide too and are reset with it.
        platform::SetErrorSink({});
        RandomSource().SetClock({});
        SetCurrentSet(BuiltInSet());
    }

    // The real program: one line on standard error, status 2, and nothing else, even with no
    // display to open (which alone would give status 1).
    void badSetStopsTheProgram_data() {
        // Each row gives the arguments after the program name and the one line expected, without
        // its line break. Both spellings, "--set X" and "--set=X", occur among the rows.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");
        QTest::newRow("no such name")
            << QStringList{"--set", "gnomish"}
            << "quorvash: no set named \"gnomish\"; the sets are deep-elvish, dwarvish, elvish, "
               "mine, orcish, sea-elvish, wood-elvish";
        QTest::newRow("missing file")
            << QStringList{"--set=" + kFixtures + "/gone.tsv"}
            << "quorvash: " + kFixtures + "/gone.tsv: cannot read: No such file or directory";
        QTest::newRow("bad row") << QStringList{"--set", kFixtures + "/my.tsv"}
                                 << "quorvash: " + kFixtures +
                                        "/my.tsv:12: suffix row 7 has 17 outcomes; at most 16";
        QTest::newRow("folder") << QStringList{"--set", kFixtures + "/home/"}
                                << "quorvash: " + kFixtures + "/home/: is a folder, not a set file";
        QTest::newRow("no value") << QStringList{"--set"}
                                  << "quorvash: --set needs a set file or the NAME of a set, e.g. "
                                     "--set dwarvish";
        QTest::newRow("twice") << QStringList{"--set", "elvish", "--set", "mine"}
                               << "quorvash: --set is given twice; the window uses one set";
        QTest::newRow("unknown kind")
            << QStringList{"--kind", "family"}
            << "quorvash: --kind 'family': unknown kind of name; write --kind given|full|house; "
               "see 'quorvash --help'";
        QTest::newRow("unknown gender")
            << QStringList{"--gender=x"}
            << "quorvash: --gender 'x': unknown gender; write --gender any|f|m; see 'quorvash "
               "--help'";
        QTest::newRow("kind twice")
            << QStringList{"--kind", "full", "--kind=house"}
            << "quorvash: --kind is given twice; give it once; see 'quorvash --help'";
        QTest::newRow("kind without a value")
            << QStringList{"--kind"}
            << "quorvash: missing value after '--kind'; see 'quorvash --help'";
        QTest::newRow("a gender the set has no rows for")
            << QStringList{"--set", kFixtures + "/masculine.tsv", "--gender", "f"}
            << "quorvash: masculine: the suffix table has no row for a feminine given name (one "
               "tagged f or untagged, and not house)";
        AddHostileRows();
    }
    void badSetStopsTheProgram() {
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        const TProgramRun run =
            RunToEnd(QStringLiteral(QUORVASH_PROGRAM), args, EnvironmentWithoutDisplay(), 20'000);
        // Checked before chopped(1), which needs at least one byte: on empty output this check
        // ends the test first.
        QVERIFY(run.err.endsWith('\n'));
        // An empty result means the line is good; otherwise the text says what is wrong and
        // becomes the failure message.
        const QString fault = LineFault(run.err.chopped(1));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(QString::fromUtf8(run.err), line + "\n");
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.exitCode, 2);
    }

    void namedSetIsChosen_data() {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("from the user's folder") << "mine"
                                                << "mine"
                                                << "mine";
        QTest::newRow("from the build tree") << "dwarvish"
                                             << "dwarvish"
                                             << "Dwarvish";
        // Name and title differ here: the name is the file name without its ending, the title
        // comes from the file's "# name:" line.
        QTest::newRow("a file") << kFixtures + "/unicode.tsv"
                                << "unicode" << QString::fromUtf8("Peuples \xC3\xA9trangers");
    }
    void namedSetIsChosen() {
        QFETCH(QString, arg);
        QFETCH(QString, name);
        QFETCH(QString, title);
        const QByteArray value = arg.toUtf8();
        const TArgv argv({"-platform", "offscreen", "--set", value});
        ChooseSetFromArguments(argv.size(), argv.data());
        QCOMPARE(QString::fromStdString(CurrentSet().Name), name);
        QCOMPARE(QString::fromStdString(CurrentSet().Title), title);
        // Without --set the set stays as it is: the built-in one in a program just started.
        const TArgv none({"-platform", "offscreen", "--settle"});
        // "--settle" begins with the same letters as "--set", so this also fails if the option is
        // matched by its beginning alone.
        QVERIFY(!SetArgument(none.size(), none.data()));
        ChooseSetFromArguments(none.size(), none.data());
        QCOMPARE(QString::fromStdString(CurrentSet().Name), name);
        SetCurrentSet(BuiltInSet());
    }

    // Generate with the Unicode set shows exactly its names, script forms and meanings; Save
    // writes them so that LibreOffice Writer reads the same text back.
    void unicodeSetThroughGenerateAndSave() {
        const TArgv argv({"--set", (kFixtures + "/unicode.tsv").toUtf8()});
        ChooseSetFromArguments(argv.size(), argv.data());
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QCheckBox*>("chkEspruar")->setChecked(true);
        // Declared outside the loop because the batch of the last clock value is needed again
        // below, to compare with the saved file.
        QStringList expected;
        for (const std::uint32_t clock : {12'345'678u, 9u, 86'399'999u}) {
            // With the clock held still, Generate and the separate source below start from the
            // same state and must draw the same names. The value is captured by copy, as the clock
            // function stays set after the loop variable is gone.
            RandomSource().SetClock([clock] { return clock; });
            QTest::mouseClick(window.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            TRandomSource source;
            source.SetState(clock);
            expected.clear();
            // Each name takes four blocks: name, script form, meaning and an empty one. The
            // entries must be composed in order from one source, since each draw moves its state
            // on.
            for (std::size_t i = 0; i < kBatchSize; ++i) {
                TNameEntry e;
                ComposeName(source, CurrentSet(), e);
                expected << QString::fromStdString(e.NameText)
                         << QString::fromStdString(e.ScriptText)
                         << QString::fromStdString(e.MeaningText) << QString();
            }
            expected << QString(); // the empty block after the last line break
            QStringList shown;
            for (QTextBlock b = window.NameList()->document()->begin(); b.isValid(); b = b.next()) {
                shown << b.text();
            }
            QCOMPARE(shown, expected);
        }
        QCOMPARE(errors_, QStringList());
        // The comparison above would also pass if both sides had lost the same characters, so a
        // non-ASCII prefix is looked for directly. Either of the two will do, as the draw decides
        // which ones appear.
        QVERIFY(expected.join(' ').contains(QString::fromUtf8("\xE6\xA3\xAE")) ||
                expected.join(' ').contains(QString::fromUtf8("\xC3\x89lo\xC3\xAF")));

        const QString soffice = QStandardPaths::findExecutable("soffice");
        // A missing LibreOffice fails the test rather than skipping it.
        QVERIFY2(!soffice.isEmpty(),
                 "LibreOffice Writer (libreoffice-writer-nogui) is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath("unicode.rtf");
        // Stands in for the save dialog. The path is copied into the lambda because the window,
        // declared earlier, is destroyed after this local string.
        window.SetSaveChooser([path] { return path; });
        QTest::mouseClick(window.findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
        QCOMPARE(errors_, QStringList());
        QProcess convert;
        convert.setProcessChannelMode(QProcess::MergedChannels);
        // A profile inside the temporary folder keeps the conversion apart from the user's
        // LibreOffice settings and from an instance already running.
        convert.start(soffice,
                      QStringList{"--headless", "--norestore",
                                  "-env:UserInstallation=" +
                                      QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                                  "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                                  dir.filePath("out"), path});
        QVERIFY(convert.waitForFinished(180'000));
        // The channels are merged, so the failure message carries both output and errors of the
        // converter.
        QVERIFY2(convert.exitCode() == 0, convert.readAll().constData());
        const std::optional<QStringList> lines = TextFileLines(dir.filePath("out/unicode.txt"));
        QVERIFY2(lines.has_value(), "LibreOffice wrote no text file");
        QCOMPARE(*lines, WithoutEmptyEnd(expected));
        SetCurrentSet(BuiltInSet());
    }

private:
    // Filled by the error sink and not cleared between tests, so an unexpected error in an earlier
    // test also shows up in the later comparisons with an empty list.
    QStringList errors_;
};

// Supplies main() with a QApplication, which TfrmMain needs as a widget.
QTEST_MAIN(TestWindowSets)
#include "tst_windowsets.moc"
