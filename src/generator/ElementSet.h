// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Name sets: a people's own prefix and suffix tables, composed with the same patterns and the
// same order of draws as the built-in tables. SetParser.h reads and writes their text,
// SetFiles.h finds and loads their files.

#include "generator/NamePatterns.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {

// A row's tags (the fifth column), as bits: the element suits feminine or masculine given
// names; the row serves only given names or only houses. An untagged row suits all.
inline constexpr std::uint8_t kTagFeminine = 1;
inline constexpr std::uint8_t kTagMasculine = 2;
inline constexpr std::uint8_t kTagGiven = 4;
inline constexpr std::uint8_t kTagHouse = 8;

struct TSetPrefix {
    std::string Spelling;
    std::string Meaning;
    std::uint8_t Tags = 0;
    std::string Say; // the spelling's espeak-ng phoneme codes (Pronunciation.h); empty: none
    bool operator==(const TSetPrefix&) const = default;
};

struct TSetSuffix {
    std::vector<std::string> Spellings; // the draw outcomes in order, 1 .. kMaxSetOutcomes
    std::string Meaning;
    std::uint8_t Tags = 0;
    std::vector<std::string> Says; // one a spelling, or empty: no pronunciation
    bool operator==(const TSetSuffix&) const = default;
};

// How many elements a house has unless the set's "# house: N" line says otherwise, and the
// most it may say.
inline constexpr std::size_t kDefaultHouseElements = 2;
inline constexpr std::size_t kMinHouseElements = 2;
inline constexpr std::size_t kMaxHouseElements = 4;

struct TElementSet {
    std::string Name;  // what --set NAME finds it by: the file name without .tsv or .json
    std::string Title; // from "# name: ..."; the Name when the file has none
    std::vector<TSetPrefix> Prefixes;
    std::vector<TSetSuffix> Suffixes;
    // The house tables, both empty or both not: a set without them builds houses from its
    // prefix and suffix tables. A house is one prefix and HouseElements - 1 suffixes.
    std::vector<TSetPrefix> HousePrefixes;
    std::vector<TSetSuffix> HouseSuffixes;
    std::size_t HouseElements = kDefaultHouseElements;
};

inline constexpr std::size_t kMaxSetRows = 10'000;
inline constexpr std::size_t kMaxSetOutcomes = 16;

// A set that cannot be used. what() is one line without the program's name, e.g.
// "my.tsv:12: suffix row 7 has 17 outcomes; at most 16".
class TSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The built-in tables as a set named "elvish".
const TElementSet& BuiltInSet();

// Where the current set was read from, for what names it again (the list's replay command).
// Argument is what `quorvash-names --set` takes to compose from the same set; both are empty
// for the built-in set and for a set made in memory.
struct TSetOrigin {
    std::string Argument;
    std::string Path;
};

// The set GenerateBatch() and ComposeName() use, with its origin: the one place that holds the
// chosen set. The built-in set until one is chosen; UseBuiltInSet goes back to it.
void SetCurrentSet(TElementSet set, TSetOrigin origin = {});
void UseBuiltInSet();
const TElementSet& CurrentSet();
// The current set, kept alive by the holder after another is chosen (what is drawn from it
// later, as a name said long after its Generate).
std::shared_ptr<const TElementSet> SharedCurrentSet();
const TSetOrigin& CurrentSetOrigin();
// True while the current set is the built-in one itself (not a copy or a file of its rows).
bool CurrentSetIsBuiltIn();

// The same rows with the same tags, house tables and house length, in the same order: the
// same names of every kind from the same draws.
bool SameRows(const TElementSet& a, const TElementSet& b);

// A set's rows for the draw rule (NamePatterns.h): Draw(number of rows) for the row.
struct TSetRows {
    const TElementSet& Set;

    [[nodiscard]] std::uint32_t PrefixCount() const {
        return static_cast<std::uint32_t>(Set.Prefixes.size());
    }
    [[nodiscard]] std::uint32_t SuffixCount() const {
        return static_cast<std::uint32_t>(Set.Suffixes.size());
    }
    [[nodiscard]] const TSetPrefix& Prefix(std::uint32_t r) const { return Set.Prefixes[r]; }
    [[nodiscard]] const TSetSuffix& Suffix(std::uint32_t r) const { return Set.Suffixes[r]; }
    static std::string_view Spelling(const TSetPrefix& row) { return row.Spelling; }
    static std::uint32_t OutcomeCount(const TSetSuffix& row) {
        return static_cast<std::uint32_t>(row.Spellings.size());
    }
    static std::string_view Outcome(const TSetSuffix& row, std::uint32_t k) {
        return row.Spellings[k];
    }
    static std::string_view Meaning(const TSetPrefix& row) { return row.Meaning; }
    static std::string_view Meaning(const TSetSuffix& row) { return row.Meaning; }
};

// ComposeName over a set: the same patterns and draws as over the built-in tables.
template <class Source, class Entry>
void ComposeName(Source& source, const TElementSet& set, Entry& entry) {
    ComposeNameFrom(source, TSetRows{set}, entry);
}

} // namespace quorvash
