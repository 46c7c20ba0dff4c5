// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The generator as the page sees it. Every const char* is UTF-8 in one reply buffer, valid
// until the next call; messages are the loader's own one-line texts ("my.tsv:12: ...").

#include <cstdint>

extern "C" {

// Milliseconds since UTC midnight now: what the window's Generate seeds from.
std::uint32_t quorvash_clock_seed();

// The batch of five of the current set from random state `seed`, as a JSON array of objects
// {"name", "meaning", "script", "pattern"}, each as `quorvash-names --format json` prints it.
const char* quorvash_batch(std::uint32_t seed);

// The batch of five of the current set from `seed` for a kind ("given", "full", "house") and a
// gender ("any", "f", "m"), as a JSON array of the objects `quorvash-names --format json
// --kind K --gender G` prints: {"name", "meaning", "script", "pattern", "given", "house",
// "house_meaning", "house_gloss", "gender"}, the name and meaning as shown (given name and
// house together). When the set cannot give that kind, {"problem": the generator's message}.
const char* quorvash_batch_of(std::uint32_t seed, const char* kind, const char* gender);

// `count` entries as quorvash_batch_of writes them, the first five its batch: what
// `quorvash-names --seed S --count N --kind K --gender G --format json` prints. With `used`
// not empty (a used list, read as --exclude reads it: ListedKeys), drawing on from the seed past
// every name listed there, in any case, as --exclude does; when the search ends first, {"problem":
// its message}.
const char* quorvash_names_of(std::uint32_t seed, const char* kind, const char* gender,
                              std::uint32_t count, const char* used);

// As quorvash_names_of, each object with the "say" (respelling) and "phonemes" that
// `quorvash-names --say --format json` adds; {"problem": …} when a row the names may take has
// no say.
const char* quorvash_said_names_of(std::uint32_t seed, const char* kind, const char* gender,
                                   std::uint32_t count, const char* used);

// As quorvash_names_of (said 0) or quorvash_said_names_of (said 1), with every name, script
// form, given name and house in the plain spelling and the used names compared with those, as
// `quorvash-names --plain --exclude` does.
const char* quorvash_plain_names_of(std::uint32_t seed, const char* kind, const char* gender,
                                    std::uint32_t count, const char* used, int said);

// "" when every row the current set's names of that kind and gender may take has a say, else
// why pronunciations cannot be shown.
const char* quorvash_say_problem(const char* kind, const char* gender);

// 1 when a given name of the current set may be drawn for a gender (a prefix or suffix row is
// tagged f or m), else 0: without tags every gender draws the same names.
int quorvash_set_has_gender();

// Makes a bundled set (by NAME, from the folder "sets"; a path is refused) or a set file (by
// path) the current set. Returns "" on success, else the message; the current set then stays
// as it was.
const char* quorvash_use_bundled_set(const char* name);
// The text case-folded as quorvash-names --exclude compares names (generator/CaseFold.h).
const char* quorvash_fold_case(const char* text);

// The names of the used list in the file at `path` (a leading byte-order mark accepted), read
// line by line as quorvash-names --exclude reads it (generator/NameLists.h), in order, as a
// JSON array of {"name", "key" (ListedKey), "line" (the line the page keeps and exports it
// as; ListLine's)}; blank lines give none. For a line --exclude refuses (a JSON line without a
// "name"), {"problem": "line N: why"} and no names.
const char* quorvash_listed_names(const char* path);

// One name (a name drawn) as quorvash_listed_names gives it: {"name", "key", "line"}.
const char* quorvash_used_name(const char* name);

// A name in the plain spelling, as quorvash-names --plain prints it (generator/PlainSpelling.h).
const char* quorvash_plain_spelling(const char* name);

// Back to the built-in set.
void quorvash_use_built_in_set();

const char* quorvash_use_set_file(const char* path);

// The bundled sets as a JSON array of {"name", "title", "problem"}, in name order.
const char* quorvash_bundled_sets();

// The current set as {"name", "title"}.
const char* quorvash_current_set();

// "" when a file of `bytes` bytes may be read as a set, else the loader's message for `name`,
// so the page refuses a file past the limit before reading it.
const char* quorvash_set_file_too_large(const char* name, double bytes);

// Composes `count` names of the current set from `seed` and returns their total length (for
// measuring; the length keeps the work from being optimised away).
std::uint32_t quorvash_compose(std::uint32_t seed, std::uint32_t count);
}
