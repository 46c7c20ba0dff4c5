// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/GenerateMenu.h"

#include "generator/BatchDraws.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"
#include "ui/ListMenu.h"
#include "ui/PhonePage.h"
#include "ui/UsedNames.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <array>

namespace quorvash::ui {

namespace {

// 1234567 as "1,234,567", as quorvash-names writes its counts.
QString Thousands(std::uint64_t n) {
    return QString::fromStdString(quorvash::Thousands(n));
}

// Why a batch could not be filled, as quorvash-names says it for --exclude and for
// --no-repeat-parts.
QString Exhausted(const TBatchSearchExhausted& e) {
    // Both counts go through Thousands: with InARow set, Found 3 and Drawn 1000 read "Only 3 names
    // without a repeated part found, then 1,000 draws in a row without one".
    if (e.InARow) {
        return QStringLiteral("Only %1 names without a repeated part found, then %2 draws in a "
                              "row without one")
            .arg(Thousands(e.Found), Thousands(e.Drawn));
    }
    return QStringLiteral("Only %1 names not in used.txt found after %2 draws")
        .arg(Thousands(e.Found), Thousands(e.Drawn));
}

// The used-names file's path as bytes: the one Mark as Used appends to.
std::string UsedNamesPath() {
    // Prepare turns these bytes back with decodeName when it reports a read error, so the two
    // conversions must stay a pair.
    return QFile::encodeName(TListMenu::UsedNamesFile()).toStdString();
}

} // namespace

TGenerateMenu::TGenerateMenu(QWidget& window)
    : QObject(&window), window_(window), usedFile_(WindowUsedNamesFile(window)) {
    setObjectName(QStringLiteral("GenerateMenu"));
    // An empty function selects the default, so from here on SavePage has both a chooser and a
    // source to call.
    SetPageChooser({});
    SetPageSource({});
}

void TGenerateMenu::SetPageChooser(SaveChooser chooser) {
    pageChooser_ = chooser ? std::move(chooser) : PhonePageChooser(window_);
}

void TGenerateMenu::SetPageSource(PageSource source) {
    pageSource_ = source ? std::move(source) : PageSource([] { return PhonePageFile(); });
}

void TGenerateMenu::AddEntries(QMenu& menu) {
    QMenu* sizes = menu.addMenu(QStringLiteral("Batch Size"));
    sizes->menuAction()->setObjectName(QStringLiteral("batch-size"));
    auto* group = new QActionGroup(sizes);
    for (const std::uint32_t count : std::array<std::uint32_t, 3>{5, 10, 20}) {
        QAction* size = sizes->addAction(QString::number(count));
        size->setObjectName(QStringLiteral("batch-%1").arg(count));
        size->setCheckable(true);
        size->setChecked(count_ == count);
        // The group is exclusive by default: checking one size unchecks the one before.
        group->addAction(size);
        // `triggered` comes only from the size picked; `toggled` would also come from the one
        // losing its mark, and could put the old count back.
        connect(size, &QAction::triggered, this, [this, count] { count_ = count; });
    }
    // `option` is bound to a member of this object, not to a local, so the connected lambda may
    // write through it long after AddEntries has returned.
    const auto tick = [&](const QString& text, const char* id, bool& option) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QLatin1String(id));
        action->setCheckable(true);
        // Set before the connection is made, so building the menu writes nothing back to the
        // option.
        action->setChecked(option);
        connect(action, &QAction::toggled, this, [&option](bool on) { option = on; });
    };
    tick(QStringLiteral("Skip Used Names"), "skip-used-names", skipUsed_);
    tick(QStringLiteral("No Repeated Parts"), "no-repeated-parts", noRepeats_);
    QAction* page = menu.addAction(QStringLiteral("Save Phone Page…"));
    page->setObjectName(QStringLiteral("save-phone-page"));
    connect(page, &QAction::triggered, this, [this] { platform::RunCommand([&] { SavePage(); }); });
}

// Fixes the menu's choices for one batch. Draw reads prepared_ and used_, not the menu's own
// fields, so this must run before it; a tick changed later counts from the next call.
TBatchOptions TGenerateMenu::Prepare() {
    prepared_ = {};
    prepared_.Count = count_;
    prepared_.NoRepeatedParts = noRepeats_;
    // Cleared before loading, so neither an unticked option nor a failed read leaves an earlier
    // batch's list in use.
    used_ = nullptr;
    if (skipUsed_) {
        const std::string path = UsedNamesPath();
        try {
            used_ = usedFile_.Load(path);
        } catch (const TNameListError& e) {
            throw platform::TQuorvashError(
                QStringLiteral("Cannot read file %1").arg(QFile::decodeName(path.c_str())),
                QString::fromUtf8(e.what()));
        }
        // No file yet: nothing is used, and the replay command must not name it.
        if (used_ != nullptr) {
            prepared_.UsedNames = path;
        }
    }
    return prepared_;
}

// Expects Prepare to have succeeded first.
void TGenerateMenu::Draw(bool plain, const Present& present) {
    TRandomSource& source = RandomSource();
    const TNameDraws draws(CurrentSet(), WindowOptions());
    source.SeedFromClock();
    // Read straight after seeding, before a draw moves the state on; each entry of the batch is
    // presented with this same seed, next to its own `before`.
    const std::uint32_t seed = source.State();
    try {
        DrawBatch(draws, source, prepared_.Count, {used_, prepared_.NoRepeatedParts, plain},
                  [&](const TNameEntry& entry, const TFirstElement& first, std::uint32_t before) {
                      present(entry, first, seed, before);
                  });
    } catch (const TBatchSearchExhausted& e) {
        // The path goes along only when used names stopped the search; a run of repeated parts has
        // no file to point to.
        throw platform::TQuorvashError(
            Exhausted(e), e.InARow ? QString() : QFile::decodeName(prepared_.UsedNames.c_str()));
    }
}

void TGenerateMenu::SavePage() {
    const QString to = pageChooser_();
    // With an empty path the command ends here, and the page source is not asked for anything.
    if (!to.isEmpty()) {
        SavePhonePage(window_, pageSource_(), to);
    }
}

} // namespace quorvash::ui
