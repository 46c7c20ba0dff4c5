// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "document/RtfWriter.h"

#include <QBrush>
#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace quorvash::document {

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

// Lines the first pass reads before the caller may look up: a few milliseconds' worth.
constexpr int kBlocksBetweenLookUps = 4096;

// The most bytes one UTF-16 unit of text becomes: "\u-32768\'3f".
constexpr qsizetype kLongestUnit = 12;

unsigned char FallbackByte(char16_t c) {
    if (c >= 0xA0 && c <= 0xFF) {
        return static_cast<unsigned char>(c);
    }
    if (c < 0x152 || c > 0x2122) { // outside the extra characters' range (most text)
        return '?';
    }
    const auto* hit = std::find(kCp1252High.begin(), kCp1252High.end(), c);
    if (c != 0 && hit != kCp1252High.end()) {
        return static_cast<unsigned char>(0x80 + (hit - kCp1252High.begin()));
    }
    return '?';
}

// What one character format stands for in the output: face and colour as table indices
// (colour 0: the reader's own, automatic colour).
struct TRun {
    int face = 0;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;
    bool image = false;
    bool operator==(const TRun&) const = default;
};

// A picture's pixel size goes into the file in twips at the density Qt lays text out at.
constexpr int kTwipsPerPixel = 15;

// Hex digits of embedded picture data per line: short lines for readers that dislike long ones.
constexpr qsizetype kPictureLine = 64;

class TRtfWriter {
public:
    TRtfWriter(const QTextDocument& document, QIODevice& device, const TBetweenChunks& between)
        : document_(document), device_(device), between_(between), formats_(document.allFormats()),
          cache_(static_cast<std::size_t>(formats_.size())) {
        out_.reserve(kChunk + 256);
    }

    bool Write() {
        if (!CollectFormats()) {
            return false;
        }
        Append(R"({\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl)");
        for (qsizetype i = 0; i < faces_.size(); ++i) {
            Append("{\\f");
            AppendNumber(static_cast<int>(i));
            Append("\\fnil\\fcharset0 ");
            AppendText(faces_[i], true);
            Append(";}");
        }
        Append("}");
        if (!colours_.isEmpty()) {
            Append("{\\colortbl;");
            for (const QRgb rgb : colours_) {
                Append("\\red");
                AppendNumber(qRed(rgb));
                Append("\\green");
                AppendNumber(qGreen(rgb));
                Append("\\blue");
                AppendNumber(qBlue(rgb));
                Append(";");
            }
            Append("}");
        }
        Append("\n");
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
    bool CollectFormats() {
        int sinceLookUp = 0;
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (between_ && ++sinceLookUp == kBlocksBetweenLookUps) {
                sinceLookUp = 0;
                if (!between_()) {
                    return false;
                }
            }
            if (block.length() <= 1) {
                // An empty line keeps its face and size only in the block's char format.
                Resolve(block.charFormatIndex());
                continue;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid()) {
                    Resolve(fragment.charFormatIndex());
                }
            }
        }
        return true;
    }

    // The run a format index stands for; the document's formats are read once each.
    TRun Resolve(int index) {
        const bool listed = index >= 0 && index < formats_.size();
        if (listed && cache_[static_cast<std::size_t>(index)].has_value()) {
            return *cache_[static_cast<std::size_t>(index)];
        }
        const QTextCharFormat format = listed ? formats_[index].toCharFormat() : QTextCharFormat();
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
        run.bold = font.weight() >= QFont::DemiBold;
        run.italic = font.italic();
        run.underline =
            font.underline() || (format.underlineStyle() != QTextCharFormat::NoUnderline &&
                                 format.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
        run.strike = font.strikeOut();
        const QBrush brush = format.foreground();
        if (format.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush) {
            const QRgb rgb = brush.color().rgb() & RGB_MASK;
            const auto inTable = colourIndex_.constFind(rgb);
            if (inTable != colourIndex_.constEnd()) {
                run.colour = *inTable;
            } else {
                colours_.append(rgb);
                run.colour = static_cast<int>(colours_.size());
                colourIndex_.insert(rgb, run.colour);
            }
        }
        run.image = format.isImageFormat();
        if (listed) {
            cache_[static_cast<std::size_t>(index)] = run;
        }
        return run;
    }

    bool WriteBlock(const QTextBlock& block) {
        afterSpace_ = false;
        Append("\\pard\\plain");
        // The empty block after the last line break is where typing would go, not a line: it
        // keeps its face and size for the reader, but gets no paragraph mark of its own.
        const bool last = !block.next().isValid();
        const bool empty = block.length() <= 1;
        if (empty) {
            const TRun run = Resolve(block.charFormatIndex());
            AppendRun(run, TRun{run.face, run.halfPoints});
        } else {
            bool first = true;
            TRun current;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid()) {
                    continue;
                }
                const int index = fragment.charFormatIndex();
                const TRun run = Resolve(index);
                if (first || run != current) {
                    // After \pard\plain nothing is bold, italic or coloured yet.
                    AppendRun(run, first ? TRun{run.face, run.halfPoints} : current);
                    Append(" "); // ends the control word; a run of the same format needs none
                    current = run;
                    first = false;
                }
                if (run.image) {
                    AppendPictures(formats_[index].toImageFormat(), fragment.text());
                } else {
                    AppendText(fragment.text(), false);
                }
                if (out_.size() >= kChunk && !Flush()) {
                    return false;
                }
            }
        }
        // An empty list still has its one paragraph: some readers refuse a file without any.
        if (!last || !empty || block == document_.begin()) {
            Append("\\par");
        }
        Append("\n");
        return out_.size() < kChunk || Flush();
    }

    // Writes what changed from `before` to `run`.
    void AppendRun(const TRun& run, const TRun& before) {
        Append("\\f");
        AppendNumber(run.face);
        Append("\\fs");
        AppendNumber(run.halfPoints);
        if (run.bold != before.bold) {
            Append(run.bold ? "\\b" : "\\b0");
        }
        if (run.italic != before.italic) {
            Append(run.italic ? "\\i" : "\\i0");
        }
        if (run.underline != before.underline) {
            Append(run.underline ? "\\ul" : "\\ulnone");
        }
        if (run.strike != before.strike) {
            Append(run.strike ? "\\strike" : "\\strike0");
        }
        if (run.colour != before.colour) {
            Append("\\cf");
            AppendNumber(run.colour);
        }
    }

    // One picture per object character, embedded as PNG at the size the list shows it. A
    // picture the document cannot supply is left out, as the window shows none.
    void AppendPictures(const QTextImageFormat& format, QStringView text) {
        for (const QChar c : text) {
            if (c != QChar::ObjectReplacementCharacter) {
                continue;
            }
            const QVariant resource =
                document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
            QImage image;
            if (resource.canConvert<QImage>()) {
                image = resource.value<QImage>();
            }
            if (image.isNull() && resource.typeId() == QMetaType::QByteArray) {
                image = QImage::fromData(resource.toByteArray());
            }
            if (image.isNull()) {
                continue;
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) {
                continue;
            }
            const int width = format.width() > 0 ? qRound(format.width()) : image.width();
            const int height = format.height() > 0 ? qRound(format.height()) : image.height();
            Append(R"({\pict\pngblip\picw)");
            AppendNumber(image.width());
            Append("\\pich");
            AppendNumber(image.height());
            Append("\\picwgoal");
            AppendNumber(width * kTwipsPerPixel);
            Append("\\pichgoal");
            AppendNumber(height * kTwipsPerPixel);
            for (qsizetype i = 0; i < png.size(); ++i) {
                if (i % kPictureLine == 0) {
                    out_.append('\n');
                }
                const auto byte = static_cast<unsigned char>(png[i]);
                const char hex[] = {kHex[byte >> 4], kHex[byte & 0xF]};
                out_.append(hex, sizeof hex);
            }
            Append("}");
            afterSpace_ = false;
        }
    }

    // Every control word written here ends in a space, so the next character, whatever it
    // is, can never run into it. Written straight into the buffer, grown once for the longest
    // spelling of every unit: this loop is most of the writer's time.
    void AppendText(QStringView text, bool faceName) {
        const qsizetype start = out_.size();
        out_.resize(start + text.size() * kLongestUnit);
        char* const begin = out_.data();
        char* p = begin + start;
        auto put = [&p](const char* literal, std::size_t n) {
            std::memcpy(p, literal, n);
            p += n;
        };
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            const bool afterSpace = afterSpace_;
            afterSpace_ = c == u' ';
            if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'{' && c != u'}' &&
                !(afterSpace_ && afterSpace && !faceName) && !(faceName && c == u';')) {
                *p++ = static_cast<char>(c);
                continue;
            }
            switch (c) {
            case u'\\':
                put("\\\\", 2);
                continue;
            case u'{':
                put("\\{", 2);
                continue;
            case u'}':
                put("\\}", 2);
                continue;
            case u'\t':
                put("\\tab ", 5);
                continue;
            case QChar::LineSeparator:
                put("\\line ", 6);
                continue;
            case 0xFDD0: // QTextBeginningOfFrame / QTextEndOfFrame: layout markers, not text
            case 0xFDD1:
                continue;
            default:
                break;
            }
            if (c == u' ') {
                // LibreOffice reads a run of literal spaces as spaces with narrow spaces between
                // them; spelled as \u32 every space arrives as itself.
                put("\\u32\\'20", 8);
            } else if (c == u';') {
                // A semicolon ends the name in the font table, and some readers refuse a file
                // with one escaped there. No real face has one in its name.
            } else {
                // \u takes a signed 16-bit number; characters beyond the BMP arrive here as
                // their two UTF-16 surrogates, which is how RTF writes them.
                put("\\u", 2);
                int n = static_cast<std::int16_t>(c);
                if (n < 0) {
                    *p++ = '-';
                    n = -n;
                }
                char digits[8];
                int len = 0;
                do {
                    digits[len++] = static_cast<char>('0' + n % 10);
                    n /= 10;
                } while (n != 0);
                while (len > 0) {
                    *p++ = digits[--len];
                }
                const unsigned char fallback = FallbackByte(c);
                const char escape[] = {'\\', '\'', kHex[fallback >> 4], kHex[fallback & 0xF]};
                put(escape, sizeof escape);
            }
        }
        out_.resize(p - begin);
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

    // Hands the chunk to the device, then lets the caller look up; false when either says stop.
    bool Flush() {
        if (out_.isEmpty()) {
            return true;
        }
        const bool ok = device_.write(out_) == out_.size();
        out_.resize(0);
        return ok && (!between_ || between_());
    }

    const QTextDocument& document_;
    QIODevice& device_;
    const TBetweenChunks& between_;
    QByteArray out_;
    const QList<QTextFormat> formats_;
    std::vector<std::optional<TRun>> cache_; // by format index
    QHash<QString, int> faceIndex_;
    QStringList faces_;
    QHash<QRgb, int> colourIndex_;
    QList<QRgb> colours_;
    bool afterSpace_ = false;
};

} // namespace

bool WriteRtf(const QTextDocument& document, QIODevice& device, const TBetweenChunks& between) {
    return TRtfWriter(document, device, between).Write();
}

QByteArray ToRtf(const QTextDocument& document, const TBetweenChunks& between) {
    QByteArray bytes;
    // Most text takes one to three bytes a character: one reallocation at most.
    bytes.reserve(document.characterCount() * 2 + 1024);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteRtf(document, buffer, between)) {
        return {};
    }
    return bytes;
}

} // namespace quorvash::document
