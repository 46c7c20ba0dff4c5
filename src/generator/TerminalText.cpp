// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/TerminalText.h"

#include "generator/Utf8.h"

#include <cstdint>

namespace quorvash {

namespace {

// Makes outside text printable on one line by replacing hidden characters and malformed bytes with
// \xNN. AppendEscaped walks the text one UTF-8 sequence at a time, and Hidden judges the decoded
// code point, not its bytes. IsHiddenCharacter exposes that same test, so callers and the escaping
// agree.
bool Hidden(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x061C || c == 0x180E ||
           c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F);
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto hex = [&](char byte) {
        // Plain char may be signed, and a negative value would index outside kHex; byte 0x9B gives
        // 9 and 11, so "\x9b".
        const auto u = static_cast<unsigned char>(byte);
        out.append("\\x").append(1, kHex[u >> 4]).append(1, kHex[u & 15]);
    };
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t value = 0;
        const std::size_t end = Utf8SequenceEnd(text, at, value);
        // Only one byte is consumed here, so decoding resumes at the very next byte and valid text
        // after a stray one survives.
        if (end == std::string_view::npos) {
            hex(text[at++]);
        } else if (Hidden(value)) {
            // Each byte is written separately: U+200B, stored as E2 80 8B, becomes \xe2\x80\x8b.
            for (; at < end; ++at) {
                hex(text[at]);
            }
        } else {
            out.append(text.substr(at, end - at));
            at = end;
        }
    }
}

} // namespace

bool IsHiddenCharacter(std::uint32_t c) {
    return Hidden(c);
}

std::string EscapedForTerminal(std::string_view text) {
    std::string out;
    // This is only a starting size, as an escaped byte takes four characters.
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string QuotedForTerminal(std::string_view text, char quote) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    AppendEscaped(out, text);
    out += quote;
    return out;
}

} // namespace quorvash
