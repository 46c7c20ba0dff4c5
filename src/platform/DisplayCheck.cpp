// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/DisplayCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace quorvash::platform {

namespace {

// Holds back Qt's messages while the application object starts, so that a display that cannot be
// opened gives one readable line. BeginDisplayCheck installs HoldingHandler, which queues every
// message that is not fatal; EndDisplayCheck restores the earlier handler and replays the queue in
// order. A fatal message in between ends the process instead: the queued texts and the fatal one
// go to NoDisplayMessage, which picks the reason to print.
struct THeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
// Set only between BeginDisplayCheck and EndDisplayCheck; null means nothing is being held.
QList<THeldMessage>* heldMessages = nullptr;

QString HeldText() {
    QString all;
    if (heldMessages != nullptr) {
        for (const THeldMessage& m : *heldMessages) {
            all += m.text + QLatin1Char('\n');
        }
    }
    return all;
}

void HoldingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (heldMessages != nullptr) {
            // The category is copied because the context is only good during this call, while the
            // replay comes later.
            heldMessages->append({type, QString::fromUtf8(context.category), text});
        }
        return;
    }
    // Qt gives up only here, at the platform plugin, before the application object exists.
    const QByteArray line = NoDisplayMessage(HeldText() + text).toLocal8Bit() + '\n';
    // write and _exit bypass stdio buffers, exit handlers and static destructors while Qt is only
    // half started. Returning from a fatal message would let Qt abort.
    const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    static_cast<void>(written);
    ::_exit(1);
}

} // namespace

QString NoDisplayMessage(const QString& qtMessages) {
    const QString program = QStringLiteral("quorvash");
    QString reason;
    // "could not connect to display :0" captures ":0"; with no name after it the capture is empty,
    // which is reported as DISPLAY not being set.
    static const QRegularExpression connectFailed(
        QStringLiteral("could not connect to display ?(\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pluginMissing(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    // Qt's own words come first, the platform name before the display; the environment is
    // consulted only when neither pattern matches.
    if (const auto m = pluginMissing.match(qtMessages); m.hasMatch()) {
        reason = QStringLiteral("there is no display platform named \"%1\" (QT_QPA_PLATFORM)")
                     .arg(m.captured(1));
    } else if (const auto c = connectFailed.match(qtMessages); c.hasMatch()) {
        reason = c.captured(1).isEmpty()
                     ? QStringLiteral("no X display is set (DISPLAY)")
                     : QStringLiteral("the X display %1 cannot be reached").arg(c.captured(1));
    } else if (qEnvironmentVariableIsEmpty("DISPLAY") &&
               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        reason = QStringLiteral("no display is set (DISPLAY, WAYLAND_DISPLAY)");
    } else {
        reason = QStringLiteral("the display platform could not be started");
    }
    // Both values go into one arg call, so a "%1" inside the reason is not replaced in turn.
    return QStringLiteral("%1: cannot open a display: %2. Start it from a desktop session, set "
                          "DISPLAY to a running X server, or set QT_QPA_PLATFORM=offscreen to "
                          "run without one.")
        .arg(program, reason);
}

void BeginDisplayCheck() {
    // Static, because the handler reaches the list through a pointer after this function returns.
    // Calls must not nest: a second one would save HoldingHandler as the previous handler.
    static QList<THeldMessage> held;
    held.clear();
    heldMessages = &held;
    previousHandler = qInstallMessageHandler(HoldingHandler);
}

void EndDisplayCheck() {
    // Restored before the replay, or the messages would come back to HoldingHandler.
    qInstallMessageHandler(previousHandler);
    if (heldMessages == nullptr) {
        return;
    }
    const QList<THeldMessage> held = std::move(*heldMessages);
    heldMessages = nullptr;
    for (const THeldMessage& m : held) {
        const QByteArray category = m.category.toUtf8();
        // The context only points at the category's bytes, so the QByteArray must outlive the
        // output call.
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         category.isEmpty() ? "default" : category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace quorvash::platform
