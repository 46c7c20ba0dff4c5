// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/ReplayCommand.h"

#include "generator/TerminalText.h"
#include "generator/Utf8.h"

#include <array>
#include <cstdio>

namespace quorvash {

namespace {

// The length of the printable character at text[at] (printable ASCII or a visible UTF-8
// character), 0 for a byte that must be written by printf.
std::size_t PrintableAt(std::string_view text, std::size_t at) {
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
    std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%03u", ms / 3'600'000, ms / 60'000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text.data();
}

std::optional<std::string> ShellWord(std::string_view bytes) {
    // The bytes no shell treats specially anywhere in a word.
    static constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:,+=@%-";
    if (bytes.empty()) {
        return "''";
    }
    if (bytes.find_first_not_of(kPlain) == std::string_view::npos) {
        return std::string(bytes);
    }
    if (bytes.back() == '\n') {
        return std::nullopt;
    }
    std::string word;
    bool quoted = false; // a single-quoted part is open
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = PrintableAt(bytes, at); length > 0) {
            if (!quoted) {
                word += '\'';
                quoted = true;
            }
            if (bytes[at] == '\'') {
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
        while (at < bytes.size() && (lineBreakLast || PrintableAt(bytes, at) == 0)) {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            std::array<char, 8> octal{};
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
                          bool plain) {
    std::string command = "quorvash-names --at " + TimeOfDay(ms);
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
    if (setArgument.empty()) {
        return command;
    }
    if (const std::optional<std::string> word = ShellWord(setArgument)) {
        return command + " --set " + *word;
    }
    return "sh -c '" + command + " --set \"${1%.}\"' sh " +
           *ShellWord(std::string(setArgument) + '.');
}

} // namespace quorvash
