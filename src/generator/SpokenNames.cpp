// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/SpokenNames.h"

#include "generator/TerminalText.h"

namespace quorvash {

namespace {

// Finds drawable rows that have no pronunciation, and turns a name's stored says into speech.
// FirstRowWithoutSay chooses the row sets by the kind of name, and FirstWithout scans each one,
// prefixes before suffixes, stopping at the first gap. SpokenFrom feeds says collected earlier to
// the builder, so it makes no draws and needs no source.
std::optional<std::string> FirstWithout(const TEligibleRows& rows, const char* prefixTable,
                                        const char* suffixTable) {
    for (std::uint32_t i = 0; i < rows.PrefixCount(); ++i) {
        const TSetPrefix& row = rows.Prefix(i);
        if (row.Say.empty()) {
            // The number comes from Rows[i], since i only counts positions among the eligible
            // rows.
            return std::string(prefixTable) + " row " + std::to_string(rows.Prefixes.Rows[i]) +
                   " (" + QuotedForTerminal(row.Spelling, '"') + ")";
        }
    }
    for (std::uint32_t i = 0; i < rows.SuffixCount(); ++i) {
        const TSetSuffix& row = rows.Suffix(i);
        if (row.Says.empty()) {
            return std::string(suffixTable) + " row " + std::to_string(rows.Suffixes.Rows[i]) +
                   " (" + QuotedForTerminal(row.Spellings.front(), '"') + ")";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> FirstRowWithoutSay(const TNameDraws& draws) {
    const TNameKind kind = draws.Options().Kind;
    // A full name passes both kind tests, so its given rows are checked before its house rows.
    if (kind != TNameKind::House) {
        if (auto row = FirstWithout(draws.GivenRows(), "prefix", "suffix")) {
            return row;
        }
    }
    if (kind != TNameKind::Given) {
        // Without house prefixes of its own, a set has its house rows reported under the plain
        // table names.
        const bool own = !draws.Set().HousePrefixes.empty();
        return FirstWithout(draws.HouseRows(), own ? "house-prefix" : "prefix",
                            own ? "house-suffix" : "suffix");
    }
    return std::nullopt;
}

TSpoken SpokenFrom(const TNameSays& says, TSpeechBuilder& builder) {
    builder.Clear();
    for (const std::vector<std::string>& word : says.Given) {
        builder.NewWord();
        for (const std::string& say : word) {
            builder.Element(say);
        }
    }
    // A name without a house must not open an empty last word.
    if (!says.House.empty()) {
        builder.NewWord();
        for (const std::string& say : says.House) {
            builder.Element(say);
        }
    }
    return builder.Finish();
}

} // namespace quorvash
