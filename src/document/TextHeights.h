// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstdint>
#include <limits>

namespace quorvash::document {

// number × numerator / denominator rounded to the nearest integer, halves away from zero,
// with a 64-bit intermediate; -1 when the denominator is 0 or the result does not fit an int.
constexpr int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = std::int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t p = product < 0 ? -product : product;
    const std::int64_t d = denominator < 0 ? -std::int64_t{denominator} : denominator;
    const std::int64_t magnitude = (p + d / 2) / d; // an exact half rounds up, i.e. away from 0
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

inline constexpr int kPointsPerInch = 72;

// A height in whole points shown at `dpi` dots per inch, in pixels: round(points × dpi / 72).
constexpr int PointsToPixels(int points, int dpi) {
    return MulDiv(points, dpi, kPointsPerInch);
}

// The whole points stored for a height of `pixels` at `dpi`: round(pixels × 72 / dpi).
constexpr int PixelsToPoints(int pixels, int dpi) {
    return MulDiv(pixels, kPointsPerInch, dpi);
}

// A size held in twentieths of a point, read back as whole points: truncating division.
constexpr int TwentiethsToPoints(int twentieths) {
    return twentieths / 20;
}

} // namespace quorvash::document
