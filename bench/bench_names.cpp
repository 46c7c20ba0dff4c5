// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Name composition: ComposeName into a reused TNameEntry, into a fresh one, into the tool's
// fixed buffers, and whole batches. Baseline from the same run: the draws alone that a name
// makes, without any text. Run with --benchmark_repetitions for medians.
#include "generator/NameComposer.h"
#include "tools/FastEntry.h"
#include "tools/FastTables.h"

#include <benchmark/benchmark.h>

using namespace quorvash;

namespace {

// The draws of an average name (pattern, then 1.2 prefixes and 1.9 suffixes with outcomes)
// without building any text: the floor under every composer below.
void BM_DrawsOnlyBaseline(benchmark::State& state) {
    TRandomSource source;
    source.SetState(0);
    std::uint32_t sink = 0;
    for (auto _ : state) {
        sink += source.Draw(10);
        sink += source.Draw(100);
        sink += source.Draw(100);
        sink += source.Draw(3);
        sink += source.Draw(100);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawsOnlyBaseline);

void BM_ComposeNameReused(benchmark::State& state) {
    TRandomSource source;
    source.SetState(0);
    TNameEntry entry;
    for (auto _ : state) {
        ComposeName(source, entry);
        benchmark::DoNotOptimize(entry.NameText.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeNameReused);

// The process-wide source and a new entry per name, as the window's Generate uses it.
void BM_ComposeNameFresh(benchmark::State& state) {
    RandomSource().SetState(0);
    for (auto _ : state) {
        TNameEntry entry = ComposeName();
        benchmark::DoNotOptimize(entry.NameText.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeNameFresh);

[[gnu::flatten]] void ComposeInto(TRandomSource& source, const tools::TFastView& tables,
                                  tools::TFastEntry& entry) {
    tools::ComposeFast(source, tables, entry);
}

// quorvash-names' path: the same draws over its own tables, into fixed buffers fed by block
// moves.
void BM_ComposeNameFastEntry(benchmark::State& state) {
    const tools::TFastTables tables = tools::TFastTables::BuiltIn();
    const tools::TFastView view = tables.View();
    TRandomSource source;
    source.SetState(0);
    tools::TFastEntry entry;
    for (auto _ : state) {
        ComposeInto(source, view, entry);
        benchmark::DoNotOptimize(entry.NameText.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeNameFastEntry);

// One Generate press: reseed from the clock seam, five names.
void BM_GenerateBatch(benchmark::State& state) {
    RandomSource().SetClock([] { return 12'345'678u; });
    for (auto _ : state) {
        TNameBatch batch = GenerateBatch();
        benchmark::DoNotOptimize(batch[4].NameText.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatchSize));
    RandomSource().SetClock({});
}
BENCHMARK(BM_GenerateBatch);

// The same with the real system clock read once per batch.
void BM_GenerateBatchSystemClock(benchmark::State& state) {
    for (auto _ : state) {
        TNameBatch batch = GenerateBatch();
        benchmark::DoNotOptimize(batch[4].NameText.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatchSize));
}
BENCHMARK(BM_GenerateBatchSystemClock);

} // namespace

BENCHMARK_MAIN();
