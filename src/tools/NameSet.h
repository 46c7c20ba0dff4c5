// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/NameLists.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash::tools {

// A set of names for --unique and --exclude: the names' bytes back to back in one arena and an
// open-addressing table of 8-byte slots (arena offset and a few hash bits), so a million names
// cost tens of megabytes, not a node allocation each. Names are compared byte by byte, or,
// made with `foldCase` (the --exclude list), after FoldCase: "fio-luth" then holds "Fio-luth".
class TNameSet {
public:
    explicit TNameSet(bool foldCase = false);

    // Adds `name`; false when it was there already.
    bool Insert(std::string_view name);
    [[nodiscard]] bool Contains(std::string_view name) const;
    [[nodiscard]] std::size_t Size() const { return size_; }

private:
    [[nodiscard]] std::size_t Find(std::string_view name, std::uint64_t hash) const; // slot index
    [[nodiscard]] std::string_view At(std::uint64_t offset) const;
    void Grow();
    [[nodiscard]] std::string_view Key(std::string_view name) const;

    std::vector<char> arena_;          // per name: its length as 4 bytes, then its bytes
    std::vector<std::uint64_t> slots_; // 0: empty; else (offset + 1) << 16 | hash tag
    std::size_t size_ = 0;
    bool foldCase_ = false;
    mutable std::string folded_; // the last key folded
};

// One exclude file's names into `names`, as ReadNameList (generator/NameLists.h) reads them.
// Throws TUsageError, one line naming the file and the reason.
void ReadNameFile(const std::string& path, TNameSet& names);

// The first field of one line as --exclude reads it: ListedName (generator/NameLists.h), the
// reading the window's Mark as Used and Skip Used Names share.
std::string FirstField(std::string_view line);

} // namespace quorvash::tools
