// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Forms.h"

#include "platform/InputEvents.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <utility>

namespace {

// Watches every event of the program until the work has run.
class TAfterFirstPaint : public QObject {
public:
    // Owned by the application object, should the program end before the first paint.
    explicit TAfterFirstPaint(std::function<void()> work)
        : QObject(QCoreApplication::instance()), work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && frmMain != nullptr &&
            watched == frmMain->windowHandle()) {
            // The window paints (and sends the picture to the screen) first.
            watched->event(event);
            if (frmMain->windowHandle()->isExposed()) {
                Run();
            }
            return true;
        }
        if (CanStartACommand(event->type())) {
            Run();
        }
        return false;
    }

private:
    // A cross-thread call (a screen reader over D-Bus) may ask for a dialog as well.
    static bool CanStartACommand(QEvent::Type type) {
        return quorvash::platform::IsUserInput(type) || type == QEvent::MetaCall;
    }

    void Run() {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        std::exchange(work_, nullptr)();
    }

    std::function<void()> work_;
};

} // namespace

void CreateForms() {
    CreateMainForm();
    CreateDialogs();
}

void CreateMainForm() {
    frmMain = new TfrmMain();
}

void CreateDialogs() {
    // The dialogs stay hidden until called; each help page belongs to the About dialog that
    // opens it, and About to the main window.
    frmAbout = new TfrmAbout(frmMain);
    frmHelp = new TfrmHelp(frmAbout);
    frmHelp2 = new TfrmHelp2(frmAbout);
    frmHelp3 = new TfrmHelp3(frmAbout);
}

void DestroyForms() {
    // The dialogs go first, while the windows they belong to still exist.
    delete frmHelp3;
    frmHelp3 = nullptr;
    delete frmHelp2;
    frmHelp2 = nullptr;
    delete frmHelp;
    frmHelp = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete frmMain;
    frmMain = nullptr;
}

void AfterFirstPaint(std::function<void()> work) {
    new TAfterFirstPaint(std::move(work));
}
