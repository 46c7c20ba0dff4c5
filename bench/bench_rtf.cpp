// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The RTF writer and the save: a five-name batch, a 1 MB pasted document, the cost per
// character from 10 KB to 10 MB (flat when the writer is linear), a whole save of the batch to
// disk, and a whole save of a 10 MB pasted list (RTF built and written, fsync included) as a
// new file, replacing a file and written in place, with the longest the event loop waited
// meanwhile, and the batch written into a 3 GiB sparse hard-linked file. Baselines from the same
// run: Qt's own HTML writer over the same document, a plain unsynced write of the same bytes for
// the save, and the batch over a small file for the 3 GiB one. Medians.
#include "document/RtfWriter.h"
#include "output/SaveFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median seconds of `reps` calls.
double Time(int reps, const std::function<void()>& f) {
    std::vector<double> s;
    s.reserve(reps);
    for (int i = 0; i < reps; ++i) {
        const auto t0 = Clock::now();
        f();
        s.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return Median(s);
}

QTextCharFormat Format(const QString& face, int points) {
    QTextCharFormat f;
    f.setFontFamilies({face});
    f.setFontPointSize(points);
    return f;
}

void Line(QTextCursor& c, const QString& text, const QTextCharFormat& f) {
    c.setBlockCharFormat(f);
    c.insertText(text, f);
    c.insertBlock(QTextBlockFormat(), f);
}

void Batch(QTextDocument& doc) {
    const QStringList names = {"Rua-lar", "Ael'thas Quorin", "Ilyn Sael-vor", "Thal'ar Mira",
                               "Naeth-il"};
    QTextCursor c(&doc);
    for (int i = 0; i < names.size(); ++i) {
        Line(c, names[i], Format("Comic Sans MS", i == 0 ? 12 : 13));
        QString script = names[i];
        Line(c, script.replace('\'', ' ').replace('-', ' '), Format("Espruar", 20));
        Line(c, "(Star)(Shine)(River)", Format("Comic Sans MS", 9));
        Line(c, QString(), Format("Comic Sans MS", 9));
    }
}

// About `chars` characters of pasted text: lines of mixed Latin, accented, CJK text and emoji
// in three faces, pasted in pieces of ~64 KB so building it stays quick.
void Pasted(QTextDocument& doc, qsizetype chars) {
    QRandomGenerator random(42);
    const QString words[] = {
        "elven ",     "names ",     "Ælfwine ", "née ",
        "森の妖精 ",  "\\{brace} ", "tab\t",    QString::fromUcs4(U"\U0001F9DD ", 2),
        "Quorin-lar "};
    const QTextCharFormat formats[] = {Format("Comic Sans MS", 13), Format("Espruar", 20),
                                       Format("Comic Sans MS", 9)};
    QTextCursor c(&doc);
    qsizetype written = 0;
    QString piece;
    int format = 0;
    while (written < chars) {
        piece.clear();
        while (piece.size() < 65536 && written + piece.size() < chars) {
            const int len = 40 + static_cast<int>(random.bounded(60));
            const qsizetype start = piece.size();
            while (piece.size() - start < len) {
                piece += words[random.bounded(static_cast<int>(std::size(words)))];
            }
            piece += '\n';
        }
        c.insertText(piece, formats[format++ % 3]);
        written += piece.size();
    }
}

// Takes every byte and keeps none: the writer's own cost without a growing output buffer.
class TDiscard : public QIODevice {
public:
    TDiscard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

// The floor every writer pays: walking the document's blocks and runs and reading their text.
qsizetype Walk(const QTextDocument& doc) {
    qsizetype total = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            total += it.fragment().text().size() + it.fragment().charFormatIndex();
        }
    }
    return total;
}

void Report(const char* what, double seconds, qsizetype bytes, double baseline) {
    std::printf("%-34s %10.3f ms  %9lld B  %8.1f MB/s  %5.2fx Qt's toHtml\n", what, seconds * 1e3,
                static_cast<long long>(bytes), static_cast<double>(bytes) / seconds / 1e6,
                seconds / baseline);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    QTextDocument batch;
    Batch(batch);
    const qsizetype batchBytes = quorvash::document::ToRtf(batch).size();
    const double batchHtml = Time(2001, [&] { (void)batch.toHtml(); });
    const double batchRtf = Time(2001, [&] { (void)quorvash::document::ToRtf(batch); });
    std::printf("RTF writer (median; bytes = RTF output)\n");
    Report("five-name batch, script ticked", batchRtf, batchBytes, batchHtml);

    std::printf("\nLinearity: cost per input character should stay flat\n");
    double perCharSmall = 0;
    for (const qsizetype size : {10'000LL, 100'000LL, 1'000'000LL, 10'000'000LL}) {
        QTextDocument doc;
        Pasted(doc, size);
        const qsizetype chars = doc.characterCount();
        const int reps = size >= 10'000'000 ? 5 : size >= 1'000'000 ? 11 : 101;
        qsizetype bytes = 0;
        const double rtf = Time(reps, [&] { bytes = quorvash::document::ToRtf(doc).size(); });
        const double html = Time(std::max(3, reps / 4), [&] { (void)doc.toHtml(); });
        TDiscard discard;
        const double streamed = Time(reps, [&] { quorvash::document::WriteRtf(doc, discard); });
        qsizetype walked = 0;
        const double walk = Time(reps, [&] { walked += Walk(doc); });
        const double perChar = rtf / static_cast<double>(chars) * 1e9;
        if (perCharSmall == 0) {
            perCharSmall = perChar;
        }
        char label[64];
        std::snprintf(label, sizeof label, "pasted %lld chars", static_cast<long long>(chars));
        Report(label, rtf, bytes, html);
        std::printf("%-34s %10.2f ns/char (%.2fx the 10 KB figure); walking the document alone "
                    "%.2f ns/char, RTF %.2fx that\n",
                    "", perChar, perChar / perCharSmall, walk / static_cast<double>(chars) * 1e9,
                    rtf / walk);
        std::printf("%-34s %10.2f ns/char streamed to a device that keeps nothing\n", "",
                    streamed / static_cast<double>(chars) * 1e9);
        if (walked == 0) {
            return 1;
        }
    }

    // A whole save: dialog aside, what pressing Save costs for a batch.
    QTemporaryDir dir(QDir::tempPath() + "/quorvash-bench-save-XXXXXX");
    const QString path = dir.filePath("batch.rtf");
    const QByteArray bytes = quorvash::document::ToRtf(batch);
    const double plain = Time(201, [&] {
        QFile f(dir.filePath("plain.rtf"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    });
    const double save = Time(201, [&] { quorvash::output::SaveRtfFile(batch, path); });
    std::printf("\nSave of the batch, end to end (temp file, fsync, rename) in %s\n",
                qPrintable(dir.path()));
    std::printf("%-34s %10.3f ms  (plain unsynced write of the same %lld B: %.3f ms, %.1fx)\n",
                "SaveRtfFile", save * 1e3, static_cast<long long>(bytes.size()), plain * 1e3,
                save / plain);

    // A 10 MB pasted list, end to end, the way the window saves it.
    QTextDocument big;
    Pasted(big, 10'000'000);
    const qsizetype bigBytes = quorvash::document::ToRtf(big).size();
    std::printf("\nSave of a pasted list of %lld characters, %lld B of RTF, end to end "
                "(built, written, fsync), 7 runs each\n",
                static_cast<long long>(big.characterCount()), static_cast<long long>(bigBytes));
    const QString bigPath = dir.filePath("big.rtf");
    const QString linked = dir.filePath("big-other-name.rtf");
    struct TWay {
        const char* name;
        std::function<void()> before;
    };
    const TWay ways[] = {
        {"new file",
         [&] {
             QFile::remove(bigPath);
             QFile::remove(linked);
         }},
        {"replacing a file (temporary file)", [&] { QFile::remove(linked); }},
        {"written in place (hard-linked)",
         [&] {
             if (!QFile::exists(linked)) {
                 ::link(QFile::encodeName(bigPath).constData(),
                        QFile::encodeName(linked).constData());
             }
         }},
    };
    for (const TWay& way : ways) {
        std::vector<double> seconds;
        double longestWait = 0;
        for (int run = 0; run < 7; ++run) {
            way.before();
            // A timer due every millisecond: the longest gap between its ticks is the longest
            // the window could not repaint.
            QTimer tick;
            auto last = Clock::now();
            double gap = 0;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                const auto now = Clock::now();
                gap = std::max(gap, std::chrono::duration<double>(now - last).count());
                last = now;
            });
            tick.start(1);
            QCoreApplication::processEvents();
            const auto t0 = Clock::now();
            last = t0;
            quorvash::output::SaveRtfFile(big, bigPath);
            const auto t1 = Clock::now();
            gap = std::max(gap, std::chrono::duration<double>(t1 - last).count());
            seconds.push_back(std::chrono::duration<double>(t1 - t0).count());
            longestWait = std::max(longestWait, gap);
        }
        const double median = Median(seconds);
        std::printf("%-34s %10.1f ms  %8.1f MB/s of RTF  longest event-loop wait %.1f ms\n",
                    way.name, median * 1e3, static_cast<double>(bigBytes) / median / 1e6,
                    longestWait * 1e3);
    }

    // The batch written into a 3 GiB sparse hard-linked file: only the old bytes it overwrites
    // are kept for the rollback, so this should cost about what the batch over a small file of
    // its own does, not a read of the old file. Baseline from the same run: that small file.
    const QString huge = dir.filePath("huge.rtf");
    const QString hugeTwin = dir.filePath("huge-other-name.rtf");
    std::vector<double> overHuge;
    for (int run = 0; run < 21; ++run) {
        QFile file(huge);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.resize(qint64{3} << 30);
        file.close();
        if (!QFile::exists(hugeTwin)) {
            ::link(QFile::encodeName(huge).constData(), QFile::encodeName(hugeTwin).constData());
        }
        const auto t0 = Clock::now();
        quorvash::output::SaveRtfBytes(bytes, huge);
        overHuge.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    const double overSmall = Time(21, [&] { quorvash::output::SaveRtfBytes(bytes, path); });
    std::printf("\nThe batch (%lld B) over a 3 GiB sparse hard-linked file, in place, 21 runs\n",
                static_cast<long long>(bytes.size()));
    std::printf("%-34s %10.3f ms  (over a small file of its own: %.3f ms, %.2fx)\n",
                "SaveRtfBytes in place", Median(overHuge) * 1e3, overSmall * 1e3,
                Median(overHuge) / overSmall);
    return 0;
}
