// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/Printing.h"

#include "output/PagePainter.h"
#include "output/PrintErrors.h"
#include "output/Spooler.h"
#include "platform/Errors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace quorvash::output {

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

// How often the GUI side asks whether to stop and looks at the clock.
constexpr int kWatchMs = 50;

// The job threads still running, for the end of the program.
std::mutex threadsMutex;
std::condition_variable threadsChanged;
int threadsRunning = 0;
int threadsHandingOver = 0; // of those, the ones that may have begun a job on the spooler

class TSpoolJob;

// What a job's GUI side and its thread share. The thread outlives the GUI side when the job is
// given up while it is stuck: it then reports to nobody.
struct TShared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> layingOut{false};
    std::atomic<bool> laidOut{false};
    std::atomic<int> pagesDone{0};
    std::mutex mutex;
    TSpoolJob* receiver = nullptr; // under `mutex`; null once the GUI side let go
    QByteArray begunQueue;         // under `mutex`: the job the spooler holds for us, if any
    int begunJob = 0;

    // Runs `report` on the GUI thread, if the GUI side still listens.
    template <class Report> void Post(Report report);
};

// A job to the spooler: copying the list, watching the clock and reporting on the GUI thread;
// the work on a thread of its own that owns the copy.
class TSpoolJob : public QObject {
public:
    TSpoolJob(const QTextDocument& document, TPrintCallbacks callbacks)
        : QObject(QCoreApplication::instance()), source_(&document),
          callbacks_(std::move(callbacks)), shared_(std::make_shared<TShared>()) {
        currentJob = this;
        shared_->receiver = this;
        watch_.setInterval(kWatchMs);
        connect(&watch_, &QTimer::timeout, this, &TSpoolJob::Watch);
        watch_.start();
        grace_.setSingleShot(true);
        connect(&grace_, &QTimer::timeout, this, [this] {
            // The job's thread is stuck: the job it had begun is withdrawn from another.
            WithdrawBegunJob();
            End(stopError_);
        });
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
        // Gone before the job ended (the application object went first): the job is withdrawn,
        // not left half done, by its thread, which reports to nobody now.
        LetGo();
    }

    // On the GUI thread, from the job's thread.
    void Progress(int done, int pages) {
        sinceSign_.restart();
        if (!ended_ && callbacks_.progress) {
            callbacks_.progress(done, pages);
        }
    }
    void WorkEnded(const std::exception_ptr& error) {
        workEnded_ = true;
        // A job stopped here ends as it was stopped, whatever its thread ran into meanwhile.
        End(stopped_ ? stopError_ : error);
    }

private:
    void CopySlice() {
        if (stopped_) {
            return;
        }
        if (source_ == nullptr) {
            // The list went away with its window: there is nothing left to print.
            End({});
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
    // timers are made with the pages. The thread is never waited for: a job given up while it
    // is stuck must not hold the program. It deletes itself once it has ended; one still
    // running when the program ends is left as it is (deleting it would abort the program).
    void Start(QTextDocument* copy) {
        started_ = true;
        sinceSign_.start();
        lastWatch_.start();
        {
            const std::lock_guard lock(threadsMutex);
            ++threadsRunning;
        }
        QThread* thread = QThread::create([shared = shared_, copy] {
            Work(shared, std::unique_ptr<QTextDocument>(copy));
            const std::lock_guard lock(threadsMutex);
            --threadsRunning;
            if (shared->laidOut) {
                --threadsHandingOver;
            }
            threadsChanged.notify_all();
        });
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        copy->moveToThread(thread);
        thread->start();
    }

    // On the job's thread.
    static void Work(const std::shared_ptr<TShared>& shared, std::unique_ptr<QTextDocument> copy) {
        std::exception_ptr error;
        try {
            const auto begun = [&shared](const QByteArray& queue, int job) {
                const std::lock_guard lock(shared->mutex);
                shared->begunQueue = queue;
                shared->begunJob = job;
            };
            SpoolToDefaultDestination(
                shared->cancelled,
                [&](const TJobPaper& paper) {
                    shared->layingOut = true;
                    QByteArray pdf = Render(*shared, *copy, paper);
                    shared->layingOut = false;
                    {
                        const std::lock_guard lock(threadsMutex);
                        ++threadsHandingOver;
                    }
                    // Before the hand-over looks at `cancelled`: a job stopped before this is
                    // never begun, one stopped after it is given time to be withdrawn.
                    shared->laidOut = true;
                    return pdf;
                },
                begun);
        } catch (...) {
            error = std::current_exception();
        }
        copy.reset();
        shared->Post([error](TSpoolJob& job) { job.WorkEnded(error); });
    }

    static QByteArray Render(TShared& shared, QTextDocument& copy, const TJobPaper& paper) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            // What QPrinter::HighResolution gives a PDF; asking a QPrinter here would ask CUPS.
            writer.setResolution(1200);
            writer.setTitle(QString());
            if (!writer.setPageLayout(paper.layout)) {
                throw platform::TQuorvashError(NoPrintableArea());
            }
            const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
            if (page.isEmpty()) {
                throw platform::TQuorvashError(NoPrintableArea());
            }
            CheckPaperHoldsALine(copy, writer, page, paper.name, paper.source);
            QPainter painter;
            if (!painter.begin(&writer)) {
                throw platform::TQuorvashError(NotStarted());
            }
            PaintPages(copy, writer, painter, page, [&shared](int done, int pages) {
                shared.pagesDone = done;
                shared.Post([done, pages](TSpoolJob& job) { job.Progress(done, pages); });
                return !shared.cancelled;
            });
            if (!painter.end()) {
                throw platform::TQuorvashError(NotStarted());
            }
        }
        return pdf.data();
    }

    // On the GUI thread, every kWatchMs.
    void Watch() {
        if (stopped_ || ended_) {
            return;
        }
        if (callbacks_.shouldStop && callbacks_.shouldStop()) {
            Stop({});
            return;
        }
        if (!started_) {
            return;
        }
        // Laying out is our own work and may take long for a long list, but a page comes often;
        // all else is waiting, for the spooler or a file.
        const bool layingOut = shared_->layingOut;
        if (layingOut && !wasLayingOut_) {
            sinceSign_.restart(); // the time to the first page starts with the layout
        }
        wasLayingOut_ = layingOut;
        const qint64 step = lastWatch_.restart();
        if (!layingOut) {
            waited_ += step;
        }
        const qint64 limit = qint64{kHandOverSeconds} * 1000;
        if (layingOut && sinceSign_.elapsed() > limit) {
            Stop(std::make_exception_ptr(platform::TQuorvashError(
                NotStarted(),
                QStringLiteral("No page was laid out for %1 seconds, so the print was given up")
                    .arg(kHandOverSeconds))));
        } else if (!layingOut && waited_ > limit) {
            Stop(std::make_exception_ptr(
                shared_->laidOut
                    ? platform::TQuorvashError(
                          NotHandedOver(),
                          QStringLiteral("The print spooler had not taken the whole job "
                                         "after %1 seconds, so it was withdrawn")
                              .arg(kHandOverSeconds))
                    : platform::TQuorvashError(
                          NoPrinter(),
                          QStringLiteral("The print spooler had not finished answering "
                                         "after %1 seconds, so the print was given up")
                              .arg(kHandOverSeconds))));
        }
    }

    // The job stops here. A job that may have begun on the spooler is withdrawn by its thread,
    // which is given kWithdrawGrace for that before the end is reported regardless; one that
    // had not got so far ends at once (its thread gives up by itself, and begins nothing).
    void Stop(const std::exception_ptr& error) {
        stopped_ = true;
        stopError_ = error;
        // Set before `laidOut` is read: see Work.
        shared_->cancelled = true;
        if (!started_ || workEnded_ || !shared_->laidOut) {
            End(error);
            return;
        }
        grace_.start(static_cast<int>(kWithdrawGrace.count()));
    }

    void WithdrawBegunJob() {
        QByteArray queue;
        int job = 0;
        {
            const std::lock_guard lock(shared_->mutex);
            queue = shared_->begunQueue;
            job = shared_->begunJob;
        }
        if (job == 0) {
            return;
        }
        {
            const std::lock_guard lock(threadsMutex);
            ++threadsRunning;
            ++threadsHandingOver;
        }
        QThread* thread = QThread::create([queue, job] {
            WithdrawJob(queue, job);
            const std::lock_guard lock(threadsMutex);
            --threadsRunning;
            --threadsHandingOver;
            threadsChanged.notify_all();
        });
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }

    void LetGo() {
        shared_->cancelled = true;
        const std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
    }

    void End(const std::exception_ptr& error) {
        if (ended_) {
            return;
        }
        ended_ = true;
        if (currentJob == this) {
            currentJob = nullptr;
        }
        watch_.stop();
        grace_.stop();
        LetGo();
        deleteLater();
        if (callbacks_.ended) {
            callbacks_.ended(error);
        }
    }

    const QTextDocument* source_;
    TPrintCallbacks callbacks_;
    std::shared_ptr<TShared> shared_;
    std::unique_ptr<QTextDocument> copy_; // while it is being made a slice at a time
    int nextBlock_ = 0;
    QTimer watch_;
    QTimer grace_;
    QElapsedTimer sinceSign_; // since the layout began or last laid out a page
    QElapsedTimer lastWatch_;
    qint64 waited_ = 0; // ms the job spent other than laying out
    bool wasLayingOut_ = false;
    bool started_ = false;
    bool workEnded_ = false;
    bool stopped_ = false;
    bool ended_ = false;
    std::exception_ptr stopError_;
};

template <class Report> void TShared::Post(Report report) {
    const std::lock_guard lock(mutex);
    if (receiver != nullptr) {
        QMetaObject::invokeMethod(
            receiver, [receiver = receiver, report] { report(*receiver); }, Qt::QueuedConnection);
    }
}

} // namespace

bool PrintingInProgress() {
    return PrintingOnPrinter() || currentJob != nullptr;
}

std::unique_ptr<QPrinter> ThroughTheSpooler() {
    return nullptr;
}

void PrintDocument(const QTextDocument& document, const PrinterSource& source,
                   TPrintCallbacks callbacks) {
    if (PrintingInProgress()) {
        throw platform::TQuorvashError(QStringLiteral("Printing in progress"));
    }
    if (const std::unique_ptr<QPrinter> printer = source()) {
        PrintOnPrinter(document, *printer);
        return;
    }
    // A job to the spooler ends later: its error has nowhere else to go.
    Q_ASSERT(callbacks.ended);
    new TSpoolJob(document, std::move(callbacks));
}

bool PrintThreadsEnded(std::chrono::milliseconds grace) {
    std::unique_lock lock(threadsMutex);
    // Only a thread that may have begun a job is waited for, to withdraw it.
    threadsChanged.wait_for(lock, grace, [] { return threadsHandingOver == 0; });
    return threadsRunning == 0;
}

} // namespace quorvash::output
