// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>

class QTextDocument;
class QWidget;

namespace quorvash::platform {

// Gives the printer a print job goes to. The window holds one; tests may put their own in its
// place (e.g. a printer writing a PDF file), which is then printed to directly. A source that
// gives no printer, as ThroughTheSpooler does, sends the job to the system's print spooler.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The source that gives no printer of its own: the job goes through CUPS to the user's default
// destination (LPDEST or PRINTER, else their lpoptions default, else the spooler's default),
// looked up when the job starts. The program never changes it.
std::unique_ptr<QPrinter> ThroughTheSpooler();

// How long the spooler may keep silent, while it is asked something or handed the job, before
// the job ends in an error.
inline constexpr int kSpoolerSilenceSeconds = 6;

// Prints the whole document as one job with an empty title. The pages are a copy of it laid
// out over the printable area from its top-left corner with no margins of our own, page after
// page until all text is printed; an empty document prints one page.
//
// To the spooler (ThroughTheSpooler): returns at once. Looking up the default destination and
// its paper, laying out the pages into a PDF and handing that over run on a thread of their
// own, so the window goes on answering. The paper is the user's lpoptions media or PageSize for
// the queue, else the queue's own default (its driver's default page size, else its default or
// ready media), else the locale's (LC_ALL or LC_PAPER, else paperconf's PAPERSIZE, PAPERCONF
// or /etc/papersize, else LANG); the job names that paper and asks to be fitted, never
// cropped, should the printer take a smaller one. The outcome is shown by ShowError when the
// job ends: "There is no default printer currently selected" (no spooler, no printer, a PRINTER
// naming a missing queue, a spooler that does not answer), or "The print job could not be
// handed to the printer" with the spooler's reason. A job still under way after half a second shows
// a progress dialog over `parent` with the page count and Cancel, gone before any outcome shows; a
// cancelled job is withdrawn and prints nothing. A request to quit the application during a job
// hides the windows (but the progress dialog) and quits once the job has ended and any error has
// shown.
//
// To a printer a source gave: prints at once, the event loop running between pages.
//
// Pressing Print again before the job has ended throws TQuorvashError "Printing in progress".
void PrintDocument(const QTextDocument& document, const PrinterSource& source = ThroughTheSpooler,
                   QWidget* parent = nullptr);

// True from the start of a job until it has been handed over, failed or been cancelled.
bool PrintingInProgress();

} // namespace quorvash::platform
