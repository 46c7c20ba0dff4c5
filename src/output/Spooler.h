// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <atomic>
#include <functional>

namespace quorvash::output {

// How long the spooler may keep silent, while it is asked something or handed the job, before
// the job ends in an error.
inline constexpr int kSpoolerSilenceSeconds = 6;

// The paper a job is laid out on, and where that choice came from, for a message about it.
struct TJobPaper {
    QPageLayout layout;
    QString name;   // as the choice names it: "A4", "Custom.1x1", "iso_a4_210x297mm"
    QString source; // "chosen for the printer PDF with lpoptions", "the printer PDF's own"…
};

// Lays the pages out for a paper into a PDF (on the job's thread).
using TRenderPdf = std::function<QByteArray(const TJobPaper& paper)>;

// Told the queue and number of a job the spooler has made for us (once it exists), and (an
// empty queue, 0) once it has been completed or withdrawn.
using TJobBegun = std::function<void(const QByteArray& queue, int job)>;

// The spooler's side of a job, run on the job's thread: checks the settings files libcups
// would read (they must be regular files of a sane size, so that reading them cannot block or
// run on), connects to the spooler, looks up the user's default destination and the paper it
// is laid out on, has `render` make the PDF for that paper, and hands it over as one job with
// an empty title (withdrawn when it cannot be completed), telling `begun` of the job while it
// exists. Gives up when `cancelled` is set, or when the spooler keeps silent for
// kSpoolerSilenceSeconds. Throws TQuorvashError with the message and the spooler's reason.
void SpoolToDefaultDestination(const std::atomic<bool>& cancelled, const TRenderPdf& render,
                               const TJobBegun& begun);

// Cancels `job` on `queue` over a connection of its own (a second's wait at most); a spooler
// that cannot be reached drops a job whose document never came once its time-out passes.
void WithdrawJob(const QByteArray& queue, int job);

} // namespace quorvash::output
