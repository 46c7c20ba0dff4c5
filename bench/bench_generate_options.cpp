// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The list menu's Generate options, each chosen through the menu as a user does:
// - Batch Size 20: a press from the click until its twenty names are in the document, against
//   the toolkit's floor, a plain QTextEdit of the same size and font appending the same lines
//   with the same formats (target <= 1.2x);
// - Skip Used Names with 10,000 names in used.txt: a press against a plain press of five
//   (target <= 2x); and a press right after a name was appended to used.txt (as Mark as Used
//   does) and right after it was written anew, which reads it whole again.
// Each pair runs alternately in one process; medians over the presses.
// bench_generate_options [PRESSES]
#include "BenchWindow.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/NameComposer.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using quorvash::bench::Clock;
using quorvash::bench::Format;
using quorvash::bench::Median;
using quorvash::bench::Ms;
using quorvash::bench::OpenListMenu;
using quorvash::bench::PlainBatch;

// Chooses the entry `id` of the list's menu, opened with the right button on the first line.
bool ChooseInMenu(const char* id) {
    return quorvash::bench::ChooseInMenu(OpenListMenu(0), id);
}

void SetClock(std::uint32_t ms) {
    quorvash::RandomSource().SetClock([ms] { return ms; });
}

std::uint32_t ClockOf(int press) {
    return static_cast<std::uint32_t>(press * 7919 % quorvash::kMillisecondsPerDay);
}

} // namespace

int main(int argc, char* argv[]) {
    quorvash::bench::UseOffscreenUnlessAsked();
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    if (!quorvash::bench::ShowMainWindow()) {
        return 2;
    }
    QTextEdit plain;
    if (!quorvash::bench::ShowFloor(plain)) {
        return 2;
    }
    frmMain->BitBtn1Click(); // a list to open the menu on

    // Batch Size 20 against the floor showing the same twenty names.
    if (!ChooseInMenu("batch-20")) {
        std::fprintf(stderr, "cannot choose Batch Size 20 in the list's menu\n");
        return 1;
    }
    std::vector<double> ours, floor;
    for (int i = 0; i < presses; ++i) {
        const std::uint32_t ms = ClockOf(i);
        SetClock(ms);
        quorvash::TRandomSource source;
        source.SetState(ms);
        std::vector<quorvash::TNameEntry> names(20);
        for (auto& e : names) {
            quorvash::ComposeName(source, quorvash::CurrentSet(), e);
        }
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if ((i + k) % 2 == 0) {
                frmMain->BitBtn1Click();
                ours.push_back(Ms(Clock::now() - t0));
            } else {
                PlainBatch(plain, names, false);
                floor.push_back(Ms(Clock::now() - t0));
            }
        }
        if (frmMain->NameList()->toPlainText() != plain.toPlainText()) {
            std::fprintf(stderr, "the two lists differ at press %d\n", i);
            return 1;
        }
        QCoreApplication::processEvents();
    }
    std::printf("Generate press, %d presses each, offscreen, medians in ms\n", presses);
    std::printf("%-44s %9.3f\n", "Batch Size 20 (BitBtn1Click)", Median(ours));
    std::printf("%-44s %9.3f\n", "plain QTextEdit floor, the same 60 lines", Median(floor));
    std::printf("%-44s %9.2fx  (target <= 1.2x)\n", "ratio", Median(ours) / Median(floor));

    // Skip Used Names with 10,000 used names against a plain press of five.
    const QString used = quorvash::ui::TListMenu::UsedNamesFile();
    QDir().mkpath(QFileInfo(used).absolutePath());
    QByteArray list;
    quorvash::TRandomSource names;
    names.SetState(1);
    for (int n = 0; n < 10'000; ++n) {
        quorvash::TNameEntry e;
        quorvash::ComposeName(names, quorvash::CurrentSet(), e);
        list += QByteArray::fromStdString(e.NameText) + '\n';
    }
    // The first name of the first press is used too, to see that the skipping press skips.
    quorvash::TRandomSource first;
    first.SetState(ClockOf(0));
    quorvash::TNameEntry firstName;
    quorvash::ComposeName(first, quorvash::CurrentSet(), firstName);
    list += QByteArray::fromStdString(firstName.NameText) + '\n';
    {
        QFile file(used);
        if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size()) {
            return 2;
        }
    }
    QTest::qWait(1100); // older than the clock's tick, so the first read is kept
    if (!ChooseInMenu("batch-5")) {
        return 1;
    }
    std::vector<double> skipping, pressing, changed;
    bool ticked = false;
    const auto tick = [&](bool on) {
        if (on != ticked && ChooseInMenu("skip-used-names")) { // toggles the tick
            ticked = on;
        }
        return ticked == on;
    };
    for (int i = 0; i < presses; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool skip = (i + k) % 2 == 0;
            if (!tick(skip)) {
                return 1;
            }
            SetClock(ClockOf(i));
            const auto t0 = Clock::now();
            frmMain->BitBtn1Click();
            (skip ? skipping : pressing).push_back(Ms(Clock::now() - t0));
            const bool shown = frmMain->NameList()->document()->begin().text() ==
                               QString::fromStdString(firstName.NameText);
            if (i == 0 && shown == skip) {
                std::fprintf(stderr, "Skip Used Names did not skip a used name\n");
                return 1;
            }
        }
        QCoreApplication::processEvents();
    }
    if (!tick(true)) {
        return 1;
    }
    // A press right after a name was appended to used.txt (as Mark as Used does), which adds
    // the new line, and right after the file was written anew, which reads it whole.
    const int rereads = std::max(1, presses / 10);
    std::vector<double> rewritten;
    for (int i = 0; i < rereads; ++i) {
        for (const bool append : {true, false}) {
            QFile file(used);
            const QByteArray line = "Another-name-" + QByteArray::number(i) + '\n';
            if (!file.open(append ? QIODevice::Append
                                  : QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(append ? line : line + list) <= 0) {
                return 2;
            }
            file.close();
            SetClock(ClockOf(i));
            const auto t0 = Clock::now();
            frmMain->BitBtn1Click();
            (append ? changed : rewritten).push_back(Ms(Clock::now() - t0));
        }
    }
    std::printf("%-44s %9.3f\n", "Skip Used Names, 10,000 used names", Median(skipping));
    std::printf("%-44s %9.3f\n", "plain press (five names, nothing skipped)", Median(pressing));
    std::printf("%-44s %9.2fx  (target <= 2x)\n", "ratio", Median(skipping) / Median(pressing));
    std::printf("%-44s %9.3f  (%d presses)\n", "Skip Used Names, a name just appended",
                Median(changed), rereads);
    std::printf("%-44s %9.3f  (%d presses)\n", "Skip Used Names, used.txt just rewritten",
                Median(rewritten), rereads);
    DestroyForms();
    quorvash::platform::SetErrorSink({});
    return 0;
}
