// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/Printing.h"

#include "output/PagePainter.h"
#include "output/PrintErrors.h"
#include "output/Spooler.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace quorvash::platform {

namespace {

class TSpoolJob;
TSpoolJob* currentJob = nullptr;

// What QTextDocument::clone() carries over besides the text, for a copy made in slices.
struct TDocumentLook {
    explicit TDocumentLook(const QTextDocument& document)
        : frame(document.rootFrame()->frameFormat()), font(document.defaultFont()),
          option(document.defaultTextOption()), styleSheet(document.defaultStyleSheet()),
          indentWidth(document.indentWidth()), designMetrics(document.useDesignMetrics()) {}
    void ApplyTo(QTextDocument& document) const {
        document.rootFrame()->setFrameFormat(frame);
        document.setDefaultFont(font);
        document.setDefaultTextOption(option);
        document.setDefaultStyleSheet(styleSheet);
        document.setIndentWidth(indentWidth);
        document.setUseDesignMetrics(designMetrics);
    }
    QTextFrameFormat frame;
    QFont font;
    QTextOption option;
    QString styleSheet;
    qreal indentWidth;
    bool designMetrics;
};

// Copying a long list at once would hold the event loop up (65,000 lines take some 400 ms), so
// it is copied this many lines at a time, some 5 ms each.
constexpr int kSliceBlocks = 1000;

constexpr int kProgressDelayMs = 500;

// A job to the spooler: the window's side (copying the list, progress, outcome) on the GUI
// thread, the work on a thread of its own that owns the copy.
class TSpoolJob : public QObject {
public:
    TSpoolJob(const QTextDocument& document, QWidget* parent, PrintFailure onFailure)
        : QObject(QCoreApplication::instance()), parent_(parent), source_(&document),
          onFailure_(std::move(onFailure)) {
        currentJob = this;
        // Close, SIGTERM and SIGINT ask the application to quit: the windows go at once, the
        // program once the job has been handed over or has shown why it failed.
        qApp->installEventFilter(this);
        // A job already on its thread ends (handed over or failed) before the program does,
        // also when the event loop is left without a quit request.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (thread_ != nullptr) {
                thread_->wait();
            }
        });
        // Progress only for a job still under way after half a second.
        progressDue_.setSingleShot(true);
        connect(&progressDue_, &QTimer::timeout, this, &TSpoolJob::ShowProgress);
        progressDue_.start(kProgressDelayMs);
        if (document.blockCount() <= kSliceBlocks) {
            Start(document.clone());
            return;
        }
        // The copy is the list as it was at one moment: an edit meanwhile starts it again.
        NewCopy();
        connect(&document, &QTextDocument::contentsChange, this, &TSpoolJob::NewCopy);
        connect(&document, &QObject::destroyed, this, [this] { source_ = nullptr; });
        QTimer::singleShot(0, this, &TSpoolJob::CopySlice);
    }
    TSpoolJob(const TSpoolJob&) = delete;
    TSpoolJob& operator=(const TSpoolJob&) = delete;
    ~TSpoolJob() override {
        // Gone before the job ended (the application object went without quitting first): the
        // job is withdrawn, not left half done.
        cancelled_ = true;
        if (thread_ != nullptr) {
            thread_->wait();
            delete thread_;
        }
        delete dialog_;
        if (currentJob == this) {
            currentJob = nullptr;
        }
    }

private:
    void CopySlice() {
        if (source_ == nullptr) {
            // The list went away with its window: there is nothing left to print.
            Finish({});
            return;
        }
        const int blocks = source_->blockCount();
        const int end = std::min(blocks, nextBlock_ + kSliceBlocks);
        QTextCursor slice(source_->findBlockByNumber(nextBlock_));
        if (end < blocks) {
            slice.setPosition(source_->findBlockByNumber(end).position(), QTextCursor::KeepAnchor);
        } else {
            slice.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        QTextCursor copyEnd(copy_.get());
        copyEnd.movePosition(QTextCursor::End);
        copyEnd.insertFragment(QTextDocumentFragment(slice));
        nextBlock_ = end;
        if (nextBlock_ < blocks) {
            QTimer::singleShot(0, this, &TSpoolJob::CopySlice);
            return;
        }
        disconnect(source_, nullptr, this, nullptr);
        source_ = nullptr;
        Start(copy_.release());
    }

    void NewCopy() {
        copy_ = std::make_unique<QTextDocument>();
        TDocumentLook(*source_).ApplyTo(*copy_);
        nextBlock_ = 0;
    }

    // Hands the copy (not laid out yet) to the job's thread, where its layout and the layout's
    // timers are made with the pages.
    void Start(QTextDocument* copy) {
        thread_ = QThread::create([this, copy] { Work(std::unique_ptr<QTextDocument>(copy)); });
        copy->moveToThread(thread_);
        thread_->start();
    }

    // On the job's thread.
    void Work(std::unique_ptr<QTextDocument> copy) {
        std::exception_ptr error;
        try {
            SpoolToDefaultDestination(cancelled_, [&](const QPageLayout& pageLayout) {
                return Render(*copy, pageLayout);
            });
        } catch (...) {
            error = std::current_exception();
        }
        copy.reset();
        ended_ = true;
        QMetaObject::invokeMethod(
            this, [this, error] { Finish(error); }, Qt::QueuedConnection);
    }

    QByteArray Render(QTextDocument& copy, const QPageLayout& pageLayout) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            // What QPrinter::HighResolution gives a PDF; asking a QPrinter here would ask CUPS.
            writer.setResolution(1200);
            writer.setTitle(QString());
            if (!writer.setPageLayout(pageLayout)) {
                throw TQuorvashError(NoPrintableArea());
            }
            const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
            if (page.isEmpty()) {
                throw TQuorvashError(NoPrintableArea());
            }
            QPainter painter;
            if (!painter.begin(&writer)) {
                throw TQuorvashError(NotStarted());
            }
            PaintPages(copy, writer, painter, page, [this](int done, int pages) {
                QMetaObject::invokeMethod(
                    this, [this, done, pages] { Progress(done, pages); }, Qt::QueuedConnection);
                return !cancelled_;
            });
            if (!painter.end()) {
                throw TQuorvashError(NotStarted());
            }
        }
        return pdf.data();
    }

    // On the GUI thread.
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

    void Finish(const std::exception_ptr& error) {
        if (thread_ != nullptr) {
            thread_->wait();
        }
        ended_ = true;
        currentJob = nullptr;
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

    QPointer<QWidget> parent_;
    const QTextDocument* source_;
    PrintFailure onFailure_;
    std::unique_ptr<QTextDocument> copy_; // while it is being made a slice at a time
    int nextBlock_ = 0;
    QThread* thread_ = nullptr;
    QPointer<QProgressDialog> dialog_;
    QTimer progressDue_;
    int done_ = 0;
    int pages_ = 1;
    bool quitWhenDone_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> ended_{false}; // the outcome is known
};

} // namespace

bool PrintingInProgress() {
    return PrintingOnPrinter() || currentJob != nullptr;
}

std::unique_ptr<QPrinter> ThroughTheSpooler() {
    return nullptr;
}

void PrintDocument(const QTextDocument& document, const PrinterSource& source, QWidget* parent,
                   PrintFailure onFailure) {
    if (PrintingInProgress()) {
        throw TQuorvashError(QStringLiteral("Printing in progress"));
    }
    if (const std::unique_ptr<QPrinter> printer = source()) {
        PrintOnPrinter(document, *printer);
        return;
    }
    // A job to the spooler ends later: its error has nowhere else to go.
    Q_ASSERT(onFailure);
    new TSpoolJob(document, parent, std::move(onFailure));
}

} // namespace quorvash::platform
