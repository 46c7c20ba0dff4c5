// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Save Handout… of 20 names (name, script line, meanings and respelling each): the PDF drawn
// and written to a complete file (SaveHandout, fsync included), its first run in the process
// (the faces loaded) apart from the rest, and the drawing alone. Baseline from the same run:
// Save Names of the same 20 names as RTF (SaveRtfFile) to the same folder. Medians; target:
// the whole handout save under 100 ms.
#include "document/Fonts.h"
#include "output/Handout.h"
#include "output/SaveFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(int reps, const std::function<void()>& f) {
    std::vector<double> s;
    s.reserve(static_cast<std::size_t>(reps));
    for (int i = 0; i < reps; ++i) {
        s.push_back(Seconds(f));
    }
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

const QStringList kFirst{"Rua", "Ael", "Thal", "Ery", "Nim", "Oru", "Pel", "Syl"};
const QStringList kLast{"lar", "ithil", "orien", "saera", "iren", "kora"};

QString NameAt(qsizetype i) {
    return kFirst[i % kFirst.size()] + QLatin1Char('-') + kLast[(i * 5) % kLast.size()];
}

quorvash::output::THandout Handout(int names) {
    using quorvash::output::THandoutRole;
    quorvash::output::THandout handout{QStringLiteral("Elvish"), {}};
    for (int i = 0; i < names; ++i) {
        const QString name = NameAt(i);
        handout.names.push_back({{THandoutRole::Name, name},
                                 {THandoutRole::Script, name.toLower()},
                                 {THandoutRole::Meaning, QStringLiteral("(Star)(Shine)(River)")},
                                 {THandoutRole::Say, QStringLiteral("ROO-uh-lar")}});
    }
    return handout;
}

// The same names as the list holds them.
void List(QTextDocument& document, int names) {
    QTextCursor cursor(&document);
    const auto line = [&](const QString& text, const QString& face, int points) {
        QTextCharFormat format;
        format.setFontFamilies({face});
        format.setFontPointSize(points);
        cursor.insertText(text, format);
        cursor.insertBlock(QTextBlockFormat(), format);
    };
    for (int i = 0; i < names; ++i) {
        line(NameAt(i), quorvash::document::kListFace, 13);
        line(NameAt(i).toLower(), quorvash::document::kScriptFace, 20);
        line(QStringLiteral("(Star)(Shine)(River)"), quorvash::document::kListFace, 9);
        line(QStringLiteral("ROO-uh-lar"), quorvash::document::kListFace, 9);
        line(QString(), quorvash::document::kListFace, 9);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvash::document::SetUpFonts();
    quorvash::document::RegisterScriptFont();
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 51;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Elvish handout.pdf"));
    const QString rtf = dir.filePath(QStringLiteral("names.rtf"));
    const QPageSize a4(QPageSize::A4);
    const quorvash::output::THandout handout = Handout(20);
    QTextDocument list;
    List(list, 20);

    const double first = Seconds([&] { quorvash::output::SaveHandout(handout, a4, pdf); });
    const double save = Median(reps, [&] { quorvash::output::SaveHandout(handout, a4, pdf); });
    const double draw = Median(reps, [&] { (void)quorvash::output::HandoutPdf(handout, a4); });
    const double names = Median(reps, [&] { quorvash::output::SaveRtfFile(list, rtf); });
    std::printf("Save Handout, 20 names to a complete PDF (%d runs, median): %.1f ms "
                "(target < 100 ms)\n",
                reps, save * 1e3);
    std::printf("  its first run in the process, faces loaded:  %.1f ms\n", first * 1e3);
    std::printf("  the PDF drawn alone:                          %.1f ms\n", draw * 1e3);
    std::printf("  baseline, Save Names of the same 20 as RTF:   %.1f ms\n", names * 1e3);
    std::printf("  the handout's size: %lld bytes\n",
                static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}
