// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace quorvash::platform {

namespace {

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

ErrorDetailSink& DetailSink() {
    static ErrorDetailSink sink;
    return sink;
}

void ShowBox(const QString& text, const QString& detail) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    // A long path or reason wraps inside the box instead of widening it past the screen.
    box.setInformativeText(detail);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void PrintToTerminal(const QString& message, const QString& detail) {
    std::fprintf(stderr, "%s\n", qPrintable(ErrorBoxText(message)));
    if (!detail.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(detail));
    }
}

} // namespace

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty() || message.back() <= QLatin1Char('.')) {
        return message;
    }
    return message + QLatin1Char('.');
}

void ShowError(const QString& message, const QString& detail) noexcept {
    try {
        if (DetailSink()) {
            DetailSink()(message, detail);
        } else if (Sink()) {
            Sink()(message);
        } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            ShowBox(ErrorBoxText(message), detail);
        } else {
            PrintToTerminal(message, detail);
        }
    } catch (...) {
        // The box itself failed (out of memory, most likely): the terminal is all that is left.
        PrintToTerminal(message, detail);
    }
}

void SetErrorSink(ErrorSink sink) {
    Sink() = std::move(sink);
}

void SetErrorDetailSink(ErrorDetailSink sink) {
    DetailSink() = std::move(sink);
}

QString UnknownErrorMessage() {
    return QStringLiteral("An unexpected error occurred");
}

} // namespace quorvash::platform
