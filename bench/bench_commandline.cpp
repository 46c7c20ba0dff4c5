// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The window's command line, read before the application object exists: what it adds to a
// start, for no arguments and for a desktop action's with Qt options, beside only turning the
// same arguments into a QStringList (the floor).
#include "CommandLine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr std::array<const char*, 1> kBare{"quorvash"};
constexpr std::array<const char*, 6> kAction{"quorvash", "--set",  "dwarvish",
                                             "-style",   "fusion", "-reverse"};

template <std::size_t N>
void ArgumentsOnly(benchmark::State& state, const std::array<const char*, N>& argv) {
    for (auto _ : state) {
        QStringList arguments;
        for (const char* arg : argv) {
            arguments << QString::fromLocal8Bit(arg);
        }
        benchmark::DoNotOptimize(arguments);
    }
}

template <std::size_t N>
void Read(benchmark::State& state, const std::array<const char*, N>& argv) {
    for (auto _ : state) {
        quorvash::TCommandLine line = quorvash::ReadCommandLine(int(N), argv.data());
        benchmark::DoNotOptimize(line);
    }
}

void BM_FloorBare(benchmark::State& state) {
    ArgumentsOnly(state, kBare);
}
void BM_ReadBare(benchmark::State& state) {
    Read(state, kBare);
}
void BM_FloorAction(benchmark::State& state) {
    ArgumentsOnly(state, kAction);
}
void BM_ReadAction(benchmark::State& state) {
    Read(state, kAction);
}

} // namespace

BENCHMARK(BM_FloorBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorAction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAction)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
