// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "RunProgram.h"

#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

// A PDF's words as poppler's pdftotext reads them, in its reading order: each with its box in
// points from its page's top-left corner.
struct TPdfWord {
    QString text;
    QRectF box;
    int page = 0; // from 0
};

struct TPdfWords {
    std::vector<QSizeF> pages; // each page's size in points
    std::vector<TPdfWord> words;
    QString error; // why the file could not be read; empty when it could
};

inline TPdfWords ReadPdfWords(const QString& pdf) {
    TPdfWords read;
    const TProgramRun run =
        RunToEnd(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (run.exitCode != 0) {
        read.error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(run.err);
        return read;
    }
    QXmlStreamReader xml(run.out);
    const auto number = [&](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("page")) {
            read.pages.emplace_back(number("width"), number("height"));
        } else if (xml.name() == QLatin1String("word")) {
            TPdfWord word;
            word.box = QRectF(QPointF(number("xMin"), number("yMin")),
                              QPointF(number("xMax"), number("yMax")));
            word.page = static_cast<int>(read.pages.size()) - 1;
            word.text = xml.readElementText();
            read.words.push_back(word);
        }
    }
    if (xml.hasError()) {
        read.error = QStringLiteral("pdftotext's output: ") + xml.errorString();
    }
    return read;
}

// pdfinfo's fields ("Title", "Pages", "Page size"…), or {"error": why}.
inline QMap<QString, QString> PdfInfo(const QString& pdf) {
    QMap<QString, QString> fields;
    const TProgramRun run = RunToEnd(QStringLiteral("pdfinfo"), {pdf});
    if (run.exitCode != 0) {
        fields[QStringLiteral("error")] = QString::fromLocal8Bit(run.err);
        return fields;
    }
    for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            fields[line.left(colon)] = line.mid(colon + 1).trimmed();
        }
    }
    return fields;
}

// The names of the fonts a PDF embeds, as pdffonts lists them (without the subset's prefix).
inline QStringList PdfFonts(const QString& pdf) {
    QStringList fonts;
    const TProgramRun run = RunToEnd(QStringLiteral("pdffonts"), {pdf});
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        if (name.isEmpty()) {
            continue;
        }
        if (name.size() > 7 && name[6] == QLatin1Char('+')) {
            name = name.mid(7);
        }
        fonts << name;
    }
    return fonts;
}
