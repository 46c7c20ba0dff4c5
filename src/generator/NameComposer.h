// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ElementTables.h"
#include "RandomSource.h"

#include <array>
#include <cstddef>
#include <string>

namespace quorvash {

// One composed name, e.g. "Rua-lar", "(Star)(Shine)", "Rua lar".
struct TNameEntry {
    std::string NameText;
    std::string MeaningText;
    std::string ScriptText; // NameText with every "'" and "-" turned into a space
    int Pattern = 0;        // 1 .. 4
};

inline constexpr std::size_t kBatchSize = 5;
using TNameBatch = std::array<TNameEntry, kBatchSize>;

// The script form of a name: every "'" and every "-" becomes a space (one pass: both become
// the same character, so their order does not matter).
inline void ScriptFormOf(const std::string& name, std::string& script) {
    script = name;
    for (char& c : script) {
        c = (c == '\'' || c == '-') ? ' ' : c;
    }
}

// Composes one name into `entry`, reusing its string buffers. Draw order: the pattern
// draw Draw(10) first, then each element's draws left to right. Entry is TNameEntry or a type
// with the same members whose texts offer clear(), += and a ScriptFormOf (the tool's buffers).
template <class Source, class Entry> void ComposeName(Source& source, Entry& entry) {
    auto& name = entry.NameText;
    auto& meaning = entry.MeaningText;
    name.clear();
    meaning.clear();
    const std::uint32_t d = source.Draw(10);
    if (d <= 3) {
        entry.Pattern = 1;
        table2(source, name, meaning);
        table3(source, name, meaning);
    } else if (d <= 6) {
        entry.Pattern = 2;
        table2(source, name, meaning);
        table3(source, name, meaning);
        table3(source, name, meaning);
    } else if (d <= 8) {
        entry.Pattern = 3;
        table2(source, name, meaning);
        table3(source, name, meaning);
        name += ' ';
        table2(source, name, meaning);
        table3(source, name, meaning);
        table3(source, name, meaning);
    } else {
        entry.Pattern = 4;
        table3(source, name, meaning);
        name += '\'';
        table2(source, name, meaning);
        name += ' ';
        table3(source, name, meaning);
        table3(source, name, meaning);
    }
    ScriptFormOf(name, entry.ScriptText); // found by argument lookup for other text types
}

// Composes one name from the process-wide random source.
TNameEntry ComposeName();

// Reseeds the process-wide source from the clock once, then composes five names.
TNameBatch GenerateBatch();

// As GenerateBatch, handing each entry to `present` as soon as it is composed.
template <class Present> void GenerateBatch(Present&& present) {
    TRandomSource& source = RandomSource();
    source.SeedFromClock();
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        TNameEntry entry;
        ComposeName(source, entry);
        present(static_cast<const TNameEntry&>(entry));
    }
}

} // namespace quorvash
