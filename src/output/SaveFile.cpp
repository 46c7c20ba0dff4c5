// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/SaveFile.h"

#include "document/RtfWriter.h"
#include "output/FileReplacer.h"

#include <QTextDocument>
#include <atomic>

// The save service: the RTF built and the file replaced, with the caller's hooks between the
// steps.
namespace quorvash::output {

namespace {

// Process-wide by contract: AbandonSaves stops every later save too, and the stall limit is
// one setting for all saves.
struct TSaveSettings {
    std::atomic<long long> stallLimitMs{10000};
    std::atomic<bool> abandoned{false};
};

TSaveSettings& Settings() {
    static TSaveSettings settings;
    return settings;
}

TReplaceOptions OptionsFor(const TSaveHooks& hooks) {
    return {hooks.betweenSlices,
            [&hooks] { return Settings().abandoned.load() || hooks.shouldStop(); }, StallLimit()};
}

} // namespace

std::chrono::milliseconds StallLimit() {
    return std::chrono::milliseconds(Settings().stallLimitMs.load());
}

void SetStallLimit(std::chrono::milliseconds limit) {
    Settings().stallLimitMs.store(limit.count());
}

void AbandonSaves() {
    Settings().abandoned.store(true);
}

void SaveRtfFile(const QTextDocument& document, const QString& path, const TSaveHooks& hooks) {
    const TReplaceOptions options = OptionsFor(hooks);
    // Built in chunks with the hooks between them. The document may change from there (the
    // caller's window is alive); then the RTF is built again from the start.
    QByteArray rtf;
    for (int attempt = 0; attempt < 3 && rtf.isEmpty(); ++attempt) {
        const int revision = document.revision();
        rtf = document::ToRtf(document, [&] {
            options.betweenSlices();
            return document.revision() == revision && !options.shouldStop();
        });
        if (options.shouldStop()) {
            SaveStopped();
        }
    }
    if (rtf.isEmpty()) {
        rtf = document::ToRtf(document);
    }
    options.betweenSlices();
    ReplaceFile(rtf, path, options);
}

void SaveRtfBytes(const QByteArray& rtf, const QString& path, const TSaveHooks& hooks) {
    ReplaceFile(rtf, path, OptionsFor(hooks));
}

void SaveBytes(const QByteArray& bytes, const QString& path, const TSaveHooks& hooks) {
    ReplaceFile(bytes, path, OptionsFor(hooks));
}

} // namespace quorvash::output
