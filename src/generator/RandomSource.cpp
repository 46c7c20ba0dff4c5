// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/RandomSource.h"

namespace quorvash {

std::uint32_t MillisecondsSinceUtcMidnight(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // system_clock counts UTC without leap seconds, so a day is always 86'400'000 ms.
    // floor, not a cast: before 1970 a cast would cut towards zero, into the next millisecond.
    const auto ms = floor<milliseconds>(t.time_since_epoch()).count();
    auto rem = ms % static_cast<long long>(kMillisecondsPerDay);
    if (rem < 0) {
        rem += kMillisecondsPerDay; // instants before 1970
    }
    return static_cast<std::uint32_t>(rem);
}

std::uint32_t TRandomSource::SystemClock() {
    return MillisecondsSinceUtcMidnight(std::chrono::system_clock::now());
}

TRandomSource& RandomSource() {
    static TRandomSource instance;
    return instance;
}

} // namespace quorvash
