// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "NamesOptions.h"

#include "ElementTables.h"
#include "RandomSource.h"

#include <algorithm>
#include <charconv>

namespace quorvash::tools {

namespace {

constexpr std::string_view kSeeHelp = "; see 'quorvash-names --help'";

[[noreturn]] void Fail(const std::string& problem) {
    throw TUsageError("quorvash-names: " + problem + std::string(kSeeHelp));
}

// The user's text in quotes, control characters written as \xNN: the message must stay one
// line and must not drive the terminal.
std::string Quoted(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted.append(1, '\'');
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            quoted.append("\\x").append(1, kHex[u >> 4]).append(1, kHex[u & 15]);
        } else {
            quoted.append(1, c);
        }
    }
    quoted.append(1, '\'');
    return quoted;
}

bool IsDigits(std::string_view text) {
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
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    const std::string_view digits = text.substr(first);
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

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text) {
    if (text.size() != 8 && text.size() != 12) {
        return std::nullopt;
    }
    const auto field = [&](std::size_t at, std::size_t width, std::uint64_t high) {
        return ParseNumber(text.substr(at, width), 0, high);
    };
    if (text[2] != ':' || text[5] != ':' || (text.size() == 12 && text[8] != '.')) {
        return std::nullopt;
    }
    const auto h = field(0, 2, 23);
    const auto m = field(3, 2, 59);
    const auto s = field(6, 2, 59);
    const auto ms = text.size() == 12 ? field(9, 3, 999) : std::optional<std::uint64_t>{0};
    if (!h || !m || !s || !ms) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(((*h * 60 + *m) * 60 + *s) * 1000 + *ms);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (lowerWord.size() > text.size()) {
        return false;
    }
    const std::size_t last = text.size() - lowerWord.size();
    for (std::size_t i = 0; i <= last; ++i) {
        std::size_t j = 0;
        while (j < lowerWord.size() && Lower(text[i + j]) == lowerWord[j]) {
            ++j;
        }
        if (j == lowerWord.size()) {
            return true;
        }
    }
    return false;
}

bool AnyElementMeaningContains(std::string_view lowerWord) {
    return std::any_of(
               kPrefixTable.begin(), kPrefixTable.end(),
               [&](const TPrefixRow& r) { return ContainsIgnoringCase(r.Meaning, lowerWord); }) ||
           std::any_of(kSuffixTable.begin(), kSuffixTable.end(), [&](const TSuffixRow& r) {
               return ContainsIgnoringCase(r.Meaning, lowerWord);
           });
}

TNamesOptions ParseNamesOptions(const std::vector<std::string_view>& args) {
    TNamesOptions options;
    std::vector<std::string_view> seen;
    bool countGiven = false;
    bool atGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg == "-h") {
                arg = "--help";
            } else if (!arg.empty() && arg[0] == '-') {
                Fail("unknown option " + Quoted(arg) +
                     "; options are --at, --seed, --count, --format, --meaning, --elements, "
                     "--help, --version");
            } else {
                Fail("unexpected argument " + Quoted(arg) + "; all input is given by options");
            }
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }

        struct TOptionInfo {
            std::string_view Name;
            std::string_view Form; // how the value is written, empty for a flag
        };
        static constexpr TOptionInfo kOptions[] = {
            {"--at", "--at HH:MM:SS[.mmm] (UTC, 00:00:00.000 to 23:59:59.999)"},
            {"--seed", "--seed MS, a whole number from 0 to 86399999"},
            {"--count", "--count N, a whole number from 1 to 1000000000"},
            {"--format", "--format text|tsv|json"},
            {"--meaning", "--meaning WORD, a word found in some element's meaning"},
            {"--elements", ""},
            {"--help", ""},
            {"--version", ""},
        };
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const TOptionInfo& s) { return s.Name == name; });
        if (option == std::end(kOptions)) {
            Fail("unknown option " + Quoted(name) +
                 "; options are --at, --seed, --count, --format, --meaning, --elements, "
                 "--help, --version");
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            Fail(std::string(name) + " is given twice; give it once");
        }
        seen.push_back(name);

        if (option->Form.empty()) {
            if (inlineValue) {
                Fail(std::string(name) + " takes no value; write " + std::string(name) + " alone");
            }
            if (name == "--elements") {
                options.Elements = true;
            } else if (name == "--help") {
                options.Help = true;
            } else {
                options.Version = true;
            }
            continue;
        }

        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            Fail(std::string(name) + " needs a value; write " + std::string(option->Form));
        }
        const auto invalid = [&](std::string_view what) {
            Fail(std::string(name) + " " + Quoted(value) + ": " + std::string(what) + "; write " +
                 std::string(option->Form));
        };

        if (name == "--at") {
            const auto ms = ParseTimeOfDay(value);
            if (!ms) {
                invalid("not a time of day");
            }
            options.Seed = *ms;
            atGiven = true;
        } else if (name == "--seed") {
            const auto ms = ParseNumber(value, 0, kMillisecondsPerDay - 1);
            if (!ms) {
                invalid(IsDigits(value) ? "out of range" : "not a whole number");
            }
            options.Seed = static_cast<std::uint32_t>(*ms);
        } else if (name == "--count") {
            const auto n = ParseNumber(value, 1, kMaxCount);
            if (!n) {
                invalid(IsDigits(value) ? "out of range" : "not a whole number");
            }
            options.Count = *n;
            countGiven = true;
        } else if (name == "--format") {
            if (value == "text") {
                options.Format = TFormat::Text;
            } else if (value == "tsv") {
                options.Format = TFormat::Tsv;
            } else if (value == "json") {
                options.Format = TFormat::Json;
            } else {
                invalid("unknown format");
            }
        } else { // --meaning
            std::string word(value);
            std::transform(word.begin(), word.end(), word.begin(), Lower);
            if (word.empty() || !AnyElementMeaningContains(word)) {
                Fail("no element's meaning contains " + Quoted(value) +
                     ", so no name can match; write --meaning WORD with a word from "
                     "'quorvash-names --elements'");
            }
            options.Meaning = std::move(word);
        }
    }

    if (atGiven && std::find(seen.begin(), seen.end(), "--seed") != seen.end()) {
        Fail("--at and --seed both give the time of day; give one of them");
    }
    if (options.Elements && (options.Seed || countGiven)) {
        Fail(std::string(options.Seed ? (atGiven ? "--at" : "--seed") : "--count") +
             " does not go with --elements, which lists the whole vocabulary; drop one of them");
    }
    return options;
}

std::string_view HelpText() {
    return R"(Usage: quorvash-names [--at HH:MM:SS[.mmm] | --seed MS] [--count N]
                      [--format text|tsv|json] [--meaning WORD]
       quorvash-names --elements [--format text|tsv|json] [--meaning WORD]
       quorvash-names --help | --version

Makes up fantasy elf names, the same names the Quorvash window shows. Without
options it prints the batch of five names that "Generate Names" would give at
this UTC millisecond.

Options:
  --at HH:MM:SS[.mmm]  the batch begun at this UTC time of day (milliseconds
                       optional, exactly three digits)
  --seed MS            the same, given as milliseconds since UTC midnight,
                       0 to 86399999 (03:25:45.678 is 12345678)
  --count N            print N names, drawing on from the same seed; the
                       first five are the batch (1 to 1000000000, default 5)
  --format FORMAT      text  the name, then its meanings (default)
                       tsv   name, meaning, script form, pattern (1-4); tab-
                             separated, one name a line, no header
                       json  one object a line: "name", "meaning", "script",
                             "pattern"
  --meaning WORD       keep only names whose meanings contain WORD (ignoring
                       case), drawing on until N such names are found; WORD
                       must occur in some element's meaning, which also means
                       the search always ends: a name holds any given element
                       about once in every hundred names or more often
  --elements           list the prefix and suffix tables instead of names, in
                       the chosen format; tsv columns are table, row,
                       spellings (space-separated), meaning; json keys are
                       "table", "row", "spellings" (a list), "meaning"; with
                       --meaning, only the elements whose meaning has WORD
  -h, --help           show this help
  --version            show the version

The script form is the name with every hyphen and apostrophe turned into a
space, as it is written in the Espruar script.

Exit status: 0 on success (also when the reader of a pipe stops early), 1 when
the output cannot be written, 2 on bad input (one line on standard error).

Examples:
  quorvash-names --at 03:25:45.678
  quorvash-names --count 20 --meaning star
  quorvash-names --elements --format json --meaning light
)";
}

} // namespace quorvash::tools
