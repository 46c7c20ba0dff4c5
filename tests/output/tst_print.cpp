// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// Printing for real: the window's Print command through private CUPS spoolers
// (tests/cups-session.sh): one whose queues run a real printer's chain (pdftopdf, pdftops, the
// cups-pdf driver rendering it back with Ghostscript) on A4, on Letter and on A4 with a border,
// one without any printer, one that takes no document of over 4 KB, and sockets where no
// spooler or a mute one listens. Every situation ends in the PDF the queue wrote or in an error
// box with the reason; none in silence, none with the window stuck.
#include "Documents.h"
#include "RunProgram.h"
#include "document/Fonts.h"
#include "output/Printing.h"
#include "platform/ErrorBox.h"
#include "platform/QuitSignals.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace quorvash;

namespace {

int PdfPages(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(RunProgram("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A word pdftotext finds in a PDF: its page (from 0), its box in points from the page's
// top-left corner and its text.
struct TWord {
    int page = 0;
    QRectF box;
    QString text;
};

struct TPrinted {
    QList<QSizeF> pages; // each page's size in points
    QList<TWord> words;
    QString problem; // why the PDF could not be read, if it could not
};

TPrinted Printed(const QString& pdf) {
    TPrinted printed;
    const QString boxes = RunProgram("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([-0-9.]+)\" "
        "yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const auto match = it.next();
        if (!match.captured(1).isEmpty()) {
            printed.pages.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
        } else if (!printed.pages.isEmpty()) {
            const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
            const QPointF bottomRight(match.captured(5).toDouble(), match.captured(6).toDouble());
            QString text = match.captured(7);
            text.replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<");
            text.replace("&gt;", ">").replace("&amp;", "&");
            printed.words.append(
                {static_cast<int>(printed.pages.size() - 1), QRectF(topLeft, bottomRight), text});
        }
    }
    if (printed.pages.isEmpty()) {
        printed.problem = boxes;
    }
    return printed;
}

// The printed lines, page after page: the words of one page that share a baseline, joined.
QStringList PrintedLines(const TPrinted& printed) {
    QStringList lines;
    const TWord* last = nullptr;
    for (const TWord& word : printed.words) {
        if (last != nullptr && last->page == word.page &&
            std::abs(last->box.bottom() - word.box.bottom()) < 1) {
            lines.last() += ' ' + word.text;
        } else {
            lines.append(word.text);
        }
        last = &word;
    }
    return lines;
}

// The list's lines that carry text, as they should come out of the printer.
QStringList TextLines(const QList<test::TLine>& lines) {
    QStringList text;
    for (const test::TLine& line : lines) {
        if (!line.text.isEmpty()) {
            text.append(line.text);
        }
    }
    return text;
}

QList<test::TLine> LongList(int count) {
    QList<test::TLine> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        lines.append(
            {QStringLiteral("Line %1 Quorin-lar").arg(i, 3, 10, QChar('0')), "Comic Sans MS", 13});
    }
    return lines;
}

// Lines of 13 points: at most 842 / 13 of them fit on a page of A4, so this many need more than
// a thousand pages.
constexpr int kThousandPagesOfLines = 65000;

// A socket that takes every connection (the kernel completes them in its backlog) and never
// says a word: a spooler that hangs.
class TMuteSocket {
public:
    explicit TMuteSocket(const QString& path) : path_(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            return;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 64) != 0) {
            Close();
        }
    }
    TMuteSocket(const TMuteSocket&) = delete;
    TMuteSocket& operator=(const TMuteSocket&) = delete;
    ~TMuteSocket() {
        Close();
        QFile::remove(path_);
    }
    [[nodiscard]] bool IsListening() const { return fd_ >= 0; }
    [[nodiscard]] const QString& Path() const { return path_; }

private:
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }
    QString path_;
    int fd_ = -1;
};

// A socket whose "spooler" starts an answer and never ends it: a header line a byte at a time,
// a byte every 100 ms, for ever. It is never silent for long, so no silence limit ends a wait
// on it; only a deadline on the whole job does.
class TTalkingSocket {
public:
    explicit TTalkingSocket(const QString& path) : path_(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            return;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0) {
            return;
        }
        listening_ = true;
        talker_ = std::thread([this] { Talk(); });
    }
    TTalkingSocket(const TTalkingSocket&) = delete;
    TTalkingSocket& operator=(const TTalkingSocket&) = delete;
    ~TTalkingSocket() {
        stop_ = true;
        if (talker_.joinable()) {
            talker_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
        QFile::remove(path_);
    }
    [[nodiscard]] bool IsListening() const { return listening_; }
    [[nodiscard]] const QString& Path() const { return path_; }

private:
    void Talk() {
        static constexpr char kStart[] = "HTTP/1.1 200 OK\r\n";
        static constexpr char kMore[] = "X-More: yes\r\n";
        struct TClient {
            int fd;
            std::size_t sent;
        };
        std::vector<TClient> clients;
        while (!stop_) {
            for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                clients.push_back({fd, 0});
            }
            for (TClient& client : clients) {
                const std::size_t start = sizeof kStart - 1;
                const char byte = client.sent < start
                                      ? kStart[client.sent]
                                      : kMore[(client.sent - start) % (sizeof kMore - 1)];
                if (::send(client.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                    ++client.sent;
                }
            }
            ::poll(nullptr, 0, 100);
        }
        for (const TClient& client : clients) {
            ::close(client.fd);
        }
    }

    QString path_;
    int listener_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    std::thread talker_;
};

// Passes every request between the program and a private spooler on, but answers the
// request that brings a job's document (Send-Document) itself, before any of the document
// comes: Refuse answers "413 Request Entity Too Large" and closes the connection, as cupsd does
// with a request that declares a body over its LimitRequestBody (cupsd cannot tell that of a
// document sent in chunks, as libcups sends it, until it has read past the limit); Talk starts
// an answer that never ends, a byte every 100 ms. Either way the job exists on the real
// spooler when its document is held up at the start.
class TRefusingProxy {
public:
    enum class TAnswer { Refuse, Talk };
    TRefusingProxy(QString path, QString spooler, TAnswer answer = TAnswer::Refuse)
        : path_(std::move(path)), spooler_(std::move(spooler)), answer_(answer) {
        listener_ = Listen(path_);
        if (listener_ >= 0) {
            relay_ = std::thread([this] { Relay(); });
        }
    }
    TRefusingProxy(const TRefusingProxy&) = delete;
    TRefusingProxy& operator=(const TRefusingProxy&) = delete;
    ~TRefusingProxy() {
        stop_ = true;
        if (relay_.joinable()) {
            relay_.join();
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
        QFile::remove(path_);
    }
    [[nodiscard]] bool IsListening() const { return listener_ >= 0; }
    [[nodiscard]] const QString& Path() const { return path_; }
    [[nodiscard]] int Refused() const { return refused_; }

private:
    static sockaddr_un Address(const QString& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::copy_n(name.begin(), std::min<qsizetype>(name.size(), sizeof address.sun_path - 1),
                    address.sun_path);
        return address;
    }
    static int Listen(const QString& path) {
        const sockaddr_un address = Address(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 64) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            return -1;
        }
        return fd;
    }

    struct TPair {
        int client = -1;
        int server = -1;
        QByteArray pending;     // the client's bytes not passed on yet
        qint64 passThrough = 0; // bytes of a request body to pass on unread
        bool passAll = false;   // a chunked request that is let through: the rest as it is
        bool talking = false;   // answering without end; what the client sends is dropped
        std::size_t said = 0;
    };

    // Looks at the start of each request the client sends; false once the pair is done with.
    bool FromClient(TPair& pair, const char* data, qsizetype size) {
        if (pair.talking) {
            return true;
        }
        pair.pending.append(data, size);
        while (!pair.pending.isEmpty()) {
            if (pair.passAll || pair.passThrough > 0) {
                const qsizetype n = pair.passAll
                                        ? pair.pending.size()
                                        : std::min<qint64>(pair.passThrough, pair.pending.size());
                Send(pair.server, pair.pending.left(n));
                pair.pending.remove(0, n);
                if (!pair.passAll) {
                    pair.passThrough -= n;
                }
                continue;
            }
            const qsizetype headerEnd = pair.pending.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                return true;
            }
            const QByteArray header = pair.pending.left(headerEnd).toLower();
            qsizetype body = headerEnd + 4;
            const bool chunked = header.contains("transfer-encoding: chunked");
            if (chunked) {
                const qsizetype lineEnd = pair.pending.indexOf("\r\n", body);
                if (lineEnd < 0) {
                    return true;
                }
                body = lineEnd + 2;
            }
            if (pair.pending.size() < body + 4) {
                return true;
            }
            const int operation = (static_cast<unsigned char>(pair.pending[body + 2]) << 8) |
                                  static_cast<unsigned char>(pair.pending[body + 3]);
            if (operation == 0x0006 && answer_ == TAnswer::Talk) { // Send-Document
                ++refused_;
                pair.talking = true;
                pair.pending.clear();
                return true;
            }
            if (operation == 0x0006) {
                ++refused_;
                Send(pair.client, "HTTP/1.1 413 Request Entity Too Large\r\nContent-Length: "
                                  "0\r\nConnection: close\r\n\r\n");
                return false;
            }
            if (chunked) {
                pair.passAll = true;
                continue;
            }
            const qsizetype lengthAt = header.indexOf("content-length:");
            const qint64 length =
                lengthAt < 0
                    ? 0
                    : header.mid(lengthAt + 15, header.indexOf("\r\n", lengthAt) - lengthAt - 15)
                          .trimmed()
                          .toLongLong();
            Send(pair.server, pair.pending.left(headerEnd + 4));
            pair.pending.remove(0, headerEnd + 4);
            pair.passThrough = length;
        }
        return true;
    }

    static void Send(int fd, const QByteArray& bytes) {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + sent,
                                     static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += n;
        }
    }

    void Relay() {
        std::vector<TPair> pairs;
        QElapsedTimer talkClock;
        talkClock.start();
        while (!stop_) {
            for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                const sockaddr_un address = Address(spooler_);
                const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (::connect(server, reinterpret_cast<const sockaddr*>(&address),
                              sizeof address) != 0) {
                    ::close(server);
                    ::close(fd);
                    continue;
                }
                pairs.push_back({fd, server, {}, 0, false, false, 0});
            }
            std::vector<pollfd> fds;
            for (const TPair& pair : pairs) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
            }
            ::poll(fds.data(), fds.size(), 20);
            if (talkClock.elapsed() >= 100) {
                talkClock.restart();
                static constexpr char kStart[] = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n";
                static constexpr char kMore[] = "X-More: yes\r\n";
                for (TPair& pair : pairs) {
                    if (pair.talking) {
                        const std::size_t start = sizeof kStart - 1;
                        const char byte = pair.said < start
                                              ? kStart[pair.said]
                                              : kMore[(pair.said - start) % (sizeof kMore - 1)];
                        if (::send(pair.client, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                            ++pair.said;
                        }
                    }
                }
            }
            std::vector<TPair> kept;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                TPair& pair = pairs[i];
                bool open = true;
                std::array<char, 65536> buffer{};
                if ((fds[2 * i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    const ssize_t n = ::recv(pair.client, buffer.data(), buffer.size(), 0);
                    open = n > 0 && FromClient(pair, buffer.data(), n);
                }
                if (open && (fds[2 * i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    const ssize_t n = ::recv(pair.server, buffer.data(), buffer.size(), 0);
                    open = n > 0;
                    if (open) {
                        Send(pair.client, QByteArray(buffer.data(), n));
                    }
                }
                if (open) {
                    kept.push_back(pair);
                } else {
                    ::close(pair.client);
                    ::close(pair.server);
                }
            }
            pairs = std::move(kept);
        }
        for (const TPair& pair : pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
    }

    QString path_;
    QString spooler_;
    TAnswer answer_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    std::thread relay_;
};

// Where a row's Print goes.
enum class TServer { Spooler, NoPrinter, Limited, Nothing, Mute, Talking };

// A queue of the spooler, the paper its jobs come out on and the part of it the printer
// draws on, in points from the top-left corner.
struct TQueuePaper {
    QString queue;
    QSizeF paper;
    QRectF area;
    QString media; // the paper the job names
};

const TQueuePaper kA4{"PDF", {595, 842}, {0, 0, 595, 842}, "iso_a4_210x297mm"};
const TQueuePaper kLetter{"Letter", {612, 792}, {0, 0, 612, 792}, "na_letter_8.5x11in"};
const TQueuePaper kBordered{"PDFMargins", {595, 842}, {36, 36, 523, 770}, "iso_a4_210x297mm"};

const QStringList kQueues = {"PDF", "Letter", "PDFMargins", "Rejecting", "Raw"};

// The program's print path in a process of its own, as quorvash runs it: the main window,
// SIGTERM, SIGINT and SIGHUP quitting as Close does, and the program's end once the event
// loop is left. It clicks Print on a five-name batch, then does `action`:
//   wait          Close once the job has ended
//   close         Close 700 ms after Print
//   term          SIGTERM 700 ms after Print
//   cancel-close  Cancel as soon as the progress dialog shows, then Close
//   close-cancel  Close 700 ms after Print, then Cancel on the progress dialog
//   term-cancel   SIGTERM 700 ms after Print, then Cancel on the progress dialog
// Each error box comes out on standard output as a line "box: MESSAGE<tab>DETAIL", and
// "ended" when the program ends of itself.
int PrintChild(int argc, char** argv) {
    const QByteArray action = argv[2];
    QApplication app(argc, argv);
    platform::EndOnQuitSignals(app, [] { QCoreApplication::quit(); });
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    document::RegisterScriptFont();
    platform::SetErrorDetailSink([](const QString& message, const QString& detail) {
        std::printf("box: %s\t%s\n", qPrintable(message), qPrintable(detail));
        std::fflush(stdout);
    });
    auto window = std::make_unique<TfrmMain>();
    window->show();
    test::AppendLines(*window->NameList()->document(), test::BatchLines(false));
    window->findChild<QPushButton*>("BitBtn2")->click();
    const auto cancelOnceShown = [&window](const std::function<void()>& then) {
        auto* poll = new QTimer(&*window);
        QObject::connect(poll, &QTimer::timeout, poll, [&window, poll, then] {
            auto* progress = window->findChild<QProgressDialog*>();
            if (progress != nullptr && progress->isVisible()) {
                poll->stop();
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                then();
            }
        });
        poll->start(20);
    };
    const auto term = [] { ::kill(::getpid(), SIGTERM); };
    if (action == "wait") {
        auto* poll = new QTimer(&*window);
        QObject::connect(poll, &QTimer::timeout, poll, [&window, poll] {
            if (!output::PrintingInProgress()) {
                poll->stop();
                window->close();
            }
        });
        poll->start(20);
    } else if (action == "close") {
        QTimer::singleShot(700, &*window, [&window] { window->close(); });
    } else if (action == "term") {
        QTimer::singleShot(700, &*window, term);
    } else if (action == "cancel-close") {
        cancelOnceShown([&window] { window->close(); });
    } else if (action == "close-cancel") {
        QTimer::singleShot(700, &*window, [&] {
            window->close();
            cancelOnceShown([] {});
        });
    } else if (action == "term-cancel") {
        QTimer::singleShot(700, &*window, [&] {
            term();
            cancelOnceShown([] {});
        });
    } else {
        std::fprintf(stderr, "unknown action %s\n", action.constData());
        return 2;
    }
    const int result = QApplication::exec();
    window.reset();
    std::printf("ended\n");
    std::fflush(stdout);
    // As the program ends.
    if (!output::PrintThreadsEnded(output::kWithdrawGrace)) {
        std::_Exit(result);
    }
    return result;
}

} // namespace

Q_DECLARE_METATYPE(TServer)
Q_DECLARE_METATYPE(TQueuePaper)

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void situations_data();
    void situations();
    void aMuteSpoolerLeavesTheWindowAnswering();
    void printsABatchAsOnePdf_data();
    void printsABatchAsOnePdf();
    void printsOnTheQueuesOwnPaper_data();
    void printsOnTheQueuesOwnPaper();
    void theUsersPaperForTheQueueWins_data();
    void theUsersPaperForTheQueueWins();
    void printingStartsAtThePrintableAreasCorner();
    void aQueueWithoutPaperTakesTheLocales_data();
    void aQueueWithoutPaperTakesTheLocales();
    void aDocumentTheSpoolerRefusesLeavesNoJob_data();
    void aDocumentTheSpoolerRefusesLeavesNoJob();
    void aDocumentRefusedAtItsStartLeavesNoJob();
    void aJobStuckInItsHandOverIsWithdrawn();
    void closeDuringALongJobHandsItOverFirst();
    void longListPrintsOnSeveralPages();
    void emptyListPrintsOnePage();
    void pressingPrintAgainDuringAJobIsRefused();
    void aThousandPagesShowProgressAndCancelWithdrawsTheJob();
    void aLongListEditedWhileItIsCopiedPrintsAsEdited();
    void aPrintCanAlwaysBeQuit_data();
    void aPrintCanAlwaysBeQuit();
    void libcupsIsOpenedByItsSoname();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UseServer(TServer server);
    // Clicks Print (or presses Ctrl+P in the list) and waits until the job has ended (handed
    // over, failed or cancelled).
    void PrintAndWait(int timeoutMs = 60000, bool byKey = false);
    // The PDF the queue wrote once the spooler has finished every job; empty if none came, a
    // text in angle brackets (no file) if the spooler still holds a job.
    [[nodiscard]] QString Landed(const QString& queue, const QString& spooler = {}) const;
    // The paper of the last job the spooler finished on `queue`, from its job attributes, and
    // the document the spooler took for it.
    [[nodiscard]] QString JobMedia(const QString& queue) const;
    [[nodiscard]] QString JobDocument(const QString& queue) const;
    // The PDF printed on `queue` shows the list's lines on the queue's paper as it should.
    static void CheckPrinted(const QString& pdf, const TQueuePaper& paper,
                             const QList<test::TLine>& lines);
    [[nodiscard]] QPushButton* Button(const char* name) const;
    static void CheckWithdrawn(const QString& spoolerDir);
    // Runs PrintChild with `action` in `env` (the test's own, changed by it): its standard
    // output, or why it did not end by itself within `boundSeconds`.
    struct TChildRun {
        QString output;
        bool endedInTime = false;
        int exitCode = -1;
        qint64 tookMs = 0;
    };
    [[nodiscard]] static TChildRun RunChild(const QString& action, const QProcessEnvironment& env,
                                            int boundSeconds);

    QString spoolerDir_;
    QString bareDir_;
    QString limitedDir_;
    QTemporaryDir scratch_;
    std::unique_ptr<TMuteSocket> mute_;
    std::unique_ptr<TTalkingSocket> talking_;
    std::unique_ptr<TfrmMain> window_;
    QStringList errors_;
    QStringList details_;
    int progressShown_ = 0;
    bool progressBesideError_ = false; // a progress dialog was up when an error box came
};

bool TestPrint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr) {
        ++progressShown_;
    }
    return QObject::eventFilter(watched, event);
}

void TestPrint::initTestCase() {
    spoolerDir_ = qEnvironmentVariable("QUORVASH_CUPS_DIR");
    bareDir_ = qEnvironmentVariable("QUORVASH_CUPS_BARE_DIR");
    limitedDir_ = qEnvironmentVariable("QUORVASH_CUPS_LIMITED_DIR");
    QVERIFY2(!spoolerDir_.isEmpty() && !bareDir_.isEmpty() && !limitedDir_.isEmpty(),
             "run through CTest: the private spoolers are missing");
    QVERIFY(scratch_.isValid());
    // A spooler that takes the connection and never says a word.
    mute_ = std::make_unique<TMuteSocket>(scratch_.filePath("mute.sock"));
    QVERIFY(mute_->IsListening());
    talking_ = std::make_unique<TTalkingSocket>(scratch_.filePath("talking.sock"));
    QVERIFY(talking_->IsListening());
    // No lpoptions of the user running the tests take part, unless a row writes its own; nor
    // any choice of paper but the run's LANG, unless a row sets one.
    qputenv("HOME", QFile::encodeName(scratch_.filePath("home")));
    for (const char* variable : {"LC_ALL", "LC_PAPER", "PAPERSIZE"}) {
        qunsetenv(variable);
    }
    qputenv("PAPERCONF", QFile::encodeName(scratch_.filePath("no-papersize")));
    // As the program does before its window opens.
    document::RegisterScriptFont();
    qApp->installEventFilter(this);
    platform::SetErrorDetailSink([this](const QString& message, const QString& detail) {
        errors_.append(message);
        details_.append(detail);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(window) != nullptr && window->isVisible()) {
                progressBesideError_ = true;
            }
        }
    });
}

void TestPrint::init() {
    progressShown_ = 0;
    progressBesideError_ = false;
    errors_.clear();
    details_.clear();
    UseServer(TServer::Spooler);
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QDir(scratch_.filePath("home")).removeRecursively();
    for (const QString& dir : {spoolerDir_, limitedDir_}) {
        for (const QString& queue : kQueues) {
            QDir out(dir + "/out/" + queue);
            for (const QString& file : out.entryList(QDir::Files)) {
                QVERIFY(out.remove(file));
            }
        }
    }
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestPrint::cleanup() {
    // A job still running would outlive its window otherwise.
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 60000);
    window_.reset();
}

void TestPrint::cleanupTestCase() {
    platform::SetErrorDetailSink({});
    mute_.reset();
    talking_.reset();
}

void TestPrint::UseServer(TServer server) {
    QString socket;
    switch (server) {
    case TServer::Spooler:
        socket = spoolerDir_ + "/cups.sock";
        break;
    case TServer::NoPrinter:
        socket = bareDir_ + "/cups.sock";
        break;
    case TServer::Limited:
        socket = limitedDir_ + "/cups.sock";
        break;
    case TServer::Nothing:
        socket = scratch_.filePath("nobody-listens.sock");
        break;
    case TServer::Mute:
        socket = mute_->Path();
        break;
    case TServer::Talking:
        socket = talking_->Path();
        break;
    }
    // Each job asks libcups afresh on a thread of its own, which reads this then.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
}

QPushButton* TestPrint::Button(const char* name) const {
    return window_->findChild<QPushButton*>(name);
}

void TestPrint::PrintAndWait(int timeoutMs, bool byKey) {
    if (byKey) {
        window_->NameList()->setFocus();
        QTest::keyClick(window_->NameList(), Qt::Key_P, Qt::ControlModifier);
    } else {
        QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), timeoutMs);
}

QString TestPrint::Landed(const QString& queue, const QString& spooler) const {
    const QString dir = spooler.isEmpty() ? spoolerDir_ : spooler;
    QProcess lpstat;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", dir + "/cups.sock");
    lpstat.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        lpstat.start("lpstat", {"-o"});
        if (!lpstat.waitForFinished() || lpstat.exitCode() != 0) {
            return QStringLiteral("<lpstat failed: %1>")
                .arg(QString::fromLocal8Bit(lpstat.readAllStandardError()));
        }
        if (lpstat.readAllStandardOutput().trimmed().isEmpty()) {
            const QFileInfoList files =
                QDir(dir + "/out/" + queue).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
            return files.isEmpty() ? QString() : files.first().filePath();
        }
        QTest::qWait(50);
    }
    // Not "nothing was printed": a job is still there.
    return QStringLiteral("<the spooler still holds a job>");
}

// The last line for `queue` in the spooler's page log: job number and paper.
static QRegularExpressionMatch LastJob(const QString& spoolerDir, const QString& queue) {
    const QStringList jobs =
        RunProgram("cat", {spoolerDir + "/log/page_log"}).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression line(QStringLiteral("^%1 (\\d+) \\[.*\\] (\\S*)$").arg(queue));
    QRegularExpressionMatch last;
    for (const QString& job : jobs) {
        QRegularExpressionMatch match = line.match(job);
        if (match.hasMatch()) {
            last = std::move(match);
        }
    }
    return last;
}

QString TestPrint::JobMedia(const QString& queue) const {
    const auto job = LastJob(spoolerDir_, queue);
    return job.hasMatch() ? job.captured(2) : QStringLiteral("<no job on %1>").arg(queue);
}

QString TestPrint::JobDocument(const QString& queue) const {
    const auto job = LastJob(spoolerDir_, queue);
    return job.hasMatch() ? QStringLiteral("%1/spool/d%2-001")
                                .arg(spoolerDir_)
                                .arg(job.captured(1).toInt(), 5, 10, QChar('0'))
                          : QStringLiteral("<no job on %1>").arg(queue);
}

void TestPrint::CheckPrinted(const QString& pdf, const TQueuePaper& paper,
                             const QList<test::TLine>& lines) {
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    const TPrinted printed = Printed(pdf);
    QVERIFY2(printed.problem.isEmpty(), qPrintable(printed.problem));
    for (const QSizeF& size : printed.pages) {
        QVERIFY2(std::abs(size.width() - paper.paper.width()) < 1 &&
                     std::abs(size.height() - paper.paper.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
    // Every line once, whole and in order: none cut at the paper's edge, none lost or printed
    // twice at a page break.
    QCOMPARE(PrintedLines(printed), TextLines(lines));
    // Nothing outside the printable area (a glyph's box may reach a little beyond its line).
    const QRectF area = paper.area.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const TWord& word : printed.words) {
        QVERIFY2(area.contains(word.box),
                 qPrintable(QStringLiteral("\"%1\" on page %2 at %3,%4 to %5,%6")
                                .arg(word.text)
                                .arg(word.page + 1)
                                .arg(word.box.left())
                                .arg(word.box.top())
                                .arg(word.box.right())
                                .arg(word.box.bottom())));
    }
    // The first line starts at the printable area's corner.
    QVERIFY(!printed.words.isEmpty());
    const QRectF first = printed.words.first().box;
    QVERIFY2(first.left() >= paper.area.left() - 0.5 && first.left() <= paper.area.left() + 3,
             qPrintable(QString::number(first.left())));
    QVERIFY2(first.top() >= paper.area.top() - 0.5 && first.top() <= paper.area.top() + 8,
             qPrintable(QString::number(first.top())));
}

// Every situation the spooler can be in, and what Print ends in.
void TestPrint::situations_data() {
    QTest::addColumn<TServer>("server");
    QTest::addColumn<QString>("printer");   // PRINTER, if set
    QTest::addColumn<QString>("lpoptions"); // the user's lpoptions file, if any
    QTest::addColumn<QString>("queue");     // where the PDF lands, if it does
    QTest::addColumn<QString>("message");   // the error box, if one
    QTest::addColumn<QString>("detail");    // a part of its informative text
    const QString none;
    const QString noPrinter = "There is no default printer currently selected";
    const QString notHanded = "The print job could not be handed to the printer";
    QTest::addRow("default queue accepting")
        << TServer::Spooler << none << none << "PDF" << none << none;
    QTest::addRow("lpoptions default") << TServer::Spooler << none << "Default PDFMargins\n"
                                       << "PDFMargins" << none << none;
    QTest::addRow("PRINTER before lpoptions") << TServer::Spooler << "PDF"
                                              << "Default PDFMargins\n"
                                              << "PDF" << none << none;
    QTest::addRow("lpoptions with options but no default")
        << TServer::Spooler << none << "Dest Letter media=Letter\n"
        << "PDF" << none << none;
    QTest::addRow("lpoptions default on Letter") << TServer::Spooler << none << "Default Letter\n"
                                                 << "Letter" << none << none;
    QTest::addRow("queue rejecting jobs")
        << TServer::Spooler << "Rejecting" << none << none << notHanded << "not accepting jobs";
    QTest::addRow("document too large for the spooler")
        << TServer::Limited << none << none << none << notHanded << "Request Entity Too Large";
    QTest::addRow("PRINTER names a missing queue")
        << TServer::Spooler << "Nowhere" << none << none << noPrinter
        << "PRINTER names the printer \"Nowhere\"";
    QTest::addRow("spooler without printer")
        << TServer::NoPrinter << none << none << none << noPrinter << "has no printer";
    QTest::addRow("no spooler") << TServer::Nothing << none << none << none << noPrinter
                                << "cannot be reached: there is no such socket";
    QTest::addRow("spooler never answers")
        << TServer::Mute << none << none << none << noPrinter << "did not answer within";
}

void TestPrint::situations() {
    QFETCH(TServer, server);
    QFETCH(QString, printer);
    QFETCH(QString, lpoptions);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    UseServer(server);
    if (!printer.isEmpty()) {
        qputenv("PRINTER", printer.toUtf8());
    }
    if (!lpoptions.isEmpty()) {
        QVERIFY(QDir().mkpath(scratch_.filePath("home/.cups")));
        QFile file(scratch_.filePath("home/.cups/lpoptions"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lpoptions.toUtf8());
    }
    test::AppendLines(*window_->NameList()->document(), test::BatchLines(false));

    QElapsedTimer clock;
    clock.start();
    PrintAndWait();
    const qint64 took = clock.elapsed();

    if (message.isEmpty()) {
        QCOMPARE(errors_, QStringList());
    } else {
        QCOMPARE(errors_, QStringList{message});
        QVERIFY2(details_.first().contains(detail), qPrintable(details_.first()));
    }
    // No progress dialog beside the box: the outcome was known when the box came. A spooler
    // that keeps silent keeps the job under way long enough to show one first.
    QVERIFY(!progressBesideError_);
    if (server == TServer::Mute) {
        QVERIFY(progressShown_ > 0);
    }
    // The PDF is where it belongs and nowhere else; no job is left in any queue.
    for (const QString& spooler : {spoolerDir_, limitedDir_}) {
        for (const QString& q : kQueues) {
            const QString landed = Landed(q, spooler);
            QVERIFY2(!landed.startsWith('<'), qPrintable(landed));
            QCOMPARE(!landed.isEmpty(), spooler == spoolerDir_ && q == queue);
            if (!landed.isEmpty()) {
                const QString text = RunProgram("pdftotext", {landed, "-"});
                QVERIFY2(text.contains("Ael'thas Quorin"), qPrintable(text));
            }
        }
    }
    // How long the job took to end, for the record (bench_print measures the window's pauses).
    qInfo("ended after %lld ms", static_cast<long long>(took));
}

void TestPrint::aMuteSpoolerLeavesTheWindowAnswering() {
    UseServer(TServer::Mute);
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QVERIFY(output::PrintingInProgress());
    // While the job waits for the spooler the window repaints, generates and refuses a
    // second Print.
    QTest::qWait(1000);
    QVERIFY(output::PrintingInProgress());
    QVERIFY(window_->NameList()->document()->isEmpty());
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    QVERIFY(window_->NameList()->toPlainText().count('\n') >= 15);
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 10000);
    QCOMPARE(errors_, QStringList({"Printing in progress",
                                   "There is no default printer currently selected"}));
}

void TestPrint::printsABatchAsOnePdf_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<bool>("byKey"); // Ctrl+P in the list instead of the button
    QTest::addRow("unticked") << false << false;
    QTest::addRow("ticked") << true << false;
    QTest::addRow("Ctrl+P") << true << true;
}

void TestPrint::printsABatchAsOnePdf() {
    QFETCH(bool, script);
    QFETCH(bool, byKey);
    const QList<test::TLine> lines = test::BatchLines(script);
    test::AppendLines(*window_->NameList()->document(), lines);
    const QString before = window_->NameList()->toPlainText();
    PrintAndWait(60000, byKey);
    QCOMPARE(window_->NameList()->toPlainText(), before);
    QCOMPARE(errors_, QStringList());
    // No dialog of any kind: a batch goes to the printer as it is.
    QCOMPARE(progressShown_, 0);
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    // The job has no title, nor has the document.
    const QStringList jobs =
        RunProgram("cat", {spoolerDir_ + "/log/page_log"}).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!jobs.isEmpty());
    QVERIFY2(jobs.last().contains(QRegularExpression("^PDF \\d+ \\[\\] ")),
             qPrintable(jobs.last()));
    // The driver writes the job's empty title as PostScript's empty string.
    const QString info = RunProgram("pdfinfo", {pdf});
    QVERIFY2(!info.contains(QRegularExpression("^Title:[ \\t]*(?!\\(\\)$)\\S",
                                               QRegularExpression::MultilineOption)),
             qPrintable(info));
    // The script lines are set in the script face, which goes into the PDF with them (the
    // job's own thread sees the face registered for this run).
    QCOMPARE(RunProgram("pdffonts", {pdf}).contains("Espruar"), script);
    const QString text = RunProgram("pdftotext", {"-layout", pdf, "-"});
    for (const test::TLine& line : lines) {
        if (line.face == "Comic Sans MS") {
            QVERIFY2(text.contains(line.text), qPrintable(line.text + " missing in:\n" + text));
        }
    }
    // The queue prints on all of its A4 paper: the first name sits at the page's corner.
    QVERIFY2(info.contains(
                 QRegularExpression("^Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)",
                                    QRegularExpression::MultilineOption)),
             qPrintable(info));
    CheckPrinted(pdf, kA4, lines);
}

void TestPrint::printsOnTheQueuesOwnPaper_data() {
    QTest::addColumn<TQueuePaper>("paper");
    QTest::addColumn<int>("lines");
    for (const TQueuePaper& paper : {kA4, kLetter, kBordered}) {
        QTest::addRow("%s, a batch", qPrintable(paper.queue)) << paper << 0;
        // Page breaks: each line on one page only, whole.
        QTest::addRow("%s, three pages", qPrintable(paper.queue)) << paper << 150;
    }
}

// The paper is the queue's own, whatever the locale's: its driver's default (A4), the one the
// queue was set to (Letter), with the part the printer can draw on (the border).
void TestPrint::printsOnTheQueuesOwnPaper() {
    QFETCH(TQueuePaper, paper);
    QFETCH(int, lines);
    qputenv("PRINTER", paper.queue.toUtf8());
    const QList<test::TLine> list = lines == 0 ? test::BatchLines(false) : LongList(lines);
    test::AppendLines(*window_->NameList()->document(), list);
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed(paper.queue);
    QVERIFY2(!pdf.isEmpty() && !pdf.startsWith('<'), qPrintable(pdf));
    CheckPrinted(pdf, paper, list);
    if (lines > 0) {
        QVERIFY(PdfPages(pdf) >= 3);
    }
    // The job named the paper it was laid out for.
    QCOMPARE(JobMedia(paper.queue), paper.media);
}

void TestPrint::theUsersPaperForTheQueueWins_data() {
    QTest::addColumn<QString>("lpoptions");
    QTest::addRow("media, a driver's name") << "Dest PDF media=Letter\n";
    QTest::addRow("media, a PWG name") << "Dest PDF media=na_letter_8.5x11in\n";
    QTest::addRow("PageSize") << "Dest PDF PageSize=Letter\n";
}

// The A4 queue, with the user's own choice of Letter for it in lpoptions.
void TestPrint::theUsersPaperForTheQueueWins() {
    QFETCH(QString, lpoptions);
    QVERIFY(QDir().mkpath(scratch_.filePath("home/.cups")));
    QFile file(scratch_.filePath("home/.cups/lpoptions"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lpoptions.toUtf8());
    file.close();
    const QList<test::TLine> lines = test::BatchLines(false);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(' ') + ": " + details_.join(' ')));
    const QString pdf = Landed("PDF");
    QVERIFY2(!pdf.isEmpty() && !pdf.startsWith('<'), qPrintable(pdf));
    const TQueuePaper letter{"PDF", kLetter.paper, kLetter.area, kLetter.media};
    CheckPrinted(pdf, letter, lines);
    QCOMPARE(JobMedia("PDF"), letter.media);
}

void TestPrint::printingStartsAtThePrintableAreasCorner() {
    // The queue whose A4 paper can only be drawn on from 36 points in from each edge.
    qputenv("PRINTER", "PDFMargins");
    const QList<test::TLine> lines = test::BatchLines(false);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDFMargins");
    QVERIFY(!pdf.isEmpty());
    const TPrinted printed = Printed(pdf);
    QVERIFY2(!printed.words.isEmpty(), qPrintable(printed.problem));
    const TWord& first = printed.words.first();
    QCOMPARE(first.text, lines.first().text);
    QVERIFY2(first.box.left() >= 35.5 && first.box.left() <= 39,
             qPrintable(QString::number(first.box.left())));
    QVERIFY2(first.box.top() >= 35.5 && first.box.top() <= 44,
             qPrintable(QString::number(first.box.top())));
    // Lines are laid out as wide as the area: the longest name stays on one line.
    QVERIFY(RunProgram("pdftotext", {"-layout", pdf, "-"}).contains(lines[2].text));
}

void TestPrint::aQueueWithoutPaperTakesTheLocales_data() {
    QTest::addColumn<QString>("lcPaper");   // LC_PAPER, if set
    QTest::addColumn<QString>("papersize"); // the file PAPERCONF names, if it exists
    QTest::addColumn<QString>("lang");      // LANG, if not the run's own
    QTest::addColumn<TQueuePaper>("paper");
    const TQueuePaper a4{"Raw", kA4.paper, kA4.area, kA4.media};
    const TQueuePaper letter{"Raw", kLetter.paper, kLetter.area, kLetter.media};
    QTest::addRow("LC_PAPER before papersize") << "en_US.UTF-8"
                                               << "a4\n"
                                               << QString() << letter;
    QTest::addRow("papersize letter") << QString() << "# the system's paper\nletter\n"
                                      << QString() << letter;
    QTest::addRow("papersize a4") << QString() << "a4"
                                  << "en_US.UTF-8" << a4;
    // The run's LANG is C.UTF-8 or en_GB.UTF-8, both on A4 paper.
    QTest::addRow("the run's language") << QString() << QString() << QString() << a4;
    QTest::addRow("a language on Letter") << QString() << QString() << "en_US.UTF-8" << letter;
}

// A queue without a driver names no paper: the job is laid out on the paper usual where the
// user lives, and names it.
void TestPrint::aQueueWithoutPaperTakesTheLocales() {
    QFETCH(QString, lcPaper);
    QFETCH(QString, papersize);
    QFETCH(QString, lang);
    QFETCH(TQueuePaper, paper);
    const QByteArray runLang = qgetenv("LANG");
    const QString conf = scratch_.filePath("papersize");
    QFile::remove(conf);
    if (!papersize.isEmpty()) {
        QFile file(conf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(papersize.toUtf8());
    }
    qputenv("PAPERCONF", QFile::encodeName(conf));
    if (!lcPaper.isEmpty()) {
        qputenv("LC_PAPER", lcPaper.toUtf8());
    }
    if (!lang.isEmpty()) {
        qputenv("LANG", lang.toUtf8());
    }
    qputenv("PRINTER", "Raw");
    const QList<test::TLine> lines = test::BatchLines(false);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    qunsetenv("LC_PAPER");
    qputenv("LANG", runLang);
    qputenv("PAPERCONF", QFile::encodeName(scratch_.filePath("no-papersize")));
    QCOMPARE(errors_, QStringList());
    // A raw queue hands the document on as the spooler took it.
    QVERIFY(!Landed("Raw").startsWith('<'));
    CheckPrinted(JobDocument("Raw"), paper, lines);
    QCOMPARE(JobMedia("Raw"), paper.media);
}

// The spooler takes the job and then refuses its document: the box says why, and the job is
// withdrawn, not left held in the queue.
void TestPrint::aDocumentTheSpoolerRefusesLeavesNoJob_data() {
    QTest::addColumn<int>("lines"); // a batch, or a list of so many lines
    // A batch's PDF goes in one write, refused when the job is finished; a long list's in
    // several, refused while it is written.
    QTest::addRow("refused when finished") << 0;
    QTest::addRow("refused while written") << 2000;
}

void TestPrint::aDocumentTheSpoolerRefusesLeavesNoJob() {
    QFETCH(int, lines);
    UseServer(TServer::Limited);
    test::AppendLines(*window_->NameList()->document(),
                      lines == 0 ? test::BatchLines(false) : LongList(lines));
    PrintAndWait();
    QCOMPARE(errors_, QStringList{"The print job could not be handed to the printer"});
    // While it is written the spooler's answer may come first, or its closing the connection.
    QVERIFY2(details_.first().contains("Request Entity Too Large") ||
                 (lines > 0 && details_.first().contains("Broken pipe")),
             qPrintable(details_.first()));
    QVERIFY(!progressBesideError_);
    QCOMPARE(Landed("PDF", limitedDir_), QString());
    CheckWithdrawn(limitedDir_);
}

// The last job on PDF was made and then cancelled: none is left waiting or held, and nothing
// was printed.
void TestPrint::CheckWithdrawn(const QString& spoolerDir) {
    QProcess lpstat;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", spoolerDir + "/cups.sock");
    lpstat.setProcessEnvironment(env);
    lpstat.start("lpstat", {"-W", "all", "-l", "-o", "PDF"});
    QVERIFY(lpstat.waitForFinished());
    const QString jobs = QString::fromLocal8Bit(lpstat.readAllStandardOutput());
    QVERIFY2(jobs.contains(QRegularExpression("^PDF-\\d+ ", QRegularExpression::MultilineOption)),
             qPrintable(jobs));
    QVERIFY2(!jobs.contains("held", Qt::CaseInsensitive), qPrintable(jobs));
    lpstat.start("lpstat", {"-o"});
    QVERIFY(lpstat.waitForFinished());
    QCOMPARE(lpstat.readAllStandardOutput().trimmed(), QByteArray());
    QVERIFY(QDir(spoolerDir + "/out/PDF").entryList(QDir::Files).isEmpty());
}

// The job's document is held up at its start for good: past the deadline the box says so,
// and the job, begun on the real spooler, is withdrawn although the job's thread is stuck.
void TestPrint::aJobStuckInItsHandOverIsWithdrawn() {
    if (qgetenv("LANG") != "C.UTF-8") {
        QSKIP("how a print ends does not depend on the locale: checked under C.UTF-8 only");
    }
    const TRefusingProxy proxy(scratch_.filePath("talking-proxy.sock"), spoolerDir_ + "/cups.sock",
                               TRefusingProxy::TAnswer::Talk);
    QVERIFY(proxy.IsListening());
    qputenv("CUPS_SERVER", QFile::encodeName(proxy.Path()));
    test::AppendLines(*window_->NameList()->document(), test::BatchLines(false));
    PrintAndWait((output::kHandOverSeconds + 30) * 1000);
    QCOMPARE(proxy.Refused(), 1);
    QCOMPARE(errors_, QStringList{"The print job could not be handed to the printer"});
    QVERIFY2(details_.first() ==
                 QStringLiteral("The print spooler had not taken the whole job after %1 "
                                "seconds, so it was withdrawn")
                     .arg(output::kHandOverSeconds),
             qPrintable(details_.first()));
    QCOMPARE(Landed("PDF"), QString());
    CheckWithdrawn(spoolerDir_);
}

// The spooler refuses the job's document at the start of its request: the job it had made is
// withdrawn, and the box gives the spooler's refusal (or, where libcups was still writing when
// the spooler hung up, as under the sanitizers, the broken pipe it met), never a wait for an
// answer that was not coming.
void TestPrint::aDocumentRefusedAtItsStartLeavesNoJob() {
    const TRefusingProxy proxy(scratch_.filePath("refusing.sock"), spoolerDir_ + "/cups.sock");
    QVERIFY(proxy.IsListening());
    const auto jobsBefore = LastJob(spoolerDir_, "PDF");
    qputenv("CUPS_SERVER", QFile::encodeName(proxy.Path()));
    test::AppendLines(*window_->NameList()->document(), test::BatchLines(false));
    PrintAndWait();
    QCOMPARE(proxy.Refused(), 1);
    QCOMPARE(errors_, QStringList{"The print job could not be handed to the printer"});
    QVERIFY2(details_.first() == "Request Entity Too Large" ||
                 details_.first().contains("Broken pipe"),
             qPrintable(details_.first()));
    QCOMPARE(Landed("PDF"), QString());
    CheckWithdrawn(spoolerDir_);
    // Nothing was printed since.
    const auto jobsAfter = LastJob(spoolerDir_, "PDF");
    QCOMPARE(jobsAfter.captured(1), jobsBefore.captured(1));
}

// Close while a long job is under way: the window goes, the job is handed over whole, and only
// then does the program leave its event loop.
void TestPrint::closeDuringALongJobHandsItOverFirst() {
    test::AppendLines(*window_->NameList()->document(), LongList(kThousandPagesOfLines));
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QProgressDialog* progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = window_->findChild<QProgressDialog*>()) != nullptr &&
                                 progress->isVisible(),
                             60000);
    bool windowHidden = false;
    bool progressStayed = false;
    bool jobOnWhenClosed = false;
    QTimer::singleShot(0, this, [&] {
        Button("BitBtn4")->click();
        // The close has been asked for: the program waits for the job, window hidden.
        QTimer::singleShot(200, this, [&] {
            jobOnWhenClosed = output::PrintingInProgress();
            windowHidden = !window_->isVisible();
            progressStayed = progress != nullptr && progress->isVisible();
        });
    });
    // The application's own loop, as the program runs it: Close asks it to quit.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(3); });
    guard.start(180000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(jobOnWhenClosed);
    QVERIFY(windowHidden);
    QVERIFY(progressStayed);
    QVERIFY(!output::PrintingInProgress());
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDF");
    QVERIFY2(!pdf.isEmpty() && !pdf.startsWith('<'), qPrintable(pdf));
    QVERIFY(PdfPages(pdf) >= 1000);
}

void TestPrint::longListPrintsOnSeveralPages() {
    const QList<test::TLine> lines = LongList(150);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPages(pdf);
    // 150 lines of 13 points need well over one page of any paper size.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = RunProgram("pdftotext", {"-layout", pdf, "-"});
    // Every line whole, in order, page after page: none cut at a page break, none lost.
    qsizetype from = 0;
    for (const test::TLine& line : lines) {
        const qsizetype at = text.indexOf(line.text, from);
        QVERIFY2(at >= 0, qPrintable(line.text));
        from = at + line.text.size();
    }
    // The window's own list is still unpaginated screen text.
    QCOMPARE(window_->NameList()->document()->pageSize().height(), -1.0);
}

void TestPrint::emptyListPrintsOnePage() {
    QVERIFY(window_->NameList()->document()->isEmpty());
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    QVERIFY(RunProgram("pdftotext", {pdf, "-"}).trimmed().isEmpty());
}

void TestPrint::pressingPrintAgainDuringAJobIsRefused() {
    test::AppendLines(*window_->NameList()->document(), LongList(150));
    const auto jobsDone = [this] {
        return RunProgram("cat", {spoolerDir_ + "/log/page_log"})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype before = jobsDone();
    auto* print = Button("BitBtn2");
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(output::PrintingInProgress());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 60000);
    // The first job goes on regardless, and is the only one.
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QVERIFY(PdfPages(pdf) >= 3);
    QCOMPARE(jobsDone(), before + 1);
    // Printing again afterwards works.
    QFile::remove(pdf);
    PrintAndWait();
    QCOMPARE(errors_.size(), 1);
    QVERIFY(!Landed("PDF").isEmpty());
    QCOMPARE(jobsDone(), before + 2);
}

void TestPrint::aThousandPagesShowProgressAndCancelWithdrawsTheJob() {
    test::AppendLines(*window_->NameList()->document(), LongList(kThousandPagesOfLines));
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QProgressDialog* progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = window_->findChild<QProgressDialog*>()) != nullptr &&
                                 progress->isVisible() && progress->value() > 0,
                             60000);
    const QRegularExpression label(QStringLiteral("^Printing page (\\d+) of (\\d+)$"));
    const auto match = label.match(progress->labelText());
    QVERIFY2(match.hasMatch(), qPrintable(progress->labelText()));
    QVERIFY2(match.captured(2).toInt() >= 1000, qPrintable(progress->labelText()));
    QCOMPARE(progress->maximum(), match.captured(2).toInt());
    // The window answers meanwhile.
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 30000);
    // Cancelled is not a failure: no box, and nothing printed.
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QVERIFY(Landed("PDF").isEmpty());
    QTRY_VERIFY(window_->findChild<QProgressDialog*>() == nullptr);
}

// A long list is copied for the job a slice at a time; an edit meanwhile must not give a copy
// that is half the old list and half the new one.
void TestPrint::aLongListEditedWhileItIsCopiedPrintsAsEdited() {
    QTextDocument* list = window_->NameList()->document();
    test::AppendLines(*list, LongList(kThousandPagesOfLines));
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    // Runs once the first slices have been copied: the first line and the last one change.
    bool edited = false;
    QTimer::singleShot(0, this, [&] {
        QTimer::singleShot(0, this, [&] {
            QTextCursor first(list);
            first.insertText("Edited ");
            QTextCursor last(list->lastBlock().previous());
            last.movePosition(QTextCursor::EndOfBlock);
            last.insertText(" edited");
            edited = true;
        });
    });
    QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 60000);
    QVERIFY(edited);
    QCOMPARE(errors_, QStringList());
    // The progress shown meanwhile has gone with the job.
    QVERIFY(progressShown_ >= 1);
    QTRY_VERIFY(window_->findChild<QProgressDialog*>() == nullptr);
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPages(pdf);
    QVERIFY2(pages >= 1000, qPrintable(QString::number(pages)));
    const QString firstPage = RunProgram("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    QVERIFY2(firstPage.startsWith("Edited Line 000 Quorin-lar"), qPrintable(firstPage.left(80)));
    const QString lastPage = RunProgram(
        "pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
    QVERIFY2(lastPage.contains(QStringLiteral("Line %1 Quorin-lar edited")
                                   .arg(kThousandPagesOfLines - 1, 3, 10, QChar('0'))),
             qPrintable(lastPage.right(200)));
}

TestPrint::TChildRun TestPrint::RunChild(const QString& action, const QProcessEnvironment& env,
                                         int boundSeconds) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {"--print-child", action});
    TChildRun run;
    run.endedInTime = child.waitForFinished(boundSeconds * 1000);
    run.tookMs = clock.elapsed();
    if (!run.endedInTime) {
        // Still there: only SIGKILL ends it.
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

// Whatever the settings files, the paper and the spooler, a print ends, and so does the
// program once asked to: by itself, on Close and on SIGTERM, with Cancel pressed. It never
// hands over a job it refused, and a cancelled one ends without a box.
void TestPrint::aPrintCanAlwaysBeQuit_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message"); // the one box, or none
    QTest::addColumn<QString>("detail");  // a part of its informative text
    QTest::addColumn<int>("bound");       // seconds: a hang, not a speed target
    const QString noPrinter = "There is no default printer currently selected";
    const QString notStarted = "The print job could not be started";
    const QString tooSmall = "The paper is too small to print the list on";
    const struct {
        const char* setup;
        QString message;
        QString detail;
    } refusals[] = {
        {"lpoptions is /dev/zero", noPrinter,
         "home/.cups/lpoptions is a device, not a regular file, so it was not read"},
        {"lpoptions is a pipe", noPrinter,
         "home/.cups/lpoptions is a named pipe, not a regular file, so it was not read"},
        {"client.conf is a pipe", noPrinter,
         "home/.cups/client.conf is a named pipe, not a regular file, so it was not read"},
        {"lpoptions is a folder", noPrinter, "home/.cups/lpoptions is a folder"},
        {"PAPERCONF is a pipe", notStarted, "papersize is a named pipe, not a regular file"},
        {"lpoptions PageSize=Custom.1x1", tooSmall,
         "The paper Custom.1x1 (chosen for the printer PDF with lpoptions) can be printed on "
         "over 1 × 1 points, too little for the list: its widest word needs"},
        {"PAPERSIZE=Custom.1x1 on a raw queue", tooSmall,
         "The paper Custom.1x1 (the paper PAPERSIZE names) can be printed on over 1 × 1 points"},
    };
    for (const auto& refusal : refusals) {
        for (const char* action : {"wait", "close", "term"}) {
            QTest::addRow("%s, %s", refusal.setup, action)
                << refusal.setup << action << refusal.message << refusal.detail << 20;
        }
    }
    for (const char* action : {"cancel-close", "close-cancel", "term-cancel"}) {
        QTest::addRow("silent spooler, %s", action)
            << "silent spooler" << action << QString() << QString() << 20;
    }
    // Past the deadline on the whole job, the box says so, and then the program ends.
    for (const char* action : {"wait", "term"}) {
        QTest::addRow("spooler never done talking, %s", action)
            << "spooler never done talking" << action << noPrinter
            << QStringLiteral("had not finished answering after %1 seconds")
                   .arg(output::kHandOverSeconds)
            << output::kHandOverSeconds + 30;
    }
    QTest::addRow("spooler never done talking, cancel-close")
        << "spooler never done talking"
        << "cancel-close" << QString() << QString() << 20;
}

void TestPrint::aPrintCanAlwaysBeQuit() {
    if (qgetenv("LANG") != "C.UTF-8") {
        QSKIP("how a print ends does not depend on the locale: checked under C.UTF-8 only");
    }
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(int, bound);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = scratch_.filePath("home");
    const QString cups = home + "/.cups";
    QVERIFY(QDir().mkpath(cups));
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    if (setup == "lpoptions is /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", cups + "/lpoptions"));
    } else if (setup == "lpoptions is a pipe") {
        QVERIFY(fifo(cups + "/lpoptions"));
    } else if (setup == "client.conf is a pipe") {
        QVERIFY(fifo(cups + "/client.conf"));
    } else if (setup == "lpoptions is a folder") {
        QVERIFY(QDir().mkpath(cups + "/lpoptions"));
    } else if (setup == "PAPERCONF is a pipe") {
        const QString conf = scratch_.filePath("papersize");
        QFile::remove(conf);
        QVERIFY(fifo(conf));
        env.insert("PAPERCONF", conf);
        env.insert("PRINTER", "Raw");
    } else if (setup == "lpoptions PageSize=Custom.1x1") {
        QFile file(cups + "/lpoptions");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dest PDF PageSize=Custom.1x1\n");
    } else if (setup == "PAPERSIZE=Custom.1x1 on a raw queue") {
        env.insert("PAPERSIZE", "Custom.1x1");
        env.insert("PRINTER", "Raw");
    } else if (setup == "silent spooler") {
        env.insert("CUPS_SERVER", mute_->Path());
    } else if (setup == "spooler never done talking") {
        env.insert("CUPS_SERVER", talking_->Path());
    } else {
        QFAIL(qPrintable(setup));
    }
    const TChildRun run = RunChild(action, env, bound);
    QVERIFY2(
        run.endedInTime,
        qPrintable(
            QStringLiteral("still running after %1 s; it said:\n%2").arg(bound).arg(run.output)));
    QCOMPARE(run.exitCode, 0);
    QStringList boxes;
    for (const QString& line : run.output.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("box: ")) {
            boxes.append(line.mid(5));
        }
    }
    if (message.isEmpty()) {
        QCOMPARE(boxes, QStringList());
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().section('\t', 0, 0), message);
        QVERIFY2(boxes.first().section('\t', 1).contains(detail), qPrintable(boxes.first()));
    }
    QVERIFY2(run.output.endsWith("ended\n"), qPrintable(run.output));
    // Nothing was handed over, and no job is left behind (asked with settings lpstat can read).
    QVERIFY(QDir(home).removeRecursively());
    for (const QString& queue : kQueues) {
        const QString landed = Landed(queue);
        QVERIFY2(landed.isEmpty(), qPrintable(queue + ": " + landed));
    }
    qInfo("ended after %lld ms", static_cast<long long>(run.tookMs));
}

// libcups is opened by its soname, libcups.so.2, which its runtime package ships; the bare
// libcups.so is the development package's link, missing where that is not installed. Here a
// folder first on the library path holds a libcups.so that is no library at all.
void TestPrint::libcupsIsOpenedByItsSoname() {
    const QString lib = scratch_.filePath("lib");
    QVERIFY(QDir().mkpath(lib));
    QFile bare(lib + "/libcups.so");
    QVERIFY(bare.open(QIODevice::WriteOnly));
    bare.write("not a library\n");
    bare.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", lib + ":" + env.value("LD_LIBRARY_PATH"));
    const TChildRun run = RunChild("wait", env, 60);
    QVERIFY2(run.endedInTime, qPrintable(run.output));
    QVERIFY2(!run.output.contains("box: "), qPrintable(run.output));
    const QString pdf = Landed("PDF");
    QVERIFY2(!pdf.isEmpty() && !pdf.startsWith('<'), qPrintable(pdf));
    QVERIFY(RunProgram("pdftotext", {pdf, "-"}).contains("Ael'thas Quorin"));
}

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], "--print-child") == 0) {
        return PrintChild(argc, argv);
    }
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestPrint test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_print.moc"
