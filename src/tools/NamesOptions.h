// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/NameOptions.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash::tools {

// Bad command-line input; the message is the whole line shown on standard error.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TFormat { Text, Tsv, Json, Csv, Foundry };

inline constexpr std::uint64_t kMaxCount = 1'000'000'000;
inline constexpr std::uint32_t kMaxLetters = 1000; // --length's bound
inline constexpr std::uint32_t kMaxParts = 99;     // --parts' bound

// --length MIN-MAX: letters (LetterCount) of the printed name.
struct TLetterRange {
    std::uint32_t Min = 0;
    std::uint32_t Max = 0;
};

struct TNamesOptions {
    std::optional<std::uint32_t> Seed; // milliseconds since UTC midnight; none: now
    std::uint64_t Count = 5;           // names to print; the first five are the batch
    TFormat Format = TFormat::Text;
    bool Elements = false;
    // --meaning: words in lower case, each a whole word of the meanings or, ending in "*", a
    // word's start; all must match. Empty: no filter.
    std::vector<std::string> Meaning;
    std::vector<std::string> MeaningAsGiven; // the same words as written
    TNameOptions Name;                       // --kind and --gender
    bool NameOptionsGiven = false; // either was given: tsv and json carry the house columns
    bool Unique = false;
    std::vector<std::string> Exclude; // files of names never to print
    std::optional<std::string> Set;   // --set FILE|NAME; none: the built-in set
    // --starts-with and --ends-with: the texts case-folded (FoldCase) and as written; empty:
    // no filter.
    std::string StartsWith;
    std::string StartsWithAsGiven;
    std::string EndsWith;
    std::string EndsWithAsGiven;
    std::optional<TLetterRange> Length;
    std::uint32_t Parts = 0; // --parts N; 0: any
    bool NoRepeatParts = false;
    // Any of the five filters above (NameFilters.h).
    [[nodiscard]] bool NameFilters() const {
        return !StartsWith.empty() || !EndsWith.empty() || Length || Parts != 0 || NoRepeatParts;
    }
    bool ListSets = false;
    // --say, --speak, --wav DIR and --voice NAME: each name's pronunciation.
    bool Say = false;
    bool Speak = false;
    std::optional<std::string> WavDir;
    std::string Voice = "en-us";
    // --plain: every name in its plain spelling (PlainSpelling.h), its script form too; --unique
    // and --exclude compare the plain spellings.
    bool Plain = false;
    [[nodiscard]] bool Spoken() const { return Say || Speak || WavDir.has_value(); }
    bool Help = false;
    bool Version = false;
    // Not an option: the set's title, which --format foundry gives its table as a name.
    std::string SetTitle;
};

class TFastTables;

// Parses the arguments after the program name; throws TUsageError on bad input.
TNamesOptions ParseNamesOptions(const std::vector<std::string_view>& args);

// What only the chosen tables can tell: every --meaning word must be in some element's meaning,
// and --unique --count must not exceed the distinct names the elements can make. `house`, for
// kinds full and house, holds the house's elements. Throws TUsageError.
void CheckAgainstTables(const TNamesOptions& options, const TFastTables& tables,
                        const TFastTables* house = nullptr);

// "HH:MM:SS" or "HH:MM:SS.mmm" to milliseconds since midnight; none if malformed or out of range.
std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text);

// The --help text.
std::string HelpText();

} // namespace quorvash::tools
