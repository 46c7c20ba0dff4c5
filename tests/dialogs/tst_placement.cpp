// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
// Where the windows land on a real X server, with and without a window manager, read from
// outside the program (xwininfo, xprop) as the outer frame the manager draws: the centred
// windows centred by their frames, help page 2's frame corner at 321, 155, and no move once
// a window is on the screen.
#include "FormByName.h"
#include "RunProgram.h"
#include "ui/Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

int Field(const QString& text, const QString& label) {
    const QRegularExpression field(QRegularExpression::escape(label) +
                                   QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = field.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct TOuter {
    QRect frame;     // the outer edge, the manager's frame included
    QMargins extent; // the frame round the client area; none without a manager
    bool operator==(const TOuter&) const = default;
};

// The window's place as the X server has it: the client area from xwininfo, the frame from
// the _NET_FRAME_EXTENTS the manager sets (left, right, top, bottom).
std::optional<TOuter> Outer(const QWidget* window) {
    const QString id = QString::number(window->winId());
    const QString info = RunProgram(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, 5'000);
    if (info.isEmpty() || !info.contains(QStringLiteral("IsViewable"))) {
        return std::nullopt;
    }
    const QRect client(Field(info, QStringLiteral("Absolute upper-left X")),
                       Field(info, QStringLiteral("Absolute upper-left Y")),
                       Field(info, QStringLiteral("Width")), Field(info, QStringLiteral("Height")));
    const QString extents =
        RunProgram(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}, 5'000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    QMargins extent;
    if (m.hasMatch()) {
        extent = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                          m.captured(4).toInt());
    }
    return TOuter{client.marginsAdded(extent), extent};
}

QString Describe(const std::optional<TOuter>& outer) {
    if (!outer) {
        return QStringLiteral("not on the screen");
    }
    const QRect& r = outer->frame;
    return QStringLiteral("frame %1,%2 %3x%4, extents %5 %6 %7 %8")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(outer->extent.left())
        .arg(outer->extent.top())
        .arg(outer->extent.right())
        .arg(outer->extent.bottom());
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstShowing_data();
    void firstShowing();
    void saveDialog();

private:
    bool managed_ = false;
};

void TestPlacement::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Run under a manager (with-wm.sh), the test checks that it really framed the windows.
    managed_ = !qEnvironmentVariableIsEmpty("QUORVASH_TEST_WM");
    CreateForms();
    QVERIFY(frmMain);
}

void TestPlacement::cleanupTestCase() {
    DestroyForms();
}

void TestPlacement::firstShowing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<std::optional<QPoint>>("corner"); // none: centred
    // In this order, as a user meets them: the main window first, then each dialog over it.
    QTest::addRow("main window") << "frmMain" << std::optional<QPoint>();
    QTest::addRow("About") << "frmAbout" << std::optional<QPoint>();
    QTest::addRow("help page 1") << "frmHelp" << std::optional<QPoint>();
    QTest::addRow("help page 2") << "frmHelp2" << std::optional<QPoint>(QPoint(321, 155));
    QTest::addRow("help page 3") << "frmHelp3" << std::optional<QPoint>();
}

void TestPlacement::firstShowing() {
    QFETCH(QString, window);
    QFETCH(std::optional<QPoint>, corner);
    QWidget* shown = FormByName(window);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    std::optional<TOuter> first;
    // The manager sets the frame's extents when it frames the window; wait for them.
    QTRY_VERIFY_WITH_TIMEOUT((first = Outer(shown)) && (!managed_ || !first->extent.isNull()),
                             5'000);
    if (managed_) {
        QVERIFY2(first->extent.top() > 0, qPrintable(Describe(first)));
    }
    QCOMPARE(first->frame.marginsRemoved(first->extent).size(), shown->size());

    const QRect area = shown->screen()->availableGeometry();
    const QRect& frame = first->frame;
    const QPoint expected = corner ? *corner
                                   : area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                                             (area.height() - frame.height()) / 2);
    QVERIFY2(
        frame.topLeft() == expected,
        qPrintable(
            Describe(first) +
            QStringLiteral(", expected the corner at %1,%2").arg(expected.x()).arg(expected.y())));

    // A dialog asks for a caption without buttons, and for moving only, in the Motif hints
    // that managers read: flags (functions, decorations), move, border and title.
    if (shown != frmMain) {
        const QString hints = RunProgram(QStringLiteral("xprop"),
                                         {QStringLiteral("-id"), QString::number(shown->winId()),
                                          QStringLiteral("_MOTIF_WM_HINTS")},
                                         5'000);
        QCOMPARE(hints.trimmed(),
                 QStringLiteral("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0"));
    }

    // Put in its place from the start: nothing moves it once it is on the screen.
    QTest::qWait(300);
    QCOMPARE(Describe(Outer(shown)), Describe(first));

    // A dialog shown again opens where it was, frame and all.
    if (shown != frmMain) {
        shown->hide();
        QTRY_VERIFY(!Outer(shown));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Framed again by the manager (if one runs) and where it was.
        QTRY_COMPARE_WITH_TIMEOUT(Describe(Outer(shown)), Describe(first), 5'000);
        shown->hide();
    }
}

// The save dialog's frame is centred across the main window's monitor and a third of the way
// down, from its first showing on; it is placed afresh each time, so the second is the same.
void TestPlacement::saveDialog() {
    frmMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
    auto* save = frmMain->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    QVERIFY(save);
    for (int showing = 1; showing <= 2; ++showing) {
        std::optional<TOuter> seen;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            // Framed by the manager, if one runs, and settled.
            const std::optional<TOuter> now = Outer(dialog);
            const bool framed = now && (!managed_ || now->extent.top() > 0);
            const bool settled = framed && seen && *now == *seen && waited.elapsed() > 300;
            if (settled || waited.elapsed() > 10'000) {
                poll.stop();
                dialog->reject();
            }
            if (framed) {
                seen = now;
            }
        });
        poll.start(20);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(seen, "the save dialog was never framed");
        const QRect screen = frmMain->screen()->geometry();
        const QRect& frame = seen->frame;
        const QPoint expected(screen.x() + (screen.width() - frame.width()) / 2,
                              screen.y() + (screen.height() - frame.height()) / 3);
        QVERIFY2(frame.topLeft() == expected,
                 qPrintable(QStringLiteral("showing %1: ").arg(showing) + Describe(seen) +
                            QStringLiteral(", expected the corner at %1,%2")
                                .arg(expected.x())
                                .arg(expected.y())));
    }
    frmMain->hide();
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
