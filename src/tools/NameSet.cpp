// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/NameSet.h"

#include "generator/CaseFold.h"
#include "generator/NameLists.h"
#include "generator/TerminalText.h"
#include "tools/NamesOptions.h"

#include <cstdint>
#include <cstring>

namespace quorvash::tools {

namespace {

// Keeps names in one byte arena, indexed by an open-addressing table. Insert turns a name into its
// key, hashes it and lets Find probe from the hash's home slot to the matching record or the first
// empty slot, where a new record is entered. Contains does the same walk, with a copy-free path
// for ASCII names in a folding set. Grow doubles the table once it is more than half full, and
// Find needs those empty slots to end its probe. ReadNameFile feeds a file's names into a set.
constexpr std::uint64_t kTagBits = 16;
constexpr std::uint64_t kTagMask = (std::uint64_t{1} << kTagBits) - 1;

// FNV-1a with a final mix: names are short, and the table uses both low and high bits.
std::uint64_t Hash(std::string_view s) {
    // Contains repeats these constants and steps for ASCII names. The two must give the same hash,
    // or a stored name would be looked for in the wrong slots.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : s) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    return h;
}

// Whether `folded` (already folded) is the ASCII `name` folded.
bool FoldedEquals(std::string_view folded, std::string_view name) {
    if (folded.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (static_cast<unsigned char>(folded[i]) != (b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b)) {
            return false;
        }
    }
    return true;
}

} // namespace

TNameSet::TNameSet(bool foldCase) : slots_(1024, 0), foldCase_(foldCase) {}

// In a folding set the result is a view of folded_, good until the next call that folds. Even
// const calls may write that buffer, so calls on one set must not overlap.
std::string_view TNameSet::Key(std::string_view name) const {
    if (!foldCase_) {
        return name;
    }
    // ASCII names, nearly all of them, folded in place of the full table's walk.
    folded_.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            // AppendFolded adds to what is there, so the half-folded ASCII start is dropped and
            // the whole name folded again.
            folded_.clear();
            AppendFolded(folded_, name);
            return folded_;
        }
        folded_[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folded_;
}

// The view points into the arena, so an Insert that makes the arena move ends its life.
std::string_view TNameSet::At(std::uint64_t offset) const {
    std::uint32_t length = 0;
    // Records lie back to back at odd offsets too, so the length is copied out rather than read
    // through a pointer.
    std::memcpy(&length, arena_.data() + offset, sizeof length);
    return {arena_.data() + offset + sizeof length, length};
}

std::size_t TNameSet::Find(std::string_view name, std::uint64_t hash) const {
    // The table starts at 1024 slots and doubles, so its size is a power of two and the mask wraps
    // an index.
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = hash & kTagMask;
    for (std::size_t i = (hash >> kTagBits) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0 || ((slot & kTagMask) == tag && At((slot >> kTagBits) - 1) == name)) {
            return i;
        }
    }
}

bool TNameSet::Contains(std::string_view name) const {
    if (foldCase_) {
        // An ASCII name, nearly every one: hashed and compared as folded without a copy.
        std::uint64_t h = 0xcbf29ce484222325u;
        bool ascii = true;
        for (const char c : name) {
            const auto b = static_cast<unsigned char>(c);
            ascii = ascii && b < 0x80;
            h = (h ^ (b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b)) * 0x100000001b3u;
        }
        if (ascii) {
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdu;
            h ^= h >> 33;
            const std::size_t mask = slots_.size() - 1;
            const std::uint64_t tag = h & kTagMask;
            for (std::size_t i = (h >> kTagBits) & mask;; i = (i + 1) & mask) {
                const std::uint64_t slot = slots_[i];
                if (slot == 0) {
                    return false;
                }
                if ((slot & kTagMask) == tag && FoldedEquals(At((slot >> kTagBits) - 1), name)) {
                    return true;
                }
            }
        }
    }
    // Names with a byte of 0x80 or more come here too; the hash begun above is dropped for them.
    name = Key(name);
    return slots_[Find(name, Hash(name))] != 0;
}

bool TNameSet::Insert(std::string_view name) {
    name = Key(name);
    const std::uint64_t hash = Hash(name);
    const std::size_t i = Find(name, hash);
    if (slots_[i] != 0) {
        return false;
    }
    const std::uint64_t offset = arena_.size();
    const auto length = static_cast<std::uint32_t>(name.size());
    arena_.resize(arena_.size() + sizeof length + name.size());
    std::memcpy(arena_.data() + offset, &length, sizeof length);
    std::memcpy(arena_.data() + offset + sizeof length, name.data(), name.size());
    // The offset is stored plus one, so the record at offset 0 is not taken for an empty slot:
    // with tag 0x1234 it gives 0x11234.
    slots_[i] = ((offset + 1) << kTagBits) | (hash & kTagMask);
    // The 513th name in 1024 slots makes 1026 and doubles the table to 2048.
    if (++size_ * 2 > slots_.size()) {
        Grow();
    }
    return true;
}

void TNameSet::Grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot != 0) {
            // A slot keeps just 16 bits of the hash, too few to place it in a larger table, so the
            // hash is made again from the stored key.
            const std::uint64_t hash = Hash(At((slot >> kTagBits) - 1));
            std::size_t i = (hash >> kTagBits) & mask;
            while (slots_[i] != 0) {
                i = (i + 1) & mask;
            }
            slots_[i] = slot;
        }
    }
}

std::string FirstField(std::string_view line) {
    return ListedName(line);
}

void ReadNameFile(const std::string& path, TNameSet& names) {
    try {
        ReadNameList(path, [&](std::string_view name) { names.Insert(name); });
    } catch (const TNameListError& e) {
        throw TUsageError("quorvash-names: --exclude " + QuotedForTerminal(path, '\'') + ": " +
                          e.what());
    }
}

} // namespace quorvash::tools
