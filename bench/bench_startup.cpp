// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Start-up on a real X server: from starting a program to its first top-level window being
// mapped, and its resident memory one second later. Runs the programs given on the command
// line in turn, N rounds, and prints medians and the ratio of each to every baseline.
// Usage: bench_startup ROUNDS PROGRAM... -- BASELINE...   (needs DISPLAY, no window manager)
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct TRun {
    double ms = -1;
    long rssKb = -1;
};

long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

TRun RunOnce(Display* x, const char* program) {
    using Clock = std::chrono::steady_clock;
    TRun run;
    while (XPending(x) > 0) {
        XEvent stale;
        XNextEvent(x, &stale);
    }
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        return run;
    }
    const auto deadline = t0 + std::chrono::seconds(20);
    const int fd = ConnectionNumber(x);
    while (Clock::now() < deadline) {
        if (XPending(x) == 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 100'000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
            continue;
        }
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(x)) {
            run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.rssKb = RssKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    // Programs first, then "--" and the baselines every program is compared with.
    std::vector<const char*> paths;
    int baselines = 0;
    for (int a = 2; a < argc; ++a) {
        if (std::strcmp(argv[a], "--") == 0) {
            baselines = argc - a - 1;
            continue;
        }
        paths.push_back(argv[a]);
    }
    if (argc < 3 || baselines == 0 || baselines == int(paths.size())) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM... -- BASELINE...\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        std::fprintf(stderr, "bench_startup: no X display (run it under xvfb-run)\n");
        return 2;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    const int programs = int(paths.size());
    std::vector<std::vector<double>> ms(programs), rss(programs);
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < programs; ++p) {
            // Alternate the order each round so no program always starts with warm caches.
            const int i = (r % 2 == 0) ? p : programs - 1 - p;
            const TRun run = RunOnce(x, paths[i]);
            if (run.ms < 0) {
                std::fprintf(stderr, "%s: no window was mapped\n", paths[i]);
                return 1;
            }
            ms[i].push_back(run.ms);
            rss[i].push_back(double(run.rssKb));
        }
    }
    const auto name = [&](int p) {
        const char* slash = std::strrchr(paths[p], '/');
        return slash ? slash + 1 : paths[p];
    };
    std::printf("Start-up on Xvfb, %d alternating rounds: start to window mapped, RSS 1 s later\n",
                rounds);
    std::printf("%-28s %10s %10s", "program", "median ms", "RSS KiB");
    for (int b = programs - baselines; b < programs; ++b) {
        std::printf("   vs %-24s", name(b));
    }
    std::printf("\n");
    for (int p = 0; p < programs; ++p) {
        std::printf("%-28s %10.1f %10.0f", name(p), Median(ms[p]), Median(rss[p]));
        for (int b = programs - baselines; b < programs; ++b) {
            std::printf("   time %5.2fx  RSS %5.2fx    ", Median(ms[p]) / Median(ms[b]),
                        Median(rss[p]) / Median(rss[b]));
        }
        std::printf("\n");
    }
    std::printf("(targets: time <= 1.1x, memory <= 1.1x the last baseline)\n");
    XCloseDisplay(x);
    return 0;
}
