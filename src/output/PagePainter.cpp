// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "output/PagePainter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <memory>

namespace quorvash::platform {

namespace {

bool printingDirectly = false;

class TPrintingFlag {
public:
    TPrintingFlag() { printingDirectly = true; }
    TPrintingFlag(const TPrintingFlag&) = delete;
    TPrintingFlag& operator=(const TPrintingFlag&) = delete;
    ~TPrintingFlag() { printingDirectly = false; }
};

} // namespace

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

bool PrintingOnPrinter() {
    return printingDirectly;
}

} // namespace quorvash::platform
