// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/ElementSet.h"
#include "generator/ElementTables.h"
#include "generator/NamePatterns.h"
#include "generator/RandomSource.h"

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

// Composes one name from the built-in tables into `entry`, reusing its string buffers.
template <class Source, class Entry> void ComposeName(Source& source, Entry& entry) {
    ComposeNameFrom(source, TBuiltInRows{}, entry);
}

// Composes one name of the current set from the process-wide random source.
TNameEntry ComposeName();

// Reseeds the process-wide source from the clock once, then composes five names of the
// current set.
TNameBatch GenerateBatch();

// As GenerateBatch, handing each entry to `present` as soon as it is composed.
template <class Present> void GenerateBatch(Present&& present) {
    TRandomSource& source = RandomSource();
    const TElementSet& set = CurrentSet();
    source.SeedFromClock();
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        TNameEntry entry;
        ComposeName(source, set, entry);
        present(static_cast<const TNameEntry&>(entry));
    }
}

} // namespace quorvash
