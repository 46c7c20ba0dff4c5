// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Documents.h"
#include "document/Fonts.h"
#include "document/NameList.h"
#include "generator/NameComposer.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <array>
#include <utility>
#include <vector>

using quorvash::document::FormatPoints;

namespace {

constexpr std::uint32_t kClock = 45'296'789; // 12:34:56.789 UTC

using quorvash::test::TLine;

QString Face(const QTextCharFormat& format) {
    return format.fontFamilies().toStringList().value(0);
}

// The list as lines: every block's text with the face and size it carries (an empty line's
// only in the block's own char format). The last block, the empty one after the final line
// break, is where the next line would go and is returned separately.
std::vector<TLine> Lines(const QTextDocument& document, TLine* insertionPoint = nullptr) {
    std::vector<TLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCharFormat format = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat fragment = it.fragment().charFormat();
            if (it == block.begin()) {
                format = fragment;
            } else if (Face(fragment) != Face(format) ||
                       fragment.fontPointSize() != format.fontPointSize()) {
                format = QTextCharFormat(); // mixed attributes within one line: no match
            }
        }
        lines.push_back({block.text(), Face(format), FormatPoints(format)});
    }
    if (insertionPoint != nullptr && !lines.empty()) {
        *insertionPoint = lines.back();
    }
    if (!lines.empty() && lines.back().text.isEmpty()) {
        lines.pop_back();
    }
    return lines;
}

struct TSizes {
    int name, script, meaning;
};

// The sizes the pixel/point rule gives the five names of a batch, worked out by hand.
std::array<TSizes, 5> ExpectedSizes(int dpi) {
    switch (dpi) {
    case 96:
        return {{{12, 20, 9}, {13, 20, 9}, {13, 20, 9}, {13, 20, 9}, {13, 20, 9}}};
    case 120:
        return {{{10, 16, 7}, {10, 16, 7}, {10, 16, 7}, {10, 16, 7}, {10, 16, 7}}};
    case 144: // halves away from zero make every name one point larger than the one before
        return {{{9, 14, 7}, {10, 15, 8}, {11, 16, 9}, {12, 17, 10}, {13, 18, 11}}};
    default:
        return {};
    }
}

int DefaultPoints(int dpi) {
    return dpi == 96 ? 8 : dpi == 120 ? 7 : dpi == 144 ? 6 : 0;
}

std::vector<TLine> ExpectedLines(std::uint32_t clock, bool script, int dpi) {
    quorvash::TRandomSource source;
    source.SetState(clock);
    const auto sizes = ExpectedSizes(dpi);
    const QString list = QStringLiteral("Comic Sans MS");
    std::vector<TLine> lines;
    for (const TSizes& size : sizes) {
        quorvash::TNameEntry entry;
        quorvash::ComposeName(source, entry);
        lines.push_back({QString::fromStdString(entry.NameText), list, size.name});
        if (script) {
            lines.push_back(
                {QString::fromStdString(entry.ScriptText), QStringLiteral("Espruar"), size.script});
        }
        lines.push_back({QString::fromStdString(entry.MeaningText), list, size.meaning});
        lines.push_back({QString(), list, size.meaning});
    }
    return lines;
}

template <class T> T* Control(const char* name) {
    T* control = frmMain->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

QTextEdit* List() {
    return Control<QTextEdit>("RichEdit1");
}

void SetClock(std::uint32_t ms) {
    quorvash::RandomSource().SetClock([ms] { return ms; });
}

void Generate() {
    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
}

// A key pressed in the window with the list focused, through the window system's path, where
// shortcuts of the window would see it first.
void ListKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(frmMain->windowHandle(), key, modifiers);
}

void Undo() {
    ListKey(Qt::Key_Z, Qt::ControlModifier);
}

// Both redo keys, in turn.
void Redo(int i) {
    if (i % 2 == 0) {
        ListKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        ListKey(Qt::Key_Y, Qt::ControlModifier);
    }
}

bool FocusList() {
    frmMain->activateWindow();
    if (!QTest::qWaitForWindowActive(frmMain)) {
        return false;
    }
    List()->setFocus();
    return QTest::qWaitFor([] { return List()->hasFocus(); });
}

// The list's whole state as the user sees it: every line with its face and size, and the
// insertion point's.
std::vector<TLine> State() {
    TLine insertionPoint;
    std::vector<TLine> lines = Lines(*List()->document(), &insertionPoint);
    lines.push_back(insertionPoint);
    return lines;
}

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

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listIsEmptyAfterStart();
    void batchLayout_data();
    void batchLayout();
    void toggleChangesOnlyLaterBatches();
    void typedTextIsGoneAfterGenerate();
    void undoRedoWalksTheHistory_data();
    void undoRedoWalksTheHistory();
    void editAfterUndoDropsRedo();
    void undoOverASelectionRestoresExactly_data();
    void undoOverASelectionRestoresExactly();
    void generateAfterUndoDropsRedo();
    void contextMenuUndoRedo();
    void historyKeepsTheLastHundred();
    void lineTextIsNotMarkup();
    void lineThatCannotBePlacedIsAnError();
    void tabTypesATab();
    void selectionHiddenWithoutFocus();
    void controls_data();
    void controls();
    void tabOrder();
    void window();
    void buttonPicturesAreTheirFiles();
    void fonts();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    int dpi_ = 0;
    QStringList errors_;
};

void TestMainWindow::initTestCase() {
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    quorvash::document::SetUpFonts();
    quorvash::platform::SetErrorSink([this](const QString& m) { errors_.append(m); });
    CreateForms();
    QVERIFY(frmMain != nullptr);
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    dpi_ = List()->logicalDpiY();
    // Runs at other densities are asked for through QT_FONT_DPI; make sure they got one.
    const int asked = qEnvironmentVariableIntValue("QT_FONT_DPI");
    QCOMPARE(dpi_, asked != 0 ? asked : 96);
    if (DefaultPoints(dpi_) == 0) {
        QFAIL("no expected sizes for this dpi");
    }
}

void TestMainWindow::cleanupTestCase() {
    DestroyForms();
    quorvash::platform::SetErrorSink({});
    quorvash::RandomSource().SetClock({});
}

void TestMainWindow::init() {
    errors_.clear();
    SetClock(kClock);
    Control<QCheckBox>("chkEspruar")->setChecked(false);
}

void TestMainWindow::cleanup() {
    QCOMPARE(errors_, QStringList{});
}

void TestMainWindow::listIsEmptyAfterStart() {
    // Runs first: nothing has touched the list since FormCreate.
    QVERIFY(List()->document()->isEmpty());
    QCOMPARE(List()->document()->blockCount(), 1);
    const QTextCharFormat format = List()->currentCharFormat();
    QCOMPARE(Face(format), QStringLiteral("Comic Sans MS"));
    QCOMPARE(FormatPoints(format), DefaultPoints(dpi_));
    QVERIFY(!Control<QCheckBox>("chkEspruar")->isChecked());
}

void TestMainWindow::batchLayout_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("nonEmpty");
    QTest::addRow("box clear: name, meaning, empty line") << false << 10;
    QTest::addRow("box ticked: name, script, meaning, empty line") << true << 15;
}

void TestMainWindow::batchLayout() {
    QFETCH(bool, ticked);
    QFETCH(int, nonEmpty);
    Control<QCheckBox>("chkEspruar")->setChecked(ticked);
    // Two presses: the second starts again from the default attributes, not from the first's.
    for (const std::uint32_t clock : {kClock, kClock + 1}) {
        SetClock(clock);
        Generate();
        TLine insertionPoint;
        const std::vector<TLine> lines = Lines(*List()->document(), &insertionPoint);
        QCOMPARE(lines, ExpectedLines(clock, ticked, dpi_));
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const TLine& l) { return !l.text.isEmpty(); }),
                 nonEmpty);
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const TLine& l) { return l.text.isEmpty(); }),
                 5);
        // The caret is after the last line, with the attributes set last.
        QCOMPARE(insertionPoint, (TLine{QString(), QStringLiteral("Comic Sans MS"),
                                        ExpectedSizes(dpi_)[4].meaning}));
        QVERIFY(List()->textCursor().atEnd());
        QCOMPARE(FormatPoints(List()->currentCharFormat()), ExpectedSizes(dpi_)[4].meaning);
    }
    // Regular style in whole points, in the text colour (no colour of its own); each line's
    // block carries the line's attributes too, for readers that look at blocks only.
    for (QTextBlock b = List()->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QCOMPARE(Face(b.charFormat()), Face(f));
            QCOMPARE(FormatPoints(b.charFormat()), FormatPoints(f));
            QCOMPARE(f.fontWeight(), int(QFont::Normal));
            QVERIFY(!f.fontItalic() && !f.fontUnderline() && !f.fontStrikeOut());
            QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
            QCOMPARE(f.fontPointSize(), double(FormatPoints(f)));
        }
    }
}

void TestMainWindow::toggleChangesOnlyLaterBatches() {
    Generate();
    const std::vector<TLine> before = Lines(*List()->document());
    QCOMPARE(before.size(), size_t(15));
    QTest::mouseClick(Control<QCheckBox>("chkEspruar"), Qt::LeftButton);
    QVERIFY(Control<QCheckBox>("chkEspruar")->isChecked());
    QCOMPARE(Lines(*List()->document()), before);
    Generate();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, true, dpi_));
    QTest::mouseClick(Control<QCheckBox>("chkEspruar"), Qt::LeftButton);
    QCOMPARE(Lines(*List()->document()).size(), size_t(20));
    Generate();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
}

void TestMainWindow::typedTextIsGoneAfterGenerate() {
    Generate();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(200, 5));
    QTest::keyClicks(List(), QStringLiteral("typed by hand"));
    QVERIFY(List()->toPlainText().contains(QStringLiteral("typed by hand")));
    Generate();
    QVERIFY(!List()->toPlainText().contains(QStringLiteral("typed by hand")));
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
}

void TestMainWindow::undoRedoWalksTheHistory_data() {
    // Steps: g = Generate (with the next clock), t = text typed into the first line, e = text
    // typed at the end, p = two lines pasted at the end.
    QTest::addColumn<QString>("steps");
    QTest::addRow("one Generate") << "g";
    QTest::addRow("typed, then Generate") << "gtg";
    QTest::addRow("several Generates, typed and pasted between") << "gtgpgegg";
    QTest::addRow("pasted into the first list") << "pgtg";
}

void TestMainWindow::undoRedoWalksTheHistory() {
    QFETCH(QString, steps);
    QVERIFY(FocusList());
    // A start of our own: the list as a user left it, with a history that reaches no further.
    frmMain->FormCreate();
    QTest::keyClicks(List(), QStringLiteral("notes"));
    std::vector<std::vector<TLine>> states{State()};
    std::uint32_t clock = kClock;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'g':
            SetClock(++clock);
            Generate();
            // Generate starts from the default attributes as ever, whatever was typed before.
            QCOMPARE(Lines(*List()->document()), ExpectedLines(clock, false, dpi_));
            QVERIFY(List()->textCursor().atEnd());
            QCOMPARE(FormatPoints(List()->currentCharFormat()), ExpectedSizes(dpi_)[4].meaning);
            break;
        case 't':
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
            QTest::keyClicks(List(), QStringLiteral("typed"));
            break;
        case 'e':
            List()->moveCursor(QTextCursor::End);
            QTest::keyClicks(List(), QStringLiteral("at end"));
            break;
        case 'p':
            QApplication::clipboard()->setText(QStringLiteral("pasted\nlines"));
            List()->setFocus();
            List()->moveCursor(QTextCursor::End);
            ListKey(Qt::Key_V, Qt::ControlModifier);
            QVERIFY(List()->toPlainText().endsWith(QStringLiteral("pasted\nlines")));
            break;
        default:
            QFAIL("unknown step");
        }
        QVERIFY(State() != states.back());
        states.push_back(State());
    }

    // Back: one Undo for each Generate; typed text takes as many as the edit's own history
    // has steps for it, and comes back exactly, with its faces and sizes.
    for (qsizetype i = steps.size(); i > 0; --i) {
        if (steps[i - 1] == QLatin1Char('g')) {
            Undo();
        } else {
            for (int n = 0; n < 20 && State() != states[size_t(i - 1)]; ++n) {
                Undo();
            }
        }
        QCOMPARE(State(), states[size_t(i - 1)]);
    }
    // The typed start is as far back as it goes.
    for (int n = 0; n < 20; ++n) {
        Undo();
    }
    QVERIFY(List()->document()->isEmpty());
    QVERIFY(!List()->document()->isUndoAvailable());

    // And forward again with both redo keys.
    int redo = 0;
    for (int n = 0; n < 20 && State() != states.front(); ++n) {
        Redo(redo++);
    }
    QCOMPARE(State(), states.front());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i] == QLatin1Char('g')) {
            Redo(redo++);
        } else {
            for (int n = 0; n < 20 && State() != states[size_t(i + 1)]; ++n) {
                Redo(redo++);
            }
        }
        QCOMPARE(State(), states[size_t(i + 1)]);
    }
    // Past the newest list nothing changes.
    Redo(redo++);
    QCOMPARE(State(), states.back());
}

void TestMainWindow::editAfterUndoDropsRedo() {
    QVERIFY(FocusList());
    Generate();
    SetClock(kClock + 1);
    Generate();
    Undo();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
    List()->moveCursor(QTextCursor::End);
    QTest::keyClicks(List(), QStringLiteral("x"));
    const std::vector<TLine> edited = State();
    // The newer list is gone, as in any editor; the typed letter is an ordinary step.
    Redo(0);
    Redo(1);
    QCOMPARE(State(), edited);
    Undo();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
}

void TestMainWindow::undoOverASelectionRestoresExactly_data() {
    QTest::addColumn<QString>("selection");
    QTest::addRow("triple-click on a name") << "triple";
    QTest::addRow("Ctrl+A") << "all";
    QTest::addRow("a few letters, selected backwards") << "backwards";
}

void TestMainWindow::undoOverASelectionRestoresExactly() {
    QFETCH(QString, selection);
    QVERIFY(FocusList());
    Control<QCheckBox>("chkEspruar")->setChecked(true);
    Generate();
    const QTextBlock second = List()->document()->findBlockByNumber(4);
    if (selection == QLatin1String("triple")) {
        const QRect line = List()->cursorRect(QTextCursor(second));
        const QPoint at = line.center() + QPoint(4, 0);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    } else if (selection == QLatin1String("all")) {
        List()->setFocus(); // the click on Generate left it on the button
        ListKey(Qt::Key_A, Qt::ControlModifier);
    } else {
        QTextCursor caret(second);
        caret.movePosition(QTextCursor::EndOfBlock);
        caret.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
        List()->setTextCursor(caret);
    }
    QVERIFY(List()->textCursor().hasSelection());
    const std::vector<TLine> before = State();
    const QTextCursor caret = List()->textCursor();

    SetClock(kClock + 1);
    Generate();
    Undo();
    // Every line in its own face and size, none in the insertion point's, and the selection
    // as it was.
    QCOMPARE(State(), before);
    QCOMPARE(List()->textCursor().selectionStart(), caret.selectionStart());
    QCOMPARE(List()->textCursor().selectionEnd(), caret.selectionEnd());
    // Nothing was recorded as an edit of the old list either.
    QVERIFY(!List()->document()->isUndoAvailable());
    Redo(0);
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock + 1, true, dpi_));
}

void TestMainWindow::generateAfterUndoDropsRedo() {
    QVERIFY(FocusList());
    Generate();
    SetClock(kClock + 1);
    Generate();
    Undo();
    SetClock(kClock + 2);
    Generate();
    const std::vector<TLine> newest = State();
    // The list undone is gone: Redo has nothing to bring back, in the keys or the menu.
    Redo(0);
    Redo(1);
    QCOMPARE(State(), newest);
    // Back goes to the list the Undo showed, then no further than the one before it.
    Undo();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
}

void TestMainWindow::contextMenuUndoRedo() {
    QVERIFY(FocusList());
    Generate();
    const std::vector<TLine> first = State();
    SetClock(kClock + 1);
    Generate();
    const std::vector<TLine> second = State();
    // The edit's own menu, asked for with the mouse: its Undo and Redo walk the same history.
    auto useMenu = [](const char* name) {
        QWidget* viewport = List()->viewport();
        const QPoint at(30, 30);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return QStringLiteral("no menu");
        }
        QString state;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-undo") ||
                action->objectName() == QLatin1String("edit-redo")) {
                state += action->objectName() +
                         (action->isEnabled() ? QStringLiteral(" on;") : QStringLiteral(" off;"));
            }
        }
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                action->trigger();
            }
        }
        menu->close();
        return state;
    };
    QCOMPARE(useMenu("edit-undo"), QStringLiteral("edit-undo on;edit-redo off;"));
    QCOMPARE(State(), first);
    QCOMPARE(useMenu("edit-redo"), QStringLiteral("edit-undo on;edit-redo on;"));
    QCOMPARE(State(), second);
    QCOMPARE(useMenu(""), QStringLiteral("edit-undo on;edit-redo off;"));
}

void TestMainWindow::historyKeepsTheLastHundred() {
    QVERIFY(FocusList());
    constexpr int kPresses = 105;
    for (int i = 0; i < kPresses; ++i) {
        SetClock(kClock + std::uint32_t(i));
        Generate();
    }
    // Every Undo goes back one list until the oldest of the last hundred replaced ones.
    for (int i = 1; i <= 100; ++i) {
        Undo();
        if (i % 25 == 0) {
            QCOMPARE(Lines(*List()->document()),
                     ExpectedLines(kClock + std::uint32_t(kPresses - 1 - i), false, dpi_));
        }
    }
    Undo();
    Undo();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock + 4, false, dpi_));
}

void TestMainWindow::lineTextIsNotMarkup() {
    QTextEdit edit;
    quorvash::document::TNameList list(edit, 96);
    list.Clear();
    list.AddLine(QStringLiteral("Ael<i>ar</i> &amp; Ty'"));
    QCOMPARE(edit.document()->firstBlock().text(), QStringLiteral("Ael<i>ar</i> &amp; Ty'"));
    // Text typed after the last line break is kept as a line of its own.
    QTextCursor typed(edit.document());
    typed.movePosition(QTextCursor::End);
    typed.insertText(QStringLiteral("typed"));
    list.AddLine(QStringLiteral("next"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("Ael<i>ar</i> &amp; Ty'\ntyped\nnext\n"));
}

void TestMainWindow::lineThatCannotBePlacedIsAnError() {
    // A document that keeps a single block drops each line as soon as it is placed.
    List()->document()->setMaximumBlockCount(1);
    Generate();
    List()->document()->setMaximumBlockCount(0);
    QCOMPARE(errors_, QStringList{QStringLiteral("RichEdit line insertion error")});
    errors_.clear();
    // The command ended at the first line; the next press works as ever.
    QVERIFY(List()->document()->blockCount() <= 1);
    Generate();
    QCOMPARE(Lines(*List()->document()), ExpectedLines(kClock, false, dpi_));
}

void TestMainWindow::tabTypesATab() {
    Generate();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    List()->setFocus();
    QTRY_VERIFY(List()->hasFocus());
    QTest::keyClick(List(), Qt::Key_Tab);
    QVERIFY(List()->hasFocus());
    QVERIFY(List()->toPlainText().contains(QLatin1Char('\t')));

    // Ctrl+Tab and Ctrl+Shift+Tab leave the list along the tab order, typing nothing.
    const QString typed = List()->toPlainText();
    QTest::keyClick(List(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>("chkEspruar"));
    List()->setFocus();
    QTRY_VERIFY(List()->hasFocus());
    QTest::keyClick(List(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>("BitBtn6"));
    QCOMPARE(List()->toPlainText(), typed);
}

void TestMainWindow::selectionHiddenWithoutFocus() {
    Generate();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    Control<QPushButton>("BitBtn1")->setFocus();
    QTRY_VERIFY(!List()->hasFocus());
    List()->moveCursor(QTextCursor::End);
    const QImage plain = List()->grab().toImage();
    List()->selectAll();
    const QImage unfocused = List()->grab().toImage();
    QCOMPARE(unfocused, plain);
    List()->setFocus();
    QTRY_VERIFY(List()->hasFocus());
    QVERIFY(List()->grab().toImage() != plain);
}

void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("accelerator");
    const QKeySequence none;
    auto alt = [](Qt::Key key) { return QKeySequence(Qt::ALT | key); };
    QTest::addRow("Bevel1") << "QFrame" << QRect(8, 8, 593, 497) << "" << none;
    QTest::addRow("RichEdit1") << "QTextEdit" << QRect(16, 24, 577, 481) << "" << none;
    QTest::addRow("Bevel2") << "QFrame" << QRect(8, 512, 593, 73) << "" << none;
    QTest::addRow("Bevel3") << "QFrame" << QRect(16, 520, 193, 57) << "" << none;
    QTest::addRow("chkEspruar") << "QCheckBox" << QRect(40, 536, 161, 17) << "Show Name in Espruar"
                                << none;
    QTest::addRow("BitBtn1") << "QPushButton" << QRect(216, 520, 185, 25) << "&Generate Names"
                             << alt(Qt::Key_G);
    QTest::addRow("BitBtn3") << "QPushButton" << QRect(408, 520, 185, 25) << "Save Names" << none;
    QTest::addRow("BitBtn2") << "QPushButton" << QRect(216, 552, 89, 25) << "&Print"
                             << alt(Qt::Key_P);
    QTest::addRow("BitBtn5") << "QPushButton" << QRect(312, 552, 89, 25) << "Co&py"
                             << alt(Qt::Key_P);
    QTest::addRow("BitBtn6") << "QPushButton" << QRect(408, 552, 89, 25) << "&About"
                             << alt(Qt::Key_A);
    QTest::addRow("BitBtn4") << "QPushButton" << QRect(504, 552, 89, 25) << "&Close"
                             << alt(Qt::Key_C);
}

void TestMainWindow::controls() {
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, accelerator);
    auto* control = Control<QWidget>(QTest::currentDataTag());
    QCOMPARE(control->parentWidget(), frmMain);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
    QVERIFY(!control->accessibleName().isEmpty());
    if (auto* frame = qobject_cast<QFrame*>(control); frame && kind == QLatin1String("QFrame")) {
        QCOMPARE(frame->frameShadow(), QFrame::Sunken);
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(QKeySequence::mnemonic(button->text()), accelerator);
    }
    if (auto* push = qobject_cast<QPushButton*>(control)) {
        QVERIFY(!push->isDefault());
        QVERIFY(!push->autoDefault());
        // A picture with a greyed state of its own.
        const QIcon icon = push->icon();
        QVERIFY(!icon.isNull());
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(16, QIcon::Disabled).toImage();
        QVERIFY(!normal.isNull() && !greyed.isNull());
        QVERIFY(normal != greyed);
    }
}

void TestMainWindow::tabOrder() {
    const QStringList expected{"BitBtn1", "BitBtn2",   "BitBtn4",    "BitBtn5",
                               "BitBtn6", "RichEdit1", "chkEspruar", "BitBtn3"};
    QStringList chain;
    auto* start = Control<QWidget>("BitBtn1");
    QWidget* w = start;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(frmMain) && w != frmMain) {
            chain.append(w->objectName());
        }
        w = w->nextInFocusChain();
    } while (w != start && chain.size() <= expected.size());
    QCOMPARE(chain, expected);

    // And with the keyboard: Tab through the buttons into the list, where Tab types.
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    for (qsizetype i = 1; i <= 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected[i]);
    }
    Control<QWidget>("BitBtn3")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkEspruar"));
}

// The buttons' pictures, drawn when first painted, are those of their SVG files as Qt's own
// icon draws them: at every size and in every state, greyed included.
void TestMainWindow::buttonPicturesAreTheirFiles() {
    const std::array<std::pair<const char*, const char*>, 6> buttons{{{"BitBtn1", "generate"},
                                                                      {"BitBtn3", "save"},
                                                                      {"BitBtn2", "print"},
                                                                      {"BitBtn5", "copy"},
                                                                      {"BitBtn6", "about"},
                                                                      {"BitBtn4", "close"}}};
    for (const auto& [name, picture] : buttons) {
        const QIcon drawn = Control<QPushButton>(name)->icon();
        const QIcon file(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture)));
        for (const int side : {16, 24, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                const QImage got = drawn.pixmap(side, mode)
                                       .toImage()
                                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                const QImage want = file.pixmap(side, mode)
                                        .toImage()
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QVERIFY2(!got.isNull() && got == want,
                         qPrintable(QStringLiteral("%1 at %2, mode %3")
                                        .arg(QLatin1String(name))
                                        .arg(side)
                                        .arg(int(mode))));
            }
        }
    }
    const QImage icon = frmMain->windowIcon().pixmap(32).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(icon, QIcon(QStringLiteral(":/icons/quorvash.svg"))
                       .pixmap(32)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestMainWindow::window() {
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Quorvash"));
    QCOMPARE(frmMain->size(), QSize(606, 589));
    QCOMPARE(frmMain->minimumSize(), QSize(606, 589));
    QCOMPARE(frmMain->maximumSize(), QSize(606, 589));
    const Qt::WindowFlags flags = frmMain->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!frmMain->windowIcon().isNull());
    QCOMPARE(frmMain->palette().color(QPalette::Window),
             frmMain->palette().color(QPalette::Button));
    QCOMPARE(frmMain->font().family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(frmMain->font().pixelSize(), 11);
    const QPoint offCentre =
        frmMain->frameGeometry().center() - frmMain->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    // The list: editable rich text, wrapping at its width, no scroll bars.
    QTextEdit* list = List();
    QVERIFY(!list->isReadOnly());
    QVERIFY(list->acceptRichText());
    QVERIFY(!list->tabChangesFocus());
    QCOMPARE(list->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->font(), frmMain->font());
}

void TestMainWindow::fonts() {
    // Runs under private font sets say which faces they left in; make sure they did.
    const QStringList families = QFontDatabase::families();
    const bool comicSans = families.contains(QStringLiteral("Comic Sans MS"));
    const bool comicNeue = families.contains(QStringLiteral("Comic Neue"));
    const QByteArray faces = qgetenv("QUORVASH_TEST_FACES");
    if (faces == "neue") {
        QVERIFY(!comicSans && comicNeue);
    } else if (faces == "none") {
        QVERIFY(!comicSans && !comicNeue);
    }

    Control<QCheckBox>("chkEspruar")->setChecked(true);
    Generate();
    // The document keeps the names it asked for; what draws them is "Comic Sans MS" where it
    // is installed, else Comic Neue, else the desktop's sans-serif face, never a serif.
    const QString desktop =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    const QString drawn = comicSans   ? QStringLiteral("Comic Sans MS")
                          : comicNeue ? QStringLiteral("Comic Neue")
                                      : desktop;
    QCOMPARE(quorvash::document::ListFaceDrawn(), drawn);
    QCOMPARE(QFontInfo(frmMain->font()).family(), drawn);
    const QTextBlock nameLine = List()->document()->firstBlock();
    const QTextCharFormat format = nameLine.begin().fragment().charFormat();
    QCOMPARE(Face(format), QStringLiteral("Comic Sans MS"));
    QCOMPARE(QFontInfo(format.font()).family(), drawn);
    QCOMPARE(Face(nameLine.next().begin().fragment().charFormat()), QStringLiteral("Espruar"));

    QFont serif(QStringLiteral("serif"));
    serif.setStyleHint(QFont::Serif);
    QFont sans(QStringLiteral("sans-serif"));
    sans.setStyleHint(QFont::SansSerif);
    const QString serifFace = QFontInfo(serif).family();
    if (serifFace != QFontInfo(sans).family()) {
        QVERIFY2(drawn != serifFace, qPrintable(drawn));
    }
}

void TestMainWindow::closingEndsTheProgram_data() {
    QTest::addColumn<int>("how");
    QTest::addRow("Close button") << 0;
    QTest::addRow("Alt+C") << 1;
    QTest::addRow("window manager's close") << 2;
}

void TestMainWindow::closingEndsTheProgram() {
    QFETCH(int, how);
    frmMain->show();
    frmMain->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, frmMain, [how] {
        switch (how) {
        case 0:
            QTest::mouseClick(Control<QPushButton>("BitBtn4"), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(frmMain, Qt::Key_C, Qt::AltModifier);
            break;
        default:
            frmMain->windowHandle()->close();
            break;
        }
    });
    QTimer::singleShot(5'000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!frmMain->isVisible());
    QCOMPARE(quitting.count(), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
