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
// gives no printer, as DefaultPrinter does, sends the job to the system's print spooler.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// No printer of its own: the job goes through CUPS to the user's default destination (their
// lpoptions default, LPDEST or PRINTER, else the spooler's default), looked up when the job
// starts. The program never changes it.
std::unique_ptr<QPrinter> DefaultPrinter();

// How long the spooler may keep silent, while it is asked something or handed the job, before
// the job ends in an error.
inline constexpr int kSpoolerSilenceSeconds = 6;

// Prints the whole document as one job with an empty title. The pages are a copy of it laid
// out over the printable area from its top-left corner with no margins of our own, page after
// page until all text is printed; an empty document prints one page.
//
// To the spooler (DefaultPrinter): returns at once. Looking up the default destination, laying
// out the pages into a PDF and handing that over run on a thread of their own, so the window
// goes on answering; the outcome is shown by ShowError when the job ends: "There is no default
// printer currently selected" (no spooler, no printer, a PRINTER naming a missing queue, a
// spooler that does not answer), or "The print job could not be handed to the printer" with
// the spooler's reason. A long job shows a progress dialog over `parent` with the page count
// and Cancel; a cancelled job is withdrawn and prints nothing.
//
// To a printer a source gave: prints at once, the event loop running between pages.
//
// Pressing Print again before the job has ended throws TQuorvashError "Printing in progress".
void PrintDocument(const QTextDocument& document, const PrinterSource& source = DefaultPrinter,
                   QWidget* parent = nullptr);

// True from the start of a job until it has been handed over, failed or been cancelled.
bool PrintingInProgress();

} // namespace quorvash::platform
