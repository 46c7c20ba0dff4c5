// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/Printing.h"

#include <exception>
#include <functional>

class QTextDocument;
class QWidget;

namespace quorvash::ui {

// The window's side of Print: starts the job (see output::PrintDocument) and, for a job to
// the spooler, shows a progress dialog over `parent` with the page count and Cancel once the
// job has been under way for half a second, gone before `onFailure` runs. Cancel stops the
// job, which then ends quietly. A request to quit the application during the job (Close,
// SIGTERM, SIGINT) hides the windows (but the progress dialog) at once, and quits once the job
// has ended and `onFailure` has returned. A job that fails hands its error to `onFailure`; a
// failure at the start throws.
void PrintWithProgress(const QTextDocument& document, const output::PrinterSource& source,
                       QWidget* parent, std::function<void(const std::exception_ptr&)> onFailure);

} // namespace quorvash::ui
