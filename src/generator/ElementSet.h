// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Name sets: a people's own prefix and suffix tables, read from a file in the same form
// `quorvash-names --elements` prints (tab-separated or one JSON object a line), and composed
// with the same patterns and the same order of draws as the built-in tables.

#include "generator/NamePatterns.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
inline constexpr std::size_t kMaxSetFileBytes = std::size_t{10} * 1024 * 1024;
// What LoadElementSet says, after "path: ", of a file past kMaxSetFileBytes.
inline constexpr std::string_view kSetFileTooLarge =
    "larger than 10 MB; a set file is at most 10 MB";

// A set that cannot be used. what() is one line without the program's name, e.g.
// "my.tsv:12: suffix row 7 has 17 outcomes; at most 16".
class TSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The built-in tables as a set named "elvish".
const TElementSet& BuiltInSet();

// Parses a set file's text. displayName starts every message ("my.tsv:12: ..."); the set's
// Name is displayName's file name without .tsv or .json. Throws TSetError.
TElementSet ParseElementSet(std::string_view text, const std::string& displayName);

// Reads (at most kMaxSetFileBytes) and parses the file at path. Throws TSetError.
TElementSet LoadElementSet(const std::string& path);

// Which rows a listing keeps, by their meaning; an empty filter keeps every row.
using TMeaningFilter = std::function<bool(std::string_view meaning)>;

// The set as `quorvash-names --elements --format tsv` / `--format json` print it, each
// preceded by "# name: Title" when withTitle is set. Parsing the text gives the set back.
// With `keep`, only the rows it keeps, under their own row numbers.
std::string FormatSetTsv(const TElementSet& set, bool withTitle, const TMeaningFilter& keep = {});
std::string FormatSetJson(const TElementSet& set, bool withTitle, const TMeaningFilter& keep = {});

// The folders searched for a set NAME, in order: $XDG_DATA_HOME/quorvash/sets (default
// ~/.local/share/quorvash/sets), each of $XDG_DATA_DIRS/quorvash/sets (default
// /usr/local/share:/usr/share), then the build tree's sets folder when the running program
// is inside that build tree.
std::vector<std::string> SetFolders();

// The build tree's sets folder if the running program lies inside the build tree, else "".
std::string BuildTreeSetFolder();

// True when the argument of --set names a set to look up rather than a file: no slash and
// not ending in ".tsv" or ".json".
bool IsSetName(const std::string& fileOrName);

// The file an argument of --set means: a NAME is looked up in the folders as NAME.tsv, then
// NAME.json, first folder first; anything else is a path, returned as given. Throws
// TSetError for a NAME that no folder holds, listing the sets there are.
std::string ResolveSet(const std::string& fileOrName);
std::string ResolveSet(const std::string& fileOrName, const std::vector<std::string>& folders);

// ResolveSet then LoadElementSet.
TElementSet OpenSet(const std::string& fileOrName);
TElementSet OpenSet(const std::string& fileOrName, const std::vector<std::string>& folders);

struct TSetInfo {
    std::string Name, Title, Path;
    std::size_t Prefixes = 0, Suffixes = 0;
    std::string Problem; // why the file cannot be used; empty when it can (Title then says so too)
};

// Every set in the folders by name, in name order; a name in an earlier folder hides the same
// name in later ones.
std::vector<TSetInfo> ListSets();
std::vector<TSetInfo> ListSets(const std::vector<std::string>& folders);

// The set GenerateBatch() and ComposeName() use; the built-in set until one is chosen.
void SetCurrentSet(TElementSet set);
const TElementSet& CurrentSet();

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
