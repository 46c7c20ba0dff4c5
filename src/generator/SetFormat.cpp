// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/JsonText.h"
#include "generator/SetParser.h"

namespace quorvash {

namespace {

// Writes a set as text, either tab-separated or as one JSON object a line, with the prefix rows
// before the suffix rows. Both formats start from the same optional title line and pass each row's
// meaning to the filter, building the result in one string. The set is only read. JSON strings go
// through PutJsonString, whose pieces are a char or a string_view, hence the generic lambda.
void AppendJsonString(std::string& out, std::string_view s) {
    PutJsonString([&out](auto piece) { out += piece; }, s);
}

std::string TitleLine(const TElementSet& set, bool withTitle) {
    return withTitle ? "# name: " + set.Title + "\n" : std::string();
}

} // namespace

std::string FormatSetTsv(const TElementSet& set, bool withTitle, const TMeaningFilter& keep) {
    std::string out = TitleLine(set, withTitle);
    for (std::size_t r = 0; r < set.Prefixes.size(); ++r) {
        // An empty std::function throws when called, so keep is tested first.
        if (keep && !keep(set.Prefixes[r].Meaning)) {
            continue;
        }
        // r is the row's place in the set, not a count of rows written: if the filter drops row 1
        // of three, the output is numbered 0 and 2.
        out += "prefix\t" + std::to_string(r) + "\t" + set.Prefixes[r].Spelling + "\t" +
               set.Prefixes[r].Meaning + "\n";
    }
    for (std::size_t r = 0; r < set.Suffixes.size(); ++r) {
        if (keep && !keep(set.Suffixes[r].Meaning)) {
            continue;
        }
        out += "suffix\t" + std::to_string(r) + "\t";
        for (std::size_t i = 0; i < set.Suffixes[r].Spellings.size(); ++i) {
            // Spellings share one column, separated by single spaces, so "lar" and "ler" become
            // "lar ler".
            out += (i > 0 ? " " : "") + set.Suffixes[r].Spellings[i];
        }
        out += "\t" + set.Suffixes[r].Meaning + "\n";
    }
    return out;
}

std::string FormatSetJson(const TElementSet& set, bool withTitle, const TMeaningFilter& keep) {
    std::string out = TitleLine(set, withTitle);
    const auto row = [&](std::string_view table, std::size_t r,
                         const std::vector<std::string_view>& spellings, std::string_view meaning) {
        if (keep && !keep(meaning)) {
            return;
        }
        out += "{\"table\":";
        AppendJsonString(out, table);
        out += ",\"row\":" + std::to_string(r) + ",\"spellings\":[";
        for (std::size_t i = 0; i < spellings.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            AppendJsonString(out, spellings[i]);
        }
        out += "],\"meaning\":";
        AppendJsonString(out, meaning);
        out += "}\n";
    };
    for (std::size_t r = 0; r < set.Prefixes.size(); ++r) {
        // A prefix has one spelling but is passed as a list of one, so both tables give the same
        // JSON shape.
        row("prefix", r, {set.Prefixes[r].Spelling}, set.Prefixes[r].Meaning);
    }
    for (std::size_t r = 0; r < set.Suffixes.size(); ++r) {
        // The views borrow the set's strings, which outlive this call to row.
        const std::vector<std::string_view> spellings(set.Suffixes[r].Spellings.begin(),
                                                      set.Suffixes[r].Spellings.end());
        row("suffix", r, spellings, set.Suffixes[r].Meaning);
    }
    return out;
}

} // namespace quorvash
