// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Print to a private CUPS spooler (tests/cups-session.sh, needs root) whose default queue runs
// a real printer's chain (pdftopdf, pdftops, the cups-pdf driver) and writes each job's PDF to
// a folder, for a five-name batch and for a list of over a thousand pages: the longest time the
// event loop went without handling an event (a 1 ms timer ticks throughout; the target is 50 ms
// at most), the time until the spooler holds the job (Print has ended: handed over) and until
// the driver chain has written the queue's file completely. Baseline from the same run:
// the same document printed by Qt straight into a local PDF file on the GUI thread, events
// handled between pages only, as Print worked before it went through libcups on a thread of
// its own. Medians over 15 batch jobs and 3 long ones.
#include "output/Printing.h"
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void Line(QTextCursor& c, const QString& text, int points) {
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Comic Sans MS")});
    f.setFontPointSize(points);
    c.setBlockCharFormat(f);
    c.insertText(text, f);
    c.insertBlock(QTextBlockFormat(), f);
}

void Batch(QTextDocument& doc) {
    const QStringList names = {"Rua-lar", "Ael'thas Quorin", "Ilyn Sael-vor", "Thal'ar Mira",
                               "Naeth-il"};
    QTextCursor c(&doc);
    for (int i = 0; i < names.size(); ++i) {
        Line(c, names[i], i == 0 ? 12 : 13);
        Line(c, "(Star)(Shine)", 9);
        Line(c, QString(), 9);
    }
}

// At most 842 / 13 lines of 13 points fit on an A4 page: this many fill over 1,000 pages.
void ThousandPages(QTextDocument& doc) {
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (int i = 0; i < 65000; ++i) {
        Line(c, QStringLiteral("Line %1 Quorin-lar").arg(i, 5, 10, QChar('0')), 13);
    }
    c.endEditBlock();
}

bool Session(const QString& command, const QString& dir) {
    QStringList args{command, dir};
    return QProcess::execute(QStringLiteral(QUORVASH_CUPS_SESSION), args) == 0;
}

// The file the queue wrote, once the spooler has no job left; empty until then.
QString Written(const QDir& out) {
    QProcess lpstat;
    lpstat.start("lpstat", {"-o"});
    lpstat.waitForFinished();
    if (!lpstat.readAllStandardOutput().trimmed().isEmpty()) {
        return {};
    }
    const QFileInfoList files = out.entryInfoList(QDir::Files);
    return files.isEmpty() ? QString() : files.first().filePath();
}

void Empty(QDir& out) {
    for (const QString& file : out.entryList(QDir::Files)) {
        out.remove(file);
    }
}

// The longest time the event loop went without handling an event while it runs: a 1 ms timer
// notes every tick.
class TGapMeter {
public:
    TGapMeter() {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
        ticker_.start(1);
        QCoreApplication::processEvents();
        last_ = Clock::now();
    }
    double Stop() {
        Tick();
        ticker_.stop();
        return longest_;
    }

private:
    void Tick() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, Ms(last_, now));
        last_ = now;
    }
    QTimer ticker_;
    Clock::time_point last_;
    double longest_ = 0;
};

struct TRun {
    double longestGap = 0; // ms without an event handled, the Print call included
    double handedOver = 0; // ms until the job had ended
    double complete = 0;   // ms until the queue's file was complete
};

// One Print through the spooler while the event loop's gaps are measured.
bool PrintOnce(const QTextDocument& doc, QDir& out, TRun& run) {
    Empty(out);
    TGapMeter gaps;
    const auto t0 = Clock::now();
    quorvash::output::PrintDocument(doc, quorvash::output::ThroughTheSpooler,
                                    {{},
                                     [] { return false; },
                                     [](const std::exception_ptr& error) {
                                         if (error) {
                                             quorvash::platform::RunCommand(
                                                 [&] { std::rethrow_exception(error); });
                                         }
                                     }});
    while (quorvash::output::PrintingInProgress()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const auto t1 = Clock::now();
    const double longest = gaps.Stop();
    QElapsedTimer waited;
    waited.start();
    while (Written(out).isEmpty()) {
        if (waited.elapsed() > 600000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    run = {longest, Ms(t0, t1), Ms(t0, Clock::now())};
    return true;
}

// The same document printed by Qt into a local PDF on the GUI thread (events handled between
// pages only): its longest gap and its total time.
TRun PrintLocally(const QTextDocument& doc, const QString& file) {
    TGapMeter gaps;
    const auto t0 = Clock::now();
    quorvash::output::PrintDocument(doc,
                                    [&] {
                                        auto printer =
                                            std::make_unique<QPrinter>(QPrinter::HighResolution);
                                        printer->setOutputFormat(QPrinter::PdfFormat);
                                        printer->setOutputFileName(file);
                                        return printer;
                                    },
                                    {});
    const double total = Ms(t0, Clock::now());
    return {gaps.Stop(), total, total};
}

void Report(const char* what, int jobs, const std::vector<TRun>& runs,
            const std::vector<TRun>& local) {
    std::vector<double> gap, handed, complete, localGap, localTotal;
    for (const TRun& r : runs) {
        gap.push_back(r.longestGap);
        handed.push_back(r.handedOver);
        complete.push_back(r.complete);
    }
    for (const TRun& r : local) {
        localGap.push_back(r.longestGap);
        localTotal.push_back(r.complete);
    }
    std::printf("Print %s (median of %d jobs)\n", what, jobs);
    std::printf("  longest event-loop gap during Print      %9.2f ms  (target <= 50 ms)\n",
                Median(gap));
    std::printf("  until the spooler holds the job          %9.2f ms\n", Median(handed));
    std::printf("  until the driver chain's file is complete %8.2f ms\n", Median(complete));
    std::printf("  baseline, Qt into a local PDF on the GUI thread:\n");
    std::printf("    longest event-loop gap                 %9.2f ms\n", Median(localGap));
    std::printf("    total                                  %9.2f ms\n", Median(localTotal));
}

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() != 0) {
        std::printf("bench_print: skipped, the private CUPS spooler needs root\n");
        return 0;
    }
    QTemporaryDir dir(QDir::tempPath() + "/quorvash-bench-cups-XXXXXX");
    // The scheduler's helpers run as the lp user and must reach the spool below this folder.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther |
                                          QFile::ReadOther | QFile::ExeGroup | QFile::ReadGroup);
    const QString spool = dir.filePath("cups");
    qputenv("CUPS_SERVER", QFile::encodeName(spool + "/cups.sock"));
    QApplication app(argc, argv);
    if (!Session("start", spool)) {
        std::printf("bench_print: skipped, the private CUPS spooler did not start\n");
        return 0;
    }
    QDir out(spool + "/out/PDF");
    // A failed job says so here rather than in a box nobody closes.
    bool failed = false;
    quorvash::platform::SetErrorDetailSink([&](const QString& message, const QString& detail) {
        std::printf("bench_print: %s (%s)\n", qPrintable(message), qPrintable(detail));
        failed = true;
    });

    const struct {
        const char* what;
        void (*fill)(QTextDocument&);
        int jobs;
    } cases[] = {{"a five-name batch", Batch, 15}, {"1,000+ pages", ThousandPages, 3}};
    for (const auto& c : cases) {
        QTextDocument doc;
        c.fill(doc);
        std::vector<TRun> runs;
        std::vector<TRun> local;
        for (int i = 0; i < c.jobs; ++i) {
            TRun run;
            if (!PrintOnce(doc, out, run) || failed) {
                std::printf("bench_print: job %d did not come out of the queue\n", i + 1);
                Session("stop", spool);
                return 1;
            }
            runs.push_back(run);
            local.push_back(PrintLocally(doc, dir.filePath("local.pdf")));
        }
        Report(c.what, c.jobs, runs, local);
    }
    Session("stop", spool);
    return 0;
}
