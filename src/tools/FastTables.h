// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {
struct TElementSet;
class TNameDraws;
} // namespace quorvash

namespace quorvash::tools {

// Every text of a set whose texts are all at most this long may be read this many bytes from
// its first character on: a fast copier can move a fixed-size block and keep size() bytes.
inline constexpr std::size_t kReadAhead = 32;

// One element text: a pointer into the tables' block and its length in bytes.
struct TFastText {
    const char* Data = nullptr;
    std::uint32_t Size = 0;

    [[nodiscard]] std::string_view View() const { return {Data, Size}; }
};

struct TFastPrefix {
    TFastText Spelling;
    TFastText Meaning;
};

struct TFastSuffix {
    const TFastText* Outcomes = nullptr; // Count spellings in draw order
    std::uint32_t Count = 0;
    TFastText Meaning;
};

// What the hot loop reads: plain pointers and counts, copied into locals so that the stores of
// the text it builds (which may alias anything) do not make the compiler reload them. Also the
// rows the generator's draw rule reads (NamePatterns.h).
struct TFastView {
    const TFastPrefix* Prefixes;
    const TFastSuffix* Suffixes;
    std::uint32_t PrefixRows;
    std::uint32_t SuffixRows;

    [[nodiscard]] std::uint32_t PrefixCount() const { return PrefixRows; }
    [[nodiscard]] std::uint32_t SuffixCount() const { return SuffixRows; }
    [[nodiscard]] const TFastPrefix& Prefix(std::uint32_t r) const { return Prefixes[r]; }
    [[nodiscard]] const TFastSuffix& Suffix(std::uint32_t r) const { return Suffixes[r]; }
    static TFastText Spelling(const TFastPrefix& row) { return row.Spelling; }
    static std::uint32_t OutcomeCount(const TFastSuffix& row) { return row.Count; }
    static TFastText Outcome(const TFastSuffix& row, std::uint32_t k) { return row.Outcomes[k]; }
    static TFastText Meaning(const TFastPrefix& row) { return row.Meaning; }
    static TFastText Meaning(const TFastSuffix& row) { return row.Meaning; }
};

// The element tables of one set, laid out for quorvash-names: every text back to back in one
// block with kReadAhead zero bytes after the last, rows of pointers into it. Built once at
// start-up from the rows the generator holds (or a loaded set's), never changed afterwards.
class TFastTables {
public:
    TFastTables(const TFastTables&) = delete;
    TFastTables& operator=(const TFastTables&) = delete;
    TFastTables(TFastTables&&) = default;
    TFastTables& operator=(TFastTables&&) = default;

    // The built-in tables.
    static TFastTables BuiltIn();
    // A loaded set's tables.
    static TFastTables FromSet(const TElementSet& set);
    // The rows a given name of the draws' options draws from, in row order: drawing over them
    // is drawing over the eligible rows.
    static TFastTables GivenFrom(const TNameDraws& draws);
    // The rows a house draws from, each spelling without hyphens and apostrophes and in lower
    // case (A to Z), each row with its gloss word (AppendGlossWord): joined and their first
    // letter made upper case, they give the house word and the gloss.
    static TFastTables HouseFrom(const TNameDraws& draws);

    class TBuilder {
    public:
        // `origin`: the row it is laid out from (Origin); none: the laid-out row itself.
        void AddPrefix(std::string_view spelling, std::string_view meaning,
                       std::string_view gloss = {}, const void* origin = nullptr);
        // 1 or more outcomes, in draw order.
        void AddSuffix(std::span<const std::string_view> spellings, std::string_view meaning,
                       std::string_view gloss = {}, const void* origin = nullptr);
        void SetHouseElements(std::size_t elements) { houseElements_ = elements; }
        TFastTables Finish();

    private:
        struct TPlace {
            std::size_t At;
            std::size_t Size;
        };
        TPlace Place(std::string_view text);

        std::vector<char> block_;
        std::vector<TPlace> prefixTexts_;                  // spelling, meaning per row
        std::vector<std::pair<TPlace, std::size_t>> rows_; // suffix meaning, outcome count
        std::vector<TPlace> outcomes_;
        std::vector<TPlace> prefixGlosses_;
        std::vector<TPlace> suffixGlosses_;
        std::vector<const void*> prefixOrigins_;
        std::vector<const void*> suffixOrigins_;
        std::size_t houseElements_ = 0;
    };

    [[nodiscard]] TFastView View() const {
        return {prefixes_.data(), suffixes_.data(), static_cast<std::uint32_t>(prefixes_.size()),
                static_cast<std::uint32_t>(suffixes_.size())};
    }
    [[nodiscard]] std::span<const TFastPrefix> Prefixes() const { return prefixes_; }
    [[nodiscard]] std::span<const TFastSuffix> Suffixes() const { return suffixes_; }
    // A house's tables: each row's gloss word, and the elements a house has.
    [[nodiscard]] const TFastText* PrefixGlosses() const { return prefixGlosses_.data(); }
    [[nodiscard]] const TFastText* SuffixGlosses() const { return suffixGlosses_.data(); }
    [[nodiscard]] std::size_t HouseElements() const { return houseElements_; }
    // Each row's origin, in row order: the set's row it was laid out from, so that a given
    // name's and a house's tables laid out from one set row name the same part
    // (--no-repeat-parts).
    [[nodiscard]] const void* const* PrefixOrigins() const { return prefixOrigins_.data(); }
    [[nodiscard]] const void* const* SuffixOrigins() const { return suffixOrigins_.data(); }
    // The widest house, in characters, and the longest gloss in bytes.
    [[nodiscard]] std::size_t HouseColumn() const { return houseColumn_; }

    // True when every text is at most kReadAhead bytes, so the fixed-block copies may be used.
    [[nodiscard]] bool FitsReadAhead() const { return longestText_ <= kReadAhead; }
    // The block the texts live in, kReadAhead zero bytes after the last text included.
    [[nodiscard]] std::string_view Block() const { return {block_.data(), block_.size()}; }

    [[nodiscard]] std::size_t LongestMeaning() const { return longestMeaning_; }
    // The widest name the patterns can make, in characters (UTF-8 code points).
    [[nodiscard]] std::size_t NameColumn() const { return nameColumn_; }
    // Characters of the widest suffix row's spellings written space-separated.
    [[nodiscard]] std::size_t SpellingsColumn() const { return spellingsColumn_; }

    // True when some prefix or suffix meaning contains `lowerWord`, ignoring ASCII case.
    [[nodiscard]] bool AnyMeaningContains(std::string_view lowerWord) const;
    // True when some prefix or suffix meaning has the word (MeaningHasWord).
    [[nodiscard]] bool AnyMeaningHasWord(std::string_view lowerWord) const;

    // A house's tables: no set makes more distinct houses than this (distinct prefix spellings
    // times distinct suffix spellings to the power HouseElements - 1; saturates).
    [[nodiscard]] std::uint64_t DistinctHouseBound() const { return houseBound_; }

    // No set makes more distinct names than this (each pattern's product of distinct
    // spellings, summed; saturates at UINT64_MAX).
    [[nodiscard]] std::uint64_t DistinctNameBound() const { return distinctBound_; }

private:
    TFastTables() = default;

    std::vector<char> block_; // a vector: a move keeps its storage, so the pointers stay valid
    std::vector<TFastPrefix> prefixes_;
    std::vector<TFastSuffix> suffixes_;
    std::vector<TFastText> outcomes_;
    std::vector<TFastText> prefixGlosses_;
    std::vector<TFastText> suffixGlosses_;
    std::vector<const void*> prefixOrigins_;
    std::vector<const void*> suffixOrigins_;
    std::size_t houseElements_ = 0;
    std::size_t houseColumn_ = 0;
    std::uint64_t houseBound_ = 0;
    std::size_t longestText_ = 0;
    std::size_t longestMeaning_ = 0;
    std::size_t nameColumn_ = 0;
    std::size_t spellingsColumn_ = 0;
    std::uint64_t distinctBound_ = 0;
};

// UTF-8 code points in `text` (bytes that do not continue a sequence).
std::size_t CharacterCount(std::string_view text);

// True when `lowerWord` occurs in `text`, ignoring ASCII case; `lowerWord` is lower case.
bool ContainsIgnoringCase(std::string_view text, std::string_view lowerWord);

// What a word of a meaning is made of: ASCII letters and digits, and every byte of a UTF-8
// sequence (letters of other scripts); anything else ends a word.
constexpr bool IsMeaningWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// True when `text` has `lowerWord` as a whole word, ignoring ASCII case ("ale" is not in
// "(Tale)"); a `lowerWord` ending in "*" matches every word that starts with the rest.
bool MeaningHasWord(std::string_view text, std::string_view lowerWord);

// True when every word is in at least one of the texts (MeaningHasWord).
bool MeaningHasWords(std::span<const std::string> lowerWords, std::string_view text,
                     std::string_view more = {});

} // namespace quorvash::tools
