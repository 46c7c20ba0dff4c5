// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The plain spelling of a name, for a handout: "-hel'Ia -eiran-aerin" as "Helia Eiranaerin".

#include <string>
#include <string_view>

namespace quorvash {

// `name` (UTF-8) in the plain spelling, a pure function of its bytes:
// - the words are the runs between spaces (U+0020); each loses its hyphens and apostrophes
//   ("-", "'", U+2010 hyphen, U+2011 non-breaking hyphen, U+2019 right single quotation mark
//   and U+02BC modifier apostrophe); a word left empty is dropped, and the rest are joined by
//   single spaces, none leading or trailing;
// - the first character of each word is upper case and every other one lower case, for the
//   letters LetterCase knows (others as they are);
// - a character is a code point with the combining marks and joiners after it; no character
//   stands three times in a row within a word: a run of one character, compared in lower case,
//   keeps its first two ("Aaa" and "aa-a" give "Aa"). "é" and "e" with U+0301 are different
//   characters (nothing is normalised);
// - a byte that is not UTF-8 is a character of its own, and stays as it is.
// Never longer than `name`, in bytes or in characters.
std::string PlainSpelling(std::string_view name);

} // namespace quorvash
