// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// `quorvash --set FILE|NAME`: which set the window's Generate uses, chosen before any window
// exists so that a set that cannot be used stops the program with one line.

#include "generator/ElementSet.h"
#include "generator/NameOptions.h"

#include <optional>
#include <string>

namespace quorvash {

// The argument of --set (also --set=VALUE), if given, as ReadCommandLine reads it. Throws
// TSetError when --set has no value or is given twice.
std::optional<std::string> SetArgument(int argc, const char* const* argv);

// Reads the set --set names, if any, looked up in SetFolders() as by quorvash-names, and makes
// it the current set. Throws TSetError.
void ChooseSetFromArguments(int argc, const char* const* argv);

struct TCommandLine;

// What the window starts with from its command line (ReadCommandLine): the set of --set, then
// the options of --kind and --gender. Throws TSetError.
void ChooseFromCommandLine(const TCommandLine& line);

// Where the set the window composes from was read: the current set's origin (ElementSet.h),
// Argument being its NAME where the tool finds this file by it, else the file's absolute path.
using TWindowSet = TSetOrigin;
const TWindowSet& WindowSet();

// Opens a set NAME (looked up in SetFolders(), as by quorvash-names) or FILE and makes it the
// current set. Throws TSetError, and the set in use stays.
void ChooseWindowSet(const std::string& fileOrName);

// The kind of name and the gender the window's next Generate composes: given names for any
// gender until chosen otherwise.
TNameOptions WindowOptions();

// Makes `options` the window's, once the current set can compose them. Throws TSetError (as
// TNameDraws, FullNames.h), and the options in use stay.
void ChooseWindowOptions(TNameOptions options);

} // namespace quorvash
