// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "RunProgram.h"
#include "platform/DisplayCheck.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The real program, started where no display can be opened.
class TestNoDisplay : public QObject {
    Q_OBJECT

private slots:
    void oneLineAndStatusOne_data();
    void oneLineAndStatusOne();
    void startupMessagesArePassedOnWhenTheDisplayOpens();
    void messageNamesTheCause_data();
    void messageNamesTheCause();
    void commandLineAnswersFirst_data();
    void commandLineAnswersFirst();
};

namespace {

// An X display number nobody serves.
QString DeadDisplay() {
    // Takes the first number from 987 up whose socket path cannot be stat'ed. If X987 exists and
    // X988 does not, the answer is ":988". Nothing is reserved, so the answer holds only while no
    // server starts on that number.
    for (int n = 987;; ++n) {
        struct stat st {};
        if (::stat(qPrintable(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)), &st) != 0) {
            return QStringLiteral(":%1").arg(n);
        }
    }
}

} // namespace

void TestNoDisplay::oneLineAndStatusOne_data() {
    QTest::addColumn<QString>("platform"); // empty: not set
    QTest::addColumn<QString>("display");  // empty: not set
    QTest::addRow("unknown platform plugin") << "bogus"
                                             << "";
    QTest::addRow("no DISPLAY") << ""
                                << "";
    QTest::addRow("dead X display") << "" << DeadDisplay();
    // Naming xcb and leaving the platform unset must both end in the same single line, so the dead
    // display is tried each way.
    QTest::addRow("xcb asked for, dead display") << "xcb" << DeadDisplay();
}

void TestNoDisplay::oneLineAndStatusOne() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    // Either variable can make Qt log more to standard error, which would upset the one-line check
    // below.
    QProcessEnvironment env = EnvironmentWithoutDisplay(
        {QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("QT_LOGGING_RULES")});
    // An empty column inserts nothing, since a variable set to an empty string is not the same as
    // one that is absent.
    if (!platform.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    const TProgramRun run =
        RunToEnd(QStringLiteral(QUORVASH_PROGRAM), {}, env, 20'000, workDir.path());
    const QString err = QString::fromLocal8Bit(run.err);
    QCOMPARE(run.exitCode, 1); // no abort, no core, no hang
    QCOMPARE(run.out, QByteArray());
    // Exactly one complete line: "a\nb" fails the first half, "a\nb\n" the second, and empty
    // output fails both.
    QVERIFY2(err.endsWith(QLatin1Char('\n')) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
    QVERIFY2(err.startsWith(QStringLiteral("quorvash: cannot open a display")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("DISPLAY")) &&
                 err.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")),
             qPrintable(err));
    // Qt's own text carries its logging category, so finding it here would mean the raw message
    // leaked into the program's line.
    QVERIFY(!err.contains(QStringLiteral("qt.qpa")));
    // The directory was empty at the start, so a file listed here, such as a core dump, was left
    // by the run.
    QCOMPARE(QDir(workDir.path()).entryList(QDir::Files), QStringList{});
}

void TestNoDisplay::startupMessagesArePassedOnWhenTheDisplayOpens() {
    // Without XDG_RUNTIME_DIR Qt warns while the application object is made; held back
    // during the check, the warning must still reach the terminal once the display is open.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // The offscreen platform needs no display server, so the program gets past the check on a
    // machine without one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUORVASH_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QByteArray err;
    // The condition is evaluated again and again, and each read drains the process's buffer.
    // Adding to err keeps earlier pieces, so a warning that arrives in two parts is still found.
    QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("XDG_RUNTIME_DIR"),
                             10'000);
    // Still running means the warning came from a program that opened its display, not from one
    // that printed it while giving up.
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

void TestNoDisplay::messageNamesTheCause_data() {
    QTest::addColumn<QString>("qtSaid");
    QTest::addColumn<QString>("cause");
    QTest::addRow("unknown plugin")
        << "qt.qpa.plugin: Could not find the Qt platform plugin \"wayland-egl\" in \"\"\n"
        << "there is no display platform named \"wayland-egl\" (QT_QPA_PLATFORM)";
    QTest::addRow("dead display") << "qt.qpa.xcb: could not connect to display :5\n"
                                  << "the X display :5 cannot be reached";
    // With no display set, Qt's message has nothing between "display " and the line break, and the
    // cause must then name the missing variable instead of quoting an empty name.
    QTest::addRow("no display set") << "qt.qpa.xcb: could not connect to display \n"
                                    << "no X display is set (DISPLAY)";
}

void TestNoDisplay::messageNamesTheCause() {
    QFETCH(QString, qtSaid);
    QFETCH(QString, cause);
    const QString line = quorvash::platform::NoDisplayMessage(qtSaid);
    // The full stop pins the end of the cause, so a message that runs on with more of Qt's text
    // after ":5" would fail.
    QVERIFY2(line.startsWith(QStringLiteral("quorvash: cannot open a display: ") + cause + '.'),
             qPrintable(line));
    QVERIFY(!line.contains(QLatin1Char('\n')));
}

// --help, --version and a bad argument answer before any display is needed; Qt's own options
// still reach Qt, as its complaint about the platform or display they name shows.
void TestNoDisplay::commandLineAnswersFirst_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a regular expression for the whole of standard output
    QTest::addColumn<QString>("err"); // the same for standard error
    const QString usage = QStringLiteral("Usage: quorvash \\[--set FILE\\|NAME\\] .*--version.*");
    // As a pattern for the whole output, the empty string matches only empty output, so these rows
    // demand silence on that stream.
    const QString none;
    const QString seeHelp = QStringLiteral("; see 'quorvash --help'\n");
    QTest::addRow("--help") << QStringList{"--help"} << 0 << usage << none;
    // "fusion" and "xcb" must be taken as values of the options before them, or they would be
    // refused as stray arguments with status 2.
    QTest::addRow("-h among Qt's options")
        << QStringList{"-style", "fusion", "-h", "-platform", "xcb"} << 0 << usage << none;
    // The version is escaped because a bare dot in a pattern matches any character.
    QTest::addRow("--version")
        << QStringList{"--version"} << 0
        << QStringLiteral("quorvash %1\n").arg(QRegularExpression::escape(QUORVASH_VERSION))
        << none;
    QTest::addRow("unknown option") << QStringList{"--frobnicate"} << 2 << none
                                    << "quorvash: unknown option '--frobnicate'" + seeHelp;
    // The bad option wins over the help request: status 2 and no usage text.
    QTest::addRow("unknown option after --help") << QStringList{"--help", "-x=1"} << 2 << none
                                                 << "quorvash: unknown option '-x=1'" + seeHelp;
    QTest::addRow("unknown option beside a good --set")
        << QStringList{"--set", "elvish", "--sett", "orcish"} << 2 << none
        << "quorvash: unknown option '--sett'" + seeHelp;
    QTest::addRow("--set with one dash") << QStringList{"-set", "dwarvish"} << 2 << none
                                         << "quorvash: unknown option '-set'" + seeHelp;
    // The argument holds real escape and bell characters, and the message must show them as the
    // visible text \x1b and \x07. The backslashes are doubled because the expected text is a
    // pattern.
    QTest::addRow("unknown option with terminal controls")
        << QStringList{QStringLiteral("--fr\x1b]0;T\x07ob")} << 2 << none
        << R"(quorvash: unknown option '--fr\\x1b\]0;T\\x07ob')" + seeHelp;
    QTest::addRow("stray argument") << QStringList{"names.rtf"} << 2 << none
                                    << "quorvash: unexpected argument 'names.rtf'" + seeHelp;
    QTest::addRow("Qt option without its value")
        << QStringList{"-style"} << 2 << none << "quorvash: missing value after '-style'" + seeHelp;
    QTest::addRow("--set without its value")
        << QStringList{"--set"} << 2 << none
        << QStringLiteral("quorvash: --set needs a set file or the NAME of a set, e\\.g\\. "
                          "--set dwarvish\n");
    // Status 1 rather than 2 tells the two failures apart: the arguments were accepted and the
    // display then failed to open.
    QTest::addRow("-platform reaches Qt")
        << QStringList{"-platform", "bogus"} << 1 << none
        << QStringLiteral("quorvash: cannot open a display: there is no display platform named "
                          "\"bogus\".*\n");
    QTest::addRow("--display reaches Qt")
        << QStringList{"--display", DeadDisplay(), "--set=dwarvish"} << 1 << none
        << QStringLiteral("quorvash: cannot open a display: the X display %1 cannot be "
                          "reached.*\n")
               .arg(DeadDisplay());
}

void TestNoDisplay::commandLineAnswersFirst() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const TProgramRun run =
        RunToEnd(QStringLiteral(QUORVASH_PROGRAM), args, EnvironmentWithoutDisplay(), 20'000);
    const QString shownOut = QString::fromLocal8Bit(run.out);
    const QString shownErr = QString::fromLocal8Bit(run.err);
    // Anchoring makes the pattern cover the entire output, and the option lets ".*" run across
    // line breaks, which a usage text of several lines needs.
    const auto whole = [](const QString& pattern) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption);
    };
    QVERIFY2(whole(out).match(shownOut).hasMatch(), qPrintable(shownOut));
    QVERIFY2(whole(err).match(shownErr).hasMatch(), qPrintable(shownErr));
    // The patterns ending in ".*\n" would also accept further lines, so the limit of one line is
    // checked separately.
    QVERIFY2(shownErr.count(u'\n') <= 1, qPrintable(shownErr));
    QCOMPARE(run.exitCode, status);
}

// The test makes no GUI application of its own, so it can run where no display exists, yet it
// still has the core application for its processes and timed waits.
QTEST_GUILESS_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
