// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// --format csv's fields (RFC 4180) and --format foundry's HTML text: one writing of each, for
// the names and for their pronunciations.

#include <string>
#include <string_view>

namespace quorvash::tools {

// Whether a spreadsheet could take the field for a formula: its first character after any
// apostrophes is one of = + - @, a tab or a carriage return. Such a field is written with one
// apostrophe more in front, so a spreadsheet shows it as text; reading back, a field that
// starts with an apostrophe followed by more apostrophes and one of those characters loses
// its first apostrophe. The apostrophes counted in make the change reversible: a name that
// really starts with "'-" is written "''-".
inline bool CsvNeedsApostrophe(std::string_view field) {
    const std::size_t first = field.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(field[first]) != std::string_view::npos;
}

// Writes `field` as one CSV field: in double quotes, with each quote doubled, when it holds a
// comma, a quote, a carriage return or a line feed; the formula apostrophe as above. `put`
// takes a char and a std::string_view, as for PutJsonString.
template <class Put> void PutCsvField(Put&& put, std::string_view field) {
    const bool quoted = field.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) {
        put('"');
    }
    if (CsvNeedsApostrophe(field)) {
        put('\'');
    }
    if (!quoted) {
        put(field);
        return;
    }
    for (std::size_t at = 0;;) {
        const std::size_t quote = field.find('"', at);
        put(field.substr(at, quote == std::string_view::npos ? quote : quote + 1 - at));
        if (quote == std::string_view::npos) {
            break;
        }
        put('"');
        at = quote + 1;
    }
    put('"');
}

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Text as HTML shows it: & < > " and ' as entities, so a name is never taken for markup.
inline void AppendHtmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace quorvash::tools
