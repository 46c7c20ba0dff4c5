// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/NamesOutput.h"

#include "generator/JsonObjects.h"
#include "generator/SetParser.h"
#include "generator/TerminalText.h"
#include "tools/FastEntry.h"
#include "tools/NameSet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorvash::tools {

namespace {

constexpr std::string_view kSpaces = "                                        ";

// Appends to the buffer, either into room made beforehand (the fast path reserves a whole
// record at a time) or checking the room for every piece (texts of any length).
template <bool Checked> struct TSink {
    TOutputBuffer& Out;

    void operator()(std::string_view s) {
        if constexpr (Checked) {
            Out.Append(s);
        } else {
            Out.AppendUnchecked(s);
        }
    }
    void operator()(char c) {
        if constexpr (Checked) {
            Out.Append(std::string_view(&c, 1));
        } else {
            Out.AppendUnchecked(c);
        }
    }
    template <std::size_t Short> void Text(const TElementText& text) {
        Out.AppendBlock<Short>(text);
    }
    template <std::size_t Short> void Text(const TStringText& text) { Out.Append(text.view()); }
};

template <class Sink> void AppendPadding(Sink& put, std::size_t used, std::size_t width) {
    while (used < width) {
        const std::size_t n = std::min(width - used, kSpaces.size());
        put(kSpaces.substr(0, n));
        used += n;
    }
}

template <class Sink, class Text>
void AppendName(Sink& put, TFormat format, const TFastEntryOf<Text>& e, std::size_t column) {
    const char pattern = static_cast<char>('0' + e.Pattern);
    switch (format) {
    case TFormat::Text:
        put.template Text<TElementText::kShortName>(e.NameText);
        AppendPadding(put, CharacterCount(e.NameText.view()), column);
        put("  ");
        put.template Text<TElementText::kShortMeaning>(e.MeaningText);
        break;
    case TFormat::Tsv:
        put.template Text<TElementText::kShortName>(e.NameText);
        put('\t');
        put.template Text<TElementText::kShortMeaning>(e.MeaningText);
        put('\t');
        put.template Text<TElementText::kShortName>(e.ScriptText);
        put('\t');
        put(pattern);
        break;
    case TFormat::Json:
        PutJsonName(put, e.NameText.view(), e.MeaningText.view(), e.ScriptText.view(), e.Pattern);
        break;
    }
    put('\n');
}

// An upper bound on one output line of the fast path, even if every character needed a
// six-byte JSON escape, plus the slack of the block copies.
std::size_t RecordBound(const TFastTables& tables) {
    return 6 * (2 * tables.NameColumn() + 5 * tables.LongestMeaning()) +
           3 * TElementText::kCapacity + 128;
}

std::string Thousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, 1, ',');
    }
    return digits;
}

// The hot loop: composition inlined whole, so the draws and buffer sizes stay in registers.
// Filtered: --unique or --exclude, whose look-ups the plain loop does without.
template <class Text, bool Filtered>
[[gnu::flatten]] void WriteNamesWith(TOutputBuffer& out, const TNamesOptions& options,
                                     const TFastTables& tables, TNameSet& names) {
    const std::uint32_t seed = options.Seed ? *options.Seed : TRandomSource::SystemClock();
    // Seeded the way the Generate command seeds, through the clock seam; a private source, as
    // the process-wide one would be re-read from memory after every byte the loop writes.
    TRandomSource source;
    source.SetClock([seed] { return seed; });
    source.SeedFromClock();

    constexpr bool kFast = std::is_same_v<Text, TElementText>;
    TSink<!kFast> put{out};
    const std::size_t bound = kFast ? RecordBound(tables) : 0;
    const std::size_t column = tables.NameColumn();
    const TFastView view = tables.View();
    // Draws the search may take, counting only names that pass --meaning.
    const std::uint64_t limit = std::max<std::uint64_t>(10'000'000, 10 * options.Count);
    TFastEntryOf<Text> entry; // one set of buffers, reused for every name
    std::uint64_t printed = 0;
    std::uint64_t drawn = 0;
    while (printed < options.Count) {
        ComposeFast(source, view, entry);
        if (options.Meaning && !ContainsIgnoringCase(entry.MeaningText.view(), *options.Meaning)) {
            continue;
        }
        if constexpr (Filtered) {
            ++drawn;
            const std::string_view name = entry.NameText.view();
            const bool fresh = options.Unique ? names.Insert(name) : !names.Contains(name);
            if (!fresh) {
                if (drawn >= limit) {
                    out.Flush();
                    throw TSearchExhausted(
                        "quorvash-names: only " + Thousands(printed) +
                        (options.Unique ? " distinct names" : " names not in the --exclude files") +
                        " found after " + Thousands(drawn) + " draws");
                }
                continue;
            }
        }
        out.Reserve(bound);
        AppendName(put, options.Format, entry, column);
        ++printed;
    }
}

} // namespace

void WriteNames(TOutputBuffer& out, const TNamesOptions& options, const TFastTables& tables) {
    TNameSet names;
    for (const std::string& path : options.Exclude) {
        ReadNameFile(path, names);
    }
    const bool filtered = options.Unique || !options.Exclude.empty();
    if (tables.FitsReadAhead()) {
        filtered ? WriteNamesWith<TElementText, true>(out, options, tables, names)
                 : WriteNamesWith<TElementText, false>(out, options, tables, names);
    } else {
        filtered ? WriteNamesWith<TStringText, true>(out, options, tables, names)
                 : WriteNamesWith<TStringText, false>(out, options, tables, names);
    }
}

namespace {

template <class Sink> void AppendSpellings(Sink& put, const TFastSuffix& row) {
    for (std::size_t i = 0; i < row.Count; ++i) {
        if (i > 0) {
            put(' ');
        }
        put(row.Outcomes[i].View());
    }
}

std::size_t SpellingsWidth(const TFastSuffix& row) {
    std::size_t width = row.Count - 1;
    for (std::size_t i = 0; i < row.Count; ++i) {
        width += CharacterCount(row.Outcomes[i].View());
    }
    return width;
}

template <class Sink>
void AppendElement(Sink& put, std::string_view table, std::size_t row, const TFastSuffix* suffix,
                   std::string_view prefix, std::string_view meaning, std::size_t spellingsColumn) {
    const std::string number = std::to_string(row);
    put(table);
    AppendPadding(put, number.size(), 4);
    put(number);
    put("  ");
    if (suffix) {
        AppendSpellings(put, *suffix);
        AppendPadding(put, SpellingsWidth(*suffix), spellingsColumn);
    } else {
        put(prefix);
        AppendPadding(put, CharacterCount(prefix), spellingsColumn);
    }
    put("  ");
    put(meaning);
    put('\n');
}

} // namespace

// The tables as tsv and json in the set files' own form (so a listing loads back as a set), as
// text in aligned columns for reading.
void WriteElements(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                   const TFastTables& tables) {
    const auto wanted = [&](std::string_view meaning) {
        return !options.Meaning || ContainsIgnoringCase(meaning, *options.Meaning);
    };
    switch (options.Format) {
    case TFormat::Tsv:
        out.Append(FormatSetTsv(set, false, wanted));
        return;
    case TFormat::Json:
        out.Append(FormatSetJson(set, false, wanted));
        return;
    case TFormat::Text:
        break;
    }
    TSink<true> put{out};
    const std::size_t column = tables.SpellingsColumn();
    for (std::size_t r = 0; r < tables.Prefixes().size(); ++r) {
        const TFastPrefix& row = tables.Prefixes()[r];
        if (wanted(row.Meaning.View())) {
            AppendElement(put, "prefix", r, nullptr, row.Spelling.View(), row.Meaning.View(),
                          column);
        }
    }
    for (std::size_t r = 0; r < tables.Suffixes().size(); ++r) {
        const TFastSuffix& row = tables.Suffixes()[r];
        if (wanted(row.Meaning.View())) {
            AppendElement(put, "suffix", r, &row, {}, row.Meaning.View(), column);
        }
    }
}

// The installed sets: NAME, title, rows of each table and the file, one set a line. Names,
// titles and paths come from other people's files: text and tsv show them escaped, so each
// set stays on its one line and nothing in them drives the terminal; json gives them exactly,
// every control character escaped.
void WriteSets(TOutputBuffer& out, TFormat format, const std::vector<TSetInfo>& sets) {
    struct TShown {
        std::string Name, Title, Path;
    };
    std::vector<TShown> shown;
    shown.reserve(sets.size());
    std::size_t nameColumn = 0;
    std::size_t titleColumn = 0;
    std::size_t prefixDigits = 0;
    std::size_t suffixDigits = 0;
    for (const TSetInfo& set : sets) {
        shown.push_back({EscapedForTerminal(set.Name), EscapedForTerminal(set.Title),
                         EscapedForTerminal(set.Path)});
        nameColumn = std::max(nameColumn, CharacterCount(shown.back().Name));
        titleColumn = std::max(titleColumn, CharacterCount(shown.back().Title));
        prefixDigits = std::max(prefixDigits, std::to_string(set.Prefixes).size());
        suffixDigits = std::max(suffixDigits, std::to_string(set.Suffixes).size());
    }
    // The counts right-aligned and the words padded to their plural, so every column, the
    // file's included, starts in the same place on every line.
    static constexpr std::string_view kPrefix = " prefix, ";
    static constexpr std::string_view kPrefixes = " prefixes, ";
    static constexpr std::string_view kSuffix = " suffix  ";
    static constexpr std::string_view kSuffixes = " suffixes  ";
    TSink<true> put{out};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const TSetInfo& set = sets[i];
        const TShown& text = shown[i];
        const std::string prefixes = std::to_string(set.Prefixes);
        const std::string suffixes = std::to_string(set.Suffixes);
        const std::string_view prefixWord = set.Prefixes == 1 ? kPrefix : kPrefixes;
        const std::string_view suffixWord = set.Suffixes == 1 ? kSuffix : kSuffixes;
        switch (format) {
        case TFormat::Text:
            put(text.Name);
            AppendPadding(put, CharacterCount(text.Name), nameColumn + 2);
            put(text.Title);
            AppendPadding(put, CharacterCount(text.Title), titleColumn + 2);
            AppendPadding(put, prefixes.size(), prefixDigits);
            put(prefixes);
            put(prefixWord);
            AppendPadding(put, prefixWord.size(), kPrefixes.size());
            AppendPadding(put, suffixes.size(), suffixDigits);
            put(suffixes);
            put(suffixWord);
            AppendPadding(put, suffixWord.size(), kSuffixes.size());
            put(text.Path);
            break;
        case TFormat::Tsv:
            for (const std::string_view field :
                 {std::string_view(text.Name), std::string_view(text.Title),
                  std::string_view(prefixes), std::string_view(suffixes)}) {
                put(field);
                put('\t');
            }
            put(text.Path);
            break;
        case TFormat::Json:
            PutJsonSet(put, set, false);
            break;
        }
        put('\n');
    }
}

} // namespace quorvash::tools
