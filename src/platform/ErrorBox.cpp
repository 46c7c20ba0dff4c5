// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace quorvash::platform {

namespace {

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

void ShowBox(const QString& text) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty() || message.back() <= QLatin1Char('.')) {
        return message;
    }
    return message + QLatin1Char('.');
}

void ShowError(const QString& message) noexcept {
    try {
        if (Sink()) {
            Sink()(message);
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            ShowBox(ErrorBoxText(message));
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(ErrorBoxText(message)));
        }
    } catch (...) {
        // The box itself failed (out of memory, most likely): the terminal is all that is left.
        std::fprintf(stderr, "%s\n", qPrintable(ErrorBoxText(message)));
    }
}

void SetErrorSink(ErrorSink sink) {
    Sink() = std::move(sink);
}

QString UnknownErrorMessage() {
    return QStringLiteral("An unexpected error occurred");
}

} // namespace quorvash::platform
