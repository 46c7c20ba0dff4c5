// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// --say, --speak, --wav and --voice: the names as WriteNames prints them, each with its
// pronunciation, spoken or written to a WAV file by the espeak-ng program (a child process
// given an argument vector; its library is never linked).

#include "generator/ElementSet.h"
#include "tools/NamesOptions.h"
#include "tools/OutputBuffer.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvash::tools {

// espeak-ng is missing, failed, or a WAV file cannot be made; the message is the whole line.
class TSpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TUsageError unless espeak-ng has the voice (as `espeak-ng --voices` lists it, by
// language, name or file).
void CheckVoice(const std::string& voice);

// `printed` holds WriteNames' output for the options (the same seed): one line a name, and
// `states` the source's state before each one's draws (WriteNames' `states`). Writes each line with
// its pronunciation added and speaks or records it as the options ask. Throws TSetError when the
// set lacks a say the names need.
void WriteSpokenNames(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                      std::FILE* printed, std::FILE* states);

} // namespace quorvash::tools
