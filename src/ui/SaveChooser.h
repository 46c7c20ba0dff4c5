// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

namespace quorvash::ui {

// Asks for the file a save writes to: its absolute path, or an empty string when the user
// cancelled. The window holds one; tests put their own in its place.
using SaveChooser = std::function<QString()>;

// Sets `dialog` up as the list's save dialog: one filter "Rich Text Files" (matching *.rtf, the
// pattern not shown), a bare name gets ".rtf", the dialog asks before replacing a file,
// resizable, the default title, no preset folder. Qt's own dialog, so options and placement behave
// alike on every desktop.
void ConfigureSaveDialog(QFileDialog& dialog);

// Where a window of `size` goes on the screen showing `owner`: centred across, and a third of
// the way down.
QPoint SaveDialogPosition(const QWidget& owner, const QSize& size);

// The chooser over the dialog `dialog` returns (made on its first call, since building Qt's
// file dialog takes tens of milliseconds that start-up need not spend): places it, fills in the
// name accepted last in this run (the first time it opens in the working folder, or in the home
// folder when that is gone, with `firstName` filled in), and runs it modally.
SaveChooser DialogSaveChooser(const QWidget& owner, std::function<QFileDialog*()> dialog,
                              const QString& firstName = {});

} // namespace quorvash::ui
