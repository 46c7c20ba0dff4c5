// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/SaveFile.h"

#include <QPointer>
#include <QWidget>
#include <chrono>

class QTextDocument;

namespace quorvash::ui {

// One save with the program's windows alive around it. Between the save's slices the events
// are let through a hundred times a second at most, which is plenty for repainting, while
// clicks, keys, wheel turns and drops meant for any window are dropped: they could start
// another command or change the list. Everything else goes on, painting, signals and closing
// `window` included; closing it stops the save with the old file kept.
class TSaveSession {
public:
    explicit TSaveSession(QWidget& window);

    // The hooks the save service runs; they refer to this session.
    [[nodiscard]] output::TSaveHooks Hooks();

    // Whether the window was closed since the session began.
    [[nodiscard]] bool WindowClosed() const { return windowClosed_; }

private:
    void KeepWindowAlive();

    QPointer<QWidget> window_;
    bool shownAtStart_;
    bool windowClosed_ = false;
    std::chrono::steady_clock::time_point lastLook_;
};

// Saves `document` to `path` (output::SaveRtfFile) in a session over `window`.
void SaveWithWindow(QWidget& window, const QTextDocument& document, const QString& path);

} // namespace quorvash::ui
