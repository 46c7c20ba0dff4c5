// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quorvash {

// The script form of a name: every "'" and every "-" becomes a space (one pass: both become
// the same character, so their order does not matter). Both are single bytes that never occur
// inside a UTF-8 sequence, so other scripts pass through unchanged. Writes the form of the
// `size` bytes at `from` to `to`; the tool's fixed buffers pass a constant size, which
// compiles to a few vector operations.
inline void ScriptFormOf(const char* from, char* to, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = from[i];
        to[i] = (c == '\'' || c == '-') ? ' ' : c;
    }
}

inline void ScriptFormOf(const std::string& name, std::string& script) {
    script.resize(name.size());
    ScriptFormOf(name.data(), script.data(), name.size());
}

// The draw of one element, written once for every layout of rows: a prefix is Draw(prefix
// rows); a suffix is Draw(suffix rows), then Draw(k) for its spelling only when the row has
// k >= 2 spellings. The order of draws fixes which names a seed gives. `rows` is an accessor
// (the built-in arrays, a set, the tool's packed tables) offering PrefixCount(), Prefix(i),
// SuffixCount(), Suffix(i), and for their rows Spelling(prefix), OutcomeCount(suffix),
// Outcome(suffix, k) and Meaning(row), each text something Text can `+=`.
template <class Source, class Rows, class Text>
void DrawPrefix(Source& source, const Rows& rows, Text& name, Text& meaning) {
    const auto& row = rows.Prefix(source.Draw(rows.PrefixCount()));
    name += rows.Spelling(row);
    meaning += rows.Meaning(row);
}

template <class Source, class Rows, class Text>
void DrawSuffix(Source& source, const Rows& rows, Text& name, Text& meaning) {
    const auto& row = rows.Suffix(source.Draw(rows.SuffixCount()));
    const std::uint32_t count = rows.OutcomeCount(row);
    const std::uint32_t outcome = count >= 2 ? source.Draw(count) : 0;
    name += rows.Outcome(row, outcome);
    meaning += rows.Meaning(row);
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

// Composes one name from `rows` (an accessor as above) into `entry`.
template <class Source, class Rows, class Entry>
void ComposeNameFrom(Source& source, const Rows& rows, Entry& entry) {
    ComposeNameWith(
        source, entry, [&](auto& name, auto& meaning) { DrawPrefix(source, rows, name, meaning); },
        [&](auto& name, auto& meaning) { DrawSuffix(source, rows, name, meaning); });
}

} // namespace quorvash
