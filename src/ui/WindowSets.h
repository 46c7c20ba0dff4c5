// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// `quorvash --set FILE|NAME`: which set the window's Generate uses, chosen before any window
// exists so that a set that cannot be used stops the program with one line.

#include <optional>
#include <string>

namespace quorvash {

// The argument of --set (also --set=VALUE), if given. Throws TSetError when --set has no value
// or is given twice. Every other argument is left to the toolkit.
std::optional<std::string> SetArgument(int argc, const char* const* argv);

// Reads the set --set names, if any, looked up in SetFolders() as by quorvash-names, and makes
// it the current set. Throws TSetError.
void ChooseSetFromArguments(int argc, const char* const* argv);

// The set the window composes from. Argument is what `quorvash-names --set` takes to compose
// from the same set (its NAME where the tool finds this file by it, else the file's absolute
// path); both are empty for the built-in set.
struct TWindowSet {
    std::string Argument;
    std::string Path;
};
const TWindowSet& WindowSet();

// Opens a set NAME (looked up in SetFolders(), as by quorvash-names) or FILE and makes it the
// current set. Throws TSetError, and the set in use stays.
void ChooseWindowSet(const std::string& fileOrName);

} // namespace quorvash
