// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/NamesOptions.h"

#include "generator/CaseFold.h"
#include "generator/NameOptions.h"
#include "generator/RandomSource.h"
#include "generator/TerminalText.h"
#include "tools/FastTables.h"
#include "tools/NameFilters.h"

#include <algorithm>
#include <charconv>

namespace quorvash::tools {

namespace {

// Turns the command line into TNamesOptions, driven by a table with one row per option.
// ParseNamesOptions looks up the row for an argument, finds its value and calls the row's Apply;
// once the arguments are read it refuses options that do not go together, so their order on the
// command line does not matter there. CheckAgainstTables is a separate step for when the element
// tables are at hand, and refuses requests they cannot meet. HelpText and the unknown-option
// message draw on the same rows. Bad input ends in Fail, which throws TUsageError.
constexpr std::string_view kSeeHelp = "; see 'quorvash-names --help'";

// Does not return, which is why callers read an optional straight after the check that ends here,
// with no else branch.
[[noreturn]] void Fail(const std::string& problem) {
    throw TUsageError("quorvash-names: " + problem + std::string(kSeeHelp));
}

bool IsDigits(std::string_view text) {
    // all_of is true for an empty text, so emptiness is tested first; "--count=" is then not a
    // number.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain run of decimal digits within [low, high]; no sign, spaces or separators. Leading
// zeros do not count towards its size.
std::optional<std::uint64_t> ParseNumber(std::string_view text, std::uint64_t low,
                                         std::uint64_t high) {
    if (!IsDigits(text)) {
        return std::nullopt;
    }
    // Text of zeros alone has no other digit to find, and min then keeps its last one: "000"
    // becomes "0", while "007" becomes "7".
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    const std::string_view digits = text.substr(first);
    // The largest text let through, nineteen nines, is below 2^64 - 1, so from_chars cannot
    // overflow and its result needs no check.
    if (digits.size() > 19) { // past every bound, and past what 64 bits hold
        return std::nullopt;
    }
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Changes ASCII letters alone and does not depend on the locale; the --meaning handler uses it on
// its words.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One use of an option on the command line, for the row's Apply.
struct TOptionUse {
    // These are views of the arguments and the row, so a handler that keeps a text makes its own
    // string of it, as --wav does.
    std::string_view Name;
    std::string_view Value; // empty for a flag
    std::string_view Form;

    // The message runs option, quoted value, problem, then the row's Form. A count of 0 is told
    // "out of range" and then "write --count N, a whole number from 1 to 1000000000".
    [[noreturn]] void Invalid(std::string_view what) const {
        Fail(std::string(Name) + " " + QuotedForTerminal(Value, '\'') + ": " + std::string(what) +
             "; write " + std::string(Form));
    }
};

// One row per option: adding an option is adding a row (and its field in TNamesOptions).
struct TOptionRow {
    std::string_view Name;
    // Also decides the parsing: with a Form, the option takes the next argument when it has no
    // "=value"; without one, a value is refused.
    std::string_view Form; // how the value is written, empty for a flag
    // When false, a second use is refused before Apply runs. The handlers of repeatable rows must
    // therefore add to their field, as --meaning and --exclude do, and not replace it.
    bool Repeatable;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need comes in through the two parameters.
    void (*Apply)(TNamesOptions& options, const TOptionUse& use);
    std::string_view Help; // its lines of --help, each ending in a line break
};

void ApplyCount(TNamesOptions& options, const TOptionUse& use) {
    const auto n = ParseNumber(use.Value, 1, kMaxCount);
    if (!n) {
        // ParseNumber gives the same empty result for both mistakes, so the text is looked at
        // again: "0" is out of range, "-5" and "1k" are not whole numbers.
        use.Invalid(IsDigits(use.Value) ? "out of range" : "not a whole number");
    }
    options.Count = *n;
}

// --starts-with and --ends-with: any text but an empty one, compared case-folded.
void ApplyNameText(std::string& folded, std::string& asGiven, const TOptionUse& use) {
    // Reached by "--starts-with=" or by an empty argument after the option.
    if (use.Value.empty()) {
        use.Invalid("no text");
    }
    // Folded once here for the comparisons, with the user's own spelling kept beside it.
    folded = FoldCase(use.Value);
    asGiven = std::string(use.Value);
}

void ApplyLength(TNamesOptions& options, const TOptionUse& use) {
    const std::size_t dash = use.Value.find('-');
    const std::string_view low = use.Value.substr(0, dash);
    // Without a hyphen both ends are the whole text, so "6" means 6 to 6. "5-8" splits into 5 and
    // 8. "5-" leaves an empty upper end and "5-8-9" leaves "8-9", and neither is a number.
    const std::string_view high = dash == std::string_view::npos ? low : use.Value.substr(dash + 1);
    const auto min = ParseNumber(low, 1, kMaxLetters);
    const auto max = ParseNumber(high, 1, kMaxLetters);
    if (!min || !max) {
        // "0-5" has digits on both sides but starts below 1, so it is out of range; "a-5" is not a
        // length.
        use.Invalid(IsDigits(low) && IsDigits(high) ? "out of range" : "not a length");
    }
    if (*min > *max) {
        use.Invalid("MIN is more than MAX");
    }
    // Both ends have passed the kMaxLetters bound, so narrowing them to 32 bits loses nothing.
    options.Length =
        TLetterRange{static_cast<std::uint32_t>(*min), static_cast<std::uint32_t>(*max)};
}

// The order of the rows is the order of the options in --help and in the unknown-option message.
// Names are matched whole, so a shortened option is not recognised. The numbers in the Form and
// Help texts are written by hand and must be changed along with the bounds the handlers use.
constexpr TOptionRow kOptionRows[] = {
    {"--at", "--at HH:MM:SS[.mmm] (UTC, 00:00:00.000 to 23:59:59.999)", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         const auto ms = ParseTimeOfDay(use.Value);
         if (!ms) {
             use.Invalid("not a time of day");
         }
         // The same field as --seed writes: 03:25:45.678 is stored as 12345678. ParseNamesOptions
         // refuses the two options together.
         options.Seed = *ms;
     },
     "  --at HH:MM:SS[.mmm]  the batch begun at this UTC time of day (milliseconds\n"
     "                       optional, exactly three digits)\n"},
    {"--seed", "--seed MS, a whole number from 0 to 86399999", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         const auto ms = ParseNumber(use.Value, 0, kMillisecondsPerDay - 1);
         // The upper bound is the last millisecond of the day, 86399999; 86400000 would already be
         // the next midnight and is out of range.
         if (!ms) {
             use.Invalid(IsDigits(use.Value) ? "out of range" : "not a whole number");
         }
         options.Seed = static_cast<std::uint32_t>(*ms);
     },
     "  --seed MS            the same, given as milliseconds since UTC midnight,\n"
     "                       0 to 86399999 (03:25:45.678 is 12345678)\n"},
    {"--count", "--count N, a whole number from 1 to 1000000000", false, ApplyCount,
     "  --count N            print N names, drawing on from the same seed; the\n"
     "                       first five are the batch (1 to 1000000000, default 5)\n"},
    {"--format", "--format text|tsv|json|csv|foundry", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         // The words are compared exactly, so "TSV" in capitals is an unknown format.
         if (use.Value == "text") {
             options.Format = TFormat::Text;
         } else if (use.Value == "tsv") {
             options.Format = TFormat::Tsv;
         } else if (use.Value == "json") {
             options.Format = TFormat::Json;
         } else if (use.Value == "csv") {
             options.Format = TFormat::Csv;
         } else if (use.Value == "foundry") {
             options.Format = TFormat::Foundry;
         } else {
             use.Invalid("unknown format");
         }
     },
     "  --format FORMAT      text  the name, then its meanings (default)\n"
     "                       tsv   name, meaning, script form, pattern (1-4); tab-\n"
     "                             separated, one name a line, no header\n"
     "                       json  one object a line: \"name\", \"meaning\", \"script\",\n"
     "                             \"pattern\"\n"
     "                       csv   the columns of tsv under a header row, as RFC\n"
     "                             4180 has them (CRLF line ends); a field that\n"
     "                             starts with = + - or @ after any apostrophes gets\n"
     "                             one apostrophe more in front\n"
     "                       foundry  a Foundry VTT roll table (JSON, for Import\n"
     "                             Data): the set's title, a result a name\n"
     "                       with --kind or --gender, tsv, csv and json go on with\n"
     "                       given, house, house_meaning, house_gloss and gender (f,\n"
     "                       m or empty); a house alone has pattern 0\n"},
    {"--meaning", "--meaning WORD, a word of some element's meaning (STAR* for its start)", true,
     [](TNamesOptions& options, const TOptionUse& use) {
         // Words split at spaces, so `--meaning 'star song'` is `--meaning star --meaning song`.
         std::string_view rest = use.Value;
         // Tells a value that held a word from one that was empty or nothing but spaces, for which
         // the loop finds no word to add.
         bool any = false;
         while (!rest.empty()) {
             const std::size_t space = rest.find(' ');
             const std::string_view word = rest.substr(0, space);
             // The test for npos matters: npos + 1 wraps to 0, so after the last word nothing
             // would be removed and the loop would not end.
             rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
             // Two spaces in a row, or one at the start, give an empty piece between them; it is
             // skipped, not refused.
             if (word.empty()) {
                 continue;
             }
             // Takes off one star at the end, for the check alone: "star*" is checked as "star".
             const std::string_view stem =
                 word.ends_with('*') ? word.substr(0, word.size() - 1) : word;
             // A lone "*" leaves an empty stem, which all_of would accept, so it is refused by the
             // first test.
             if (stem.empty() || !std::all_of(stem.begin(), stem.end(), IsMeaningWordCharacter)) {
                 use.Invalid("not a word (letters and digits, optionally ending in *)");
             }
             std::string lower(word);
             std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
             // The word goes in lowered and with its star, "Star*" as "star*", so the star still
             // marks it as a word start when the tables are searched.
             options.Meaning.push_back(std::move(lower));
             // Must grow in step with Meaning: CheckAgainstTables uses one index for both lists to
             // quote the word as the user wrote it.
             options.MeaningAsGiven.emplace_back(word);
             any = true;
         }
         if (!any) {
             use.Invalid("no word");
         }
     },
     "  --meaning WORD       keep only names whose meanings have WORD as a whole\n"
     "                       word, ignoring case (\"ale\" does not match \"Tale\");\n"
     "                       WORD* matches every word that starts with WORD; several\n"
     "                       words, space-separated in one argument or by giving\n"
     "                       --meaning again, must all match; with --kind full or\n"
     "                       house the house's meanings count too. Draws on until\n"
     "                       N such names are found; each WORD must be in some\n"
     "                       element's meaning, so one word always ends the search\n"
     "                       (with the built-in set, a given element comes about\n"
     "                       once in every hundred names or more often); words\n"
     "                       no one name can hold together end it after a bounded\n"
     "                       search, as --unique does\n"},
    {"--kind", "--kind given|full|house", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         const auto kind = NameKindOfWord(use.Value);
         if (!kind) {
             use.Invalid("unknown kind of name");
         }
         options.Name.Kind = *kind;
         // Set even for "--kind given", the default, so asking for the default can be told from
         // not asking. The help promises extra columns in tsv, csv and json when --kind or
         // --gender is given.
         options.NameOptionsGiven = true;
     },
     "  --kind KIND          given  a given name alone (default)\n"
     "                       full   a given name and a house: \"Given House\", the\n"
     "                              house's meanings after the given name's, then\n"
     "                              \" · House \" and the house's gloss\n"
     "                       house  a house alone, with its gloss\n"},
    {"--gender", "--gender any|f|m", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         const auto gender = GenderOfWord(use.Value);
         if (!gender) {
             use.Invalid("unknown gender");
         }
         options.Name.Gender = *gender;
         // As with --kind, "--gender any" counts as given although it changes no choice of rows.
         options.NameOptionsGiven = true;
     },
     "  --gender GENDER      any (default), or f or m: the given name only from rows\n"
     "                       tagged f (or m) and untagged rows; the set must have\n"
     "                       rows tagged f or m (a house has no gender)\n"},
    {"--say", "", false, [](TNamesOptions& options, const TOptionUse&) { options.Say = true; },
     "  --say                each name's pronunciation: its respelling after the name\n"
     "                       (\"ROO-uh-lar\", the syllable with the stress in\n"
     "                       capitals); tsv and json go on with say (the respelling)\n"
     "                       and phonemes (espeak-ng's codes with the stress). The\n"
     "                       set must have a say for every element it draws\n"},
    {"--speak", "", false, [](TNamesOptions& options, const TOptionUse&) { options.Speak = true; },
     "  --speak              speak each name through espeak-ng as it is printed\n"},
    {"--wav", "--wav DIR, a folder", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         if (use.Value.empty()) {
             use.Invalid("no folder name");
         }
         // Having a folder is what turns this output on: ParseNamesOptions tests WavDir itself,
         // with no separate flag.
         options.WavDir = std::string(use.Value);
     },
     "  --wav DIR            write each name spoken by espeak-ng to DIR/1.wav,\n"
     "                       DIR/2.wav, ... in printed order, replacing those files\n"
     "                       (never through a symbolic link)\n"},
    {"--voice", "--voice NAME, an espeak-ng voice", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         if (use.Value.empty()) {
             use.Invalid("no voice name");
         }
         // Whether espeak-ng has such a voice is not asked here; any text but an empty one is
         // taken.
         options.Voice = std::string(use.Value);
     },
     "  --voice NAME         the espeak-ng voice of --speak and --wav (default en-us;\n"
     "                       'espeak-ng --voices' lists them)\n"},
    {"--plain", "", false, [](TNamesOptions& options, const TOptionUse&) { options.Plain = true; },
     "  --plain              each name in the plain spelling, as a handout wants it:\n"
     "                       no hyphens or apostrophes, each word capitalised, no\n"
     "                       letter three times in a row (\"-hel'Ia\" is \"Helia\");\n"
     "                       the script form is the plain name; --unique,\n"
     "                       --exclude and the filters see plain names\n"},
    {"--unique", "", false,
     [](TNamesOptions& options, const TOptionUse&) { options.Unique = true; },
     "  --unique             never print the same name twice: repeats are skipped,\n"
     "                       drawing on from the same seed; if the elements cannot\n"
     "                       make N distinct names, says so (exit status 2 when\n"
     "                       that is plain from their number, else 1 after a\n"
     "                       bounded search, the names printed so far distinct)\n"},
    {"--exclude", "--exclude FILE, a file of names, one a line", true,
     [](TNamesOptions& options, const TOptionUse& use) {
         if (use.Value.empty()) {
             use.Invalid("no file name");
         }
         // Adds the path without opening the file, so a wrong path is not noticed while the
         // options are parsed.
         options.Exclude.emplace_back(use.Value);
     },
     "  --exclude FILE       never print a name listed in FILE: the first field of\n"
     "                       each line of this tool's text, tsv or json output, or\n"
     "                       one name a line; may be given more than once\n"},
    {"--starts-with", "--starts-with TEXT, the start of a name", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         ApplyNameText(options.StartsWith, options.StartsWithAsGiven, use);
     },
     "  --starts-with TEXT   keep only names that start with TEXT, ignoring case (by\n"
     "                       full case folding: \"ss\" matches \"\xc3\x9f\"); with --kind full\n"
     "                       the whole \"Given House\" counts\n"},
    {"--ends-with", "--ends-with TEXT, the end of a name", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         ApplyNameText(options.EndsWith, options.EndsWithAsGiven, use);
     },
     "  --ends-with TEXT     keep only names that end with TEXT, ignoring case\n"},
    {"--length", "--length N or MIN-MAX, whole numbers from 1 to 1000", false, ApplyLength,
     "  --length MIN-MAX     keep only names of MIN to MAX letters (--length N:\n"
     "                       exactly N); every character of the printed name is a\n"
     "                       letter but spaces, hyphens, apostrophes (' and \xe2\x80\x99),\n"
     "                       combining marks (U+0300 to U+036F) and the joiners\n"
     "                       U+200C, U+200D\n"},
    {"--parts", "--parts N, a whole number from 1 to 99", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         // Checks the number alone. "--parts 9" is accepted here although a given name has at most
         // 5 elements; CheckFiltersAgainstTables, called from CheckAgainstTables, is where the
         // tables come in.
         const auto n = ParseNumber(use.Value, 1, kMaxParts);
         if (!n) {
             use.Invalid(IsDigits(use.Value) ? "out of range" : "not a whole number");
         }
         options.Parts = static_cast<std::uint32_t>(*n);
     },
     "  --parts N            keep only names of N elements: a given name has 2 to 5\n"
     "                       (patterns 1 to 4 have 2, 3, 5 and 4), a house the set's\n"
     "                       house elements, a full name the sum\n"},
    {"--no-repeat-parts", "", false,
     [](TNamesOptions& options, const TOptionUse&) { options.NoRepeatParts = true; },
     "  --no-repeat-parts    keep only names drawn from no element row twice, the\n"
     "                       given name and its house counting as one name\n"
     "                       (\"Lua-sorn-sorn\" is left out); a row is one part\n"
     "                       whichever of its spellings was drawn\n"
     "\n"
     "                       These five filters, --meaning, --unique and --exclude\n"
     "                       draw on from the same seed, leaving out the names that\n"
     "                       fail, so the same options give the same names. A filter\n"
     "                       the tables cannot meet is refused at once (exit status\n"
     "                       2); filters that no name meets together end after\n"
     "                       10000000 draws in a row without a match (exit status 1)\n"},
    {"--set", "--set FILE|NAME, a set file or the name of an installed set", false,
     [](TNamesOptions& options, const TOptionUse& use) {
         if (use.Value.empty()) {
             use.Invalid("no file or set name");
         }
         // Taken as written; whether it is a file or the name of an installed set is not settled
         // here.
         options.Set = std::string(use.Value);
     },
     "  --set FILE|NAME      make the names from another set of elements: a set\n"
     "                       file (the --elements listing in tsv or json, edited),\n"
     "                       or the NAME of an installed set (see --list-sets);\n"
     "                       default: the built-in elvish set\n"},
    {"--list-sets", "", false,
     [](TNamesOptions& options, const TOptionUse&) { options.ListSets = true; },
     "  --list-sets          list the installed sets: NAME, title, prefix and suffix\n"
     "                       rows, file, house-prefix and house-suffix rows and\n"
     "                       whether rows are tagged f or m, in the chosen format\n"},
    {"--elements", "", false,
     [](TNamesOptions& options, const TOptionUse&) { options.Elements = true; },
     "  --elements           list the prefix and suffix tables instead of names, in\n"
     "                       the chosen format, then the house tables; tsv columns\n"
     "                       are table, row, spellings (space-separated), meaning\n"
     "                       and the row's tags where it has some; json keys are\n"
     "                       \"table\", \"row\", \"spellings\" (a list), \"meaning\" and\n"
     "                       \"tags\"; the listing loads back as the same set; with\n"
     "                       --meaning, only the elements whose meaning has one of\n"
     "                       the words\n"},
    {"--help", "", false, [](TNamesOptions& options, const TOptionUse&) { options.Help = true; },
     "  -h, --help           show this help\n"},
    {"--version", "", false,
     [](TNamesOptions& options, const TOptionUse&) { options.Version = true; },
     "  --version            show the version\n"},
};

// Built from the rows, so a new option appears in the error message without a change here. "-h" is
// not a row and so is not listed.
std::string OptionList() {
    std::string list;
    for (const TOptionRow& row : kOptionRows) {
        list += list.empty() ? "" : ", ";
        list += row.Name;
    }
    return list;
}

[[noreturn]] void FailUnknown(std::string_view name) {
    // What the user typed goes through QuotedForTerminal before it is put in the message.
    Fail("unknown option " + QuotedForTerminal(name, '\'') + "; options are " + OptionList());
}

} // namespace

std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text) {
    // The length is checked first because the lines below index up to text[8] and cut fixed
    // fields. It also makes the leading zeros required: "3:25:45" has 7 characters and is refused.
    if (text.size() != 8 && text.size() != 12) {
        return std::nullopt;
    }
    // ParseNumber takes digits alone, so a sign or a space inside a field, as in "+3:25:45", fails
    // the whole time.
    const auto field = [&](std::size_t at, std::size_t width, std::uint64_t high) {
        return ParseNumber(text.substr(at, width), 0, high);
    };
    if (text[2] != ':' || text[5] != ':' || (text.size() == 12 && text[8] != '.')) {
        return std::nullopt;
    }
    // The bounds are those of a plain clock: 24:00:00 is refused, and so is a leap second such as
    // 23:59:60.
    const auto h = field(0, 2, 23);
    const auto m = field(3, 2, 59);
    const auto s = field(6, 2, 59);
    // Left out, the milliseconds are 0, so 03:25:45 and 03:25:45.000 are the same time.
    const auto ms = text.size() == 12 ? field(9, 3, 999) : std::optional<std::uint64_t>{0};
    if (!h || !m || !s || !ms) {
        return std::nullopt;
    }
    // For 03:25:45.678: 3 * 60 + 25 = 205 minutes, 205 * 60 + 45 = 12345 seconds, then 12345678
    // milliseconds. The largest result, 86399999, fits 32 bits easily.
    return static_cast<std::uint32_t>(((*h * 60 + *m) * 60 + *s) * 1000 + *ms);
}

TNamesOptions ParseNamesOptions(const std::vector<std::string_view>& args) {
    TNamesOptions options;
    // The names of the options used so far, without any "=value". The checks after the loop ask
    // this list and not the fields, since a field cannot show whether its default was typed:
    // "--count 5" counts as given.
    std::vector<std::string_view> seen;
    const auto given = [&](std::string_view name) {
        return std::find(seen.begin(), seen.end(), name) != seen.end();
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Takes in whatever is not "--" and at least one character more, so a bare "--" lands here
        // as well and is refused as unknown; it does not end the options.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg == "-h") {
                // Goes on through the table like the long form, so "-h --help" is the same option
                // given twice.
                arg = "--help";
            } else if (!arg.empty() && arg[0] == '-') {
                FailUnknown(arg);
            } else {
                // Words without a leading hyphen, and the empty argument, end here. A stray value
                // after a flag does too, as in "--unique yes".
                Fail("unexpected argument " + QuotedForTerminal(arg, '\'') +
                     "; all input is given by options");
            }
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Split at the first "=", so a value may hold more of them: "--wav=a=b" names the folder
        // "a=b".
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            // An empty text after "=" is still a value, so "--set=" does not take the next
            // argument; the handler sees the empty text and refuses it.
            inlineValue = arg.substr(eq + 1);
        }

        const auto row = std::find_if(std::begin(kOptionRows), std::end(kOptionRows),
                                      [&](const TOptionRow& r) { return r.Name == name; });
        if (row == std::end(kOptionRows)) {
            FailUnknown(name);
        }
        // Without this a later use would silently replace the value of an earlier one.
        if (!row->Repeatable && given(name)) {
            Fail(std::string(name) + " is given twice; give it once");
        }
        seen.push_back(name);

        TOptionUse use{name, {}, row->Form};
        if (row->Form.empty()) {
            if (inlineValue) {
                Fail(std::string(name) + " takes no value; write " + std::string(name) + " alone");
            }
        } else if (inlineValue) {
            use.Value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Taken whatever it looks like, so a text may start with a hyphen: "--starts-with
            // -hel" works. Moving i past it keeps the value from being read as an option.
            use.Value = args[++i];
        } else {
            Fail(std::string(name) + " needs a value; write " + std::string(row->Form));
        }
        row->Apply(options, use);
    }

    // Both write Seed, so without this check the later one would win.
    if (given("--at") && given("--seed")) {
        Fail("--at and --seed both give the time of day; give one of them");
    }
    // The list below has to be kept by hand: a new option that makes no sense for a listing of
    // elements must be added to it. --meaning and --set are left out because they do apply to the
    // listing.
    if (options.Elements) {
        for (const std::string_view other :
             {"--at", "--seed", "--count", "--unique", "--exclude", "--kind", "--gender", "--plain",
              "--starts-with", "--ends-with", "--length", "--parts", "--no-repeat-parts"}) {
            if (given(other)) {
                Fail(std::string(other) + " does not go with --elements, which lists the whole "
                                          "vocabulary; drop one of them");
            }
        }
    }
    if (options.Spoken() || given("--voice")) {
        // Picks one option to name in the message, --say before --speak before --wav, when several
        // are given.
        const char* spoken = options.Say ? "--say" : options.Speak ? "--speak" : "--wav";
        // --say prints a respelling and uses no voice, so "--say --voice en-us" is refused here
        // too.
        if (given("--voice") && !options.Speak && !options.WavDir) {
            Fail("--voice goes with --speak or --wav; give one of them");
        }
        for (const std::string_view other : {"--elements"}) {
            if (given(other) && options.Spoken()) {
                Fail(std::string(other) + " does not go with " + spoken + "; drop one of them");
            }
        }
    }
    // The two listings have no csv or foundry form. This comes before the --list-sets check below,
    // so "--list-sets --format csv" is answered with the formats it can take.
    if (options.Format == TFormat::Csv || options.Format == TFormat::Foundry) {
        const char* format = options.Format == TFormat::Csv ? "csv" : "foundry";
        for (const std::string_view other : {"--elements", "--list-sets"}) {
            if (given(other)) {
                Fail("--format " + std::string(format) + " is for names; " + std::string(other) +
                     " takes text, tsv or json");
            }
        }
        // Foundry is stricter than csv, which may be combined with the spoken options.
        if (options.Format == TFormat::Foundry) {
            for (const std::string_view other : {"--say", "--speak", "--wav"}) {
                if (given(other)) {
                    Fail(std::string(other) +
                         " does not go with --format foundry; drop one of them");
                }
            }
        }
    }
    // What stays allowed beside --list-sets is --format, --help and --version. Like the list for
    // --elements, this one is kept by hand when an option is added.
    if (options.ListSets) {
        for (const std::string_view other :
             {"--at",          "--seed",      "--count",    "--meaning", "--unique",
              "--exclude",     "--set",       "--elements", "--kind",    "--gender",
              "--say",         "--speak",     "--wav",      "--voice",   "--plain",
              "--starts-with", "--ends-with", "--length",   "--parts",   "--no-repeat-parts"}) {
            if (given(other)) {
                Fail(std::string(other) + " does not go with --list-sets, which lists the sets "
                                          "there are; drop one of them");
            }
        }
    }
    return options;
}

void CheckAgainstTables(const TNamesOptions& options, const TFastTables& tables,
                        const TFastTables* house) {
    // For a house alone the given-name tables take no part, so a word found just there must not
    // count as a match below.
    const bool given = options.Name.Kind != TNameKind::House;
    for (std::size_t i = 0; i < options.Meaning.size(); ++i) {
        const std::string& word = options.Meaning[i];
        // Looks at one word at a time: it is enough that some element has it, in the given-name
        // tables when they are in use or in the house's. Two words may both pass and still not
        // occur together in one name; that is left to the search while drawing.
        if (!(given && tables.AnyMeaningHasWord(word)) &&
            !(house != nullptr && house->AnyMeaningHasWord(word))) {
            Fail("no element's meaning has the word " +
                 QuotedForTerminal(options.MeaningAsGiven[i], '\'') +
                 ", so no name can match; write --meaning WORD with a word from "
                 "'quorvash-names --elements'");
        }
    }
    if (options.Unique && !options.Elements) {
        // A house alone starts from 1, the neutral value for the product below, so the bound
        // becomes the number of houses.
        std::uint64_t bound = given ? tables.DistinctNameBound() : 1;
        if (house != nullptr) {
            // A full name joins a given name and a house, so the bounds multiply: 1000 given names
            // and 50 houses allow at most 50000 names, and a count of 50001 is refused.
            const std::uint64_t houses = house->DistinctHouseBound();
            // A product past 64 bits is held at UINT64_MAX instead of wrapping to a small number
            // that would refuse a good request. The test for 0 keeps the division valid; with no
            // houses the bound is 0 and a count of 1 is already too many.
            bound = houses != 0 && bound > UINT64_MAX / houses ? UINT64_MAX : bound * houses;
        }
        // The bound is an upper limit, so passing here does not promise enough distinct names; the
        // drawing may still run out.
        if (options.Count > bound) {
            Fail("--unique --count " + std::to_string(options.Count) +
                 " asks for more names than the elements can make: at most " +
                 std::to_string(bound) + " distinct names");
        }
    }
    // Comes last, so a missing word or too large a count is reported before a filter that cannot
    // be met. It throws on its own.
    CheckFiltersAgainstTables(options, tables, house);
}

std::string HelpText() {
    // This summary of the usage is written out by hand, unlike the option list that follows it, so
    // a new row in kOptionRows also needs its place here.
    std::string help =
        R"(Usage: quorvash-names [--at HH:MM:SS[.mmm] | --seed MS] [--count N]
                      [--format text|tsv|json|csv|foundry] [--meaning WORD]...
                      [--kind given|full|house] [--gender any|f|m]
                      [--unique] [--exclude FILE]... [--set FILE|NAME]
                      [--starts-with TEXT] [--ends-with TEXT]
                      [--length MIN-MAX] [--parts N] [--no-repeat-parts]
                      [--say] [--speak] [--wav DIR] [--voice NAME] [--plain]
       quorvash-names --elements [--format text|tsv|json] [--meaning WORD]
                      [--set FILE|NAME]
       quorvash-names --list-sets [--format text|tsv|json]
       quorvash-names --help | --version

Makes up fantasy elf names, the same names the Quorvash window shows. Without
options it prints the batch of five names that "Generate Names" would give at
this UTC millisecond.

Options:
)";
    // The rows bring their own indentation and final line break, so their texts are joined with
    // nothing between them.
    for (const TOptionRow& row : kOptionRows) {
        help += row.Help;
    }
    // The text opens with a line break, which puts an empty line between the last option and this
    // part.
    help += R"(
The script form is the name with every hyphen and apostrophe turned into a
space, as it is written in the Espruar script.

Exit status: 0 on success (also when the reader of a pipe stops early), 1 when
the output cannot be written or --unique, --meaning or a filter runs out of
names, 2 on bad input or a filter no name can meet (one line on standard error).

Examples:
  quorvash-names --at 03:25:45.678
  quorvash-names --count 20 --meaning star
  quorvash-names --count 10 --kind full --gender f --meaning 'moon star*'
  quorvash-names --elements --format json --meaning light
  quorvash-names --count 5 --unique --exclude used.txt | tee -a used.txt
  quorvash-names --set dwarvish --count 10
  quorvash-names --count 10 --starts-with el --length 5-8 --no-repeat-parts
  quorvash-names --say --speak --count 3
  quorvash-names --elements --format tsv > my-people.tsv   (edit, then --set my-people.tsv)
)";
    return help;
}

} // namespace quorvash::tools
