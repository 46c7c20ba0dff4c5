// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvash::output {

// The most a settings file (lpoptions, client.conf, papersize) may hold: far more than any of
// them needs, little enough to read at once.
inline constexpr qint64 kSettingsFileLimit = qint64{1} << 20;

// A settings file that a print reads, or that libcups reads for it, must be a regular file
// (a link to one is fine) of at most kSettingsFileLimit bytes: a named pipe would block the
// reader for ever, a device such as /dev/zero would feed it for ever. Returns false when there
// is no such file; throws TQuorvashError(message, why) when there is one that is not fit.
// Nothing is opened: a device or a pipe is never touched.
bool CheckSettingsFile(const QByteArray& path, const QString& message);

// The contents of such a file, read without blocking (O_NONBLOCK, and checked again once
// open); std::nullopt when there is no such file. Throws as CheckSettingsFile does, and when it
// cannot be read.
std::optional<QByteArray> ReadSettingsFile(const QByteArray& path, const QString& message);

// Where the paper usual for the user is named: `name` is a locale's (`locale`) or a paper's,
// `source` says which setting named it (for a message).
struct TPaperSetting {
    bool locale = false;
    QByteArray name;
    QString source;
};

// The paper setting a print takes for a queue that names no paper, and a handout too, in
// paperconf's order: the locale LC_ALL, else LC_PAPER, names; else the paper PAPERSIZE names,
// else the first word of the file PAPERCONF (else /etc/papersize) names; std::nullopt when none
// of them names one. Throws as ReadSettingsFile does, with `message`, for an unfit papersize
// file.
std::optional<TPaperSetting> NamedPaper(const QString& message);

// The last place looked at: LANG's locale ("C" when LANG is not set).
TPaperSetting LanguagePaper();

} // namespace quorvash::output
