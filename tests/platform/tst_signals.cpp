// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// The program asked to end by the system (logout, kill, Ctrl+C in its terminal) ends as Close
// ends it: out of its event loop, with a normal exit, its windows destroyed.
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace {

// Whether `pid` catches `signal` yet, from the mask the kernel reports.
bool Catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

} // namespace

class TestSignals : public QObject {
    Q_OBJECT

private slots:
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();
};

void TestSignals::endsCleanlyOnSignal_data() {
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << int{SIGTERM};
    QTest::addRow("SIGINT") << int{SIGINT};
    QTest::addRow("SIGHUP") << int{SIGHUP};
}

void TestSignals::endsCleanlyOnSignal() {
    QFETCH(int, signal);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUORVASH_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Catches(program.processId(), signal), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSignals)
#include "tst_signals.moc"
