// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The pronunciations of the list's generated names, worked out only when one is asked for (a
// Say Name, or a Generate that shows its names' respelling): a Generate keeps its set, options
// and seed, and a name is said from the same draws again.

#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameOptions.h"
#include "generator/SpokenNames.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorvash::ui {

// The draws of one kind of name over a set, which they keep alive, and whether every row they
// may take has a say.
class TSayDraws {
public:
    TSayDraws(std::shared_ptr<const TElementSet> set, TNameOptions options);

    [[nodiscard]] const std::shared_ptr<const TElementSet>& Set() const { return set_; }
    [[nodiscard]] const TNameDraws& Draws() const { return draws_; }
    [[nodiscard]] bool Says() const { return says_; }
    // Whether these are the draws of `options` over `set`.
    [[nodiscard]] bool Of(const TElementSet* set, TNameOptions options) const;

private:
    std::shared_ptr<const TElementSet> set_;
    TNameDraws draws_;
    bool says_;
};

// The says of the names one Generate composed, in turn from its seed, each worked out the first
// time it or a later one is asked for; or the says of one name found already.
class TSpokenNames {
public:
    TSpokenNames(std::shared_ptr<const TElementSet> set, TNameOptions options, std::uint32_t seed);
    // The same, its draws made already.
    TSpokenNames(std::shared_ptr<const TSayDraws> draws, std::uint32_t seed);
    // One name's says; none: the name is not said.
    explicit TSpokenNames(std::optional<TNameSays> said);

    // Whether its names are said at all: every row their draws may take has a say.
    [[nodiscard]] bool CanSay() const;
    // The says of the index'th name (0 for one name found already), valid until the next
    // call; null where CanSay is false.
    [[nodiscard]] const TNameSays* Says(std::size_t index) const;

private:
    const TSayDraws& Draws() const;

    std::shared_ptr<const TElementSet> set_;
    TNameOptions options_;
    bool replays_; // false: said_ holds the one name there is, or nothing
    mutable std::shared_ptr<const TSayDraws> draws_;
    mutable std::uint32_t next_; // the source state the next name's draws start from
    mutable std::vector<TNameSays> said_;
};

} // namespace quorvash::ui
