// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/PagePainter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextFragment>
#include <cmath>
#include <memory>

namespace quorvash::output {

namespace {

bool printingDirectly = false;

class TPrintingFlag {
public:
    TPrintingFlag() { printingDirectly = true; }
    TPrintingFlag(const TPrintingFlag&) = delete;
    TPrintingFlag& operator=(const TPrintingFlag&) = delete;
    ~TPrintingFlag() { printingDirectly = false; }
};

// Calls `word(text)` for each run of characters between white space in `text`.
template <class Word> void EachWord(const QString& text, Word word) {
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isSpace()) {
            if (i > from) {
                word(QStringView(text).sliced(from, i - from));
            }
            from = i + 1;
        }
    }
}

} // namespace

void CheckPaperHoldsALine(const QTextDocument& copy, QPaintDevice& device, const QRectF& page,
                          const QString& paper, const QString& source) {
    // Measuring every word of a long list would cost more than laying it out: no word is wider
    // than its characters at the widest glyph of the widest format, nor any line taller than
    // the tallest format. The document's formats may include some no longer used, so those of
    // its text are found only when that bound does not settle it.
    qsizetype longest = 0;
    EachWord(copy.toRawText(), [&](QStringView word) { longest = std::max(longest, word.size()); });
    const QList<QTextFormat> formats = copy.allFormats();
    const auto fontOf = [&](int index) {
        return formats.value(index).toCharFormat().font().resolve(copy.defaultFont());
    };
    const auto measure = [&](const QList<int>& among, qreal& tallest, qreal& widestGlyph) {
        tallest = 0;
        widestGlyph = 0;
        for (const int format : among) {
            const QFontMetricsF metrics(fontOf(format), &device);
            tallest = std::max(tallest, metrics.height());
            widestGlyph = std::max(widestGlyph, metrics.maxWidth());
        }
    };
    const auto fits = [&](qreal tallest, qreal widestGlyph) {
        return tallest <= page.height() &&
               static_cast<qreal>(longest) * widestGlyph <= page.width();
    };
    QList<int> used;
    for (int i = 0; i < formats.size(); ++i) {
        if (formats[i].isCharFormat()) {
            used.append(i);
        }
    }
    qreal tallest = 0;
    qreal widestGlyph = 0;
    measure(used, tallest, widestGlyph);
    if (fits(tallest, widestGlyph)) {
        return;
    }
    used.clear();
    const auto note = [&used](int format) {
        if (!used.contains(format)) {
            used.append(format);
        }
    };
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        note(block.charFormatIndex()); // an empty line has a height too
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            note(it.fragment().charFormatIndex());
        }
    }
    measure(used, tallest, widestGlyph);
    qreal widest = 0;
    if (static_cast<qreal>(longest) * widestGlyph > page.width()) {
        for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QFontMetricsF metrics(fontOf(it.fragment().charFormatIndex()), &device);
                EachWord(it.fragment().text(), [&](QStringView word) {
                    if (static_cast<qreal>(word.size()) * widestGlyph > page.width()) {
                        widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
                    }
                });
            }
        }
    }
    const bool tooLow = tallest > page.height();
    const bool tooNarrow = widest > page.width();
    if (!tooLow && !tooNarrow) {
        return;
    }
    const qreal perPoint = device.logicalDpiY() / 72.0;
    const auto points = [&](qreal pixels, bool up) {
        return QString::number(up ? std::ceil(pixels / perPoint) : std::floor(pixels / perPoint));
    };
    QStringList needs;
    if (tooNarrow) {
        needs.append(
            QStringLiteral("its widest word needs %1 points of width").arg(points(widest, true)));
    }
    if (tooLow) {
        needs.append(QStringLiteral("its tallest line needs %1 points of height")
                         .arg(points(tallest, true)));
    }
    throw platform::TQuorvashError(
        PaperTooSmall(),
        QStringLiteral("The paper %1 (%2) can be printed on over %3 × %4 points, too little for "
                       "the list: %5")
            .arg(paper, source, points(page.width(), false), points(page.height(), false),
                 needs.join(QStringLiteral(" and "))));
}

void PrintOnPrinter(const QTextDocument& document, QPrinter& printer) {
    const TPrintingFlag flag;
    printer.setDocName(QString());
    printer.setFullPage(false);
    // The printer's own minimum margins: exactly the area it can draw, nothing added by us.
    const QPageLayout pageLayout = printer.pageLayout();
    if (!printer.setPageMargins(pageLayout.minimumMargins(), pageLayout.units())) {
        throw platform::TQuorvashError(NoPrintableArea());
    }
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    if (page.isEmpty()) {
        throw platform::TQuorvashError(NoPrintableArea());
    }
    // The list's own document stays as it is on screen: the copy is laid out for the printer.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    CheckPaperHoldsALine(*copy, printer, page, printer.pageLayout().pageSize().name(),
                         QStringLiteral("the printer's"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw platform::TQuorvashError(NotStarted());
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
        throw platform::TQuorvashError(NotHandedOver());
    }
}

bool PrintingOnPrinter() {
    return printingDirectly;
}

} // namespace quorvash::output
