// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/ElementSet.h"

#include "generator/ElementTables.h"

#include <memory>
#include <utility>

namespace quorvash {

namespace {

struct TChosenSet {
    TElementSet Set;
    TSetOrigin Origin;
};

// Empty while the built-in set is in use.
std::unique_ptr<TChosenSet>& CurrentSetSlot() {
    static std::unique_ptr<TChosenSet> current;
    return current;
}

} // namespace

const TElementSet& BuiltInSet() {
    static const TElementSet set = [] {
        TElementSet s;
        s.Name = std::string(kBuiltInSetName);
        s.Title = std::string(kBuiltInSetTitle);
        s.Prefixes.reserve(kPrefixTable.size());
        for (const TPrefixRow& row : kPrefixTable) {
            s.Prefixes.push_back({std::string(row.Spelling), std::string(row.Meaning), row.Tags,
                                  std::string(row.Say)});
        }
        s.Suffixes.reserve(kSuffixTable.size());
        for (const TSuffixRow& row : kSuffixTable) {
            TSetSuffix suffix;
            suffix.Spellings.assign(row.Spellings.begin(), row.Spellings.begin() + row.Count);
            suffix.Meaning = std::string(row.Meaning);
            suffix.Tags = row.Tags;
            if (!row.Says[0].empty()) {
                suffix.Says.assign(row.Says.begin(), row.Says.begin() + row.Count);
            }
            s.Suffixes.push_back(std::move(suffix));
        }
        for (const TPrefixRow& row : kHousePrefixTable) {
            s.HousePrefixes.push_back({std::string(row.Spelling), std::string(row.Meaning),
                                       row.Tags, std::string(row.Say)});
        }
        for (const TSuffixRow& row : kHouseSuffixTable) {
            TSetSuffix suffix;
            suffix.Spellings.assign(row.Spellings.begin(), row.Spellings.begin() + row.Count);
            suffix.Meaning = std::string(row.Meaning);
            suffix.Tags = row.Tags;
            if (!row.Says[0].empty()) {
                suffix.Says.assign(row.Says.begin(), row.Says.begin() + row.Count);
            }
            s.HouseSuffixes.push_back(std::move(suffix));
        }
        s.HouseElements = kBuiltInHouseElements;
        return s;
    }();
    return set;
}

void SetCurrentSet(TElementSet set, TSetOrigin origin) {
    CurrentSetSlot() = std::make_unique<TChosenSet>(TChosenSet{std::move(set), std::move(origin)});
}

void UseBuiltInSet() {
    CurrentSetSlot().reset();
}

const TElementSet& CurrentSet() {
    const auto& current = CurrentSetSlot();
    return current ? current->Set : BuiltInSet();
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
