// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The page's module as Node runs it: web_batches [--set NAME] SEED... prints each seed's batch
// as the page receives it, one JSON array a line, through the same binding calls the page
// makes. Bundled sets are read from ./sets, as the page reads them.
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
    for (; at < argc; ++at) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(argv[at], &end, 10);
        if (*argv[at] == '\0' || *end != '\0') {
            std::fprintf(stderr, "web_batches: not a seed: %s\n", argv[at]);
            return 2;
        }
        std::printf("%s\n", quorvash_batch(static_cast<std::uint32_t>(seed)));
    }
    return 0;
}
