// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The JSON objects the tool prints and the page reads, written in one place so both give the
// same keys in the same order with the same escaping. `put` is as for PutJsonString.

#include "generator/JsonText.h"
#include "generator/SetFiles.h"

#include <string>
#include <string_view>

namespace quorvash {

// "name":…,"meaning":…,"script":…,"pattern":N: the keys every name object starts with.
template <class Put>
void PutJsonNameKeys(Put&& put, std::string_view name, std::string_view meaning,
                     std::string_view script, int pattern) {
    put(std::string_view("\"name\":"));
    PutJsonString(put, name);
    put(std::string_view(",\"meaning\":"));
    PutJsonString(put, meaning);
    put(std::string_view(",\"script\":"));
    PutJsonString(put, script);
    put(std::string_view(",\"pattern\":"));
    put(static_cast<char>('0' + pattern));
}

// {"name":…,"meaning":…,"script":…,"pattern":N}: one name. Patterns are 1 to 4, one digit.
template <class Put>
void PutJsonName(Put&& put, std::string_view name, std::string_view meaning,
                 std::string_view script, int pattern) {
    put('{');
    PutJsonNameKeys(put, name, meaning, script, pattern);
    put('}');
}

// The name object with a name's kind and gender: PutJsonName's keys, then "given", "house",
// "house_meaning", "house_gloss" and "gender" ("f", "m" or ""), for callers that offer those
// options; PutJsonName's bytes stay what they were. A house alone has pattern 0.
struct TJsonHouseFields {
    std::string_view Given, House, HouseMeaning, HouseGloss, Gender;
};

template <class Put>
void PutJsonNameOfKind(Put&& put, std::string_view name, std::string_view meaning,
                       std::string_view script, int pattern, const TJsonHouseFields& house) {
    put('{');
    PutJsonNameKeys(put, name, meaning, script, pattern);
    put(std::string_view(",\"given\":"));
    PutJsonString(put, house.Given);
    put(std::string_view(",\"house\":"));
    PutJsonString(put, house.House);
    put(std::string_view(",\"house_meaning\":"));
    PutJsonString(put, house.HouseMeaning);
    put(std::string_view(",\"house_gloss\":"));
    PutJsonString(put, house.HouseGloss);
    put(std::string_view(",\"gender\":"));
    PutJsonString(put, house.Gender);
    put('}');
}

// {"name":…,"title":…,"prefixes":N,"suffixes":N,"path":…}: one set, as --list-sets gives it,
// which adds "house_prefixes":N,"house_suffixes":N,"gender":true|false (withHouses); the page
// also wants why a set cannot be used, in "problem" after them.
template <class Put>
void PutJsonSet(Put&& put, const TSetInfo& set, bool withProblem, bool withHouses = false) {
    put(std::string_view("{\"name\":"));
    PutJsonString(put, set.Name);
    put(std::string_view(",\"title\":"));
    PutJsonString(put, set.Title);
    put(std::string_view(",\"prefixes\":"));
    put(std::string_view(std::to_string(set.Prefixes)));
    put(std::string_view(",\"suffixes\":"));
    put(std::string_view(std::to_string(set.Suffixes)));
    put(std::string_view(",\"path\":"));
    PutJsonString(put, set.Path);
    if (withHouses) {
        put(std::string_view(",\"house_prefixes\":"));
        put(std::string_view(std::to_string(set.HousePrefixes)));
        put(std::string_view(",\"house_suffixes\":"));
        put(std::string_view(std::to_string(set.HouseSuffixes)));
        put(std::string_view(set.Gendered ? ",\"gender\":true" : ",\"gender\":false"));
    }
    if (withProblem) {
        put(std::string_view(",\"problem\":"));
        PutJsonString(put, set.Problem);
    }
    put('}');
}

} // namespace quorvash
