// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <functional>

class QObject;

namespace quorvash::platform {

// From now on SIGTERM, SIGINT and SIGHUP run `onQuit` on the event loop of `owner`'s thread
// (through a self-pipe: a signal handler may do little more than write a byte), once per
// batch of signals. Where the pipe cannot be made the signals keep their default action, which
// ends the program all the same.
void EndOnQuitSignals(QObject& owner, std::function<void()> onQuit);

} // namespace quorvash::platform
