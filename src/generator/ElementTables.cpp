// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The vocabulary: every element a name can be made of, with its English meaning. The rows are
// those of sets/elvish.tsv, written into BuiltInRows.inc at build time, so the set file and the
// tables cannot drift apart. A draw value r selects row r directly, so the row order is part
// of which names a seed gives; rows keep the places they were first written in, even where
// that is not quite alphabetical.
#include "generator/ElementTables.h"

namespace quorvash {

namespace {

#include "BuiltInRows.inc"

} // namespace

constexpr std::array<TPrefixRow, kTableRows> kPrefixTable = kPrefixRows;
constexpr std::array<TSuffixRow, kTableRows> kSuffixTable = kSuffixRows;
constexpr std::span<const TPrefixRow> kHousePrefixTable = kHousePrefixRows;
constexpr std::span<const TSuffixRow> kHouseSuffixTable = kHouseSuffixRows;
constexpr std::size_t kBuiltInHouseElements = kBuiltInRowsHouseElements;
constexpr std::string_view kBuiltInSetName = kBuiltInRowsName;
constexpr std::string_view kBuiltInSetTitle = kBuiltInRowsTitle;

} // namespace quorvash
