// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A set's text, in the form `quorvash-names --elements` prints: tab-separated, or one JSON
// object a line; or comma-separated, as spreadsheets write CSV (told by a name ending in
// ".csv" or a first row of the columns' names between commas).

#include "generator/ElementSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvash {

// Parses a set file's text. displayName starts every message ("my.tsv:12: ..."); the set's
// Name is displayName's file name without .tsv, .json or .csv. Throws TSetError.
TElementSet ParseElementSet(std::string_view text, const std::string& displayName);

// Which rows a listing keeps, by their meaning; an empty filter keeps every row.
using TMeaningFilter = std::function<bool(std::string_view meaning)>;

// What a listing holds: the prefix and suffix tables in four columns, or everything a set
// file can hold (each row's tags and say where it has some, the house tables, a "# house: N" line
// where a house is not two elements).
enum class TSetListing : std::uint8_t { NameTables, Everything };

// The set as `quorvash-names --elements --format tsv` / `--format json` print it, each
// preceded by "# name: Title" when withTitle is set. Parsing the text gives the set back (with
// Everything; with NameTables its name tables without tags). With `keep`, only the rows it
// keeps, under their own row numbers.
std::string FormatSetTsv(const TElementSet& set, bool withTitle, const TMeaningFilter& keep = {},
                         TSetListing listing = TSetListing::NameTables);
std::string FormatSetJson(const TElementSet& set, bool withTitle, const TMeaningFilter& keep = {},
                          TSetListing listing = TSetListing::NameTables);

} // namespace quorvash
