// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A program, quorvash-names above all, run as a process to its end by the tools' tests.
#include "RunProgram.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string_view>

// How a run ended: its exit status (-1 when it crashed or was killed) and what it wrote.
struct TRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs `program` in `env`, its standard output to `stdoutFile` unless that is empty. A run that
// has not ended within `waitMs` is killed and counts as failed (exit code -1), so a tool that
// hangs fails its test instead of stalling it.
inline TRun RunProcess(const QString& program, const QStringList& args,
                       const QString& stdoutFile = {},
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       int waitMs = 120'000) {
    const TProgramRun run = RunToEnd(program, args, env, waitMs, {}, stdoutFile);
    return {run.exitCode, run.out, run.err};
}

// The lines of a program's output, without the empty one its last newline leaves.
inline QList<QByteArray> Lines(const QByteArray& out) {
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// A generator's text as bytes, to compare with the tool's output.
inline QByteArray B(std::string_view s) {
    return {s.data(), static_cast<qsizetype>(s.size())};
}
