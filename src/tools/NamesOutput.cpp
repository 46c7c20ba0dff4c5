// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/NamesOutput.h"

#include "generator/FullNames.h"
#include "generator/JsonObjects.h"
#include "generator/SearchLimits.h"
#include "generator/SetParser.h"
#include "generator/TerminalText.h"
#include "tools/CsvText.h"
#include "tools/FastEntry.h"
#include "tools/NameFilters.h"
#include "tools/NameSet.h"
#include "tools/PlainNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// --format foundry: one TableResult of the roll table, the result drawn on face `index` of the
// table's die; its text is HTML, so the name and meanings go in as text, never as markup.
template <class Sink>
void AppendFoundryResult(Sink& put, std::uint64_t index, std::string_view shown,
                         std::string& scratch) {
    scratch.clear();
    AppendHtmlText(scratch, shown);
    put(std::string_view(index == 1 ? "\n" : ",\n"));
    put(std::string_view(R"({"type":"text","text":)"));
    PutJsonString(put, scratch);
    const std::string face = std::to_string(index);
    put(std::string_view(R"(,"weight":1,"range":[)"));
    put(std::string_view(face));
    put(',');
    put(std::string_view(face));
    put(std::string_view("],\"drawn\":false}"));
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
    case TFormat::Csv: // AppendExportName's
    case TFormat::Foundry:
        break;
    }
    put('\n');
}

// --format csv and foundry, from loops of their own so the others' stay as they were; `index`
// counts the names from 1.
template <class Sink, class Text>
void AppendExportName(Sink& put, TFormat format, const TFastEntryOf<Text>& e, std::uint64_t index,
                      std::string& scratch) {
    if (format == TFormat::Csv) {
        PutCsvField(put, e.NameText.view());
        put(',');
        PutCsvField(put, e.MeaningText.view());
        put(',');
        PutCsvField(put, e.ScriptText.view());
        put(',');
        put(static_cast<char>('0' + e.Pattern));
        put(kCsvLineEnd);
        return;
    }
    std::string shown(e.NameText.view());
    shown += ' ';
    shown += e.MeaningText.view();
    AppendFoundryResult(put, index, shown, scratch);
}

// An upper bound on one output line of the fast path, even if every character needed a
// six-byte JSON escape, plus the slack of the block copies.
std::size_t RecordBound(const TFastTables& tables) {
    return 6 * (2 * tables.NameColumn() + 5 * tables.LongestMeaning()) +
           3 * TElementText::kCapacity + 128;
}

// What comes before the names: csv's header row, foundry's table up to its results.
void BeginDocument(TOutputBuffer& out, const TNamesOptions& options) {
    TSink<true> put{out};
    if (options.Format == TFormat::Csv) {
        put(std::string_view("name,meaning,script,pattern"));
        if (options.NameOptionsGiven) {
            put(std::string_view(",given,house,house_meaning,house_gloss,gender"));
        }
        put(kCsvLineEnd);
    } else if (options.Format == TFormat::Foundry) {
        put(std::string_view("{\"name\":"));
        PutJsonString(put, options.SetTitle);
        put(std::string_view(",\"description\":\"\",\"replacement\":true,\"displayRoll\":true,"
                             "\"results\":["));
    }
}

// What comes after the `printed` names: foundry's die, one face a name, and the table's end.
void EndDocument(TOutputBuffer& out, const TNamesOptions& options, std::uint64_t printed) {
    if (options.Format == TFormat::Foundry) {
        out.Append("\n],\"formula\":\"1d" + std::to_string(printed) + "\",\"flags\":{}}\n");
    }
}

// Several --meaning words may never meet in one name (two that only house prefixes have, a
// house having one), nor filters that each some name meets: a long run of draws without a
// match (kMissesInARow) ends the search. One word always meets, as before, so the bound is
// not felt.

void CountMiss(TOutputBuffer& out, const TNamesOptions& options, std::uint64_t printed,
               std::uint64_t& missed) {
    if (++missed >= kMissesInARow && (options.Meaning.size() > 1 || options.NameFilters())) {
        EndDocument(out, options, printed);
        out.Flush();
        throw TSearchExhausted("quorvash-names: only " + Thousands(printed) +
                               (options.NameFilters()
                                    ? " names that pass " + FilterNames(options)
                                    : std::string(" names with every --meaning word")) +
                               " found, then " + Thousands(missed) + " draws in a row without one");
    }
}

// A printed name's source state before its draws, for --say to compose it again: four bytes
// a name in a temporary file, so the memory does not grow with --count.
void NoteState(std::FILE* states, std::uint32_t state) {
    if (std::fwrite(&state, sizeof state, 1, states) != 1) {
        throw TWriteError(std::string("quorvash-names: cannot write a temporary file: ") +
                          std::strerror(errno));
    }
}

// The source the names are drawn from, seeded the way the Generate command seeds, through the
// clock seam; a private one, as the process-wide one would be re-read from memory after every
// byte the loop writes.
TRandomSource SeededSource(const TNamesOptions& options) {
    const std::uint32_t seed = options.Seed ? *options.Seed : TRandomSource::SystemClock();
    TRandomSource source;
    source.SetClock([seed] { return seed; });
    source.SeedFromClock();
    return source;
}

// A --unique or --exclude search that found no new name in SearchLimit draws.
[[noreturn]] void SearchExhausted(TOutputBuffer& out, const TNamesOptions& options,
                                  std::uint64_t printed, std::uint64_t drawn) {
    EndDocument(out, options, printed);
    out.Flush();
    throw TSearchExhausted(
        "quorvash-names: only " + Thousands(printed) +
        (options.Unique ? " distinct names" : " names not in the --exclude files") +
        " found after " + Thousands(drawn) + " draws");
}

// The hot loop: composition inlined whole, so the draws and buffer sizes stay in registers.
// Filtered: --unique or --exclude, whose look-ups the plain loop does without; Export: csv or
// foundry.
template <class Text, bool Filtered, bool Export = false>
[[gnu::flatten]] void WriteNamesWith(TOutputBuffer& out, const TNamesOptions& options,
                                     const TFastTables& tables, TNameSet& names,
                                     std::FILE* states) {
    TRandomSource source = SeededSource(options);
    TNameFilter filter(options);
    const bool filters = options.NameFilters();
    TDrawnParts parts;
    const TOriginNotingView noting = TOriginNotingView::Of(tables, parts);

    constexpr bool kFast = std::is_same_v<Text, TElementText>;
    TSink<!kFast> put{out};
    const std::size_t bound = kFast ? RecordBound(tables) : 0;
    const std::size_t column = tables.NameColumn();
    const TFastView view = tables.View();
    // Only names that pass --meaning count as draws against it.
    const std::uint64_t limit = SearchLimit(options.Count);
    TFastEntryOf<Text> entry; // one set of buffers, reused for every name
    std::conditional_t<Export, std::string, char> scratch{}; // the export's HTML text
    std::uint64_t printed = 0;
    std::uint64_t drawn = 0;
    std::uint64_t missed = 0;
    std::string plain;
    while (printed < options.Count) {
        const std::uint32_t before = source.State();
        if (options.NoRepeatParts) {
            parts.Clear();
            ComposeNameFrom(source, noting, entry);
        } else {
            ComposeFast(source, view, entry);
        }
        // The filters and --unique see the name as printed.
        if (options.Plain) {
            MakePlain(entry, plain);
        }
        if (!options.Meaning.empty() || filters) {
            const bool kept =
                (options.Meaning.empty() ||
                 MeaningHasWords(options.Meaning, entry.MeaningText.view())) &&
                (!filters || filter.Passes(entry.NameText.view(), PartsOfPattern(entry.Pattern),
                                           parts.Repeats()));
            if (!kept) {
                CountMiss(out, options, printed, missed);
                continue;
            }
            missed = 0;
        }
        if constexpr (Filtered) {
            ++drawn;
            const std::string_view name = entry.NameText.view();
            const bool fresh = options.Unique ? names.Insert(name) : !names.Contains(name);
            if (!fresh) {
                if (drawn >= limit) {
                    SearchExhausted(out, options, printed, drawn);
                }
                continue;
            }
        }
        out.Reserve(bound);
        if constexpr (Export) {
            AppendExportName(put, options.Format, entry, printed + 1, scratch);
        } else {
            AppendName(put, options.Format, entry, column);
        }
        ++printed;
        if (states != nullptr) {
            NoteState(states, before);
        }
    }
}

// A given name and a house name (or their meanings) as one, in `into`: a space between two
// that are there.
std::string_view Joined(std::string& into, std::string_view a, std::string_view b) {
    into.assign(a);
    if (!a.empty() && !b.empty()) {
        into += ' ';
    }
    into += b;
    return into;
}

// One name of --kind or --gender. The pieces go out one after the other, so a full name is
// never copied whole except for the --unique and --exclude look-ups and json.
template <class Sink, class Text>
void AppendKindName(Sink& put, TFormat format, TNameKind kind, std::string_view gender,
                    const TFastEntryOf<Text>& e, const THouseEntryOf<Text>& h, std::size_t column,
                    std::string& scratchName, std::string& scratchMeaning,
                    std::string& scratchScript) {
    const bool withGiven = kind != TNameKind::House;
    const bool withHouse = kind != TNameKind::Given;
    constexpr std::size_t kN = TElementText::kShortName;
    constexpr std::size_t kM = TElementText::kShortMeaning;
    // Both parts have letters, unless --plain left one with none.
    const bool spaced = withGiven && withHouse && e.NameText.size() != 0 && h.House.size() != 0;
    const auto name = [&] {
        if (withGiven) {
            put.template Text<kN>(e.NameText);
        }
        if (spaced) {
            put(' ');
        }
        if (withHouse) {
            put.template Text<kN>(h.House);
        }
    };
    const auto meaning = [&] {
        if (withGiven) {
            put.template Text<kM>(e.MeaningText);
        }
        if (withGiven && withHouse) {
            put(' ');
        }
        if (withHouse) {
            put.template Text<kM>(h.Meaning);
        }
    };
    switch (format) {
    case TFormat::Text: {
        name();
        const std::size_t width = (withGiven ? CharacterCount(e.NameText.view()) : 0) +
                                  (withGiven && withHouse ? 1 : 0) +
                                  (withHouse ? CharacterCount(h.House.view()) : 0);
        AppendPadding(put, width, column);
        put("  ");
        meaning();
        if (withHouse) {
            put(std::string_view(" \xc2\xb7 House "));
            put.template Text<kN>(h.Gloss);
        }
        break;
    }
    case TFormat::Tsv:
        name();
        put('\t');
        meaning();
        put('\t');
        if (withGiven) {
            put.template Text<kN>(e.ScriptText);
        }
        if (spaced) {
            put(' ');
        }
        if (withHouse) {
            put.template Text<kN>(h.House);
        }
        put('\t');
        put(static_cast<char>('0' + (withGiven ? e.Pattern : 0)));
        put('\t');
        if (withGiven) {
            put.template Text<kN>(e.NameText);
        }
        put('\t');
        if (withHouse) {
            put.template Text<kN>(h.House);
            put('\t');
            put.template Text<kM>(h.Meaning);
            put('\t');
            put.template Text<kN>(h.Gloss);
        } else {
            put("\t\t");
        }
        put('\t');
        put(gender);
        break;
    case TFormat::Json: {
        const std::string_view given = withGiven ? e.NameText.view() : std::string_view();
        const std::string_view house = withHouse ? h.House.view() : std::string_view();
        const std::string_view houseMeaning = withHouse ? h.Meaning.view() : std::string_view();
        PutJsonNameOfKind(
            put, Joined(scratchName, given, house),
            Joined(scratchMeaning, withGiven ? e.MeaningText.view() : std::string_view(),
                   houseMeaning),
            Joined(scratchScript, withGiven ? e.ScriptText.view() : std::string_view(), house),
            withGiven ? e.Pattern : 0,
            {given, house, houseMeaning, withHouse ? h.Gloss.view() : std::string_view(), gender});
        break;
    }
    case TFormat::Csv: // AppendExportKindName's
    case TFormat::Foundry:
        break;
    }
    put('\n');
}

// AppendExportName for --kind and --gender: the columns of tsv, or the name as text shows it.
template <class Sink, class Text>
void AppendExportKindName(Sink& put, TFormat format, TNameKind kind, std::string_view gender,
                          const TFastEntryOf<Text>& e, const THouseEntryOf<Text>& h,
                          std::uint64_t index, std::string& scratchName,
                          std::string& scratchMeaning, std::string& scratchScript) {
    const bool withGiven = kind != TNameKind::House;
    const bool withHouse = kind != TNameKind::Given;
    const std::string_view given = withGiven ? e.NameText.view() : std::string_view();
    const std::string_view house = withHouse ? h.House.view() : std::string_view();
    const std::string_view houseMeaning = withHouse ? h.Meaning.view() : std::string_view();
    const std::string_view name = Joined(scratchName, given, house);
    const std::string_view meaning =
        Joined(scratchMeaning, withGiven ? e.MeaningText.view() : std::string_view(), houseMeaning);
    if (format == TFormat::Csv) {
        const auto field = [&](std::string_view text) {
            PutCsvField(put, text);
            put(',');
        };
        field(name);
        field(meaning);
        field(Joined(scratchScript, withGiven ? e.ScriptText.view() : std::string_view(), house));
        put(static_cast<char>('0' + (withGiven ? e.Pattern : 0)));
        put(',');
        field(given);
        field(house);
        field(houseMeaning);
        field(withHouse ? h.Gloss.view() : std::string_view());
        PutCsvField(put, gender);
        put(kCsvLineEnd);
        return;
    }
    // As the text format shows it, the house's gloss included.
    std::string shown(name);
    shown += ' ';
    shown += meaning;
    if (withHouse) {
        shown += " \xc2\xb7 House ";
        shown += h.Gloss.view();
    }
    AppendFoundryResult(put, index, shown, scratchScript);
}

// WriteNamesWith for --kind and --gender: the given name over its eligible rows (`given`),
// then the house (`house`), as TNameDraws composes them.
template <class Text, bool Filtered, bool Export = false>
[[gnu::flatten]] void WriteKindNamesWith(TOutputBuffer& out, const TNamesOptions& options,
                                         const TFastTables& given, const TFastTables* house,
                                         const TNameSet& excluded, std::FILE* states) {
    TRandomSource source = SeededSource(options);
    TNameFilter filter(options);
    const bool filters = options.NameFilters();
    TDrawnParts parts; // the given name's and the house's, one name
    TDrawnParts* const noted = options.NoRepeatParts ? &parts : nullptr;
    const TOriginNotingView noting = TOriginNotingView::Of(given, parts);
    std::string shown;

    constexpr bool kFast = std::is_same_v<Text, TElementText>;
    TSink<!kFast> put{out};
    const TNameKind kind = options.Name.Kind;
    const bool withGiven = kind != TNameKind::House;
    const bool withHouse = kind != TNameKind::Given;
    const std::string_view gender =
        withGiven && options.Name.Gender != TGender::Any ? GenderWord(options.Name.Gender) : "";
    // Every field of a line at most once a fixed buffer, each character at most a six-byte
    // escape, and the slack of the block copies.
    constexpr std::size_t kJsonEscape = 6;
    constexpr std::size_t kFields = 12;
    const std::size_t bound = kFast ? kJsonEscape * kFields * TElementText::kCapacity + 256 : 0;
    const std::size_t column = (withGiven ? given.NameColumn() : 0) +
                               (withGiven && withHouse ? 1 : 0) +
                               (withHouse ? house->HouseColumn() : 0);
    const TFastView view = given.View();
    const THouseView houseView = withHouse ? THouseView::Of(*house) : THouseView{};
    // Only names that pass --meaning count as draws against it.
    const std::uint64_t limit = SearchLimit(options.Count);
    TFastEntryOf<Text> entry;
    THouseEntryOf<Text> h;
    TNameSet printedNames;
    std::string key;
    std::string scratchName;
    std::string scratchMeaning;
    std::string scratchScript;
    std::uint64_t printed = 0;
    std::uint64_t drawn = 0;
    std::uint64_t missed = 0;
    while (printed < options.Count) {
        const std::uint32_t before = source.State();
        parts.Clear();
        if (withGiven) {
            if (noted != nullptr) {
                ComposeNameFrom(source, noting, entry);
            } else {
                ComposeFast(source, view, entry);
            }
        }
        if (withHouse) {
            ComposeHouseFast(source, houseView, h, noted);
        }
        if (options.Plain) {
            MakePlain(entry, h, withGiven, withHouse, scratchName);
        }
        if (!options.Meaning.empty() || filters) {
            bool kept = options.Meaning.empty() ||
                        MeaningHasWords(options.Meaning,
                                        withGiven ? entry.MeaningText.view() : std::string_view(),
                                        withHouse ? h.Meaning.view() : std::string_view());
            if (kept && filters) {
                shown.clear();
                if (withGiven) {
                    shown += entry.NameText.view();
                }
                if (withGiven && withHouse) {
                    shown += ' ';
                }
                if (withHouse) {
                    shown += h.House.view();
                }
                const std::uint32_t count =
                    (withGiven ? PartsOfPattern(entry.Pattern) : 0) +
                    (withHouse ? static_cast<std::uint32_t>(house->HouseElements()) : 0);
                kept = filter.Passes(shown, count, parts.Repeats());
            }
            if (!kept) {
                CountMiss(out, options, printed, missed);
                continue;
            }
            missed = 0;
        }
        if constexpr (Filtered) {
            ++drawn;
            key.clear();
            if (withGiven) {
                key += entry.NameText.view();
            }
            if (withGiven && withHouse && entry.NameText.size() != 0 && h.House.size() != 0) {
                key += ' ';
            }
            if (withHouse) {
                key += h.House.view();
            }
            // A full name whose given name is listed counts as used.
            const bool fresh =
                !excluded.Contains(key) &&
                !(withGiven && withHouse && excluded.Contains(entry.NameText.view())) &&
                (!options.Unique || printedNames.Insert(key));
            if (!fresh) {
                if (drawn >= limit) {
                    SearchExhausted(out, options, printed, drawn);
                }
                continue;
            }
        }
        out.Reserve(bound);
        if constexpr (Export) {
            AppendExportKindName(put, options.Format, kind, gender, entry, h, printed + 1,
                                 scratchName, scratchMeaning, scratchScript);
        } else {
            AppendKindName(put, options.Format, kind, gender, entry, h, column, scratchName,
                           scratchMeaning, scratchScript);
        }
        ++printed;
        if (states != nullptr) {
            NoteState(states, before);
        }
    }
}

} // namespace

void WriteNames(TOutputBuffer& out, const TNamesOptions& options, const TFastTables& tables,
                const TFastTables* house, std::FILE* states) {
    // The used names match in any case; --unique alone stays exact.
    TNameSet names(!options.Exclude.empty());
    for (const std::string& path : options.Exclude) {
        ReadNameFile(path, names);
    }
    const bool filtered = options.Unique || !options.Exclude.empty();
    BeginDocument(out, options);
    if (options.Format == TFormat::Csv || options.Format == TFormat::Foundry) {
        // Checked appends: a quoted field and its entities have no short bound worth the fast
        // path.
        if (options.NameOptionsGiven) {
            filtered ? WriteKindNamesWith<TStringText, true, true>(out, options, tables, house,
                                                                   names, states)
                     : WriteKindNamesWith<TStringText, false, true>(out, options, tables, house,
                                                                    names, states);
        } else {
            filtered
                ? WriteNamesWith<TStringText, true, true>(out, options, tables, names, states)
                : WriteNamesWith<TStringText, false, true>(out, options, tables, names, states);
        }
    } else if (options.NameOptionsGiven) {
        const bool fast = tables.FitsReadAhead() && (house == nullptr || house->FitsReadAhead());
        if (fast) {
            filtered
                ? WriteKindNamesWith<TElementText, true>(out, options, tables, house, names, states)
                : WriteKindNamesWith<TElementText, false>(out, options, tables, house, names,
                                                          states);
        } else {
            filtered
                ? WriteKindNamesWith<TStringText, true>(out, options, tables, house, names, states)
                : WriteKindNamesWith<TStringText, false>(out, options, tables, house, names,
                                                         states);
        }
    } else if (tables.FitsReadAhead()) {
        filtered ? WriteNamesWith<TElementText, true>(out, options, tables, names, states)
                 : WriteNamesWith<TElementText, false>(out, options, tables, names, states);
    } else {
        filtered ? WriteNamesWith<TStringText, true>(out, options, tables, names, states)
                 : WriteNamesWith<TStringText, false>(out, options, tables, names, states);
    }
    EndDocument(out, options, options.Count);
}

namespace {

std::string JoinedSpellings(const TSetSuffix& row) {
    std::string joined;
    for (const std::string& spelling : row.Spellings) {
        joined += joined.empty() ? "" : " ";
        joined += spelling;
    }
    return joined;
}

std::string TagText(std::uint8_t tags) {
    std::string text;
    for (const auto& [bit, word] : {std::pair<std::uint8_t, std::string_view>{kTagFeminine, "f"},
                                    {kTagMasculine, "m"},
                                    {kTagGiven, "given"},
                                    {kTagHouse, "house"}}) {
        if ((tags & bit) != 0) {
            text += text.empty() ? "" : " ";
            text += word;
        }
    }
    return text;
}

} // namespace

// The tables as tsv and json in the set files' own form, tags and house tables included (so a
// listing loads back as the same set), as text in aligned columns for reading. With --meaning,
// the rows whose meaning has one of the words.
void WriteElements(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                   const TFastTables& /*tables*/) {
    const auto wanted = [&](std::string_view meaning) {
        return options.Meaning.empty() ||
               std::any_of(options.Meaning.begin(), options.Meaning.end(),
                           [&](const std::string& word) { return MeaningHasWord(meaning, word); });
    };
    switch (options.Format) {
    case TFormat::Tsv:
        out.Append(FormatSetTsv(set, false, wanted, TSetListing::Everything));
        return;
    case TFormat::Json:
        out.Append(FormatSetJson(set, false, wanted, TSetListing::Everything));
        return;
    case TFormat::Text:
    case TFormat::Csv: // refused with --elements
    case TFormat::Foundry:
        break;
    }
    struct TLine {
        std::string_view Table;
        std::size_t Row;
        std::string Spellings;
        std::string_view Meaning;
        std::uint8_t Tags;
    };
    std::vector<TLine> lines;
    const auto add = [&](std::string_view table, const auto& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            if constexpr (std::is_same_v<std::decay_t<decltype(row)>, TSetPrefix>) {
                lines.push_back({table, r, row.Spelling, row.Meaning, row.Tags});
            } else {
                lines.push_back({table, r, JoinedSpellings(row), row.Meaning, row.Tags});
            }
        }
    };
    add("prefix", set.Prefixes);
    add("suffix", set.Suffixes);
    add("house-prefix", set.HousePrefixes);
    add("house-suffix", set.HouseSuffixes);
    // Columns over every row, shown or not, so a filtered listing lines up with the whole.
    std::size_t tableColumn = 0;
    std::size_t spellingsColumn = 0;
    std::size_t meaningColumn = 0;
    bool tagged = false;
    for (const TLine& line : lines) {
        tableColumn = std::max(tableColumn, line.Table.size());
        if (line.Table.ends_with("suffix")) { // as always: prefixes wider than that stick out
            spellingsColumn = std::max(spellingsColumn, CharacterCount(line.Spellings));
        }
        meaningColumn = std::max(meaningColumn, CharacterCount(line.Meaning));
        tagged = tagged || line.Tags != 0;
    }
    TSink<true> put{out};
    for (const TLine& line : lines) {
        if (!wanted(line.Meaning)) {
            continue;
        }
        const std::string number = std::to_string(line.Row);
        put(line.Table);
        AppendPadding(put, line.Table.size() + number.size(), tableColumn + 4);
        put(number);
        put("  ");
        put(line.Spellings);
        AppendPadding(put, CharacterCount(line.Spellings), spellingsColumn);
        put("  ");
        put(line.Meaning);
        if (tagged && line.Tags != 0) {
            AppendPadding(put, CharacterCount(line.Meaning), meaningColumn);
            put("  ");
            put(TagText(line.Tags));
        }
        put('\n');
    }
}

// The installed sets: NAME, title, rows of each table and the file, then the house tables'
// rows and whether rows are tagged f or m, one set a line. Names,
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
            put("  ");
            put(std::to_string(set.HousePrefixes));
            put(set.HousePrefixes == 1 ? " house prefix, " : " house prefixes, ");
            put(std::to_string(set.HouseSuffixes));
            put(set.HouseSuffixes == 1 ? " house suffix, " : " house suffixes, ");
            put(set.Gendered ? "gender" : "no gender");
            break;
        case TFormat::Tsv:
            for (const std::string_view field :
                 {std::string_view(text.Name), std::string_view(text.Title),
                  std::string_view(prefixes), std::string_view(suffixes)}) {
                put(field);
                put('\t');
            }
            put(text.Path);
            put('\t');
            put(std::to_string(set.HousePrefixes));
            put('\t');
            put(std::to_string(set.HouseSuffixes));
            put(set.Gendered ? "\tgender" : "\tno gender");
            break;
        case TFormat::Json:
        case TFormat::Csv: // refused with --list-sets
        case TFormat::Foundry:
            PutJsonSet(put, set, false, true);
            break;
        }
        put('\n');
    }
}

} // namespace quorvash::tools
