// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quorvash {

// The script form of a name: every "'" and every "-" becomes a space (one pass: both become
// the same character, so their order does not matter). Both are single bytes that never occur
// inside a UTF-8 sequence, so other scripts pass through unchanged.
inline void ScriptFormOf(const std::string& name, std::string& script) {
    script = name;
    for (char& c : script) {
        c = (c == '\'' || c == '-') ? ' ' : c;
    }
}

// Composes one name of the given pattern (1 .. 4) into `entry`, reusing its string buffers,
// with `prefix(name, meaning)` and `suffix(name, meaning)` as the element draws, left to right.
// Entry is TNameEntry or a type with the same members whose texts offer clear(), += and a
// ScriptFormOf (the tool's buffers).
template <class Entry, class Prefix, class Suffix>
void ComposePattern(int pattern, Entry& entry, Prefix&& prefix, Suffix&& suffix) {
    auto& name = entry.NameText;
    auto& meaning = entry.MeaningText;
    name.clear();
    meaning.clear();
    entry.Pattern = pattern;
    if (pattern == 1) {
        prefix(name, meaning);
        suffix(name, meaning);
    } else if (pattern == 2) {
        prefix(name, meaning);
        suffix(name, meaning);
        suffix(name, meaning);
    } else if (pattern == 3) {
        prefix(name, meaning);
        suffix(name, meaning);
        name += ' ';
        prefix(name, meaning);
        suffix(name, meaning);
        suffix(name, meaning);
    } else {
        suffix(name, meaning);
        name += '\'';
        prefix(name, meaning);
        name += ' ';
        suffix(name, meaning);
        suffix(name, meaning);
    }
    ScriptFormOf(name, entry.ScriptText); // found by argument lookup for other text types
}

// The pattern the draw Draw(10) picks: 0-3 the first, 4-6 the second, 7-8 the third, 9 the
// fourth.
constexpr int PatternOfDraw(std::uint32_t d) {
    return d <= 3 ? 1 : d <= 6 ? 2 : d <= 8 ? 3 : 4;
}

// Composes one name into `entry`: the pattern draw Draw(10) first, then each element's draws
// left to right (ComposePattern).
template <class Source, class Entry, class Prefix, class Suffix>
void ComposeNameWith(Source& source, Entry& entry, Prefix&& prefix, Suffix&& suffix) {
    ComposePattern(PatternOfDraw(source.Draw(10)), entry, std::forward<Prefix>(prefix),
                   std::forward<Suffix>(suffix));
}

} // namespace quorvash
