// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What `program` printed on standard output; a run that fails, or does not end within
// `timeoutMs`, gives "<program failed: its standard error>" instead, so a comparison shows why.
inline QString RunProgram(const QString& program, const QStringList& arguments,
                          int timeoutMs = 30'000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
