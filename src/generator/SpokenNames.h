// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A composed name's pronunciation: the same draws again from the same source state, taking
// each drawn element's say (ElementSet.h) where the name takes its spelling.

#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NamePatterns.h"
#include "generator/Pronunciation.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvash {

namespace spoken_detail {

struct TSayPiece {
    std::string_view Say;
};
struct TNoPiece {};

// What the draws append to, handing each element's say to the builder; a space in the name
// starts a new word, an apostrophe joins within one.
struct TSayText {
    TSpeechBuilder* Builder = nullptr;
    void clear() {}
    TSayText& operator+=(TSayPiece piece) {
        Builder->Element(piece.Say);
        return *this;
    }
    TSayText& operator+=(TNoPiece) { return *this; }
    TSayText& operator+=(char c) {
        if (c == ' ') {
            Builder->NewWord();
        }
        return *this;
    }
};

inline void ScriptFormOf(const TSayText&, TSayText&) {}

struct TSayEntry {
    TSayText NameText, MeaningText, ScriptText;
    int Pattern = 0;
};

// Rows as the draws see them, with the says for spellings.
template <class Rows> struct TSayRows {
    const Rows& Inner;
    [[nodiscard]] std::uint32_t PrefixCount() const { return Inner.PrefixCount(); }
    [[nodiscard]] std::uint32_t SuffixCount() const { return Inner.SuffixCount(); }
    [[nodiscard]] const TSetPrefix& Prefix(std::uint32_t i) const { return Inner.Prefix(i); }
    [[nodiscard]] const TSetSuffix& Suffix(std::uint32_t i) const { return Inner.Suffix(i); }
    static TSayPiece Spelling(const TSetPrefix& row) { return {row.Say}; }
    static std::uint32_t OutcomeCount(const TSetSuffix& row) {
        return static_cast<std::uint32_t>(row.Spellings.size());
    }
    static TSayPiece Outcome(const TSetSuffix& row, std::uint32_t k) {
        return {row.Says.empty() ? std::string_view() : std::string_view(row.Says[k])};
    }
    static TNoPiece Meaning(const TSetPrefix&) { return {}; }
    static TNoPiece Meaning(const TSetSuffix&) { return {}; }
};

} // namespace spoken_detail

// The first row the draws may take that has no say, as "prefix row 3 (\"Bor\")"; none when
// every one has. For the kinds full and house the house's tables count too.
std::optional<std::string> FirstRowWithoutSay(const TNameDraws& draws);

// The pronunciation of the entry draws.Compose(source, …) composes from the source's present
// state; the source moves on exactly as Compose moves it.
template <class Source>
TSpoken SpokenName(const TNameDraws& draws, Source& source, TSpeechBuilder& builder) {
    using namespace spoken_detail;
    builder.Clear();
    builder.NewWord();
    const TNameKind kind = draws.Options().Kind;
    TSayEntry entry;
    entry.NameText.Builder = entry.MeaningText.Builder = entry.ScriptText.Builder = &builder;
    if (kind != TNameKind::House) {
        const TSayRows<TEligibleRows> rows{draws.GivenRows()};
        ComposeNameWith(
            source, entry, [&](auto& n, auto& m) { DrawPrefix(source, rows, n, m); },
            [&](auto& n, auto& m) { DrawSuffix(source, rows, n, m); });
    }
    if (kind != TNameKind::Given) {
        if (kind == TNameKind::Full) {
            builder.NewWord();
        }
        const TSayRows<TEligibleRows> rows{draws.HouseRows()};
        for (std::size_t e = 0; e < draws.Set().HouseElements; ++e) {
            if (e == 0) {
                DrawPrefix(source, rows, entry.NameText, entry.MeaningText);
            } else {
                DrawSuffix(source, rows, entry.NameText, entry.MeaningText);
            }
        }
    }
    return builder.Finish();
}

} // namespace quorvash
