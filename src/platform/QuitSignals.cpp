// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/QuitSignals.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace quorvash::platform {

namespace {

// The write end of the self-pipe: a signal handler may do little more than write a byte.
int signalWriteEnd = -1;

void OnQuitSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<char>(signal);
    static_cast<void>(::write(signalWriteEnd, &byte, 1));
    errno = saved;
}

} // namespace

void EndOnQuitSignals(QObject& owner, std::function<void()> onQuit) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return; // the signals keep their default action: the program ends all the same
    }
    signalWriteEnd = ends[0];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, &owner);
    QObject::connect(notifier, &QSocketNotifier::activated, &owner,
                     [readEnd = ends[1], onQuit = std::move(onQuit)] {
                         char byte = 0;
                         while (::read(readEnd, &byte, 1) == 1) {
                         }
                         onQuit();
                     });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace quorvash::platform
