// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <string>
#include <string_view>

namespace quorvash {

// `text` with its letters case-folded, so two names that differ only in case fold to the same
// bytes: the list of used names compares this way, in quorvash-names --exclude and on the page.
// Full folding, by our own table, for the scripts names are written in here: ASCII, Latin-1,
// Latin Extended-A, the Latin letters of Extended Additional (U+1E00 to U+1EFF), Greek and
// Coptic (final sigma as sigma, the symbol variants as their letters), Cyrillic and its
// supplement (U+0400 to U+052F) and Armenian capitals. "ß" and "ẞ" fold to "ss", "ſ" to "s",
// "İ" to "i" and U+0307. Not normalised: a precomposed "é" and "e" with U+0301 stay different.
// Anything else, invalid UTF-8 included, stays as it is.
std::string FoldCase(std::string_view text);

// The same, appended to `out`.
void AppendFolded(std::string& out, std::string_view text);

} // namespace quorvash
