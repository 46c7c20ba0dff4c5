// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/Printing.h"

#include "platform/CupsLibrary.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFile>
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
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <langinfo.h>
#include <optional>
#include <vector>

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
    // A word wider than the page breaks rather than running off it.
    QTextOption option = copy.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy.setDefaultTextOption(option);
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
        // The layout draws whatever meets the clip, the next page's first line too: the
        // painter's own clip keeps each page to its printable area.
        painter.setClipRect(QRectF(QPointF(0, 0), page.size()));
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

// A paper in libcups' measure, hundredths of millimetres: its size and the border the printer
// cannot draw on.
struct TMedia {
    int width = 0;
    int length = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// One answer of the spooler's, freed with it.
struct TFreeIpp {
    void operator()(ipp_t* ipp) const { Lib().ippDelete(ipp); }
};
using TIpp = std::unique_ptr<ipp_t, TFreeIpp>;

// The size a paper's name stands for: a PWG name (iso_a4_210x297mm), a legacy one (a4,
// letter) or a driver's (A4, Letter), as lpoptions and paperconf write them.
pwg_media_t* MediaNamed(const char* name) {
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    pwg_media_t* media = Lib().pwgMediaForPWG(name);
    if (media == nullptr) {
        media = Lib().pwgMediaForLegacy(name);
    }
    if (media == nullptr) {
        media = Lib().pwgMediaForPPD(name);
    }
    if (media == nullptr) {
        // A driver's names are capitalised (A4, Letter), paperconf's are not (a4, letter).
        QByteArray capitalised(name);
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        media = Lib().pwgMediaForPPD(capitalised.constData());
    }
    return media;
}

std::optional<TMedia> MediaOfCollection(ipp_t* collection) {
    if (collection == nullptr) {
        return std::nullopt;
    }
    ipp_attribute_t* size =
        Lib().ippFindAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* dimensions = size != nullptr ? Lib().ippGetCollection(size, 0) : nullptr;
    const auto integer = [](ipp_t* in, const char* name) {
        ipp_attribute_t* attribute = Lib().ippFindAttribute(in, name, IPP_TAG_INTEGER);
        return attribute != nullptr ? Lib().ippGetInteger(attribute, 0) : 0;
    };
    if (dimensions == nullptr) {
        return std::nullopt;
    }
    TMedia media{
        integer(dimensions, "x-dimension"),        integer(dimensions, "y-dimension"),
        integer(collection, "media-left-margin"),  integer(collection, "media-bottom-margin"),
        integer(collection, "media-right-margin"), integer(collection, "media-top-margin")};
    if (media.width <= 0 || media.length <= 0) {
        return std::nullopt;
    }
    return media;
}

// The paper usual where the user lives, for a queue that names none: the locale's for paper
// when LC_ALL or LC_PAPER sets one, else the system's paper as paperconf reads it (PAPERSIZE,
// the file PAPERCONF names, /etc/papersize), else the language's.
pwg_media_t* LocalePaper() {
    const auto ofLocale = [](const QByteArray& name) -> pwg_media_t* {
        if (locale_t locale = ::newlocale(LC_PAPER_MASK, name.constData(), locale_t{})) {
            // glibc gives the paper of a locale in millimetres.
            const auto mm = [&](nl_item item) {
                return static_cast<int>(
                    reinterpret_cast<std::intptr_t>(::nl_langinfo_l(item, locale)));
            };
            pwg_media_t* media =
                Lib().pwgMediaForSize(mm(_NL_PAPER_WIDTH) * 100, mm(_NL_PAPER_HEIGHT) * 100);
            ::freelocale(locale);
            if (media != nullptr) {
                return media;
            }
        }
        // A locale that is not installed: the paper of its country.
        return Lib().pwgMediaForPWG(QLocale(QString::fromLocal8Bit(name)).measurementSystem() ==
                                            QLocale::ImperialUSSystem
                                        ? "na_letter_8.5x11in"
                                        : "iso_a4_210x297mm");
    };
    for (const char* variable : {"LC_ALL", "LC_PAPER"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty()) {
            return ofLocale(name);
        }
    }
    QByteArray system = qgetenv("PAPERSIZE");
    if (system.trimmed().isEmpty()) {
        const QByteArray conf = qgetenv("PAPERCONF");
        QFile file(conf.isEmpty() ? QStringLiteral("/etc/papersize") : QFile::decodeName(conf));
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.atEnd()) {
                const QByteArray line = file.readLine().trimmed();
                if (!line.isEmpty() && !line.startsWith('#')) {
                    system = line.split(' ').first();
                    break;
                }
            }
        }
    }
    if (pwg_media_t* media = MediaNamed(system.trimmed().constData())) {
        return media;
    }
    const QByteArray language = qgetenv("LANG");
    return ofLocale(language.isEmpty() ? QByteArrayLiteral("C") : language);
}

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
            // libcups marks no destination as the default when the user's lpoptions hold
            // options for a queue but name no default: it is asked for the default alone.
            if (cups_dest_t* named = Lib().cupsGetNamedDest(spooler.Http(), nullptr, nullptr)) {
                dest_ = Lib().cupsGetDest(named->name, named->instance, dests_.count, dests_.all);
                Lib().cupsFreeDests(1, named);
            }
            if (spooler.Silent()) {
                throw TQuorvashError(NoPrinter(), spooler.Reason());
            }
        }
        if (dest_ == nullptr) {
            throw TQuorvashError(NoPrinter(), MissingDefault(spooler));
        }
    }
    TDestination(const TDestination&) = delete;
    TDestination& operator=(const TDestination&) = delete;
    ~TDestination() = default;

    [[nodiscard]] cups_dest_t* Dest() const { return dest_; }

    // The paper the job is laid out on and names: the user's own choice of paper for the queue
    // (lpoptions media or PageSize), else the one the queue prints on by default (its driver's
    // default page size, else its default or ready media), else the one usual where the user
    // lives. The part it can draw on is the one the spooler gives for that paper.
    [[nodiscard]] TMedia Paper(TSpooler& spooler) const {
        spooler.Arm();
        const TIpp answer = Attributes(spooler);
        std::vector<TMedia> known; // every paper the spooler gives a border for
        for (const char* name : {"media-col-default", "media-col-ready", "media-col-database"}) {
            ipp_attribute_t* list =
                Lib().ippFindAttribute(answer.get(), name, IPP_TAG_BEGIN_COLLECTION);
            for (int i = 0; list != nullptr && i < Lib().ippGetCount(list); ++i) {
                if (const auto media = MediaOfCollection(Lib().ippGetCollection(list, i))) {
                    known.push_back(*media);
                }
            }
        }
        const auto withBorder = [&](const pwg_media_t& size) {
            for (const TMedia& media : known) {
                if (media.width == size.width && media.length == size.length) {
                    return media;
                }
            }
            return TMedia{size.width, size.length};
        };
        for (const char* option : {"media", "PageSize"}) {
            const char* value = Lib().cupsGetOption(option, dest_->num_options, dest_->options);
            // media may list a tray or a type after the size.
            const QByteArray first = QByteArray(value != nullptr ? value : "").split(',').first();
            if (pwg_media_t* size = MediaNamed(first.constData())) {
                return withBorder(*size);
            }
        }
        if (const auto media = MediaOfCollection(Lib().ippGetCollection(
                Lib().ippFindAttribute(answer.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION),
                0))) {
            return *media;
        }
        for (const char* name : {"media-default", "media-ready"}) {
            ipp_attribute_t* keyword = Lib().ippFindAttribute(answer.get(), name, IPP_TAG_ZERO);
            for (int i = 0; keyword != nullptr && i < Lib().ippGetCount(keyword); ++i) {
                if (pwg_media_t* size = MediaNamed(Lib().ippGetString(keyword, i, nullptr))) {
                    return withBorder(*size);
                }
            }
        }
        if (const auto ready =
                Lib().ippFindAttribute(answer.get(), "media-col-ready", IPP_TAG_BEGIN_COLLECTION)) {
            if (const auto media = MediaOfCollection(Lib().ippGetCollection(ready, 0))) {
                return *media;
            }
        }
        const pwg_media_t* usual = LocalePaper();
        return {usual->width, usual->length};
    }

private:
    // What the spooler knows of the queue's paper.
    [[nodiscard]] TIpp Attributes(const TSpooler& spooler) const {
        ipp_t* request = Lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        const char* uri =
            Lib().cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
        std::array<char, 1024> assembled{};
        if (uri == nullptr) {
            Lib().httpAssembleURIf(HTTP_URI_CODING_ALL, assembled.data(),
                                   static_cast<int>(assembled.size()), "ipp", nullptr, "localhost",
                                   0, "/printers/%s", dest_->name);
            uri = assembled.data();
        }
        Lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        static constexpr std::array<const char*, 5> kWanted = {
            "media-col-default", "media-col-ready", "media-col-database", "media-default",
            "media-ready"};
        Lib().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                            static_cast<int>(kWanted.size()), nullptr, kWanted.data());
        TIpp answer(Lib().cupsDoRequest(spooler.Http(), request, "/"));
        if (answer == nullptr || Lib().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
            throw TQuorvashError(NotStarted(), spooler.Reason());
        }
        return answer;
    }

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

    // A member, so that the list is freed also when the constructor throws.
    struct TDests {
        TDests() = default;
        TDests(const TDests&) = delete;
        TDests& operator=(const TDests&) = delete;
        ~TDests() { Lib().cupsFreeDests(count, all); }
        cups_dest_t* all = nullptr;
        int count = 0;
    } dests_;
    cups_dest_t* dest_ = nullptr;
};

// The page layout for a paper: libcups measures in hundredths of millimetres.
QPageLayout PageLayoutFor(const TMedia& media) {
    const auto mm = [](int hundredths) { return hundredths / 100.0; };
    const QPageSize paper(QSizeF(mm(media.width), mm(media.length)), QPageSize::Millimeter);
    const QMarginsF border(mm(media.left), mm(media.top), mm(media.right), mm(media.bottom));
    return {paper, QPageLayout::Portrait, border, QPageLayout::Millimeter};
}

bool Failed(ipp_status_t status) {
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The options of a job: the destination's own (the user's lpoptions among them), with the
// paper it was laid out for in place of any other, and a scaling that fits a page to a smaller
// paper rather than cropping it; a page on the paper it was made for stays as it is.
class TJobOptions {
public:
    TJobOptions(const cups_dest_t& dest, const TMedia& media) {
        for (int i = 0; i < dest.num_options; ++i) {
            count_ =
                Lib().cupsAddOption(dest.options[i].name, dest.options[i].value, count_, &options_);
        }
        for (const char* other : {"PageSize", "PageRegion", "media-col"}) {
            count_ = Lib().cupsRemoveOption(other, count_, &options_);
        }
        const pwg_media_t* named = Lib().pwgMediaForSize(media.width, media.length);
        if (named != nullptr && named->pwg != nullptr) {
            count_ = Lib().cupsAddOption("media", named->pwg, count_, &options_);
        }
        count_ = Lib().cupsAddOption("print-scaling", "auto-fit", count_, &options_);
    }
    TJobOptions(const TJobOptions&) = delete;
    TJobOptions& operator=(const TJobOptions&) = delete;
    ~TJobOptions() { Lib().cupsFreeOptions(count_, options_); }
    [[nodiscard]] int Count() const { return count_; }
    [[nodiscard]] cups_option_t* Options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// Hands the PDF over as one job with an empty title. A job that was created but not completed
// is withdrawn.
void HandOver(TSpooler& spooler, const TDestination& destination, const TMedia& media,
              const QByteArray& pdf, const std::atomic<bool>& cancelled) {
    http_t* http = spooler.Http();
    const char* queue = destination.Dest()->name;
    const TJobOptions options(*destination.Dest(), media);
    spooler.Arm();
    const int job = Lib().cupsCreateJob(http, queue, "", options.Count(), options.Options());
    if (job == 0) {
        throw TQuorvashError(NotHandedOver(), spooler.Reason());
    }
    const auto withdraw = [&](const QString& reason) {
        const std::atomic<bool> never{false};
        try {
            const TSpooler again(never, 1);
            Lib().cupsCancelJob2(again.Http(), queue, job, 0);
        } catch (const TQuorvashError&) {
            // The spooler drops a job whose document never came once its time-out passes.
        }
        if (!reason.isEmpty()) {
            throw TQuorvashError(NotHandedOver(), reason);
        }
    };
    spooler.Arm();
    if (Lib().cupsStartDocument(http, queue, job, "", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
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
    if (Failed(Lib().cupsFinishDocument(http, queue))) {
        withdraw(spooler.Reason());
    }
}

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
    TSpoolJob(const QTextDocument& document, QWidget* parent)
        : QObject(QCoreApplication::instance()), parent_(parent), source_(&document) {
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
            TSpooler spooler(cancelled_, kSpoolerSilenceSeconds);
            const TDestination destination(spooler);
            const TMedia paper = destination.Paper(spooler);
            const QByteArray pdf = Render(*copy, PageLayoutFor(paper));
            if (!cancelled_) {
                HandOver(spooler, destination, paper, pdf, cancelled_);
            }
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
            RunCommand([&] { std::rethrow_exception(error); });
        }
        if (quitWhenDone_) {
            QCoreApplication::quit();
        }
    }

    QPointer<QWidget> parent_;
    const QTextDocument* source_;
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
    return printingDirectly || currentJob != nullptr;
}

std::unique_ptr<QPrinter> ThroughTheSpooler() {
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
