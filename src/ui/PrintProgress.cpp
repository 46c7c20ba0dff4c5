// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/PrintProgress.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace quorvash::ui {

namespace {

constexpr int kProgressDelayMs = 500;

// One job's progress dialog and the program's quit held back until the job has ended.
class TPrintProgress : public QObject {
public:
    TPrintProgress(QWidget* parent, std::function<void(const std::exception_ptr&)> onFailure)
        : QObject(QCoreApplication::instance()), parent_(parent), onFailure_(std::move(onFailure)) {
        // Close, SIGTERM and SIGINT ask the application to quit: the windows go at once, the
        // program once the job has been handed over or has shown why it failed.
        qApp->installEventFilter(this);
        progressDue_.setSingleShot(true);
        connect(&progressDue_, &QTimer::timeout, this, &TPrintProgress::ShowProgress);
        progressDue_.start(kProgressDelayMs);
    }
    TPrintProgress(const TPrintProgress&) = delete;
    TPrintProgress& operator=(const TPrintProgress&) = delete;
    ~TPrintProgress() override { delete dialog_; }

    [[nodiscard]] output::TPrintCallbacks Callbacks() {
        return {[self = QPointer(this)](int done, int pages) {
                    if (self != nullptr) {
                        self->Progress(done, pages);
                    }
                },
                [self = QPointer(this)] { return self == nullptr || self->cancelled_; },
                [self = QPointer(this)](const std::exception_ptr& error) {
                    if (self != nullptr) {
                        self->Ended(error);
                    }
                }};
    }

    [[nodiscard]] bool HasEnded() const { return ended_; }

    void Ended(const std::exception_ptr& error) {
        ended_ = true;
        progressDue_.stop();
        // Gone before the outcome shows: no progress beside the error box.
        delete dialog_;
        qApp->removeEventFilter(this);
        deleteLater();
        if (error) {
            onFailure_(error);
        }
        if (quitWhenDone_) {
            QCoreApplication::quit();
        }
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            // Closing the windows now would cancel the job through its progress dialog.
            quitWhenDone_ = true;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window != dialog_) {
                    window->hide();
                }
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    void Progress(int done, int pages) {
        done_ = done;
        pages_ = pages;
        if (dialog_ != nullptr) {
            dialog_->setMaximum(pages);
            dialog_->setLabelText(QStringLiteral("Printing page %1 of %2").arg(done).arg(pages));
            dialog_->setValue(done);
        }
    }

    void ShowProgress() {
        if (ended_ || cancelled_) {
            return;
        }
        dialog_ = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, 1, parent_);
        dialog_->setWindowTitle(QApplication::applicationDisplayName());
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        connect(dialog_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
        Progress(done_, pages_);
        dialog_->show();
    }

    QPointer<QWidget> parent_;
    std::function<void(const std::exception_ptr&)> onFailure_;
    QPointer<QProgressDialog> dialog_;
    QTimer progressDue_;
    int done_ = 0;
    int pages_ = 1;
    bool cancelled_ = false;
    bool quitWhenDone_ = false;
    bool ended_ = false;
};

} // namespace

void PrintWithProgress(const QTextDocument& document, const output::PrinterSource& source,
                       QWidget* parent, std::function<void(const std::exception_ptr&)> onFailure) {
    auto* progress = new TPrintProgress(parent, std::move(onFailure));
    try {
        output::PrintDocument(document, source, progress->Callbacks());
    } catch (...) {
        delete progress;
        throw;
    }
    // Printed at once on a printer a source gave: there was nothing to wait for.
    if (!output::PrintingInProgress() && !progress->HasEnded()) {
        delete progress;
    }
}

} // namespace quorvash::ui
