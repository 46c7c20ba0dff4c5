// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvash {

void AppendUtf8(std::string& out, std::uint32_t codePoint);

// The end of the valid UTF-8 sequence starting at text[at], its code point in `value`; npos if
// it is not one (overlong forms, surrogates and values past U+10FFFF are not UTF-8 either).
std::size_t Utf8SequenceEnd(std::string_view text, std::size_t at, std::uint32_t& value);

// Whether the whole text is valid UTF-8.
bool IsUtf8(std::string_view text);

// The first control character (C0, DEL or C1) in valid UTF-8 text, if any.
std::optional<std::uint32_t> FirstControl(std::string_view text);

} // namespace quorvash
