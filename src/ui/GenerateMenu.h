// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "generator/BatchOptions.h"
#include "generator/NameComposer.h"
#include "generator/NameLists.h"
#include "ui/SaveChooser.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QMenu;
class QWidget;

namespace quorvash::ui {

// The list menu's entries for what Generate gives beyond the kind and gender, each off (or
// five) until chosen: Batch Size, Skip Used Names (the names of TListMenu::UsedNamesFile), No
// Repeated Parts; and Save Phone Page….
class TGenerateMenu : public QObject {
    Q_OBJECT

public:
    // present(entry, first, seed, before): a name of the batch, its seed, and the source's
    // state before the name's draws.
    using Present =
        std::function<void(const TNameEntry&, const TFirstElement&, std::uint32_t, std::uint32_t)>;
    // Gives the page to copy.
    using PageSource = std::function<QString()>;

    explicit TGenerateMenu(QWidget& window);

    // The entries, added at the end of the list menu.
    void AddEntries(QMenu& menu);

    // The options the next batch is drawn with, the used names read (again only when the file
    // changed) while Skip Used Names is ticked and the file is there. Throws TQuorvashError
    // "Cannot read file PATH" with the reason.
    TBatchOptions Prepare();
    // Reseeds the process-wide source from the clock and draws the prepared batch of the
    // window's set, kind and gender, comparing used names in the plain spelling when `plain`
    // (the batch shows it). Throws TQuorvashError when the search for names that pass the
    // filters runs out, as quorvash-names' does.
    void Draw(bool plain, const Present& present);

    // Seams for tests: where Save Phone Page… asks for a file and where it finds the page;
    // an empty one restores the dialog or PhonePageFile().
    void SetPageChooser(SaveChooser chooser);
    void SetPageSource(PageSource source);

private:
    void SavePage();

    QWidget& window_;
    std::uint32_t count_ = 5;
    bool skipUsed_ = false;
    bool noRepeats_ = false;
    TUsedNamesFile& usedFile_;         // the window's reading (WindowUsedNamesFile)
    const TUsedNames* used_ = nullptr; // of the prepared batch
    TBatchOptions prepared_;
    SaveChooser pageChooser_;
    PageSource pageSource_;
};

} // namespace quorvash::ui
