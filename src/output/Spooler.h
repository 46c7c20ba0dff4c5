// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <atomic>
#include <functional>

namespace quorvash::platform {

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

// The spooler's side of a job, run on the job's thread: checks the settings files libcups
// would read (they must be regular files of a sane size, so that reading them cannot block or
// run on), connects to the spooler, looks up the user's default destination and the paper it
// is laid out on, has `render` make the PDF for that paper, and hands it over as one job with
// an empty title (withdrawn when it cannot be completed). Gives up when `cancelled` is set, or
// when the spooler keeps silent for kSpoolerSilenceSeconds. Throws TQuorvashError with the
// message and the spooler's reason.
void SpoolToDefaultDestination(const std::atomic<bool>& cancelled, const TRenderPdf& render);

} // namespace quorvash::platform
