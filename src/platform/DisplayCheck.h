// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

namespace quorvash::platform {

// Where no display can be opened, Qt prints a page of plugin diagnostics and aborts with a
// core dump. BeginDisplayCheck, called before the application object exists, holds back
// every message Qt prints while it starts; if the platform cannot be opened it prints one
// line saying so and how to fix it, and ends the process with status 1. EndDisplayCheck,
// called once the application object exists, puts the usual message handling back and
// passes on what was held back.
void BeginDisplayCheck();
void EndDisplayCheck();

// The line printed when no display can be opened, from what Qt reported while trying.
QString NoDisplayMessage(const QString& qtMessages);

} // namespace quorvash::platform
