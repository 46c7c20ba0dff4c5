// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// `quorvash --set FILE|NAME`: which set the window's Generate uses, chosen before any window
// exists so that a set that cannot be used stops the program with one line.

#include <optional>
#include <string>
#include <vector>

namespace quorvash {

// The argument of --set (also --set=VALUE), if given. Throws TSetError when --set has no value
// or is given twice. Every other argument is left to the toolkit.
std::optional<std::string> SetArgument(int argc, const char* const* argv);

// Where the window looks for a set NAME: the desktop's data folders (QStandardPaths,
// GenericDataLocation) each with quorvash/sets, then the build tree's sets when run from it.
std::vector<std::string> WindowSetFolders();

// Reads the set --set names, if any, and makes it the current set. Throws TSetError.
void ChooseSetFromArguments(int argc, const char* const* argv);

} // namespace quorvash
