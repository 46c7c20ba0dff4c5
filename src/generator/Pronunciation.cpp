// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/Pronunciation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace quorvash {

namespace {

#include "generator/PhonemeCodes.inc"

// Every code, English or not, by its first byte: the longest first, an English code before
// another of the same length, so that the first that starts a text is the longest there.
struct TCodeIndex {
    struct TEntry {
        std::string_view Code;
        bool English;
        bool Vowel;
    };
    std::array<std::vector<TEntry>, 256> ByFirst;

    TCodeIndex() {
        const auto add = [&](std::string_view code, bool english, bool vowel) {
            if (!code.empty()) {
                ByFirst[static_cast<unsigned char>(code.front())].push_back({code, english, vowel});
            }
        };
        for (const TPhonemeCode& code : kEnglishCodes) {
            add(code.Code, true, code.Vowel);
        }
        for (const std::string_view code : kOtherEspeakCodes) {
            add(code, false, false);
        }
        for (auto& entries : ByFirst) {
            std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
                return a.Code.size() > b.Code.size();
            });
        }
    }
};

const TCodeIndex& Codes() {
    static const TCodeIndex index;
    return index;
}

// Whether `text` starts with `code`: codes are a few bytes, too short for memcmp to pay.
bool StartsWith(std::string_view text, std::string_view code) {
    if (code.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (text[i] != code[i]) {
            return false;
        }
    }
    return true;
}

// The longest code, English or not, at the start of `text`; null when none is.
const TCodeIndex::TEntry* LongestEntryAt(std::string_view text) {
    if (text.empty()) {
        return nullptr;
    }
    for (const TCodeIndex::TEntry& entry : Codes().ByFirst[static_cast<unsigned char>(text[0])]) {
        if (StartsWith(text, entry.Code)) {
            return &entry;
        }
    }
    return nullptr;
}

// The longest code, English or not, at the start of `text`; empty when none is.
std::string_view LongestCodeAt(std::string_view text, bool& english) {
    const TCodeIndex::TEntry* entry = LongestEntryAt(text);
    english = entry != nullptr && entry->English;
    return entry != nullptr ? entry->Code : std::string_view();
}

bool IsVowel(std::string_view code) {
    if (code.empty()) {
        return false;
    }
    const auto& entries = Codes().ByFirst[static_cast<unsigned char>(code[0])];
    return std::any_of(entries.begin(), entries.end(), [&](const TCodeIndex::TEntry& entry) {
        return entry.English && entry.Vowel && entry.Code.size() == code.size() &&
               StartsWith(code, entry.Code);
    });
}

// One respelling: the codes it stands for, its letters, and its letters after a consonant in
// the same syllable where they differ ("eye" alone, "y" in "ky").
struct TRespelling {
    std::array<std::string_view, 2> Codes;
    std::string_view Text;
    std::string_view AfterConsonant;
};

// The one table from phonemes to a respelling. Pairs come first: a vowel with the r after it in
// the same syllable reads as one sound.
constexpr std::array<TRespelling, 81> kRespellings{{
    {{"A:", "r"}, "ar", ""},      {{"O:", "r"}, "or", ""},      {{"0", "r"}, "or", ""},
    {{"3:", "r"}, "ur", ""},      {{"e@", "r"}, "air", ""},     {{"i@", "r"}, "eer", ""},
    {{"U@", "r"}, "oor", ""},     {{"O@", "r"}, "or", ""},      {{"o@", "r"}, "or", ""},
    {{"A@", "r"}, "ar", ""},      {{"0", ""}, "o", ""},         {{"3", ""}, "er", ""},
    {{"3:", ""}, "ur", ""},       {{"@", ""}, "uh", ""},        {{"@#", ""}, "uh", ""},
    {{"@2", ""}, "uh", ""},       {{"@L", ""}, "ul", ""},       {{"A:", ""}, "ah", ""},
    {{"A@", ""}, "ar", ""},       {{"A~", ""}, "ahn", ""},      {{"E", ""}, "e", ""},
    {{"I", ""}, "i", ""},         {{"I#", ""}, "i", ""},        {{"I2", ""}, "i", ""},
    {{"IR", ""}, "eer", ""},      {{"O", ""}, "aw", ""},        {{"O2", ""}, "o", ""},
    {{"O:", ""}, "aw", ""},       {{"O@", ""}, "or", ""},       {{"OI", ""}, "oy", ""},
    {{"O~", ""}, "awn", ""},      {{"U", ""}, "uu", ""},        {{"U@", ""}, "oor", ""},
    {{"V", ""}, "u", ""},         {{"VR", ""}, "ur", ""},       {{"a", ""}, "a", ""},
    {{"a#", ""}, "a", ""},        {{"aa", ""}, "a", ""},        {{"aI", ""}, "eye", "y"},
    {{"aI3", ""}, "eyer", "yer"}, {{"aI@", ""}, "eyuh", "yuh"}, {{"aU", ""}, "ow", ""},
    {{"aU@", ""}, "ower", ""},    {{"e:", ""}, "ay", ""},       {{"e@", ""}, "air", ""},
    {{"eI", ""}, "ay", ""},       {{"i", ""}, "ee", ""},        {{"i:", ""}, "ee", ""},
    {{"i@", ""}, "eer", ""},      {{"i@3", ""}, "eer", ""},     {{"o:", ""}, "oh", ""},
    {{"o@", ""}, "or", ""},       {{"oU", ""}, "oh", ""},       {{"u:", ""}, "oo", ""},
    {{"?", ""}, "", ""},          {{"D", ""}, "dh", ""},        {{"N", ""}, "ng", ""},
    {{"S", ""}, "sh", ""},        {{"T", ""}, "th", ""},        {{"Z", ""}, "zh", ""},
    {{"b", ""}, "b", ""},         {{"d", ""}, "d", ""},         {{"dZ", ""}, "j", ""},
    {{"dz", ""}, "dz", ""},       {{"f", ""}, "f", ""},         {{"g", ""}, "g", ""},
    {{"h", ""}, "h", ""},         {{"j", ""}, "y", ""},         {{"k", ""}, "k", ""},
    {{"l", ""}, "l", ""},         {{"m", ""}, "m", ""},         {{"n", ""}, "n", ""},
    {{"p", ""}, "p", ""},         {{"r", ""}, "r", ""},         {{"s", ""}, "s", ""},
    {{"t", ""}, "t", ""},         {{"tS", ""}, "ch", ""},       {{"ts", ""}, "ts", ""},
    {{"v", ""}, "v", ""},         {{"w", ""}, "w", ""},         {{"z", ""}, "z", ""},
}};
// The respellings whose first code starts as `code` does, in the table's order.
const std::vector<const TRespelling*>& RespellingsStarting(std::string_view code) {
    static const auto index = [] {
        std::array<std::vector<const TRespelling*>, 256> byFirst;
        for (const TRespelling& r : kRespellings) {
            byFirst[static_cast<unsigned char>(r.Codes[0].front())].push_back(&r);
        }
        return byFirst;
    }();
    static const std::vector<const TRespelling*> none;
    return code.empty() ? none : index[static_cast<unsigned char>(code.front())];
}

// Appends the respelling of one syllable's codes.
void RespellSyllable(std::span<const std::string_view> codes, bool stressed, std::string& out) {
    const std::size_t from = out.size();
    bool consonantBefore = false;
    for (std::size_t i = 0; i < codes.size();) {
        const TRespelling* found = nullptr;
        for (const TRespelling* r : RespellingsStarting(codes[i])) {
            const bool pair = !r->Codes[1].empty();
            if (codes[i] == r->Codes[0] &&
                (!pair || (i + 1 < codes.size() && codes[i + 1] == r->Codes[1]))) {
                found = r;
                break;
            }
        }
        if (found == nullptr) {
            ++i;
            continue;
        }
        const bool after = consonantBefore && !found->AfterConsonant.empty();
        out += after ? found->AfterConsonant : found->Text;
        consonantBefore = !IsVowel(codes[i]);
        i += found->Codes[1].empty() ? 1 : 2;
    }
    if (stressed) {
        for (std::size_t i = from; i < out.size(); ++i) {
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
        }
    }
}

// Whether `c` can come before `next` (and `after` after that) at the start of a syllable.
bool Onset(std::string_view c, std::string_view next, std::string_view after) {
    const auto in = [](std::string_view code, std::initializer_list<std::string_view> list) {
        return std::find(list.begin(), list.end(), code) != list.end();
    };
    if (after.empty()) {
        return (in(c, {"p", "b", "t", "d", "k", "g", "f", "v", "T", "S"}) &&
                in(next, {"r", "l", "w", "j"})) ||
               (c == "s" && in(next, {"p", "t", "k", "m", "n", "l", "w"}));
    }
    return c == "s" && in(next, {"p", "t", "k"}) && in(after, {"r", "l", "w", "j"});
}

void RespellWord(std::string_view word, std::string& out) {
    // Kept from word to word: a name's respelling then asks for no memory of its own.
    thread_local std::vector<std::string_view> codes;
    thread_local std::vector<char> stress; // per code: '\'', ',' or 0
    thread_local std::vector<std::size_t> vowels;
    thread_local std::vector<std::size_t> starts;
    codes.clear();
    stress.clear();
    vowels.clear();
    starts.assign(1, 0);
    char pending = '\0';
    for (std::size_t at = 0; at < word.size();) {
        if (word[at] == '\'' || word[at] == ',') {
            pending = word[at++];
            continue;
        }
        // The hyphen between elements: each side read on its own.
        const std::size_t hyphen = std::min(word.find('-', at), word.size());
        if (hyphen == at) {
            ++at;
            continue;
        }
        const TCodeIndex::TEntry* entry = LongestEntryAt(word.substr(at, hyphen - at));
        if (entry == nullptr || !entry->English) {
            at += entry == nullptr ? 1 : entry->Code.size(); // a separator, or nothing said
            continue;
        }
        if (entry->Vowel) {
            vowels.push_back(codes.size());
        }
        codes.push_back(entry->Code);
        stress.push_back(entry->Vowel ? pending : '\0');
        pending = entry->Vowel ? '\0' : pending;
        at += entry->Code.size();
    }
    // Where each syllable starts.
    for (std::size_t v = 0; v + 1 < vowels.size(); ++v) {
        // The next syllable begins with the longest run of the consonants between that can
        // begin an English word ("r", "tr", "sk", "str"); the rest close the syllable before.
        const std::size_t first = vowels[v] + 1;
        std::size_t start = vowels[v + 1];
        if (start > first) {
            --start;
        }
        while (start > first && Onset(codes[start - 1], codes[start],
                                      start + 1 < vowels[v + 1] ? codes[start + 1] : "")) {
            --start;
        }
        starts.push_back(start);
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : codes.size();
        const std::span<const std::string_view> syllable(codes.data() + starts[s],
                                                         codes.data() + end);
        const bool stressed = s < vowels.size() && stress[vowels[s]] == '\'';
        if (s > 0) {
            out += '-';
        }
        RespellSyllable(syllable, stressed, out);
    }
}

} // namespace

std::span<const TPhonemeCode> EnglishPhonemeCodes() {
    return kEnglishCodes;
}

std::string_view SplitSay(std::string_view say, std::vector<std::string_view>& codes) {
    for (std::size_t at = 0; at < say.size();) {
        bool english = false;
        const std::string_view code = LongestCodeAt(say.substr(at), english);
        if (!english) {
            // The unknown stretch runs to where an English code starts again.
            std::size_t end = at + std::max<std::size_t>(code.size(), 1);
            for (; end < say.size(); ++end) {
                bool next = false;
                if (!LongestCodeAt(say.substr(end), next).empty() && next) {
                    break;
                }
            }
            return say.substr(at, end - at);
        }
        codes.push_back(code);
        at += code.size();
    }
    return {};
}

void TSpeechBuilder::Element(std::string_view say) {
    if (words_.empty()) {
        words_.emplace_back();
    }
    std::vector<std::string_view> codes;
    SplitSay(say, codes);
    words_.back().push_back(std::move(codes));
}

std::string TSpeechBuilder::Phonemes() const {
    std::string out;
    for (const auto& word : words_) {
        if (!out.empty()) {
            out += ' ';
        }
        bool stressed = false;
        std::string_view last;
        for (const auto& element : word) {
            // A stress mark keeps two vowels apart; nothing but a hyphen keeps consonants apart.
            if (!last.empty() && !element.empty() && !IsVowel(element.front())) {
                std::string joined(last);
                for (const std::string_view code : element) {
                    joined += code;
                }
                bool english = false;
                if (LongestCodeAt(joined, english).size() > last.size()) {
                    out += '-';
                }
            }
            bool marked = false;
            for (const std::string_view code : element) {
                if (!marked && IsVowel(code)) {
                    out += stressed ? ',' : '\'';
                    marked = stressed = true;
                }
                out += code;
            }
            if (!element.empty()) {
                last = element.back();
            }
        }
    }
    return out;
}

TSpoken TSpeechBuilder::Finish() const {
    TSpoken spoken{Phonemes(), {}};
    spoken.Respelling = Respell(spoken.Phonemes);
    return spoken;
}

std::string Respell(std::string_view phonemes) {
    std::string out;
    for (std::size_t at = 0; at <= phonemes.size();) {
        const std::size_t space = std::min(phonemes.find(' ', at), phonemes.size());
        if (space > at) {
            if (!out.empty()) {
                out += ' ';
            }
            RespellWord(phonemes.substr(at, space - at), out);
        }
        at = space + 1;
    }
    return out;
}

} // namespace quorvash
