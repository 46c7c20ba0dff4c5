// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/ErrorBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <new>
#include <optional>

using namespace quorvash::platform;

namespace {

// Checks how an error thrown by a command reaches the user, from the exception through RunCommand
// to a test sink or to the real message box. Most tests let init() install a sink that collects
// messages in shown_, throw through ThrowAs inside RunCommand, and compare the list afterwards.
// The box tests remove that sink first, so that ShowError opens a real modal box, which
// ShowAndRead inspects from a timer while the call blocks. Spoken gathers what assistive
// technology would be told, so visible and spoken texts can be compared.
enum class Throw { Nothing, OwnError, StdError, BadAlloc, NotAnException };

void ThrowAs(Throw kind) {
    switch (kind) {
    case Throw::Nothing:
        return;
    case Throw::OwnError:
        throw TQuorvashError(QStringLiteral("RichEdit line insertion error"));
    case Throw::StdError:
        throw std::runtime_error("Cannot create file /x/y.rtf");
    case Throw::BadAlloc:
        throw std::bad_alloc();
    case Throw::NotAnException:
        // An int has no what() and no exception base class, so only a catch-all handler can stop
        // it.
        throw 42;
    }
}

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boxText_data();
    void boxText();
    void guardShowsWhatTheCommandThrew_data();
    void guardShowsWhatTheCommandThrew();
    void failingCommandLeavesTheLoopRunning();
    void theBoxItself();
    void longTextsWrap_data();
    void longTextsWrap();
    void guardPassesTheReasonOn();

private:
    // Filled by the sink from init() and emptied there too, so one data row's messages never count
    // in the next.
    QStringList shown_;
};

// Qt Test runs this before each test function and again for each data row.
void TestErrorBox::init() {
    shown_.clear();
    SetErrorSink([this](const QString& message) { shown_.append(message); });
}

// The sink holds a pointer to this object, so it is taken out after each test.
void TestErrorBox::cleanup() {
    SetErrorSink({});
}

// The expected texts follow one rule: a full stop is added only when the last character's code is
// above that of '.', 0x2E. So '/' (0x2F) and '5' (0x35) get one, while ',' (0x2C) and a space
// (0x20) do not.
void TestErrorBox::boxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::addRow("plain gets a full stop") << "x"
                                            << "x.";
    QTest::addRow("full stop kept single") << "x."
                                           << "x.";
    QTest::addRow("'!' sorts before '.'") << "x!"
                                          << "x!";
    QTest::addRow("'?' sorts after '.'") << "x?"
                                         << "x?.";
    QTest::addRow("'-' sorts before '.'") << "x-"
                                          << "x-";
    QTest::addRow("',' sorts before '.'") << "x,"
                                          << "x,";
    QTest::addRow("trailing space sorts before '.'") << "x "
                                                     << "x ";
    QTest::addRow("'/' sorts just after '.'") << "x/"
                                              << "x/.";
    QTest::addRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::addRow("non-ASCII letter")
        << QStringLiteral("Caf\u00e9") << QStringLiteral("Caf\u00e9.");
    QTest::addRow("the list's own error") << "RichEdit line insertion error"
                                          << "RichEdit line insertion error.";
    QTest::addRow("empty stays empty") << ""
                                       << "";
}

void TestErrorBox::boxText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(ErrorBoxText(message), text);
}

void TestErrorBox::guardShowsWhatTheCommandThrew_data() {
    QTest::addColumn<Throw>("kind");
    QTest::addColumn<QStringList>("shown");
    QTest::addRow("nothing thrown, nothing shown") << Throw::Nothing << QStringList{};
    QTest::addRow("own error") << Throw::OwnError
                               << QStringList{QStringLiteral("RichEdit line insertion error")};
    QTest::addRow("standard library error")
        << Throw::StdError << QStringList{QStringLiteral("Cannot create file /x/y.rtf")};
    // The wording of bad_alloc's what() is left to the standard library, so the expected text is
    // asked for rather than written out.
    QTest::addRow("out of memory")
        << Throw::BadAlloc << QStringList{QString::fromUtf8(std::bad_alloc().what())};
    QTest::addRow("not an exception")
        << Throw::NotAnException << QStringList{UnknownErrorMessage()};
}

void TestErrorBox::guardShowsWhatTheCommandThrew() {
    QFETCH(Throw, kind);
    QFETCH(QStringList, shown);
    int reached = 0;
    bool after = false;
    // RunCommand has to return normally for each kind; an exception that got past it would end the
    // test before the comparisons.
    RunCommand([&] {
        reached = 1; // the state the command reached stays as it was
        ThrowAs(kind);
        after = true;
    });
    QCOMPARE(shown_, shown);
    QCOMPARE(reached, 1);
    QCOMPARE(after, kind == Throw::Nothing);
}

// Exceptions must not travel through Qt's event loop, so both failures are raised from inside it:
// one in a slot run by a click, one directly in a timer callback. The loop passes if it still
// delivers the two later timers, giving laterEvents 2 and exit code 7.
void TestErrorBox::failingCommandLeavesTheLoopRunning() {
    QPushButton button;
    connect(&button, &QPushButton::clicked, &button,
            [] { RunCommand([] { ThrowAs(Throw::OwnError); }); });
    int laterEvents = 0;
    QTimer::singleShot(0, &button, [&] { button.click(); });
    QTimer::singleShot(0, &button, [] { RunCommand([] { ThrowAs(Throw::NotAnException); }); });
    QTimer::singleShot(0, &button, [&] { ++laterEvents; });
    QTimer::singleShot(20, &button, [&] {
        ++laterEvents;
        QCoreApplication::exit(7);
    });
    // Ends a stuck loop with a code that fails the comparison. With the button as context object,
    // the pending timer goes away with it and cannot quit a later test's loop.
    QTimer::singleShot(10'000, &button, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(laterEvents, 2);
    QCOMPARE(shown_,
             (QStringList{QStringLiteral("RichEdit line insertion error"), UnknownErrorMessage()}));
}

namespace {

// What a screen reader is told about `node` and everything in it: every name and description.
void Spoken(QAccessibleInterface* node, QStringList& out) {
    // Covers a missing root as well as a child without an interface, since the recursion passes
    // child(i) on unchecked.
    if (node == nullptr) {
        return;
    }
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
        if (const QString said = node->text(kind); !said.isEmpty()) {
            out << said;
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        Spoken(node->child(i), out);
    }
}

// Holds copies of the box's values, as the box is read only while ShowError is running.
// ShowAndRead fills it by position, so the field order here must match the initializer there.
struct TSeenBox {
    QStringList spoken;
    QString title, text, detail;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool ok = false;
    int width = 0, screenWidth = 0;
};

// Shows the real box for `message` and reads it while it is up; OK closes it.
std::optional<TSeenBox> ShowAndRead(const QString& message, const QString& detail) {
    // Stays empty if no message box was ever seen, which callers must check before reading it.
    std::optional<TSeenBox> seen;
    QTimer poll;
    poll.setInterval(10);
    // ShowError blocks in the box's own event loop, so the reading is done by a timer started
    // beforehand. A tick that finds no visible message box leaves the timer running for the next
    // one.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        poll.stop();
        QStringList spoken;
        Spoken(QAccessible::queryAccessibleInterface(box), spoken);
        seen = TSeenBox{spoken,
                        box->windowTitle(),
                        box->text(),
                        box->informativeText(),
                        box->icon(),
                        static_cast<int>(box->buttons().size()),
                        box->standardButtons() == QMessageBox::Ok,
                        box->frameGeometry().width(),
                        box->screen()->availableGeometry().width()};
        // Comes after the values are stored, because the click ends the box and lets ShowError
        // return.
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    // If the box was never recognised, this closes whatever modal window is open so that the test
    // fails instead of hanging. It dies with poll when the function returns.
    QTimer::singleShot(10'000, &poll, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    ShowError(message, detail);
    return seen;
}

} // namespace

void TestErrorBox::theBoxItself() {
    // Without this the sink from init() would take the message and no box would appear.
    SetErrorSink({});
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    const auto seen = ShowAndRead(QStringLiteral("Cannot open the printer"),
                                  QStringLiteral("No space left on device"));
    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QStringLiteral("Quorvash"));
    QCOMPARE(seen->text, QStringLiteral("Cannot open the printer."));
    QCOMPARE(seen->detail, QStringLiteral("No space left on device"));
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, 1);
    QVERIFY(seen->ok);
}

// A long path or reason wraps inside the screen, and reads as it was once the invisible break
// points are taken out.
void TestErrorBox::longTextsWrap_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QString deep = QStringLiteral("Cannot create file /home/someone");
    // Adds ten parts of 28 characters and two of 29, so 338 characters follow without a single
    // space to wrap at.
    for (int i = 0; i < 12; ++i) {
        deep += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    }
    QTest::addRow("deep path") << deep << QStringLiteral("No such file or directory");
    QTest::addRow("one long Latin name")
        << QStringLiteral("Cannot create file /tmp/") + QString(244, u'a') + QStringLiteral(".rtf")
        << QStringLiteral("File name too long");
    QTest::addRow("one long CJK name")
        << QStringLiteral("Cannot create file /tmp/") + QString(81, QChar(0x540D))
        << QStringLiteral("Permission denied");
    // Each repeat is four UTF-16 units: a surrogate pair, then a letter and its combining accent,
    // 240 units in all. The literal is split before the "e" because that letter would otherwise be
    // read as another hex digit of the escape.
    QTest::addRow("emoji and accents stay whole")
        << QStringLiteral("Cannot create file /tmp/") + QString::fromUtf8("\xF0\x9F\x98\x80"
                                                                          "e\xCC\x81")
                                                            .repeated(60)
        << QString(300, u'x');
}

void TestErrorBox::longTextsWrap() {
    QFETCH(QString, message);
    QFETCH(QString, detail);
    SetErrorSink({});
    const auto seen = ShowAndRead(message, detail);
    QVERIFY(seen.has_value());
    QVERIFY2(seen->width <= seen->screenWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(seen->width).arg(seen->screenWidth)));
    // Copies, because remove() edits in place and the loop at the end still needs the break points
    // in seen.
    QString text = seen->text;
    QString shownDetail = seen->detail;
    QCOMPARE(text.remove(QChar(0x200B)), ErrorBoxText(message));
    QCOMPARE(shownDetail.remove(QChar(0x200B)), detail);
    // A screen reader reads the message and the reason as they are, without the breaks.
    for (const QString& said : seen->spoken) {
        QVERIFY2(!said.contains(QChar(0x200B)), qPrintable(said));
    }
    // Looks for a whole entry equal to the text, so a message spoken in pieces would not pass.
    QVERIFY2(seen->spoken.contains(ErrorBoxText(message)), qPrintable(seen->spoken.join(u'|')));
    QVERIFY2(seen->spoken.contains(detail), qPrintable(seen->spoken.join(u'|')));
    // No break point splits a character made of two code units or a letter from its accent.
    for (const QString& shown : {seen->text, seen->detail}) {
        // Stops at -1 when no break point is left; i > 0 also keeps shown[i - 1] in range.
        for (qsizetype i = shown.indexOf(QChar(0x200B)); i > 0;
             i = shown.indexOf(QChar(0x200B), i + 1)) {
            QVERIFY(!shown[i - 1].isHighSurrogate());
            // A break point at the very end has no character after it to test.
            QVERIFY(i + 1 >= shown.size() || !shown[i + 1].isMark());
        }
    }
}

// The detail sink receives message and reason as separate strings. An exception without a reason,
// like the runtime_error here, must arrive with an empty one, so two failures give four entries.
void TestErrorBox::guardPassesTheReasonOn() {
    QStringList seen;
    SetErrorDetailSink(
        [&](const QString& message, const QString& detail) { seen << message << detail; });
    RunCommand([] {
        throw TQuorvashError(QStringLiteral("Failed to Save Stream"),
                             QStringLiteral("No space left on device"));
    });
    RunCommand([] { throw std::runtime_error("plain"); });
    // Done before the comparison, since a failing QCOMPARE returns at once and would leave a sink
    // that refers to the local list.
    SetErrorDetailSink({});
    QCOMPARE(seen, (QStringList{QStringLiteral("Failed to Save Stream"),
                                QStringLiteral("No space left on device"), QStringLiteral("plain"),
                                QString()}));
}

// Supplies a main() with a QApplication, which the widgets here need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
