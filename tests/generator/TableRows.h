// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/ElementTables.h"

#include <cstdint>
#include <string_view>

// Row numbers by content, so tests name elements and not their places in the tables.
inline std::uint32_t PrefixRowOf(std::string_view spelling) {
    for (std::uint32_t r = 0; r < quorvash::kTableRows; ++r) {
        if (quorvash::kPrefixTable[r].Spelling == spelling) {
            return r;
        }
    }
    return quorvash::kTableRows;
}

inline std::uint32_t SuffixRowOf(std::string_view firstSpelling) {
    for (std::uint32_t r = 0; r < quorvash::kTableRows; ++r) {
        if (quorvash::kSuffixTable[r].Spellings[0] == firstSpelling) {
            return r;
        }
    }
    return quorvash::kTableRows;
}
