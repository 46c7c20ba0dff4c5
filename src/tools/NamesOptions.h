// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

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

enum class TFormat { Text, Tsv, Json };

inline constexpr std::uint64_t kMaxCount = 1'000'000'000;

struct TNamesOptions {
    std::optional<std::uint32_t> Seed; // milliseconds since UTC midnight; none: now
    std::uint64_t Count = 5;           // names to print; the first five are the batch
    TFormat Format = TFormat::Text;
    bool Elements = false;
    std::optional<std::string> Meaning; // lower-cased
    std::string MeaningAsGiven;
    bool Unique = false;
    std::vector<std::string> Exclude; // files of names never to print
    std::optional<std::string> Set;   // --set FILE|NAME; none: the built-in set
    bool ListSets = false;
    bool Help = false;
    bool Version = false;
};

class TFastTables;

// Parses the arguments after the program name; throws TUsageError on bad input.
TNamesOptions ParseNamesOptions(const std::vector<std::string_view>& args);

// What only the chosen tables can tell: --meaning must occur in some element's meaning, and
// --unique --count must not exceed the distinct names the elements can make. Throws
// TUsageError.
void CheckAgainstTables(const TNamesOptions& options, const TFastTables& tables);

// "HH:MM:SS" or "HH:MM:SS.mmm" to milliseconds since midnight; none if malformed or out of range.
std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text);

// The --help text.
std::string HelpText();

} // namespace quorvash::tools
