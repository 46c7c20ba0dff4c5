// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/FastTables.h"

#include "generator/ElementSet.h"
#include "generator/ElementTables.h"
#include "generator/FullNames.h"

#include <algorithm>
#include <limits>
#include <set>

namespace quorvash::tools {

namespace {

// Packs the element spellings, meanings and glosses of a set into one character block with rows of
// pointers into it, and matches words against meanings. Four factories each feed a builder row by
// row; the builder records offsets while its block grows, and Finish turns them into pointers once
// the block has its final size. The same pass works out column widths, the longest texts and upper
// bounds on distinct names and houses. The free functions count UTF-8 characters and search text
// with only A to Z folded.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint64_t SaturatingProduct(std::initializer_list<std::uint64_t> factors) {
    std::uint64_t product = 1;
    for (const std::uint64_t f : factors) {
        // Dividing the limit tests for overflow without causing it; a zero factor skips the
        // division and makes the product 0.
        if (f != 0 && product > std::numeric_limits<std::uint64_t>::max() / f) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        product *= f;
    }
    return product;
}

std::uint64_t SaturatingSum(std::initializer_list<std::uint64_t> terms) {
    std::uint64_t sum = 0;
    for (const std::uint64_t t : terms) {
        // The room left is compared, not the sum, which could wrap. Once the sum is at the maximum
        // it stays there.
        sum = t > std::numeric_limits<std::uint64_t>::max() - sum
                  ? std::numeric_limits<std::uint64_t>::max()
                  : sum + t;
    }
    return sum;
}

} // namespace

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    // Must come before the subtraction below, which is unsigned and would wrap for a word longer
    // than the text. An empty word passes and is found at once, even in an empty text.
    if (lowerWord.size() > text.size()) {
        return false;
    }
    const std::size_t last = text.size() - lowerWord.size();
    for (std::size_t i = 0; i <= last; ++i) {
        std::size_t j = 0;
        // Only the text is lowered, so an upper-case letter in lowerWord never matches.
        while (j < lowerWord.size() && Lower(text[i + j]) == lowerWord[j]) {
            ++j;
        }
        if (j == lowerWord.size()) {
            return true;
        }
    }
    return false;
}

bool MeaningHasWord(std::string_view text, std::string_view lowerWord) {
    const bool stem = lowerWord.ends_with('*');
    // With the star gone, "dra*" accepts "Dragon" and "dra"; a lone "*" leaves an empty stem,
    // which any word satisfies.
    if (stem) {
        lowerWord.remove_suffix(1);
    }
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsMeaningWordCharacter(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && IsMeaningWordCharacter(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(at, end - at);
        // The size test also keeps std::equal inside the word, as it reads lowerWord.size()
        // characters from it. A lowerWord holding a space or hyphen can't match, since words never
        // contain one.
        if (stem ? word.size() >= lowerWord.size() : word.size() == lowerWord.size()) {
            if (std::equal(lowerWord.begin(), lowerWord.end(), word.begin(),
                           [](char w, char c) { return w == Lower(c); })) {
                return true;
            }
        }
        // Skips the whole word, so a comparison only ever starts at a word's first character.
        at = end;
    }
    return false;
}

bool MeaningHasWords(std::span<const std::string> lowerWords, std::string_view text,
                     std::string_view more) {
    // The words may be split between the two texts, and an empty list is true.
    return std::all_of(lowerWords.begin(), lowerWords.end(), [&](const std::string& word) {
        return MeaningHasWord(text, word) || MeaningHasWord(more, word);
    });
}

TFastTables TFastTables::BuiltIn() {
    TBuilder builder;
    for (const TPrefixRow& row : kPrefixTable) {
        builder.AddPrefix(row.Spelling, row.Meaning, {}, &row);
    }
    for (const TSuffixRow& row : kSuffixTable) {
        // Only the first Count entries of the row's Spellings are outcomes.
        builder.AddSuffix(std::span(row.Spellings.data(), row.Count), row.Meaning, {}, &row);
    }
    return builder.Finish();
}

// The texts are copied, but the origins are addresses of the set's own rows, so they identify rows
// only while that set stays in place.
TFastTables TFastTables::FromSet(const TElementSet& set) {
    TBuilder builder;
    for (const TSetPrefix& row : set.Prefixes) {
        builder.AddPrefix(row.Spelling, row.Meaning, {}, &row);
    }
    std::vector<std::string_view> spellings;
    for (const TSetSuffix& row : set.Suffixes) {
        spellings.assign(row.Spellings.begin(), row.Spellings.end());
        builder.AddSuffix(spellings, row.Meaning, {}, &row);
    }
    return builder.Finish();
}

TFastTables TFastTables::GivenFrom(const TNameDraws& draws) {
    const TEligibleRows& rows = draws.GivenRows();
    TBuilder builder;
    for (std::uint32_t r = 0; r < rows.PrefixCount(); ++r) {
        builder.AddPrefix(rows.Prefix(r).Spelling, rows.Prefix(r).Meaning, {}, &rows.Prefix(r));
    }
    std::vector<std::string_view> spellings;
    for (std::uint32_t r = 0; r < rows.SuffixCount(); ++r) {
        spellings.assign(rows.Suffix(r).Spellings.begin(), rows.Suffix(r).Spellings.end());
        builder.AddSuffix(spellings, rows.Suffix(r).Meaning, {}, &rows.Suffix(r));
    }
    return builder.Finish();
}

TFastTables TFastTables::HouseFrom(const TNameDraws& draws) {
    const TEligibleRows& rows = draws.HouseRows();
    // The first letter is lowered separately because a fragment may end up in the middle of a
    // house word.
    const auto fragment = [](std::string spelling) {
        MakeHouseWord(spelling);
        if (!spelling.empty()) {
            spelling[0] = Lower(spelling[0]);
        }
        return spelling;
    };
    const auto gloss = [](std::string_view meaning) {
        std::string word;
        AppendGlossWord(word, meaning);
        return word;
    };
    TBuilder builder;
    builder.SetHouseElements(draws.Set().HouseElements);
    for (std::uint32_t r = 0; r < rows.PrefixCount(); ++r) {
        const TSetPrefix& row = rows.Prefix(r);
        builder.AddPrefix(fragment(row.Spelling), row.Meaning, gloss(row.Meaning), &row);
    }
    std::vector<std::string> fragments;
    std::vector<std::string_view> spellings;
    for (std::uint32_t r = 0; r < rows.SuffixCount(); ++r) {
        const TSetSuffix& row = rows.Suffix(r);
        fragments.clear();
        for (const std::string& s : row.Spellings) {
            fragments.push_back(fragment(s));
        }
        // The views are taken only after every fragment is stored: an earlier push_back could
        // reallocate and move the strings, leaving views dangling.
        spellings.assign(fragments.begin(), fragments.end());
        builder.AddSuffix(spellings, row.Meaning, gloss(row.Meaning), &row);
    }
    return builder.Finish();
}

// Returns an offset rather than a pointer, because later insertions may reallocate the block. The
// text must not lie inside the block itself.
TFastTables::TBuilder::TPlace TFastTables::TBuilder::Place(std::string_view text) {
    const TPlace place{block_.size(), text.size()};
    block_.insert(block_.end(), text.begin(), text.end());
    return place;
}

void TFastTables::TBuilder::AddPrefix(std::string_view spelling, std::string_view meaning,
                                      std::string_view gloss, const void* origin) {
    prefixOrigins_.push_back(origin);
    prefixTexts_.push_back(Place(spelling));
    prefixTexts_.push_back(Place(meaning));
    // Pushed even when empty, so that glosses, origins and rows share one index.
    prefixGlosses_.push_back(Place(gloss));
}

void TFastTables::TBuilder::AddSuffix(std::span<const std::string_view> spellings,
                                      std::string_view meaning, std::string_view gloss,
                                      const void* origin) {
    suffixOrigins_.push_back(origin);
    for (const std::string_view s : spellings) {
        outcomes_.push_back(Place(s));
    }
    // Only the count is kept per row; Finish finds a row's outcomes by walking the flat list in
    // the order they were added.
    rows_.emplace_back(Place(meaning), spellings.size());
    suffixGlosses_.push_back(Place(gloss));
}

// Works once per builder: the block is moved out, so the recorded offsets no longer refer to
// anything here.
TFastTables TFastTables::TBuilder::Finish() {
    TFastTables t;
    // The padding has to be added before base is taken, since growing the block may move it.
    block_.resize(block_.size() + kReadAhead, '\0');
    t.block_ = std::move(block_);
    const char* base = t.block_.data();
    // Every text goes through here, glosses included, so longestText_ covers all that
    // FitsReadAhead answers for.
    const auto text = [&](const TPlace& p) {
        t.longestText_ = std::max(t.longestText_, p.Size);
        return TFastText{base + p.At, static_cast<std::uint32_t>(p.Size)};
    };

    std::set<std::string_view> prefixSpellings;
    std::set<std::string_view> suffixSpellings;
    std::size_t widestPrefix = 0;
    std::size_t widestSuffix = 0;

    // Entries come in pairs, spelling then meaning, hence the step of 2.
    for (std::size_t i = 0; i < prefixTexts_.size(); i += 2) {
        const TFastPrefix row{text(prefixTexts_[i]), text(prefixTexts_[i + 1])};
        t.prefixes_.push_back(row);
        prefixSpellings.insert(row.Spelling.View());
        widestPrefix = std::max(widestPrefix, CharacterCount(row.Spelling.View()));
        t.longestMeaning_ = std::max(t.longestMeaning_, std::size_t{row.Meaning.Size});
    }
    t.outcomes_.reserve(outcomes_.size()); // no reallocation: the rows point into it
    for (const TPlace& p : outcomes_) {
        t.outcomes_.push_back(text(p));
    }
    std::size_t next = 0;
    for (const auto& [meaning, count] : rows_) {
        const TFastSuffix row{t.outcomes_.data() + next, static_cast<std::uint32_t>(count),
                              text(meaning)};
        next += count;
        t.suffixes_.push_back(row);
        // Starts with the spaces between spellings: two of 3 and 4 characters give 1 + 3 + 4 = 8.
        // A count of 0 would wrap, so each row needs an outcome.
        std::size_t spellingsWidth = count - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view s = row.Outcomes[i].View();
            suffixSpellings.insert(s);
            widestSuffix = std::max(widestSuffix, CharacterCount(s));
            spellingsWidth += CharacterCount(s);
        }
        t.spellingsColumn_ = std::max(t.spellingsColumn_, spellingsWidth);
        t.longestMeaning_ = std::max(t.longestMeaning_, std::size_t{row.Meaning.Size});
    }

    // The patterns: P S, P S S, P S ' ' P S S, S '\'' P ' ' S S.
    const std::size_t p = widestPrefix;
    const std::size_t s = widestSuffix;
    // With p = 5 and s = 4 the widths are 9, 13, 23 and 19, so 23. The last can win only when p is
    // 0.
    t.nameColumn_ = std::max({p + s, p + 2 * s, 2 * p + 3 * s + 1, p + 3 * s + 2});
    const std::uint64_t dp = prefixSpellings.size();
    const std::uint64_t ds = suffixSpellings.size();
    for (const TPlace& g : prefixGlosses_) {
        t.prefixGlosses_.push_back(text(g));
    }
    for (const TPlace& g : suffixGlosses_) {
        t.suffixGlosses_.push_back(text(g));
    }
    // Runs after prefixes_ is complete, because the fallback address would dangle if the vector
    // grew again.
    for (std::size_t i = 0; i < prefixOrigins_.size(); ++i) {
        t.prefixOrigins_.push_back(prefixOrigins_[i] != nullptr ? prefixOrigins_[i]
                                                                : &t.prefixes_[i]);
    }
    for (std::size_t i = 0; i < suffixOrigins_.size(); ++i) {
        t.suffixOrigins_.push_back(suffixOrigins_[i] != nullptr ? suffixOrigins_[i]
                                                                : &t.suffixes_[i]);
    }
    t.houseElements_ = houseElements_;
    // Zero elements means no house tables; the guard also keeps houseElements_ - 1 from wrapping.
    if (houseElements_ > 0) {
        t.houseColumn_ = p + (houseElements_ - 1) * s;
        std::uint64_t bound = dp;
        // One prefix, then suffixes: 3 elements with dp = 10 and ds = 20 give 10 * 20 * 20 = 4000.
        for (std::size_t e = 1; e < houseElements_; ++e) {
            bound = SaturatingProduct({bound, ds});
        }
        t.houseBound_ = bound;
    }
    // With dp = 2 and ds = 3 this is 6 + 18 + 108 + 54 = 186. Different patterns or splits may
    // spell the same name, so it is a ceiling, not a count.
    t.distinctBound_ = SaturatingSum({SaturatingProduct({dp, ds}), SaturatingProduct({dp, ds, ds}),
                                      SaturatingProduct({dp, ds, dp, ds, ds}),
                                      SaturatingProduct({ds, dp, ds, ds})});
    return t;
}

bool TFastTables::AnyMeaningHasWord(std::string_view lowerWord) const {
    return std::any_of(
               prefixes_.begin(), prefixes_.end(),
               [&](const TFastPrefix& r) { return MeaningHasWord(r.Meaning.View(), lowerWord); }) ||
           std::any_of(suffixes_.begin(), suffixes_.end(), [&](const TFastSuffix& r) {
               return MeaningHasWord(r.Meaning.View(), lowerWord);
           });
}

// Unlike AnyMeaningHasWord, this matches inside words, so "ale" is found in "Tale", and a "*" is
// an ordinary character.
bool TFastTables::AnyMeaningContains(std::string_view lowerWord) const {
    return std::any_of(prefixes_.begin(), prefixes_.end(),
                       [&](const TFastPrefix& r) {
                           return ContainsIgnoringCase(r.Meaning.View(), lowerWord);
                       }) ||
           std::any_of(suffixes_.begin(), suffixes_.end(), [&](const TFastSuffix& r) {
               return ContainsIgnoringCase(r.Meaning.View(), lowerWord);
           });
}

} // namespace quorvash::tools
