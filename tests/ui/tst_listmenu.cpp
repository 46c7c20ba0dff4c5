// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "../common/Documents.h"
#include "../common/ListWindow.h"
#include "../common/RunProgram.h"
#include "../common/TestFiles.h"
#include "document/Fonts.h"
#include "document/NameList.h"
#include "document/RtfWriter.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"
#include "generator/SetParser.h"
#include "generator/SpokenNames.h"
#include "platform/ErrorBox.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using quorvash::document::FormatPoints;

namespace {

using quorvash::test::Entry;
using quorvash::test::Generate;
using quorvash::test::kClock;
using quorvash::test::Line;
using quorvash::test::List;
using quorvash::test::ListNames;
using quorvash::test::SetScript;
using quorvash::test::ToolNames;
using quorvash::test::ToolNamesFor;
using quorvash::test::TVariable;

enum class TWay { RightButton, ShiftF10, KeyboardRequest };

// Opens the list's menu as a user does: the right button on `line` through the window
// system's path, or from the keyboard with the caret on `line`.
QMenu* OpenMenu(TWay way, int line) {
    if (way == TWay::RightButton) {
        return quorvash::test::RightClickMenu(line);
    }
    QTextCursor caret(Line(line));
    if (!Line(line).text().isEmpty()) {
        caret.movePosition(QTextCursor::Right);
    }
    List()->setTextCursor(caret);
    List()->setFocus();
    if (way == TWay::ShiftF10) {
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the platform sends for the Menu key.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  List()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(List(), &request);
    }
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Opens the menu on `line`, triggers the entry, closes the menu.
void Use(const char* id, int line, TWay way = TWay::RightButton) {
    quorvash::test::UseEntry(OpenMenu(way, line), id);
}

using quorvash::test::TLine;

std::vector<TLine> Lines() {
    std::vector<TLine> lines;
    for (QTextBlock b = List()->document()->begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat f =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        lines.push_back({b.text(), f.fontFamilies().toStringList().value(0), FormatPoints(f)});
    }
    return lines;
}

// The names `count` composes from the process-wide source as it stands, without using it.
std::vector<quorvash::TNameEntry> NextNames(int count) {
    quorvash::TRandomSource source = quorvash::RandomSource();
    std::vector<quorvash::TNameEntry> names(static_cast<std::size_t>(count));
    for (auto& entry : names) {
        quorvash::ComposeName(source, quorvash::CurrentSet(), entry);
    }
    return names;
}

// An ODF package's files and their content: the zip's own time stamps differ from copy to copy.
QString OdfFiles(const QByteArray& package) {
    QTemporaryFile file;
    if (!file.open() || file.write(package) != package.size() || !file.flush()) {
        return QStringLiteral("<cannot write the package>");
    }
    return RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "for n in z.namelist():\n"
                        "    sys.stdout.write(n + '\\n' + z.read(n).decode() + '\\n')"),
         file.fileName()});
}

// Every format the clipboard holds, ODF packages unpacked.
QMap<QString, QString> Clipboard() {
    QMap<QString, QString> formats;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    for (const QString& format : data->formats()) {
        formats[format] = format.contains(QLatin1String("opendocument"))
                              ? OdfFiles(data->data(format))
                              : QString::fromLatin1(data->data(format).toBase64());
    }
    return formats;
}

// The command as a user pastes it into a shell, with this build's quorvash-names first on PATH.
QString RunInShell(const QString& command) {
    return RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

// While it lives, each error box's message goes to `messages` and its reason to `details`.
class TErrorDetails {
public:
    TErrorDetails(QStringList& messages, QStringList& details) {
        quorvash::platform::SetErrorDetailSink(
            [&messages, &details](const QString& message, const QString& detail) {
                messages << message;
                details << detail;
            });
    }
    TErrorDetails(const TErrorDetails&) = delete;
    TErrorDetails& operator=(const TErrorDetails&) = delete;
    ~TErrorDetails() { quorvash::platform::SetErrorDetailSink({}); }
};

bool SetMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A symbolic link made by the user nobody, as a stranger sharing a folder makes one.
bool PlantLink(const QString& target, const QString& link) {
    QProcess ln;
    ln.start(QStringLiteral("runuser"),
             {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
              QStringLiteral("ln"), QStringLiteral("-s"), target, link});
    return ln.waitForFinished(20'000) && ln.exitStatus() == QProcess::NormalExit &&
           ln.exitCode() == 0;
}

// The user database's home of the running user.
QString AccountHome() {
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr && account->pw_dir != nullptr
               ? QString::fromLocal8Bit(account->pw_dir)
               : QString();
}

// The options as the list's menu chooses them: the entries of the two submenus, ticked.
void ChooseOptions(const QString& kind, const QString& gender) {
    Use(QStringLiteral("kind-%1").arg(kind).toLatin1().constData(), 0);
    Use(QStringLiteral("gender-%1").arg(gender).toLatin1().constData(), 0);
}

// The entries of a submenu that are ticked.
QStringList Ticked(QMenu* menu, const char* id) {
    QStringList ticked;
    for (QAction* action : Entry(menu, id)->menu()->actions()) {
        if (action->isChecked()) {
            ticked << action->text();
        }
    }
    return ticked;
}

// The list's names as (name, meaning) with the script box ticked: four lines a name.
QStringList ListNamesWithScript() {
    QStringList names;
    const QStringList lines = List()->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 2 < lines.size(); i += 4) {
        names << lines[i] + QLatin1Char('|') + lines[i + 2];
    }
    return names;
}

// The batch quorvash-names prints at kClock for the kind and gender, one line a name as the list
// shows its three lines: "name|script|meaning", the meaning with " · House GLOSS" as the text
// format prints it.
QStringList ToolLines(const QString& kind, const QString& gender) {
    const QStringList options{"--at", "12:34:56.789", "--kind", kind, "--gender", gender};
    const QString json =
        RunProgram(QStringLiteral(QUORVASH_NAMES), options + QStringList{"--format", "json"});
    const QStringList text = ToolNamesFor(options);
    QStringList lines;
    const QStringList objects = json.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QJsonObject name = QJsonDocument::fromJson(objects[i].toUtf8()).object();
        const QString house = name[QLatin1String("house")].toString();
        const QString meaning =
            name[QLatin1String("meaning")].toString() +
            (house.isEmpty()
                 ? QString()
                 : QStringLiteral(" · House ") + name[QLatin1String("house_gloss")].toString());
        // The two formats agree.
        if (text.value(i) != name[QLatin1String("name")].toString() + '|' + meaning) {
            return {QStringLiteral("text and json differ: ") + text.value(i)};
        }
        lines << name[QLatin1String("name")].toString() + '|' +
                     name[QLatin1String("script")].toString() + '|' + meaning;
    }
    return lines;
}

// The list's names as "name|script|meaning", four lines a name.
QStringList ListLines() {
    QStringList names;
    const QStringList lines = List()->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        names << lines[i] + '|' + lines[i + 1] + '|' + lines[i + 2];
        if (!lines[i + 3].isEmpty()) {
            names << QStringLiteral("no gap after ") + lines[i];
        }
    }
    return names;
}

// The lines the window shows for an entry, script on, as Lines() holds them.
void Expect(std::vector<TLine>& lines, std::size_t at, const quorvash::TNameEntry& entry) {
    using quorvash::ui::NameLineText;
    using quorvash::ui::TNameLine;
    lines[at].text = NameLineText(entry, TNameLine::Name);
    lines[at + 1].text = NameLineText(entry, TNameLine::Script);
    lines[at + 2].text = NameLineText(entry, TNameLine::Meaning);
}

// The batch quorvash-names prints at kClock for the kind and gender, with --say: each name's
// "say" (the respelling) or "phonemes"; from the set NAME or FILE when given.
QStringList ToolSays(const QString& kind, const QString& gender, const char* field,
                     const QString& set = {}) {
    QStringList options{"--say",  "--format", "json",     "--at", "12:34:56.789",
                        "--kind", kind,       "--gender", gender};
    if (!set.isEmpty()) {
        options << QStringLiteral("--set") << set;
    }
    const QString json = RunProgram(QStringLiteral(QUORVASH_NAMES), options);
    QStringList says;
    for (const QString& line : json.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        says << QJsonDocument::fromJson(line.toUtf8()).object()[QLatin1String(field)].toString();
    }
    return says;
}

// The respelling of the name the process-wide source composes next for the options.
QString NextRespelling(quorvash::TNameOptions options) {
    quorvash::TRandomSource source = quorvash::RandomSource();
    quorvash::TSpeechBuilder builder;
    const quorvash::TNameDraws draws(quorvash::CurrentSet(), options);
    return QString::fromStdString(quorvash::SpokenName(draws, source, builder).Respelling);
}

// Whether a process is running (not gone, not a zombie waiting to be reaped).
bool Running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// A stand-in for espeak-ng in `dir`: each run appends its pid and arguments, one line, to
// `log`, then waits as a long name would.
void FakeEspeak(const QString& dir, const QString& log) {
    const QString script = dir + QStringLiteral("/espeak-ng");
    WriteFile(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$$\" >> '%1'\n"
                                     "printf ' %s' \"$@\" >> '%1'\necho >> '%1'\n"
                                     "exec sleep 60\n")
                          .arg(log)
                          .toUtf8());
    QVERIFY(SetMode(script, 0755));
}

// The used names' file of the tests.
QString UsedFile() {
    return quorvash::ui::TListMenu::UsedNamesFile();
}

// The spans of the list shown as used names, as "line: text", in document order.
QStringList MarkedAsUsed() {
    QCoreApplication::processEvents();
    QStringList marked;
    for (const QTextEdit::ExtraSelection& shown : List()->extraSelections()) {
        if (shown.cursor.document() == List()->document()) {
            marked << QStringLiteral("%1: %2")
                          .arg(shown.cursor.block().blockNumber(), 2)
                          .arg(shown.cursor.selectedText());
        }
    }
    marked.sort();
    return marked;
}

QString MarkedLine(int line, const QString& text) {
    return QStringLiteral("%1: %2").arg(line, 2).arg(text);
}

// The text of the used-names entry on `line` ("Mark as Used" or "Unmark as Used"), with its
// id; empty when neither is there or both are.
QString UsedEntry(int line) {
    QMenu* menu = OpenMenu(TWay::RightButton, line);
    if (menu == nullptr) {
        return QStringLiteral("<no menu>");
    }
    QAction* mark = Entry(menu, "mark-as-used");
    QAction* unmark = Entry(menu, "unmark-as-used");
    QString entry;
    if ((mark == nullptr) != (unmark == nullptr)) {
        QAction* action = mark != nullptr ? mark : unmark;
        entry = action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
    }
    menu->close();
    QCoreApplication::processEvents();
    return entry;
}

// The names quorvash-names prints for the batch at kClock with the used names left out.
QStringList ToolNamesExcluding(const QString& used, const QStringList& options = {}) {
    return ToolNames(
        RunProgram(QStringLiteral(QUORVASH_NAMES), QStringList{"--seed", QString::number(kClock),
                                                               "--count", "5", "--exclude", used} +
                                                       options));
}

// The arguments of the stand-in espeak-ng's `count`th run (FakeEspeak), once it has started;
// empty when it does not start.
QString SaidArguments(const QString& log, int count) {
    if (!QTest::qWaitFor([&] { return ReadFile(log).count('\n') >= count; }, 10'000)) {
        return {};
    }
    const QStringList runs = QString::fromUtf8(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    return runs.value(count - 1).section(' ', 1);
}

// Stops the stand-in espeak-ng's last run.
void StopSaying(const QString& log) {
    const QStringList runs = QString::fromUtf8(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    if (!runs.isEmpty()) {
        ::kill(static_cast<pid_t>(runs.back().section(' ', 0, 0).toLongLong()), SIGKILL);
    }
}

// The source state from which the reroll `what` on name `index` of the kClock batch for the
// options draws again what that name drew, and so makes the same name: New Name Here from where
// the name's draws began, New Ending from after its pattern's and first element's draws, New
// House Name from after its given name's. 0 where none is found.
std::uint32_t StateRedrawing(const QString& what, quorvash::TNameOptions options, int index) {
    using namespace quorvash;
    const TElementSet& set = CurrentSet();
    const TNameDraws draws(set, options);
    TRandomSource source;
    source.SetState(kClock);
    TNameEntry old;
    TFirstElement first;
    for (int i = 0; i < index; ++i) {
        draws.Compose(source, old, first);
    }
    const std::uint32_t start = source.State();
    draws.Compose(source, old, first);
    if (what == QLatin1String("new-name-here")) {
        return start;
    }
    TRandomSource given;
    given.SetState(start);
    const TNameDraws givenDraws(set, {TNameKind::Given, options.Gender});
    if (options.Kind != TNameKind::House) {
        TNameEntry entry;
        givenDraws.Compose(given, entry);
    }
    if (what == QLatin1String("new-house-name")) {
        return given.State();
    }
    // The pattern's draw and the first element's one or two: the state after them gives the
    // old given name back, ending where its draws ended.
    for (int skipped = 2; skipped <= 3; ++skipped) {
        TRandomSource from;
        from.SetState(start);
        for (int d = 0; d < skipped; ++d) {
            from.Draw(1);
        }
        const std::uint32_t state = from.State();
        TNameEntry ended;
        ComposeNewEndingFrom(from, givenDraws.GivenRows(), old.Pattern,
                             old.NameText.substr(0, first.NameEnd),
                             old.MeaningText.substr(0, first.MeaningEnd), ended);
        if (ended.NameText == old.NameText && from.State() == given.State()) {
            return state;
        }
    }
    return 0;
}

const char* const kUntaggedSet = "prefix\t0\tKor\t(Rock)\nprefix\t1\tVa\t(River)\n"
                                 "suffix\t0\tdun\t(Hill)\nsuffix\t1\tmir\t(Sea)\n";

} // namespace

namespace QTest {
template <> char* toString(const std::vector<TLine>& lines) {
    QString all;
    for (const TLine& l : lines) {
        all += QStringLiteral("\n  [%1] %2 %3").arg(l.text, l.face).arg(l.points);
    }
    return qstrdup(all.toUtf8().constData());
}
} // namespace QTest

class TestListMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void entriesFollowTheEditsOwn();
    void nameEntriesOnlyOnGeneratedNames_data();
    void nameEntriesOnlyOnGeneratedNames();
    void newNameHere_data();
    void newNameHere();
    void newEndingKeepsTheFirstElement();
    void marksSurviveEditsAround();
    void copyName_data();
    void copyName();
    void replayCommandPrintsTheBatch_data();
    void replayCommandPrintsTheBatch();
    void replayCommandPastedIntoShells_data();
    void replayCommandPastedIntoShells();
    void markAsUsedFeedsExclude();
    void markAsUsedFailureIsShown_data();
    void markAsUsedFailureIsShown();
    void nameSetApplyFromTheNextGenerate();
    void openSetFile();
    void marksChangeNoOutput_data();
    void marksChangeNoOutput();
    void failedReplaceLeavesTheList_data();
    void failedReplaceLeavesTheList();
    void usedNamesFileFollowsTheSetFolders_data();
    void usedNamesFileFollowsTheSetFolders();
    void markAsUsedWritesTheGeneratedName_data();
    void markAsUsedWritesTheGeneratedName();
    void markAsUsedOnceInAnyCase_data();
    void markAsUsedOnceInAnyCase();
    void markAsUsedKeepsAnyNameOneName();
    void unmarkRemovesExactlyItsLines_data();
    void unmarkRemovesExactlyItsLines();
    void unmarkFailureIsShown_data();
    void unmarkFailureIsShown();
    void usedNamesShownMarked();
    void usedMarksChangeNoSaveOrCopy();
    void markAsUsedRefusesAnotherUsersLink_data();
    void markAsUsedRefusesAnotherUsersLink();
    void markAsUsedOnAFullDiskChangesNothing_data();
    void markAsUsedOnAFullDiskChangesNothing();
    void nameSetTitlesShowAsPlainText_data();
    void nameSetTitlesShowAsPlainText();
    void builtInSetTicksTheFileOfItsRows_data();
    void builtInSetTicksTheFileOfItsRows();
    void kindAndGenderAsTheToolPrints_data();
    void kindAndGenderAsTheToolPrints();
    void newHouseNameAndNewEnding_data();
    void newHouseNameAndNewEnding();
    void genderGreyedForAnUntaggedSet();
    void commandLineChoosesKindAndGender();
    void showPronunciationAsTheToolSaysIt_data();
    void showPronunciationAsTheToolSaysIt();
    void rerollsKeepThePronunciationLine();
    void rerollsSayTheNameTheyMake_data();
    void rerollsSayTheNameTheyMake();
    void sayNameFromTheSetOfItsGenerate();
    void sayNameStartsEspeakAndStopsTheLast();
    void sayNameGreyed_data();
    void sayNameGreyed();

private:
    QTemporaryDir home_;
    QStringList errors_;
    QStringList details_; // the error boxes' reasons, where a test asks for them
};

void TestListMenu::initTestCase() {
    QVERIFY(home_.isValid());
    // The user's own sets and used names stay out of it: the build tree's sets are the ones.
    quorvash::test::UseOwnDataFolders(home_);
    quorvash::test::PutToolFirstOnPath();
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    quorvash::document::SetUpFonts();
    quorvash::platform::SetErrorSink([this](const QString& m) { errors_.append(m); });
    QVERIFY(quorvash::test::ShowMainWindow());
}

void TestListMenu::cleanupTestCase() {
    // A folder whose name is not UTF-8, which QTemporaryDir cannot remove.
    std::filesystem::remove_all(home_.filePath(QStringLiteral("paste")).toStdString());
    DestroyForms();
    quorvash::platform::SetErrorSink({});
    quorvash::RandomSource().SetClock({});
}

void TestListMenu::init() {
    errors_.clear();
    // Each test starts with no used names: a name marked by one would read Unmark in the next.
    QFile::remove(home_.filePath(QStringLiteral("data/quorvash/used.txt")));
    // A closed menu may leave the window inactive on this platform: the keys go to the window.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    // The built-in set until a test chooses another; the same elvish set from its file after.
    quorvash::test::ResetWindowChoices();
}

void TestListMenu::cleanup() {
    quorvash::test::CloseMenus();
    QCoreApplication::processEvents();
    QCOMPARE(errors_, QStringList{});
}

void TestListMenu::entriesFollowTheEditsOwn() {
    Generate(kClock);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.front()->objectName(), QStringLiteral("edit-undo"));
    qsizetype last = actions.size() - 1;
    while (last > 0 && !actions[last]->isSeparator()) {
        --last;
    }
    QVERIFY(Entry(menu, "select-all") != nullptr);
    QVERIFY(actions.indexOf(Entry(menu, "select-all")) < last);
    QStringList ours;
    for (qsizetype i = last + 1; i < actions.size(); ++i) {
        ours << actions[i]->text();
    }
    QCOMPARE(ours, (QStringList{"Name Set", "Name Kind", "Gender", "New Name Here", "New Ending",
                                "New House Name", "Copy Name", "Save Handout…",
                                "Copy Names as Text", "Copy Replay Command", "Mark as Used",
                                "Say Name", "Show Pronunciation", "Plain Spelling", "Batch Size",
                                "Skip Used Names", "No Repeated Parts", "Save Phone Page…"}));
    // The submenu: the sets as --list-sets lists them, by title, then the file entry.
    QStringList titles;
    for (const quorvash::TSetInfo& info : quorvash::ListSets()) {
        titles << QString::fromStdString(info.Title);
    }
    QCOMPARE(titles, (QStringList{"Deep Elvish", "Dwarvish", "Elvish", "Orcish", "Sea Elvish",
                                  "Wood Elvish"}));
    QStringList sets;
    for (QAction* action : Entry(menu, "name-set")->menu()->actions()) {
        if (!action->isSeparator()) {
            sets << action->text() + (action->isCheckable() && action->isChecked() ? "*" : "");
        }
    }
    QCOMPARE(sets, (QStringList{"Deep Elvish", "Dwarvish", "Elvish*", "Orcish", "Sea Elvish",
                                "Wood Elvish", "Open Set File…"}));
}

void TestListMenu::nameEntriesOnlyOnGeneratedNames_data() {
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("script");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("enabled");
    for (const TWay way : {TWay::RightButton, TWay::ShiftF10, TWay::KeyboardRequest}) {
        const char* how = way == TWay::RightButton ? "right button"
                          : way == TWay::ShiftF10  ? "Shift+F10"
                                                   : "Menu key";
        QTest::addRow("%s, name line", how) << int(way) << false << 3 << true;
        QTest::addRow("%s, meaning line", how) << int(way) << false << 4 << true;
        QTest::addRow("%s, script line", how) << int(way) << true << 1 << true;
        QTest::addRow("%s, empty line after a name", how) << int(way) << false << 2 << false;
        QTest::addRow("%s, a line typed in", how) << int(way) << false << 15 << false;
    }
}

void TestListMenu::nameEntriesOnlyOnGeneratedNames() {
    QFETCH(int, way);
    QFETCH(bool, script);
    QFETCH(int, line);
    QFETCH(bool, enabled);
    SetScript(script);
    Generate(kClock);
    List()->moveCursor(QTextCursor::End);
    QTest::keyClicks(List(), QStringLiteral("a note"));
    QMenu* menu = OpenMenu(TWay(way), line);
    QVERIFY(menu != nullptr);
    for (const char* id :
         {"new-name-here", "new-ending", "copy-name", "copy-replay-command", "mark-as-used"}) {
        QVERIFY2(Entry(menu, id)->isEnabled() == enabled, id);
    }
    QVERIFY(Entry(menu, "name-set")->isEnabled());
    QVERIFY(menu->activeAction() != nullptr); // arrows and screen readers start on an entry
}

void TestListMenu::newNameHere_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<int>("name");
    QTest::addRow("first name") << false << 0;
    QTest::addRow("third name, from its meaning line") << false << 2;
    QTest::addRow("last name, script shown") << true << 4;
}

void TestListMenu::newNameHere() {
    QFETCH(bool, script);
    QFETCH(int, name);
    const int per = script ? 4 : 3;
    SetScript(script);
    Generate(kClock);
    const std::vector<TLine> before = Lines();
    const auto at = static_cast<std::size_t>(name) * static_cast<std::size_t>(per);
    // What a Generate would have shown with the new name in this place: the same batch laid
    // out by the window, with the new name's texts in its lines.
    const quorvash::TNameEntry next = NextNames(1).front();
    std::vector<TLine> expected = before;
    expected[at].text = QString::fromStdString(next.NameText);
    if (script) {
        expected[at + 1].text = QString::fromStdString(next.ScriptText);
    }
    expected[at + static_cast<std::size_t>(per) - 2].text =
        QString::fromStdString(next.MeaningText);

    Use("new-name-here", name * per + per - 2);
    QCOMPARE(Lines(), expected);
    // One step back, and forward again.
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Lines(), before);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Lines(), expected);
    // The new name is a name of the list like the others.
    const std::vector<TLine> rerolled = Lines();
    Use("new-name-here", name * per);
    QVERIFY(Lines()[at] != rerolled[at]);
}

void TestListMenu::newEndingKeepsTheFirstElement() {
    // Over many seeds every pattern comes up; each new ending keeps the pattern and the first
    // element, and is what the set composes from the next draws.
    for (std::uint32_t clock = kClock; clock < kClock + 40; ++clock) {
        Generate(clock);
        quorvash::TRandomSource source;
        source.SetState(clock);
        quorvash::TNameEntry old;
        quorvash::TFirstElement first;
        quorvash::ComposeName(source, quorvash::CurrentSet(), old, first);
        quorvash::TNameEntry expected;
        quorvash::TRandomSource next = quorvash::RandomSource();
        quorvash::ComposeNewEnding(next, quorvash::CurrentSet(), old.Pattern,
                                   old.NameText.substr(0, first.NameEnd),
                                   old.MeaningText.substr(0, first.MeaningEnd), expected);
        Use("new-ending", 0);
        QCOMPARE(Line(0).text(), QString::fromStdString(expected.NameText));
        QCOMPARE(Line(1).text(), QString::fromStdString(expected.MeaningText));
        QVERIFY(expected.NameText.starts_with(old.NameText.substr(0, first.NameEnd)));
        QCOMPARE(expected.Pattern, old.Pattern);
        // And again: the kept element stays the same one.
        const QString kept = QString::fromStdString(old.NameText.substr(0, first.NameEnd));
        Use("new-ending", 0);
        QVERIFY(Line(0).text().startsWith(kept));
    }
}

void TestListMenu::marksSurviveEditsAround() {
    Generate(kClock);
    // A note on a line of its own after the first meaning (Enter at its end), letters typed
    // into the third name's line, and a line typed above the list.
    QTextCursor caret(Line(1));
    caret.movePosition(QTextCursor::EndOfBlock);
    List()->setTextCursor(caret);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    QTest::keyClicks(List(), QStringLiteral("for Mara"));
    QTextCursor third(Line(7));
    third.movePosition(QTextCursor::EndOfBlock);
    List()->setTextCursor(third);
    QTest::keyClicks(List(), QStringLiteral("x"));
    List()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(List(), QStringLiteral("Names"));
    QTest::keyClick(List(), Qt::Key_Return);
    const QString edited = List()->toPlainText();
    QVERIFY(edited.startsWith(QStringLiteral("Names\n")));
    QCOMPARE(Line(3).text(), QStringLiteral("for Mara"));

    // The note is the user's: no name entries there.
    QMenu* menu = OpenMenu(TWay::RightButton, 3);
    QVERIFY(menu != nullptr);
    QVERIFY(!Entry(menu, "copy-name")->isEnabled());
    menu->close();
    // The edited name is still a name, by its edited text.
    Use("copy-name", 8);
    QVERIFY(QApplication::clipboard()->text().endsWith(QLatin1Char('x')));
    // A new first name replaces its two lines and leaves the note and the rest as they were.
    const QString oldFirst = Line(1).text();
    Use("new-name-here", 1);
    QVERIFY(Line(1).text() != oldFirst);
    QStringList now = List()->toPlainText().split(QLatin1Char('\n'));
    QStringList was = edited.split(QLatin1Char('\n'));
    QCOMPARE(now.size(), was.size());
    now.remove(1, 2);
    was.remove(1, 2);
    QCOMPARE(now, was);
}

void TestListMenu::copyName_data() {
    QTest::addColumn<int>("way");
    QTest::addRow("right button") << int(TWay::RightButton);
    QTest::addRow("Shift+F10") << int(TWay::ShiftF10);
    QTest::addRow("Menu key") << int(TWay::KeyboardRequest);
}

void TestListMenu::copyName() {
    QFETCH(int, way);
    SetScript(true);
    Generate(kClock);
    // From the second name's script line.
    Use("copy-name", 5, TWay(way));
    QCOMPARE(QApplication::clipboard()->text(), Line(4).text());
}

void TestListMenu::replayCommandPrintsTheBatch_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("option");
    QTest::addRow("built-in set") << ""
                                  << "";
    QTest::addRow("a bundled set") << "orcish"
                                   << " --set orcish";
    QTest::addRow("a set file") << "file"
                                << " --set ";
}

void TestListMenu::replayCommandPrintsTheBatch() {
    QFETCH(QString, set);
    QFETCH(QString, option);
    QString file;
    if (set == QLatin1String("file")) {
        file = home_.filePath(QStringLiteral("my people.tsv"));
        WriteFile(file, QByteArray("prefix\t0\tKor\t(Rock)\nprefix\t1\tVa\t(River)\n"
                                   "suffix\t0\tdun\t(Hill)\nsuffix\t1\tmir ma\t(Sea)\n"));
        quorvash::ChooseWindowSet(file.toStdString());
        option += QStringLiteral("'%1'").arg(file);
    } else if (!set.isEmpty()) {
        // As start-up takes it from the command line.
        const QByteArray name = set.toUtf8();
        const char* argv[] = {"quorvash", "--set", name.constData()};
        quorvash::ChooseSetFromArguments(3, argv);
    }
    Generate(kClock);
    const QStringList batch = ListNames();
    // A later batch with another set, walked past with Undo and Redo, changes nothing.
    quorvash::ChooseWindowSet("dwarvish");
    Generate(kClock + 1000);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ListNames(), batch);
    Use("copy-replay-command", 7);
    const QString command = QApplication::clipboard()->text();
    QCOMPARE(command, QStringLiteral("quorvash-names --at 12:34:56.789") + option);
    QCOMPARE(ToolNames(RunInShell(command)), batch);

    // A name New Name Here made belongs to no batch a command prints.
    Use("new-name-here", 0);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QVERIFY(!Entry(menu, "copy-replay-command")->isEnabled());
    QVERIFY(Entry(menu, "copy-name")->isEnabled());
}

void TestListMenu::replayCommandPastedIntoShells_data() {
    QTest::addColumn<QString>("shell");
    QTest::addColumn<bool>("hostile");
    for (const char* shell : {"sh", "bash"}) {
        QTest::addRow("%s, a bundled set", shell) << shell << false;
        QTest::addRow("%s, a set path that types keys", shell) << shell << true;
    }
}

// The clipboard's bytes pasted into an interactive dash and bash on a pseudo-terminal (bash
// with bracketed paste on): only quorvash-names runs, and it prints the list's batch.
void TestListMenu::replayCommandPastedIntoShells() {
    QFETCH(QString, shell);
    QFETCH(bool, hostile);
    for (const char* program : {"/usr/bin/python3", "/bin/sh", "/bin/bash"}) {
        if (!QFileInfo::exists(QLatin1String(program))) {
            QSKIP(qPrintable(QStringLiteral("%1 is missing").arg(QLatin1String(program))));
        }
    }
    namespace fs = std::filesystem;
    const fs::path folder = home_.filePath(QStringLiteral("paste")).toStdString();
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (hostile) {
        // Raw, these bytes end a bracketed paste, erase the line typed so far (Ctrl-U, for the
        // terminal's line discipline and for readline) and type a command that leaves a file,
        // the rest of the line a comment; \xff is not UTF-8.
        const fs::path dir = folder / "p\xff\x1b[201~\x15touch pasted-marker #";
        fs::create_directories(dir);
        fs::copy_file(quorvash::ResolveSet("orcish"), dir / "set.tsv");
        quorvash::ChooseWindowSet((dir / "set.tsv").string());
    } else {
        const char* argv[] = {"quorvash", "--set", "orcish"};
        quorvash::ChooseSetFromArguments(3, argv);
    }
    Generate(kClock);
    const QStringList batch = ListNames();
    Use("copy-replay-command", 0);
    const QString clipboard = QString::fromStdString((folder / "clipboard").string());
    WriteFile(clipboard, QApplication::clipboard()->text().toUtf8());

    QProcess paste;
    paste.setWorkingDirectory(QString::fromStdString(folder.string()));
    paste.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(QUORVASH_PASTE_SCRIPT), shell, clipboard});
    QVERIFY(paste.waitForFinished(120'000));
    QVERIFY2(paste.exitCode() == 0, paste.readAllStandardError().constData());
    const QJsonObject result = QJsonDocument::fromJson(paste.readAllStandardOutput()).object();
    QVERIFY2(!fs::exists(folder / "pasted-marker"), "the pasted command ran a set path's keys");
    QCOMPARE(result.value(QLatin1String("status")).toInt(-1), 0);
    QCOMPARE(ToolNames(result.value(QLatin1String("output")).toString()), batch);
    QCOMPARE(result.value(QLatin1String("bracketed")).toBool(), shell == QLatin1String("bash"));
}

void TestListMenu::markAsUsedFeedsExclude() {
    const QString used = home_.filePath(QStringLiteral("data/quorvash/used.txt"));
    QFile::remove(used);
    QDir(home_.filePath(QStringLiteral("data"))).removeRecursively();
    QCOMPARE(quorvash::ui::TListMenu::UsedNamesFile(), used);
    Generate(kClock);
    const QStringList batch = ListNames();
    Use("mark-as-used", 0);
    Use("mark-as-used", 7);
    QCOMPARE(ReadFile(used),
             (batch[0].section('|', 0, 0) + '\n' + batch[2].section('|', 0, 0) + '\n').toUtf8());
    // A file whose last line has no line break (edited by hand) gets one first.
    WriteFile(used, ReadFile(used) + "Hand-written");
    Use("mark-as-used", 9);
    QVERIFY(ReadFile(used).endsWith(
        ("\nHand-written\n" + batch[3].section('|', 0, 0) + '\n').toUtf8()));

    // quorvash-names --exclude never prints them again; the other names of the batch stay.
    const QStringList printed =
        ToolNames(RunProgram(QStringLiteral(QUORVASH_NAMES),
                             {"--at", "12:34:56.789", "--count", "5", "--exclude", used}));
    QCOMPARE(printed.size(), 5);
    for (const int i : {0, 2, 3}) {
        QVERIFY(!printed.contains(batch[i]));
    }
    for (const int i : {1, 4}) {
        QVERIFY(printed.contains(batch[i]));
    }
}

void TestListMenu::markAsUsedFailureIsShown_data() {
    QTest::addColumn<QString>("file");   // made where the folder or the file would be
    QTest::addColumn<QString>("folder"); // made there, as a folder
    QTest::addRow("the folder is a file") << "data/quorvash"
                                          << "";
    QTest::addRow("the file is a folder") << ""
                                          << "data/quorvash/used.txt";
}

void TestListMenu::markAsUsedFailureIsShown() {
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QDir(home_.filePath(QStringLiteral("data"))).removeRecursively();
    if (!file.isEmpty()) {
        WriteFile(home_.filePath(file), "not a folder\n");
    }
    if (!folder.isEmpty()) {
        QVERIFY(QDir().mkpath(home_.filePath(folder)));
    }
    Generate(kClock);
    Use("mark-as-used", 0);
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot create file ") +
                                  home_.filePath(QStringLiteral("data/quorvash/used.txt"))});
    errors_.clear();
    QDir(home_.filePath(QStringLiteral("data"))).removeRecursively();
}

void TestListMenu::nameSetApplyFromTheNextGenerate() {
    Generate(kClock);
    const QString shown = List()->toPlainText();
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QAction* dwarvish = nullptr;
    for (QAction* action : Entry(menu, "name-set")->menu()->actions()) {
        if (action->text() == QLatin1String("Dwarvish")) {
            dwarvish = action;
        }
    }
    QVERIFY(dwarvish != nullptr);
    dwarvish->trigger();
    menu->close();
    QCOMPARE(List()->toPlainText(), shown); // the batch shown is not redrawn
    QCOMPARE(quorvash::WindowSet().Argument, std::string("dwarvish"));
    const std::vector<quorvash::TNameEntry> expected = [] {
        quorvash::TRandomSource source;
        source.SetState(kClock + 1);
        std::vector<quorvash::TNameEntry> names(5);
        for (auto& entry : names) {
            quorvash::ComposeName(source, quorvash::OpenSet("dwarvish"), entry);
        }
        return names;
    }();
    Generate(kClock + 1);
    QCOMPARE(Line(0).text(), QString::fromStdString(expected[0].NameText));
    QCOMPARE(Line(13).text(), QString::fromStdString(expected[4].MeaningText));
    menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QStringList ticked;
    for (QAction* action : Entry(menu, "name-set")->menu()->actions()) {
        if (action->isChecked()) {
            ticked << action->text();
        }
    }
    QCOMPARE(ticked, QStringList{"Dwarvish"});
}

void TestListMenu::openSetFile() {
    const QString bad = home_.filePath(QStringLiteral("bad.tsv"));
    WriteFile(bad, QByteArray("prefix\t0\tKor\t(Rock)\nsuffix\t0\t\t(Hill)\n"));
    const QString good = home_.filePath(QStringLiteral("good.json"));
    WriteFile(good, QByteArray("{\"table\":\"prefix\",\"row\":0,\"spellings\":[\"Zu\"],"
                               "\"meaning\":\"(Ash)\"}\n"
                               "{\"table\":\"suffix\",\"row\":0,\"spellings\":[\"ra\"],"
                               "\"meaning\":\"(Fire)\"}\n"));
    QString answer = bad;
    frmMain->SetSetChooser([&answer] { return answer; });
    Generate(kClock);
    // The loader's own line in the error box; the set in use stays.
    Use("open-set-file", 0);
    QString expected;
    try {
        quorvash::LoadElementSet(bad.toStdString());
    } catch (const quorvash::TSetError& e) {
        expected = QString::fromStdString(e.what());
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(errors_, QStringList{expected});
    errors_.clear();
    QCOMPARE(quorvash::CurrentSet().Name, std::string("elvish"));
    answer.clear(); // cancelled
    Use("open-set-file", 0);
    QCOMPARE(quorvash::CurrentSet().Name, std::string("elvish"));
    answer = good;
    Use("open-set-file", 0);
    Generate(kClock + 1);
    QVERIFY(Line(0).text().startsWith(QStringLiteral("Zura")) ||
            Line(0).text().startsWith(QStringLiteral("ra'Zu")));
    QCOMPARE(quorvash::WindowSet().Argument, good.toStdString());

    // The dialog itself: both set file kinds, a choice of any file, and the file chosen used.
    frmMain->SetSetChooser({});
    QStringList filters;
    // The file's whole path typed into its name box and Return, as a user does; again at every
    // tick until the dialog is gone, as one typed while it is still being shown may be lost.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&filters, bad] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog != nullptr
                         ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                         : nullptr;
        if (name != nullptr) {
            filters = dialog->nameFilters();
            name->setText(bad);
            QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
        }
    });
    poll.start(50);
    Use("open-set-file", 0);
    poll.stop();
    QCOMPARE(filters, (QStringList{"Name Sets (*.tsv *.json *.csv)", "All Files (*)"}));
    QCOMPARE(errors_, QStringList{expected});
    errors_.clear();
}

void TestListMenu::marksChangeNoOutput_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("given names") << "given";
    QTest::addRow("full names, a house redrawn") << "full";
    QTest::addRow("houses, a house redrawn") << "house";
}

void TestListMenu::marksChangeNoOutput() {
    QFETCH(QString, kind);
    SetScript(true);
    ChooseOptions(kind, QStringLiteral("f"));
    Generate(kClock);
    Use("new-name-here", 4);
    if (kind != QLatin1String("given")) {
        Use("new-house-name", 8);
    }
    const QTextDocument& marked = *List()->document();
    // A clone has the same lines, faces and sizes, and none of the marks.
    const std::unique_ptr<QTextDocument> plain(marked.clone());
    QVERIFY(quorvash::document::TNameList::LineMarks(marked.begin()) != nullptr);
    QVERIFY(quorvash::document::TNameList::LineMarks(plain->begin()) == nullptr);
    QCOMPARE(quorvash::document::ToRtf(marked), quorvash::document::ToRtf(*plain));
    // Copy: every format the clipboard gets, byte for byte.
    QTextEdit other;
    other.setDocument(plain.get());
    List()->selectAll();
    List()->copy();
    const QMap<QString, QString> copied = Clipboard();
    QVERIFY(copied.size() >= 3);
    other.selectAll();
    other.copy();
    QCOMPARE(copied, Clipboard());
    other.setDocument(nullptr);
}

void TestListMenu::failedReplaceLeavesTheList_data() {
    QTest::addColumn<int>("linesBeforeTheFault");
    QTest::addRow("at the first line") << 0;
    QTest::addRow("after a line was placed") << 1;
}

void TestListMenu::failedReplaceLeavesTheList() {
    QFETCH(int, linesBeforeTheFault);
    QTextEdit edit;
    quorvash::document::TNameList list(edit);
    list.Replace([&] {
        list.AddLine(QStringLiteral("one"));
        list.AddLine(QStringLiteral("two"));
    });
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("typed"));
    const QString before = edit.toHtml();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             list.ReplaceLines({edit.document()->begin()}, 16, [&] {
                                 for (int i = 0; i < linesBeforeTheFault; ++i) {
                                     list.AddLine(QStringLiteral("new"));
                                 }
                                 throw std::runtime_error("fault");
                             }));
    QCOMPARE(edit.toHtml(), before);
    QVERIFY(!edit.document()->isRedoAvailable());
    // The user's own step is still the one Undo takes back.
    edit.undo();
    QCOMPARE(edit.toPlainText(), QStringLiteral("one\ntwo\n"));
}

// The used-names file lies below the same base as the set folder, by the same XDG rule: an
// empty or relative XDG_DATA_HOME is ignored, and an empty or unset HOME means the user
// database's home, never the root folder.
void TestListMenu::usedNamesFileFollowsTheSetFolders_data() {
    QTest::addColumn<QString>("data"); // XDG_DATA_HOME, "<unset>" for none
    QTest::addColumn<QString>("home"); // HOME, "<unset>" for none
    QTest::addColumn<QString>("base"); // "<account>" for the user database's home
    const QString unset = QStringLiteral("<unset>");
    const QString home = QStringLiteral("/tmp/quorvash-test-home");
    const QString share = QStringLiteral("/.local/share");
    const QString account = QStringLiteral("<account>") + share;
    for (const auto& [what, data] :
         {std::pair{"unset", unset}, {"empty", QString()}, {"relative", QString("my/data")}}) {
        QTest::addRow("XDG_DATA_HOME %s, HOME set", what) << data << home << home + share;
        QTest::addRow("XDG_DATA_HOME %s, HOME empty", what) << data << QString() << account;
        QTest::addRow("XDG_DATA_HOME %s, HOME unset", what) << data << unset << account;
    }
    QTest::addRow("XDG_DATA_HOME absolute")
        << "/tmp/quorvash-xdg/data/" << home << "/tmp/quorvash-xdg/data";
    QTest::addRow("XDG_DATA_HOME absolute, HOME empty")
        << "/tmp/quorvash-xdg" << QString() << "/tmp/quorvash-xdg";
}

void TestListMenu::usedNamesFileFollowsTheSetFolders() {
    QFETCH(QString, data);
    QFETCH(QString, home);
    QFETCH(QString, base);
    const TVariable xdg("XDG_DATA_HOME");
    const TVariable user("HOME");
    xdg.Set(data);
    user.Set(home);
    base.replace(QLatin1String("<account>"), AccountHome());
    QVERIFY(!base.startsWith(QLatin1String("/.local")));
    QCOMPARE(quorvash::ui::TListMenu::UsedNamesFile(), base + QStringLiteral("/quorvash/used.txt"));
    QCOMPARE(QString::fromStdString(quorvash::SetFolders().front()),
             base + QStringLiteral("/quorvash/sets"));
}

// Whatever the user typed or pasted into a name's line, before, inside, next to or after the
// name, Mark as Used writes the name Generate made, and the line shows that name marked; the
// tool then skips it, and Unmark as Used takes it out again.
void TestListMenu::markAsUsedWritesTheGeneratedName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("at");        // where in the name's line; -1 for its end
    QTest::addColumn<bool>("keys");     // typed on the keyboard, else pasted in
    QTest::addColumn<QString>("shown"); // the part of the line shown marked
    QTest::addColumn<bool>("undone");   // typed after New Name Here there and its Undo
    const QString name = QStringLiteral("Ery-ili-saera"); // the first name at kClock
    QTest::addRow("typed before") << "Tavern keeper: " << 0 << true << name << false;
    QTest::addRow("typed next to its start") << "Ser" << 0 << true << name << false;
    QTest::addRow("typed inside") << "X" << 4 << true << "Ery-Xili-saera" << false;
    QTest::addRow("a word typed inside") << "n " << 7 << true << "Ery-ilin -saera" << false;
    QTest::addRow("typed next to its end") << "n" << -1 << true << name << false;
    QTest::addRow("typed after") << " the Bold" << -1 << true << name << false;
    QTest::addRow("a tab and two spaces after") << "\tof  the Vale" << -1 << false << name << false;
    QTest::addRow("escape sequence after") << "\x1b]0;owned\x07" << -1 << false << name << false;
    QTest::addRow("direction override before") << "\u202E" << 0 << false << name << false;
    QTest::addRow("isolate inside")
        << "\u2067a\u2069" << 4 << false << "Ery-\u2067a\u2069ili-saera" << false;
    // The line holds the new name's mark too, which the Undo hid again: edited, it is still
    // the old name's line.
    QTest::addRow("typed after, after New Name Here and Undo")
        << " the Bold" << -1 << true << name << true;
    QTest::addRow("typed inside, after New Name Here and Undo")
        << "X" << 4 << true << "Ery-Xili-saera" << true;
}

void TestListMenu::markAsUsedWritesTheGeneratedName() {
    QFETCH(QString, typed);
    QFETCH(int, at);
    QFETCH(bool, keys);
    QFETCH(QString, shown);
    QFETCH(bool, undone);
    const QString used = UsedFile();
    Generate(kClock);
    const QStringList batch = ListNames();
    const QString name = Line(0).text();
    if (undone) {
        Use("new-name-here", 0);
        QVERIFY(Line(0).text() != name);
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Line(0).text(), name);
    }
    QCOMPARE(name, QStringLiteral("Ery-ili-saera"));
    QCOMPARE(ToolNamesExcluding(QStringLiteral("/dev/null")), batch);
    QTextCursor caret(Line(0));
    caret.movePosition(at < 0 ? QTextCursor::EndOfBlock : QTextCursor::Right,
                       QTextCursor::MoveAnchor, std::max(at, 0));
    List()->setTextCursor(caret);
    List()->setFocus();
    if (keys) {
        QTest::keyClicks(List(), typed);
    } else {
        List()->insertPlainText(typed);
    }
    QVERIFY(Line(0).text() != name);
    QCOMPARE(UsedEntry(0), QStringLiteral("Mark as Used"));
    QCOMPARE(MarkedAsUsed(), QStringList{});

    Use("mark-as-used", 0);
    QCOMPARE(QString::fromUtf8(ReadFile(used)), name + QLatin1Char('\n'));
    QCOMPARE(MarkedAsUsed(), QStringList{MarkedLine(0, shown)});
    QCOMPARE(UsedEntry(0), QStringLiteral("Unmark as Used"));
    // From the name's meaning line too; the other names are not marked.
    QCOMPARE(UsedEntry(1), QStringLiteral("Unmark as Used"));
    QCOMPARE(UsedEntry(3), QStringLiteral("Mark as Used"));
    // The real tool skips it, drawing on past it from the same seed.
    const QStringList printed = ToolNamesExcluding(used);
    QCOMPARE(printed.size(), 5);
    QCOMPARE(printed.mid(0, 4), batch.mid(1));
    QVERIFY(!printed.contains(batch[0]));

    Use("unmark-as-used", 0);
    QCOMPARE(ReadFile(used), QByteArray());
    QCOMPARE(MarkedAsUsed(), QStringList{});
    QCOMPARE(UsedEntry(0), QStringLiteral("Mark as Used"));
    QCOMPARE(ToolNamesExcluding(used), batch);
}

// A name listed already, in any case (Unicode case folding, as --exclude matches), is shown
// marked and never written again, not even when it was listed after the menu opened.
void TestListMenu::markAsUsedOnceInAnyCase_data() {
    QTest::addColumn<QByteArray>("set"); // a set file's rows; empty for the built-in set
    QTest::addRow("the built-in set, ASCII") << QByteArray();
    // Names such as "Straßaς": ß upper-cased is SS, ς (final sigma) is Σ.
    QTest::addRow("sharp s and final sigma")
        << QByteArray("prefix\t0\tStra\xc3\x9f\t(Road)\nprefix\t1\tWei\xc3\x9f\t(White)\n"
                      "prefix\t2\tGro\xc3\x9f\t(Great)\nprefix\t3\tFu\xc3\x9f\t(Foot)\n"
                      "suffix\t0\ta\xcf\x82\t(Song)\nsuffix\t1\to\xcf\x82\t(Sea)\n"
                      "suffix\t2\te\xcf\x82\t(Star)\nsuffix\t3\ti\xcf\x82\t(Sky)\n");
}

void TestListMenu::markAsUsedOnceInAnyCase() {
    QFETCH(QByteArray, set);
    QStringList options;
    if (!set.isEmpty()) {
        const QString file = home_.filePath(QStringLiteral("folding.tsv"));
        WriteFile(file, set);
        quorvash::ChooseWindowSet(file.toStdString());
        options = QStringList{"--set", file};
    }
    const QString used = UsedFile();
    Generate(kClock);
    const QString first = Line(0).text();
    const QString second = Line(3).text();
    const QString third = Line(6).text();
    // Upper-cased, each name differs from itself lower-cased by more than simple case.
    QVERIFY(set.isEmpty() || (first.contains(QChar(0x00DF)) && second.contains(QChar(0x03C2)) &&
                              third.toUpper().toLower() != third));
    // The second name, listed by hand upper-cased, shows marked from the next Generate on.
    const QByteArray byHand = "Aelar\n" + second.toUpper().toUtf8() + '\n';
    WriteFile(used, byHand);
    Generate(kClock);
    QCOMPARE(MarkedAsUsed(), QStringList{MarkedLine(3, second)});
    QCOMPARE(UsedEntry(3), QStringLiteral("Unmark as Used"));
    QVERIFY(!ToolNamesExcluding(used, options).contains(ListNames()[1]));

    Use("mark-as-used", 0);
    QCOMPARE(ReadFile(used), byHand + first.toUtf8() + '\n');
    // Marked, the entry takes it out again: a second Mark as Used is not there to write it
    // twice.
    QCOMPARE(UsedEntry(0), QStringLiteral("Unmark as Used"));
    QCOMPARE(MarkedAsUsed(), (QStringList{MarkedLine(0, first), MarkedLine(3, second)}));

    // Listed by another program while the menu is open: looked at again under the file's lock.
    QMenu* menu = OpenMenu(TWay::RightButton, 6);
    QVERIFY(menu != nullptr);
    QAction* mark = Entry(menu, "mark-as-used");
    QVERIFY(mark != nullptr);
    const QByteArray meanwhile = ReadFile(used) + third.toUpper().toUtf8() + '\n';
    WriteFile(used, meanwhile);
    mark->trigger();
    menu->close();
    QCoreApplication::processEvents();
    QCOMPARE(ReadFile(used), meanwhile);
    QCOMPARE(MarkedAsUsed(),
             (QStringList{MarkedLine(0, first), MarkedLine(3, second), MarkedLine(6, third)}));
    const QStringList printed = ToolNamesExcluding(used, options);
    for (const int i : {0, 1, 2}) {
        QVERIFY2(!printed.contains(ListNames()[i]), qPrintable(ListNames()[i]));
    }
}

// A set's name that a plain line would not give back (one starting with "{" reads as a JSON
// line) is written as a JSON line of its own: --exclude reads the file and skips the name.
void TestListMenu::markAsUsedKeepsAnyNameOneName() {
    const QString file = home_.filePath(QStringLiteral("braces.tsv"));
    WriteFile(file, "prefix\t0\t{Zu\t(Ash)\nprefix\t1\t{Ka\t(Oak)\n"
                    "suffix\t0\tra\t(Fire)\nsuffix\t1\tlo\t(Sea)\n");
    quorvash::ChooseWindowSet(file.toStdString());
    const QString used = UsedFile();
    Generate(kClock);
    const QString name = Line(0).text();
    QVERIFY(name.startsWith(QLatin1Char('{')));
    Use("mark-as-used", 0);
    QCOMPARE(QString::fromUtf8(ReadFile(used)), "{\"name\":\"" + name + "\"}\n");
    QCOMPARE(MarkedAsUsed(), QStringList{MarkedLine(0, name)});
    const TProgramRun run =
        RunToEnd(QStringLiteral(QUORVASH_NAMES), {"--seed", QString::number(kClock), "--count", "5",
                                                  "--exclude", used, "--set", file});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!ToolNames(QString::fromUtf8(run.out)).contains(ListNames()[0]));
    Use("unmark-as-used", 0);
    QCOMPARE(ReadFile(used), QByteArray());
}

// Unmark as Used takes out every line that lists the name, as --exclude reads the file (plain,
// the tool's text, tsv and json lines, in any case, CRLF), and leaves every other byte as it
// was: the byte-order mark, comments, blank lines, a line that names nothing, a longer name, a
// last line without its line break. The file keeps its mode; one with a second hard link is
// rewritten in place, so both names see the change.
void TestListMenu::unmarkRemovesExactlyItsLines_data() {
    QTest::addColumn<bool>("linked");
    QTest::addRow("replaced beside it") << false;
    QTest::addRow("a second hard link: in place") << true;
}

void TestListMenu::unmarkRemovesExactlyItsLines() {
    QFETCH(bool, linked);
    const QString used = UsedFile();
    const QByteArray kept[] = {
        "# names from the first session\n",
        "\n",
        "  \t\n",
        "Ery-ili-saeran\n",
        "Ery-ili\r\n",
        "{\"nome\": \"Ery-ili-saera\"}\n",
        "Kyr thren\n",
        "Tharivol",
    };
    const QByteArray removed[] = {
        "ERY-ILI-SAERA\n",
        "Ery-ili-saera                   (Earth)(Dew)(Radiant)\n",
        "{\"name\": \"ery-ili-saera\", \"meaning\": \"(Earth)(Dew)(Radiant)\"}\n",
        "  Ery-ili-saera\t(Earth)(Dew)(Radiant)\n",
        "Ery-Ili-Saera\r\n",
    };
    QByteArray before = "\xef\xbb\xbf";
    QByteArray after = before;
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        before += (i < std::size(removed) ? removed[i] : QByteArray()) + kept[i];
        after += kept[i];
    }
    WriteFile(used, before);
    QVERIFY(SetMode(used, 0604));
    const QString other = home_.filePath(QStringLiteral("data/quorvash/other-name.txt"));
    QFile::remove(other);
    if (linked) {
        QVERIFY(::link(QFile::encodeName(used).constData(), QFile::encodeName(other).constData()) ==
                0);
    }
    Generate(kClock);
    QCOMPARE(MarkedAsUsed(), QStringList{MarkedLine(0, QStringLiteral("Ery-ili-saera"))});
    Use("unmark-as-used", 0);
    QCOMPARE(ReadFile(used), after);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(used).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0604});
    if (linked) {
        QCOMPARE(ReadFile(other), after);
        QFile::remove(other);
    }
    QCOMPARE(MarkedAsUsed(), QStringList{});
    QCOMPARE(UsedEntry(0), QStringLiteral("Mark as Used"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(used).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("used.txt")});
}

// Unmark as Used on a file that is no longer one it can rewrite: the error box, nothing
// changed.
void TestListMenu::unmarkFailureIsShown_data() {
    QTest::addColumn<QString>("becomes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addRow("a folder") << "folder"
                              << "Cannot create file "
                              << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::addRow("a pipe") << "pipe"
                            << "Cannot write file "
                            << "It is not a regular file.";
}

void TestListMenu::unmarkFailureIsShown() {
    QFETCH(QString, becomes);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    const QString used = UsedFile();
    WriteFile(used, "Ery-ili-saera\n");
    Generate(kClock);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QAction* unmark = Entry(menu, "unmark-as-used");
    QVERIFY(unmark != nullptr);
    QVERIFY(QFile::remove(used));
    if (becomes == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(used));
    } else {
        QVERIFY(::mkfifo(QFile::encodeName(used).constData(), 0600) == 0);
    }
    const TErrorDetails sink(errors_, details_);
    unmark->trigger();
    menu->close();
    QCoreApplication::processEvents();
    QCOMPARE(errors_, QStringList{message + used});
    QCOMPARE(details_, QStringList{detail});
    errors_.clear();
    details_.clear();
    QVERIFY(becomes != QLatin1String("folder") || QDir(used).isEmpty());
    std::filesystem::remove_all(used.toStdString());
}

// The marks follow the list: typing, New Name Here and its Undo, another batch and the way
// back to this one; names listed by another program show once the window is active again.
// They are drawn: the marked line looks different, the others do not.
void TestListMenu::usedNamesShownMarked() {
    const QString used = UsedFile();
    Generate(kClock);
    const QStringList names{Line(0).text(), Line(3).text(), Line(6).text()};
    const QImage plain = List()->viewport()->grab().toImage();
    WriteFile(used, (names[0] + '\n' + names[2].toLower() + '\n').toUtf8());
    Generate(kClock);
    const QStringList both{MarkedLine(0, names[0]), MarkedLine(6, names[2])};
    QCOMPARE(MarkedAsUsed(), both);
    const QImage marked = List()->viewport()->grab().toImage();
    const auto lineRect = [](int line) {
        const QRect caret = List()->cursorRect(QTextCursor(Line(line)));
        return QRect(0, caret.top(), List()->viewport()->width(), caret.height());
    };
    QVERIFY(marked.copy(lineRect(0)) != plain.copy(lineRect(0)));
    QCOMPARE(marked.copy(lineRect(3)), plain.copy(lineRect(3)));

    // Typed before the first name: the name is marked, not what was typed.
    QTextCursor start(Line(0));
    List()->setTextCursor(start);
    List()->setFocus();
    QTest::keyClicks(List(), QStringLiteral("Tavern keeper: "));
    QCOMPARE(MarkedAsUsed(), both);
    // A new third name is not listed; Undo brings the listed one back.
    Use("new-name-here", 6);
    QCOMPARE(MarkedAsUsed(), QStringList{MarkedLine(0, names[0])});
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(MarkedAsUsed(), both);
    // Another batch, then back to this one.
    Generate(kClock + 1000);
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Line(0).text(), QStringLiteral("Tavern keeper: ") + names[0]);
    QCOMPARE(MarkedAsUsed(), both);
    // Listed by another program while the window was in the background.
    WriteFile(used, ReadFile(used) + names[1].toUtf8() + '\n');
    QCOMPARE(MarkedAsUsed(), both);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    QCOMPARE(MarkedAsUsed(), (QStringList{MarkedLine(0, names[0]), MarkedLine(3, names[1]),
                                          MarkedLine(6, names[2])}));
}

// Marked names change nothing the list gives away: Save's RTF and every format Copy puts on
// the clipboard are byte for byte those of the same list with no name marked.
void TestListMenu::usedMarksChangeNoSaveOrCopy() {
    SetScript(true);
    Generate(kClock);
    const auto saveAndCopy = [this](const QString& file) {
        const QString path = home_.filePath(file);
        QFile::remove(path);
        frmMain->SetSaveChooser([path] { return QString(path); });
        QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("BitBtn3")),
                          Qt::LeftButton);
        List()->selectAll();
        QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("BitBtn5")),
                          Qt::LeftButton);
        QTextCursor caret(Line(0));
        List()->setTextCursor(caret);
        return std::pair{ReadFile(path), Clipboard()};
    };
    const auto [plainRtf, plainCopy] = saveAndCopy(QStringLiteral("plain.rtf"));
    Use("mark-as-used", 0);
    Use("mark-as-used", 10);
    QCOMPARE(MarkedAsUsed().size(), 2);
    const auto [markedRtf, markedCopy] = saveAndCopy(QStringLiteral("marked.rtf"));
    frmMain->SetSaveChooser({});
    QVERIFY(plainRtf.startsWith("{\\rtf"));
    QCOMPARE(markedRtf, plainRtf);
    QVERIFY(plainCopy.size() >= 3);
    QCOMPARE(markedCopy, plainCopy);
}

// A link another user planted in a shared sticky folder, at the quorvash folder or at
// used.txt, is not followed (whatever fs.protected_symlinks says), as Save does not follow it;
// the user's own link there is.
void TestListMenu::markAsUsedRefusesAnotherUsersLink_data() {
    QTest::addColumn<QString>("link");   // in the shared folder XDG_DATA_HOME names
    QTest::addColumn<QString>("target"); // in the private folder beside it
    QTest::addColumn<bool>("theirs");
    QTest::addRow("their link at the folder") << "quorvash"
                                              << "private" << true;
    QTest::addRow("their link at used.txt") << "quorvash/used.txt"
                                            << "private/secret.txt" << true;
    QTest::addRow("own link at used.txt") << "quorvash/used.txt"
                                          << "private/secret.txt" << false;
}

void TestListMenu::markAsUsedRefusesAnotherUsersLink() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, theirs);
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
        QSKIP("a link of another user's needs root and runuser (util-linux)");
    }
    QTemporaryDir scratch(QStringLiteral("/tmp/quorvash-used-XXXXXX"));
    QVERIFY(scratch.isValid());
    const QString shared = scratch.filePath(QStringLiteral("shared"));
    const QString secret = QStringLiteral("root's own line\n");
    QVERIFY(SetMode(scratch.path(), 0755));
    QVERIFY(QDir().mkpath(shared) && SetMode(shared, 01777));
    QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("private"))));
    QVERIFY(SetMode(scratch.filePath(QStringLiteral("private")), 0700));
    // Both files a link may lead to: private/used.txt through the folder, private/secret.txt.
    for (const char* file : {"private/used.txt", "private/secret.txt"}) {
        WriteFile(scratch.filePath(QLatin1String(file)), secret.toUtf8());
        QVERIFY(SetMode(scratch.filePath(QLatin1String(file)), 0600));
    }
    if (link.contains(QLatin1Char('/'))) {
        QVERIFY(QDir().mkpath(shared + QStringLiteral("/quorvash")));
        QVERIFY(SetMode(shared + QStringLiteral("/quorvash"), 01777));
    }
    const QString to = scratch.filePath(target);
    const QString at = shared + QLatin1Char('/') + link;
    QVERIFY2(theirs ? PlantLink(to, at) : QFile::link(to, at), "the link cannot be made");
    const TVariable xdg("XDG_DATA_HOME");
    xdg.Set(shared);
    const TErrorDetails sink(errors_, details_);
    Generate(kClock);
    const QString name = Line(0).text();
    Use("mark-as-used", 0);
    const QString used = shared + QStringLiteral("/quorvash/used.txt");
    const QString written = QString::fromUtf8(ReadFile(scratch.filePath(target)));
    if (theirs) {
        QCOMPARE(errors_, QStringList{QStringLiteral("Cannot create file ") + used});
        QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(EACCES))});
        QCOMPARE(written, target == QLatin1String("private") ? QString() : secret);
        QCOMPARE(QString::fromUtf8(ReadFile(scratch.filePath(QStringLiteral("private/used.txt")))),
                 secret);
    } else {
        QCOMPARE(errors_, QStringList{});
        QCOMPARE(written, secret + name + QLatin1Char('\n'));
    }
    QCOMPARE(QString::fromUtf8(ReadFile(scratch.filePath(QStringLiteral("private/secret.txt")))),
             theirs ? secret : secret + name + QLatin1Char('\n'));
    errors_.clear();
    details_.clear();
}

// A full disk leaves used.txt byte for byte as it was (or leaves none where there was none),
// and the box gives the system's reason; Unmark as Used still takes its line out.
void TestListMenu::markAsUsedOnAFullDiskChangesNothing_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("old");
    // One byte short of a whole page: a line fits in part only.
    QByteArray lines;
    while (lines.size() < 4092) {
        lines += "Aelar\n";
    }
    QTest::addColumn<bool>("unmark"); // the name listed: Unmark as Used, which needs no room
    QTest::addRow("the last page nearly full") << true << lines + "Ty\n" << false;
    QTest::addRow("the last line without its line break") << true << lines + "Tyr" << false;
    QTest::addRow("no file yet") << false << QByteArray() << false;
    QTest::addRow("Unmark as Used") << true << "Ery-ili-saera\n" + lines + "Tyr" << true;
}

void TestListMenu::markAsUsedOnAFullDiskChangesNothing() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, old);
    QFETCH(bool, unmark);
    if (::geteuid() != 0) {
        QSKIP("mounting a small tmpfs needs root, or a namespace (see tst_listmenu_full_disk)");
    }
    QTemporaryDir scratch(QStringLiteral("/tmp/quorvash-full-XXXXXX"));
    QVERIFY(scratch.isValid());
    const QByteArray disk = QFile::encodeName(scratch.filePath(QStringLiteral("disk")));
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(disk)));
    if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        QSKIP(qPrintable(QStringLiteral("no tmpfs here: ") + std::strerror(errno)));
    }
    const auto unmount = qScopeGuard([&disk] { ::umount2(disk.constData(), MNT_DETACH); });
    const QString folder = QString::fromLocal8Bit(disk);
    const QString used = folder + QStringLiteral("/quorvash/used.txt");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/quorvash")));
    if (exists) {
        WriteFile(used, old);
    }
    {
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    const TVariable xdg("XDG_DATA_HOME");
    xdg.Set(folder);
    const TErrorDetails sink(errors_, details_);
    Generate(kClock);
    if (unmark) {
        // Taken out in place once no new file can be written beside it.
        Use("unmark-as-used", 0);
        QCOMPARE(errors_, QStringList{});
        QCOMPARE(ReadFile(used), old.mid(old.indexOf('\n') + 1));
        return;
    }
    Use("mark-as-used", 0);
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot write file ") + used});
    QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(ENOSPC))});
    QCOMPARE(QFileInfo::exists(used), exists);
    if (exists) {
        QCOMPARE(ReadFile(used), old);
    }
    errors_.clear();
    details_.clear();
}

// A set's title is someone else's text: the Name Set submenu shows it as plain text, without
// controls, bounded, its direction its own.
void TestListMenu::nameSetTitlesShowAsPlainText_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown"); // the entry's text, && being a plain &
    QTest::addRow("ampersand") << "Salt & Ash"
                               << "Salt && Ash";
    QTest::addRow("tab") << "Runes\tCtrl+Q"
                         << "Runes Ctrl+Q";
    QTest::addRow("escape") << "Dark\x1b[31mRed\x07"
                            << "Dark[31mRed";
    QTest::addRow("override") << QStringLiteral("Hill\u202Esevle") << "Hillsevle";
    QTest::addRow("right to left")
        << QStringLiteral("עמי הים") << QStringLiteral("\u2068עמי הים\u2069");
    QTest::addRow("200,000 characters") << QString(200'000, QLatin1Char('A'))
                                        << QString(59, QLatin1Char('A')) + QStringLiteral("…");
    QTest::addRow("combining marks")
        << QStringLiteral("e\u0301").repeated(100)
        << QStringLiteral("e\u0301").repeated(59) + QStringLiteral("…");
}

void TestListMenu::nameSetTitlesShowAsPlainText() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    const QString file = home_.filePath(QStringLiteral("data/quorvash/sets/zz-title.tsv"));
    const auto remove = qScopeGuard([&file] { QFile::remove(file); });
    WriteFile(file, "# name: " + title.toUtf8() + "\nprefix\t0\tKa\t(A)\nsuffix\t0\t-ra\t(B)\n");
    Generate(kClock);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QMenu* sets = Entry(menu, "name-set")->menu();
    QStringList others;
    for (QAction* action : sets->actions()) {
        if (!action->isSeparator()) {
            others << action->text();
        }
    }
    // The six bundled sets, this one (its name sorts last) and Open Set File….
    QCOMPARE(others.size(), 8);
    QCOMPARE(others[6], shown);
    QVERIFY(sets->sizeHint().width() <= frmMain->screen()->availableGeometry().width());
}

// While the built-in set is in use, the listed set of its name is ticked when its file holds
// exactly the built-in rows (whatever its title), and no other.
void TestListMenu::builtInSetTicksTheFileOfItsRows_data() {
    QTest::addColumn<QString>("file"); // in the user's own sets folder
    QTest::addColumn<bool>("sameRows");
    QTest::addColumn<QString>("ticked");
    QTest::addRow("its rows, another title") << "elvish.tsv" << true << "Elves of my own";
    QTest::addRow("other rows") << "elvish.tsv" << false << "";
    QTest::addRow("its rows, another name") << "elves.tsv" << true << "Elvish";
}

void TestListMenu::builtInSetTicksTheFileOfItsRows() {
    QFETCH(QString, file);
    QFETCH(bool, sameRows);
    QFETCH(QString, ticked);
    const QString path = home_.filePath(QStringLiteral("data/quorvash/sets/") + file);
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });
    quorvash::TElementSet set = quorvash::BuiltInSet();
    if (!sameRows) {
        set.Prefixes.pop_back();
    }
    WriteFile(path, "# name: Elves of my own\n" +
                        QByteArray::fromStdString(quorvash::FormatSetTsv(
                            set, false, {}, quorvash::TSetListing::Everything)));
    quorvash::UseBuiltInSet();
    Generate(kClock);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QStringList checked;
    for (QAction* action : Entry(menu, "name-set")->menu()->actions()) {
        if (action->isChecked()) {
            checked << action->text();
        }
    }
    QCOMPARE(checked, ticked.isEmpty() ? QStringList{} : QStringList{ticked});
}

void TestListMenu::kindAndGenderAsTheToolPrints_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gender");
    for (const char* kind : {"given", "full", "house"}) {
        for (const char* gender : {"any", "f", "m"}) {
            QTest::addRow("%s %s", kind, gender) << kind << gender;
        }
    }
}

// Chosen in the menus, a kind and gender apply from the next Generate; the batch is the tool's,
// the replay command reprints it, Mark as Used writes the whole name.
void TestListMenu::kindAndGenderAsTheToolPrints() {
    QFETCH(QString, kind);
    QFETCH(QString, gender);
    SetScript(true);
    Generate(kClock);
    const QString plain = List()->toPlainText();
    ChooseOptions(kind, gender);
    QCOMPARE(List()->toPlainText(), plain); // the batch shown is not redrawn
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    const QStringList kinds{"given", "full", "house"};
    const QStringList genders{"any", "f", "m"};
    QCOMPARE(Ticked(menu, "name-kind"),
             QStringList{
                 QStringList({"Given Name", "Full Name", "House Name"}).at(kinds.indexOf(kind))});
    QCOMPARE(Ticked(menu, "gender"),
             QStringList{
                 QStringList({"Any Gender", "Feminine", "Masculine"}).at(genders.indexOf(gender))});
    QVERIFY(Entry(menu, "gender")->isEnabled()); // the built-in set is tagged
    menu->close();

    Generate(kClock);
    const QStringList expected = ToolLines(kind, gender);
    QCOMPARE(expected.size(), 5);
    QCOMPARE(ListLines(), expected);
    if (kind == QLatin1String("given") && gender == QLatin1String("any")) {
        // Given names for any gender are the names there always were.
        QCOMPARE(List()->toPlainText(), plain);
    }

    Use("copy-replay-command", 4);
    const QString command = QApplication::clipboard()->text();
    QCOMPARE(
        command,
        QStringLiteral("quorvash-names --at 12:34:56.789") +
            (kind == QLatin1String("given") ? QString() : QStringLiteral(" --kind ") + kind) +
            (gender == QLatin1String("any") ? QString() : QStringLiteral(" --gender ") + gender));
    QCOMPARE(ToolNames(RunInShell(command)), ListNamesWithScript());

    const QString used = home_.filePath(QStringLiteral("data/quorvash/used.txt"));
    QFile::remove(used);
    Use("mark-as-used", 5);
    QCOMPARE(ReadFile(used), Line(4).text().toUtf8() + '\n');
    QVERIFY(kind != QLatin1String("full") || Line(4).text().contains(QLatin1Char(' ')));
    QFile::remove(used);
}

void TestListMenu::newHouseNameAndNewEnding_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("gender");
    QTest::addRow("full, feminine")
        << int(quorvash::TNameKind::Full) << int(quorvash::TGender::Feminine);
    QTest::addRow("full, any") << int(quorvash::TNameKind::Full) << int(quorvash::TGender::Any);
    QTest::addRow("house") << int(quorvash::TNameKind::House) << int(quorvash::TGender::Any);
    QTest::addRow("given, masculine")
        << int(quorvash::TNameKind::Given) << int(quorvash::TGender::Masculine);
}

// New House Name draws only the house anew, New Ending only the given name's ending, New Name
// Here a name of the name's own kind and gender: each one Undo step, and the marks still know
// the name's parts after Undo and Redo, whatever has been chosen since.
void TestListMenu::newHouseNameAndNewEnding() {
    QFETCH(int, kind);
    QFETCH(int, gender);
    const quorvash::TNameOptions options{quorvash::TNameKind(kind), quorvash::TGender(gender)};
    const bool hasGiven = options.Kind != quorvash::TNameKind::House;
    const bool hasHouse = options.Kind != quorvash::TNameKind::Given;
    SetScript(true);
    quorvash::ChooseWindowOptions(options);
    Generate(kClock);
    quorvash::ChooseWindowOptions({}); // later choices leave the names shown as they are
    const quorvash::TNameBatch batch =
        quorvash::GenerateBatch(quorvash::CurrentSet(), kClock, options);
    const quorvash::TNameDraws draws(quorvash::CurrentSet(), options);
    const std::vector<TLine> before = Lines();
    std::vector<TLine> expected = before;
    Expect(expected, 8, batch[2]);
    QCOMPARE(Lines(), expected);

    QMenu* menu = OpenMenu(TWay::RightButton, 8);
    QVERIFY(menu != nullptr);
    QCOMPARE(Entry(menu, "new-house-name")->isEnabled(), hasHouse);
    QCOMPARE(Entry(menu, "new-ending")->isEnabled(), hasGiven);
    menu->close();

    quorvash::TNameEntry rehoused = batch[2];
    if (hasHouse) {
        quorvash::TRandomSource next = quorvash::RandomSource();
        draws.ComposeHouse(next, rehoused);
        Use("new-house-name", 10);
        Expect(expected, 8, rehoused);
        QCOMPARE(Lines(), expected);
        QVERIFY(Lines()[8].text != before[8].text);
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Lines(), before);
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Lines(), expected);
    }
    if (hasGiven) {
        // The ending anew over the rows of the name's gender; the house (the new one) kept.
        quorvash::TRandomSource source;
        source.SetState(kClock);
        quorvash::TNameEntry old;
        quorvash::TFirstElement first;
        for (int i = 0; i < 3; ++i) {
            draws.Compose(source, old, first);
        }
        quorvash::TNameEntry ended = rehoused;
        quorvash::TRandomSource next = quorvash::RandomSource();
        quorvash::ComposeNewEndingFrom(
            next, quorvash::GivenNameRows(quorvash::CurrentSet(), options.Gender), old.Pattern,
            old.NameText.substr(0, first.NameEnd), old.MeaningText.substr(0, first.MeaningEnd),
            ended);
        Use("new-ending", 9);
        const std::vector<TLine> rehousedLines = expected;
        Expect(expected, 8, ended);
        QCOMPARE(Lines(), expected);
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Lines(), rehousedLines);
        QTest::keyClick(frmMain->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Lines(), expected);
    }
    // A new name in the place of the first, of its kind and gender.
    quorvash::TNameEntry fresh;
    quorvash::TRandomSource next = quorvash::RandomSource();
    draws.Compose(next, fresh);
    Use("new-name-here", 0);
    Expect(expected, 0, fresh);
    QCOMPARE(Lines(), expected);
}

// For a set without f or m tags the Gender submenu is greyed and says why; for a tagged set it
// is there to choose.
void TestListMenu::genderGreyedForAnUntaggedSet() {
    const QString reason = QStringLiteral("This set has no feminine or masculine names");
    const QString file = home_.filePath(QStringLiteral("untagged.tsv"));
    WriteFile(file, kUntaggedSet);
    quorvash::ChooseWindowSet(file.toStdString());
    Generate(kClock);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QAction* gender = Entry(menu, "gender");
    QVERIFY(!gender->isEnabled());
    QCOMPARE(gender->toolTip(), reason);
    QCOMPARE(gender->statusTip(), reason);
    QCOMPARE(gender->menu()->accessibleDescription(), reason);
    QVERIFY(Entry(menu, "name-kind")->isEnabled());
    menu->close();

    quorvash::ChooseWindowSet("elvish");
    menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    gender = Entry(menu, "gender");
    QVERIFY(gender->isEnabled());
    QVERIFY(gender->toolTip() != reason);
    QCOMPARE(gender->menu()->accessibleDescription(), QString());
}

// `quorvash --kind full --gender f` starts with those chosen, as main() reads its command line.
void TestListMenu::commandLineChoosesKindAndGender() {
    const char* argv[] = {"quorvash", "-platform", "offscreen", "--kind", "full", "--gender", "f"};
    const quorvash::TCommandLine line = quorvash::ReadCommandLine(7, argv);
    QCOMPARE(int(line.Action), int(quorvash::TStartAction::Run));
    quorvash::ChooseFromCommandLine(line);
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QCOMPARE(Ticked(menu, "name-kind"), QStringList{"Full Name"});
    QCOMPARE(Ticked(menu, "gender"), QStringList{"Feminine"});
    menu->close();
    SetScript(true);
    Generate(kClock);
    QCOMPARE(ListLines(), ToolLines(QStringLiteral("full"), QStringLiteral("f")));
}

void TestListMenu::showPronunciationAsTheToolSaysIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gender");
    QTest::addRow("given, any gender") << "given"
                                       << "any";
    QTest::addRow("full, feminine") << "full"
                                    << "f";
    QTest::addRow("house") << "house"
                           << "any";
}

void TestListMenu::showPronunciationAsTheToolSaysIt() {
    QFETCH(QString, kind);
    QFETCH(QString, gender);
    ChooseOptions(kind, gender);
    // Off by default: the list as it always was.
    Generate(kClock);
    const std::vector<TLine> plain = Lines();
    // Three lines a name, and the empty line the document ends with.
    QCOMPARE(plain.size() % 3, std::size_t(1));
    QMenu* menu = OpenMenu(TWay::RightButton, 0);
    QVERIFY(menu != nullptr);
    QVERIFY(!Entry(menu, "show-pronunciation")->isChecked());
    menu->close();

    Use("show-pronunciation", 0);
    // From the next Generate only.
    QCOMPARE(Lines(), plain);
    Generate(kClock);
    const std::vector<TLine> said = Lines();
    const QStringList says = ToolSays(kind, gender, "say");
    QCOMPARE(said.size(), plain.size() / 3 * 4 + 1);
    QCOMPARE(qsizetype(said.size() / 4), says.size());
    for (std::size_t i = 0, n = 0; i + 3 < said.size(); i += 4, n += 3) {
        // Name and meaning as before, the respelling after the meaning in its face and size.
        QCOMPARE(said[i], plain[n]);
        QCOMPARE(said[i + 1], plain[n + 1]);
        QCOMPARE(said[i + 2].text, says[qsizetype(i / 4)]);
        QCOMPARE(said[i + 2].face, said[i + 1].face);
        QCOMPARE(said[i + 2].points, said[i + 1].points);
        QCOMPARE(said[i + 3].text, QString());
    }
    // Save keeps the line.
    QString path = home_.filePath(QStringLiteral("said-%1.rtf").arg(kind));
    frmMain->SetSaveChooser([&path] { return path; });
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
    frmMain->SetSaveChooser({});
    const QByteArray rtf = ReadFile(path);
    for (const QString& say : says) {
        QVERIFY2(rtf.contains(say.toUtf8()), qPrintable(say));
    }
    // Unticked, the next Generate is the plain list again.
    Use("show-pronunciation", 0);
    Generate(kClock);
    QCOMPARE(Lines(), plain);
}

void TestListMenu::rerollsKeepThePronunciationLine() {
    Use("show-pronunciation", 0);
    const auto off = qScopeGuard([] { Use("show-pronunciation", 0); });
    Generate(kClock);
    const std::vector<TLine> before = Lines();
    // The second name's lines: 4 to 7; New Name Here gives it its own respelling.
    const QString next = NextRespelling({});
    Use("new-name-here", 5);
    std::vector<TLine> after = Lines();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[6].text, next);
    QCOMPARE(after[6].face, before[6].face);
    QVERIFY(after[4].text != before[4].text);
    // New Ending says the kept first element and the new ending: the line stays.
    Use("new-ending", 4);
    after = Lines();
    QCOMPARE(after.size(), before.size());
    QVERIFY(!after[6].text.isEmpty());
    QCOMPARE(after[6].face, before[6].face);
    QCOMPARE(after[8], before[8]);

    // A full name's New House Name keeps the given name's words and says the new house.
    ChooseOptions(QStringLiteral("full"), QStringLiteral("any"));
    Generate(kClock);
    const QString given = Line(2).text().section(QLatin1Char(' '), 0, -2);
    const QString house = NextRespelling({quorvash::TNameKind::House, quorvash::TGender::Any});
    Use("new-house-name", 0);
    QCOMPARE(Line(2).text(), given + QLatin1Char(' ') + house);
}

void TestListMenu::rerollsSayTheNameTheyMake_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gender");
    QTest::addRow("New Name Here") << "new-name-here"
                                   << "given"
                                   << "any";
    QTest::addRow("New Ending, given name") << "new-ending"
                                            << "given"
                                            << "any";
    QTest::addRow("New Ending, full name, feminine") << "new-ending"
                                                     << "full"
                                                     << "f";
    QTest::addRow("New House Name, full name") << "new-house-name"
                                               << "full"
                                               << "any";
    QTest::addRow("New House Name, house") << "new-house-name"
                                           << "house"
                                           << "any";
}

// A reroll that draws again what its name drew makes the same name, which it says as
// quorvash-names says that name of the batch: in its respelling line when the list shows them,
// and through Say Name either way.
void TestListMenu::rerollsSayTheNameTheyMake() {
    QFETCH(QString, what);
    QFETCH(QString, kind);
    QFETCH(QString, gender);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString log = bin.filePath(QStringLiteral("said.log"));
    FakeEspeak(bin.path(), log);
    TVariable path("PATH");
    path.Set(bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    const auto stop = qScopeGuard([&] { StopSaying(log); });
    Generate(kClock); // a list to open the menu on
    ChooseOptions(kind, gender);
    const QStringList says = ToolSays(kind, gender, "say");
    const QStringList phonemes = ToolSays(kind, gender, "phonemes");
    constexpr int kName = 2;
    QVERIFY(phonemes.size() > kName);
    const std::uint32_t state = StateRedrawing(what, quorvash::WindowOptions(), kName);
    QVERIFY(state != 0);
    int runs = 0;
    for (const bool shown : {true, false}) {
        if (shown) {
            Use("show-pronunciation", 0);
        }
        Generate(kClock);
        if (shown) {
            Use("show-pronunciation", 0); // the list keeps its lines
        }
        const int per = shown ? 4 : 3;
        const std::vector<TLine> before = Lines();
        if (shown) {
            QCOMPARE(before[std::size_t(per * kName + 2)].text, says[kName]);
        }
        quorvash::RandomSource().SetState(state);
        Use(what.toLatin1().constData(), per * kName);
        QCOMPARE(Lines(), before);
        Use("say-name", per * kName + 1);
        QCOMPARE(SaidArguments(log, ++runs), "-v en-us [[" + phonemes[kName] + "]]");
    }
}

// A name is said from the set its Generate drew from, whatever set is chosen since, also when
// Undo brings its list back.
void TestListMenu::sayNameFromTheSetOfItsGenerate() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString log = bin.filePath(QStringLiteral("said.log"));
    FakeEspeak(bin.path(), log);
    TVariable path("PATH");
    path.Set(bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    const auto stop = qScopeGuard([&] { StopSaying(log); });
    const QString given = QStringLiteral("given");
    const QString any = QStringLiteral("any");
    const QStringList dwarvish = ToolSays(given, any, "phonemes", QStringLiteral("dwarvish"));
    const QStringList elvish = ToolSays(given, any, "phonemes");
    QVERIFY(dwarvish.size() > 2 && elvish.size() > 2);
    QVERIFY(dwarvish[1] != elvish[1]);

    quorvash::ChooseWindowSet("dwarvish");
    Generate(kClock);
    quorvash::ChooseWindowSet("elvish");
    Use("say-name", 3);
    QCOMPARE(SaidArguments(log, 1), "-v en-us [[" + dwarvish[1] + "]]");
    Generate(kClock);
    Use("say-name", 3);
    QCOMPARE(SaidArguments(log, 2), "-v en-us [[" + elvish[1] + "]]");
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    Use("say-name", 6);
    QCOMPARE(SaidArguments(log, 3), "-v en-us [[" + dwarvish[2] + "]]");
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    Use("say-name", 0);
    QCOMPARE(SaidArguments(log, 4), "-v en-us [[" + elvish[0] + "]]");
}

void TestListMenu::sayNameStartsEspeakAndStopsTheLast() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString log = bin.filePath(QStringLiteral("said.log"));
    FakeEspeak(bin.path(), log);
    TVariable path("PATH");
    path.Set(bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    Generate(kClock);
    const QStringList phonemes =
        ToolSays(QStringLiteral("given"), QStringLiteral("any"), "phonemes");
    QVERIFY(phonemes.size() > 2);

    // From the pointer on the first name, then from the keyboard on the third's meaning.
    Use("say-name", 0);
    QTRY_COMPARE(ReadFile(log).count('\n'), 1);
    Use("say-name", 7, TWay::ShiftF10);
    QTRY_COMPARE(ReadFile(log).count('\n'), 2);
    const QStringList runs = QString::fromUtf8(ReadFile(log)).split('\n', Qt::SkipEmptyParts);
    const qint64 first = runs[0].section(' ', 0, 0).toLongLong();
    const qint64 second = runs[1].section(' ', 0, 0).toLongLong();
    QCOMPARE(runs[0].section(' ', 1), "-v en-us [[" + phonemes[0] + "]]");
    QCOMPARE(runs[1].section(' ', 1), "-v en-us [[" + phonemes[2] + "]]");
    // The second Say stopped the first; the second still speaks while the window goes on.
    QTRY_VERIFY(!Running(first));
    QVERIFY(Running(second));
    ::kill(static_cast<pid_t>(second), SIGKILL);
    QTRY_VERIFY(!Running(second));

    // A failure of espeak-ng shows in the error box with what it said.
    WriteFile(bin.filePath(QStringLiteral("espeak-ng")),
              "#!/bin/sh\necho 'some noise' >&2\necho 'cannot open audio device' >&2\nexit 1\n");
    Use("say-name", 0);
    QTRY_COMPARE(errors_.size(), 1);
    QCOMPARE(errors_.front(), QStringLiteral("espeak-ng could not say \u201c%1\u201d: "
                                             "cannot open audio device")
                                  .arg(Line(0).text()));
    errors_.clear();

    // The real program makes a sound of the same argument.
    const QString wav = bin.filePath(QStringLiteral("said.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("/usr/bin/espeak-ng"),
                 {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), wav,
                  runs[0].section(' ', 3)});
    QVERIFY(espeak.waitForFinished(30'000));
    QCOMPARE(espeak.exitCode(), 0);
    const QByteArray sound = ReadFile(wav);
    QVERIFY(sound.startsWith("RIFF"));
    QVERIFY(sound.size() > 44 + 1000);
    int loudest = 0;
    for (qsizetype i = 44; i + 1 < sound.size(); i += 2) {
        const auto sample = static_cast<qint16>(static_cast<quint8>(sound[i]) |
                                                (static_cast<quint8>(sound[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(int(sample)));
    }
    QVERIFY2(loudest > 1000, qPrintable(QString::number(loudest)));
}

void TestListMenu::sayNameGreyed_data() {
    QTest::addColumn<QString>("why");
    QTest::addRow("espeak-ng not on PATH") << "no-program";
    QTest::addRow("a set without says") << "no-says";
    QTest::addRow("a line no Generate made") << "typed";
}

void TestListMenu::sayNameGreyed() {
    QFETCH(QString, why);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    TVariable path("PATH");
    if (why == QLatin1String("no-program")) {
        path.Set(empty.path());
    } else if (why == QLatin1String("no-says")) {
        const QString file = home_.filePath(QStringLiteral("untagged.tsv"));
        WriteFile(file, kUntaggedSet);
        quorvash::ChooseWindowSet(file.toStdString());
    }
    Generate(kClock);
    int line = 0;
    if (why == QLatin1String("typed")) {
        QTextCursor end(List()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("typed by hand"));
        line = List()->document()->blockCount() - 1;
    }
    QMenu* menu = OpenMenu(TWay::RightButton, line);
    QVERIFY(menu != nullptr);
    QAction* say = Entry(menu, "say-name");
    QVERIFY(say != nullptr);
    QVERIFY(!say->isEnabled());
    const QString reason = QStringLiteral("Needs the espeak-ng program (Debian package espeak-ng)");
    if (why == QLatin1String("no-program")) {
        QCOMPARE(say->toolTip(), reason);
        QCOMPARE(say->statusTip(), reason);
        QCOMPARE(say->whatsThis(), reason);
    } else {
        QVERIFY(say->toolTip() != reason);
        // A name of the list with says can be said.
        QVERIFY(Entry(menu, "copy-name")->isEnabled() == (why != QLatin1String("typed")));
    }
}

QTEST_MAIN(TestListMenu)
#include "tst_listmenu.moc"
