// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Name sets: reading and checking a set file of the largest size (10,000 rows a table, 16
// outcomes on some rows) from disk and from memory, and composing a name from the built-in
// tables beside the same tables as a loaded set; given names, full names and houses through
// the name draws of a kind and gender, in names a second.
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"
#include "generator/SetParser.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace quorvash;

// 10,000 prefixes and 10,000 suffixes, their outcomes cycling from 1 to 16; about 3 MB.
std::string LargestSetText() {
    std::string text = "# name: The largest set\n";
    for (std::size_t r = 0; r < kMaxSetRows; ++r) {
        text += "prefix\t" + std::to_string(r) + "\tKa" + std::to_string(r) + "\t(Meaning " +
                std::to_string(r) + ")\n";
    }
    for (std::size_t r = 0; r < kMaxSetRows; ++r) {
        text += "suffix\t" + std::to_string(r) + "\t";
        for (std::size_t i = 0; i <= r % kMaxSetOutcomes; ++i) {
            text += (i > 0 ? " -ra" : "-ra") + std::to_string(i);
        }
        text += "\t(Other meaning " + std::to_string(r) + ")\n";
    }
    return text;
}

const std::string& LargestSetFile() {
    static const std::string path = [] {
        std::string p = "/tmp/quorvash-bench-largest-" + std::to_string(::getpid()) + ".tsv";
        std::ofstream(p, std::ios::binary) << LargestSetText();
        return p;
    }();
    return path;
}

void BM_LoadLargestSet(benchmark::State& state) {
    const std::string& path = LargestSetFile();
    for (auto _ : state) {
        TElementSet set = LoadElementSet(path);
        benchmark::DoNotOptimize(set);
    }
    state.SetLabel("10,000 + 10,000 rows from a file");
}
BENCHMARK(BM_LoadLargestSet)->Unit(benchmark::kMillisecond);

void BM_ParseLargestSet(benchmark::State& state) {
    const std::string text = LargestSetText();
    for (auto _ : state) {
        TElementSet set = ParseElementSet(text, "largest.tsv");
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargestSet)->Unit(benchmark::kMillisecond);

// The same rows as a spreadsheet saves them with "quote all text cells": a first row naming the
// columns, and the table, spellings and meaning of every row in double quotes.
std::string QuotedLargestSetText() {
    std::string text = "\"table\"\t\"row\"\t\"spellings\"\t\"meaning\"\n";
    const std::string plain = LargestSetText();
    for (std::size_t at = plain.find('\n') + 1; at < plain.size();) {
        const std::size_t end = plain.find('\n', at);
        const std::string_view line(plain.data() + at, end - at);
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = line.find('\t', t1 + 1);
        const std::size_t t3 = line.find('\t', t2 + 1);
        text += "\"" + std::string(line.substr(0, t1)) + "\"\t" +
                std::string(line.substr(t1 + 1, t2 - t1 - 1)) + "\t\"" +
                std::string(line.substr(t2 + 1, t3 - t2 - 1)) + "\"\t\"" +
                std::string(line.substr(t3 + 1)) + "\"\n";
        at = end + 1;
    }
    return text;
}

void BM_ParseLargestSetQuoted(benchmark::State& state) {
    const std::string text = QuotedLargestSetText();
    for (auto _ : state) {
        TElementSet set = ParseElementSet(text, "largest.tsv");
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel("every text cell quoted, header row");
}
BENCHMARK(BM_ParseLargestSetQuoted)->Unit(benchmark::kMillisecond);

void BM_ComposeBuiltInTables(benchmark::State& state) {
    TRandomSource source;
    TNameEntry entry;
    for (auto _ : state) {
        ComposeName(source, entry);
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_ComposeBuiltInTables);

void BM_ComposeBuiltInAsSet(benchmark::State& state) {
    TRandomSource source;
    TNameEntry entry;
    const TElementSet& set = BuiltInSet();
    for (auto _ : state) {
        ComposeName(source, set, entry);
        benchmark::DoNotOptimize(entry);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeBuiltInAsSet);

// One entry of a kind and gender over the built-in set, the eligible rows worked out once:
// the given-name path (kind given, any gender: the draws of ComposeName over the set), for a
// gender, a full name and a house alone.
void ComposeWithDraws(benchmark::State& state, TNameOptions options) {
    const TNameDraws draws(BuiltInSet(), options);
    TRandomSource source;
    TNameEntry entry;
    for (auto _ : state) {
        draws.Compose(source, entry);
        benchmark::DoNotOptimize(entry);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ComposeGivenAny(benchmark::State& state) {
    ComposeWithDraws(state, {TNameKind::Given, TGender::Any});
}
BENCHMARK(BM_ComposeGivenAny);

void BM_ComposeGivenFeminine(benchmark::State& state) {
    ComposeWithDraws(state, {TNameKind::Given, TGender::Feminine});
}
BENCHMARK(BM_ComposeGivenFeminine);

void BM_ComposeFullName(benchmark::State& state) {
    ComposeWithDraws(state, {TNameKind::Full, TGender::Feminine});
}
BENCHMARK(BM_ComposeFullName);

void BM_ComposeHouse(benchmark::State& state) {
    ComposeWithDraws(state, {TNameKind::House, TGender::Any});
}
BENCHMARK(BM_ComposeHouse);

// The eligible rows worked out for every batch, as a batch of its own options does.
void BM_GenerateFullBatch(benchmark::State& state) {
    const TElementSet& set = BuiltInSet();
    for (auto _ : state) {
        TNameBatch batch = GenerateBatch(set, 12'345'678u, {TNameKind::Full, TGender::Masculine});
        benchmark::DoNotOptimize(batch);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBatchSize));
}
BENCHMARK(BM_GenerateFullBatch);

void BM_GenerateBatchCurrentSet(benchmark::State& state) {
    RandomSource().SetClock([] { return 12'345'678u; });
    for (auto _ : state) {
        TNameBatch batch = GenerateBatch();
        benchmark::DoNotOptimize(batch);
    }
    RandomSource().SetClock({});
}
BENCHMARK(BM_GenerateBatchCurrentSet);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(LargestSetFile().c_str());
    return 0;
}
