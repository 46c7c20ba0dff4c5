// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/JsonText.h"
#include "generator/SetParser.h"

#include <array>
#include <utility>

namespace quorvash {

namespace {

// The lambda takes its piece as auto, so whatever type of piece PutJsonString hands over is
// appended straight to out, with no string built in between.
void AppendJsonString(std::string& out, std::string_view s) {
    PutJsonString([&out](auto piece) { out += piece; }, s);
}

// Both lines start with #, which the parser reads as comments. Their order matters: it looks for a
// title only in the first line that is not blank, and for the house count only before the first
// row. The two are independent, so a listing without a title may still open with the house line.
std::string TitleLine(const TElementSet& set, bool withTitle, TSetListing listing) {
    std::string out = withTitle ? "# name: " + set.Title + "\n" : std::string();
    if (listing == TSetListing::Everything && set.HouseElements != kDefaultHouseElements) {
        out += "# house: " + std::to_string(set.HouseElements) + "\n";
    }
    return out;
}

// A row's tags as their words, in one order.
std::vector<std::string_view> TagWords(std::uint8_t tags) {
    // The order here is the order of output, whatever order the set file used: a row tagged "house
    // f" is listed as "f house". The words must stay those TagOf in SetParser.cpp accepts, or a
    // listing could not be read back.
    static constexpr std::array<std::pair<std::uint8_t, std::string_view>, 4> kWords{
        {{kTagFeminine, "f"}, {kTagMasculine, "m"}, {kTagGiven, "given"}, {kTagHouse, "house"}}};
    std::vector<std::string_view> words;
    for (const auto& [bit, word] : kWords) {
        if ((tags & bit) != 0) {
            words.push_back(word);
        }
    }
    return words;
}

// Every table a listing holds, in order, with the name rows are listed under.
struct TTables {
    // Borrowed from the set passed to TablesOf, which must outlive these pointers.
    const std::vector<TSetPrefix>* Prefixes;
    const std::vector<TSetSuffix>* Suffixes;
    std::string_view PrefixName, SuffixName;
};

// The house tables come last and only with Everything; when a set has none, their loops simply add
// no rows.
std::vector<TTables> TablesOf(const TElementSet& set, TSetListing listing) {
    std::vector<TTables> tables{{&set.Prefixes, &set.Suffixes, "prefix", "suffix"}};
    if (listing == TSetListing::Everything) {
        tables.push_back({&set.HousePrefixes, &set.HouseSuffixes, "house-prefix", "house-suffix"});
    }
    return tables;
}

} // namespace

// Rows keep their index in the table even when keep drops others. If only the third prefix passes,
// its line still says row 2, so a filtered listing can have gaps, which the parser refuses in a
// set file.
std::string FormatSetTsv(const TElementSet& set, bool withTitle, const TMeaningFilter& keep,
                         TSetListing listing) {
    std::string out = TitleLine(set, withTitle, listing);
    const bool tagged = listing == TSetListing::Everything;
    // The tags column, and the say column after it (an empty tags column before a say).
    const auto tags = [&](std::uint8_t bits, const std::vector<std::string_view>& says) {
        // With neither tags nor says the row ends at four columns, the fewest the parser takes. No
        // tags but says "a" and "b" append two tabs and then "a b", putting the says in column
        // six; tags alone stop at column five.
        if (!tagged || (bits == 0 && says.empty())) {
            return;
        }
        out += '\t';
        const std::vector<std::string_view> words = TagWords(bits);
        for (std::size_t i = 0; i < words.size(); ++i) {
            out += (i > 0 ? " " : "");
            out += words[i];
        }
        if (!says.empty()) {
            out += '\t';
            for (std::size_t i = 0; i < says.size(); ++i) {
                out += (i > 0 ? " " : "");
                out += says[i];
            }
        }
    };
    for (const TTables& t : TablesOf(set, listing)) {
        for (std::size_t r = 0; r < t.Prefixes->size(); ++r) {
            const TSetPrefix& row = (*t.Prefixes)[r];
            // An empty filter keeps every row.
            if (keep && !keep(row.Meaning)) {
                continue;
            }
            out += std::string(t.PrefixName) + "\t" + std::to_string(r) + "\t" + row.Spelling +
                   "\t" + row.Meaning;
            // A prefix has a single say and a suffix a list, so the one say is wrapped, or left
            // out when empty, to suit the same lambda.
            tags(row.Tags, row.Say.empty() ? std::vector<std::string_view>()
                                           : std::vector<std::string_view>{row.Say});
            out += "\n";
        }
        for (std::size_t r = 0; r < t.Suffixes->size(); ++r) {
            const TSetSuffix& row = (*t.Suffixes)[r];
            if (keep && !keep(row.Meaning)) {
                continue;
            }
            out += std::string(t.SuffixName) + "\t" + std::to_string(r) + "\t";
            // A single space can separate spellings because the parser allows none inside one.
            for (std::size_t i = 0; i < row.Spellings.size(); ++i) {
                out += (i > 0 ? " " : "") + row.Spellings[i];
            }
            out += "\t" + row.Meaning;
            tags(row.Tags, std::vector<std::string_view>(row.Says.begin(), row.Says.end()));
            out += "\n";
        }
    }
    return out;
}

// Writes one object a line rather than an array, so each row can be read alone. The # lines, when
// present, are not JSON, but the parser accepts them among such rows.
std::string FormatSetJson(const TElementSet& set, bool withTitle, const TMeaningFilter& keep,
                          TSetListing listing) {
    std::string out = TitleLine(set, withTitle, listing);
    const bool tagged = listing == TSetListing::Everything;
    const auto row = [&](std::string_view table, std::size_t r,
                         const std::vector<std::string_view>& spellings, std::string_view meaning,
                         std::uint8_t tags, const std::vector<std::string_view>& says) {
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
        // An untagged row gets no "tags" key, which the parser reads back as no tags.
        if (tagged && tags != 0) {
            out += ",\"tags\":[";
            const std::vector<std::string_view> words = TagWords(tags);
            for (std::size_t i = 0; i < words.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendJsonString(out, words[i]);
            }
            out += ']';
        }
        // The key must be left out when there are no says: the parser refuses an empty "say" list.
        if (tagged && !says.empty()) {
            out += ",\"say\":[";
            for (std::size_t i = 0; i < says.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                AppendJsonString(out, says[i]);
            }
            out += ']';
        }
        out += "}\n";
    };
    for (const TTables& t : TablesOf(set, listing)) {
        for (std::size_t r = 0; r < t.Prefixes->size(); ++r) {
            const TSetPrefix& p = (*t.Prefixes)[r];
            // The lone spelling goes in as a list of one, so prefix and suffix rows share the same
            // "spellings" array form.
            row(t.PrefixName, r, {p.Spelling}, p.Meaning, p.Tags,
                p.Say.empty() ? std::vector<std::string_view>()
                              : std::vector<std::string_view>{p.Say});
        }
        for (std::size_t r = 0; r < t.Suffixes->size(); ++r) {
            const TSetSuffix& s = (*t.Suffixes)[r];
            // These views point into the set's own strings; only the list is built anew for each
            // row.
            const std::vector<std::string_view> spellings(s.Spellings.begin(), s.Spellings.end());
            row(t.SuffixName, r, spellings, s.Meaning, s.Tags,
                std::vector<std::string_view>(s.Says.begin(), s.Says.end()));
        }
    }
    return out;
}

} // namespace quorvash
