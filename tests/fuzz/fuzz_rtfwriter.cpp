// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// libFuzzer target for the RTF writer: arbitrary UTF-16 text (lone surrogates and control
// characters included) in lines of assorted faces, sizes, bold, italics, underline, strike-out
// and colours, with pictures the document holds and ones it lacks, must always give a
// well-formed, pure-ASCII document that reads back to the same text in the same looks, with
// every picture there is.
#include "../common/RtfReader.h"
#include "document/RtfWriter.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* why, const QByteArray& rtf) {
    std::fprintf(stderr, "RTF writer fault: %s\n%s\n", why, rtf.left(2000).constData());
    std::abort();
}

// Groups balance, the document is one group from the first byte to the last, and every byte
// is ASCII.
void CheckStructure(const QByteArray& rtf) {
    if (!rtf.startsWith("{\\rtf1") || !rtf.endsWith('}')) {
        Fail("not one {\\rtf1 ... } group", rtf);
    }
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const auto c = static_cast<unsigned char>(rtf[i]);
        if (c >= 0x80) {
            Fail("non-ASCII byte", rtf);
        }
        if (c == '\\') {
            ++i; // the escaped or control character cannot open or close a group
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            if (depth < 0 || (depth == 0 && i + 1 != rtf.size())) {
                Fail("group closed early", rtf);
            }
        }
    }
    if (depth != 0) {
        Fail("unbalanced groups", rtf);
    }
}

const char* const kFaces[] = {"Comic Sans MS", "Espruar", "Odd;Face", "{Brace} \\ Face",
                              "Ünïcödé 字体"};

// Colour 0 is none: the reader's own.
const QColor kColours[] = {QColor(), QColor(0xc0, 0x30, 0x20), QColor(0x12, 0x80, 0xc0),
                           QColor(0, 0, 0)};

const QUrl kPicture(QStringLiteral("leaf"));
const QUrl kMissingPicture(QStringLiteral("gone"));

QImage Picture() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x90, 0x40));
    image.setPixelColor(1, 1, Qt::white);
    return image;
}

// How the reader should see a character of `format`.
quorvash::test::TRtfRun LookOf(const QTextCharFormat& format) {
    quorvash::test::TRtfRun look;
    look.face = format.fontFamilies().toStringList().value(0).remove(u';');
    look.halfPoints = static_cast<int>(format.fontPointSize() * 2);
    look.bold = format.fontWeight() >= QFont::DemiBold;
    look.italic = format.fontItalic();
    look.underline = format.fontUnderline();
    look.strike = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        look.colour = format.foreground().color().name();
    }
    return look;
}

// The paragraph as the reader should give it: one run per character. Frame markers are layout,
// not text, and are left out on purpose; so is a picture the document cannot supply.
QList<quorvash::test::TRtfRun> Expected(const QTextBlock& block) {
    QList<quorvash::test::TRtfRun> units;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() && format.toImageFormat().name() != kPicture.toString()) {
            continue;
        }
        quorvash::test::TRtfRun look = LookOf(format);
        for (const QChar c : fragment.text()) {
            if (c != QChar(0xFDD0) && c != QChar(0xFDD1)) {
                look.text = c;
                units.append(look);
            }
        }
    }
    return units;
}

// The reader's runs, one per character.
QList<quorvash::test::TRtfRun> Units(const quorvash::test::TRtfParagraph& paragraph) {
    QList<quorvash::test::TRtfRun> units;
    for (const quorvash::test::TRtfRun& run : paragraph.runs) {
        quorvash::test::TRtfRun look = run;
        for (const QChar c : run.text) {
            look.text = c;
            units.append(look);
        }
    }
    return units;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, kPicture, Picture());
    QTextCursor cursor(&doc);
    std::size_t i = 0;
    int pictures = 0;
    QList<int> pictureWidths; // as the list shows them, in pixels
    // Each line: a byte choosing face and size, a byte choosing the look (bold, italics,
    // underline, strike-out, colour, a picture before the text and whether the document holds
    // it), a length byte, then that many UTF-16 units.
    while (i + 3 <= size) {
        const std::uint8_t style = data[i];
        const std::uint8_t look = data[i + 1];
        const std::size_t units = data[i + 2];
        i += 3;
        QString text;
        for (std::size_t u = 0; u < units && i + 2 <= size; ++u, i += 2) {
            text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        QTextCharFormat format;
        format.setFontFamilies({QString::fromUtf8(kFaces[style % std::size(kFaces)])});
        format.setFontPointSize(1 + (style >> 3));
        format.setFontWeight((look & 1) != 0 ? QFont::Bold : QFont::Normal);
        format.setFontItalic((look & 2) != 0);
        format.setFontUnderline((look & 4) != 0);
        format.setFontStrikeOut((look & 8) != 0);
        if (const QColor& colour = kColours[(look >> 4) & 3]; colour.isValid()) {
            format.setForeground(colour);
        }
        cursor.setBlockCharFormat(format);
        if ((look & 0x40) != 0) {
            QTextImageFormat picture;
            picture.merge(format);
            const bool held = (look & 0x80) == 0;
            picture.setName((held ? kPicture : kMissingPicture).toString());
            const int width = (style & 3) * 5; // 0: the picture's own
            if (width > 0) {
                picture.setWidth(width);
            }
            cursor.insertImage(picture);
            if (held) {
                ++pictures;
                pictureWidths.append(width > 0 ? width : Picture().width());
            }
        }
        cursor.insertText(text, format);
        if (style & 4) {
            cursor.insertBlock(QTextBlockFormat(), format);
        }
    }

    const QByteArray rtf = quorvash::document::ToRtf(doc);
    CheckStructure(rtf);
    const quorvash::test::TRtfDocument read = quorvash::test::ReadRtf(rtf);
    if (!read.error.isEmpty()) {
        Fail(read.error.toUtf8().constData(), rtf);
    }
    // Every block is a line except an empty one at the end, after the last line break (an
    // empty document still has its one paragraph).
    const qsizetype lines =
        doc.blockCount() - (doc.blockCount() > 1 && doc.lastBlock().length() <= 1 ? 1 : 0);
    if (read.paragraphs.size() != lines || !read.trailingText.isEmpty()) {
        Fail("paragraph count differs from the document's lines", rtf);
    }
    qsizetype p = 0;
    for (QTextBlock block = doc.begin(); p < lines; block = block.next(), ++p) {
        const QList<quorvash::test::TRtfRun> expected = Expected(block);
        const QList<quorvash::test::TRtfRun> got = Units(read.paragraphs[p]);
        if (got.size() != expected.size()) {
            Fail("text does not read back", rtf);
        }
        for (qsizetype u = 0; u < got.size(); ++u) {
            if (got[u].text != expected[u].text) {
                Fail("text does not read back", rtf);
            }
            if (!got[u].SameLook(expected[u])) {
                Fail("a character's face, size, bold, italics, underline, strike-out or colour "
                     "does not read back",
                     rtf);
            }
        }
    }
    if (read.pictures.size() != pictures) {
        Fail("a picture is lost or one is made up", rtf);
    }
    for (qsizetype n = 0; n < read.pictures.size(); ++n) {
        const quorvash::test::TRtfPicture& picture = read.pictures[n];
        if (picture.format != "pngblip" ||
            QImage::fromData(picture.data).convertToFormat(QImage::Format_RGB32) != Picture() ||
            picture.goalWidthTwips != pictureWidths[n] * 15) {
            Fail("a picture does not read back", rtf);
        }
    }
    return 0;
}
