// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "platform/Errors.h"

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvash::platform {

// The box's text: a full stop is appended unless the message already ends in one or in a
// character that sorts before it ("x!" stays, "x?" becomes "x?."). An empty message stays empty.
QString ErrorBoxText(const QString& message);

// Shows the one error box (caption: the application's name, stop icon, OK button) with
// ErrorBoxText(message) and the detail, if any, as informative text; or hands them to the sink
// a test installed.
void ShowError(const QString& message, const QString& detail = {}) noexcept;

// Seams for tests: while one is set, ShowError calls it instead of opening a box (the detail
// sink first). An empty sink restores the box.
using ErrorSink = std::function<void(const QString&)>;
void SetErrorSink(ErrorSink sink);
using ErrorDetailSink = std::function<void(const QString& message, const QString& detail)>;
void SetErrorDetailSink(ErrorDetailSink sink);

// The message shown for something thrown that is not a std::exception.
QString UnknownErrorMessage();

// THE guard every command handler runs its body in: whatever the body throws ends the command
// and is shown by ShowError; nothing escapes into Qt's event loop.
template <class F> void RunCommand(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const TQuorvashError& e) {
        ShowError(QString::fromUtf8(e.what()), e.Detail());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(UnknownErrorMessage());
    }
}

} // namespace quorvash::platform
