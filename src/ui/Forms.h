// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <functional>

// Creates the program's windows in their order: the main window first, then the dialogs.
void CreateForms();
// The same in two steps, so that the program can show the main window before it builds the
// dialogs, which stay hidden until called.
void CreateMainForm();
void CreateDialogs();
// Destroys them at the end of the program.
void DestroyForms();

// Runs `work` once, right after the main window's first paint, or earlier: before the first
// key, click or cross-thread call (a screen reader's, over D-Bus) reaches any object, so that
// nothing a command needs can be found missing. Call before the main window is shown.
void AfterFirstPaint(std::function<void()> work);
