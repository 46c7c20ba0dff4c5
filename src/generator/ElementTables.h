// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/NamePatterns.h"
#include "generator/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvash {

// One prefix element: "Ael" "(Knight)".
struct TPrefixRow {
    std::string_view Spelling;
    std::string_view Meaning;
    std::uint8_t Tags = 0; // kTagFeminine ... (ElementSet.h)
    std::string_view Say;  // the spelling's phoneme codes (Pronunciation.h)
};

// One suffix element: its draw outcomes in order ("-lar", "-lirr") and its meaning.
struct TSuffixRow {
    std::array<std::string_view, 5> Spellings;
    std::uint8_t Count; // outcomes in use, 1 .. 5
    std::string_view Meaning;
    std::uint8_t Tags = 0;
    std::array<std::string_view, 5> Says; // one a spelling
};

inline constexpr std::size_t kTableRows = 100;

extern const std::array<TPrefixRow, kTableRows> kPrefixTable;
extern const std::array<TSuffixRow, kTableRows> kSuffixTable;

// The built-in set's house tables and the elements of its houses.
extern const std::span<const TPrefixRow> kHousePrefixTable;
extern const std::span<const TSuffixRow> kHouseSuffixTable;
extern const std::size_t kBuiltInHouseElements;

// The built-in set's name and title: its file's name ("elvish") and its "# name:" line.
extern const std::string_view kBuiltInSetName;
extern const std::string_view kBuiltInSetTitle;

// The built-in arrays as rows for the draw rule (NamePatterns.h): Draw(100) for every row.
struct TBuiltInRows {
    static constexpr std::uint32_t PrefixCount() { return kTableRows; }
    static constexpr std::uint32_t SuffixCount() { return kTableRows; }
    static const TPrefixRow& Prefix(std::uint32_t r) { return kPrefixTable[r]; }
    static const TSuffixRow& Suffix(std::uint32_t r) { return kSuffixTable[r]; }
    static std::string_view Spelling(const TPrefixRow& row) { return row.Spelling; }
    static std::uint32_t OutcomeCount(const TSuffixRow& row) { return row.Count; }
    static std::string_view Outcome(const TSuffixRow& row, std::uint32_t k) {
        return row.Spellings[k];
    }
    static std::string_view Meaning(const TPrefixRow& row) { return row.Meaning; }
    static std::string_view Meaning(const TSuffixRow& row) { return row.Meaning; }
};

// Draws one prefix with a single Draw(100) and appends its spelling and meaning. Text is
// std::string or any type with `+= std::string_view`.
template <class Source, class Text> void table2(Source& source, Text& name, Text& meaning) {
    DrawPrefix(source, TBuiltInRows{}, name, meaning);
}

// Draws one suffix: Draw(100) for the row, then Draw(k) for the outcome only when the row
// has k >= 2 outcomes.
template <class Source, class Text> void table3(Source& source, Text& name, Text& meaning) {
    DrawSuffix(source, TBuiltInRows{}, name, meaning);
}

// The same draws on the process-wide random source.
void table2(std::string& name, std::string& meaning);
void table3(std::string& name, std::string& meaning);

} // namespace quorvash
