// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// What quorvash-names prints: the names, the element tables and the installed sets, in each
// of its formats, into the output buffer.

#include "generator/ElementSet.h"
#include "generator/SetFiles.h"
#include "tools/FastTables.h"
#include "tools/NamesOptions.h"
#include "tools/OutputBuffer.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace quorvash::tools {

// --unique or --exclude found too few names within the bounded search; the names printed so
// far stand (flushed before this is thrown), the message says how far it got.
class TSearchExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// options.Count names from options.Seed (the clock when unset) over the laid-out tables, with
// --meaning, --unique and --exclude applied. With --kind or --gender, `tables` are the rows a
// given name draws from (TFastTables::GivenFrom) and `house` a house's
// (TFastTables::HouseFrom; kinds full and house). With the filters of NameFilters.h too, each
// leaving out the names that fail it. `states`, when given, gets the source's state before
// the draws of each printed name (a std::uint32_t in native byte order), for --say to
// compose them again.
void WriteNames(TOutputBuffer& out, const TNamesOptions& options, const TFastTables& tables,
                const TFastTables* house = nullptr, std::FILE* states = nullptr);

// --elements: the set's tables (laid out as `tables`), those rows whose meaning holds
// options.Meaning.
void WriteElements(TOutputBuffer& out, const TNamesOptions& options, const TElementSet& set,
                   const TFastTables& tables);

// --list-sets: one set a line.
void WriteSets(TOutputBuffer& out, TFormat format, const std::vector<TSetInfo>& sets);

} // namespace quorvash::tools
