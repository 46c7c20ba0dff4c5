// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Outside text (a path, a set's name or title, a column of a set file, an argument) as the
// programs show it in a message or a listing: always on one line, and never driving the
// terminal or hiding part of the line from the reader.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvash {

// `text` with every control character (C0, line breaks and tabs included, DEL and C1), every
// invisible character that turns the direction of the text or hides in it (U+061C, U+200B,
// U+200E, U+200F, U+202A to U+202E, U+2060 to U+206F, U+00AD, U+180E, U+2028, U+2029,
// U+FEFF, U+FFF9 to U+FFFB, tags U+E0000 to U+E007F) and every byte that is not UTF-8
// written as \xNN, one per byte, so bash's $'...' gives the bytes back. The joiners U+200C
// and U+200D stay, as some scripts need them.
std::string EscapedForTerminal(std::string_view text);

// Whether EscapedForTerminal writes the character `c` as bytes.
bool IsHiddenCharacter(std::uint32_t c);

// The same between two `quote` characters.
std::string QuotedForTerminal(std::string_view text, char quote);

} // namespace quorvash
