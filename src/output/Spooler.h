// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <atomic>
#include <functional>

namespace quorvash::platform {

// Lays the pages out for a paper into a PDF (on the job's thread).
using TRenderPdf = std::function<QByteArray(const QPageLayout& pageLayout)>;

// The spooler's side of a job, run on the job's thread: connects to the spooler, looks up the
// user's default destination and the paper it is laid out on, has `render` make the PDF for
// that paper, and hands it over as one job with an empty title (withdrawn when it cannot be
// completed). Gives up when `cancelled` is set, or when the spooler keeps silent for
// kSpoolerSilenceSeconds. Throws TQuorvashError with the message and the spooler's reason.
void SpoolToDefaultDestination(const std::atomic<bool>& cancelled, const TRenderPdf& render);

} // namespace quorvash::platform
