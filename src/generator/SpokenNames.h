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
#include <vector>

namespace quorvash {

namespace spoken_detail {

struct TSayPiece {
    std::string_view Say;
};
struct TNoPiece {};

// What the draws append to, handing each element's say to the builder (TSpeechBuilder, or
// anything with its Element and NewWord); a space in the name starts a new word, an apostrophe
// joins within one.
template <class Builder> struct TSayText {
    Builder* Out = nullptr;
    void clear() {}
    TSayText& operator+=(TSayPiece piece) {
        Out->Element(piece.Say);
        return *this;
    }
    TSayText& operator+=(TNoPiece) { return *this; }
    TSayText& operator+=(char c) {
        if (c == ' ') {
            Out->NewWord();
        }
        return *this;
    }
};

template <class Builder> void ScriptFormOf(const TSayText<Builder>&, TSayText<Builder>&) {}

template <class Builder> struct TSayEntry {
    explicit TSayEntry(Builder& out) { NameText.Out = MeaningText.Out = ScriptText.Out = &out; }
    TSayText<Builder> NameText, MeaningText, ScriptText;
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

// The given name's draws of draws.Compose(source, …), each element's say to `out` (the
// caller starts the first word); the source moves on as Compose moves it.
template <class Source, class Builder>
void DrawGivenSays(const TNameDraws& draws, Source& source, Builder& out) {
    using namespace spoken_detail;
    TSayEntry<Builder> entry(out);
    const TSayRows<TEligibleRows> rows{draws.GivenRows()};
    ComposeNameWith(
        source, entry, [&](auto& n, auto& m) { DrawPrefix(source, rows, n, m); },
        [&](auto& n, auto& m) { DrawSuffix(source, rows, n, m); });
}

// The house's draws (TNameDraws::ComposeHouse), each element's say to `out`: one word.
template <class Source, class Builder>
void DrawHouseSays(const TNameDraws& draws, Source& source, Builder& out) {
    using namespace spoken_detail;
    TSayEntry<Builder> entry(out);
    const TSayRows<TEligibleRows> rows{draws.HouseRows()};
    for (std::size_t e = 0; e < draws.Set().HouseElements; ++e) {
        if (e == 0) {
            DrawPrefix(source, rows, entry.NameText, entry.MeaningText);
        } else {
            DrawSuffix(source, rows, entry.NameText, entry.MeaningText);
        }
    }
}

// The pronunciation of the entry draws.Compose(source, …) composes from the source's present
// state; the source moves on exactly as Compose moves it.
template <class Source>
TSpoken SpokenName(const TNameDraws& draws, Source& source, TSpeechBuilder& builder) {
    builder.Clear();
    builder.NewWord();
    const TNameKind kind = draws.Options().Kind;
    if (kind != TNameKind::House) {
        DrawGivenSays(draws, source, builder);
    }
    if (kind != TNameKind::Given) {
        if (kind == TNameKind::Full) {
            builder.NewWord();
        }
        DrawHouseSays(draws, source, builder);
    }
    return builder.Finish();
}

// A composed name's says as its draws take them, kept to be said later or in part again: the
// given name's words, each its elements' says, and the house's elements (one word). Either is
// empty where the kind of name has none.
struct TNameSays {
    std::vector<std::vector<std::string>> Given;
    std::vector<std::string> House;
    bool operator==(const TNameSays&) const = default;
};

namespace spoken_detail {

// Collects says into words of elements.
struct TWordsOut {
    std::vector<std::vector<std::string>>* Words;
    void NewWord() { Words->emplace_back(); }
    void Element(std::string_view say) { Words->back().emplace_back(say); }
};

// Collects says into one word.
struct TWordOut {
    std::vector<std::string>* Elements;
    static void NewWord() {}
    void Element(std::string_view say) { Elements->emplace_back(say); }
};

} // namespace spoken_detail

// The says of the entry draws.Compose(source, …) composes; the source moves on as Compose
// moves it. Meaningful only where FirstRowWithoutSay(draws) finds none.
template <class Source> TNameSays SaysOf(const TNameDraws& draws, Source& source) {
    TNameSays says;
    const TNameKind kind = draws.Options().Kind;
    if (kind != TNameKind::House) {
        spoken_detail::TWordsOut out{&says.Given};
        out.NewWord();
        DrawGivenSays(draws, source, out);
    }
    if (kind != TNameKind::Given) {
        spoken_detail::TWordOut out{&says.House};
        DrawHouseSays(draws, source, out);
    }
    return says;
}

// The given name's says of a new ending (ComposeNewEndingFrom over `rows`, from the source's
// present state): the kept first element's say, then the new draws'. The house's stay.
template <class Source>
void NewEndingSays(Source& source, const TEligibleRows& rows, int pattern,
                   std::string_view firstSay, TNameSays& says) {
    using namespace spoken_detail;
    says.Given.clear();
    TWordsOut out{&says.Given};
    out.NewWord();
    TSayEntry<TWordsOut> entry(out);
    ComposeNewEndingFrom(source, TSayRows<TEligibleRows>{rows}, pattern, TSayPiece{firstSay},
                         TNoPiece{}, entry);
}

// The house's says of draws.ComposeHouse(source, …) in place of the old house's.
template <class Source>
void NewHouseSays(const TNameDraws& draws, Source& source, TNameSays& says) {
    says.House.clear();
    spoken_detail::TWordOut out{&says.House};
    DrawHouseSays(draws, source, out);
}

// The pronunciation of a name's says, as SpokenName gives it for the same draws.
TSpoken SpokenFrom(const TNameSays& says, TSpeechBuilder& builder);

} // namespace quorvash
