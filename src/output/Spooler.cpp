// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/Spooler.h"

#include "output/CupsLibrary.h"
#include "output/PrintErrors.h"
#include "output/SettingsFiles.h"
#include "platform/Errors.h"

#include <QFileInfo>
#include <QLocale>
#include <QSizeF>
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace quorvash::output {

namespace {

// libcups, opened on the first Print; without it there is no printer to find.
const TCupsLibrary& Lib() {
    return Cups(NoPrinter());
}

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
            throw platform::TQuorvashError(NoPrinter(), reason);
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

// The paper chosen for a job, and what chose it.
struct TChosenPaper {
    TMedia media;
    QString name;
    QString source;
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
TChosenPaper LocalePaper() {
    const auto chosen = [](const pwg_media_t* media, const QString& name, const QString& source) {
        return TChosenPaper{{media->width, media->length}, name, source};
    };
    const auto ofLocale = [&](const TPaperSetting& setting) {
        const QString& source = setting.source;
        const QString shown = QString::fromLocal8Bit(setting.name);
        if (locale_t locale = ::newlocale(LC_PAPER_MASK, setting.name.constData(), locale_t{})) {
            // glibc gives the paper of a locale in millimetres.
            const auto mm = [&](nl_item item) {
                return static_cast<int>(
                    reinterpret_cast<std::intptr_t>(::nl_langinfo_l(item, locale)));
            };
            pwg_media_t* media =
                Lib().pwgMediaForSize(mm(_NL_PAPER_WIDTH) * 100, mm(_NL_PAPER_HEIGHT) * 100);
            ::freelocale(locale);
            if (media != nullptr) {
                return chosen(media, shown, source);
            }
        }
        // A locale that is not installed: the paper of its country.
        return chosen(
            Lib().pwgMediaForPWG(QLocale(shown).measurementSystem() == QLocale::ImperialUSSystem
                                     ? "na_letter_8.5x11in"
                                     : "iso_a4_210x297mm"),
            shown, source);
    };
    const std::optional<TPaperSetting> named = NamedPaper(NotStarted());
    if (named && named->locale) {
        return ofLocale(*named);
    }
    if (named) {
        if (pwg_media_t* media = MediaNamed(named->name.constData())) {
            return chosen(media, QString::fromLocal8Bit(named->name), named->source);
        }
    }
    return ofLocale(LanguagePaper());
}

// libcups reads these files before it asks the spooler anything (client.conf for the
// spooler's address, lpoptions for the user's default and options): in the folder
// CUPS_SERVERROOT names (else /etc/cups), and in ~/.cups. Each is checked first, so that
// libcups never meets a pipe or a device there.
void CheckCupsSettingsFiles() {
    QByteArray serverRoot = qgetenv("CUPS_SERVERROOT");
    if (serverRoot.isEmpty()) {
        serverRoot = QByteArrayLiteral("/etc/cups");
    }
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        if (const passwd* user = ::getpwuid(::getuid())) {
            home = user->pw_dir;
        }
    }
    QList<QByteArray> files = {serverRoot + "/client.conf", serverRoot + "/lpoptions"};
    if (!home.isEmpty()) {
        files += {home + "/.cups/client.conf", home + "/.cups/lpoptions"};
    }
    for (const QByteArray& file : files) {
        CheckSettingsFile(file, NoPrinter());
    }
}

// The user's default destination with what the spooler tells about it.
class TDestination {
public:
    explicit TDestination(TSpooler& spooler) {
        dests_.count = Lib().cupsGetDests2(spooler.Http(), &dests_.all);
        if (spooler.Silent()) {
            throw platform::TQuorvashError(NoPrinter(), spooler.Reason());
        }
        if (dests_.count == 0) {
            throw platform::TQuorvashError(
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
                throw platform::TQuorvashError(NoPrinter(), spooler.Reason());
            }
        }
        if (dest_ == nullptr) {
            throw platform::TQuorvashError(NoPrinter(), MissingDefault(spooler));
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
    [[nodiscard]] TChosenPaper Paper(TSpooler& spooler) const {
        const QString queue = QString::fromLocal8Bit(dest_->name);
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
                return {withBorder(*size), QString::fromLocal8Bit(first),
                        QStringLiteral("chosen for the printer %1 with lpoptions").arg(queue)};
            }
        }
        const QString own = QStringLiteral("the printer %1's own").arg(queue);
        const auto sizeName = [](const TMedia& media) {
            const pwg_media_t* named = Lib().pwgMediaForSize(media.width, media.length);
            return named != nullptr && named->pwg != nullptr ? QString::fromLatin1(named->pwg)
                                                             : QString();
        };
        if (const auto media = MediaOfCollection(Lib().ippGetCollection(
                Lib().ippFindAttribute(answer.get(), "media-col-default", IPP_TAG_BEGIN_COLLECTION),
                0))) {
            return {*media, sizeName(*media), own};
        }
        for (const char* name : {"media-default", "media-ready"}) {
            ipp_attribute_t* keyword = Lib().ippFindAttribute(answer.get(), name, IPP_TAG_ZERO);
            for (int i = 0; keyword != nullptr && i < Lib().ippGetCount(keyword); ++i) {
                const char* value = Lib().ippGetString(keyword, i, nullptr);
                if (pwg_media_t* size = MediaNamed(value)) {
                    return {withBorder(*size), QString::fromLocal8Bit(value), own};
                }
            }
        }
        if (const auto ready =
                Lib().ippFindAttribute(answer.get(), "media-col-ready", IPP_TAG_BEGIN_COLLECTION)) {
            if (const auto media = MediaOfCollection(Lib().ippGetCollection(ready, 0))) {
                return {*media, sizeName(*media), own};
            }
        }
        return LocalePaper();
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
            throw platform::TQuorvashError(NotStarted(), spooler.Reason());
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
              const QByteArray& pdf, const std::atomic<bool>& cancelled, const TJobBegun& begun) {
    http_t* http = spooler.Http();
    const char* queue = destination.Dest()->name;
    const TJobOptions options(*destination.Dest(), media);
    spooler.Arm();
    const int job = Lib().cupsCreateJob(http, queue, "", options.Count(), options.Options());
    if (job == 0) {
        throw platform::TQuorvashError(NotHandedOver(), spooler.Reason());
    }
    begun(queue, job);
    const auto withdraw = [&](const QString& reason) {
        WithdrawJob(queue, job);
        begun({}, 0);
        if (!reason.isEmpty()) {
            throw platform::TQuorvashError(NotHandedOver(), reason);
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
    begun({}, 0);
}

} // namespace

void WithdrawJob(const QByteArray& queue, int job) {
    const std::atomic<bool> never{false};
    try {
        const TSpooler again(never, 1);
        Lib().cupsCancelJob2(again.Http(), queue.constData(), job, 0);
    } catch (const platform::TQuorvashError&) {
        // The spooler drops a job whose document never came once its time-out passes.
    }
}

void SpoolToDefaultDestination(const std::atomic<bool>& cancelled, const TRenderPdf& render,
                               const TJobBegun& begun) {
    CheckCupsSettingsFiles();
    TSpooler spooler(cancelled, kSpoolerSilenceSeconds);
    const TDestination destination(spooler);
    const TChosenPaper paper = destination.Paper(spooler);
    const QByteArray pdf = render({PageLayoutFor(paper.media), paper.name, paper.source});
    if (!cancelled) {
        HandOver(spooler, destination, paper.media, pdf, cancelled, begun);
    }
}

} // namespace quorvash::output
