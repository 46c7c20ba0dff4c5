// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/NameFilters.h"

#include "generator/CaseFold.h"
#include "generator/PlainSpelling.h"
#include "generator/TerminalText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quorvash::tools {

namespace {

// Whether the byte at name[i] adds nothing to the letters: it continues a sequence, or starts
// a character --length does not count.
bool Uncounted(std::string_view name, std::size_t i) {
    const auto byte = [&](std::size_t at) {
        return at < name.size() ? static_cast<unsigned char>(name[at]) : 0U;
    };
    const unsigned b = byte(i);
    if (b < 0x80) {
        return b == ' ' || b == '-' || b == '\'';
    }
    const unsigned next = byte(i + 1);
    const unsigned third = byte(i + 2);
    return b < 0xc0 ||                                // a byte that continues a sequence
           b == 0xcc || (b == 0xcd && next < 0xb0) || // U+0300 to U+036F
           (b == 0xe2 && next == 0x80 && (third == 0x99 || third == 0x8c || third == 0x8d));
}

} // namespace

std::size_t LetterCount(std::string_view name) {
    std::size_t letters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            letters += b == ' ' || b == '-' || b == '\'' ? 0 : 1;
        } else if (b >= 0xc0 && !Uncounted(name, i)) {
            ++letters;
        }
    }
    return letters;
}

bool TNameFilter::Passes(std::string_view name, std::uint32_t parts, bool repeats) {
    if (options_.Parts != 0 && parts != options_.Parts) {
        return false;
    }
    if (options_.NoRepeatParts && repeats) {
        return false;
    }
    if (options_.Length) {
        const std::size_t letters = LetterCount(name);
        if (letters < options_.Length->Min || letters > options_.Length->Max) {
            return false;
        }
    }
    return (options_.StartsWith.empty() || Begins(name, options_.StartsWith, false)) &&
           (options_.EndsWith.empty() || Begins(name, options_.EndsWith, true));
}

// Folding is one code point at a time and each gives at least one byte, so a text of n
// folded bytes is matched by the name's first (or last) n code points folded; when those are
// ASCII bytes, folding is making A to Z lower case.
bool TNameFilter::Begins(std::string_view name, std::string_view folded, bool atEnd) {
    const std::size_t n = folded.size();
    if (name.size() >= n) {
        const std::string_view part = atEnd ? name.substr(name.size() - n) : name.substr(0, n);
        if (std::all_of(part.begin(), part.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            return std::equal(part.begin(), part.end(), folded.begin(), [](char c, char f) {
                return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == f;
            });
        }
    }
    // The first (or last) n code points, or the whole name when it has fewer.
    std::size_t cut = atEnd ? name.size() : 0;
    for (std::size_t points = 0; points < n && (atEnd ? cut > 0 : cut < name.size());) {
        if (atEnd) {
            --cut;
        } else {
            ++cut;
        }
        const std::size_t lead = atEnd ? cut : cut - 1;
        if ((static_cast<unsigned char>(name[lead]) & 0xc0) != 0x80) {
            ++points;
        }
    }
    if (!atEnd) { // past the last code point's continuation bytes
        while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) {
            ++cut;
        }
    }
    folded_.clear();
    AppendFolded(folded_, atEnd ? name.substr(cut) : name.substr(0, cut));
    return atEnd ? std::string_view(folded_).ends_with(folded)
                 : std::string_view(folded_).starts_with(folded);
}

std::string FilterNames(const TNamesOptions& options, bool withMeaning) {
    std::vector<std::string_view> names;
    if (withMeaning && !options.Meaning.empty()) {
        names.emplace_back("--meaning");
    }
    const std::pair<bool, std::string_view> filters[] = {
        {!options.StartsWith.empty(), "--starts-with"},
        {!options.EndsWith.empty(), "--ends-with"},
        {options.Length.has_value(), "--length"},
        {options.Parts != 0, "--parts"},
        {options.NoRepeatParts, "--no-repeat-parts"}};
    for (const auto& [given, name] : filters) {
        if (given) {
            names.push_back(name);
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

namespace {

// Letter counts 0 to kMaxLetters, and one more for every count past it.
constexpr std::size_t kBuckets = kMaxLetters + 2;

// What one place of a name can hold: the distinct spellings of a table (or one separator),
// case-folded, forwards and reversed, and the letter counts among them.
struct TPlace {
    std::vector<std::string> Folded;
    std::vector<std::string> Reversed;
    std::vector<bool> Letters = std::vector<bool>(kBuckets);
    std::size_t Rows = 0; // rows of the table: no name without a repeat has more of its parts
    bool Element = false; // an element, not a separator
};

// With --plain the filters see plain names: each spelling as PlainSpelling leaves it (its
// hyphens and apostrophes gone), or "-hel'Ia" would meet --starts-with -hel and not hel.
TPlace PlaceOf(const std::vector<std::string_view>& spellings, std::size_t rows, bool element,
               bool plain = false) {
    TPlace place;
    place.Rows = rows;
    place.Element = element;
    for (const std::string_view given : spellings) {
        const std::string s = plain ? PlainSpelling(given) : std::string(given);
        place.Folded.push_back(FoldCase(s));
        place.Letters[std::min(LetterCount(s), kBuckets - 1)] = true;
    }
    std::sort(place.Folded.begin(), place.Folded.end());
    place.Folded.erase(std::unique(place.Folded.begin(), place.Folded.end()), place.Folded.end());
    for (const std::string& s : place.Folded) {
        place.Reversed.emplace_back(s.rbegin(), s.rend());
    }
    return place;
}

TPlace PrefixPlace(const TFastTables& t, bool plain) {
    std::vector<std::string_view> spellings;
    for (const TFastPrefix& row : t.Prefixes()) {
        spellings.push_back(row.Spelling.View());
    }
    return PlaceOf(spellings, t.Prefixes().size(), true, plain);
}

TPlace SuffixPlace(const TFastTables& t, bool plain) {
    std::vector<std::string_view> spellings;
    for (const TFastSuffix& row : t.Suffixes()) {
        for (std::uint32_t k = 0; k < row.Count; ++k) {
            spellings.push_back(row.Outcomes[k].View());
        }
    }
    return PlaceOf(spellings, t.Suffixes().size(), true, plain);
}

// One way a name is built: its places left to right.
struct TShape {
    std::vector<const TPlace*> Places;

    [[nodiscard]] std::uint32_t Parts() const {
        return static_cast<std::uint32_t>(std::count_if(
            Places.begin(), Places.end(), [](const TPlace* p) { return p->Element; }));
    }
};

// Whether some name of the shape starts with `text` (reversed: ends with it, `text` then
// reversed too), by the places' texts.
bool CanBegin(const TShape& shape, bool reversed, std::string_view text) {
    std::vector<std::size_t> at{0}; // how far into `text` some run of the places reaches
    std::vector<std::size_t> next;
    for (std::size_t i = 0; i < shape.Places.size() && !at.empty(); ++i) {
        const TPlace& place = *shape.Places[reversed ? shape.Places.size() - 1 - i : i];
        next.clear();
        for (const std::size_t p : at) {
            const std::string_view rest = text.substr(p);
            for (const std::string& s : reversed ? place.Reversed : place.Folded) {
                if (s.size() >= rest.size()) {
                    if (std::string_view(s).starts_with(rest)) {
                        return true;
                    }
                } else if (rest.starts_with(s)) {
                    next.push_back(p + s.size());
                }
            }
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        std::swap(at, next);
    }
    return false;
}

// The letter counts a name of the shape can have.
std::vector<bool> LetterCounts(const TShape& shape) {
    std::vector<bool> reach(kBuckets);
    reach[0] = true;
    for (const TPlace* place : shape.Places) {
        std::vector<bool> next(kBuckets);
        for (std::size_t a = 0; a < kBuckets; ++a) {
            for (std::size_t b = 0; reach[a] && b < kBuckets; ++b) {
                if (place->Letters[b]) {
                    next[std::min(a + b, kBuckets - 1)] = true;
                }
            }
        }
        reach = std::move(next);
    }
    return reach;
}

// Whether the shape takes more parts from some place than its table has rows.
bool NeedsARepeat(const TShape& shape) {
    return std::any_of(shape.Places.begin(), shape.Places.end(), [&](const TPlace* place) {
        return place->Element &&
               static_cast<std::size_t>(
                   std::count(shape.Places.begin(), shape.Places.end(), place)) > place->Rows;
    });
}

// At most 40 characters of outside text, quoted and safe to show.
std::string Shown(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xc0) != 0x80 && ++characters > 40) {
            break;
        }
    }
    return QuotedForTerminal(text.substr(0, end), '\'') + (end < text.size() ? "..." : "");
}

[[noreturn]] void NoName(const std::string& what, const std::string& why) {
    throw TUsageError("quorvash-names: " + what + ": no name can match, " + why +
                      "; see 'quorvash-names --help'");
}

std::string PartsList(std::vector<std::uint32_t> parts) {
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += i == 0 ? "" : i + 1 == parts.size() ? " or " : ", ";
        text += std::to_string(parts[i]);
    }
    return text;
}

} // namespace

void CheckFiltersAgainstTables(const TNamesOptions& options, const TFastTables& given,
                               const TFastTables* house) {
    if (!options.NameFilters()) {
        return;
    }
    const bool withGiven = options.Name.Kind != TNameKind::House;
    const bool withHouse = house != nullptr;
    const bool plain = options.Plain;
    const TPlace prefix = PrefixPlace(given, plain);
    const TPlace suffix = SuffixPlace(given, plain);
    const TPlace space = PlaceOf({" "}, 0, false);
    const TPlace apostrophe = PlaceOf({plain ? "" : "'"}, 0, false);
    const TPlace housePrefix = withHouse ? PrefixPlace(*house, plain) : TPlace{};
    const TPlace houseSuffix = withHouse ? SuffixPlace(*house, plain) : TPlace{};

    std::vector<TShape> shapes;
    if (withGiven) {
        const TPlace* p = &prefix;
        const TPlace* s = &suffix;
        shapes = {
            {{p, s}}, {{p, s, s}}, {{p, s, &space, p, s, s}}, {{s, &apostrophe, p, &space, s, s}}};
    } else {
        shapes = {{}};
    }
    if (withHouse) {
        for (TShape& shape : shapes) {
            if (withGiven) {
                shape.Places.push_back(&space);
            }
            shape.Places.push_back(&housePrefix);
            for (std::size_t e = 1; e < house->HouseElements(); ++e) {
                shape.Places.push_back(&houseSuffix);
            }
        }
    }

    // Each filter alone over every shape, then all of them on one shape.
    std::vector<std::uint32_t> parts;
    std::size_t fewest = kBuckets;
    std::size_t most = 0;
    bool partsMet = false;
    bool lengthMet = false;
    bool startMet = false;
    bool endMet = false;
    bool repeatMet = false;
    bool allMet = false;
    for (const TShape& shape : shapes) {
        parts.push_back(shape.Parts());
        const bool partsOk = options.Parts == 0 || shape.Parts() == options.Parts;
        const std::vector<bool> letters = LetterCounts(shape);
        bool lengthOk = !options.Length;
        for (std::size_t n = 0; n < kBuckets; ++n) {
            if (letters[n]) {
                fewest = std::min(fewest, n);
                most = std::max(most, n);
                lengthOk = lengthOk || (n >= options.Length->Min && n <= options.Length->Max);
            }
        }
        const bool startOk =
            options.StartsWith.empty() || CanBegin(shape, false, options.StartsWith);
        const std::string endReversed(options.EndsWith.rbegin(), options.EndsWith.rend());
        const bool endOk = options.EndsWith.empty() || CanBegin(shape, true, endReversed);
        const bool repeatOk = !options.NoRepeatParts || !NeedsARepeat(shape);
        partsMet = partsMet || partsOk;
        lengthMet = lengthMet || lengthOk;
        startMet = startMet || startOk;
        endMet = endMet || endOk;
        repeatMet = repeatMet || repeatOk;
        allMet = allMet || (partsOk && lengthOk && startOk && endOk && repeatOk);
    }
    const std::string kind = options.Name.Kind == TNameKind::Full    ? "full names"
                             : options.Name.Kind == TNameKind::House ? "houses"
                                                                     : "given names";
    if (!partsMet) {
        NoName("--parts " + std::to_string(options.Parts),
               "as " + kind + " of this set have " + PartsList(parts) + " parts");
    }
    if (!lengthMet) {
        const std::string range =
            options.Length->Min == options.Length->Max
                ? std::to_string(options.Length->Min)
                : std::to_string(options.Length->Min) + "-" + std::to_string(options.Length->Max);
        NoName("--length " + range,
               "as " + kind + " of this set have " + std::to_string(fewest) + " to " +
                   (most >= kBuckets - 1 ? "over " + std::to_string(kMaxLetters)
                                         : std::to_string(most)) +
                   " letters");
    }
    if (!startMet) {
        NoName("--starts-with " + Shown(options.StartsWithAsGiven),
               "as no run of this set's elements starts so");
    }
    if (!endMet) {
        NoName("--ends-with " + Shown(options.EndsWithAsGiven),
               "as no run of this set's elements ends so");
    }
    if (!repeatMet) {
        NoName("--no-repeat-parts",
               "as every pattern takes more parts from a table than it has rows");
    }
    if (!allMet) {
        NoName(FilterNames(options, false), "as no pattern of " + kind + " meets them together");
    }
}

} // namespace quorvash::tools
