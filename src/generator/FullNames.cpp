// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/FullNames.h"

#include "generator/TerminalText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvash {

namespace {

// Decides which rows of a set a kind of name may draw from, and puts the pieces of a drawn name
// into the form shown. Building a TNameDraws filters the tables by tag once and throws if a table
// that is needed comes out empty, before a single draw is made. GenerateBatch then composes its
// entries in turn from one source seeded once, so an entry depends on the draws of those before
// it. The filtered tables point into the set, which must outlive them unchanged.
constexpr std::array<std::pair<std::string_view, TNameKind>, 3> kKinds{
    {{"given", TNameKind::Given}, {"full", TNameKind::Full}, {"house", TNameKind::House}}};
constexpr std::array<std::pair<std::string_view, TGender>, 3> kGenders{
    {{"any", TGender::Any}, {"f", TGender::Feminine}, {"m", TGender::Masculine}}};

// ASCII only and independent of the locale, so the bytes of a multi-byte UTF-8 character pass
// through untouched.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Keeps row numbers, not copies, in table order, so the same tags give the same row for a draw.
// With tags 0, 8 and 1 and a feminine given name, Rows is {0, 2}, and a draw of 1 reaches row 2.
template <class Row> TEligibleTable<Row> Eligible(const std::vector<Row>& table, auto&& serves) {
    TEligibleTable<Row> eligible{&table, {}};
    eligible.Rows.reserve(table.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (serves(table[r].Tags)) {
            eligible.Rows.push_back(static_cast<std::uint32_t>(r));
        }
    }
    return eligible;
}

// Each text completes the constructor's message after "has no row for".
std::string_view WhatGivenNeeds(TGender gender) {
    switch (gender) {
    case TGender::Feminine:
        return "a feminine given name (one tagged f or untagged, and not house)";
    case TGender::Masculine:
        return "a masculine given name (one tagged m or untagged, and not house)";
    case TGender::Any:
        break;
    }
    return "a given name (one not tagged house)";
}

} // namespace

std::string_view NameKindWord(TNameKind kind) {
    for (const auto& [word, k] : kKinds) {
        if (k == kind) {
            return word;
        }
    }
    return {};
}

std::string_view GenderWord(TGender gender) {
    for (const auto& [word, g] : kGenders) {
        if (g == gender) {
            return word;
        }
    }
    return {};
}

// The match is exact and case-sensitive: "full" is found, "Full" gives nullopt.
std::optional<TNameKind> NameKindOfWord(std::string_view word) {
    for (const auto& [w, kind] : kKinds) {
        if (w == word) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<TGender> GenderOfWord(std::string_view word) {
    for (const auto& [w, gender] : kGenders) {
        if (w == word) {
            return gender;
        }
    }
    return std::nullopt;
}

bool ServesGivenName(std::uint8_t tags, TGender gender) {
    // The house tag wins over gender tags, for TGender::Any too.
    if ((tags & kTagHouse) != 0) {
        return false;
    }
    // The mask drops kTagGiven, so a row tagged only given counts as ungendered. Tags 5 (feminine
    // and given) leave 1, which serves feminine but not masculine; tags 3 serve both.
    const std::uint8_t genders = tags & (kTagFeminine | kTagMasculine);
    switch (gender) {
    case TGender::Feminine:
        return genders == 0 || (genders & kTagFeminine) != 0;
    case TGender::Masculine:
        return genders == 0 || (genders & kTagMasculine) != 0;
    case TGender::Any:
        break;
    }
    return true;
}

bool ServesHouse(std::uint8_t tags, bool fromHouseTable) {
    return fromHouseTable || (tags & kTagGiven) == 0;
}

// House tables are not looked at, since ServesHouse ignores gender.
bool HasGenderTags(const TElementSet& set) {
    const auto gendered = [](const auto& row) {
        return (row.Tags & (kTagFeminine | kTagMasculine)) != 0;
    };
    return std::any_of(set.Prefixes.begin(), set.Prefixes.end(), gendered) ||
           std::any_of(set.Suffixes.begin(), set.Suffixes.end(), gendered);
}

// Takes only the first sense and appends it, so successive calls build one compound: "(Half-moon,
// silver)" adds "halfmoon".
void AppendGlossWord(std::string& gloss, std::string_view meaning) {
    std::size_t at = meaning.starts_with('(') ? 1 : 0;
    for (; at < meaning.size(); ++at) {
        const char c = meaning[at];
        if (c == ')' || c == ',' || c == '/' || c == ';') {
            break;
        }
        if (c != ' ' && c != '-' && c != '\'') {
            gloss += LowerAscii(c);
        }
    }
}

void MakeHouseWord(std::string& house) {
    // Must come before the capitalising, so that index 0 is a letter that stays: "-lar" becomes
    // "Lar".
    std::erase_if(house, [](char c) { return c == '-' || c == '\''; });
    for (std::size_t i = 0; i < house.size(); ++i) {
        house[i] = i == 0 ? UpperAscii(house[i]) : LowerAscii(house[i]);
    }
}

void CapitaliseGloss(std::string& gloss) {
    if (!gloss.empty()) {
        gloss[0] = UpperAscii(gloss[0]);
    }
}

TEligibleRows GivenNameRows(const TElementSet& set, TGender gender) {
    const auto serves = [&](std::uint8_t tags) { return ServesGivenName(tags, gender); };
    return {Eligible(set.Prefixes, serves), Eligible(set.Suffixes, serves)};
}

bool HasHouseOnlyNameRows(const TElementSet& set) {
    const auto house = [](const auto& row) { return (row.Tags & kTagHouse) != 0; };
    return std::any_of(set.Prefixes.begin(), set.Prefixes.end(), house) ||
           std::any_of(set.Suffixes.begin(), set.Suffixes.end(), house);
}

TNameDraws::TNameDraws(const TElementSet& set, TNameOptions options)
    : set_(&set), options_(options) {
    const auto fail = [&](std::string_view table, std::string_view needs) {
        throw TSetError(EscapedForTerminal(set.Name) + ": the " + std::string(table) +
                        " table has no row for " + std::string(needs));
    };
    if (options.Kind != TNameKind::House) {
        given_ = GivenNameRows(set, options.Gender);
        if (given_.PrefixCount() == 0) {
            fail("prefix", WhatGivenNeeds(options.Gender));
        }
        if (given_.SuffixCount() == 0) {
            fail("suffix", WhatGivenNeeds(options.Gender));
        }
    }
    if (options.Kind != TNameKind::Given) {
        // Both house tables must have rows; otherwise both halves fall back to the name tables,
        // where rows tagged given are left out.
        const bool tables = !set.HousePrefixes.empty() && !set.HouseSuffixes.empty();
        const auto serves = [&](std::uint8_t tags) { return ServesHouse(tags, tables); };
        house_ = {Eligible(tables ? set.HousePrefixes : set.Prefixes, serves),
                  Eligible(tables ? set.HouseSuffixes : set.Suffixes, serves)};
        if (house_.PrefixCount() == 0) {
            fail(tables ? "house-prefix" : "prefix", "a house (one not tagged given)");
        }
        // A house takes HouseElements - 1 suffixes, so a length of 1 can do without suffix rows.
        if (house_.SuffixCount() == 0 && set.HouseElements > 1) {
            fail(tables ? "house-suffix" : "suffix", "a house (one not tagged given)");
        }
    }
}

TNameBatch GenerateBatch(const TElementSet& set, std::uint32_t seed, TNameOptions options) {
    const TNameDraws draws(set, options);
    TRandomSource source;
    source.SetState(seed);
    TNameBatch batch;
    for (TNameEntry& entry : batch) {
        draws.Compose(source, entry);
    }
    return batch;
}

namespace {

std::string Joined(const std::string& given, const std::string& house) {
    // With one part empty the other stands alone, without a stray space; with both empty the
    // result is empty.
    if (given.empty() || house.empty()) {
        return given.empty() ? house : given;
    }
    return given + ' ' + house;
}

} // namespace

std::string ShownName(const TNameEntry& entry) {
    return Joined(entry.NameText, entry.HouseText);
}

// Only the given name has a script form here; the house keeps its plain text.
std::string ShownScript(const TNameEntry& entry) {
    return Joined(entry.ScriptText, entry.HouseText);
}

std::string ShownMeaning(const TNameEntry& entry) {
    return Joined(entry.MeaningText, entry.HouseMeaningText);
}

} // namespace quorvash
