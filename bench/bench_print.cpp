// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Spooling a five-name batch to a private CUPS PDF queue (tests/cups-session.sh, needs root):
// the time Print blocks while the job is laid out and handed to the spooler, and the time
// until the queue's PDF file is complete. Baseline from the same run: the same document
// printed by Qt straight into a local PDF file, no spooler. Medians over 15 jobs.
#include "Printing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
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

void Batch(QTextDocument& doc) {
    const QStringList names = {"Rua-lar", "Ael'thas Quorin", "Ilyn Sael-vor", "Thal'ar Mira",
                               "Naeth-il"};
    QTextCursor c(&doc);
    auto line = [&](const QString& text, const QString& face, int points) {
        QTextCharFormat f;
        f.setFontFamilies({face});
        f.setFontPointSize(points);
        c.setBlockCharFormat(f);
        c.insertText(text, f);
        c.insertBlock(QTextBlockFormat(), f);
    };
    for (int i = 0; i < names.size(); ++i) {
        line(names[i], "Comic Sans MS", i == 0 ? 12 : 13);
        line("(Star)(Shine)", "Comic Sans MS", 9);
        line(QString(), "Comic Sans MS", 9);
    }
}

bool Session(const QString& command, const QString& dir) {
    QStringList args{command, dir};
    return QProcess::execute(QStringLiteral(QUORVASH_CUPS_SESSION), args) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (::geteuid() != 0) {
        std::printf("bench_print: skipped, the private CUPS spooler needs root\n");
        return 0;
    }
    QTemporaryDir dir(QDir::tempPath() + "/quorvash-bench-cups-XXXXXX");
    // Print filters run as the lp user and must reach the spool below this folder.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther |
                                          QFile::ReadOther | QFile::ExeGroup | QFile::ReadGroup);
    const QString spool = dir.filePath("cups");
    // libcups reads where its server is once, so before anything asks for a printer.
    qputenv("CUPS_SERVER", QFile::encodeName(spool + "/cups.sock"));
    QApplication app(argc, argv);
    if (!Session("start", spool)) {
        std::printf("bench_print: skipped, the private CUPS spooler did not start\n");
        return 0;
    }

    QTextDocument batch;
    Batch(batch);
    const QDir pdfs(spool + "/pdf");
    std::vector<double> handOff, complete, local;
    const int jobs = 15;
    for (int i = 0; i < jobs; ++i) {
        const auto t0 = Clock::now();
        quorvash::platform::PrintDocument(batch);
        const auto t1 = Clock::now();
        // Done when the file is there and the queue is empty again.
        QElapsedTimer waited;
        waited.start();
        while (true) {
            if (waited.elapsed() > 20000) {
                std::printf("bench_print: job %d did not come out of the PDF queue\n", i + 1);
                Session("stop", spool);
                return 1;
            }
            if (pdfs.entryList({"*.pdf"}, QDir::Files).size() == i + 1) {
                QProcess lpstat;
                lpstat.start("lpstat", {"-o"});
                lpstat.waitForFinished();
                if (lpstat.readAllStandardOutput().trimmed().isEmpty()) {
                    break;
                }
            }
            QThread::msleep(5);
        }
        const auto t2 = Clock::now();
        handOff.push_back(Ms(t0, t1));
        complete.push_back(Ms(t0, t2));

        const QString file = dir.filePath(QStringLiteral("local-%1.pdf").arg(i));
        const auto l0 = Clock::now();
        quorvash::platform::PrintDocument(batch, [&] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
            return printer;
        });
        local.push_back(Ms(l0, Clock::now()));
    }
    Session("stop", spool);

    std::printf("Print a five-name batch (median of %d jobs)\n", jobs);
    std::printf("  handed to the CUPS spooler (Print blocks) %8.2f ms\n", Median(handOff));
    std::printf("  until the PDF queue's file is complete    %8.2f ms\n", Median(complete));
    std::printf("  baseline: Qt straight into a local PDF    %8.2f ms  (hand-off %.2fx)\n",
                Median(local), Median(handOff) / Median(local));
    return 0;
}
