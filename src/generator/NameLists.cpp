// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/NameLists.h"

#include "generator/CaseFold.h"
#include "generator/JsonText.h"

#include <stdexcept>

namespace quorvash {

namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The JSON string that starts at text[at] (the opening quote), decoded; `at` ends past it.
std::string JsonString(std::string_view text, std::size_t& at) {
    std::string value;
    if (!ReadJsonString(text, at, value).empty()) {
        throw std::invalid_argument("the \"name\" string is not valid JSON");
    }
    return value;
}

// Calls `each(line, key)` for every line of `list`, the line with its line break; `key` is
// empty for a line that names nothing. The byte-order mark goes to `each` as a line of its own
// without a key.
template <class Each> void ForEachLine(std::string_view list, Each each) {
    if (list.starts_with(kByteOrderMark)) {
        each(list.substr(0, kByteOrderMark.size()), std::string());
        list.remove_prefix(kByteOrderMark.size());
    }
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::size_t size = end == std::string_view::npos ? list.size() : end + 1;
        const std::string_view line = list.substr(0, size);
        list.remove_prefix(size);
        std::string key;
        try {
            const std::string name = ListedName(
                line.substr(0, end == std::string_view::npos ? line.size() : line.size() - 1));
            key = name.empty() ? std::string() : ListedKey(name);
        } catch (const std::invalid_argument&) {
            // Not a name: --exclude refuses such a file, the window leaves the line alone.
        }
        each(line, key);
    }
}

} // namespace

std::string ListedName(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    line = Trimmed(line);
    if (line.empty()) {
        return {};
    }
    if (line.front() == '{') { // a json line: its first member must be "name"
        std::size_t at = line.find_first_not_of(" \t", 1);
        if (at == std::string_view::npos || line[at] != '"' || JsonString(line, at) != "name") {
            throw std::invalid_argument("a JSON line whose first member is not \"name\"");
        }
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos || line[at] != ':') {
            throw std::invalid_argument("a JSON line whose first member is not \"name\"");
        }
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string_view::npos || line[at] != '"') {
            throw std::invalid_argument("a JSON line whose \"name\" is not a string");
        }
        return JsonString(line, at);
    }
    if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
        return std::string(Trimmed(line.substr(0, tab))); // tsv
    }
    // text: the name, padded, then two spaces and the meanings; a name holds at most single
    // spaces, so a plain list's line is the name whole.
    return std::string(line.substr(0, line.find("  ")));
}

std::string ListLine(std::string_view name) {
    try {
        if (ListedName(name) == name) {
            return std::string(name);
        }
    } catch (const std::invalid_argument&) {
        // Read as a JSON line that names nothing: written as one that does.
    }
    std::string line = "{\"name\":";
    PutJsonString([&line](auto part) { line += part; }, name);
    return line + '}';
}

std::string ListedKey(std::string_view name) {
    return FoldCase(name);
}

std::vector<std::string> ListedKeys(std::string_view list) {
    std::vector<std::string> keys;
    ForEachLine(list, [&](std::string_view, std::string key) {
        if (!key.empty()) {
            keys.push_back(std::move(key));
        }
    });
    return keys;
}

bool ListHolds(std::string_view list, std::string_view key) {
    bool holds = false;
    ForEachLine(list, [&](std::string_view, const std::string& line) {
        holds = holds || (!line.empty() && line == key);
    });
    return holds;
}

std::string WithoutListed(std::string_view list, std::string_view key) {
    std::string kept;
    kept.reserve(list.size());
    ForEachLine(list, [&](std::string_view line, const std::string& lineKey) {
        if (lineKey.empty() || lineKey != key) {
            kept += line;
        }
    });
    return kept;
}

} // namespace quorvash
