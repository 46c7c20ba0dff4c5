// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A small, strict RTF reader for the tests: enough of the format to read back what a word
// processor would see in our files (groups, the font and colour tables, \pard \plain \f \fs \b \i
// \ul \strike \cf \par \tab \line, \uN with its \uc skip, \'hh, \pict groups). Anything malformed
// is reported rather than guessed at.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

namespace quorvash::test {

struct TRtfRun {
    QString text; // a picture stands here as U+FFFC, as in a QTextDocument
    QString face;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QString colour; // "#rrggbb", or empty for the reader's own
    // Compares the look without the text; ReadRtf extends the last run while this holds, so
    // neighbouring runs in a paragraph differ in look.
    [[nodiscard]] bool SameLook(const TRtfRun& o) const {
        return face == o.face && halfPoints == o.halfPoints && bold == o.bold &&
               italic == o.italic && underline == o.underline && strike == o.strike &&
               colour == o.colour;
    }
};

struct TRtfPicture {
    QByteArray format; // "pngblip", ...
    QByteArray data;   // decoded
    int goalWidthTwips = 0;
    int goalHeightTwips = 0;
};

struct TRtfParagraph {
    QList<TRtfRun> runs;
    // Face and size in force at the paragraph mark, what an empty paragraph is drawn with.
    QString face;
    int halfPoints = 0;
    // Joins the runs, so formatting is lost but tabs, line separators and picture marks stay.
    [[nodiscard]] QString Text() const {
        QString t;
        for (const TRtfRun& r : runs) {
            t += r.text;
        }
        return t;
    }
};

struct TRtfDocument {
    QList<TRtfParagraph> paragraphs; // every \par-terminated paragraph
    QString trailingText;            // text after the last \par (should be none)
    QList<TRtfPicture> pictures;
    QString error; // empty when the input was well formed
};

inline TRtfDocument ReadRtf(const QByteArray& rtf) {
    TRtfDocument doc;
    // All that a group inherits and gives back at its closing brace. The defaults are also what
    // \plain restores for font, size, style and colour: font 0 at 24 half-points, which is 12
    // points.
    struct TState {
        int font = 0;
        int halfPoints = 24;
        int uc = 1;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int colour = 0;
        bool fontTable = false;
        bool colourTable = false;
        bool picture = false;
        bool skip = false; // destinations we do not read
    };
    QList<TState> stack;
    TState state;
    QMap<int, QString> fonts;
    QList<QString> colours; // index 0: the automatic colour, written as an empty entry
    // Tells the empty automatic entry from an explicit black: a bare ; gives an empty string,
    // \red0\green0\blue0; gives #000000.
    bool componentSeen = false;
    int red = 0;
    int green = 0;
    int blue = 0;
    QByteArray pictureHex;
    // The value is -1 while no font entry is open.
    int fontTableFont = -1;
    QString fontName;
    TRtfParagraph para;
    int depth = 0;
    int skipChars = 0;
    bool seenHeader = false;

    auto fail = [&doc](const QString& why) {
        if (doc.error.isEmpty()) {
            doc.error = why;
        }
    };
    // Sends one UTF-16 unit where the current destination wants it. Only text outside the tables,
    // pictures and skipped groups reaches the paragraph.
    auto emitUnit = [&](char16_t unit) {
        if (state.picture) {
            pictureHex += static_cast<char>(unit);
            return;
        }
        if (state.skip) {
            return;
        }
        if (state.fontTable) {
            fontName += QChar(unit);
            return;
        }
        if (state.colourTable) {
            if (unit == u';') {
                // Entries end with a semicolon: ;\red255\green0\blue0; stores an empty string at 0
                // and #ff0000 at 1, which \cf1 then picks.
                colours.append(componentSeen ? QStringLiteral("#%1%2%3")
                                                   .arg(red, 2, 16, QChar('0'))
                                                   .arg(green, 2, 16, QChar('0'))
                                                   .arg(blue, 2, 16, QChar('0'))
                                             : QString());
                red = green = blue = 0;
                componentSeen = false;
            }
            return;
        }
        TRtfRun look;
        look.face = fonts.value(state.font);
        look.halfPoints = state.halfPoints;
        look.bold = state.bold;
        look.italic = state.italic;
        look.underline = state.underline;
        look.strike = state.strike;
        look.colour = colours.value(state.colour);
        // The look is compared, not the control words: a\b\b0 b stays one run, ab.
        if (para.runs.isEmpty() || !para.runs.last().SameLook(look)) {
            para.runs.append(look);
        }
        para.runs.last().text += QChar(unit);
    };
    auto emitText = [&](char16_t unit) {
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        emitUnit(unit);
    };

    for (qsizetype i = 0; i < rtf.size() && doc.error.isEmpty();) {
        const auto c = static_cast<unsigned char>(rtf[i]);
        if (c >= 0x80) {
            fail(QStringLiteral("non-ASCII byte at %1").arg(i));
            break;
        }
        // Outside the outer group only line breaks pass; this also refuses a closing brace too
        // many, so takeLast below finds a saved state.
        if (depth == 0 && c != '{') {
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            fail(QStringLiteral("text outside the document at %1").arg(i));
            break;
        }
        if (c == '{') {
            if (depth == 0 && seenHeader) {
                fail(QStringLiteral("second top-level group"));
            }
            stack.append(state);
            ++depth;
            ++i;
            continue;
        }
        if (c == '}') {
            // A font entry such as {\f0\fnil Espruar;} ends here: the name gathered as Espruar;
            // loses its semicolon and is stored under 0. The outer brace of the table then finds
            // fontTableFont at -1 and stores nothing.
            if (state.fontTable && fontTableFont >= 0) {
                QString name = fontName.trimmed();
                if (name.endsWith(u';')) {
                    name.chop(1);
                }
                if (!name.isEmpty()) {
                    fonts.insert(fontTableFont, name);
                }
                fontName.clear();
                fontTableFont = -1;
            }
            if (state.picture) {
                doc.pictures.last().data = QByteArray::fromHex(pictureHex);
                pictureHex.clear();
            }
            state = stack.takeLast();
            --depth;
            ++i;
            skipChars = 0;
            continue;
        }
        // Raw line breaks are layout of the file, not text, and use up no fallback count.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            emitText(c);
            ++i;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= rtf.size()) {
            fail(QStringLiteral("backslash at end"));
            break;
        }
        const char s = rtf[i];
        if (s == '\\' || s == '{' || s == '}') {
            emitText(static_cast<char16_t>(s));
            ++i;
            continue;
        }
        if (s == '\'') {
            if (i + 2 >= rtf.size()) {
                fail(QStringLiteral("short hex escape"));
                break;
            }
            bool ok = false;
            const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok) {
                fail(QStringLiteral("bad hex escape"));
                break;
            }
            i += 3;
            emitText(static_cast<char16_t>(byte)); // only ever Latin-1 in the tests' checks
            continue;
        }
        if (s == '*') {
            state.skip = true;
            ++i;
            continue;
        }
        // Letters start a control word; other symbols, \~ among them, are refused.
        if (!((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'))) {
            fail(QStringLiteral("unknown control symbol %1").arg(QChar(s)));
            break;
        }
        qsizetype start = i;
        while (i < rtf.size() &&
               ((rtf[i] >= 'a' && rtf[i] <= 'z') || (rtf[i] >= 'A' && rtf[i] <= 'Z'))) {
            ++i;
        }
        const QByteArray word = rtf.mid(start, i - start);
        bool hasNumber = false;
        int number = 0;
        start = i;
        // The number is optional and may be negative; a lone minus or a value too big for int is
        // an error.
        if (i < rtf.size() && (rtf[i] == '-' || (rtf[i] >= '0' && rtf[i] <= '9'))) {
            ++i;
            while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9') {
                ++i;
            }
            number = rtf.mid(start, i - start).toInt(&hasNumber);
            if (!hasNumber) {
                fail(QStringLiteral("bad number after \\%1").arg(QString::fromLatin1(word)));
                break;
            }
        }
        // One space after a control word only ends it: with two spaces after \b, one is shown.
        if (i < rtf.size() && rtf[i] == ' ') {
            ++i;
        }
        if (word == "rtf") {
            if (depth != 1 || seenHeader) {
                fail(QStringLiteral("misplaced \\rtf"));
            }
            seenHeader = true;
        } else if (word == "fonttbl") {
            state.fontTable = true;
        } else if (word == "f") {
            if (state.fontTable) {
                fontTableFont = number;
            } else {
                // The table must come before the first \f that uses it, as fonts fills only when
                // an entry closes.
                if (!fonts.contains(number)) {
                    fail(QStringLiteral("font %1 not in the table").arg(number));
                }
                state.font = number;
            }
        } else if (word == "fs") {
            state.halfPoints = number;
        } else if (word == "plain") {
            state.font = 0;
            state.halfPoints = 24;
            state.bold = state.italic = state.underline = state.strike = false;
            state.colour = 0;
        } else if (word == "b" || word == "i" || word == "ul" || word == "strike") {
            const bool on = !hasNumber || number != 0;
            (word == "b"    ? state.bold
             : word == "i"  ? state.italic
             : word == "ul" ? state.underline
                            : state.strike) = on;
        } else if (word == "ulnone") {
            state.underline = false;
        } else if (word == "colortbl") {
            state.colourTable = true;
        } else if (word == "red" || word == "green" || word == "blue") {
            (word == "red" ? red : word == "green" ? green : blue) = number;
            componentSeen = true;
        } else if (word == "cf") {
            // \cf0 is accepted even without a table; colours.value then gives the empty string.
            if (number < 0 || (number > 0 && number >= colours.size())) {
                fail(QStringLiteral("colour %1 not in the table").arg(number));
            }
            state.colour = number;
        } else if (word == "pict") {
            // The mark goes out before state.picture is set; afterwards it would land among the
            // hex digits.
            emitUnit(0xFFFC);
            doc.pictures.append(TRtfPicture{});
            state.picture = true;
        } else if (state.picture && word.endsWith("blip")) {
            doc.pictures.last().format = word;
        } else if (state.picture && word == "picwgoal") {
            doc.pictures.last().goalWidthTwips = number;
        } else if (state.picture && word == "pichgoal") {
            doc.pictures.last().goalHeightTwips = number;
        } else if (word == "uc") {
            state.uc = number;
        } else if (word == "u") {
            if (number < -32768 || number > 65535) {
                fail(QStringLiteral("\\u%1 out of range").arg(number));
            }
            emitUnit(static_cast<char16_t>(static_cast<std::uint16_t>(number)));
            skipChars = state.uc;
        } else if (word == "par") {
            para.face = fonts.value(state.font);
            para.halfPoints = state.halfPoints;
            doc.paragraphs.append(para);
            // The formatting in state runs on into the next paragraph; only para starts afresh.
            para = TRtfParagraph();
        } else if (word == "tab") {
            emitText(u'\t');
        } else if (word == "line") {
            emitText(QChar::LineSeparator);
        }
        // Other words (ansi, ansicpg, deff, fnil, fcharset, pard ...) change nothing we read.
    }
    if (doc.error.isEmpty() && depth != 0) {
        doc.error = QStringLiteral("unbalanced groups: depth %1 at end").arg(depth);
    }
    if (doc.error.isEmpty() && !seenHeader) {
        doc.error = QStringLiteral("no \\rtf header");
    }
    // Holds whatever follows the last \par, or an unfinished paragraph after an error.
    doc.trailingText = para.Text();
    return doc;
}

} // namespace quorvash::test
