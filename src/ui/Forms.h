// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Creates the program's windows in their order: the main window first, then the dialogs.
void CreateForms();
// Destroys them at the end of the program.
void DestroyForms();
