// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// What the page's full names are checked against until quorvash-names takes --kind and
// --gender: the generator's own batch, native, printed one JSON object a line with the keys
// the tool is to print.
//   full_names_reference --sets DIR [--set NAME] --kind K --gender G SEED
// Its batch comes from GenerateBatch(set, seed, options) and its texts from ShownName and
// friends; the page's come through the binding, so a fault in either shows as a difference.
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/JsonText.h"
#include "generator/NameOptions.h"
#include "generator/SetFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Put(std::string& out, std::string_view key, std::string_view value, bool first = false) {
    out += first ? "{\"" : ",\"";
    out += key;
    out += "\":";
    quorvash::PutJsonString([&out](auto piece) { out += piece; }, value);
}

int Usage() {
    std::fputs("usage: full_names_reference --sets DIR [--set NAME] --kind K --gender G SEED\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string sets;
    std::string setName;
    std::optional<quorvash::TNameKind> kind;
    std::optional<quorvash::TGender> gender;
    std::optional<std::uint32_t> seed;
    for (int at = 1; at < argc; ++at) {
        const std::string_view arg = argv[at];
        const bool valued = at + 1 < argc;
        if (arg == "--sets" && valued) {
            sets = argv[++at];
        } else if (arg == "--set" && valued) {
            setName = argv[++at];
        } else if (arg == "--kind" && valued) {
            kind = quorvash::NameKindOfWord(argv[++at]);
        } else if (arg == "--gender" && valued) {
            gender = quorvash::GenderOfWord(argv[++at]);
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string_view::npos) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[at], nullptr, 10));
        } else {
            return Usage();
        }
    }
    if (!kind || !gender || !seed || sets.empty()) {
        return Usage();
    }
    try {
        const quorvash::TElementSet set =
            setName.empty() ? quorvash::BuiltInSet() : quorvash::OpenSet(setName, {sets});
        for (const quorvash::TNameEntry& entry :
             quorvash::GenerateBatch(set, *seed, {*kind, *gender})) {
            std::string out;
            Put(out, "name", quorvash::ShownName(entry), true);
            Put(out, "meaning", quorvash::ShownMeaning(entry));
            Put(out, "script", quorvash::ShownScript(entry));
            out += ",\"pattern\":" + std::to_string(entry.Pattern);
            Put(out, "given", entry.NameText);
            Put(out, "house", entry.HouseText);
            Put(out, "house_meaning", entry.HouseMeaningText);
            Put(out, "house_gloss", entry.GlossText);
            Put(out, "gender",
                *kind == quorvash::TNameKind::House || *gender == quorvash::TGender::Any
                    ? std::string_view()
                    : quorvash::GenderWord(*gender));
            std::printf("%s}\n", out.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "full_names_reference: %s\n", e.what());
        return 2;
    }
    return 0;
}
