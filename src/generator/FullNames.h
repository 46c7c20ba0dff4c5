// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Full names, houses and gender: the draws of one kind of name for one gender over a set.
//
// The draw over a table a filter narrows: the eligible rows are the table's rows that the
// options allow, in row order, and a draw is Draw(number of eligible rows) picking that
// eligible row; a suffix row of k >= 2 spellings then takes Draw(k) as always. Without a
// filter the eligible rows are the whole table, so a given name for any gender draws exactly
// what it always did.
//
// - A given name draws from the prefix and suffix tables, leaving out rows tagged house and,
//   for a gender, rows tagged only with the other one (a row tagged f and m suits both).
// - A house draws one house-prefix and HouseElements - 1 house-suffixes; a set without house
//   tables draws them from its prefix and suffix tables, leaving out rows tagged given. The
//   f and m tags play no part in a house.
// - A full name is the given name's draws, then the house's, from the one source: its given
//   name is the given name alone from the same source state.
//
// Everything here is a pure function of the set, the options and the source's state.

#include "generator/ElementSet.h"
#include "generator/EligibleRows.h"
#include "generator/NameComposer.h"
#include "generator/NameOptions.h"
#include "generator/NamePatterns.h"
#include "generator/RepeatedParts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvash {

// Whether some prefix or suffix row is tagged f or m: without one, a gender changes nothing.
bool HasGenderTags(const TElementSet& set);

// Appends one element's first meaning to a gloss: the text after the meaning's opening
// bracket up to its first ")", ",", "/" or ";", without spaces, hyphens and apostrophes, in
// lower case; "(Heal, healer)" adds "heal".
void AppendGlossWord(std::string& gloss, std::string_view meaning);

// Makes the spellings joined in `house` one word: every hyphen and apostrophe out, the first
// letter upper case and the other letters (A to Z) lower case. Letters past ASCII stay as
// they are.
void MakeHouseWord(std::string& house);

// A gloss's first letter upper case: "moonsong" becomes "Moonsong".
void CapitaliseGloss(std::string& gloss);

// The draws of one kind of name for one gender over a set, the eligible rows worked out once.
// The set must outlive it.
class TNameDraws {
public:
    // Throws TSetError, one line naming the set and the table, when a table the options draw
    // from has no eligible row: e.g. `wood-elvish: the suffix table has no row for a feminine
    // given name (one tagged f or untagged, and not house)`.
    TNameDraws(const TElementSet& set, TNameOptions options);

    [[nodiscard]] const TElementSet& Set() const { return *set_; }
    [[nodiscard]] TNameOptions Options() const { return options_; }
    [[nodiscard]] const TEligibleRows& GivenRows() const { return given_; }
    [[nodiscard]] const TEligibleRows& HouseRows() const { return house_; }

    // Composes one entry of the options' kind, reusing its buffers; `first` notes where the
    // given name's first element ends (nothing for a house alone).
    template <class Source>
    void Compose(Source& source, TNameEntry& entry, TFirstElement& first) const {
        ComposeOver(source, given_, house_, entry, first);
    }

    // The same, noting in `parts` every row the name and its house are drawn from
    // (RepeatedParts.h), after what it held: the draws are the same.
    template <class Source>
    void Compose(Source& source, TNameEntry& entry, TFirstElement& first,
                 TDrawnParts& parts) const {
        ComposeOver(source, TNotingRows(given_, parts), TNotingRows(house_, parts), entry, first);
    }

    template <class Source> void Compose(Source& source, TNameEntry& entry) const {
        TFirstElement first;
        Compose(source, entry, first);
    }

    // Only the house's draws, into the entry's house fields; for the kinds Full and House
    // (for Given no house rows are worked out).
    template <class Source> void ComposeHouse(Source& source, TNameEntry& entry) const {
        ComposeHouseOver(source, house_, entry);
    }

private:
    template <class Source, class GivenRows, class HouseRows>
    void ComposeOver(Source& source, const GivenRows& given, const HouseRows& house,
                     TNameEntry& entry, TFirstElement& first) const {
        entry.Kind = options_.Kind;
        entry.Gender = options_.Gender;
        if (options_.Kind == TNameKind::House) {
            entry.NameText.clear();
            entry.MeaningText.clear();
            entry.ScriptText.clear();
            entry.Pattern = 0;
            first = {};
        } else {
            ComposeNameNoting(source, given, entry, first);
        }
        if (options_.Kind == TNameKind::Given) {
            entry.HouseText.clear();
            entry.HouseMeaningText.clear();
            entry.GlossText.clear();
        } else {
            ComposeHouseOver(source, house, entry);
        }
    }

    template <class Source, class HouseRows>
    void ComposeHouseOver(Source& source, const HouseRows& rows, TNameEntry& entry) const {
        std::string& house = entry.HouseText;
        std::string& meaning = entry.HouseMeaningText;
        std::string& gloss = entry.GlossText;
        house.clear();
        meaning.clear();
        gloss.clear();
        for (std::size_t e = 0; e < set_->HouseElements; ++e) {
            const std::size_t from = meaning.size();
            if (e == 0) {
                DrawPrefix(source, rows, house, meaning);
            } else {
                DrawSuffix(source, rows, house, meaning);
            }
            AppendGlossWord(gloss, std::string_view(meaning).substr(from));
        }
        MakeHouseWord(house);
        CapitaliseGloss(gloss);
    }

    const TElementSet* set_;
    TNameOptions options_;
    TEligibleRows given_;
    TEligibleRows house_;
};

// Five entries of the options from the seed, as GenerateBatch composes them: kind Given and
// gender Any give exactly the batch there always was. Throws TSetError as TNameDraws does.
TNameBatch GenerateBatch(const TElementSet& set, std::uint32_t seed, TNameOptions options);

// GenerateBatchNoting (NameComposer.h) for the options, over the current set and the
// process-wide source: the same with the default options.
template <class Present> void GenerateBatchNoting(TNameOptions options, Present&& present) {
    TRandomSource& source = RandomSource();
    const TNameDraws draws(CurrentSet(), options);
    source.SeedFromClock();
    const std::uint32_t seed = source.State();
    for (std::size_t i = 0; i < kBatchSize; ++i) {
        TNameEntry entry;
        TFirstElement first;
        draws.Compose(source, entry, first);
        present(static_cast<const TNameEntry&>(entry), static_cast<const TFirstElement&>(first),
                seed);
    }
}

// What an entry shows, whatever its kind: the given name and the house with a space between
// ("Rua-lar Eilvaen"), or the one there is. The script form is the given name's with the house
// after it; the meanings are the given name's, a space, and the house's.
std::string ShownName(const TNameEntry& entry);
std::string ShownScript(const TNameEntry& entry);
std::string ShownMeaning(const TNameEntry& entry);

} // namespace quorvash
