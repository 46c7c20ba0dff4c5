// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// A draw source that hands out a fixed script of values and records every n it was asked
// for, so a test can force any element or pattern and check the exact order of draws.
class TScriptedSource {
public:
    TScriptedSource(std::initializer_list<std::uint32_t> values) : values_(values) {}
    explicit TScriptedSource(std::vector<std::uint32_t> values) : values_(std::move(values)) {}

    std::uint32_t Draw(std::uint32_t n) {
        asked_.push_back(n);
        if (next_ >= values_.size()) {
            overrun_ = true;
            return 0;
        }
        const std::uint32_t value = values_[next_++];
        if (value >= n) {
            outOfRange_ = true;
        }
        return value;
    }

    [[nodiscard]] const std::vector<std::uint32_t>& Asked() const { return asked_; }
    // True when every scripted value was used, none was missing and each fitted its draw.
    [[nodiscard]] bool UsedExactly() const {
        return !overrun_ && !outOfRange_ && next_ == values_.size();
    }

private:
    std::vector<std::uint32_t> values_;
    std::vector<std::uint32_t> asked_;
    std::size_t next_ = 0;
    bool overrun_ = false;
    bool outOfRange_ = false;
};
