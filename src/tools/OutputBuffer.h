// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "tools/FastEntry.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace quorvash::tools {

// The output cannot be written (a full disk, a closed descriptor); the message says why.
class TWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reader of a pipe has gone: not an error, the output just ends.
class TReaderGone : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "reader gone"; }
};

// Collects output in one large block and hands it to write(2) whenever the block fills, so a
// long run costs a few system calls per megabyte and holds the same memory however long it runs.
class TOutputBuffer {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;

    explicit TOutputBuffer(int fd) : fd_(fd), data_(new char[kCapacity]) {}

    // Makes room for `bytes` more bytes (at most kCapacity) for the unchecked appends below.
    void Reserve(std::size_t bytes) {
        if (kCapacity - used_ < bytes) {
            Flush();
        }
    }

    // Any length: a text larger than the block goes out in block-sized pieces.
    void Append(std::string_view s) {
        while (s.size() > kCapacity - used_) {
            const std::size_t room = kCapacity - used_;
            AppendUnchecked(s.substr(0, room));
            s.remove_prefix(room);
            Flush();
        }
        AppendUnchecked(s);
    }

    void AppendUnchecked(std::string_view s) {
        // An empty view may hold no pointer at all, which memcpy must not be given.
        if (!s.empty()) {
            std::memcpy(data_.get() + used_, s.data(), s.size());
            used_ += s.size();
        }
    }
    void AppendUnchecked(char c) { data_[used_++] = c; }

    // Appends a fixed buffer's text with block moves that may write past its end, up to
    // Text::kCapacity bytes: Reserve room for that.
    template <std::size_t Short, class Text> void AppendBlock(const Text& text) {
        CopyBlock<Short, Text::kCapacity>(data_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }

    // Writes everything collected; throws TWriteError or TReaderGone.
    void Flush();

private:
    int fd_;
    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
};

} // namespace quorvash::tools
