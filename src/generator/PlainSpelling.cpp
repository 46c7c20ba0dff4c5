// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/PlainSpelling.h"

#include "generator/LetterCase.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace quorvash {

namespace {

bool IsHyphenOrApostrophe(std::uint32_t c) {
    return c == '-' || c == '\'' || c == 0x2010 || c == 0x2011 || c == 0x2019 || c == 0x2BC;
}

// What belongs to the character before it: combining marks and the joiners.
bool Attaches(std::uint32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x483 && c <= 0x489) ||
           (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200C ||
           c == 0x200D;
}

constexpr std::uint32_t kNotUtf8 = 0xFFFFFFFF;

// The code point at text[at] and the end of its bytes; a byte that is not UTF-8 is kNotUtf8
// and ends after itself.
std::size_t Next(std::string_view text, std::size_t at, std::uint32_t& c) {
    const std::size_t end = Utf8SequenceEnd(text, at, c);
    if (end == std::string_view::npos) {
        c = kNotUtf8;
        return at + 1;
    }
    return end;
}

// Builds one word character by character: the case mapped, then kept unless it is the third
// of a run.
class TWordWriter {
public:
    explicit TWordWriter(std::string& out) : out_(out) {}

    void StartWord() {
        first_ = true;
        runKey_.clear();
        run_ = 0;
    }

    // A new character: its base code point (or a byte that is not UTF-8).
    void Base(std::uint32_t c, char raw) {
        EndCharacter();
        std::uint32_t mapped = c;
        if (c != kNotUtf8) {
            mapped = first_ ? UpperOf(c) : LowerOf(c);
        }
        first_ = false;
        character_.clear();
        key_.clear();
        if (c == kNotUtf8) {
            character_ += raw;
            key_ += raw;
        } else {
            AppendUtf8(character_, mapped);
            AppendUtf8(key_, LowerOf(mapped));
        }
        open_ = true;
    }

    // A mark or joiner: part of the character before it, as it is.
    void Attach(std::uint32_t c) {
        if (!open_) { // a word that starts with one: a character of its own, without case
            const bool first = first_;
            Base(c, 0);
            first_ = first;
            return;
        }
        AppendUtf8(character_, c);
        AppendUtf8(key_, c);
    }

    void EndWord() { EndCharacter(); }

private:
    void EndCharacter() {
        if (!open_) {
            return;
        }
        open_ = false;
        if (key_ == runKey_) {
            ++run_;
        } else {
            runKey_ = key_;
            run_ = 1;
        }
        if (run_ <= 2) {
            out_ += character_;
        }
    }

    std::string& out_;
    bool first_ = true;
    bool open_ = false;
    std::string character_; // the character being built, as it goes out
    std::string key_;       // the same in lower case, to compare
    std::string runKey_;    // the character of the run so far
    int run_ = 0;
};

// Writes the words of `name` (parted by spaces) to `out`, one space between two:
// word(at, textStart) writes the word starting at name[at] from out[textStart] on and gives where
// it ends. A word that leaves nothing (hyphens and apostrophes alone) goes with its space.
template <class Word> void ForEachWord(std::string_view name, std::string& out, Word word) {
    std::size_t at = 0;
    while (at < name.size()) {
        if (name[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t wordStart = out.size();
        if (!out.empty()) {
            out += ' ';
        }
        const std::size_t textStart = out.size();
        at = word(at, textStart);
        if (out.size() == textStart) {
            out.resize(wordStart);
        }
    }
}

// The same rule for a name of ASCII alone, as the bundled sets' are, without the general
// path's strings for each character.
std::string AsciiPlainSpelling(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    };
    ForEachWord(name, out, [&](std::size_t at, std::size_t textStart) {
        char last = 0;
        int run = 0;
        for (; at < name.size() && name[at] != ' '; ++at) {
            const char c = name[at];
            if (c == '-' || c == '\'') {
                continue;
            }
            const char key = lower(c);
            run = key == last ? run + 1 : 1;
            last = key;
            if (run > 2) {
                continue;
            }
            out += out.size() == textStart && key >= 'a' && key <= 'z'
                       ? static_cast<char>(key - 0x20)
                       : key;
        }
        return at;
    });
    return out;
}

} // namespace

std::string PlainSpelling(std::string_view name) {
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return AsciiPlainSpelling(name);
    }
    std::string out;
    out.reserve(name.size());
    TWordWriter writer(out);
    ForEachWord(name, out, [&](std::size_t at, std::size_t) {
        writer.StartWord();
        while (at < name.size() && name[at] != ' ') {
            std::uint32_t c = 0;
            const char raw = name[at];
            at = Next(name, at, c);
            if (c != kNotUtf8 && IsHyphenOrApostrophe(c)) {
                continue;
            }
            if (c != kNotUtf8 && Attaches(c)) {
                writer.Attach(c);
            } else {
                writer.Base(c, raw);
            }
        }
        writer.EndWord();
        return at;
    });
    return out;
}

} // namespace quorvash
