// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// What registering the script face adds to start-up. Each figure comes from a fresh process,
// as at start-up: the process makes the application object and touches the window's font
// (which fills Qt's font list, as the first window would), then times one way of asking
// whether "Espruar" is installed, or the whole RegisterScriptFont. Medians of the runs, and
// the same asks repeated in one process for their warm cost.
//
// usage: bench_script_font [RUNS]
#include "document/Fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace quorvash;

namespace {

constexpr const char* kModes[] = {"families", "hasFamily", "fontinfo", "register"};

bool Ask(const char* mode) {
    if (std::strcmp(mode, "families") == 0) {
        return QFontDatabase::families().contains(document::kScriptFace);
    }
    if (std::strcmp(mode, "hasFamily") == 0) {
        return QFontDatabase::hasFamily(document::kScriptFace);
    }
    if (std::strcmp(mode, "fontinfo") == 0) {
        return QFontInfo(QFont(document::kScriptFace)).family() == document::kScriptFace;
    }
    document::RegisterScriptFont();
    return true;
}

// Child: prints "<fill ns> <ask ns> <warm ns per ask>".
int RunChild(int argc, char* argv[], const char* mode) {
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    const int height = QFontMetrics(QApplication::font()).height();
    const qint64 fill = timer.nsecsElapsed();
    timer.restart();
    bool found = Ask(mode);
    const qint64 ask = timer.nsecsElapsed();
    if (std::strcmp(mode, "register") == 0) {
        found = document::HasScriptFace();
    }
    qint64 warm = 0;
    if (std::strcmp(mode, "register") != 0) {
        constexpr int kRepeats = 200;
        timer.restart();
        int hits = 0;
        for (int i = 0; i < kRepeats; ++i) {
            hits += Ask(mode) ? 1 : 0;
        }
        warm = timer.nsecsElapsed() / kRepeats;
        std::fprintf(stderr, "%d %d\n", hits, height);
    }
    std::printf("%lld %lld %lld %d\n", static_cast<long long>(fill), static_cast<long long>(ask),
                static_cast<long long>(warm), found ? 1 : 0);
    return 0;
}

qint64 Median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        return RunChild(1, argv, argv[2]);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    std::printf("script face check and registration, %d fresh processes each, medians\n", runs);
    std::printf("%-10s %14s %14s %14s %8s\n", "way", "font list fill", "first ask", "warm ask",
                "found");
    for (const char* mode : kModes) {
        std::vector<qint64> fills, asks, warms;
        int found = 0;
        for (int i = 0; i < runs; ++i) {
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QString::fromLatin1(mode)});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::fprintf(stderr, "child %s failed\n", mode);
                return 1;
            }
            long long fill = 0, ask = 0, warm = 0;
            int hit = 0;
            if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %lld %d", &fill,
                            &ask, &warm, &hit) != 4) {
                std::fprintf(stderr, "child %s printed nothing\n", mode);
                return 1;
            }
            fills.push_back(fill);
            asks.push_back(ask);
            warms.push_back(warm);
            found = hit;
        }
        const auto fill = static_cast<double>(Median(fills));
        const auto ask = static_cast<double>(Median(asks));
        // Registering is done once; it has no warm cost to speak of.
        const bool once = std::strcmp(mode, "register") == 0;
        char warm[32] = "-";
        if (!once) {
            std::snprintf(warm, sizeof warm, "%.3f us", static_cast<double>(Median(warms)) / 1e3);
        }
        std::printf("%-10s %11.3f ms %11.3f ms %14s %8s   first ask = %.1f%% of the fill\n", mode,
                    fill / 1e6, ask / 1e6, warm, found ? "yes" : "no", 100.0 * ask / fill);
    }
    return 0;
}
