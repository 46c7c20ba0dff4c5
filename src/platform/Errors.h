// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>
#include <stdexcept>

namespace quorvash::platform {

// The program's own errors: the message is the exact text the user sees (before the full
// stop the box may add); the detail, when there is one, says why (the system's or the
// spooler's own reason) and goes into the box's informative text.
class TQuorvashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit TQuorvashError(const QString& message, QString detail = {})
        : std::runtime_error(message.toUtf8().toStdString()), detail_(std::move(detail)) {}

    [[nodiscard]] const QString& Detail() const noexcept { return detail_; }

private:
    QString detail_;
};

} // namespace quorvash::platform
