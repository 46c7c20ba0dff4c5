// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/NameComposer.h"

namespace quorvash {

// Shares the process-wide source, so calls here and batch draws affect each other's results.
void table2(std::string& name, std::string& meaning) {
    table2(RandomSource(), name, meaning);
}

void table3(std::string& name, std::string& meaning) {
    table3(RandomSource(), name, meaning);
}

// Where the first element ends is noted only because the overload requires it, then dropped.
TNameEntry ComposeName() {
    TNameEntry entry;
    TFirstElement first;
    ComposeName(RandomSource(), CurrentSet(), entry, first);
    return entry;
}

// The callback runs kBatchSize times, so i stores at 0 to 4 and stays within the array.
TNameBatch GenerateBatch() {
    TNameBatch batch;
    std::size_t i = 0;
    GenerateBatch([&](const TNameEntry& entry) { batch[i++] = entry; });
    return batch;
}

} // namespace quorvash
