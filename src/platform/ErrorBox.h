// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvash::platform {

// The program's own errors: the message is the exact text the user sees (before the full
// stop the box may add).
class TQuorvashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit TQuorvashError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
};

// The box's text: a full stop is appended unless the message already ends in one or in a
// character that sorts before it ("x!" stays, "x?" becomes "x?."). An empty message stays empty.
QString ErrorBoxText(const QString& message);

// Shows the one error box (caption: the application's name, stop icon, OK button) with
// ErrorBoxText(message), or hands the raw message to the sink a test installed.
void ShowError(const QString& message) noexcept;

// Seam for tests: while set, ShowError calls the sink instead of opening a box. An empty sink
// restores the box.
using ErrorSink = std::function<void(const QString&)>;
void SetErrorSink(ErrorSink sink);

// The message shown for something thrown that is not a std::exception.
QString UnknownErrorMessage();

// THE guard every command handler runs its body in: whatever the body throws ends the command
// and is shown by ShowError; nothing escapes into Qt's event loop.
template <class F> void RunCommand(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(UnknownErrorMessage());
    }
}

} // namespace quorvash::platform
