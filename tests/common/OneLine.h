// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

// What keeps `message` from being one line a terminal shows as it is: empty when it is
// non-empty UTF-8 text with no control character (line breaks included), no line or paragraph
// separator and no invisible format character (the joiners U+200C and U+200D aside).
inline QString LineFault(const QByteArray& message) {
    if (message.isEmpty()) {
        return QStringLiteral("empty");
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(message);
    if (decoder.hasError()) {
        return QStringLiteral("not UTF-8");
    }
    for (const uint c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if ((category == QChar::Other_Control || category == QChar::Other_Format ||
             category == QChar::Separator_Line || category == QChar::Separator_Paragraph) &&
            c != 0x200C && c != 0x200D) {
            return QStringLiteral("raw U+%1").arg(c, 4, 16, QChar(u'0'));
        }
    }
    return {};
}
