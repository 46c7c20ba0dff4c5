// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Where a search for names that pass filters gives up: quorvash-names and the window's Generate
// go by these alone, so a batch runs out exactly where the tool's search does.

#include <algorithm>
#include <cstdint>
#include <string>

namespace quorvash {

// Draws a search past names already had (--unique, --exclude, Skip Used Names) may take for
// `count` names.
constexpr std::uint64_t SearchLimit(std::uint64_t count) {
    return std::max<std::uint64_t>(10'000'000, 10 * count);
}

// Draws in a row without a name that passes the name filters (--no-repeat-parts among them)
// or has every --meaning word, after which a search ends.
inline constexpr std::uint64_t kMissesInARow = 10'000'000;

// 1234567 as "1,234,567", as the messages of a search that ran out write their counts.
inline std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, 1, ',');
    }
    return digits;
}

} // namespace quorvash
