// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvash {

// The rows a name's elements were drawn from, to tell whether one row gave two of its
// elements ("Lua-sorn-sorn", "(Thorn)(Thorn)"). Rows are told apart by identity, so a prefix
// and a suffix spelt alike are two parts, and a suffix row is one part whichever of its
// spellings was drawn. A name and its house are one name: note both into one TDrawnParts.
class TDrawnParts {
public:
    void Clear() noexcept {
        count_ = 0;
        repeats_ = false;
    }
    void Note(const void* row) noexcept {
        for (std::size_t i = 0; i < count_; ++i) {
            repeats_ = repeats_ || rows_[i] == row;
        }
        if (count_ < rows_.size()) {
            rows_[count_++] = row;
        }
    }
    [[nodiscard]] bool Repeats() const noexcept { return repeats_; }

private:
    // A full name has at most five given and a few house elements.
    std::array<const void*, 16> rows_{};
    std::size_t count_ = 0;
    bool repeats_ = false;
};

// A rows accessor (NamePatterns.h) that notes in `parts` every row drawn from `rows`: the
// draws, and so the names, are the same as over `rows`.
template <class Rows> class TNotingRows {
public:
    TNotingRows(const Rows& rows, TDrawnParts& parts) : rows_(rows), parts_(parts) {}

    [[nodiscard]] std::uint32_t PrefixCount() const { return rows_.PrefixCount(); }
    [[nodiscard]] std::uint32_t SuffixCount() const { return rows_.SuffixCount(); }
    [[nodiscard]] const auto& Prefix(std::uint32_t i) const {
        const auto& row = rows_.Prefix(i);
        parts_.Note(&row);
        return row;
    }
    [[nodiscard]] const auto& Suffix(std::uint32_t i) const {
        const auto& row = rows_.Suffix(i);
        parts_.Note(&row);
        return row;
    }
    template <class Row> [[nodiscard]] decltype(auto) Spelling(const Row& row) const {
        return rows_.Spelling(row);
    }
    template <class Row> [[nodiscard]] std::uint32_t OutcomeCount(const Row& row) const {
        return rows_.OutcomeCount(row);
    }
    template <class Row>
    [[nodiscard]] decltype(auto) Outcome(const Row& row, std::uint32_t k) const {
        return rows_.Outcome(row, k);
    }
    template <class Row> [[nodiscard]] decltype(auto) Meaning(const Row& row) const {
        return rows_.Meaning(row);
    }

private:
    const Rows& rows_;
    TDrawnParts& parts_;
};

} // namespace quorvash
