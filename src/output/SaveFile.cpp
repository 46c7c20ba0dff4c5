// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/SaveFile.h"

#include "document/RtfWriter.h"
#include "output/FileReplacer.h"
#include "platform/InputEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <atomic>

// The save session: the file replacer run with the window alive around it.
namespace quorvash::platform {

namespace {

// Process-wide by contract: AbandonSaves stops every later save too, and the stall limit is
// one setting for all saves.
struct TSaveSettings {
    std::atomic<long long> stallLimitMs{10000};
    std::atomic<bool> abandoned{false};
};

TSaveSettings& Settings() {
    static TSaveSettings settings;
    return settings;
}

// While a save runs, clicks, keys, wheel turns and drops are dropped: they could start another
// command or change the list. Everything else goes on, painting and closing the window included.
class TInputHold : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(event->type()); }
};

bool AnyWindowShown() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) {
        return w->isVisible() && (w->type() == Qt::Window || w->type() == Qt::Dialog);
    });
}

// One save's view of the program around it: whether its windows were closed meanwhile.
class TSaveSession {
public:
    // Whether the save must stop: the program is ending or its windows were closed.
    [[nodiscard]] bool Stopped() const { return Settings().abandoned.load() || windowsClosed_; }

    // Lets the window repaint and close while the save runs. Called often; looks at the events
    // a hundred times a second at most, which is plenty for repainting.
    void KeepWindowAlive() {
        const auto now = std::chrono::steady_clock::now();
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || now - lastLook_ < std::chrono::milliseconds(10)) {
            return;
        }
        lastLook_ = now;
        TInputHold hold;
        app->installEventFilter(&hold);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        app->removeEventFilter(&hold);
        if (windowsAtStart_ && !AnyWindowShown()) {
            windowsClosed_ = true;
        }
    }

    [[nodiscard]] TReplaceOptions Options() {
        return {[this] { KeepWindowAlive(); }, [this] { return Stopped(); }, StallLimit()};
    }

private:
    bool windowsAtStart_ = AnyWindowShown();
    bool windowsClosed_ = false;
    std::chrono::steady_clock::time_point lastLook_;
};

} // namespace

std::chrono::milliseconds StallLimit() {
    return std::chrono::milliseconds(Settings().stallLimitMs.load());
}

void SetStallLimit(std::chrono::milliseconds limit) {
    Settings().stallLimitMs.store(limit.count());
}

void AbandonSaves() {
    Settings().abandoned.store(true);
}

void SaveRtfFile(const QTextDocument& document, const QString& path) {
    TSaveSession session;
    // Built with the window repainting between chunks. Only input changes the list, and input
    // is held back; should the list change all the same, the RTF is built again from the start.
    QByteArray rtf;
    for (int attempt = 0; attempt < 3 && rtf.isEmpty(); ++attempt) {
        const int revision = document.revision();
        rtf = ToRtf(document, [&] {
            session.KeepWindowAlive();
            return document.revision() == revision && !session.Stopped();
        });
        if (session.Stopped()) {
            SaveStopped();
        }
    }
    if (rtf.isEmpty()) {
        rtf = ToRtf(document);
    }
    session.KeepWindowAlive();
    ReplaceFile(rtf, path, session.Options());
}

void SaveRtfBytes(const QByteArray& rtf, const QString& path) {
    TSaveSession session;
    ReplaceFile(rtf, path, session.Options());
}

} // namespace quorvash::platform
