// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QLabel>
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

// A label wraps only where a line may break: at spaces and after "/", never inside a long file
// name. Every run of this many characters without a break gets a zero-width space, so a long
// path or reason wraps inside the box instead of widening it past the screen.
constexpr int kLongestUnbroken = 40;

QString Breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / kLongestUnbroken);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out += c;
        run = (c.isSpace() || c == u'/' || c == u'-') ? 0 : run + 1;
        // Never between the halves of a surrogate pair or before a combining mark.
        const bool next = i + 1 < text.size();
        if (run >= kLongestUnbroken && next && !c.isHighSurrogate() && !text[i + 1].isMark()) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

void ShowBox(const QString& text, const QString& detail) {
    QWidget* parent = QApplication::activeWindow();
    const QString shownText = Breakable(text);
    const QString shownDetail = Breakable(detail);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), shownText,
                    QMessageBox::Ok, parent);
    box.setInformativeText(shownDetail);
    box.setTextFormat(Qt::PlainText);
    // The break points are for the eye only: screen readers get the plain text as the labels'
    // names, rather than a path cut up at every invisible break.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            label->setAccessibleName(QStringLiteral("Error")); // the stop icon
        } else if (!text.isEmpty() && label->text() == shownText) {
            label->setAccessibleName(text);
        } else if (!detail.isEmpty() && label->text() == shownDetail) {
            label->setAccessibleName(detail);
        }
    }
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
