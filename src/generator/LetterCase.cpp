// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/LetterCase.h"

#include <span>

namespace quorvash {

namespace {

// Upper and lower case alternating from `first` (an upper case letter) to `last`.
constexpr bool UpperInPairs(std::uint32_t c, std::uint32_t first, std::uint32_t last) {
    return c >= first && c <= last && (c - first) % 2 == 0;
}
constexpr bool LowerInPairs(std::uint32_t c, std::uint32_t first, std::uint32_t last) {
    return c > first && c <= last && (c - first) % 2 == 1;
}

// The alternating ranges of both directions, each from its first capital to its last small
// letter.
struct TPairs {
    std::uint32_t First, Last;
};
constexpr TPairs kPairs[] = {
    {0x100, 0x12F}, {0x132, 0x137}, {0x139, 0x148},   {0x14A, 0x177},
    {0x179, 0x17E}, {0x370, 0x373}, {0x376, 0x377},   {0x3D8, 0x3EF},
    {0x3F7, 0x3F8}, {0x3FA, 0x3FB}, {0x460, 0x481},   {0x48A, 0x4BF},
    {0x4C1, 0x4CE}, {0x4D0, 0x52F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// Capitals whose small letter is a fixed distance on, and the reverse, over whole blocks.
struct TShift {
    std::uint32_t First, Last, By; // capitals First..Last, small letters First+By..Last+By
};
constexpr TShift kShifts[] = {
    {'A', 'Z', 0x20},     {0xC0, 0xD6, 0x20},   {0xD8, 0xDE, 0x20},   {0x388, 0x38A, 0x25},
    {0x38E, 0x38F, 0x3F}, {0x391, 0x3A1, 0x20}, {0x3A3, 0x3AB, 0x20}, {0x400, 0x40F, 0x50},
    {0x410, 0x42F, 0x20}, {0x531, 0x556, 0x30},
};

// Single pairs: a capital and its small letter.
struct TPair {
    std::uint32_t Upper, Lower;
};
constexpr TPair kSingles[] = {
    {0x178, 0xFF},  {0x37F, 0x3F3}, {0x386, 0x3AC}, {0x38C, 0x3CC}, {0x3FD, 0x37B},
    {0x3FE, 0x37C}, {0x3FF, 0x37D}, {0x3F9, 0x3F2}, {0x4C0, 0x4CF}, {0x3CF, 0x3D7},
};

// Capitals of a small letter whose own capital is another: İ, capital sharp s (whose small
// letter stays as it is in upper case, as "SS" would be two), the Kelvin and angstrom signs
// and the theta symbol.
constexpr TPair kLowerOnly[] = {
    {0x130, 'i'}, {0x1E9E, 0xDF}, {0x212A, 'k'}, {0x212B, 0xE5}, {0x3F4, 0x3B8},
};

// Small letters with a capital but that no capital maps back to.
constexpr TPair kUpperOnly[] = {
    {'I', 0x131},   {'S', 0x17F},   {0x39C, 0xB5},  {0x3A3, 0x3C2},
    {0x392, 0x3D0}, {0x398, 0x3D1}, {0x3A6, 0x3D5}, {0x3A0, 0x3D6},
    {0x39A, 0x3F0}, {0x3A1, 0x3F1}, {0x395, 0x3F5}, {0x1E60, 0x1E9B},
};

// The other case of `c` by the tables: its small letter (`ToLower`) or its capital; `c` itself
// where it has none.
template <bool ToLower> std::uint32_t OtherCase(std::uint32_t c) {
    for (const TShift& s : kShifts) {
        const std::uint32_t from = ToLower ? s.First : s.First + s.By;
        if (s.By != 0 && c >= from && c <= from + (s.Last - s.First)) {
            return ToLower ? c + s.By : c - s.By;
        }
    }
    for (const TPairs& p : kPairs) {
        if (ToLower ? UpperInPairs(c, p.First, p.Last) : LowerInPairs(c, p.First, p.Last)) {
            return ToLower ? c + 1 : c - 1;
        }
    }
    const std::span<const TPair> tables[] = {kSingles, ToLower
                                                           ? std::span<const TPair>(kLowerOnly)
                                                           : std::span<const TPair>(kUpperOnly)};
    for (const std::span<const TPair> table : tables) {
        for (const TPair& p : table) {
            if ((ToLower ? p.Upper : p.Lower) == c) {
                return ToLower ? p.Lower : p.Upper;
            }
        }
    }
    return c;
}

} // namespace

std::uint32_t LowerOf(std::uint32_t c) {
    return OtherCase<true>(c);
}

std::uint32_t UpperOf(std::uint32_t c) {
    return OtherCase<false>(c);
}

} // namespace quorvash
