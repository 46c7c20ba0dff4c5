// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/ElementSet.h"

#include "generator/ElementTables.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvash {

namespace {

struct TChosenSet {
    TElementSet Set;
    TSetOrigin Origin;
};

// Empty while the built-in set is in use. Shared, so that a set chosen away stays for those
// still holding it (SharedCurrentSet).
std::shared_ptr<TChosenSet>& CurrentSetSlot() {
    static std::shared_ptr<TChosenSet> current;
    return current;
}

} // namespace

namespace {

// The built-in tables' rows as set rows: a table of prefixes, and one of suffixes.
template <class Table> std::vector<TSetPrefix> PrefixesOf(const Table& table) {
    std::vector<TSetPrefix> rows;
    rows.reserve(table.size());
    for (const TPrefixRow& row : table) {
        rows.push_back(
            {std::string(row.Spelling), std::string(row.Meaning), row.Tags, std::string(row.Say)});
    }
    return rows;
}

template <class Table> std::vector<TSetSuffix> SuffixesOf(const Table& table) {
    std::vector<TSetSuffix> rows;
    rows.reserve(table.size());
    for (const TSuffixRow& row : table) {
        TSetSuffix suffix;
        suffix.Spellings.assign(row.Spellings.begin(), row.Spellings.begin() + row.Count);
        suffix.Meaning = std::string(row.Meaning);
        suffix.Tags = row.Tags;
        if (!row.Says[0].empty()) {
            suffix.Says.assign(row.Says.begin(), row.Says.begin() + row.Count);
        }
        rows.push_back(std::move(suffix));
    }
    return rows;
}

} // namespace

const TElementSet& BuiltInSet() {
    static const TElementSet set = [] {
        TElementSet s;
        s.Name = std::string(kBuiltInSetName);
        s.Title = std::string(kBuiltInSetTitle);
        s.Prefixes = PrefixesOf(kPrefixTable);
        s.Suffixes = SuffixesOf(kSuffixTable);
        s.HousePrefixes = PrefixesOf(kHousePrefixTable);
        s.HouseSuffixes = SuffixesOf(kHouseSuffixTable);
        s.HouseElements = kBuiltInHouseElements;
        return s;
    }();
    return set;
}

void SetCurrentSet(TElementSet set, TSetOrigin origin) {
    CurrentSetSlot() = std::make_shared<TChosenSet>(TChosenSet{std::move(set), std::move(origin)});
}

void UseBuiltInSet() {
    CurrentSetSlot().reset();
}

const TElementSet& CurrentSet() {
    const auto& current = CurrentSetSlot();
    return current ? current->Set : BuiltInSet();
}

std::shared_ptr<const TElementSet> SharedCurrentSet() {
    const auto& current = CurrentSetSlot();
    // The built-in set lives as long as the process: a pointer that owns nothing.
    return current ? std::shared_ptr<const TElementSet>(current, &current->Set)
                   : std::shared_ptr<const TElementSet>(std::shared_ptr<void>(), &BuiltInSet());
}

const TSetOrigin& CurrentSetOrigin() {
    static const TSetOrigin none;
    const auto& current = CurrentSetSlot();
    return current ? current->Origin : none;
}

bool CurrentSetIsBuiltIn() {
    return !CurrentSetSlot();
}

bool SameRows(const TElementSet& a, const TElementSet& b) {
    return a.Prefixes == b.Prefixes && a.Suffixes == b.Suffixes &&
           a.HousePrefixes == b.HousePrefixes && a.HouseSuffixes == b.HouseSuffixes &&
           a.HouseElements == b.HouseElements;
}

} // namespace quorvash
