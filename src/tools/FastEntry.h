// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/NamePatterns.h"
#include "generator/RandomSource.h"
#include "generator/RepeatedParts.h"
#include "tools/FastTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvash::tools {

// Copies Bytes bytes in 16-byte moves: compilers turn one large fixed memcpy into `rep movs`,
// whose start-up cost is larger than the copy of a short name.
template <std::size_t Bytes> inline void CopyFixed(char* to, const char* from) {
    static_assert(Bytes % 16 == 0);
    for (std::size_t i = 0; i < Bytes; i += 16) {
        std::memcpy(to + i, from + i, 16);
    }
}

// Copies the first `size` bytes of a buffer of Capacity bytes with fixed-size moves, `to`
// having room for the whole buffer: a short block when it holds the text, else all of it.
template <std::size_t Short, std::size_t Capacity>
inline void CopyBlock(char* to, const char* from, std::size_t size) {
    constexpr std::size_t kShort = Short;
    if (size <= kShort) {
        CopyFixed<kShort>(to, from);
    } else {
        CopyFixed<Capacity>(to, from);
    }
}

// A fixed buffer for the text of one name. It is only ever fed element texts from tables whose
// texts all fit kReadAhead, and single characters; since every such text may be over-read by
// kReadAhead bytes, each append is one fixed-size move with no length-dependent branch or
// library call.
class TElementText {
public:
    // Blocks that hold a whole name (at most 30 characters) and the meanings of five elements
    // (at most 85) with the built-in tables; longer texts take the slower whole-buffer path.
    static constexpr std::size_t kShortName = 32;
    static constexpr std::size_t kShortMeaning = 96;

    // Five elements of at most kReadAhead bytes, two separators, and the over-read.
    static constexpr std::size_t kCapacity = 256;
    static_assert(5 * kReadAhead + 2 + kReadAhead <= kCapacity);

    void clear() { size_ = 0; }
    // The first byte upper case when it is a to z.
    void UpperFirst() {
        if (size_ > 0 && data_[0] >= 'a' && data_[0] <= 'z') {
            data_[0] = static_cast<char>(data_[0] - 'a' + 'A');
        }
    }

    TElementText& operator+=(TFastText elementText) {
        static_assert(kReadAhead == 32);
        CopyFixed<kReadAhead>(data_ + size_, elementText.Data);
        size_ += elementText.Size;
        return *this;
    }
    TElementText& operator+=(char c) {
        data_[size_++] = c;
        return *this;
    }

    [[nodiscard]] const char* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }

    // A text no longer than the buffer's (the plain spelling of its own text).
    void Assign(std::string_view text) {
        size_ = std::min(text.size(), kCapacity);
        std::memcpy(data_, text.data(), size_);
    }

private:
    friend void ScriptFormOf(const TElementText& name, TElementText& script);

    char data_[kCapacity] = {};
    std::size_t size_ = 0;
};

// The script form over whole fixed blocks: a loop of known length that compiles to a few
// vector operations, where a loop over the name's own length would end in a mispredicted jump.
inline void ScriptFormOf(const TElementText& name, TElementText& script) {
    if (name.size() <= TElementText::kShortName) {
        quorvash::ScriptFormOf(name.data(), script.data_, TElementText::kShortName);
    } else {
        quorvash::ScriptFormOf(name.data(), script.data_, TElementText::kCapacity);
    }
    script.size_ = name.size();
}

// The text of one name for tables with a text longer than kReadAhead: exact-length copies.
class TStringText {
public:
    void clear() { text_.clear(); }
    void UpperFirst() {
        if (!text_.empty() && text_[0] >= 'a' && text_[0] <= 'z') {
            text_[0] = static_cast<char>(text_[0] - 'a' + 'A');
        }
    }
    TStringText& operator+=(TFastText elementText) {
        text_.append(elementText.Data, elementText.Size);
        return *this;
    }
    TStringText& operator+=(char c) {
        text_ += c;
        return *this;
    }
    [[nodiscard]] const char* data() const { return text_.data(); }
    [[nodiscard]] std::size_t size() const { return text_.size(); }
    [[nodiscard]] std::string_view view() const { return text_; }
    void Assign(std::string_view text) { text_.assign(text); }

private:
    friend void ScriptFormOf(const TStringText& name, TStringText& script);
    std::string text_;
};

inline void ScriptFormOf(const TStringText& name, TStringText& script) {
    quorvash::ScriptFormOf(name.text_, script.text_);
}

// The same members as TNameEntry, over the tool's own text buffers.
template <class Text> struct TFastEntryOf {
    Text NameText;
    Text MeaningText;
    Text ScriptText;
    int Pattern = 0;
};
using TFastEntry = TFastEntryOf<TElementText>;

// One name from the tables, with the generator's patterns and draws.
template <class Text>
inline void ComposeFast(TRandomSource& source, const TFastView& t, TFastEntryOf<Text>& entry) {
    ComposeNameFrom(source, t, entry);
}

// The tables' rows for the draw rule, noting in `Parts` the origin of every row drawn
// (TFastTables::PrefixOrigins): TNotingRows' work, but a part is the set's row, so a given
// name and its house, laid out into two tables, tell the same row drawn in both. The draws
// are those over View.
struct TOriginNotingView {
    TFastView View;
    const void* const* PrefixOrigins;
    const void* const* SuffixOrigins;
    TDrawnParts* Parts;

    static TOriginNotingView Of(const TFastTables& t, TDrawnParts& parts) {
        return {t.View(), t.PrefixOrigins(), t.SuffixOrigins(), &parts};
    }
    [[nodiscard]] std::uint32_t PrefixCount() const { return View.PrefixRows; }
    [[nodiscard]] std::uint32_t SuffixCount() const { return View.SuffixRows; }
    [[nodiscard]] const TFastPrefix& Prefix(std::uint32_t r) const {
        Parts->Note(PrefixOrigins[r]);
        return View.Prefixes[r];
    }
    [[nodiscard]] const TFastSuffix& Suffix(std::uint32_t r) const {
        Parts->Note(SuffixOrigins[r]);
        return View.Suffixes[r];
    }
    static TFastText Spelling(const TFastPrefix& row) { return row.Spelling; }
    static std::uint32_t OutcomeCount(const TFastSuffix& row) { return row.Count; }
    static TFastText Outcome(const TFastSuffix& row, std::uint32_t k) { return row.Outcomes[k]; }
    static TFastText Meaning(const TFastPrefix& row) { return row.Meaning; }
    static TFastText Meaning(const TFastSuffix& row) { return row.Meaning; }
};

// What a house's draws read: a house's tables (TFastTables::HouseFrom) as plain pointers.
struct THouseView {
    const TFastPrefix* Prefixes;
    const TFastSuffix* Suffixes;
    const TFastText* PrefixGlosses;
    const TFastText* SuffixGlosses;
    const void* const* PrefixOrigins;
    const void* const* SuffixOrigins;
    std::uint32_t PrefixRows;
    std::uint32_t SuffixRows;
    std::uint32_t Elements;

    static THouseView Of(const TFastTables& t) {
        const TFastView v = t.View();
        return {
            v.Prefixes,        v.Suffixes,        t.PrefixGlosses(),
            t.SuffixGlosses(), t.PrefixOrigins(), t.SuffixOrigins(),
            v.PrefixRows,      v.SuffixRows,      static_cast<std::uint32_t>(t.HouseElements())};
    }
};

template <class Text> struct THouseEntryOf {
    Text House;   // "Eilvaen"
    Text Meaning; // "(Moon)(Song)"
    Text Gloss;   // "Moonsong"
};

// One house, with the generator's draws (TNameDraws::ComposeHouse): a prefix, then Elements -
// 1 suffixes, each Draw(rows) and, for a suffix of k >= 2 spellings, Draw(k). With `parts`,
// notes each row's origin there (TOriginNotingView); the draws are the same.
template <class Text>
inline void ComposeHouseFast(TRandomSource& source, const THouseView& h, THouseEntryOf<Text>& e,
                             TDrawnParts* parts = nullptr) {
    e.House.clear();
    e.Meaning.clear();
    e.Gloss.clear();
    const std::uint32_t p = source.Draw(h.PrefixRows);
    if (parts != nullptr) {
        parts->Note(h.PrefixOrigins[p]);
    }
    e.House += h.Prefixes[p].Spelling;
    e.Meaning += h.Prefixes[p].Meaning;
    e.Gloss += h.PrefixGlosses[p];
    for (std::uint32_t k = 1; k < h.Elements; ++k) {
        const std::uint32_t r = source.Draw(h.SuffixRows);
        if (parts != nullptr) {
            parts->Note(h.SuffixOrigins[r]);
        }
        const TFastSuffix& row = h.Suffixes[r];
        const std::uint32_t outcome = row.Count >= 2 ? source.Draw(row.Count) : 0;
        e.House += row.Outcomes[outcome];
        e.Meaning += row.Meaning;
        e.Gloss += h.SuffixGlosses[r];
    }
    e.House.UpperFirst();
    e.Gloss.UpperFirst();
}

} // namespace quorvash::tools
