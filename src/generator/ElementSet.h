// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Name sets: a people's own prefix and suffix tables, composed with the same patterns and the
// same order of draws as the built-in tables. SetParser.h reads and writes their text,
// SetFiles.h finds and loads their files.

#include "generator/NamePatterns.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {

struct TSetPrefix {
    std::string Spelling;
    std::string Meaning;
};

struct TSetSuffix {
    std::vector<std::string> Spellings; // the draw outcomes in order, 1 .. kMaxSetOutcomes
    std::string Meaning;
};

struct TElementSet {
    std::string Name;  // what --set NAME finds it by: the file name without .tsv or .json
    std::string Title; // from "# name: ..."; the Name when the file has none
    std::vector<TSetPrefix> Prefixes;
    std::vector<TSetSuffix> Suffixes;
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

// The set GenerateBatch() and ComposeName() use; the built-in set until one is chosen.
void SetCurrentSet(TElementSet set);
const TElementSet& CurrentSet();

// table2 and table3 over a set: Draw(number of rows) for the row, then Draw(k) for the
// outcome only when the row has k >= 2 outcomes.
template <class Source, class Text>
void table2(Source& source, const TElementSet& set, Text& name, Text& meaning) {
    const TSetPrefix& row =
        set.Prefixes[source.Draw(static_cast<std::uint32_t>(set.Prefixes.size()))];
    name += std::string_view(row.Spelling);
    meaning += std::string_view(row.Meaning);
}

template <class Source, class Text>
void table3(Source& source, const TElementSet& set, Text& name, Text& meaning) {
    const TSetSuffix& row =
        set.Suffixes[source.Draw(static_cast<std::uint32_t>(set.Suffixes.size()))];
    const auto count = static_cast<std::uint32_t>(row.Spellings.size());
    const std::uint32_t outcome = count >= 2 ? source.Draw(count) : 0;
    name += std::string_view(row.Spellings[outcome]);
    meaning += std::string_view(row.Meaning);
}

// ComposeName over a set: the same patterns and draws as over the built-in tables.
template <class Source, class Entry>
void ComposeName(Source& source, const TElementSet& set, Entry& entry) {
    ComposeNameWith(
        source, entry, [&](auto& n, auto& m) { table2(source, set, n, m); },
        [&](auto& n, auto& m) { table3(source, set, n, m); });
}

} // namespace quorvash
