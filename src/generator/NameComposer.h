// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/ElementSet.h"
#include "generator/ElementTables.h"
#include "generator/EligibleRows.h"
#include "generator/NameOptions.h"
#include "generator/NamePatterns.h"
#include "generator/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvash {

// One composed name, e.g. "Rua-lar", "(Star)(Shine)", "Rua lar". A given name alone (what
// every caller got before houses) leaves the house fields empty; a full name holds its given
// name in NameText .. Pattern and its house in the house fields; a house alone has an empty
// NameText and Pattern 0. FullNames.h composes them and joins the texts for showing.
struct TNameEntry {
    std::string NameText;
    std::string MeaningText;
    std::string ScriptText;       // NameText with every "'" and "-" turned into a space
    int Pattern = 0;              // 1 .. 4
    std::string HouseText;        // "Eilvaen": one word, first letter upper case
    std::string HouseMeaningText; // "(Moon)(Song)"
    std::string GlossText;        // "Moonsong": the first meaning of each element as one word
    TNameKind Kind = TNameKind::Given;
    TGender Gender = TGender::Any; // what the given name was drawn for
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

// Where a composed name's first element ends in its NameText and MeaningText: what a new
// ending keeps.
struct TFirstElement {
    std::size_t NameEnd = 0;
    std::size_t MeaningEnd = 0;
};

// ComposeNameFrom over `rows` (an accessor as in NamePatterns.h), noting where the first
// element ends. The draws are the same.
template <class Source, class Rows>
void ComposeNameNoting(Source& source, const Rows& rows, TNameEntry& entry, TFirstElement& first) {
    bool noted = false;
    const auto noting = [&](auto draw) {
        return [&, draw](std::string& name, std::string& meaning) {
            draw(name, meaning);
            if (!noted) {
                noted = true;
                first = {name.size(), meaning.size()};
            }
        };
    };
    ComposeNameWith(source, entry,
                    noting([&](auto& n, auto& m) { DrawPrefix(source, rows, n, m); }),
                    noting([&](auto& n, auto& m) { DrawSuffix(source, rows, n, m); }));
}

// ComposeName over a set, noting where the first element ends. The draws are the same; rows
// tagged house are left out (EligibleRows.h), which changes nothing in a set without them.
template <class Source>
void ComposeName(Source& source, const TElementSet& set, TNameEntry& entry, TFirstElement& first) {
    if (HasHouseOnlyNameRows(set)) {
        ComposeNameNoting(source, GivenNameRows(set, TGender::Any), entry, first);
    } else {
        ComposeNameNoting(source, TSetRows{set}, entry, first);
    }
}

// A new ending: a name of `pattern` whose first element is spelt `firstName` and means
// `firstMeaning`, every other element drawn anew from the set in ComposeName's order (there is
// no pattern draw: the pattern is kept, as it decides what the first element is). The texts
// are those the rows' draws give (SpokenNames.h takes the says of the same draws).
template <class Source, class Rows, class Name, class Meaning, class Entry>
void ComposeNewEndingFrom(Source& source, const Rows& rows, int pattern, const Name& firstName,
                          const Meaning& firstMeaning, Entry& entry) {
    bool kept = false;
    const auto keepingFirst = [&](auto draw) {
        return [&, draw](auto& name, auto& meaning) {
            if (kept) {
                draw(name, meaning);
            } else {
                kept = true;
                name += firstName;
                meaning += firstMeaning;
            }
        };
    };
    ComposePattern(pattern, entry,
                   keepingFirst([&](auto& n, auto& m) { DrawPrefix(source, rows, n, m); }),
                   keepingFirst([&](auto& n, auto& m) { DrawSuffix(source, rows, n, m); }));
}

template <class Source>
void ComposeNewEnding(Source& source, const TElementSet& set, int pattern,
                      const std::string& firstName, const std::string& firstMeaning,
                      TNameEntry& entry) {
    if (HasHouseOnlyNameRows(set)) {
        ComposeNewEndingFrom(source, GivenNameRows(set, TGender::Any), pattern, firstName,
                             firstMeaning, entry);
    } else {
        ComposeNewEndingFrom(source, TSetRows{set}, pattern, firstName, firstMeaning, entry);
    }
}

// As GenerateBatch, handing each name to `present` as soon as it is composed, as
// present(entry, first, seed): where its first element ends, and the clock value the batch
// was seeded with (what `quorvash-names --seed` takes to print the batch again).
template <class Present> void GenerateBatchNoting(Present&& present) {
    TRandomSource& source = RandomSource();
    const TElementSet& set = CurrentSet();
    source.SeedFromClock();
    const std::uint32_t seed = source.State();
    // Whether rows tagged house are to be left out, looked at once for the batch.
    const auto compose = [&](const auto& rows) {
        for (std::size_t i = 0; i < kBatchSize; ++i) {
            TNameEntry entry;
            TFirstElement first;
            ComposeNameNoting(source, rows, entry, first);
            present(static_cast<const TNameEntry&>(entry), static_cast<const TFirstElement&>(first),
                    seed);
        }
    };
    if (HasHouseOnlyNameRows(set)) {
        compose(GivenNameRows(set, TGender::Any));
    } else {
        compose(TSetRows{set});
    }
}

// As GenerateBatch, handing each entry to `present` as soon as it is composed.
template <class Present> void GenerateBatch(Present&& present) {
    GenerateBatchNoting(
        [&](const TNameEntry& entry, const TFirstElement&, std::uint32_t) { present(entry); });
}

} // namespace quorvash
