// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/Utf8.h"

namespace quorvash {

// Converts code points to UTF-8 and back. Decoding rests on one strict step that measures and
// checks a single sequence; the two scans over a whole text start each step at the end the last
// one returned. A refused sequence gives npos, which no text size exceeds.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    const std::uint32_t c = codePoint;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Utf8SequenceEnd(std::string_view text, std::size_t at, std::uint32_t& value) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        value = lead;
        return at + 1;
    }
    std::size_t length = 0;
    std::uint32_t min = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so they are
    // refused like a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        min = 0x10000;
    } else {
        return std::string_view::npos;
    }
    // Checked before the loop, which would otherwise read past the end of a cut-off sequence.
    if (at + length > text.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return std::string_view::npos;
        }
        // Six bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    // The lead byte alone lets through E0 80 80 (0, below 0x800), ED A0 80 (0xD800) and F4 90 80
    // 80 (0x110000).
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::string_view::npos;
    }
    return at + length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::uint32_t value = 0;
        at = Utf8SequenceEnd(text, at, value);
        if (at == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint32_t> FirstControl(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t value = 0;
        at = Utf8SequenceEnd(text, at, value);
        // Compares code points, not bytes: C2 85 is the control U+0085, but C5 85 is the letter
        // U+0145.
        if (value < 0x20 || (value >= 0x7F && value <= 0x9F)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace quorvash
