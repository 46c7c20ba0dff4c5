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
template <class Put> void PutJsonString(Put&& put, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    put('"');
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            put('\\');
            put(c);
        } else if (c == '\n') {
            put(std::string_view("\\n"));
        } else if (c == '\t') {
            put(std::string_view("\\t"));
        } else if (c == '\r') {
            put(std::string_view("\\r"));
        } else if (u < 0x20) {
            put(std::string_view("\\u00"));
            put(kHex[u >> 4]);
            put(kHex[u & 15]);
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
