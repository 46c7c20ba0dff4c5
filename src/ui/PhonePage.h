// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// Save Phone Page…: the offline page as one file (what the package installs as
// /usr/share/quorvash/quorvash.html), copied where the user chooses, to send to a phone.

#include "ui/SaveChooser.h"

#include <QString>

class QWidget;

namespace quorvash::ui {

// Where the page is for a program in `programFolder`: inside the build tree, the web build's
// page; else ../share/quorvash/quorvash.html from that folder, as the package lays it out.
QString PhonePageFile(const QString& programFolder, bool inBuildTree);

// The same for the running program.
QString PhonePageFile();

// The save dialog for the page: "Web Pages" (*.html), ".html" added to a bare name, asking
// before a file is replaced, "quorvash.html" filled in the first time.
SaveChooser PhonePageChooser(QWidget& window);

// Copies the page at `page` to `to` through the list's save (output/SaveFile: the old file
// kept whole on failure) in a session over `window`. Throws TQuorvashError: "Cannot read the
// phone page PATH" with the system's reason when the page cannot be read, and the save's own.
void SavePhonePage(QWidget& window, const QString& page, const QString& to);

} // namespace quorvash::ui
