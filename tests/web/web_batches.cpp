// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The page's module as Node runs it: web_batches [--set NAME] [--kind K --gender G] SEED...
// prints each seed's batch as the page receives it, one JSON array a line, through the same
// binding calls the page makes (with a kind and gender, the call the page makes for them).
// Bundled sets are read from ./sets, as the page reads them.
#include "Binding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    int at = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--set") {
        const std::string problem = quorvash_use_bundled_set(argv[2]);
        if (!problem.empty()) {
            std::fprintf(stderr, "web_batches: %s\n", problem.c_str());
            return 2;
        }
        at = 3;
    }
    const char* kind = nullptr;
    const char* gender = nullptr;
    if (argc > at + 3 && std::string_view(argv[at]) == "--kind" &&
        std::string_view(argv[at + 2]) == "--gender") {
        kind = argv[at + 1];
        gender = argv[at + 3];
        at += 4;
    }
    for (; at < argc; ++at) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(argv[at], &end, 10);
        if (*argv[at] == '\0' || *end != '\0') {
            std::fprintf(stderr, "web_batches: not a seed: %s\n", argv[at]);
            return 2;
        }
        const auto state = static_cast<std::uint32_t>(seed);
        std::printf("%s\n", kind != nullptr ? quorvash_batch_of(state, kind, gender)
                                            : quorvash_batch(state));
    }
    return 0;
}
