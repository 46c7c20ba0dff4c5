// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ElementTables.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace quorvash::tools {

// Copies Bytes bytes in 16-byte moves: compilers turn one large fixed memcpy into `rep movs`,
// whose start-up cost is larger than the copy of a short name.
template <std::size_t Bytes> inline void CopyFixed(char* to, const char* from) {
    static_assert(Bytes % 16 == 0);
    for (std::size_t i = 0; i < Bytes; i += 16) {
        std::memcpy(to + i, from + i, 16);
    }
}

// Copies the first `size` bytes of a buffer of Capacity bytes with fixed-size moves, `to`
// having room for the whole buffer: a short block when it holds the text, else all of it.
template <std::size_t Short, std::size_t Capacity>
inline void CopyBlock(char* to, const char* from, std::size_t size) {
    constexpr std::size_t kShort = Short;
    if (size <= kShort) {
        CopyFixed<kShort>(to, from);
    } else {
        CopyFixed<Capacity>(to, from);
    }
}

// A fixed buffer for the text of one name. It is only ever fed element texts from the tables
// and single characters; since every element text may be over-read by kElementTextReadable
// bytes, each append is one fixed-size move with no length-dependent branch or library call.
class TElementText {
public:
    // Blocks that hold a whole name (at most 30 characters) and the meanings of five elements
    // (at most 85) with today's tables; longer texts take the slower whole-buffer path.
    static constexpr std::size_t kShortName = 32;
    static constexpr std::size_t kShortMeaning = 96;

    // Five elements of at most kElementTextReadable bytes, two separators, and the over-read.
    static constexpr std::size_t kCapacity = 256;
    static_assert(5 * kElementTextReadable + 2 + kElementTextReadable <= kCapacity);

    void clear() { size_ = 0; }

    TElementText& operator+=(std::string_view elementText) {
        static_assert(kElementTextReadable == 32);
        CopyFixed<kElementTextReadable>(data_ + size_, elementText.data());
        size_ += elementText.size();
        return *this;
    }
    TElementText& operator+=(char c) {
        data_[size_++] = c;
        return *this;
    }

    [[nodiscard]] const char* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }

private:
    friend void ScriptFormOf(const TElementText& name, TElementText& script);

    char data_[kCapacity] = {};
    std::size_t size_ = 0;
};

// The script form over whole fixed blocks: a loop of known length that compiles to a few
// vector operations, where a loop over the name's own length would end in a mispredicted jump.
inline void ScriptFormOf(const TElementText& name, TElementText& script) {
    constexpr std::size_t kShort = TElementText::kShortName;
    const auto convert = [&](auto bytes) {
        const char* from = name.data();
        char* to = script.data_;
        for (std::size_t i = 0; i < bytes; ++i) {
            const char c = from[i];
            to[i] = (c == '\'' || c == '-') ? ' ' : c;
        }
    };
    if (name.size() <= kShort) {
        convert(std::integral_constant<std::size_t, kShort>{});
    } else {
        convert(std::integral_constant<std::size_t, TElementText::kCapacity>{});
    }
    script.size_ = name.size();
}

// The same members as TNameEntry, for ComposeName, over fixed buffers.
struct TFastEntry {
    TElementText NameText;
    TElementText MeaningText;
    TElementText ScriptText;
    int Pattern = 0;
};

} // namespace quorvash::tools
