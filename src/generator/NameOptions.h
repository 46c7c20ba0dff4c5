// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// What kind of name to compose, and for which gender: the options the tool, the window and
// the page offer. The defaults give exactly the names there were before houses.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvash {

// A given name ("Rua-lar"), a full name (a given name and a house: "Rua-lar Eilvaen"), or a
// house alone ("Eilvaen").
enum class TNameKind : std::uint8_t { Given, Full, House };

// Which rows a given name draws from: all of them, or those tagged f (or m) and the untagged.
enum class TGender : std::uint8_t { Any, Feminine, Masculine };

struct TNameOptions {
    TNameKind Kind = TNameKind::Given;
    TGender Gender = TGender::Any;
};

// The words options are written with: "given", "full", "house"; "any", "f", "m".
std::string_view NameKindWord(TNameKind kind);
std::string_view GenderWord(TGender gender);
std::optional<TNameKind> NameKindOfWord(std::string_view word);
std::optional<TGender> GenderOfWord(std::string_view word);

} // namespace quorvash
