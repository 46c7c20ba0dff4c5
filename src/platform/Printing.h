// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QPrinter>
#include <functional>
#include <memory>

class QTextDocument;

namespace quorvash::platform {

// Gives the printer a print job goes to. The window holds one; tests may put their own in its
// place (e.g. a printer writing a PDF file).
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The system's default printer (CUPS on Linux), never changed by the program. Throws
// TQuorvashError "There is no default printer currently selected" when there is none.
std::unique_ptr<QPrinter> DefaultPrinter();

// Prints the whole document as one job with an empty title on the printer `source` gives: a
// copy of it is laid out over the printer's printable area from its top-left corner with no
// margins of our own, page after page until all text is printed; an empty document prints one
// page. Between pages the event loop runs, so the window stays responsive while the job is
// handed to the spooler; pressing Print again meanwhile throws TQuorvashError "Printing in
// progress". A job the printer refuses throws TQuorvashError as well.
void PrintDocument(const QTextDocument& document, const PrinterSource& source = DefaultPrinter);

// True while a job is being laid out and handed to the spooler.
bool PrintingInProgress();

} // namespace quorvash::platform
