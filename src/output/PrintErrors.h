// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QString>

namespace quorvash::output {

// The messages a print ends with, whichever part of it fails.
inline QString NoPrinter() {
    return QStringLiteral("There is no default printer currently selected");
}

inline QString NotHandedOver() {
    return QStringLiteral("The print job could not be handed to the printer");
}

inline QString NotStarted() {
    return QStringLiteral("The print job could not be started");
}

inline QString NoPrintableArea() {
    return QStringLiteral("The printer reports no printable area");
}

inline QString PaperTooSmall() {
    return QStringLiteral("The paper is too small to print the list on");
}

} // namespace quorvash::output
