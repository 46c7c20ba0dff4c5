// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The list menu's Batch Size, Skip Used Names, No Repeated Parts and Save Phone Page…, chosen
// through the real menu of the real window, against the real quorvash-names.
#include "../common/ListWindow.h"
#include "../common/RunProgram.h"
#include "../common/TestFiles.h"
#include "document/Fonts.h"
#include "generator/RandomSource.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/PhonePage.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using quorvash::test::Entry;
using quorvash::test::Generate;
using quorvash::test::kClock;
using quorvash::test::List;
using quorvash::test::ListNames;
using quorvash::test::ToolNames;
using quorvash::test::ToolNamesFor;
using quorvash::test::TVariable;
using quorvash::test::UseEntry;

const QString kAt = QStringLiteral("12:34:56.789");

// The list's menu opened with the right button on `line`, through the window system's path;
// the list scrolled to the line first, as a batch of twenty is longer than the list.
QMenu* OpenMenu(int line) {
    List()->setTextCursor(QTextCursor(quorvash::test::Line(line)));
    List()->ensureCursorVisible();
    return quorvash::test::RightClickMenu(line);
}

// Opens the menu on `line`, triggers the entry, closes the menu.
void Use(const char* id, int line = 0) {
    UseEntry(OpenMenu(line), id);
}

// Ticks or clears a checkable entry through the menu.
void Tick(const char* id, bool on) {
    QMenu* menu = OpenMenu(0);
    QVERIFY(menu != nullptr);
    QAction* action = Entry(menu, id);
    QVERIFY2(action != nullptr, id);
    const bool ticked = action->isChecked();
    menu->close();
    QCoreApplication::processEvents();
    if (ticked != on) {
        Use(id);
    }
}

QString RunInShell(const QString& command, const QString& folder = {}) {
    const TProgramRun run = RunToEnd(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command},
                                     QProcessEnvironment::systemEnvironment(), 30'000, folder);
    return run.exitCode == 0 ? QString::fromUtf8(run.out)
                             : QStringLiteral("<failed: %1>").arg(QString::fromUtf8(run.err));
}

QString CopiedReplayCommand(int line) {
    Use("copy-replay-command", line);
    return QApplication::clipboard()->text();
}

void ChooseOptions(const QString& kind, const QString& gender) {
    Use(QStringLiteral("kind-%1").arg(kind).toLatin1().constData());
    Use(QStringLiteral("gender-%1").arg(gender).toLatin1().constData());
}

// The options after --at as the replay command writes them for the kind and gender.
QString KindOptions(const QString& kind, const QString& gender) {
    QString options;
    if (kind != QLatin1String("given")) {
        options += QStringLiteral(" --kind ") + kind;
    }
    if (gender != QLatin1String("any")) {
        options += QStringLiteral(" --gender ") + gender;
    }
    return options;
}

// The meanings' elements of a text line's meaning column, the house's gloss left out:
// "(Moon)(Song) (Star)(Haven) · House Starhaven" gives Moon, Song, Star, Haven.
QStringList Elements(const QString& meaning) {
    QStringList elements;
    const QString parts = meaning.section(QStringLiteral(" · House "), 0, 0);
    static const QRegularExpression element(QStringLiteral("\\(([^)]*)\\)"));
    for (auto it = element.globalMatch(parts); it.hasNext();) {
        elements << it.next().captured(1);
    }
    return elements;
}

bool RepeatsAnElement(const QString& line) {
    const QStringList elements = Elements(line.section(QLatin1Char('|'), 1));
    return QSet<QString>(elements.begin(), elements.end()).size() != elements.size();
}

// Every row of its own meaning, few rows, no house tables: a house draws from the same rows,
// so names repeat an element often, and a meaning tells its row.
const char* const kFewRows = "prefix\t0\tKor\t(Rock)\nprefix\t1\tVa\t(River)\n"
                             "suffix\t0\tdun\t(Hill)\nsuffix\t1\tmir ma\t(Sea)\n"
                             "suffix\t2\tel\t(Wind)\n";

} // namespace

class TestGenerateMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void batchSizeAsTheToolCounts_data();
    void batchSizeAsTheToolCounts();
    void skipUsedNamesAsExclude_data();
    void skipUsedNamesAsExclude();
    void skipUsedNamesFollowsTheFile();
    void skipUsedNamesSeesAppendedLines();
    void skipUsedNamesSearchRunsOutAsTheTool();
    void skipUsedNamesKeepsThePronunciations();
    void hostileUsedPathStaysInert_data();
    void hostileUsedPathStaysInert();
    void noRepeatedPartsDrawsPast_data();
    void noRepeatedPartsDrawsPast();
    void noRepeatedPartsSearchRunsOut();
    void savePhonePageCopiesThePage();
    void savePhonePageDialog();
    void savePhonePageRefuses_data();
    void savePhonePageRefuses();
    void phonePageFile_data();
    void phonePageFile();

private:
    [[nodiscard]] QString UsedFile() const {
        return home_.filePath(QStringLiteral("data/quorvash/used.txt"));
    }

    QTemporaryDir home_;
    QStringList errors_;
    QStringList details_;
};

void TestGenerateMenu::initTestCase() {
    QVERIFY(home_.isValid());
    quorvash::test::UseOwnDataFolders(home_);
    quorvash::test::PutToolFirstOnPath();
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    quorvash::document::SetUpFonts();
    quorvash::platform::SetErrorDetailSink([this](const QString& message, const QString& detail) {
        errors_ << message;
        details_ << detail;
    });
    QVERIFY(quorvash::test::ShowMainWindow());
    Generate(); // a list to open the menu on
}

void TestGenerateMenu::cleanupTestCase() {
    DestroyForms();
    quorvash::platform::SetErrorDetailSink({});
    quorvash::RandomSource().SetClock({});
}

void TestGenerateMenu::init() {
    errors_.clear();
    details_.clear();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    quorvash::test::ResetWindowChoices();
    QFile::remove(UsedFile());
    frmMain->SetPageChooser({});
    frmMain->SetPageSource({});
    Generate();
    Use("batch-5");
    Tick("skip-used-names", false);
    Tick("no-repeated-parts", false);
    Tick("show-pronunciation", false);
    Tick("plain-spelling", false);
}

void TestGenerateMenu::cleanup() {
    quorvash::test::CloseMenus();
    QCoreApplication::processEvents();
    QCOMPARE(errors_, QStringList{});
}

void TestGenerateMenu::batchSizeAsTheToolCounts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gender");
    QTest::addRow("5, the batch there always was") << 5 << "given"
                                                   << "any";
    QTest::addRow("10 given names") << 10 << "given"
                                    << "any";
    QTest::addRow("20 given names") << 20 << "given"
                                    << "any";
    QTest::addRow("20 feminine full names") << 20 << "full"
                                            << "f";
    QTest::addRow("10 houses") << 10 << "house"
                               << "any";
}

// The batch is `quorvash-names --count N` at the press's millisecond, its first five the batch
// of five, and the replay command reprints it.
void TestGenerateMenu::batchSizeAsTheToolCounts() {
    QFETCH(int, count);
    QFETCH(QString, kind);
    QFETCH(QString, gender);
    ChooseOptions(kind, gender);
    Use(QStringLiteral("batch-%1").arg(count).toLatin1().constData());
    Generate();
    const QStringList names = ListNames();
    const QStringList expected = ToolNamesFor(
        {"--at", kAt, "--count", QString::number(count), "--kind", kind, "--gender", gender});
    QCOMPARE(names.size(), count);
    QCOMPARE(names, expected);

    // One size ticked, the chosen one.
    QMenu* menu = OpenMenu(0);
    QVERIFY(menu != nullptr);
    QStringList ticked;
    for (QAction* size : Entry(menu, "batch-size")->menu()->actions()) {
        if (size->isChecked()) {
            ticked << size->text();
        }
    }
    menu->close();
    QCOMPARE(ticked, QStringList{QString::number(count)});

    const QString command = CopiedReplayCommand(3 * (count - 1));
    QCOMPARE(command, QStringLiteral("quorvash-names --at ") + kAt +
                          (count == 5 ? QString() : QStringLiteral(" --count %1").arg(count)) +
                          KindOptions(kind, gender));
    QCOMPARE(ToolNames(RunInShell(command)), names);

    Use("batch-5");
    Generate();
    QCOMPARE(ListNames(), names.mid(0, 5));
}

void TestGenerateMenu::skipUsedNamesAsExclude_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<bool>("plainSpelling"); // ticked: --plain compares plain names
    QTest::addRow("5 given names") << 5 << "given"
                                   << "any" << false;
    QTest::addRow("20 given names") << 20 << "given"
                                    << "any" << false;
    QTest::addRow("10 full names") << 10 << "full"
                                   << "any" << false;
    QTest::addRow("10 masculine given names") << 10 << "given"
                                              << "m" << false;
    QTest::addRow("5 houses") << 5 << "house"
                              << "any" << false;
    QTest::addRow("20 given names, plain spelling") << 20 << "given"
                                                    << "any" << true;
    QTest::addRow("10 full names, plain spelling") << 10 << "full"
                                                   << "any" << true;
}

// used.txt in every form --exclude reads (another case, tsv, json, the tool's text, CRLF, a
// byte-order mark, a full name's given name alone): the window leaves out what the tool does.
void TestGenerateMenu::skipUsedNamesAsExclude() {
    QFETCH(int, count);
    QFETCH(QString, kind);
    QFETCH(QString, gender);
    QFETCH(bool, plainSpelling);
    ChooseOptions(kind, gender);
    Use(QStringLiteral("batch-%1").arg(count).toLatin1().constData());
    Tick("plain-spelling", plainSpelling);
    QStringList options{"--at",   kAt,  "--count",  QString::number(count),
                        "--kind", kind, "--gender", gender};
    if (plainSpelling) {
        options << "--plain";
    }
    const QStringList plain = ToolNamesFor(options);
    const auto name = [&](int i) { return plain[i].section('|', 0, 0); };
    const auto given = [&](int i) { return name(i).section(' ', 0, -2); }; // the house is one word
    QByteArray used = "\xef\xbb\xbf" + name(0).toUpper().toUtf8() + "\r\n\n";
    used += name(2).toUtf8() + "\t(whatever)\t\t1\n";
    used += R"({"name":")" + name(3).toLower().toUtf8() + R"(","meaning":"x"})" + "\r\n";
    used += (kind == QLatin1String("full") ? given(1) : name(1)).toUtf8() +
            "                 (Some)(Meaning)\n";
    WriteFile(UsedFile(), used);

    Tick("skip-used-names", true);
    Generate();
    const QStringList names = ListNames();
    QCOMPARE(names, ToolNamesFor(options + QStringList{"--exclude", UsedFile()}));
    QCOMPARE(names.size(), count);
    for (const int i : {0, 1, 2, 3}) {
        QVERIFY2(!names.contains(plain[i]), qPrintable(plain[i]));
    }
    const QString command = CopiedReplayCommand(0);
    QCOMPARE(command, QStringLiteral("quorvash-names --at ") + kAt +
                          (count == 5 ? QString() : QStringLiteral(" --count %1").arg(count)) +
                          KindOptions(kind, gender) +
                          (plainSpelling ? QStringLiteral(" --plain") : QString()) +
                          QStringLiteral(" --exclude ") + UsedFile());
    QCOMPARE(ToolNames(RunInShell(command)), names);

    // Without a used.txt nothing is used, and the command names none.
    QVERIFY(QFile::remove(UsedFile()));
    Generate();
    QCOMPARE(ListNames(), plain);
    QVERIFY(!CopiedReplayCommand(0).contains(QLatin1String("--exclude")));
}

// Each Generate sees the file as it is: a name marked since, a file rewritten at once with
// the same size, a file that cannot be read.
void TestGenerateMenu::skipUsedNamesFollowsTheFile() {
    Use("batch-10");
    Tick("skip-used-names", true);
    Generate();
    const QStringList plain = ListNames();
    QCOMPARE(plain, ToolNamesFor({"--at", kAt, "--count", "10"}));
    Use("mark-as-used", 0);
    Generate();
    QStringList names = ListNames();
    QVERIFY(!names.contains(plain[0]));
    QCOMPARE(names, ToolNamesFor({"--at", kAt, "--count", "10", "--exclude", UsedFile()}));

    // Read again once the file is older than the clock's tick, so that the read is trusted;
    // then the same number of bytes, another name, in the same file.
    QTest::qWait(1100);
    Generate();
    QCOMPARE(ListNames(), names);
    const QByteArray first = ReadFile(UsedFile());
    QByteArray other = plain[1].section('|', 0, 0).toUtf8();
    other = other.leftJustified(first.size() - 1, ' ').left(first.size() - 1) + '\n';
    QCOMPARE(other.size(), first.size());
    WriteFile(UsedFile(), other);
    Generate();
    names = ListNames();
    QVERIFY(names.contains(plain[0]));
    QVERIFY(!names.contains(plain[1]));

    // A used.txt that cannot be read stops the Generate; the list stays.
    QVERIFY(QFile::remove(UsedFile()));
    QVERIFY(QDir().mkpath(UsedFile()));
    Generate();
    QVERIFY(QDir(UsedFile()).removeRecursively());
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot read file ") + UsedFile()});
    QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(EISDIR))});
    QCOMPARE(ListNames(), names);
    errors_.clear();
}

// Lines added at the end, by Mark as Used or by hand, a name's end typed onto a last line
// that had no line break included: each Generate leaves out what --exclude does then.
void TestGenerateMenu::skipUsedNamesSeesAppendedLines() {
    const QStringList options{"--at", kAt, "--count", "10"};
    const QStringList plain = ToolNamesFor(options);
    const auto name = [&](int i) { return plain[i].section('|', 0, 0).toUtf8(); };
    WriteFile(UsedFile(), name(0) + '\n');
    Use("batch-10");
    Tick("skip-used-names", true);
    const auto expectTheTool = [&] {
        Generate();
        QCOMPARE(ListNames(), ToolNamesFor(options + QStringList{"--exclude", UsedFile()}));
    };
    expectTheTool();
    Use("mark-as-used", 0); // plain[1], the first name left
    expectTheTool();
    QVERIFY(!ListNames().contains(plain[1]));
    const QByteArray start = name(2).left(3);
    WriteFile(UsedFile(), ReadFile(UsedFile()) + start);
    expectTheTool();
    WriteFile(UsedFile(), ReadFile(UsedFile()) + name(2).mid(3) + "\n" + name(3) + '\n');
    expectTheTool();
    QVERIFY(!ListNames().contains(plain[2]));
    QVERIFY(!ListNames().contains(plain[3]));
    // A line that cannot be a name, appended: the box numbers it in the whole file.
    WriteFile(UsedFile(), ReadFile(UsedFile()) + "{\"meaning\":\"x\"}\n");
    const QStringList before = ListNames();
    Generate();
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot read file ") + UsedFile()});
    QCOMPARE(details_,
             QStringList{QStringLiteral("line 5: a JSON line whose first member is not \"name\"")});
    QCOMPARE(ListNames(), before);
    errors_.clear();
    details_.clear();
}

// A set of four names, all used: the window gives up where the tool does, with its counts,
// and keeps the list; three of four used gives the fourth twenty times, as the tool does.
void TestGenerateMenu::skipUsedNamesSearchRunsOutAsTheTool() {
    const QString set = home_.filePath(QStringLiteral("four.tsv"));
    WriteFile(set, "prefix\t0\tKor\t(Rock)\nsuffix\t0\tdun\t(Hill)\n");
    quorvash::ChooseWindowSet(set.toStdString());
    QStringList all;
    for (const QString& line : ToolNamesFor({"--set", set, "--count", "200", "--seed", "1"})) {
        if (!all.contains(line.section('|', 0, 0))) {
            all << line.section('|', 0, 0);
        }
    }
    QCOMPARE(all.size(), 4);
    WriteFile(UsedFile(), all.mid(0, 3).join('\n').toUtf8() + '\n');
    Use("batch-20");
    Tick("skip-used-names", true);
    Generate();
    const QStringList twenty = ListNames();
    QCOMPARE(twenty,
             ToolNamesFor({"--set", set, "--at", kAt, "--count", "20", "--exclude", UsedFile()}));
    QCOMPARE(QSet<QString>(twenty.begin(), twenty.end()).size(), 1);

    WriteFile(UsedFile(), all.join('\n').toUtf8() + '\n');
    Generate();
    const TProgramRun tool =
        RunToEnd(QStringLiteral(QUORVASH_NAMES),
                 {"--set", set, "--at", kAt, "--count", "20", "--exclude", UsedFile()});
    QCOMPARE(tool.exitCode, 1);
    QCOMPARE(QString::fromUtf8(tool.err),
             QStringLiteral("quorvash-names: only 0 names not in the --exclude files found after "
                            "10,000,000 draws\n"));
    QCOMPARE(errors_, QStringList{QStringLiteral(
                          "Only 0 names not in used.txt found after 10,000,000 draws")});
    QCOMPARE(details_, QStringList{UsedFile()});
    QCOMPARE(ListNames(), twenty);
    errors_.clear();
}

// The respelling lines of a batch that drew past used names are the names' own.
void TestGenerateMenu::skipUsedNamesKeepsThePronunciations() {
    const QStringList plain = ToolNamesFor({"--at", kAt, "--count", "10"});
    WriteFile(UsedFile(), (plain[0].section('|', 0, 0) + '\n' + plain[3].section('|', 0, 0) + '\n' +
                           plain[4].section('|', 0, 0) + '\n')
                              .toUtf8());
    QMap<QString, QString> says;
    const QString json = RunProgram(QStringLiteral(QUORVASH_NAMES),
                                    {"--at", kAt, "--count", "40", "--say", "--format", "json"});
    for (const QString& line : json.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject name = QJsonDocument::fromJson(line.toUtf8()).object();
        says.insert(name[QLatin1String("name")].toString(), name[QLatin1String("say")].toString());
    }
    Use("batch-10");
    Tick("skip-used-names", true);
    Tick("show-pronunciation", true);
    Generate();
    const QStringList lines = List()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 4 * 10 + 1);
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        QVERIFY2(says.contains(lines[i]), qPrintable(lines[i]));
        QCOMPARE(lines[i + 2], says.value(lines[i]));
    }
}

void TestGenerateMenu::hostileUsedPathStaysInert_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("shell"); // "" for sh -c, else pasted into that shell
    const QByteArray quotes = "it's \"$(touch marker)\" `touch marker` $HOME ;touch marker";
    const QByteArray controls = "keys\x1b[201~\x15touch marker #\x01\x7f\n end";
    QTest::addRow("quotes and substitutions, sh -c") << quotes << "";
    QTest::addRow("control bytes, sh -c") << controls << "";
    QTest::addRow("control bytes pasted into sh") << controls << "sh";
    QTest::addRow("control bytes pasted into bash") << controls << "bash";
}

// A used.txt below a folder named to run commands: the replay command holds printable text
// only, runs nothing else and reprints the batch.
void TestGenerateMenu::hostileUsedPathStaysInert() {
    QFETCH(QByteArray, folder);
    QFETCH(QString, shell);
    const QString work = home_.filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QVERIFY(QDir().mkpath(work));
    const QByteArray dataHome = QFile::encodeName(work) + '/' + folder;
    const TVariable data("XDG_DATA_HOME", dataHome);
    const QString used = quorvash::ui::TListMenu::UsedNamesFile();
    QCOMPARE(QFile::encodeName(used), dataHome + "/quorvash/used.txt");
    const QStringList plain = ToolNamesFor({"--at", kAt});
    WriteFile(used, plain[1].section('|', 0, 0).toUtf8() + '\n');

    Tick("skip-used-names", true);
    Generate();
    const QStringList names = ListNames();
    QCOMPARE(names, ToolNamesFor({"--at", kAt, "--exclude", used}));
    QVERIFY(names != plain);
    const QString command = CopiedReplayCommand(0);
    for (const QChar c : command) {
        QVERIFY2(c.isPrint(), qPrintable(command));
    }
    if (shell.isEmpty()) {
        QCOMPARE(ToolNames(RunInShell(command, work)), names);
    } else {
        for (const char* program : {"/usr/bin/python3", "/bin/bash"}) {
            if (!QFileInfo::exists(QLatin1String(program))) {
                QSKIP(qPrintable(QStringLiteral("%1 is missing").arg(QLatin1String(program))));
            }
        }
        const QString clipboard = home_.filePath(QStringLiteral("clipboard"));
        WriteFile(clipboard, command.toUtf8());
        QProcess paste;
        paste.setWorkingDirectory(work);
        paste.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(QUORVASH_PASTE_SCRIPT), shell, clipboard});
        QVERIFY(paste.waitForFinished(120'000));
        QVERIFY2(paste.exitCode() == 0, paste.readAllStandardError().constData());
        const QJsonObject result = QJsonDocument::fromJson(paste.readAllStandardOutput()).object();
        QCOMPARE(result.value(QLatin1String("status")).toInt(-1), 0);
        QCOMPARE(ToolNames(result.value(QLatin1String("output")).toString()), names);
    }
    QVERIFY2(!QFileInfo::exists(work + QStringLiteral("/marker")), "the command ran the path");
    QVERIFY2(!QFileInfo::exists(QStringLiteral("marker")), "the command ran the path");
}

void TestGenerateMenu::noRepeatedPartsDrawsPast_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("skipUsed");
    QTest::addColumn<bool>("plainSpelling");
    QTest::addRow("given names") << "given" << false << false;
    QTest::addRow("full names") << "full" << false << false;
    QTest::addRow("full names, used names skipped too") << "full" << true << false;
    QTest::addRow("full names, used names skipped, plain spelling") << "full" << true << true;
}

// No Repeated Parts over a set whose meanings tell its rows: the batch is the tool's names in
// order without those that repeat an element (a house's included), drawn past as --exclude
// draws past; where quorvash-names takes --no-repeat-parts, also what it prints, and the
// replay command reprints the batch.
void TestGenerateMenu::noRepeatedPartsDrawsPast() {
    QFETCH(QString, kind);
    QFETCH(bool, skipUsed);
    QFETCH(bool, plainSpelling);
    const QString set = home_.filePath(QStringLiteral("few.tsv"));
    // A spelling with a hyphen and no capital, so that the plain names are other names.
    QByteArray rows(kFewRows);
    if (plainSpelling) {
        rows.replace("\tKor\t", "\tk-or\t");
    }
    WriteFile(set, rows);
    quorvash::ChooseWindowSet(set.toStdString());
    ChooseOptions(kind, QStringLiteral("any"));
    Tick("plain-spelling", plainSpelling);
    QStringList options{"--set", set, "--at", kAt, "--kind", kind};
    if (plainSpelling) {
        options << "--plain";
    }
    QStringList drawn = ToolNamesFor(options + QStringList{"--count", "300"});
    QCOMPARE(drawn.size(), 300);
    if (skipUsed) {
        WriteFile(UsedFile(), drawn[0].section('|', 0, 0).toUtf8() + "\n" +
                                  drawn[7].section('|', 0, 0).toUtf8() + "\n");
        options << "--exclude" << UsedFile();
        drawn = ToolNamesFor(options + QStringList{"--count", "300"});
        Tick("skip-used-names", true);
    }
    QStringList expected;
    for (const QString& line : drawn) {
        if (!RepeatsAnElement(line) && expected.size() < 20) {
            expected << line;
        }
    }
    QCOMPARE(expected.size(), 20);
    QVERIFY(expected != drawn.mid(0, 20)); // some were drawn past
    if (plainSpelling) {
        QStringList asDrawn = options;
        asDrawn.removeAll(QStringLiteral("--plain"));
        QVERIFY(ToolNamesFor(asDrawn + QStringList{"--count", "300"}) !=
                drawn); // the plain names differ
    }
    Use("batch-20");
    Tick("no-repeated-parts", true);
    Generate();
    QCOMPARE(ListNames(), expected);
    const QString command = CopiedReplayCommand(0);
    QVERIFY(command.contains(QLatin1String(" --no-repeat-parts")));
    QCOMPARE(ListNames(),
             ToolNamesFor(options + QStringList{"--count", "20", "--no-repeat-parts"}));
    QCOMPARE(ToolNames(RunInShell(command)), expected);

    Tick("no-repeated-parts", false);
    Generate();
    QCOMPARE(ListNames(), drawn.mid(0, 20));
    QVERIFY(!CopiedReplayCommand(0).contains(QLatin1String("--no-repeat-parts")));
}

// Full names of a set of one prefix and one suffix, whose houses draw from the same two rows:
// every name repeats a part, so the search gives up after ten million in a row, the list kept.
void TestGenerateMenu::noRepeatedPartsSearchRunsOut() {
    const QString set = home_.filePath(QStringLiteral("one.tsv"));
    WriteFile(set, "prefix\t0\tKor\t(Rock)\nsuffix\t0\tdun\t(Hill)\n");
    quorvash::ChooseWindowSet(set.toStdString());
    ChooseOptions(QStringLiteral("full"), QStringLiteral("any"));
    Generate();
    const QStringList before = ListNames();
    Tick("no-repeated-parts", true);
    Generate();
    QCOMPARE(errors_, QStringList{QStringLiteral("Only 0 names without a repeated part found, "
                                                 "then 10,000,000 draws in a row without one")});
    QCOMPARE(ListNames(), before);
    errors_.clear();
}

// The page copied byte for byte, over an existing file too; a cancelled dialog writes nothing.
void TestGenerateMenu::savePhonePageCopiesThePage() {
    const QString page = quorvash::ui::PhonePageFile();
    QCOMPARE(page, QStringLiteral(QUORVASH_TEST_PAGE));
    if (!QFileInfo::exists(page)) {
        QSKIP("this build has no offline page (no emscripten)");
    }
    QString to = home_.filePath(QStringLiteral("out/phone.html"));
    WriteFile(to, "an older file, longer than nothing");
    frmMain->SetPageChooser([&] { return to; });
    Use("save-phone-page");
    QCOMPARE(ReadFile(to), ReadFile(page));

    QVERIFY(QFile::remove(to));
    frmMain->SetPageChooser([] { return QString(); });
    Use("save-phone-page");
    QVERIFY(!QFileInfo::exists(to));
}

// The real dialog: in the working folder, "quorvash.html" filled in, a bare name given ".html".
void TestGenerateMenu::savePhonePageDialog() {
    const QString page = quorvash::ui::PhonePageFile();
    if (!QFileInfo::exists(page)) {
        QSKIP("this build has no offline page (no emscripten)");
    }
    const QString folder = home_.filePath(QStringLiteral("dialog"));
    QVERIFY(QDir().mkpath(folder));
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    QString shownName = QStringLiteral("<no dialog>");
    QString shownFolder;
    QStringList filters;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (edit == nullptr || dialog->objectName() != QLatin1String("PhonePageDialog")) {
            return;
        }
        poll.stop();
        shownName = edit->text();
        shownFolder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        edit->setText(QStringLiteral("phone"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    poll.start(20);
    Use("save-phone-page");
    poll.stop();
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(shownName, QStringLiteral("quorvash.html"));
    QCOMPARE(shownFolder, QDir(folder).absolutePath());
    QCOMPARE(filters, QStringList{QStringLiteral("Web Pages (*.html)")});
    QCOMPARE(ReadFile(folder + QStringLiteral("/phone.html")), ReadFile(page));
}

void TestGenerateMenu::savePhonePageRefuses_data() {
    QTest::addColumn<QString>("source"); // "page", "missing" or "folder"
    QTest::addColumn<QString>("target"); // "file" or "no folder"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addRow("no page") << "missing"
                             << "file"
                             << "Cannot read the phone page %1" << QString(std::strerror(ENOENT));
    QTest::addRow("a folder for the page")
        << "folder"
        << "file"
        << "Cannot read the phone page %1" << QString(std::strerror(EISDIR));
    QTest::addRow("no such folder to save in")
        << "page"
        << "no folder"
        << "Cannot create file %2" << QString(std::strerror(ENOENT));
}

// A page that cannot be read or a file that cannot be made: the box names it, and the file
// chosen stays as it was.
void TestGenerateMenu::savePhonePageRefuses() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QString page = home_.filePath(QStringLiteral("page.html"));
    WriteFile(page, "<!doctype html><title>a page</title>\n");
    if (source == QLatin1String("missing")) {
        page = home_.filePath(QStringLiteral("share/quorvash/quorvash.html"));
    } else if (source == QLatin1String("folder")) {
        page = home_.filePath(QStringLiteral("a folder.html"));
        QVERIFY(QDir().mkpath(page));
    }
    QString to = target == QLatin1String("file")
                     ? home_.filePath(QStringLiteral("kept.html"))
                     : home_.filePath(QStringLiteral("no such folder/quorvash.html"));
    if (target == QLatin1String("file")) {
        WriteFile(to, "kept");
    }
    frmMain->SetPageSource([&] { return page; });
    frmMain->SetPageChooser([&] { return to; });
    Use("save-phone-page");
    QCOMPARE(errors_, QStringList{QString(message).replace("%1", page).replace("%2", to)});
    QCOMPARE(details_, QStringList{detail});
    if (target == QLatin1String("file")) {
        QCOMPARE(ReadFile(to), QByteArray("kept"));
    } else {
        QVERIFY(!QFileInfo::exists(to));
    }
    errors_.clear();
}

void TestGenerateMenu::phonePageFile_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("inBuildTree");
    QTest::addColumn<QString>("page");
    QTest::addRow("installed in /usr")
        << "/usr/bin" << false << "/usr/share/quorvash/quorvash.html";
    QTest::addRow("installed elsewhere")
        << "/opt/quorvash/bin" << false << "/opt/quorvash/share/quorvash/quorvash.html";
    QTest::addRow("a throwaway root") << "/tmp/root/usr/local/bin/" << false
                                      << "/tmp/root/usr/local/share/quorvash/quorvash.html";
    QTest::addRow("the build tree") << "/anywhere/build/src" << true << QUORVASH_TEST_PAGE;
}

void TestGenerateMenu::phonePageFile() {
    QFETCH(QString, program);
    QFETCH(bool, inBuildTree);
    QFETCH(QString, page);
    QCOMPARE(quorvash::ui::PhonePageFile(program, inBuildTree), page);
}

QTEST_MAIN(TestGenerateMenu)
#include "tst_generatemenu.moc"
