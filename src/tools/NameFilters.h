// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// --starts-with, --ends-with, --length, --parts and --no-repeat-parts: what a drawn name must
// be to be printed, and what the tables can make at all, told before the first draw.

#include "tools/FastTables.h"
#include "tools/NamesOptions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvash::tools {

// The letters of a printed name as --length counts them: every character (UTF-8 code point)
// but the space, the hyphen, the apostrophes ' and U+2019, the combining marks U+0300 to
// U+036F and the joiners U+200C and U+200D.
std::size_t LetterCount(std::string_view name);

// The elements of a given name of the pattern (1 to 4).
constexpr std::uint32_t PartsOfPattern(int pattern) {
    return pattern == 1 ? 2 : pattern == 2 ? 3 : pattern == 3 ? 5 : 4;
}

// The five filters of the options, the texts compared after FoldCase.
class TNameFilter {
public:
    explicit TNameFilter(const TNamesOptions& options) : options_(options) {}

    // `name` as printed ("Given House" for a full name), `parts` its elements, `repeats`
    // whether a row gave two of them (TDrawnParts::Repeats).
    [[nodiscard]] bool Passes(std::string_view name, std::uint32_t parts, bool repeats);

private:
    // Whether `name` folded starts (atEnd: ends) with `folded`.
    bool Begins(std::string_view name, std::string_view folded, bool atEnd);

    const TNamesOptions& options_;
    std::string folded_;
};

// The filters given, for a message: "--starts-with and --length"; --meaning first when it
// is given and `withMeaning`.
std::string FilterNames(const TNamesOptions& options, bool withMeaning = true);

// Throws TUsageError, one line, when the tables can make no name the filters allow: no
// pattern has the parts, the letters are out of the tables' reach, no run of elements
// starts or ends with the text, a pattern needs a row twice, or no pattern meets them all.
// `house`: the house's tables for kinds full and house.
void CheckFiltersAgainstTables(const TNamesOptions& options, const TFastTables& given,
                               const TFastTables* house);

} // namespace quorvash::tools
