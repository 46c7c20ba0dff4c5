// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Builds documents the way the name list holds them: every line a block whose runs and block
// char format carry a face and a whole-point size, the last block the empty one after the
// final line break.

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvash::test {

// A line of the list: its text, face and whole-point size.
struct TLine {
    QString text;
    QString face;
    int points = 0;
    bool operator==(const TLine&) const = default;
};

inline QTextCharFormat LineFormat(const QString& face, int points) {
    QTextCharFormat format;
    format.setFontFamilies({face});
    format.setFontPointSize(points);
    return format;
}

// Appends `text` and a line break at the end of `doc`.
inline void AppendLine(QTextDocument& doc, const TLine& line) {
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat format = LineFormat(line.face, line.points);
    cursor.setBlockCharFormat(format);
    cursor.insertText(line.text, format);
    cursor.insertBlock(QTextBlockFormat(), format);
}

inline void AppendLines(QTextDocument& doc, const QList<TLine>& lines) {
    for (const TLine& line : lines) {
        AppendLine(doc, line);
    }
}

// The lines of a batch as the window lays them out at 96 dpi (name, script form when
// ticked, meanings, empty line), with names of our own.
inline QList<TLine> BatchLines(bool script) {
    static const QStringList names = {"Rua-lar", "Ael'thas Quorin", "Ilyn Sael-vor", "Thal'ar Mira",
                                      "Naeth-il"};
    static const QStringList meanings = {"(Star)(Shine)", "(Dawn)(Song)(River)",
                                         "(Leaf)(Moon)(Stone)", "(Silver)(Wind)(Glade)",
                                         "(Night)(Bloom)"};
    QList<TLine> lines;
    for (int i = 0; i < names.size(); ++i) {
        const int namePoints = i == 0 ? 12 : 13;
        lines.append({names[i], "Comic Sans MS", namePoints});
        if (script) {
            QString scriptText = names[i];
            scriptText.replace('\'', ' ').replace('-', ' ');
            lines.append({scriptText, "Espruar", 20});
        }
        lines.append({meanings[i], "Comic Sans MS", 9});
        lines.append({QString(), "Comic Sans MS", 9});
    }
    return lines;
}

// Text a user might type or paste: ASCII, RTF's special characters, tabs, accented letters,
// CJK ideographs and emoji beyond the BMP, in random runs.
inline QString RandomUserText(QRandomGenerator& random, int maxLength) {
    static const QString special = QStringLiteral("\\{}\t;'\"?");
    static const QString accents = QStringLiteral("éèêüöäñçøåßÆŒœ€—“”…¡¿");
    const int length = static_cast<int>(random.bounded(maxLength + 1));
    QString text;
    for (int i = 0; i < length; ++i) {
        switch (random.bounded(6)) {
        case 0:
            text += QChar(static_cast<char16_t>(0x20 + random.bounded(0x5F)));
            break;
        case 1:
            text += special[static_cast<int>(random.bounded(special.size()))];
            break;
        case 2:
            text += accents[static_cast<int>(random.bounded(accents.size()))];
            break;
        case 3:
            text += QChar(static_cast<char16_t>(0x4E00 + random.bounded(0x5000)));
            break;
        case 4:
            text += QString::fromUcs4(
                &U"\U0001F600\U0001F9DD\U0001F409\U0001F31F\U00020BB7"[random.bounded(5)], 1);
            break;
        default:
            text += QChar(static_cast<char16_t>('a' + random.bounded(26)));
            break;
        }
    }
    return text;
}

} // namespace quorvash::test
