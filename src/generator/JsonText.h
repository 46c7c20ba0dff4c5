// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvash {

// Writes `s` as a JSON string, quotes included. `put` takes a char and a std::string_view (the
// tool's output buffer, or a lambda around std::string), so one escaping serves every writer.
// DEL and the C1 controls (U+0080 to U+009F) are escaped as well as the C0 ones JSON requires:
// the output often goes to a terminal, which may take them for controls. No character grows
// past six bytes.
template <class Put> void PutJsonString(Put&& put, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto escape = [&](unsigned char u) {
        put(std::string_view("\\u00"));
        put(kHex[u >> 4]);
        put(kHex[u & 15]);
    };
    put('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (u - 0x20u < 0x5Fu && c != '"' && c != '\\') { // printable ASCII, nearly all of it
            put(c);
            continue;
        }
        if (c == '"' || c == '\\') {
            put('\\');
            put(c);
        } else if (c == '\n') {
            put(std::string_view("\\n"));
        } else if (c == '\t') {
            put(std::string_view("\\t"));
        } else if (c == '\r') {
            put(std::string_view("\\r"));
        } else if (u < 0x20 || u == 0x7F) {
            escape(u);
        } else if (u == 0xC2 && i + 1 < s.size() &&
                   (static_cast<unsigned char>(s[i + 1]) & 0xE0u) == 0x80u) {
            escape(static_cast<unsigned char>(s[++i]));
        } else {
            put(c);
        }
    }
    put('"');
}

void AppendUtf8(std::string& out, std::uint32_t codePoint);

// The end of the valid UTF-8 sequence starting at text[at], its code point in `value`; npos if
// it is not one (overlong forms, surrogates and values past U+10FFFF are not UTF-8 either).
std::size_t Utf8SequenceEnd(std::string_view text, std::size_t at, std::uint32_t& value);

// Decodes the JSON string whose opening quote is text[at] into `value`; `at` ends past the
// closing quote. Gives an empty string when it is well formed, else what is wrong with it
// ("a string is not closed", "unknown escape \q", …) for the caller's own message.
std::string ReadJsonString(std::string_view text, std::size_t& at, std::string& value);

} // namespace quorvash
