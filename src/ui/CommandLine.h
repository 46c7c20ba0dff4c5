// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// `quorvash`'s command line, read before the application object exists, so that --help,
// --version and a mistyped option answer at once, with or without a display. Qt's own options
// (-platform, -display, -style and the rest) are known here and left to the application object.

#include "generator/NameOptions.h"

#include <optional>
#include <string>

namespace quorvash {

enum class TStartAction { Run, Help, Version, Refuse };

struct TCommandLine {
    TStartAction Action = TStartAction::Run;
    std::string Problem; // Refuse: what is wrong, naming the argument as given
    // The value of --set (also --set=VALUE) byte for byte, if given; SetProblem says instead
    // why it cannot be used (no value, given twice), as a set's problem is told.
    std::optional<std::string> Set;
    std::string SetProblem;
    // --kind and --gender as given; the defaults without them.
    TNameOptions Options;
};

// Reads the arguments after the program name: Refuse for an unknown option, a missing value or
// a stray argument, a --kind or --gender value it does not know or either given twice; the
// window's one reading of --set.
TCommandLine ReadCommandLine(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

} // namespace quorvash
