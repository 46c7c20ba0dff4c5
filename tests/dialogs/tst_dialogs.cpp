// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
// The About dialog and the help pages: their forms, how they open over each other, their
// places on the screen and the picture.
#include "FormByName.h"
#include "ui/Forms.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>

namespace {

// Checks the program's windows from outside: table tests compare each form and its items with
// fixed numbers, the others drive the dialogs with simulated clicks and keys. A modal dialog holds
// the test in a nested event loop, so a test first queues a step with WhenModal or WhenModalIs and
// then calls exec or presses the opening button. The step records what it sees in locals of the
// test and closes the dialog or leaves that to the helper; most checks come after the loop has
// ended. FormByName turns the form names of the data tables into windows.
QPushButton* Button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

// What a step saw while a modal dialog was up.
struct TSeen {
    // Null while no modal dialog was found, also when the step never ran.
    QWidget* modal = nullptr;
    bool aboutVisible = false;
    bool aboutActive = false;
};

// Runs `step` once the next modal loop is running, with the dialog that is then modal. If the
// step leaves a modal dialog open (a failing check), it is rejected so that the test ends. The
// step is dropped with `context` (a window the test's cleanup destroys), so a step that never
// ran cannot fire in a later test.
void WhenModal(QObject* context, std::function<void(QWidget*)> step) {
    // The zero timer only fires once an event loop runs, so call this before exec or before the
    // click that opens the dialog. The step runs inside that loop, and any locals it holds by
    // reference must outlive it.
    QTimer::singleShot(0, context, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        // modal may be null or another dialog than the test wants, so a step compares it before it
        // clicks.
        step(modal);
        // The second look at the active modal widget tells whether the step closed the dialog.
        // done(-1) gives a result that is not Accepted, so a test that checks the result fails
        // instead of hanging.
        if (modal && modal == QApplication::activeModalWidget() && modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(-1);
            }
        }
    });
}

// Like WhenModal, but waits (up to two seconds) for `expected` to become the modal dialog, as
// a mnemonic works its button only after showing the press.
void WhenModalIs(QWidget* expected, std::function<void(QWidget*)> step, int triesLeft = 200) {
    // Each try is a new 10 ms timer, 200 of them making the two seconds. The lambda is mutable
    // because the step is moved from one try to the next, and only the last timer runs it.
    QTimer::singleShot(10, expected, [expected, step = std::move(step), triesLeft]() mutable {
        if (QApplication::activeModalWidget() != expected && triesLeft > 0) {
            WhenModalIs(expected, std::move(step), triesLeft - 1);
            return;
        }
        // When the tries run out the step still runs, with whatever dialog is modal then or with
        // null, so the test can record what it saw. That dialog is rejected too if the step leaves
        // it open.
        QWidget* modal = QApplication::activeModalWidget();
        step(modal);
        if (modal && modal == QApplication::activeModalWidget() && modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(-1);
            }
        }
    });
}

// Writes the key presses, clicks and queued calls `watched` receives into `log`.
class TCommandLog : public QObject {
public:
    // The log is held by reference and must outlive this object. The filter goes away with the
    // object, as Qt drops a destroyed filter by itself.
    TCommandLog(QObject* watched, QStringList& log) : log_(log) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            log_ << QStringLiteral("key");
        } else if (event->type() == QEvent::MouseButtonPress) {
            log_ << QStringLiteral("click");
        }
        // False passes the event on, so the watched window still reacts to it.
        return false;
    }

private:
    QStringList& log_;
};

// Adds the area's corner because a panel at the top or left moves it away from 0, 0. The halves
// are whole numbers: in an 800 by 600 area at 0, 0 a dialog of 599 by 430 goes to 201 / 2 = 100
// and 170 / 2 = 85.
QPoint ScreenCentred(const QWidget* dialog) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.topLeft() +
           QPoint((area.width() - dialog->width()) / 2, (area.height() - dialog->height()) / 2);
}

} // namespace

// Qt Test calls the test slots in this order, and a test with a _data partner once per row of it.
// init and cleanup run around each of these calls, so a row never sees a dialog another row has
// moved or shown.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdHiddenInTheirOrder();
    void forms_data();
    void forms();
    void items_data();
    void items();
    void textsFitTheirBoxes_data();
    void textsFitTheirBoxes();
    void aboutOpensModallyFromTheMainWindow();
    void okEndsWithResultOkAndHides_data();
    void okEndsWithResultOkAndHides();
    void helpPagesOpenOverAbout_data();
    void helpPagesOpenOverAbout();
    void firstPositions_data();
    void firstPositions();
    void movedDialogReopensWhereItWas_data();
    void movedDialogReopensWhereItWas();
    void aboutLooksTheSameEveryTime();
    void pictureIsJfifJpegOfItsSize();
    void startUpWorkRunsBeforeAnyCommand_data();
    void startUpWorkRunsBeforeAnyCommand();
};

void TestDialogs::init() {
    CreateForms();
}

// Runs after a failed check too. Destroying the windows also drops the queued steps tied to them.
void TestDialogs::cleanup() {
    DestroyForms();
}

void TestDialogs::createdHiddenInTheirOrder() {
    QVERIFY(frmMain);
    // The list type is spelled out because the four pointers have different types and a plain
    // braced list would not compile.
    for (QWidget* dialog : std::initializer_list<QWidget*>{frmAbout, frmHelp, frmHelp2, frmHelp3}) {
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        // A parent alone would make them parts of its surface; they must be windows of their own
        // as well.
        QVERIFY(dialog->isWindow());
    }
    // The name comes from Q_OBJECT: a class without the macro would report its base class here.
    QCOMPARE(QString::fromLatin1(frmAbout->metaObject()->className()), u"TfrmAbout");
    QCOMPARE(QString::fromLatin1(frmHelp->metaObject()->className()), u"TfrmHelp");
    QCOMPARE(QString::fromLatin1(frmHelp2->metaObject()->className()), u"TfrmHelp2");
    QCOMPARE(QString::fromLatin1(frmHelp3->metaObject()->className()), u"TfrmHelp3");

    // About belongs to the main window, the pages to About, in the order they were made.
    QCOMPARE(frmAbout->parentWidget(), frmMain);
    QList<QDialog*> pages;
    for (QObject* child : frmAbout->children()) {
        if (auto* page = qobject_cast<QDialog*>(child)) {
            pages.append(page);
        }
    }
    // Compares the order as well as the members, so a swapped pair or one dialog too many fails.
    QCOMPARE(pages, (QList<QDialog*>{frmHelp, frmHelp2, frmHelp3}));
}

// The sizes are those of the area inside the window frame, and the font is the form's own, which
// its items may override.
void TestDialogs::forms_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fontPixels");

    QTest::addRow("About") << "frmAbout"
                           << "About the program" << QSize(599, 430) << 13;
    QTest::addRow("Help") << "frmHelp"
                          << "Help" << QSize(395, 512) << 11;
    QTest::addRow("Help2") << "frmHelp2"
                           << "Help ... Continued" << QSize(428, 288) << 13;
    QTest::addRow("Help3") << "frmHelp3"
                           << "Help ... Continued" << QSize(328, 174) << 11;
}

void TestDialogs::forms() {
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(int, fontPixels);

    auto* form = FormByName<TFixedDialog>(dialog);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->size(), size);
    // Equal minimum and maximum pin the size, so the user cannot drag the dialog larger or
    // smaller.
    QCOMPARE(form->minimumSize(), size);
    QCOMPARE(form->maximumSize(), size);
    QCOMPARE(form->font().family(), u"Comic Sans MS");
    QCOMPARE(form->font().pixelSize(), fontPixels);
    QCOMPARE(form->palette().color(QPalette::Window), qApp->palette().color(QPalette::Button));

    // A title and nothing else on the caption bar.
    const Qt::WindowFlags flags = form->windowFlags();
    // The mask cuts out the window type. testFlag would not do: the bits of Qt::Dialog are
    // contained in other types, Qt::Tool for one.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // This hint turns off the default title bar hints, so only those set by hand count.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint}) {
        QVERIFY(!flags.testFlag(button));
    }
    QVERIFY(!form->accessibleName().isEmpty());
}

// The columns must be filled in the order they are added here: row gives the first two, the chain
// after it the other six.
void TestDialogs::items_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pixels"); // font size; 0 for frames and the picture
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: the usual text colour
    QTest::addColumn<QString>("text");  // caption of a button or label; empty for the rest
    QTest::addColumn<QString>("kind");  // sunken, raised, picture, label, centred, button, default

    const QColor plain;
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    // Returns the row so that the caller can go on filling it; the name comes out as
    // frmAbout.Label1.
    auto row = [](const char* dialog, const char* item) -> QTestData& {
        return QTest::addRow("%s.%s", dialog, item)
               << QString::fromLatin1(dialog) << QString::fromLatin1(item);
    };

    row("frmAbout", "Image1") << QRect(16, 16, 257, 409) << 0 << false << plain << ""
                              << "picture";
    row("frmAbout", "Bevel1") << QRect(8, 8, 273, 417) << 0 << false << plain << ""
                              << "sunken";
    row("frmAbout", "Bevel2") << QRect(288, 8, 305, 121) << 0 << false << plain << ""
                              << "raised";
    row("frmAbout", "Label1") << QRect(292, 12, 297, 34) << 24 << false << plain << "Quorvash"
                              << "centred";
    row("frmAbout", "Label2") << QRect(292, 46, 297, 22) << 16 << false << plain << "by"
                              << "centred";
    row("frmAbout", "Label3") << QRect(292, 68, 297, 22) << 16 << false << plain
                              << "The Quorvash developers"
                              << "centred";
    row("frmAbout", "Label4") << QRect(292, 96, 297, 24) << 16 << false << red
                              << "Write to us on the issue tracker"
                              << "centred";
    row("frmAbout", "Bevel3") << QRect(288, 136, 305, 105) << 0 << false << plain << ""
                              << "raised";
    row("frmAbout", "Label5") << QRect(292, 148, 297, 18) << 13 << false << plain
                              << "Based on an original idea written by"
                              << "centred";
    row("frmAbout", "Label6") << QRect(292, 166, 297, 18) << 13 << true << plain
                              << "the Quorvash developers"
                              << "centred";
    row("frmAbout", "Label7") << QRect(292, 190, 297, 40) << 13 << false << plain
                              << "Our own element tables, in the tradition of the random-name "
                                 "tables that gaming magazines printed."
                              << "centred";
    row("frmAbout", "Bevel4") << QRect(288, 248, 305, 73) << 0 << false << plain << ""
                              << "raised";
    row("frmAbout", "Label8") << QRect(292, 255, 297, 20) << 13 << false << blue
                              << "Picture shown is"
                              << "centred";
    row("frmAbout", "Label9") << QRect(292, 275, 297, 20) << 13 << false << blue
                              << "Nua-ilvae of the starlit woods,"
                              << "centred";
    row("frmAbout", "Label10") << QRect(292, 295, 297, 20) << 13 << false << blue
                               << "drawn for Quorvash"
                               << "centred";
    row("frmAbout", "Bevel5") << QRect(288, 328, 305, 49) << 0 << false << plain << ""
                              << "raised";
    row("frmAbout", "Label11") << QRect(292, 338, 297, 30) << 11 << false << plain
                               << "Free software under the MIT licence: copy it, change it and "
                                  "pass it on, together with its licence notice."
                               << "centred";
    row("frmAbout", "Bevel6") << QRect(288, 384, 305, 41) << 0 << false << plain << ""
                              << "raised";
    // BitBtn1 is the default button on all four dialogs, the one that Enter works.
    row("frmAbout", "BitBtn1") << QRect(296, 392, 145, 25) << 13 << false << plain << "&OK"
                               << "default";
    // The & makes the digit a mnemonic: Alt+1, Alt+2 and Alt+3 work these buttons, as
    // helpPagesOpenOverAbout tries.
    row("frmAbout", "BitBtn2") << QRect(448, 392, 41, 25) << 13 << false << plain << "&1"
                               << "button";
    row("frmAbout", "BitBtn3") << QRect(496, 392, 41, 25) << 13 << false << plain << "&2"
                               << "button";
    row("frmAbout", "BitBtn4") << QRect(544, 392, 41, 25) << 13 << false << plain << "&3"
                               << "button";

    // In this page the items at 11 pixels keep the form's size; the ones at 13, bold or red match
    // the SetTextStyle calls in the constructor of TfrmHelp.
    row("frmHelp", "Label1") << QRect(8, 8, 377, 81) << 11 << false << plain
                             << "We made Quorvash for players and game masters who need an "
                                "elven name in a hurry. Here is why we think such names matter:"
                             << "label";
    row("frmHelp", "Label2") << QRect(8, 48, 377, 97) << 13 << true << plain
                             << "An elf does not grow up in a human village, so an elf should "
                                "not answer to a human name. A wood elf called Bob breaks the "
                                "spell of the game for everyone at the table, however well the "
                                "rest of the adventure is told."
                             << "label";
    row("frmHelp", "Label3") << QRect(8, 152, 377, 97) << 13 << true << plain
                             << "A name carries the language and the history of its people. "
                                "When the elves of a campaign bear names built from the same "
                                "sounds, the players feel at once that these folk share a "
                                "tongue, a past and a home, long before anyone tells them so."
                             << "label";
    row("frmHelp", "Label4") << QRect(8, 256, 377, 81) << 13 << true << plain
                             << "Names should also fit each other: sisters, clans and the heroes "
                                "of old ought to sound as if they belong together, not as if "
                                "each came from a different world. A good set of names makes a "
                                "whole people feel real."
                             << "label";
    row("frmHelp", "Label5") << QRect(8, 344, 377, 73) << 11 << false << plain
                             << "Tables of syllables, rolled with dice to make up elven names at "
                                "random, are an old favourite of game masters. Quorvash holds "
                                "tables of its own of that kind, so the computer rolls the dice "
                                "and you can keep your paper for the adventure."
                             << "label";
    row("frmHelp", "Label6") << QRect(8, 432, 377, 36) << 13 << false << red
                             << "Comments and ideas are welcome on the issue tracker!"
                             << "centred";
    row("frmHelp", "BitBtn1") << QRect(112, 480, 153, 25) << 11 << false << plain << "&OK"
                              << "default";

    row("frmHelp2", "Label1") << QRect(7, 8, 410, 81) << 13 << false << plain
                              << "Press \"Generate Names\" in the main window and a list of five "
                                 "new elven names appears. Under each name you find the meanings "
                                 "of the elements it is made of, for example:"
                              << "label";
    row("frmHelp2", "Label2") << QRect(8, 96, 81, 25) << 13 << true << plain << "Ty' Rua-Lar"
                              << "label";
    row("frmHelp2", "Label3") << QRect(8, 120, 169, 25) << 13 << true << plain
                              << "(Crystal)(Star)(Shine)"
                              << "label";
    row("frmHelp2", "Label4") << QRect(7, 152, 410, 81) << 13 << false << plain
                              << "The meanings are a guide, not a rule: use them to find an "
                                 "English form of the name, such as \"Crystal Starshine\", or let "
                                 "the sound of the name speak for itself. Tick \"Show Name in "
                                 "Espruar\" to see each name in the elven script as well."
                              << "label";
    row("frmHelp2", "BitBtn1") << QRect(176, 256, 75, 25) << 13 << false << plain << "OK"
                               << "default";

    // The labels are 13 pixels on a form of 11; only the button keeps the form's size.
    row("frmHelp3", "Label1") << QRect(8, 8, 313, 81) << 13 << false << plain
                              << "The \"Espruar\" script font comes with Quorvash and is "
                                 "installed with it, so names can be shown and printed in that "
                                 "script straight away."
                              << "centred";
    row("frmHelp3", "Label2") << QRect(8, 96, 313, 41) << 13 << false << plain
                              << "We hope Quorvash serves you well. May your elves wear their "
                                 "names with pride!"
                              << "centred";
    row("frmHelp3", "BitBtn1") << QRect(120, 144, 75, 25) << 11 << false << plain << "OK"
                               << "default";
}

void TestDialogs::items() {
    QFETCH(QString, dialog);
    QFETCH(QString, item);
    QFETCH(QRect, geometry);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    QFETCH(QString, kind);

    auto* form = FormByName<TFixedDialog>(dialog);
    auto* widget = form->findChild<QWidget*>(item);
    QVERIFY(widget);
    // The geometry counts from the parent's corner, so the numbers mean what the table says only
    // if the form itself is the parent.
    QCOMPARE(widget->parentWidget(), form);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY2(!widget->accessibleName().isEmpty(), "no accessible name");
    QVERIFY2(!widget->accessibleDescription().isEmpty(), "no accessible description");

    // Frames and the picture have 0 here, as they show no text whose font matters.
    if (pixels) {
        QCOMPARE(widget->font().family(), u"Comic Sans MS");
        QCOMPARE(widget->font().pixelSize(), pixels);
        QCOMPARE(widget->font().bold(), bold);
        // An invalid colour in the table means the item must follow the form's palette, whatever
        // the platform's theme makes that.
        const QColor expected =
            colour.isValid() ? colour : form->palette().color(QPalette::WindowText);
        QCOMPARE(widget->palette().color(QPalette::WindowText), expected);
    }

    if (kind == u"sunken" || kind == u"raised") {
        auto* frame = qobject_cast<QFrame*>(widget);
        // QLabel derives from QFrame, so the cast to QFrame alone would let a label pass for a
        // bevel.
        QVERIFY(frame && !qobject_cast<QLabel*>(widget));
        QCOMPARE(frame->frameShape(), QFrame::Panel);
        QCOMPARE(frame->frameShadow(), kind == u"sunken" ? QFrame::Sunken : QFrame::Raised);
    } else if (kind == u"picture") {
        QVERIFY(qobject_cast<QLabel*>(widget)); // its picture: pictureIsJfifJpegOfItsSize
    } else if (kind == u"label" || kind == u"centred") {
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Every label wraps to its box, one-line captions too.
        QVERIFY2(label->wordWrap(), "the label does not wrap");
        // Text starts at the top of its box, as paragraphs do.
        QVERIFY(label->alignment().testFlag(Qt::AlignTop));
        QCOMPARE(label->alignment().testFlag(Qt::AlignHCenter), kind == u"centred");
    } else {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isDefault(), kind == u"default");
        QVERIFY(!button->icon().pixmap(16, 16).isNull()); // its picture loads
    }
}

void TestDialogs::textsFitTheirBoxes_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("room"); // height the text may fill before it meets the next item

    for (int n = 1; n <= 11; ++n) {
        QTest::addRow("frmAbout.Label%d", n) << "frmAbout" << QStringLiteral("Label%1").arg(n) << 0;
    }
    // Help page 1's opening paragraph shares its box with the first quotation below it.
    QTest::addRow("frmHelp.Label1") << "frmHelp"
                                    << "Label1" << 48 - 8;
    for (int n = 2; n <= 6; ++n) {
        QTest::addRow("frmHelp.Label%d", n) << "frmHelp" << QStringLiteral("Label%1").arg(n) << 0;
    }
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("frmHelp2.Label%d", n) << "frmHelp2" << QStringLiteral("Label%1").arg(n) << 0;
    }
    for (int n = 1; n <= 2; ++n) {
        QTest::addRow("frmHelp3.Label%d", n) << "frmHelp3" << QStringLiteral("Label%1").arg(n) << 0;
    }
}

void TestDialogs::textsFitTheirBoxes() {
    QFETCH(QString, dialog);
    QFETCH(QString, item);
    QFETCH(int, room);

    auto* label = FormByName<TFixedDialog>(dialog)->findChild<QLabel*>(item);
    QVERIFY(label);
    // 0 means the whole height of the label. Only Label1 of frmHelp brings its own number: its box
    // is 81 high from 8 down, but Label2 starts at 48, which leaves 40.
    if (room == 0) {
        room = label->height();
    }
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        // The height of 10000 is just ample room; the width is the label's, so the lines break as
        // in a box of that width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10000),
                                                  Qt::TextWordWrap, label->text());
        QVERIFY2(
            needed.height() <= room,
            qPrintable(QStringLiteral("needs %1 of %2 px height").arg(needed.height()).arg(room)));
        // Wrapping breaks between words only, so one long word can stick out sideways even when
        // the height fits.
        QVERIFY2(needed.width() <= label->width(), "a word is wider than its box");
    } else {
        const int width = metrics.horizontalAdvance(label->text());
        QVERIFY2(
            width <= label->width(),
            qPrintable(QStringLiteral("needs %1 of %2 px width").arg(width).arg(label->width())));
        QVERIFY2(metrics.height() <= room, "the line is taller than its box");
    }
}

void TestDialogs::aboutOpensModallyFromTheMainWindow() {
    frmMain->show();
    // The main window must be on screen first, since the last check asks whether it becomes active
    // again.
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));

    TSeen seen;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QWindow* modalWindow = nullptr;
    // Queued before the click below so that it is waiting when the dialog's loop starts. The
    // values are copied while the dialog is up; after it closes there is no modal window left to
    // ask.
    WhenModal(frmAbout, [&](QWidget* modal) {
        seen.modal = modal;
        parent = modal ? modal->parentWidget() : nullptr;
        modality = modal ? modal->windowModality() : Qt::NonModal;
        modalWindow = QGuiApplication::modalWindow();
        if (modal == frmAbout) {
            QTest::mouseClick(Button(frmAbout, "BitBtn1"), Qt::LeftButton);
        }
    });
    QTest::mouseClick(Button(frmMain, "BitBtn6"), Qt::LeftButton);
    const bool mainActiveAgain = QTest::qWaitForWindowActive(frmMain);

    QCOMPARE(seen.modal, frmAbout);
    QCOMPARE(parent, frmMain);
    // Application-modal: every other window of the program is blocked meanwhile.
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(modalWindow);
    QCOMPARE(modalWindow, frmAbout->windowHandle());
    QVERIFY(!frmAbout->isVisible());
    // Rules out that WhenModal closed the dialog, which would leave -1.
    QCOMPARE(frmAbout->result(), int(QDialog::Accepted));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(mainActiveAgain);
}

void TestDialogs::okEndsWithResultOkAndHides_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("enter"); // the Enter key rather than a click on the button

    for (const char* name : {"frmAbout", "frmHelp", "frmHelp2", "frmHelp3"}) {
        QTest::addRow("%s click", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s Enter", name) << QString::fromLatin1(name) << true;
    }
}

void TestDialogs::okEndsWithResultOkAndHides() {
    QFETCH(QString, dialog);
    QFETCH(bool, enter);

    auto* form = FormByName<TFixedDialog>(dialog);
    QWidget* seen = nullptr;
    WhenModal(form, [&](QWidget* modal) {
        seen = modal;
        if (modal != form) {
            return;
        }
        if (enter) {
            // Enter works the default button wherever the focus is among the labels.
            form->setFocus();
            // Sent to the form itself; on a focused button Enter would work that button instead.
            QTest::keyClick(form, Qt::Key_Return);
        } else {
            QTest::mouseClick(Button(form, "BitBtn1"), Qt::LeftButton);
        }
    });
    // Blocks until the step has closed the dialog; a rejected one returns -1 here rather than
    // Accepted.
    const int result = form->exec();

    QCOMPARE(seen, form);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
}

void TestDialogs::helpPagesOpenOverAbout_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("key"); // 0: a click; otherwise Alt with this key

    // The button's number is one ahead of its digit: BitBtn1 is OK, so &1 sits on BitBtn2.
    QTest::addRow("&1 click") << "BitBtn2"
                              << "frmHelp" << 0;
    QTest::addRow("&2 click") << "BitBtn3"
                              << "frmHelp2" << 0;
    QTest::addRow("&3 click") << "BitBtn4"
                              << "frmHelp3" << 0;
    QTest::addRow("Alt+1") << "BitBtn2"
                           << "frmHelp" << int(Qt::Key_1);
    QTest::addRow("Alt+2") << "BitBtn3"
                           << "frmHelp2" << int(Qt::Key_2);
    QTest::addRow("Alt+3") << "BitBtn4"
                           << "frmHelp3" << int(Qt::Key_3);
}

void TestDialogs::helpPagesOpenOverAbout() {
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(int, key);

    auto* help = FormByName<TFixedDialog>(page);
    TSeen onPage;
    TSeen afterPage;
    bool pageClosed = false;
    // Two steps work in turn: the outer one runs when About is up and opens the page, the inner
    // one waits for the page and closes it. Then the outer one goes on to look at About again and
    // close it.
    WhenModal(frmAbout, [&](QWidget* about) {
        if (about != frmAbout) {
            return;
        }
        // Armed before the button is pressed, so that it is already polling when the page opens.
        WhenModalIs(help, [&](QWidget* modal) {
            onPage.modal = modal;
            onPage.aboutVisible = frmAbout->isVisible();
            if (modal == help) {
                QTest::mouseClick(Button(help, "BitBtn1"), Qt::LeftButton);
            }
        });
        if (key) {
            // Qt matches mnemonics only in the active window, so a key sent earlier would be lost.
            if (QTest::qWaitForWindowActive(frmAbout)) {
                QTest::keyClick(frmAbout, Qt::Key(key), Qt::AltModifier);
            }
        } else {
            QTest::mouseClick(Button(frmAbout, button.toLatin1().constData()), Qt::LeftButton);
        }
        // A key press can return before the page has even opened, and a page that has not opened
        // is hidden too. So both are asked for: the page was seen and is now gone.
        pageClosed = QTest::qWaitFor([&] { return onPage.modal && !help->isVisible(); });
        afterPage.modal = QApplication::activeModalWidget();
        afterPage.aboutVisible = frmAbout->isVisible();
        // Activation comes from the window system and may lag behind the closing, so it is waited
        // for.
        afterPage.aboutActive = QTest::qWaitForWindowActive(frmAbout);
        QTest::mouseClick(Button(frmAbout, "BitBtn1"), Qt::LeftButton);
    });
    const int result = frmAbout->exec();

    QCOMPARE(onPage.modal, help);
    QVERIFY(pageClosed);
    QCOMPARE(help->parentWidget(), frmAbout);
    QVERIFY(onPage.aboutVisible);
    QVERIFY(!help->isVisible());
    // About is the modal dialog again, still open: the help button gave it no result.
    QCOMPARE(afterPage.modal, frmAbout);
    QVERIFY(afterPage.aboutVisible);
    QVERIFY(afterPage.aboutActive);
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestDialogs::firstPositions_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QPoint>("position");

    QTest::addRow("About") << "frmAbout" << true << QPoint();
    QTest::addRow("Help") << "frmHelp" << true << QPoint();
    QTest::addRow("Help2") << "frmHelp2" << false << QPoint(321, 155);
    QTest::addRow("Help3") << "frmHelp3" << true << QPoint();
}

void TestDialogs::firstPositions() {
    QFETCH(QString, dialog);
    QFETCH(bool, centred);
    QFETCH(QPoint, position);

    // The opener stands off-centre: a help page still goes to its own place.
    frmAbout->move(23, 41);
    // For the About row the move above hits the dialog under test itself, which must still open
    // centred the first time.
    auto* form = FormByName<TFixedDialog>(dialog);
    const QPoint expected = centred ? ScreenCentred(form) : position;
    // Empty unless the step met the right dialog; a plain QPoint would give 0, 0, which could pass
    // for a position.
    std::optional<QPoint> seen;
    // This step only looks; WhenModal then rejects the dialog, which lets exec return.
    WhenModal(form, [&](QWidget* modal) {
        if (modal == form) {
            seen = form->pos();
        }
    });
    form->exec();

    QVERIFY(seen);
    QCOMPARE(*seen, expected);
}

void TestDialogs::movedDialogReopensWhereItWas_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"frmAbout", "frmHelp", "frmHelp2", "frmHelp3"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
}

void TestDialogs::movedDialogReopensWhereItWas() {
    QFETCH(QString, dialog);

    auto* form = FormByName<TFixedDialog>(dialog);
    const QPoint moved(57, 33);
    WhenModal(form, [&](QWidget* modal) {
        if (modal != form) {
            return;
        }
        form->move(moved); // as the user drags it
        QTest::mouseClick(Button(form, "BitBtn1"), Qt::LeftButton);
    });
    form->exec();

    std::optional<QPoint> reopened;
    WhenModal(form, [&](QWidget* modal) {
        if (modal == form) {
            reopened = form->pos();
        }
    });
    form->exec();

    QVERIFY(reopened);
    QCOMPARE(*reopened, moved);
}

void TestDialogs::aboutLooksTheSameEveryTime() {
    QList<QImage> looks;
    QList<QWidget*> focus;
    for (int showing = 0; showing < 10; ++showing) {
        // A failed QVERIFY in the step returns from the lambda only. The dialog is then rejected
        // by WhenModal, and the comparison of the result of exec ends the test.
        WhenModal(frmAbout, [&](QWidget* modal) {
            if (modal != frmAbout) {
                return;
            }
            // An inactive window has no focus widget and may draw its buttons differently, so both
            // recordings wait for activation.
            QVERIFY(QTest::qWaitForWindowActive(frmAbout));
            looks.append(frmAbout->grab().toImage());
            focus.append(QApplication::focusWidget());
            QTest::mouseClick(Button(frmAbout, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(frmAbout->exec(), int(QDialog::Accepted));
    }
    QCOMPARE(looks.size(), 10);
    QVERIFY(!looks.first().isNull());
    for (const QImage& look : looks) {
        // Compares pixel by pixel, so a visible change of focus, text or picture between showings
        // would fail.
        QVERIFY(look == looks.first());
    }
    // Each showing starts on the OK button, so Enter closes it.
    for (QWidget* widget : focus) {
        QCOMPARE(widget, Button(frmAbout, "BitBtn1"));
    }
}

void TestDialogs::pictureIsJfifJpegOfItsSize() {
    QFile file(QStringLiteral(":/picture/portrait.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Start of image, then the JFIF application segment.
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4)));
    // Bytes 4 and 5 hold the segment's length, so the name starts at 6. The length 5 is given by
    // hand so that the closing zero byte is part of the comparison.
    QCOMPARE(bytes.mid(6, 5), QByteArray("JFIF\0", 5));

    QBuffer buffer;
    buffer.setData(bytes);
    // The reader takes the format from the content, as a buffer has no file name to go by.
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage picture = reader.read();
    QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(picture.size(), QSize(257, 409));

    // The dialog shows this very picture, in every showing.
    auto* shown = frmAbout->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(shown);
    for (int showing = 0; showing < 2; ++showing) {
        QImage seen;
        WhenModal(frmAbout, [&](QWidget* modal) {
            if (modal == frmAbout) {
                seen = shown->pixmap().toImage();
            }
        });
        frmAbout->exec();
        QCOMPARE(seen.size(), QSize(257, 409));
        // Images of different formats count as unequal, and a pixmap may keep its pixels in
        // another format than the decoder gave. Both sides are brought to RGB32 first.
        QCOMPARE(seen.convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    }
}

void TestDialogs::startUpWorkRunsBeforeAnyCommand_data() {
    QTest::addColumn<QString>("trigger");
    for (const char* trigger : {"first paint", "key", "click", "queued call"}) {
        QTest::addRow("%s", trigger) << QString::fromLatin1(trigger);
    }
}

// The program builds the dialogs after the main window's first paint; no key, click or call
// from another thread may get there first, and the work runs once.
void TestDialogs::startUpWorkRunsBeforeAnyCommand() {
    QFETCH(QString, trigger);
    QStringList log;
    // The entry tells whether the window was already exposed when the work ran. The window handle
    // is tested first because it may not exist before the window is first shown.
    AfterFirstPaint([&] {
        const QWindow* window = frmMain->windowHandle();
        log << (window && window->isExposed() ? QStringLiteral("work, painted")
                                              : QStringLiteral("work"));
    });
    // Declared after log, so it is destroyed first and never writes to a dead list.
    const TCommandLog commands(frmMain, log);
    // Both events live on the stack: sendEvent delivers them at once and does not take ownership,
    // unlike postEvent.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    if (trigger == u"first paint") {
        frmMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmMain));
        // The only row where the work waits for the paint; the key sent afterwards finds it done
        // and adds just its own entry.
        QCOMPARE(log, QStringList{"work, painted"});
        QCoreApplication::sendEvent(frmMain, &key);
        QCOMPARE(log, (QStringList{"work, painted", "key"}));
        return;
    }
    // The window has not been shown yet, so the work must run without a paint, and its entry lacks
    // the word painted.
    if (trigger == u"key") {
        QCoreApplication::sendEvent(frmMain, &key);
        QCOMPARE(log, (QStringList{"work", "key"}));
    } else if (trigger == u"click") {
        QCoreApplication::sendEvent(frmMain, &click);
        QCOMPARE(log, (QStringList{"work", "click"}));
    } else {
        // A queued call is delivered by the event loop, which QTRY_COMPARE keeps turning until the
        // log matches or the time is up. The call writes its own entry, as the event filter logs
        // only keys and clicks.
        QMetaObject::invokeMethod(
            frmMain, [&] { log << QStringLiteral("call"); }, Qt::QueuedConnection);
        QTRY_COMPARE(log, (QStringList{"work", "call"}));
    }
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    QCoreApplication::sendEvent(frmMain, &key);
    QCOMPARE(log.count(QStringLiteral("work")), 1);
}

// Makes the QApplication before the first init creates the windows. The moc file is included after
// it because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
