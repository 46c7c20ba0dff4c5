// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// A batch of the window's Generate with its options (BatchOptions.h): the names
// `quorvash-names --count N --exclude FILE --no-repeat-parts` prints for the same seed. A name
// left out is drawn past as the tool's --exclude draws past one: the next name is drawn from
// the same source, and the search gives up where the tool's does.

#include "generator/FullNames.h"
#include "generator/NameLists.h"
#include "generator/PlainSpelling.h"
#include "generator/RandomSource.h"
#include "generator/RepeatedParts.h"
#include "generator/SearchLimits.h"

#include <cstdint>
#include <stdexcept>

namespace quorvash {

// A search that found only `Found` names: after `Drawn` draws past used names in all
// (SearchLimit), or, `InARow`, after `Drawn` names with a repeated part in a row
// (kMissesInARow).
class TBatchSearchExhausted : public std::runtime_error {
public:
    TBatchSearchExhausted(std::uint64_t found, std::uint64_t drawn, bool inARow)
        : std::runtime_error("the names ran out"), Found(found), Drawn(drawn), InARow(inARow) {}
    std::uint64_t Found;
    std::uint64_t Drawn;
    bool InARow;
};

// What a batch leaves out: the names of a used-names list, a full name whose given name is
// listed too, as --exclude does (in the plain spelling, as --plain --exclude compares them,
// when the batch shows it); names in which one row gives two elements.
struct TBatchFilters {
    const TUsedNames* Used = nullptr;
    bool NoRepeatedParts = false;
    bool Plain = false;
};

// Whether `entry` is used: its whole name is listed, or, for a full name, its given name.
inline bool IsUsedName(const TUsedNames& used, const TNameEntry& entry, bool plain) {
    const bool full = entry.Kind == TNameKind::Full;
    if (plain) {
        return used.Contains(PlainSpelling(ShownName(entry))) ||
               (full && used.Contains(PlainSpelling(entry.NameText)));
    }
    return used.Contains(ShownName(entry)) || (full && used.Contains(entry.NameText));
}

// `count` names of the options from `source` as it stands, present(entry, first, before) for
// each as soon as it is composed, `before` the source's state before its draws. A name with a
// repeated part is drawn past as the tool's name filters draw past one, a used name as its
// --exclude does, each search bounded as there. Throws TBatchSearchExhausted when the
// filters leave too few names.
template <class Present>
void DrawBatch(const TNameDraws& draws, TRandomSource& source, std::uint32_t count,
               const TBatchFilters& filters, Present&& present) {
    const std::uint64_t limit = SearchLimit(count);
    TNameEntry entry;
    TFirstElement first;
    TDrawnParts parts;
    std::uint64_t drawn = 0;
    std::uint64_t missed = 0;
    for (std::uint32_t made = 0; made < count;) {
        const std::uint32_t before = source.State();
        if (filters.NoRepeatedParts) {
            parts.Clear();
            draws.Compose(source, entry, first, parts);
            if (parts.Repeats()) {
                if (++missed >= kMissesInARow) {
                    throw TBatchSearchExhausted(made, missed, true);
                }
                continue;
            }
            missed = 0;
        } else {
            draws.Compose(source, entry, first);
        }
        if (filters.Used != nullptr) {
            ++drawn;
            if (IsUsedName(*filters.Used, entry, filters.Plain)) {
                if (drawn >= limit) {
                    throw TBatchSearchExhausted(made, drawn, false);
                }
                continue;
            }
        }
        present(static_cast<const TNameEntry&>(entry), static_cast<const TFirstElement&>(first),
                before);
        ++made;
    }
}

} // namespace quorvash
