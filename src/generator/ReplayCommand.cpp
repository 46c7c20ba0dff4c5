// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/ReplayCommand.h"

#include "generator/TerminalText.h"
#include "generator/Utf8.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace quorvash {

namespace {

// The length of the printable character at text[at] (printable ASCII or a visible UTF-8
// character), 0 for a byte that must be written by printf.
std::size_t PrintableAt(std::string_view text, std::size_t at) {
    // Taken as unsigned: where plain char is signed, a byte from 0x80 up would be negative, pass
    // for ASCII and fail the range test below, so no UTF-8 character would count as printable.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
        return byte >= 0x20 && byte < 0x7F ? 1 : 0;
    }
    std::uint32_t value = 0;
    const std::size_t end = Utf8SequenceEnd(text, at, value);
    return end == std::string_view::npos || IsHiddenCharacter(value) ? 0 : end - at;
}

} // namespace

std::string TimeOfDay(std::uint32_t ms) {
    std::array<char, 32> text{};
    // For example, 3'723'004 gives 01:02:03.004. Hours are not wrapped at 24, so a value of a day
    // or more prints hours past 23.
    std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%03u", ms / 3'600'000, ms / 60'000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text.data();
}

std::optional<std::string> ShellWord(std::string_view bytes) {
    // The bytes no shell treats specially anywhere in a word.
    static constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:,+=@%-";
    if (bytes.empty()) {
        // Without the quotes an empty word would vanish from the command line, and an option
        // before it would take the next word as its argument.
        return "''";
    }
    if (bytes.find_first_not_of(kPlain) == std::string_view::npos) {
        return std::string(bytes);
    }
    // The last run would end in this line break with no byte after it to protect it, and the
    // substitution would drop it.
    if (bytes.back() == '\n') {
        return std::nullopt;
    }
    std::string word;
    bool quoted = false; // a single-quoted part is open
    // Quoted parts and printf parts stand side by side without a space, so the shell joins them
    // into one word: the bytes a, space, b, 0x01 become 'a b'"$(printf '\001')".
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = PrintableAt(bytes, at); length > 0) {
            if (!quoted) {
                word += '\'';
                quoted = true;
            }
            if (bytes[at] == '\'') {
                // Nothing can be escaped inside single quotes, so this closes the part, adds an
                // escaped quote and opens the next part; `quoted` stays true. it's becomes
                // 'it'\''s'.
                word += "'\\''";
            } else {
                word.append(bytes.substr(at, length));
            }
            at += length;
            continue;
        }
        if (quoted) {
            word += '\'';
            quoted = false;
        }
        word += "\"$(printf '";
        bool lineBreakLast = false;
        // A line break pulls the next byte into the run even when it is printable: a, line break,
        // b becomes 'a'"$(printf '\012\142')". There is such a byte, since a last line break was
        // refused above.
        while (at < bytes.size() && (lineBreakLast || PrintableAt(bytes, at) == 0)) {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            std::array<char, 8> octal{};
            // Three digits even for small values, so that a digit written next cannot be read as
            // part of this escape.
            std::snprintf(octal.data(), octal.size(), "\\%03o", static_cast<unsigned>(byte));
            word += octal.data();
            lineBreakLast = byte == '\n';
        }
        word += "')\"";
    }
    if (quoted) {
        word += '\'';
    }
    return word;
}

std::string ReplayCommand(std::uint32_t ms, std::string_view setArgument, TNameOptions options,
                          bool plain, const TBatchOptions& batch) {
    std::string command = "quorvash-names --at " + TimeOfDay(ms);
    if (batch.Count != TBatchOptions().Count) {
        command += " --count " + std::to_string(batch.Count);
    }
    if (options.Kind != TNameKind::Given) {
        command += " --kind ";
        command += NameKindWord(options.Kind);
    }
    if (options.Gender != TGender::Any) {
        command += " --gender ";
        command += GenderWord(options.Gender);
    }
    if (plain) {
        command += " --plain";
    }
    if (batch.NoRepeatedParts) {
        command += " --no-repeat-parts";
    }
    // Paths, other people's bytes: each one word, or all of them through `sh -c`.
    std::vector<std::pair<std::string_view, std::string_view>> paths;
    if (!setArgument.empty()) {
        paths.emplace_back("--set", setArgument);
    }
    if (!batch.UsedNames.empty()) {
        paths.emplace_back("--exclude", batch.UsedNames);
    }
    std::string words;
    for (const auto& [option, path] : paths) {
        const std::optional<std::string> word = ShellWord(path);
        if (!word) {
            // Words already built go too: empty words with paths present are the sign below that
            // the paths must go through `sh -c`.
            words.clear();
            break;
        }
        words += ' ';
        words += option;
        words += ' ';
        words += *word;
    }
    if (!words.empty() || paths.empty()) {
        return command + words;
    }
    std::string inner;
    std::string outer;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        inner += ' ';
        inner += paths[i].first;
        // Stands in single quotes in the outer command, so the inner shell expands it: `%.` strips
        // the one dot added below.
        inner += " \"${" + std::to_string(i + 1) + "%.}\"";
        outer += ' ';
        // With the dot added, no path ends in a line break, so ShellWord has a value here. The
        // path x, line break goes out as 'x'"$(printf '\012\056')".
        outer += *ShellWord(std::string(paths[i].second) + '.');
    }
    // The second `sh` fills $0, which makes the first path $1.
    return "sh -c '" + command + inner + "' sh" + outer;
}

} // namespace quorvash
