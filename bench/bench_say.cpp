// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Say Name, from the press of the list menu's entry to the first sound at the sink: a private
// PulseAudio server's null sink, recorded from its monitor (tests/common/SoundSink.h), the
// window on the offscreen platform. Beside it, from the same run, espeak-ng started alone with
// the same phonemes: what the program adds. Medians over PRESSES presses of each, alternating,
// the sink quiet before each.
// bench_say [PRESSES]
#include "../tests/common/SoundSink.h"
#include "BenchWindow.h"
#include "generator/ElementSet.h"
#include "generator/FullNames.h"
#include "generator/SpokenNames.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

using quorvash::test::TSoundSink;
using namespace std::chrono_literals;

namespace {

constexpr int kLoud = 100; // of 32,768: the idle sink sends zeros
constexpr std::uint32_t kClock = 45'296'789;

using quorvash::bench::Ms;
using quorvash::bench::OpenListMenu;
using quorvash::test::Entry;

void Report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%-32s %9.1f %9.1f %9.1f\n", what, v[v.size() / 2], v[v.size() * 9 / 10], v.back());
}

} // namespace

int main(int argc, char* argv[]) {
    quorvash::bench::UseOffscreenUnlessAsked();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    const int presses = argc > 1 ? std::max(10, std::atoi(argv[1])) : 20;
    TSoundSink sink;
    if (!sink.Problem().isEmpty()) {
        std::printf("bench_say: skipped, no private sound server: %s\n",
                    qPrintable(sink.Problem()));
        return 0;
    }
    sink.UseHere();
    if (!quorvash::bench::ShowMainWindow()) {
        return 2;
    }
    quorvash::RandomSource().SetClock([] { return kClock; });
    frmMain->BitBtn1Click();
    // The batch's phonemes, for espeak-ng alone.
    std::vector<QString> phonemes;
    {
        const quorvash::TNameDraws draws(quorvash::CurrentSet(), {});
        quorvash::TRandomSource replay;
        replay.SetState(kClock);
        quorvash::TSpeechBuilder builder;
        for (std::size_t i = 0; i < quorvash::kBatchSize; ++i) {
            phonemes.push_back(
                QString::fromStdString(quorvash::SpokenName(draws, replay, builder).Phonemes));
        }
    }

    std::vector<double> ours, alone;
    for (int i = 0; i < presses; ++i) {
        const int name = i % static_cast<int>(quorvash::kBatchSize);
        for (int k = 0; k < 2; ++k) {
            if (!sink.WaitForQuiet(kLoud, 200ms, 10s)) {
                std::fprintf(stderr, "bench_say: the sink never went quiet\n");
                return 1;
            }
            QProcess espeak;
            const bool menuFirst = (i + k) % 2 == 0;
            TSoundSink::Clock::time_point pressed;
            if (menuFirst) {
                QMenu* menu = OpenListMenu(name * 3);
                QAction* say = menu != nullptr ? Entry(menu, "say-name") : nullptr;
                if (say == nullptr || !say->isEnabled()) {
                    std::fprintf(stderr, "bench_say: no Say Name on name %d\n", name);
                    return 1;
                }
                pressed = TSoundSink::Clock::now();
                say->trigger();
                menu->close();
            } else {
                pressed = TSoundSink::Clock::now();
                espeak.start(
                    QStringLiteral("espeak-ng"),
                    {QStringLiteral("-v"), QStringLiteral("en-us"),
                     QStringLiteral("[[") + phonemes[std::size_t(name)] + QStringLiteral("]]")});
            }
            const auto heard = sink.FirstLoud(pressed, kLoud, 10s);
            if (!heard) {
                std::fprintf(stderr, "bench_say: nothing heard at press %d\n", i);
                return 1;
            }
            (menuFirst ? ours : alone).push_back(Ms(*heard - pressed));
            QCoreApplication::processEvents();
            if (!menuFirst) {
                espeak.waitForFinished(10'000);
            }
        }
    }
    std::printf("Say Name to the first sound at a PulseAudio null sink, %d presses each, in ms\n",
                presses);
    std::printf("%-32s %9s %9s %9s\n", "what", "median", "p90", "max");
    Report("Say Name (the list menu's entry)", ours);
    Report("espeak-ng alone (baseline)", alone);
    std::printf("(target: Say Name median <= 100 ms)\n");
    // The last name said to its end before the window goes.
    sink.WaitForQuiet(kLoud, 300ms, 10s);
    QTest::qWait(200);
    DestroyForms();
    quorvash::platform::SetErrorSink({});
    return 0;
}
