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

} // namespace quorvash
