// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The rows of a set that a kind of name may draw from, for the draw rule (NamePatterns.h):
// a draw over eligible rows is Draw(number of eligible rows), picking that eligible row in
// row order. FullNames.h tells which rows are eligible for what.

#include "generator/ElementSet.h"
#include "generator/NameOptions.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvash {

// A table seen through a filter: its eligible rows, by row number in row order.
template <class Row> struct TEligibleTable {
    const std::vector<Row>* Table = nullptr;
    std::vector<std::uint32_t> Rows;

    [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(Rows.size()); }
    [[nodiscard]] const Row& At(std::uint32_t i) const { return (*Table)[Rows[i]]; }
};

// The eligible rows of a prefix table and a suffix table as rows for the draw rule
// (NamePatterns.h).
struct TEligibleRows {
    TEligibleTable<TSetPrefix> Prefixes;
    TEligibleTable<TSetSuffix> Suffixes;

    [[nodiscard]] std::uint32_t PrefixCount() const { return Prefixes.Count(); }
    [[nodiscard]] std::uint32_t SuffixCount() const { return Suffixes.Count(); }
    [[nodiscard]] const TSetPrefix& Prefix(std::uint32_t i) const { return Prefixes.At(i); }
    [[nodiscard]] const TSetSuffix& Suffix(std::uint32_t i) const { return Suffixes.At(i); }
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

// Whether a row with these tags may serve a given name for the gender, or a house.
bool ServesGivenName(std::uint8_t tags, TGender gender);
bool ServesHouse(std::uint8_t tags, bool fromHouseTable);

// The prefix and suffix rows a given name for the gender may draw from.
TEligibleRows GivenNameRows(const TElementSet& set, TGender gender);

// Whether any prefix or suffix row is tagged house: only then do a given name's eligible rows
// differ from the whole tables for any gender.
bool HasHouseOnlyNameRows(const TElementSet& set);

} // namespace quorvash
