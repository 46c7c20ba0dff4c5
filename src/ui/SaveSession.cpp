// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/SaveSession.h"

#include "platform/InputEvents.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorvash::ui {

namespace {

// Drops the user's input for as long as it is installed on the application.
class TInputHold : public QObject {
protected:
    // Installed on the application, this sees events for every object before they arrive;
    // returning true for user input ends delivery there.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        return platform::IsUserInput(event->type());
    }
};

} // namespace

// A window not shown at the start must not count as closed later.
TSaveSession::TSaveSession(QWidget& window) : window_(&window), shownAtStart_(window.isVisible()) {}

output::TSaveHooks TSaveSession::Hooks() {
    return {[this] { KeepWindowAlive(); }, [this] { return windowClosed_; }};
}

void TSaveSession::KeepWindowAlive() {
    const auto now = std::chrono::steady_clock::now();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || now - lastLook_ < std::chrono::milliseconds(10)) {
        return;
    }
    // Stamped before the events run, so their time counts: after 12 ms of painting, the next call
    // looks again at once.
    lastLook_ = now;
    TInputHold hold;
    app->installEventFilter(&hold);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&hold);
    // The pointer turns null if an event destroyed the window; a hidden one counts as closed too,
    // and the flag is never reset.
    if (shownAtStart_ && (window_ == nullptr || !window_->isVisible())) {
        windowClosed_ = true;
    }
}

void SaveWithWindow(QWidget& window, const QTextDocument& document, const QString& path) {
    TSaveSession session(window);
    output::SaveRtfFile(document, path, session.Hooks());
}

} // namespace quorvash::ui
