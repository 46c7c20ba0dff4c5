// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// --plain: a drawn name's texts turned into the plain spelling before it is filtered and
// printed. The script form follows the name: the plain spelling has no hyphen or apostrophe,
// so it is its own script form.

#include "generator/PlainSpelling.h"
#include "tools/FastEntry.h"

#include <string>

namespace quorvash::tools {

template <class Text> void MakePlain(TFastEntryOf<Text>& entry, std::string& scratch) {
    scratch = PlainSpelling(entry.NameText.view());
    entry.NameText.Assign(scratch);
    entry.ScriptText.Assign(scratch);
}

// A name of --kind: the given name and the house each on its own (a space parts them, so the
// full name's plain spelling is theirs joined by one space).
template <class Text>
void MakePlain(TFastEntryOf<Text>& entry, THouseEntryOf<Text>& house, bool withGiven,
               bool withHouse, std::string& scratch) {
    if (withGiven) {
        MakePlain(entry, scratch);
    }
    if (withHouse) {
        scratch = PlainSpelling(house.House.view());
        house.House.Assign(scratch);
    }
}

} // namespace quorvash::tools
