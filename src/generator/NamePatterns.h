// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstdint>
#include <string>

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

// Composes one name into `entry`, reusing its string buffers, with `prefix(name, meaning)` and
// `suffix(name, meaning)` as the element draws. Draw order: the pattern draw Draw(10) first,
// then each element's draws left to right. Entry is TNameEntry or a type with the same members
// whose texts offer clear(), += and a ScriptFormOf (the tool's buffers).
template <class Source, class Entry, class Prefix, class Suffix>
void ComposeNameWith(Source& source, Entry& entry, Prefix&& prefix, Suffix&& suffix) {
    auto& name = entry.NameText;
    auto& meaning = entry.MeaningText;
    name.clear();
    meaning.clear();
    const std::uint32_t d = source.Draw(10);
    if (d <= 3) {
        entry.Pattern = 1;
        prefix(name, meaning);
        suffix(name, meaning);
    } else if (d <= 6) {
        entry.Pattern = 2;
        prefix(name, meaning);
        suffix(name, meaning);
        suffix(name, meaning);
    } else if (d <= 8) {
        entry.Pattern = 3;
        prefix(name, meaning);
        suffix(name, meaning);
        name += ' ';
        prefix(name, meaning);
        suffix(name, meaning);
        suffix(name, meaning);
    } else {
        entry.Pattern = 4;
        suffix(name, meaning);
        name += '\'';
        prefix(name, meaning);
        name += ' ';
        suffix(name, meaning);
        suffix(name, meaning);
    }
    ScriptFormOf(name, entry.ScriptText); // found by argument lookup for other text types
}

} // namespace quorvash
