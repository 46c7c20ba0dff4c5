// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Lists of names, such as used.txt, read the one way quorvash-names --exclude and the window's
// Mark as Used both read them.
namespace quorvash {

// The name one line of a list gives: the first field of a line quorvash-names wrote in text,
// tsv or json, or a plain list's whole line, trimmed of spaces and tabs (a CR ending it left
// out); empty for a blank line. Throws std::invalid_argument with the reason for a line that
// starts a JSON object without a "name" string.
std::string ListedName(std::string_view line);

// The line (without its line break) a list holds `name` as, one ListedName reads back as that
// name: the name itself, or, where that would read otherwise (a name starting with "{"), a JSON
// line of it alone. `name` holds no line break, tab or two spaces running.
std::string ListLine(std::string_view name);

// The key a name is listed under: FoldCase of it, so names that differ only in case match.
std::string ListedKey(std::string_view name);

// The keys of every name a list (a file's bytes, a leading byte-order mark accepted) holds, in
// order; blank lines and lines that name nothing (a JSON line without "name") give none.
std::vector<std::string> ListedKeys(std::string_view list);

// Whether one of the list's lines gives a name under `key`.
bool ListHolds(std::string_view list, std::string_view key);

// The list without the lines whose name is listed under `key`: every other byte as it was, the
// byte-order mark, blank lines and lines that name nothing included.
std::string WithoutListed(std::string_view list, std::string_view key);

} // namespace quorvash
