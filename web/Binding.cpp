// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// What the page calls: a plain C interface over the generator. Texts come back as UTF-8 in one
// reply buffer that the next call overwrites; a failure comes back as its one-line message, so
// no exception ever reaches JavaScript.
#include "Binding.h"

#include "generator/CaseFold.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/JsonObjects.h"
#include "generator/JsonText.h"
#include "generator/NameComposer.h"
#include "generator/NameLists.h"
#include "generator/NameOptions.h"
#include "generator/PlainSpelling.h"
#include "generator/SetFiles.h"
#include "generator/SpokenNames.h"
#include "generator/TerminalText.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// The bundled sets: the page writes them into its module's file system at /sets, the folder
// it works in being /; the Node tests run in the site folder.
constexpr const char* kBundledFolder = "sets";

std::string& Reply() {
    static std::string reply;
    return reply;
}

const char* Answer(std::string text) {
    Reply() = std::move(text);
    return Reply().c_str();
}

// A set name from the address goes into a message at most this many characters long as shown,
// "…" included: a link may carry a megabyte.
constexpr std::size_t kLongestShownName = 100;

// The name as a message quotes it: escaped for the terminal, then cut to the bound.
std::string QuotedName(std::string_view name) {
    const std::string escaped = quorvash::EscapedForTerminal(name); // UTF-8 throughout
    std::size_t cut = 0;
    std::size_t count = 0;
    for (std::size_t at = 0; at < escaped.size(); ++count) {
        if (count == kLongestShownName - 1) {
            cut = at;
        } else if (count == kLongestShownName) {
            return '"' + escaped.substr(0, cut) + "…\"";
        }
        std::uint32_t value = 0;
        at = quorvash::Utf8SequenceEnd(escaped, at, value);
    }
    return '"' + escaped + '"';
}

// The shared JSON writers' `put`, onto a reply being built.
auto Onto(std::string& out) {
    return [&out](auto piece) { out += piece; };
}

// One entry as `quorvash-names --format json` prints it with --kind or --gender: the name as
// shown, then its given name, house, house meanings and gloss, and the gender its given name
// was drawn for ("" for any, and for a house alone).
void PutFullName(std::string& out, const quorvash::TNameEntry& entry) {
    const bool gendered =
        entry.Kind != quorvash::TNameKind::House && entry.Gender != quorvash::TGender::Any;
    quorvash::PutJsonNameOfKind(
        Onto(out), quorvash::ShownName(entry), quorvash::ShownMeaning(entry),
        quorvash::ShownScript(entry), entry.Pattern,
        {entry.NameText, entry.HouseText, entry.HouseMeaningText, entry.GlossText,
         gendered ? quorvash::GenderWord(entry.Gender) : std::string_view()});
}

// --plain's entry: the given name and the house in the plain spelling, the script form the
// plain given name (which has no hyphen or apostrophe to turn into spaces).
void MakePlain(quorvash::TNameEntry& entry) {
    entry.NameText = quorvash::PlainSpelling(entry.NameText);
    entry.ScriptText = entry.NameText;
    entry.HouseText = quorvash::PlainSpelling(entry.HouseText);
}

// A set is taken whole or not at all: the current one stays when opening fails.
template <class Open> const char* UseSet(Open&& open) {
    try {
        quorvash::SetCurrentSet(open());
        return Answer({});
    } catch (const quorvash::TSetError& e) {
        return Answer(e.what());
    }
}

// Why the names of `draws` cannot be pronounced: the first row they may take that has no say.
std::optional<std::string> SayProblem(const quorvash::TNameDraws& draws) {
    const std::optional<std::string> row = quorvash::FirstRowWithoutSay(draws);
    if (!row) {
        return std::nullopt;
    }
    return quorvash::EscapedForTerminal(draws.Set().Name) + " has no say for its " + *row +
           ": pronunciations need the phoneme codes of every element";
}

// The kind and gender the page's pickers give; anything else is the page's fault.
quorvash::TNameOptions OptionsOfWords(const char* kind, const char* gender) {
    const std::optional<quorvash::TNameKind> k = quorvash::NameKindOfWord(kind);
    const std::optional<quorvash::TGender> g = quorvash::GenderOfWord(gender);
    if (!k || !g) {
        throw quorvash::TSetError("no kind " + QuotedName(kind) + " or gender " +
                                  QuotedName(gender));
    }
    return {*k, *g};
}

const char* NamesOf(std::uint32_t seed, const char* kind, const char* gender, std::uint32_t count,
                    const char* used, bool said, bool plain = false) {
    // `count` names of the kind from the seed, as quorvash-names --seed --count --kind --gender
    // draws them; with `used` (a used list, read as --exclude reads it), drawing on past every name
    // listed there in any case, as --exclude does: a full name whose given name is listed counts as
    // used. `plain`: the names in the plain spelling, compared so with the used ones, as with
    // --plain.
    std::string out;
    try {
        const quorvash::TNameOptions options = OptionsOfWords(kind, gender);
        std::unordered_set<std::string> excluded;
        for (std::string& key : quorvash::ListedKeys(used)) {
            excluded.insert(std::move(key));
        }
        const quorvash::TNameDraws draws(quorvash::CurrentSet(), options);
        if (said) {
            if (const std::optional<std::string> problem = SayProblem(draws)) {
                throw quorvash::TSetError(*problem);
            }
        }
        quorvash::TSpeechBuilder builder;
        quorvash::TRandomSource source;
        source.SetState(seed);
        // The tool's bound on the search, so a list that leaves too few names ends as it does.
        const std::uint64_t limit = std::max<std::uint64_t>(10'000'000, std::uint64_t{10} * count);
        const bool full = options.Kind == quorvash::TNameKind::Full;
        quorvash::TNameEntry entry;
        std::uint64_t drawn = 0;
        std::uint32_t made = 0;
        std::string key;
        out = "[";
        while (made < count) {
            const auto before = source.State(); // where a say replays the draws from
            draws.Compose(source, entry);
            if (plain) {
                MakePlain(entry);
            }
            if (!excluded.empty()) {
                ++drawn;
                key = quorvash::FoldCase(quorvash::ShownName(entry));
                if (excluded.count(key) != 0 ||
                    (full && excluded.count(quorvash::FoldCase(entry.NameText)) != 0)) {
                    if (drawn >= limit) {
                        throw quorvash::TSetError("only " + std::to_string(made) +
                                                  " names not in the used list found after " +
                                                  std::to_string(drawn) + " draws");
                    }
                    continue;
                }
            }
            if (out.size() > 1) {
                out += ',';
            }
            PutFullName(out, entry);
            if (said) {
                // The pronunciation as quorvash-names --say adds it: the same draws again.
                quorvash::TRandomSource replay;
                replay.SetState(before);
                const quorvash::TSpoken spoken = quorvash::SpokenName(draws, replay, builder);
                out.pop_back(); // the closing brace
                out += ",\"say\":";
                quorvash::PutJsonString(Onto(out), std::string_view(spoken.Respelling));
                out += ",\"phonemes\":";
                quorvash::PutJsonString(Onto(out), std::string_view(spoken.Phonemes));
                out += '}';
            }
            ++made;
        }
        out += ']';
    } catch (const quorvash::TSetError& e) {
        out = "{\"problem\":";
        quorvash::PutJsonString(Onto(out), std::string_view(e.what()));
        out += '}';
    }
    return Answer(std::move(out));
}

// The line the page keeps `name` as: ListLine's, but a JSON line for a name holding a line
// break or a NUL (which only a JSON line gives), as the page's list goes through C strings.
std::string PageLine(std::string_view name) {
    if (name.find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos) {
        return quorvash::ListLine(name);
    }
    std::string line = "{\"name\":";
    quorvash::PutJsonString(Onto(line), name);
    return line + '}';
}

void PutUsedName(std::string& out, std::string_view name) {
    out += "{\"name\":";
    quorvash::PutJsonString(Onto(out), name);
    out += ",\"key\":";
    quorvash::PutJsonString(Onto(out), std::string_view(quorvash::ListedKey(name)));
    out += ",\"line\":";
    quorvash::PutJsonString(Onto(out), std::string_view(PageLine(name)));
    out += '}';
}

} // namespace

extern "C" {

std::uint32_t quorvash_clock_seed() {
    return quorvash::TRandomSource::SystemClock();
}

const char* quorvash_batch(std::uint32_t seed) {
    // The window's own Generate, with the clock read replaced by the seed asked for.
    quorvash::TRandomSource& source = quorvash::RandomSource();
    source.SetClock([seed] { return seed; });
    std::string out = "[";
    quorvash::GenerateBatch([&out](const quorvash::TNameEntry& entry) {
        if (out.size() > 1) {
            out += ',';
        }
        quorvash::PutJsonName(Onto(out), entry.NameText, entry.MeaningText, entry.ScriptText,
                              entry.Pattern);
    });
    source.SetClock({});
    return Answer(out + "]");
}

const char* quorvash_batch_of(std::uint32_t seed, const char* kind, const char* gender) {
    // The words come from the page's own pickers; anything else is the page's fault.
    std::string out;
    try {
        const quorvash::TNameOptions options = OptionsOfWords(kind, gender);
        const quorvash::TNameBatch batch =
            quorvash::GenerateBatch(quorvash::CurrentSet(), seed, options);
        out = "[";
        for (const quorvash::TNameEntry& entry : batch) {
            if (out.size() > 1) {
                out += ',';
            }
            PutFullName(out, entry);
        }
        out += ']';
    } catch (const quorvash::TSetError& e) {
        out = "{\"problem\":";
        quorvash::PutJsonString(Onto(out), std::string_view(e.what()));
        out += '}';
    }
    return Answer(std::move(out));
}

const char* quorvash_names_of(std::uint32_t seed, const char* kind, const char* gender,
                              std::uint32_t count, const char* used) {
    return NamesOf(seed, kind, gender, count, used, false);
}

const char* quorvash_said_names_of(std::uint32_t seed, const char* kind, const char* gender,
                                   std::uint32_t count, const char* used) {
    return NamesOf(seed, kind, gender, count, used, true);
}

const char* quorvash_plain_names_of(std::uint32_t seed, const char* kind, const char* gender,
                                    std::uint32_t count, const char* used, int said) {
    return NamesOf(seed, kind, gender, count, used, said != 0, true);
}

const char* quorvash_say_problem(const char* kind, const char* gender) {
    try {
        const quorvash::TNameDraws draws(quorvash::CurrentSet(), OptionsOfWords(kind, gender));
        return Answer(SayProblem(draws).value_or(std::string()));
    } catch (const quorvash::TSetError& e) {
        return Answer(e.what());
    }
}

int quorvash_set_has_gender() {
    return quorvash::HasGenderTags(quorvash::CurrentSet()) ? 1 : 0;
}

const char* quorvash_use_bundled_set(const char* name) {
    // Names only: a path from a link must not reach the module's other files (/dev/urandom).
    const std::string shown = QuotedName(name);
    if (!quorvash::IsSetName(name)) {
        return Answer("set " + shown + " is a path, not the name of a set");
    }
    std::string message = UseSet([name] { return quorvash::OpenSet(name, {kBundledFolder}); });
    // The loader's own message, with the name only as long as a message shows it.
    const std::string whole = quorvash::QuotedForTerminal(name, '"');
    if (const std::size_t at = message.find(whole); at != std::string::npos) {
        message.replace(at, whole.size(), shown);
    }
    return Answer(std::move(message));
}

const char* quorvash_fold_case(const char* text) {
    return Answer(quorvash::FoldCase(text));
}

const char* quorvash_listed_names(const char* path) {
    // Line by line as quorvash-names --exclude reads the file: a line it refuses refuses all.
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        return Answer(R"({"problem":"cannot be read"})");
    }
    std::string_view rest = text;
    if (rest.starts_with("\xef\xbb\xbf")) {
        rest.remove_prefix(3);
    }
    std::string out = "[";
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        try {
            const std::string name = quorvash::ListedName(line);
            if (!name.empty()) {
                if (out.size() > 1) {
                    out += ',';
                }
                PutUsedName(out, name);
            }
        } catch (const std::invalid_argument& e) {
            out = "{\"problem\":";
            quorvash::PutJsonString(
                Onto(out), std::string_view("line " + std::to_string(number) + ": " + e.what()));
            return Answer(out + '}');
        }
    }
    return Answer(out + ']');
}

const char* quorvash_used_name(const char* name) {
    std::string out;
    PutUsedName(out, name);
    return Answer(std::move(out));
}

const char* quorvash_plain_spelling(const char* name) {
    return Answer(quorvash::PlainSpelling(name));
}

void quorvash_use_built_in_set() {
    quorvash::UseBuiltInSet();
}

const char* quorvash_use_set_file(const char* path) {
    return UseSet([path] { return quorvash::LoadElementSet(path); });
}

const char* quorvash_bundled_sets() {
    std::string out = "[";
    for (const quorvash::TSetInfo& info : quorvash::ListSets({kBundledFolder})) {
        if (out.size() > 1) {
            out += ',';
        }
        quorvash::PutJsonSet(Onto(out), info, true);
    }
    return Answer(out + "]");
}

const char* quorvash_current_set() {
    const quorvash::TElementSet& set = quorvash::CurrentSet();
    quorvash::TSetInfo info;
    info.Name = set.Name;
    info.Title = set.Title;
    info.Prefixes = set.Prefixes.size();
    info.Suffixes = set.Suffixes.size();
    std::string out;
    quorvash::PutJsonSet(Onto(out), info, false);
    return Answer(out);
}

const char* quorvash_set_file_too_large(const char* name, double bytes) {
    if (bytes <= static_cast<double>(quorvash::kMaxSetFileBytes)) {
        return Answer({});
    }
    return Answer(quorvash::EscapedForTerminal(name) + ": " +
                  std::string(quorvash::kSetFileTooLarge));
}

std::uint32_t quorvash_compose(std::uint32_t seed, std::uint32_t count) {
    quorvash::TRandomSource source;
    source.SetState(seed);
    const quorvash::TElementSet& set = quorvash::CurrentSet();
    quorvash::TNameEntry entry;
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        quorvash::ComposeName(source, set, entry);
        length += static_cast<std::uint32_t>(entry.NameText.size());
    }
    return length;
}

} // extern "C"
