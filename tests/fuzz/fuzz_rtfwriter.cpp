// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// libFuzzer target for the RTF writer: arbitrary UTF-16 text (lone surrogates and control
// characters included) in lines of assorted faces and sizes must always give a well-formed,
// pure-ASCII document that reads back to the same text.
#include "../io/RtfReader.h"
#include "platform/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    std::size_t i = 0;
    // Each line: a byte choosing face and size, a length byte, then that many UTF-16 units.
    while (i + 2 <= size) {
        const std::uint8_t style = data[i];
        const std::size_t units = data[i + 1];
        i += 2;
        QString text;
        for (std::size_t u = 0; u < units && i + 2 <= size; ++u, i += 2) {
            text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        QTextCharFormat format;
        format.setFontFamilies({QString::fromUtf8(kFaces[style % std::size(kFaces)])});
        format.setFontPointSize(1 + (style >> 3));
        cursor.setBlockCharFormat(format);
        cursor.insertText(text, format);
        if (style & 4) {
            cursor.insertBlock(QTextBlockFormat(), format);
        }
    }

    const QByteArray rtf = quorvash::platform::ToRtf(doc);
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
        QString expected = block.text();
        // Frame markers are layout, not text, and are left out on purpose.
        expected.remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
        if (read.paragraphs[p].Text() != expected) {
            Fail("text does not read back", rtf);
        }
    }
    return 0;
}
