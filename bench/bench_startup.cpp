// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Start-up on a real X server: from starting a program to its first top-level window being
// mapped, and its resident memory one second later. Runs the programs given on the command
// line in turn, N rounds, and prints medians and the ratio of each to the last (the baseline).
// Usage: bench_startup ROUNDS PROGRAM... BASELINE   (needs DISPLAY, no window manager)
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM... BASELINE\n", argv[0]);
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
    const int programs = argc - 2;
    std::vector<std::vector<double>> ms(programs), rss(programs);
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < programs; ++p) {
            // Alternate the order each round so neither always starts with warm caches.
            const int i = (r % 2 == 0) ? p : programs - 1 - p;
            const TRun run = RunOnce(x, argv[2 + i]);
            if (run.ms < 0) {
                std::fprintf(stderr, "%s: no window was mapped\n", argv[2 + i]);
                return 1;
            }
            ms[i].push_back(run.ms);
            rss[i].push_back(double(run.rssKb));
        }
    }
    const double baseMs = Median(ms.back()), baseRss = Median(rss.back());
    std::printf("Start-up on Xvfb, %d alternating rounds: start to window mapped, RSS 1 s later\n",
                rounds);
    std::printf("%-40s %10s %8s %10s %8s\n", "program", "median ms", "ratio", "RSS KiB", "ratio");
    for (int p = 0; p < programs; ++p) {
        const char* name = std::strrchr(argv[2 + p], '/');
        std::printf("%-40s %10.1f %7.2fx %10.0f %7.2fx\n", name ? name + 1 : argv[2 + p],
                    Median(ms[p]), Median(ms[p]) / baseMs, Median(rss[p]),
                    Median(rss[p]) / baseRss);
    }
    std::printf("(targets: time <= 1.1x, memory <= 1.15x the baseline)\n");
    XCloseDisplay(x);
    return 0;
}
