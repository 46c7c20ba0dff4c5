// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/RandomSource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvash {

// One prefix element: "Ael" "(Knight)".
struct TPrefixRow {
    std::string_view Spelling;
    std::string_view Meaning;
};

// One suffix element: its draw outcomes in order ("-lar", "-lirr") and its meaning.
struct TSuffixRow {
    std::array<std::string_view, 5> Spellings;
    std::uint8_t Count; // outcomes in use, 1 .. 5
    std::string_view Meaning;
};

inline constexpr std::size_t kTableRows = 100;

extern const std::array<TPrefixRow, kTableRows> kPrefixTable;
extern const std::array<TSuffixRow, kTableRows> kSuffixTable;

// Draws one prefix with a single Draw(100) and appends its spelling and meaning. Text is
// std::string or any type with `+= std::string_view`.
template <class Source, class Text> void table2(Source& source, Text& name, Text& meaning) {
    const TPrefixRow& row = kPrefixTable[source.Draw(kTableRows)];
    name += row.Spelling;
    meaning += row.Meaning;
}

// Draws one suffix: Draw(100) for the row, then Draw(k) for the outcome only when the row
// has k >= 2 outcomes. The order of draws fixes which names a seed gives.
template <class Source, class Text> void table3(Source& source, Text& name, Text& meaning) {
    const TSuffixRow& row = kSuffixTable[source.Draw(kTableRows)];
    const std::uint32_t outcome = row.Count >= 2 ? source.Draw(row.Count) : 0;
    name += row.Spellings[outcome];
    meaning += row.Meaning;
}

// The same draws on the process-wide random source.
void table2(std::string& name, std::string& meaning);
void table3(std::string& name, std::string& meaning);

} // namespace quorvash
