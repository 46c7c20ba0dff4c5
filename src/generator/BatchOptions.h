// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// What a Generate of the window chooses beyond the kind and gender, each a quorvash-names
// option, so that a replay command carries them. The defaults are the batch of five there
// always was.

#include <cstdint>
#include <string>

namespace quorvash {

struct TBatchOptions {
    std::uint32_t Count = 5; // --count: the first five are the batch of five
    // --exclude: the used-names file whose names are drawn past, its path's bytes; empty for
    // none.
    std::string UsedNames;
    bool NoRepeatedParts = false; // --no-repeat-parts

    [[nodiscard]] bool IsDefault() const {
        return Count == 5 && UsedNames.empty() && !NoRepeatedParts;
    }
};

} // namespace quorvash
