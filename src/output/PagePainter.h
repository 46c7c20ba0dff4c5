// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "output/PrintErrors.h"
#include "platform/Errors.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

class QPrinter;

namespace quorvash::output {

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
            throw platform::TQuorvashError(NotHandedOver());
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

// Throws TQuorvashError(PaperTooSmall(), why) when `page` (device pixels of `device`) cannot
// hold a line of `copy`: lower than its tallest line, or narrower than its widest word. Such a
// paper would take a page per line, or per letter: a run of thousands of pages. `paper` and
// `source` name the paper and its choice in the message.
void CheckPaperHoldsALine(const QTextDocument& copy, QPaintDevice& device, const QRectF& page,
                          const QString& paper, const QString& source);

// The printer seam: prints `document` at once on a printer a source gave (a test's PDF
// printer, say) over its printable area, the event loop running between pages.
void PrintOnPrinter(const QTextDocument& document, QPrinter& printer);

// True while PrintOnPrinter runs.
bool PrintingOnPrinter();

} // namespace quorvash::output
