// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/SpokenMarks.h"

#include "generator/RandomSource.h"

#include <utility>

namespace quorvash::ui {

TSayDraws::TSayDraws(std::shared_ptr<const TElementSet> set, TNameOptions options)
    : set_(std::move(set)), draws_(*set_, options), says_(!FirstRowWithoutSay(draws_)) {}

bool TSayDraws::Of(const TElementSet* set, TNameOptions options) const {
    return set == set_.get() && options.Kind == draws_.Options().Kind &&
           options.Gender == draws_.Options().Gender;
}

TSpokenNames::TSpokenNames(std::shared_ptr<const TElementSet> set, TNameOptions options,
                           std::uint32_t seed)
    : set_(std::move(set)), options_(options), replays_(true), next_(seed) {}

TSpokenNames::TSpokenNames(std::shared_ptr<const TSayDraws> draws, std::uint32_t seed)
    : set_(draws->Set()), options_(draws->Draws().Options()), replays_(true),
      draws_(std::move(draws)), next_(seed) {}

TSpokenNames::TSpokenNames(std::optional<TNameSays> said) : replays_(false), next_(0) {
    if (said) {
        said_.push_back(std::move(*said));
    }
}

const TSayDraws& TSpokenNames::Draws() const {
    if (!draws_) {
        // The batch composed from these already, so they cannot fail now.
        draws_ = std::make_shared<const TSayDraws>(set_, options_);
    }
    return *draws_;
}

bool TSpokenNames::CanSay() const {
    return replays_ ? Draws().Says() : !said_.empty();
}

const TNameSays* TSpokenNames::Says(std::size_t index) const {
    if (!replays_) {
        return index < said_.size() ? &said_[index] : nullptr;
    }
    if (!CanSay()) {
        return nullptr;
    }
    // The names before it are drawn again in turn: each name's draws start where the last's
    // ended.
    TRandomSource replay;
    replay.SetState(next_);
    while (said_.size() <= index) {
        said_.push_back(SaysOf(Draws().Draws(), replay));
    }
    next_ = replay.State();
    return &said_[index];
}

} // namespace quorvash::ui
