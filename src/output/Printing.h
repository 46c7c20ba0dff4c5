// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QPrinter>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QTextDocument;

namespace quorvash::output {

// Gives the printer a print job goes to. The window holds one; tests may put their own in its
// place (e.g. a printer writing a PDF file), which is then printed to directly. A source that
// gives no printer, as ThroughTheSpooler does, sends the job to the system's print spooler.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The source that gives no printer of its own: the job goes through CUPS to the user's default
// destination (LPDEST or PRINTER, else their lpoptions default, else the spooler's default),
// looked up when the job starts. The program never changes it.
std::unique_ptr<QPrinter> ThroughTheSpooler();

// The longest a job to the spooler may take, laying out the pages aside: finding the printer
// and its paper and handing the job over, whatever it waits for (the spooler, a file). Laying
// out may take longer, but never this long without a page coming.
inline constexpr int kHandOverSeconds = 30;

// How long a stopped job (cancelled, or past its time) is given to withdraw what it had begun
// before its end is reported regardless.
inline constexpr std::chrono::milliseconds kWithdrawGrace{2000};

// What a job to the spooler reports, each on the GUI thread.
struct TPrintCallbacks {
    // Pages laid out so far, of how many: first (0, pages), then after each page.
    std::function<void(int done, int pages)> progress;
    // Asked every few tens of milliseconds while the job runs: true withdraws it.
    std::function<bool()> shouldStop;
    // Once, when the job has ended: handed over (no error), stopped at the caller's wish (no
    // error: nothing is printed), or failed (its TQuorvashError). Until then the caller keeps
    // the program alive; after it nothing of the job needs the program any more.
    std::function<void(const std::exception_ptr& error)> ended;
};

// Prints the whole document as one job with an empty title. The pages are a copy of it laid out
// over the printable area from its top-left corner with no margins of our own, page after page
// until all text is printed; an empty document prints one page.
//
// To the spooler (ThroughTheSpooler): returns at once. Looking up the default destination and its
// paper, laying out the pages into a PDF and handing that over run on a thread of their own. Which
// paper, the refusal of one too small for a line and the limits on the settings files are the
// user's promise in README.md's Print bullet, kept in one place there; the code that keeps it is
// the destination's Paper in Spooler.cpp, CheckPaperHoldsALine and SettingsFiles. Errors reach
// `ended`: "There is no default printer currently selected" (no spooler, no printer, a PRINTER
// naming a missing queue, a spooler that does not answer, an unfit lpoptions or client.conf), "The
// print job could not be started" (the paper, an unfit papersize file), or "The print job could
// not be handed to the printer" with the spooler's reason. A job not ended after kHandOverSeconds
// (laying out aside) is given up with an error; one the caller stops ends quietly. Either way its
// end is reported at once, or, once the job may have been begun on the spooler, when it has been
// withdrawn, at most kWithdrawGrace later; even if its thread is stuck in a call that never
// returns (another thread then withdraws the job).
//
// To a printer a source gave: prints at once, the event loop running between pages, and throws
// what fails (no callback runs).
//
// Pressing Print again before the job has ended throws TQuorvashError "Printing in progress".
void PrintDocument(const QTextDocument& document, const PrinterSource& source,
                   TPrintCallbacks callbacks);

// True from the start of a job until it has ended.
bool PrintingInProgress();

// For the end of the program: waits up to `grace` for the threads of jobs that were given up
// after they may have begun a job on the spooler, to withdraw it. False if a job's thread is
// still running (stuck, or giving up on a spooler that keeps it waiting): the program should
// then end without running its exit handlers, which that thread might still be using.
bool PrintThreadsEnded(std::chrono::milliseconds grace);

} // namespace quorvash::output
