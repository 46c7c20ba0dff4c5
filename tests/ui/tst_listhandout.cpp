// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "../common/ListWindow.h"
#include "../common/PdfText.h"
#include "../common/RunProgram.h"
#include "../common/TestFiles.h"
#include "document/Fonts.h"
#include "generator/ElementSet.h"
#include "generator/RandomSource.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/HandoutEntries.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <sys/stat.h>

namespace {

using quorvash::test::Generate;
using quorvash::test::List;
using quorvash::test::SetScript;
using quorvash::test::TopEntry;
using quorvash::test::TVariable;

// Opens the list's menu with Shift+F10, the caret on `line`.
QMenu* OpenMenu(int line) {
    // The caret goes first, as the menu is asked for by keyboard and belongs to the line the caret
    // is on. Focus follows, so that the key sent to the window reaches the list.
    List()->setTextCursor(QTextCursor(List()->document()->findBlockByNumber(line)));
    List()->setFocus();
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    // A submenu under the pointer may have opened over it: the list's menu is its owner.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    while (menu != nullptr && qobject_cast<QMenu*>(menu->parentWidget()) != nullptr) {
        menu = qobject_cast<QMenu*>(menu->parentWidget());
    }
    return menu;
}

// Whether the entry is there and enabled, the menu opened on `line`.
bool Enabled(const char* id, int line = 0) {
    QMenu* menu = OpenMenu(line);
    // A menu that did not open and an entry that is not in it both give false, the same as a
    // greyed entry.
    const QAction* action = menu != nullptr ? TopEntry(menu, id) : nullptr;
    const bool enabled = action != nullptr && action->isEnabled();
    if (menu != nullptr) {
        // OpenMenu looks for the active popup, so a menu left open here could be taken for the
        // next one.
        menu->close();
    }
    return enabled;
}

// Opens the menu on `line` and has UseEntry work the entry `id`, found with TopEntry, the same
// lookup Enabled uses.
void Use(const char* id, int line = 0) {
    quorvash::test::UseEntry(OpenMenu(line), id, TopEntry);
}

// Brings the checkable entry to `on` whatever its state was. Triggering flips it, so it is
// triggered only when the two differ, and a second call with the same value changes nothing. A
// failed QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// runs on.
void SetShowPronunciation(bool on) {
    QMenu* menu = OpenMenu(0);
    QVERIFY(menu != nullptr);
    QAction* show = TopEntry(menu, "show-pronunciation");
    QVERIFY(show != nullptr);
    if (show->isChecked() != on) {
        show->trigger();
    }
    // Triggering an action from code leaves its menu open, so it is closed here in both cases.
    menu->close();
}

// quorvash-names' batch at kClock as text, its columns joined by one space: what Copy Names
// as Text gives for the list, script or not.
QStringList ToolLines(const QStringList& options) {
    const QString out =
        RunProgram(QStringLiteral(QUORVASH_NAMES), QStringList{"--at", "12:34:56.789"} + options);
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Two or more spaces in a row become one, so "Kor   (Rock)" reads "Kor (Rock)". Single
        // spaces inside a name stay as they are.
        lines << QString(line).replace(QRegularExpression(QStringLiteral("  +")),
                                       QStringLiteral(" "));
    }
    return lines;
}

// The clipboard's formats and, when it holds text/plain alone, its bytes.
QString ClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Text with a second format beside it counts as wrong too. The marker returned then matches no
    // expected text, and the failed comparison prints the formats that were found.
    if (data->formats() != QStringList{QStringLiteral("text/plain")}) {
        return QStringLiteral("<formats: %1>").arg(data->formats().join(QLatin1Char(' ')));
    }
    return QString::fromUtf8(data->data(QStringLiteral("text/plain")));
}

// The words of the list's lines as it reads, in order.
QStringList ListWords() {
    return List()->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")),
                                       Qt::SkipEmptyParts);
}

// Keeps the texts in the order they were read and drops each word's page and box, which
// saveHandout checks apart.
QStringList Words(const TPdfWords& read) {
    QStringList words;
    for (const TPdfWord& word : read.words) {
        words << word.text;
    }
    return words;
}

// The PDF's words with each one that a line broke after its hyphen joined to the rest, where
// `wanted` has the two as one word.
QStringList Rejoined(const QStringList& words, const QStringList& wanted) {
    QStringList joined;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // joined.size() is the index of the wanted word now due. With "Moon-" and "Singers" read
        // and "Moon-Singers" due, the two become one; a word that really ends in a hyphen stays
        // alone. Past the end of `wanted`, value() gives an empty string, which matches nothing.
        if (word.endsWith(QLatin1Char('-')) && i + 1 < words.size() &&
            wanted.value(joined.size()) == word + words[i + 1]) {
            // The extra step over i skips the second half, which is already used.
            joined << word + words[++i];
        } else {
            joined << word;
        }
    }
    return joined;
}

// The user's edits: a heading typed above the list, words added to the second name, the third
// name line split in two, a note on a line of its own under the fourth name's meanings, the
// fifth name's meanings deleted. Three lines a name (no script line).
void EditTheList() {
    QTextDocument& document = *List()->document();
    const auto at = [&](int line) { return QTextCursor(document.findBlockByNumber(line)); };
    QTextCursor second = at(3);
    second.movePosition(QTextCursor::EndOfBlock);
    second.insertText(QStringLiteral(" the Bold"));
    QTextCursor fifth = at(13);
    fifth.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    fifth.removeSelectedText();
    QTextCursor fourth = at(10);
    fourth.movePosition(QTextCursor::EndOfBlock);
    // The leading newline starts a new line for the note. The tab, the escape character and the
    // right-to-left override U+202E are there to show what the copy and the PDF do with pasted
    // controls.
    fourth.insertText(QStringLiteral("\ninnkeeper, \t\x1b[31mred\u202e"));
    QTextCursor third = at(6);
    // The split comes after three characters: "Caelith" would become "Cae" and "lith" on two
    // lines.
    third.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    third.insertBlock();
    QTextCursor top = at(0);
    top.insertText(QStringLiteral("Tonight's NPCs\n"));
}

} // namespace

// Qt Test calls initTestCase and cleanupTestCase once, and init and cleanup around each test and
// each data row. The error sink set at the start fills errors_ and details_ throughout, and
// cleanup fails a test that leaves anything in errors_. A test that provokes an error must check
// it and clear it itself.
class TestListHandout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void greyedWithoutGeneratedNames();
    void copyNamesAsText_data();
    void copyNamesAsText();
    void copyNamesAsTextAfterEdits();
    void copyNamesAsTextOnX11();
    void saveHandout_data();
    void saveHandout();
    void saveHandoutThroughItsDialog();
    void saveHandoutFailures();
    void hostileSetTitle();

private:
    // Holds the data folders, the PDFs and the other files the tests write, and is removed with
    // this object.
    QTemporaryDir home_;
    // The messages and, at the same index in details_, the detail reported with each.
    QStringList errors_;
    QStringList details_;
};

// Runs once, before the first test. The data folders are redirected, the fonts set up and the
// error sink installed before the main window is shown, so that the window starts with all three
// in place.
void TestListHandout::initTestCase() {
    QVERIFY(home_.isValid());
    quorvash::test::UseOwnDataFolders(home_);
    // Never the machine's own paper settings.
    qputenv("PAPERCONF", home_.filePath(QStringLiteral("no-papersize")).toUtf8());
    qunsetenv("PAPERSIZE");
    // LC_ALL outranks LC_PAPER, which saveHandout sets row by row, so it must not be set.
    qunsetenv("LC_ALL");
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    quorvash::document::SetUpFonts();
    quorvash::document::RegisterScriptFont();
    quorvash::platform::SetErrorDetailSink([this](const QString& message, const QString& detail) {
        errors_.append(message);
        details_.append(detail);
    });
    QVERIFY(quorvash::test::ShowMainWindow());
}

// The forms go first, while the sink still takes what they may report. The sink holds a pointer to
// this object, so it is emptied afterwards.
void TestListHandout::cleanupTestCase() {
    DestroyForms();
    quorvash::platform::SetErrorDetailSink({});
    quorvash::RandomSource().SetClock({});
}

// Gives each test and row the same start: no errors noted, the main window active to take keys,
// and the window's choices reset. With an empty chooser the program asks through its own file
// dialog, which saveHandoutThroughItsDialog relies on.
void TestListHandout::init() {
    errors_.clear();
    details_.clear();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    quorvash::test::ResetWindowChoices();
    quorvash::ui::SetHandoutChooser({});
}

// Menus left by a failed test are closed first, since SetShowPronunciation opens one of its own.
// Pending events run before the check, so that an error reported late still counts against the
// test that caused it.
void TestListHandout::cleanup() {
    quorvash::test::CloseMenus();
    SetShowPronunciation(false);
    QCoreApplication::processEvents();
    QCOMPARE(errors_, QStringList{});
}

void TestListHandout::greyedWithoutGeneratedNames() {
    List()->clear();
    QVERIFY(!Enabled("save-handout"));
    QVERIFY(!Enabled("copy-names-as-text"));
    // Text in the list is not enough to enable the entries: it takes names that Generate put
    // there.
    QTest::keyClicks(List(), QStringLiteral("A name of my own"));
    QVERIFY(!Enabled("save-handout"));
    QVERIFY(!Enabled("copy-names-as-text"));
    Generate();
    // For the whole list: from any line, the gap after a name and a line typed in too.
    List()->moveCursor(QTextCursor::End);
    QTest::keyClicks(List(), QStringLiteral("a note"));
    for (const int line : {0, 1, 2, 15}) {
        QVERIFY2(Enabled("save-handout", line), qPrintable(QString::number(line)));
        QVERIFY2(Enabled("copy-names-as-text", line), qPrintable(QString::number(line)));
    }
}

void TestListHandout::copyNamesAsText_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<bool>("say");
    QTest::addColumn<QString>("kind");
    // Four rows cover each mix of script and pronunciation for given names. The kind is also the
    // very word passed to the program's --kind.
    for (const bool script : {false, true}) {
        for (const bool say : {false, true}) {
            QTest::addRow("%s, %s", script ? "script" : "no script", say ? "say" : "no say")
                << script << say << "given";
        }
    }
    QTest::addRow("full names, script and say") << true << true << "full";
    QTest::addRow("houses") << false << false << "house";
}

void TestListHandout::copyNamesAsText() {
    QFETCH(bool, script);
    QFETCH(bool, say);
    QFETCH(QString, kind);
    SetScript(script);
    SetShowPronunciation(say);
    // A kind other than "full" or "house" falls through to Given.
    quorvash::ChooseWindowOptions({kind == QLatin1String("full")    ? quorvash::TNameKind::Full
                                   : kind == QLatin1String("house") ? quorvash::TNameKind::House
                                                                    : quorvash::TNameKind::Given,
                                   quorvash::TGender::Any});
    Generate();
    // A known text goes in first, so an entry that copies nothing leaves "before" and fails,
    // instead of passing on an earlier row's result.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Use("copy-names-as-text", 1);
    // The options mirror the window's kind and pronunciation. The script setting is not passed on,
    // since it must make no difference to the text.
    QStringList options{"--kind", kind};
    if (say) {
        options << "--say";
    }
    const QStringList expected = ToolLines(options);
    // Guards the comparison below: a program that failed to run would give no lines to compare
    // with.
    QCOMPARE(expected.size(), 5);
    // Joining with newlines also fixes that no newline follows the last name.
    QCOMPARE(ClipboardText(), expected.join(QLatin1Char('\n')));
}

void TestListHandout::copyNamesAsTextAfterEdits() {
    Generate();
    EditTheList();
    Use("copy-names-as-text", 1);
    QStringList expected = ToolLines({});
    // "Name meaning" lines: the name is what comes before the first " (".
    const auto split = [](const QString& line) {
        // "Kor (Rock)" splits into "Kor" and "(Rock)": the space goes and the bracket stays with
        // the meanings.
        const qsizetype at = line.indexOf(QStringLiteral(" ("));
        return std::pair{line.left(at), line.mid(at + 1)};
    };
    const auto [second, secondMeaning] = split(expected[1]);
    // Words added to the name line come before the meanings: "Kor (Rock)" turns into "Kor the Bold
    // (Rock)".
    expected[1] = second + QStringLiteral(" the Bold ") + secondMeaning;
    const auto [third, thirdMeaning] = split(expected[2]);
    // A name split over two lines is still one line of the copy, with a space where the break was.
    expected[2] = third.left(3) + QLatin1Char(' ') + third.mid(3) + QLatin1Char(' ') + thirdMeaning;
    // The note joins its name's line. The tab, the escape character and the override are gone,
    // while "[31m", now ordinary characters, remains.
    expected[3] += QStringLiteral(" innkeeper, [31mred");
    // With its meanings deleted the name stands alone, without a space after it.
    expected[4] = split(expected[4]).first;
    expected.prepend(QStringLiteral("Tonight's NPCs"));
    QCOMPARE(ClipboardText(), expected.join(QLatin1Char('\n')));
}

// What another program on the X server reads: xclip, while this one answers its requests.
void TestListHandout::copyNamesAsTextOnX11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("needs an X server: run as tst_listhandout_x11");
    }
    SetScript(true);
    Generate();
    Use("copy-names-as-text", 1);
    const auto read = [](const QString& target) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard"), QStringLiteral("-t"), target});
        // The wait keeps this program's event loop running, because xclip gets its data from this
        // very process. A blocking waitForFinished() would leave the request unanswered until it
        // timed out.
        if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 20'000)) {
            xclip.kill();
            xclip.waitForFinished();
            return QByteArray("<xclip did not end>");
        }
        // Error output is added to the result, so a complaint from xclip shows up in the failed
        // check.
        return xclip.readAllStandardOutput() + xclip.readAllStandardError();
    };
    QStringList targets = QString::fromLatin1(read(QStringLiteral("TARGETS")))
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The selection's own targets aside, only forms of plain text: no rich text to bring the
    // script face into a chat.
    for (const char* own : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"}) {
        targets.removeAll(QLatin1String(own));
    }
    QVERIFY2(!targets.isEmpty(), "no targets");
    const QStringList plain{"UTF8_STRING", "TEXT", "STRING", "COMPOUND_TEXT"};
    for (const QString& target : targets) {
        const bool text = target.startsWith(QLatin1String("text/plain")) || plain.contains(target);
        QVERIFY2(text, qPrintable(target));
    }
    // The script is on in the window, yet the text equals the program's plain batch.
    QCOMPARE(QString::fromUtf8(read(QStringLiteral("UTF8_STRING"))),
             ToolLines({"--kind", "given"}).join(QLatin1Char('\n')));
}

void TestListHandout::saveHandout_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<bool>("say");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("pageSize");
    // 0: as generated; 1: EditTheList; 2: the first name typed over with 200 characters.
    QTest::addColumn<int>("edited");
    // A4 is 210 x 297 mm, which at 72 points to 25.4 mm rounds to 595 x 842. Letter is 8.5 x 11
    // inches, exactly 612 x 792.
    const QString a4 = QStringLiteral("595 x 842 pts (A4)");
    const QString letter = QStringLiteral("612 x 792 pts (letter)");
    QTest::addRow("names alone, Germany") << false << false << QByteArray("de_DE.UTF-8") << a4 << 0;
    QTest::addRow("script and say, United States")
        << true << true << QByteArray("en_US.UTF-8") << letter << 0;
    QTest::addRow("script, Canada") << true << false << QByteArray("en_CA.UTF-8") << letter << 0;
    QTest::addRow("edited, C") << false << true << QByteArray("C.UTF-8") << a4 << 1;
    QTest::addRow("a name of 200 characters") << true << false << QByteArray("C.UTF-8") << a4 << 2;
}

void TestListHandout::saveHandout() {
    QFETCH(bool, script);
    QFETCH(bool, say);
    QFETCH(QByteArray, locale);
    QFETCH(QString, pageSize);
    QFETCH(int, edited);
    // This locale alone decides the paper, since initTestCase unset PAPERSIZE and LC_ALL and
    // pointed PAPERCONF at a file that is not there.
    const TVariable paper("LC_PAPER", locale);
    SetScript(script);
    SetShowPronunciation(say);
    Generate();
    if (edited == 1) {
        EditTheList();
    } else if (edited == 2) {
        QTextCursor name(List()->document()->begin());
        name.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        // Long enough to need several lines on the page, with hyphens where a line may break;
        // Rejoined puts such words together again.
        name.insertText(QStringLiteral("Ery-ili-saera the Far-Traveller of the Northern Reaches "
                                       "and Keeper of the Seventh Gate, Warden of Silverwood, "
                                       "Friend of the Moon-Singers and Last Heir of the House "
                                       "of Caelithros, Bearer of the Evening Star")
                            .left(200));
        QCOMPARE(List()->document()->begin().text().size(), 200);
    }
    const QString path = home_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QString offered;
    // Answers in place of the file dialog and notes the name suggested. It refers to this test's
    // locals, and init() takes it out before the next test.
    quorvash::ui::SetHandoutChooser([&](const QString& suggested) {
        offered = suggested;
        return QString(path);
    });
    // Compared as HTML, so that a change of formatting made by saving would show as well as a
    // change of text.
    const QString listBefore = List()->toHtml();
    Use("save-handout", 2);
    QCOMPARE(offered, QStringLiteral("Elvish handout.pdf"));
    QCOMPARE(List()->toHtml(), listBefore);

    const QMap<QString, QString> info = PdfInfo(path);
    QCOMPARE(info.value(QStringLiteral("error")), QString());
    QCOMPARE(info.value(QStringLiteral("Page size")), pageSize);
    QCOMPARE(info.value(QStringLiteral("Title")), QStringLiteral("Elvish"));
    // The title, then the list's lines as they read, each word once, in order; pasted
    // controls left out.
    QStringList expected = QStringList{"Elvish"} + ListWords();
    // The controls go after the split into words, so the tab has already served as a separator and
    // the escape character and override merely drop out of "[31mred".
    expected.replaceInStrings(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x{202e}]")),
                              QString());
    const TPdfWords read = ReadPdfWords(path);
    QCOMPARE(Rejoined(Words(read), expected), expected);
    // 20 mm in points, about 56.7.
    constexpr double kMargin = 20 * 72 / 25.4;
    for (const TPdfWord& word : read.words) {
        const QSizeF page = read.pages.at(static_cast<std::size_t>(word.page));
        // The area inside the margins, widened by half a point on each side for rounding: it
        // starts 0.5 earlier and is 1 larger. On a page 595 wide it runs from about 56.2 to 538.8,
        // and each word's whole box must lie within.
        QVERIFY2(QRectF(kMargin - 0.5, kMargin - 0.5, page.width() - 2 * kMargin + 1,
                        page.height() - 2 * kMargin + 1)
                     .contains(word.box),
                 qPrintable(word.text));
    }
    // Checked both ways: each face must be in the PDF when its lines are shown and absent when
    // they are not.
    QCOMPARE(PdfFonts(path).contains(QStringLiteral("Espruar-Regular")), script);
    QCOMPARE(PdfFonts(path).contains(QStringLiteral("ComicNeue-Italic")), say);
}

void TestListHandout::saveHandoutThroughItsDialog() {
    Generate();
    const QString folder = home_.filePath(QStringLiteral("dialog"));
    QVERIFY(QDir().mkpath(folder));
    const QString typed = folder + QStringLiteral("/for the table");
    QString shownName;
    QStringList filters;
    QString title;
    QTimer poll;
    // Use() does not return while the modal dialog is open, so the answer has to come from a timer
    // running in the dialog's own event loop. Ticks before the dialog is up find no name field and
    // do nothing.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog != nullptr
                         ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                         : nullptr;
        if (name != nullptr) {
            // Only the first tick sees the suggested name; later ones would read back the text
            // typed below.
            if (shownName.isEmpty()) {
                shownName = name->text();
            }
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            name->setText(typed);
            // Posted, not sent, so this function has returned before the key closes the dialog.
            // The event queue takes ownership of the event, which is why it is made with new.
            QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}));
        }
    });
    poll.start(50);
    Use("save-handout");
    poll.stop();
    QCOMPARE(shownName, QStringLiteral("Elvish handout.pdf"));
    QCOMPARE(filters, QStringList{QStringLiteral("PDF Files (*.pdf)")});
    QCOMPARE(title, QStringLiteral("Save Handout"));
    // ".pdf" added to a bare name.
    QCOMPARE(PdfInfo(typed + QStringLiteral(".pdf")).value(QStringLiteral("Title")),
             QStringLiteral("Elvish"));
}

void TestListHandout::saveHandoutFailures() {
    Generate();
    bool asked = false;
    QString answer;
    // Both locals are held by reference, so changing `answer` or `asked` below needs no new
    // chooser. The empty `answer` it starts with stands for a cancelled dialog.
    quorvash::ui::SetHandoutChooser([&](const QString&) {
        asked = true;
        return answer;
    });
    // Cancelled: nothing written, nothing said.
    Use("save-handout");
    QVERIFY(asked);
    QCOMPARE(errors_, QStringList{});

    // The folder does not exist, so the file cannot be created. The message names the path and the
    // detail gives the system's reason.
    answer = home_.filePath(QStringLiteral("no such folder/handout.pdf"));
    Use("save-handout");
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot create file ") + answer});
    QCOMPARE(details_, QStringList{QStringLiteral("No such file or directory")});
    // The next check compares the whole list of errors, so the expected ones are removed first.
    errors_.clear();
    details_.clear();

    // An unfit papersize file stops it before a file is asked for.
    const QString fifo = home_.filePath(QStringLiteral("papersize-pipe"));
    // A named pipe exists as a path but is no regular file, and opening one to read would normally
    // wait for a writer.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const TVariable conf("PAPERCONF", QFile::encodeName(fifo));
    // Still true from the saves above; it has to be false for the check that no file was asked
    // for.
    asked = false;
    Use("save-handout");
    QVERIFY(!asked);
    QCOMPARE(errors_, QStringList{QStringLiteral("Cannot choose the handout's paper")});
    // Expected, so it is cleared before cleanup() demands an empty list.
    errors_.clear();
}

void TestListHandout::hostileSetTitle() {
    const QString set = home_.filePath(QStringLiteral("hostile.tsv"));
    // Path steps, markup, an entity, characters that file names on some systems forbid, and, as
    // the UTF-8 bytes e2 80 ae, the override U+202E.
    const QByteArray title = "../../x/<b>Bold</b> &amp; \\ :*?\" \xe2\x80\xae evil | end";
    WriteFile(set, "# name: " + title +
                       "\nprefix\t0\tKor\t(Rock)\nprefix\t1\tVa\t(River)\n"
                       "suffix\t0\tdun\t(Hill)\nsuffix\t1\tmir\t(Sea)\n");
    quorvash::ChooseWindowSet(set.toStdString());
    // The set keeps its title unchanged; the file name and the PDF each adapt it for their own
    // use, as checked below.
    QCOMPARE(quorvash::CurrentSet().Title, title.toStdString());
    Generate();
    const QString path = home_.filePath(QStringLiteral("hostile.pdf"));
    QString offered;
    quorvash::ui::SetHandoutChooser([&](const QString& suggested) {
        offered = suggested;
        return QString(path);
    });
    // The suggested name loses its leading dots, and each slash, angle bracket, backslash, colon,
    // asterisk, question mark, quote and bar becomes a hyphen. So "../../x/<b>" gives "-..-x--b-".
    // The override goes and leaves one space.
    Use("save-handout");
    // No leading dot, no slash or other character a file name elsewhere refuses.
    QCOMPARE(offered, QStringLiteral("-..-x--b-Bold--b- &amp; - ---- evil - end handout.pdf"));
    // In the PDF only the override is dropped and the two spaces around it become one. Tags and
    // "&amp;" stay as typed, so the title must be handled as plain text and not as markup.
    const QString plain = QStringLiteral("../../x/<b>Bold</b> &amp; \\ :*?\" evil | end");
    QCOMPARE(PdfInfo(path).value(QStringLiteral("Title")), plain);
    const QStringList words = Words(ReadPdfWords(path));
    const QStringList titleWords = plain.split(QLatin1Char(' '));
    // The title's words come first on the page, tags included, and the first name follows
    // directly.
    QCOMPARE(words.mid(0, titleWords.size()), titleWords);
    QCOMPARE(words.value(titleWords.size()), List()->document()->begin().text());
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included below it.
QTEST_MAIN(TestListHandout)
#include "tst_listhandout.moc"
