// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// How a name is said: each element's espeak-ng phoneme codes (a set's `say`), the stress the
// program adds, and a respelling for people ("ROO-uh-lar").
//
// The stress rule: in each word of a name, primary stress on the first vowel of its first
// element that has a vowel, secondary stress on the first vowel of every later element. A
// hyphen goes between two elements only where their codes would otherwise run together into
// another code (t and S would read as tS).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {

struct TPhonemeCode {
    std::string_view Code;
    bool Vowel;
};

// The codes a say may use: espeak-ng's English mnemonics (PhonemeCodes.inc says how the list
// was made).
std::span<const TPhonemeCode> EnglishPhonemeCodes();

// Reads one say ("lA:r") into its codes the way espeak-ng reads phoneme input, longest code
// first, appending them to `codes`. Returns the first stretch that is no English code (a code
// of another language, or no code at all), or an empty view when every code is one.
std::string_view SplitSay(std::string_view say, std::vector<std::string_view>& codes);

// A name's pronunciation: espeak-ng phoneme input with the stress ("r'u:@l,A:r", words
// separated by spaces) and its respelling.
struct TSpoken {
    std::string Phonemes;
    std::string Respelling;
};

// Builds a name's pronunciation element by element, left to right.
class TSpeechBuilder {
public:
    void Clear() { words_.clear(); }
    // The next element starts a new word (a space in the name).
    void NewWord() { words_.emplace_back(); }
    // One element's say, as a set holds it (valid codes: SplitSay found no unknown stretch).
    void Element(std::string_view say);
    [[nodiscard]] std::string Phonemes() const;
    [[nodiscard]] TSpoken Finish() const;

private:
    std::vector<std::vector<std::vector<std::string_view>>> words_; // word, element, codes
};

// The respelling of phoneme input as Phonemes() writes it: each word's syllables joined by
// hyphens (a consonant between two vowels starts the second syllable, of two or more the
// first closes the syllable before), the syllable with primary stress in capitals, words
// separated by spaces. "r'u:@l,A:r" gives "ROO-uh-lar".
std::string Respell(std::string_view phonemes);

} // namespace quorvash
