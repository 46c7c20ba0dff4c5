// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstdint>

namespace quorvash {

// One code point's simple upper and lower case (one code point for one), by our own table, for
// the letters CaseFold knows: ASCII, Latin-1, Latin Extended-A, the Latin letters of Extended
// Additional, Greek and Coptic, Cyrillic and its supplement, and Armenian. Any other code point
// is its own case. No mapping makes the UTF-8 text longer: some make it shorter ("ı" to "I",
// "ſ" to "S", the Kelvin sign to "k"), so a text in a fixed buffer still fits after mapping.
std::uint32_t UpperOf(std::uint32_t c);
std::uint32_t LowerOf(std::uint32_t c);

} // namespace quorvash
