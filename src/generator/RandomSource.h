// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quorvash {

// Milliseconds since UTC midnight of the given instant: 0 .. 86'399'999. The date and the
// local time zone play no part.
std::uint32_t MillisecondsSinceUtcMidnight(std::chrono::system_clock::time_point t);

inline constexpr std::uint32_t kMillisecondsPerDay = 86'400'000;

// The one pseudo-random source of the process: a 32-bit linear congruential generator
// reseeded from the UTC time of day at the start of every batch.
class TRandomSource {
public:
    // Returns the milliseconds since UTC midnight to seed from.
    using Clock = std::function<std::uint32_t()>;

    // State becomes the clock's milliseconds since UTC midnight.
    void SeedFromClock() { state_ = clock_ ? clock_() : SystemClock(); }

    // Advances the state once and returns a value in [0, n); n must be positive.
    std::uint32_t Draw(std::uint32_t n) {
        state_ = state_ * 0x08088405u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t{state_} * n) >> 32);
    }

    [[nodiscard]] std::uint32_t State() const { return state_; }
    void SetState(std::uint32_t state) { state_ = state; }

    // Seam for tests and tools: replaces the system clock; an empty clock restores it.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    static std::uint32_t SystemClock();

private:
    std::uint32_t state_ = 0;
    Clock clock_;
};

// The process-wide instance.
TRandomSource& RandomSource();

} // namespace quorvash
