// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// `quorvash`'s command line, read before the application object exists, so that --help,
// --version and a mistyped option answer at once, with or without a display. Qt's own options
// (-platform, -display, -style and the rest) are known here and left to the application object.

#include <string>

namespace quorvash {

enum class TStartAction { Run, Help, Version, Refuse };

struct TCommandLine {
    TStartAction Action = TStartAction::Run;
    std::string Problem; // Refuse: what is wrong, naming the argument as given
};

// Reads the arguments after the program name: Refuse for an unknown option, a missing value or
// a stray argument. The value of --set is SetArgument's to read and check (WindowSets.h).
TCommandLine ReadCommandLine(int argc, const char* const* argv);

// The --help text.
std::string UsageText();

} // namespace quorvash
