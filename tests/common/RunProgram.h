// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a program's run ended: its exit status, -1 when it crashed or had not ended in time (it
// is killed then), and what it wrote.
struct TProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` to its end in `environment` (and `workingDirectory`, unless empty), waiting at
// most `timeoutMs`; its standard output goes to `stdoutFile` unless that is empty.
inline TProgramRun
RunToEnd(const QString& program, const QStringList& arguments,
         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
         int timeoutMs = 30'000, const QString& workingDirectory = {},
         const QString& stdoutFile = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty()) {
        process.setWorkingDirectory(workingDirectory);
    }
    if (!stdoutFile.isEmpty()) {
        process.setStandardOutputFile(stdoutFile);
    }
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    TProgramRun run;
    run.exitCode =
        finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// This process's environment where no display can be opened: QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY unset, and the variables in `alsoUnset`.
inline QProcessEnvironment EnvironmentWithoutDisplay(const QStringList& alsoUnset = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                     QStringLiteral("WAYLAND_DISPLAY")} +
             alsoUnset) {
        environment.remove(name);
    }
    return environment;
}

// What `program` printed on standard output; a run that fails, or does not end within
// `timeoutMs`, gives "<program failed: its standard error>" instead, so a comparison shows why.
inline QString RunProgram(const QString& program, const QStringList& arguments,
                          int timeoutMs = 30'000) {
    const TProgramRun run =
        RunToEnd(program, arguments, QProcessEnvironment::systemEnvironment(), timeoutMs);
    if (run.exitCode != 0) {
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(run.err));
    }
    return QString::fromUtf8(run.out);
}
