// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "RtfWriter.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quorvash::platform {

namespace {

// Bytes gathered before they go to the device: large enough to keep write calls rare, small
// enough that a long document is never held twice in memory.
constexpr qsizetype kChunk = qsizetype{64} * 1024;

// Qt's text layout assumes this density for sizes given in pixels.
constexpr double kPixelSizeDpi = 96.0;

// Windows-1252 bytes 0x80..0x9F and the characters they stand for: the fallback byte of a \uN
// escape for readers that ignore \u (0 marks a byte that code page leaves undefined).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char kHex[] = "0123456789abcdef";

unsigned char FallbackByte(char16_t c) {
    if (c >= 0xA0 && c <= 0xFF) {
        return static_cast<unsigned char>(c);
    }
    const auto* hit = std::find(kCp1252High.begin(), kCp1252High.end(), c);
    if (c != 0 && hit != kCp1252High.end()) {
        return static_cast<unsigned char>(0x80 + (hit - kCp1252High.begin()));
    }
    return '?';
}

// The face and size one character format stands for, as indices into the output.
struct TRun {
    int face = 0;
    int halfPoints = 0;
    bool operator==(const TRun&) const = default;
};

class TRtfWriter {
public:
    TRtfWriter(const QTextDocument& document, QIODevice& device)
        : document_(document), device_(device) {
        out_.reserve(kChunk + 256);
    }

    bool Write() {
        CollectFormats();
        Append(R"({\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl)");
        for (qsizetype i = 0; i < faces_.size(); ++i) {
            Append("{\\f");
            AppendNumber(static_cast<int>(i));
            Append("\\fnil\\fcharset0 ");
            AppendText(faces_[i], true);
            Append(";}");
        }
        Append("}\n");
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (!WriteBlock(block)) {
                return false;
            }
        }
        Append("}");
        return Flush();
    }

private:
    // The font table lists only the faces the text uses, so every format is resolved before
    // the header is written. Formats are shared, so each index is resolved once.
    void CollectFormats() {
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (block.begin().atEnd()) {
                // An empty line keeps its face and size only in the block's char format.
                Resolve(block.charFormatIndex(), block.charFormat());
                continue;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid()) {
                    Resolve(fragment.charFormatIndex(), fragment.charFormat());
                }
            }
        }
    }

    TRun Resolve(int index, const QTextCharFormat& format) {
        const auto known = runs_.constFind(index);
        if (known != runs_.constEnd()) {
            return *known;
        }
        const QFont font = format.font().resolve(document_.defaultFont());
        TRun run;
        const QString face = font.family();
        const auto seen = faceIndex_.constFind(face);
        if (seen != faceIndex_.constEnd()) {
            run.face = *seen;
        } else {
            run.face = static_cast<int>(faces_.size());
            faceIndex_.insert(face, run.face);
            faces_.append(face);
        }
        double points = font.pointSizeF();
        if (points <= 0 && font.pixelSize() > 0) {
            points = font.pixelSize() * 72.0 / kPixelSizeDpi;
        }
        run.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2.0)), 1, 32767);
        runs_.insert(index, run);
        return run;
    }

    bool WriteBlock(const QTextBlock& block) {
        afterSpace_ = false;
        Append("\\pard\\plain");
        if (block.begin().atEnd()) {
            AppendRun(Resolve(block.charFormatIndex(), block.charFormat()));
        } else {
            bool first = true;
            TRun current;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) {
                    continue;
                }
                const TRun run = Resolve(fragment.charFormatIndex(), fragment.charFormat());
                if (first || run != current) {
                    AppendRun(run);
                    Append(" "); // ends the control word; a run of the same face needs none
                    current = run;
                    first = false;
                }
                AppendText(fragment.text(), false);
                if (out_.size() >= kChunk && !Flush()) {
                    return false;
                }
            }
        }
        Append("\\par\n");
        return out_.size() < kChunk || Flush();
    }

    void AppendRun(const TRun& run) {
        Append("\\f");
        AppendNumber(run.face);
        Append("\\fs");
        AppendNumber(run.halfPoints);
    }

    // Every control word written here ends in a space, so the next character, whatever it
    // is, can never run into it.
    void AppendText(QStringView text, bool faceName) {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            const bool afterSpace = afterSpace_;
            afterSpace_ = c == u' ';
            switch (c) {
            case u'\\':
                Append("\\\\");
                continue;
            case u'{':
                Append("\\{");
                continue;
            case u'}':
                Append("\\}");
                continue;
            case u'\t':
                Append("\\tab ");
                continue;
            case QChar::LineSeparator:
                Append("\\line ");
                continue;
            case 0xFDD0: // QTextBeginningOfFrame / QTextEndOfFrame: layout markers, not text
            case 0xFDD1:
                continue;
            default:
                break;
            }
            if (afterSpace_ && afterSpace && !faceName) {
                // LibreOffice reads a run of literal spaces as spaces with narrow spaces between
                // them; spelled as \u32 every space arrives as itself.
                Append("\\u32\\'20");
            } else if (faceName && c == u';') {
                // A semicolon would end the name in the font table.
                Append("\\'3b");
            } else if (c >= 0x20 && c < 0x7F) {
                out_.append(static_cast<char>(c));
            } else {
                // \u takes a signed 16-bit number; characters beyond the BMP arrive here as
                // their two UTF-16 surrogates, which is how RTF writes them.
                Append("\\u");
                AppendNumber(static_cast<int>(static_cast<std::int16_t>(c)));
                const unsigned char fallback = FallbackByte(c);
                const char escape[] = {'\\', '\'', kHex[fallback >> 4], kHex[fallback & 0xF]};
                out_.append(escape, sizeof escape);
            }
        }
    }

    void Append(const char* text) { out_.append(text); }

    void AppendNumber(int n) {
        char digits[16];
        int len = 0;
        const bool negative = n < 0;
        unsigned int u =
            negative ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
        do {
            digits[len++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative) {
            out_.append('-');
        }
        while (len > 0) {
            out_.append(digits[--len]);
        }
    }

    bool Flush() {
        if (out_.isEmpty()) {
            return true;
        }
        const bool ok = device_.write(out_) == out_.size();
        out_.resize(0);
        return ok;
    }

    const QTextDocument& document_;
    QIODevice& device_;
    QByteArray out_;
    QHash<int, TRun> runs_;
    QHash<QString, int> faceIndex_;
    QStringList faces_;
    bool afterSpace_ = false;
};

} // namespace

bool WriteRtf(const QTextDocument& document, QIODevice& device) {
    return TRtfWriter(document, device).Write();
}

QByteArray ToRtf(const QTextDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteRtf(document, buffer);
    return bytes;
}

} // namespace quorvash::platform
