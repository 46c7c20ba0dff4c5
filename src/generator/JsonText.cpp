// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/JsonText.h"

#include "generator/TerminalText.h"

#include <charconv>

namespace quorvash {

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

// Returns the index just past the sequence, or npos when it is malformed or cut off; `at` must lie
// inside the text. After npos, `value` may be untouched or half built.
std::size_t Utf8SequenceEnd(std::string_view text, std::size_t at, std::uint32_t& value) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        value = lead;
        return at + 1;
    }
    std::size_t length = 0;
    std::uint32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass 0x10FFFF, so
    // no branch takes them.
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
    if (at + length > text.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return std::string_view::npos;
        }
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    // E0 80 80 decodes to 0, below the three-byte minimum 0x800, so it is refused as overlong; ED
    // A0 80 gives the surrogate 0xD800.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::string_view::npos;
    }
    return at + length;
}

namespace {

bool ReadHex4(std::string_view text, std::size_t& at, std::uint32_t& value) {
    if (at + 4 > text.size()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
    // from_chars stops quietly at the first non-hex character, so "12G4" parses as 0x12; comparing
    // the end pointer is what demands all four digits. The cursor moves only on success.
    if (error != std::errc{} || end != text.data() + at + 4) {
        return false;
    }
    at += 4;
    return true;
}

} // namespace

// An empty result means success, with `at` just past the closing quote; otherwise the result is
// the error message and `value` may hold a partial string. On entry `at` must point at the opening
// quote.
std::string ReadJsonString(std::string_view text, std::size_t& at, std::string& value) {
    static const std::string kNotClosed = "a string is not closed";
    static const std::string kHex = "a \\u escape needs four hex digits";
    static const std::string kHalf = "a \\u escape is half of a pair";
    value.clear();
    ++at; // the opening quote
    while (true) {
        if (at >= text.size()) {
            return kNotClosed;
        }
        const char c = text[at++];
        if (c == '"') {
            return {};
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        if (at >= text.size()) {
            return kNotClosed;
        }
        const char e = text[at++];
        switch (e) {
        case '"':
        case '\\':
        case '/':
            value += e;
            break;
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'u': {
            std::uint32_t high = 0;
            if (!ReadHex4(text, at, high)) {
                return kHex;
            }
            // A low surrogate is valid only as the second half of a pair, which the next branch
            // consumes.
            if (high >= 0xDC00 && high <= 0xDFFF) {
                return kHalf;
            }
            if (high >= 0xD800 && high <= 0xDBFF) {
                std::uint32_t low = 0;
                if (!text.substr(at).starts_with("\\u")) {
                    return kHalf;
                }
                at += 2;
                if (!ReadHex4(text, at, low)) {
                    return kHex;
                }
                if (low < 0xDC00 || low > 0xDFFF) {
                    return kHalf;
                }
                high = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(value, high);
            break;
        }
        default: {
            // The whole character after the backslash, shown as a message may show it.
            std::uint32_t character = 0;
            // The cursor has already passed the first byte of the escaped character, hence at - 1.
            // A malformed sequence is quoted as that single byte.
            const std::size_t end = Utf8SequenceEnd(text, at - 1, character);
            const std::size_t length = end == std::string_view::npos ? 1 : end - (at - 1);
            return "unknown escape \\" + EscapedForTerminal(text.substr(at - 1, length));
        }
        }
    }
}

} // namespace quorvash
