// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// One press of Generate, from the click until every line is in the document, against the
// toolkit's floor: a plain QTextEdit of the same size and font appending the same lines with
// the same formats. Both run alternately in one process; medians and maxima over 1,000 presses.
// Given names, full names (for any gender and feminine) and houses alike, each through the
// list menu's Name Kind and Gender as a user chooses them; the floor shows the same lines. Each
// with the script box clear, ticked, and with Show Pronunciation ticked (the respelling line
// under the meanings; the floor is given the respellings, made beforehand).
// The same for the list menu's New Name Here against the plain edit giving one name's lines
// their new texts.
// Each press keeps the list it replaced for Undo; the floor keeps nothing. Then a soak of
// 10,000 more presses reports the resident memory along the way: the history holds the last
// hundred lists, so it must stay flat.
// bench_generate [PRESSES [SET]]: with a set (a NAME or a file), every press composes from it.
#include "BenchWindow.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "generator/SetFiles.h"
#include "generator/SpokenNames.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

using quorvash::bench::ChooseInMenu;
using quorvash::bench::Clock;
using quorvash::bench::Format;
using quorvash::bench::Ms;
using quorvash::bench::OpenListMenu;
using quorvash::bench::PlainBatch;
using quorvash::test::Entry;

// A name's texts as the list shows them, made before the timing; the respelling empty unless
// shown.
struct TShown {
    std::string NameText, ScriptText, MeaningText, Respelling;
};

std::vector<TShown> Shown(const std::vector<quorvash::TNameEntry>& batch) {
    using quorvash::ui::NameLineText;
    using quorvash::ui::TNameLine;
    std::vector<TShown> shown;
    shown.reserve(batch.size());
    for (const quorvash::TNameEntry& e : batch) {
        shown.push_back({NameLineText(e, TNameLine::Name).toStdString(),
                         NameLineText(e, TNameLine::Script).toStdString(),
                         NameLineText(e, TNameLine::Meaning).toStdString(),
                         {}});
    }
    return shown;
}

// The floor of New Name Here: the name's lines of the plain edit given the new texts in their
// own formats, one edit block.
void PlainReroll(QTextEdit& edit, int firstLine, const quorvash::TNameEntry& e, bool script,
                 bool firstName) {
    static const QString list = QStringLiteral("Comic Sans MS");
    static const QTextCharFormat first = Format(list, 12), name = Format(list, 13),
                                 scriptFmt = Format(QStringLiteral("Espruar"), 20),
                                 meaning = Format(list, 9);
    QTextCursor c(edit.document());
    c.beginEditBlock();
    int line = firstLine;
    auto put = [&](const QString& text, const QTextCharFormat& f) {
        QTextCursor at(edit.document()->findBlockByNumber(line++));
        at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        at.insertText(text, f);
        at.setBlockCharFormat(f);
    };
    put(QString::fromStdString(e.NameText), firstName ? first : name);
    if (script) {
        put(QString::fromStdString(e.ScriptText), scriptFmt);
    }
    put(QString::fromStdString(e.MeaningText), meaning);
    c.endEditBlock();
}

struct TStats {
    double median, p99, max;
};

TStats Stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 99 / 100], v.back()};
}

// Resident memory in KiB, from /proc/self/statm.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

} // namespace

int main(int argc, char* argv[]) {
    quorvash::bench::UseOffscreenUnlessAsked();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    int presses = 1000;
    if (argc > 1) {
        presses = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        try {
            quorvash::SetCurrentSet(quorvash::OpenSet(argv[2]));
        } catch (const quorvash::TSetError& e) {
            std::fprintf(stderr, "bench_generate: %s\n", e.what());
            return 2;
        }
    }

    if (!quorvash::bench::ShowMainWindow()) {
        return 2;
    }
    QTextEdit plain;
    if (!quorvash::bench::ShowFloor(plain)) {
        return 2;
    }
    auto* box = frmMain->findChild<QCheckBox*>(QStringLiteral("chkEspruar"));

    std::printf("Generate press, %d presses each, set %s, offscreen, in ms\n", presses,
                quorvash::CurrentSet().Name.c_str());
    std::printf("%-14s %-22s %9s %9s %9s\n", "kind, box", "what", "median", "p99", "max");
    struct TKindCase {
        const char* label;
        const char* kind;
        const char* gender;
        quorvash::TNameOptions options;
    };
    const std::vector<TKindCase> kinds{
        {"given", "kind-given", "gender-any", {}},
        {"full", "kind-full", "gender-any", {quorvash::TNameKind::Full, quorvash::TGender::Any}},
        {"full f",
         "kind-full",
         "gender-f",
         {quorvash::TNameKind::Full, quorvash::TGender::Feminine}},
        {"house",
         "kind-house",
         "gender-any",
         {quorvash::TNameKind::House, quorvash::TGender::Any}}};
    frmMain->BitBtn1Click(); // a list to open the menu on
    for (const TKindCase& kind : kinds) {
        // A set without tags greys Gender: its any-gender names are the same ones.
        if (!ChooseInMenu(OpenListMenu(0), kind.kind) ||
            (quorvash::HasGenderTags(quorvash::CurrentSet()) &&
             !ChooseInMenu(OpenListMenu(0), kind.gender))) {
            std::fprintf(stderr, "cannot choose %s in the list's menu\n", kind.label);
            return 1;
        }
        for (const char* mode : {"clear", "ticked", "said"}) {
            const bool script = std::string_view(mode) == "ticked";
            const bool said = std::string_view(mode) == "said";
            box->setChecked(script);
            if (said && !ChooseInMenu(OpenListMenu(0), "show-pronunciation")) {
                std::fprintf(stderr, "cannot tick Show Pronunciation\n");
                return 1;
            }
            const quorvash::TNameDraws draws(quorvash::CurrentSet(), kind.options);
            const bool says = !quorvash::FirstRowWithoutSay(draws);
            quorvash::TSpeechBuilder builder;
            std::vector<double> ours, floor;
            for (int i = 0; i < presses; ++i) {
                const auto ms =
                    static_cast<std::uint32_t>(i * 7919 % quorvash::kMillisecondsPerDay);
                quorvash::RandomSource().SetClock([ms] { return ms; });
                const quorvash::TNameBatch drawn =
                    quorvash::GenerateBatch(quorvash::CurrentSet(), ms, kind.options);
                std::vector<TShown> batch =
                    Shown(std::vector<quorvash::TNameEntry>(drawn.begin(), drawn.end()));
                if (said && says) {
                    quorvash::TRandomSource replay;
                    replay.SetState(ms);
                    for (TShown& shown : batch) {
                        shown.Respelling = quorvash::SpokenName(draws, replay, builder).Respelling;
                    }
                }
                // Alternate which goes first so neither always finds the caches warm.
                for (int k = 0; k < 2; ++k) {
                    if ((i + k) % 2 == 0) {
                        const auto t0 = Clock::now();
                        frmMain->BitBtn1Click();
                        ours.push_back(Ms(Clock::now() - t0));
                    } else {
                        const auto t0 = Clock::now();
                        PlainBatch(plain, batch, script);
                        floor.push_back(Ms(Clock::now() - t0));
                    }
                }
                if (frmMain->NameList()->toPlainText() != plain.toPlainText()) {
                    std::fprintf(stderr, "the two lists differ at press %d\n", i);
                    return 1;
                }
                QCoreApplication::processEvents(); // paint outside the timing, as between clicks
            }
            if (said && !ChooseInMenu(OpenListMenu(0), "show-pronunciation")) {
                std::fprintf(stderr, "cannot untick Show Pronunciation\n");
                return 1;
            }
            const TStats o = Stats(ours), f = Stats(floor);
            const std::string label = std::string(kind.label) + ", " + mode;
            std::printf("%-14s %-22s %9.3f %9.3f %9.3f\n", label.c_str(), "Generate (BitBtn1Click)",
                        o.median, o.p99, o.max);
            std::printf("%-14s %-22s %9.3f %9.3f %9.3f\n", label.c_str(), "plain QTextEdit floor",
                        f.median, f.p99, f.max);
            std::printf("%-14s %-22s %9.2fx  (target <= 1.2x; slowest press %.3f ms, target < 4)\n",
                        label.c_str(), "ratio of medians", o.median / f.median, o.max);
        }
    }
    // The rest as it always was: given names.
    if (!ChooseInMenu(OpenListMenu(0), "kind-given") ||
        (quorvash::HasGenderTags(quorvash::CurrentSet()) &&
         !ChooseInMenu(OpenListMenu(0), "gender-any"))) {
        std::fprintf(stderr, "cannot choose given names in the list's menu\n");
        return 1;
    }

    // New Name Here on each name of a batch in turn, from the menu's entry to the new lines in
    // the document; opening the menu (which lists the sets, reading each set file) on its own. A
    // Generate before every five keeps the list's own undo history as short as a user's.
    std::printf("\nNew Name Here, %d each, set %s, offscreen, in ms\n", presses,
                quorvash::CurrentSet().Name.c_str());
    std::printf("%-10s %-22s %9s %9s %9s\n", "box", "what", "median", "p99", "max");
    for (const bool script : {false, true}) {
        box->setChecked(script);
        const int per = script ? 4 : 3;
        std::vector<double> ours, floor, open;
        for (int i = 0; i < presses; ++i) {
            const int name = i % 5;
            if (name == 0) {
                const auto ms =
                    static_cast<std::uint32_t>(i * 7919 % quorvash::kMillisecondsPerDay);
                quorvash::RandomSource().SetClock([ms] { return ms; });
                frmMain->BitBtn1Click();
                quorvash::TRandomSource copy;
                copy.SetState(ms);
                std::vector<quorvash::TNameEntry> batch(quorvash::kBatchSize);
                for (auto& e : batch) {
                    quorvash::ComposeName(copy, quorvash::CurrentSet(), e);
                }
                PlainBatch(plain, batch, script);
            }
            quorvash::TRandomSource next = quorvash::RandomSource();
            quorvash::TNameEntry entry;
            quorvash::ComposeName(next, quorvash::CurrentSet(), entry);
            const auto opening = Clock::now();
            QMenu* menu = OpenListMenu(name * per);
            open.push_back(Ms(Clock::now() - opening));
            QAction* action = menu != nullptr ? Entry(menu, "new-name-here") : nullptr;
            if (action == nullptr || !action->isEnabled()) {
                std::fprintf(stderr, "no New Name Here on name %d\n", name);
                return 1;
            }
            for (int k = 0; k < 2; ++k) {
                if ((i + k) % 2 == 0) {
                    const auto t0 = Clock::now();
                    action->trigger();
                    ours.push_back(Ms(Clock::now() - t0));
                } else {
                    const auto t0 = Clock::now();
                    PlainReroll(plain, name * per, entry, script, name == 0);
                    floor.push_back(Ms(Clock::now() - t0));
                }
            }
            menu->close();
            if (frmMain->NameList()->toPlainText() != plain.toPlainText()) {
                std::fprintf(stderr, "the two lists differ at New Name Here %d\n", i);
                return 1;
            }
            QCoreApplication::processEvents();
        }
        const TStats o = Stats(ours), f = Stats(floor);
        const char* label = script ? "ticked" : "clear";
        std::printf("%-10s %-22s %9.3f %9.3f %9.3f\n", label, "New Name Here", o.median, o.p99,
                    o.max);
        std::printf("%-10s %-22s %9.3f %9.3f %9.3f\n", label, "plain QTextEdit floor", f.median,
                    f.p99, f.max);
        std::printf("%-10s %-22s %9.2fx\n", label, "ratio of medians", o.median / f.median);
        const TStats m = Stats(open);
        std::printf("%-10s %-22s %9.3f %9.3f %9.3f  (%zu sets listed)\n", label, "opening the menu",
                    m.median, m.p99, m.max, quorvash::ListSets().size());
    }

    // The soak: presses as fast as the loop turns, painting between them as a user would see.
    box->setChecked(true);
    constexpr int kSoak = 10'000;
    std::printf("\nsoak, %d presses, box ticked: resident memory in KiB\n", kSoak);
    long first = 0, last = 0;
    for (int i = 1; i <= kSoak; ++i) {
        const auto ms = static_cast<std::uint32_t>(i * 104'729 % quorvash::kMillisecondsPerDay);
        quorvash::RandomSource().SetClock([ms] { return ms; });
        frmMain->BitBtn1Click();
        if (i % 10 == 0) {
            QCoreApplication::processEvents();
        }
        if (i == 200 || i % 2'000 == 0) {
            last = ResidentKiB();
            if (first == 0) {
                first = last;
            }
            std::printf("after %6d presses %8ld\n", i, last);
        }
    }
    std::printf("growth from press 200 to %d: %ld KiB (%.1f%%)\n", kSoak, last - first,
                100.0 * double(last - first) / double(first));
    DestroyForms();
    quorvash::platform::SetErrorSink({});
    return 0;
}
