// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/Printing.h"

#include "output/CupsLibrary.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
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
#include <chrono>
#include <cstdlib>
#include <exception>

namespace quorvash::platform {

namespace {

QString NoPrinter() {
    return QStringLiteral("There is no default printer currently selected");
}

// libcups, opened on the first Print; without it there is no printer to find.
const TCupsLibrary& Lib() {
    return Cups(NoPrinter());
}

QString NotHandedOver() {
    return QStringLiteral("The print job could not be handed to the printer");
}

QString NotStarted() {
    return QStringLiteral("The print job could not be started");
}

QString NoPrintableArea() {
    return QStringLiteral("The printer reports no printable area");
}

// Lays `copy` out for `device` over `page` (device pixels, from the printable area's corner)
// and paints it page after page. Between pages `pageDone(done, pages)` runs; when it returns
// false the painting stops there. Returns the number of pages painted.
template <class PageDone>
int PaintPages(QTextDocument& copy, QPagedPaintDevice& device, QPainter& painter,
               const QRectF& page, PageDone pageDone) {
    QAbstractTextDocumentLayout* layout = copy.documentLayout();
    layout->setPaintDevice(&device);
    copy.setDocumentMargin(0);
    copy.setPageSize(page.size());
    const int pages = std::max(1, copy.pageCount());
    if (!pageDone(0, pages)) {
        return 0;
    }
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device.newPage()) {
            throw TQuorvashError(NotHandedOver());
        }
        const QRectF clip(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        layout->draw(&painter, context);
        painter.restore();
        if (!pageDone(i + 1, pages)) {
            return i + 1;
        }
    }
    return pages;
}

// ---- A printer the source gave: printed at once -------------------------------------------

bool printingDirectly = false;

class TPrintingFlag {
public:
    TPrintingFlag() { printingDirectly = true; }
    TPrintingFlag(const TPrintingFlag&) = delete;
    TPrintingFlag& operator=(const TPrintingFlag&) = delete;
    ~TPrintingFlag() { printingDirectly = false; }
};

void PrintOnPrinter(const QTextDocument& document, QPrinter& printer) {
    const TPrintingFlag flag;
    printer.setDocName(QString());
    printer.setFullPage(false);
    // The printer's own minimum margins: exactly the area it can draw, nothing added by us.
    const QPageLayout pageLayout = printer.pageLayout();
    if (!printer.setPageMargins(pageLayout.minimumMargins(), pageLayout.units())) {
        throw TQuorvashError(NoPrintableArea());
    }
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    if (page.isEmpty()) {
        throw TQuorvashError(NoPrintableArea());
    }
    // The list's own document stays as it is on screen: the copy is laid out for the printer.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw TQuorvashError(NotStarted());
    }
    try {
        PaintPages(*copy, printer, painter, page, [](int, int) {
            QCoreApplication::processEvents();
            return true;
        });
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw TQuorvashError(NotHandedOver());
    }
}

// ---- The spooler: libcups, on a thread of its own ------------------------------------------

using Clock = std::chrono::steady_clock;

// One connection to the spooler. Every wait in it ends once the time given to the last Arm()
// (or the constructor) has passed without the spooler being done, or when the job is
// cancelled; the connection is then shut, so that calls still to come fail at once instead of
// waiting again.
class TSpooler {
public:
    // `seconds` is the time for connecting and the first answers together.
    TSpooler(const std::atomic<bool>& cancelled, int seconds)
        : cancelled_(cancelled), server_(QString::fromLocal8Bit(Lib().cupsServer())) {
        Arm(seconds);
        http_ = Lib().httpConnect2(Lib().cupsServer(), Lib().ippPort(), nullptr, AF_UNSPEC,
                                   Lib().cupsEncryption(), 1, seconds * 1000, nullptr);
        if (http_ == nullptr) {
            // libcups keeps no reason of its own here (it says "Host is down" whatever happened).
            QString reason =
                QStringLiteral("The print spooler (%1) cannot be reached").arg(server_);
            if (server_.startsWith(QLatin1Char('/')) && !QFileInfo::exists(server_)) {
                reason += QStringLiteral(": there is no such socket");
            }
            throw TQuorvashError(NoPrinter(), reason);
        }
        Lib().httpSetTimeout(http_, 0.25, &TSpooler::KeepWaiting, this);
    }
    TSpooler(const TSpooler&) = delete;
    TSpooler& operator=(const TSpooler&) = delete;
    ~TSpooler() { Lib().httpClose(http_); }

    [[nodiscard]] http_t* Http() const { return http_; }
    [[nodiscard]] const QString& Server() const { return server_; }
    void Arm(int seconds = kSpoolerSilenceSeconds) {
        armedSeconds_ = seconds;
        deadline_ = Clock::now() + std::chrono::seconds(seconds);
    }
    [[nodiscard]] bool Silent() const { return silent_; }

    // Why the last call failed: the spooler's own words, or its silence.
    [[nodiscard]] QString Reason() const {
        if (silent_) {
            return QStringLiteral("The print spooler (%1) did not answer within %2 seconds")
                .arg(server_)
                .arg(armedSeconds_);
        }
        return QString::fromUtf8(Lib().cupsLastErrorString());
    }

private:
    static int KeepWaiting(http_t* http, void* data) {
        auto* self = static_cast<TSpooler*>(data);
        if (self->cancelled_ || Clock::now() >= self->deadline_) {
            self->silent_ = !self->cancelled_;
            Lib().httpShutdown(http);
            return 0;
        }
        return 1;
    }

    const std::atomic<bool>& cancelled_;
    QString server_;
    http_t* http_ = nullptr;
    Clock::time_point deadline_;
    int armedSeconds_ = 0;
    bool silent_ = false;
};

// The user's default destination with what the spooler tells about it.
class TDestination {
public:
    explicit TDestination(TSpooler& spooler) {
        dests_.count = Lib().cupsGetDests2(spooler.Http(), &dests_.all);
        if (spooler.Silent()) {
            throw TQuorvashError(NoPrinter(), spooler.Reason());
        }
        if (dests_.count == 0) {
            throw TQuorvashError(
                NoPrinter(),
                QStringLiteral("The print spooler (%1) has no printer").arg(spooler.Server()));
        }
        dest_ = Lib().cupsGetDest(nullptr, nullptr, dests_.count, dests_.all);
        if (dest_ == nullptr) {
            throw TQuorvashError(NoPrinter(), MissingDefault(spooler));
        }
        info_.reset(Lib().cupsCopyDestInfo(spooler.Http(), dest_));
        if (info_ == nullptr) {
            throw TQuorvashError(NoPrinter(), spooler.Reason());
        }
    }
    TDestination(const TDestination&) = delete;
    TDestination& operator=(const TDestination&) = delete;
    ~TDestination() = default;

    [[nodiscard]] cups_dest_t* Dest() const { return dest_; }
    [[nodiscard]] cups_dinfo_t* Info() const { return info_.get(); }

    // The paper the destination prints on by default and the part of it that it can draw.
    QPageLayout PageLayout(TSpooler& spooler) const {
        cups_size_t size{};
        if (Lib().cupsGetDestMediaDefault(spooler.Http(), dest_, info_.get(), 0, &size) == 0) {
            if (spooler.Silent()) {
                throw TQuorvashError(NoPrinter(), spooler.Reason());
            }
            // A queue without a printer description (raw) names at most a paper, with no
            // border: its default paper, else the one usual where the user lives.
            const char* name = Lib().cupsGetOption("media", dest_->num_options, dest_->options);
            pwg_media_t* media = name != nullptr ? Lib().pwgMediaForPWG(name) : nullptr;
            if (media == nullptr && name != nullptr) {
                media = Lib().pwgMediaForLegacy(name);
            }
            if (media == nullptr) {
                media = Lib().pwgMediaForPWG(QLocale::system().measurementSystem() ==
                                                     QLocale::ImperialUSSystem
                                                 ? "na_letter_8.5x11in"
                                                 : "iso_a4_210x297mm");
            }
            size.width = media->width;
            size.length = media->length;
        }
        // libcups measures in hundredths of millimetres.
        const auto mm = [](int hundredths) { return hundredths / 100.0; };
        const QPageSize paper(QSizeF(mm(size.width), mm(size.length)), QPageSize::Millimeter);
        const QMarginsF border(mm(size.left), mm(size.top), mm(size.right), mm(size.bottom));
        return {paper, QPageLayout::Portrait, border, QPageLayout::Millimeter};
    }

private:
    // libcups takes LPDEST, then PRINTER (unless it is "lp"), then lpoptions, then the spooler.
    static QString MissingDefault(const TSpooler& spooler) {
        for (const char* variable : {"LPDEST", "PRINTER"}) {
            const char* name = std::getenv(variable);
            if (name != nullptr && *name != '\0' &&
                (qstrcmp(variable, "LPDEST") == 0 || qstrcmp(name, "lp") != 0)) {
                return QStringLiteral("%1 names the printer \"%2\", which the print spooler (%3) "
                                      "does not have")
                    .arg(QString::fromLatin1(variable), QString::fromLocal8Bit(name),
                         spooler.Server());
            }
        }
        return QStringLiteral("The print spooler (%1) has printers, but none is the default")
            .arg(spooler.Server());
    }

    // Members, so that they are freed also when the constructor throws.
    struct TDests {
        TDests() = default;
        TDests(const TDests&) = delete;
        TDests& operator=(const TDests&) = delete;
        ~TDests() { Lib().cupsFreeDests(count, all); }
        cups_dest_t* all = nullptr;
        int count = 0;
    } dests_;
    struct TFreeInfo {
        void operator()(cups_dinfo_t* info) const { Lib().cupsFreeDestInfo(info); }
    };
    std::unique_ptr<cups_dinfo_t, TFreeInfo> info_;
    cups_dest_t* dest_ = nullptr;
};

bool Failed(ipp_status_t status) {
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Hands the PDF over as one job with an empty title, with the destination's own options (the
// user's lpoptions among them). A job that was created but not completed is withdrawn.
void HandOver(TSpooler& spooler, const TDestination& destination, const QByteArray& pdf,
              const std::atomic<bool>& cancelled) {
    http_t* http = spooler.Http();
    cups_dest_t* dest = destination.Dest();
    int job = 0;
    spooler.Arm();
    if (Failed(Lib().cupsCreateDestJob(http, dest, destination.Info(), &job, "", dest->num_options,
                                       dest->options)) ||
        job == 0) {
        throw TQuorvashError(NotHandedOver(), spooler.Reason());
    }
    const auto withdraw = [&](const QString& reason) {
        const std::atomic<bool> never{false};
        try {
            const TSpooler again(never, 1);
            Lib().cupsCancelDestJob(again.Http(), dest, job);
        } catch (const TQuorvashError&) {
            // The spooler drops a job whose document never came once its time-out passes.
        }
        if (!reason.isEmpty()) {
            throw TQuorvashError(NotHandedOver(), reason);
        }
    };
    spooler.Arm();
    if (Lib().cupsStartDestDocument(http, dest, destination.Info(), job, "", CUPS_FORMAT_PDF, 0,
                                    nullptr, 1) != HTTP_STATUS_CONTINUE) {
        withdraw(spooler.Reason());
    }
    constexpr qsizetype kChunk = qsizetype{64} * 1024;
    for (qsizetype at = 0; at < pdf.size(); at += kChunk) {
        if (cancelled) {
            withdraw({});
            return;
        }
        spooler.Arm();
        const qsizetype length = std::min(kChunk, pdf.size() - at);
        if (Lib().cupsWriteRequestData(http, pdf.constData() + at, static_cast<size_t>(length)) !=
            HTTP_STATUS_CONTINUE) {
            withdraw(spooler.Reason());
        }
    }
    spooler.Arm();
    if (Failed(Lib().cupsFinishDestDocument(http, dest, destination.Info()))) {
        withdraw(spooler.Reason());
    }
}

class TSpoolJob;
TSpoolJob* currentJob = nullptr;

// A job to the spooler: the window's side (progress, outcome) on the GUI thread, the work on
// a thread of its own that owns the document copy.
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

// A job to the spooler: the window's side (copying the list, progress, outcome) on the GUI
// thread, the work on a thread of its own that owns the copy.
class TSpoolJob : public QObject {
public:
    TSpoolJob(const QTextDocument& document, QWidget* parent)
        : QObject(QCoreApplication::instance()), parent_(parent), source_(&document) {
        currentJob = this;
        // A job already on its thread ends (handed over or failed) before the program does.
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (thread_ != nullptr) {
                thread_->wait();
            }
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
            TSpooler spooler(cancelled_, kSpoolerSilenceSeconds);
            const TDestination destination(spooler);
            const QByteArray pdf = Render(*copy, destination.PageLayout(spooler));
            if (!cancelled_) {
                HandOver(spooler, destination, pdf, cancelled_);
            }
        } catch (...) {
            error = std::current_exception();
        }
        copy.reset();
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
    void Progress(int done, int pages) {
        if (cancelled_) {
            return;
        }
        if (dialog_ == nullptr) {
            // Shown only once the job looks like taking longer than half a second.
            dialog_ = new QProgressDialog(QString(), QStringLiteral("Cancel"), 0, pages, parent_);
            dialog_->setWindowTitle(QApplication::applicationDisplayName());
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->setMinimumDuration(500);
            connect(dialog_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
        }
        dialog_->setLabelText(QStringLiteral("Printing page %1 of %2").arg(done).arg(pages));
        dialog_->setValue(done);
    }

    void Finish(const std::exception_ptr& error) {
        if (thread_ != nullptr) {
            thread_->wait();
        }
        currentJob = nullptr;
        if (dialog_ != nullptr) {
            dialog_->hide();
        }
        deleteLater();
        if (error) {
            RunCommand([&] { std::rethrow_exception(error); });
        }
    }

    QPointer<QWidget> parent_;
    const QTextDocument* source_;
    std::unique_ptr<QTextDocument> copy_; // while it is being made a slice at a time
    int nextBlock_ = 0;
    QThread* thread_ = nullptr;
    QPointer<QProgressDialog> dialog_;
    std::atomic<bool> cancelled_{false};
};

} // namespace

bool PrintingInProgress() {
    return printingDirectly || currentJob != nullptr;
}

std::unique_ptr<QPrinter> DefaultPrinter() {
    return nullptr;
}

void PrintDocument(const QTextDocument& document, const PrinterSource& source, QWidget* parent) {
    if (PrintingInProgress()) {
        throw TQuorvashError(QStringLiteral("Printing in progress"));
    }
    if (const std::unique_ptr<QPrinter> printer = source()) {
        PrintOnPrinter(document, *printer);
        return;
    }
    new TSpoolJob(document, parent);
}

} // namespace quorvash::platform
