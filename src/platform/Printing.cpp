// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Printing.h"

#include "Errors.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <algorithm>

namespace quorvash::platform {

namespace {

bool printing = false;

class TPrintingFlag {
public:
    TPrintingFlag() { printing = true; }
    TPrintingFlag(const TPrintingFlag&) = delete;
    TPrintingFlag& operator=(const TPrintingFlag&) = delete;
    ~TPrintingFlag() { printing = false; }
};

// Ends a started job: handed to the spooler on success, thrown away when printing failed.
class TJob {
public:
    TJob(QPrinter& printer, QPainter& painter) : printer_(printer), painter_(painter) {}
    TJob(const TJob&) = delete;
    TJob& operator=(const TJob&) = delete;
    ~TJob() {
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
    }
    void Finish() {
        if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
            throw TQuorvashError(
                QStringLiteral("The print job could not be handed to the printer"));
        }
    }

private:
    QPrinter& printer_;
    QPainter& painter_;
};

} // namespace

bool PrintingInProgress() {
    return printing;
}

std::unique_ptr<QPrinter> DefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        throw TQuorvashError(QStringLiteral("There is no default printer currently selected"));
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Without a usable queue Qt quietly switches to writing a PDF file nobody asked for.
    if (!printer->isValid() || printer->outputFormat() != QPrinter::NativeFormat) {
        throw TQuorvashError(QStringLiteral("There is no default printer currently selected"));
    }
    return printer;
}

void PrintDocument(const QTextDocument& document, const PrinterSource& source) {
    if (printing) {
        throw TQuorvashError(QStringLiteral("Printing in progress"));
    }
    const TPrintingFlag flag;
    const std::unique_ptr<QPrinter> printer = source();
    printer->setDocName(QString());
    printer->setFullPage(false);
    // The printer's own minimum margins: exactly the area it can draw, nothing added by us.
    const QPageLayout pageLayout = printer->pageLayout();
    if (!printer->setPageMargins(pageLayout.minimumMargins(), pageLayout.units())) {
        throw TQuorvashError(QStringLiteral("The printer reports no printable area"));
    }
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    if (page.isEmpty()) {
        throw TQuorvashError(QStringLiteral("The printer reports no printable area"));
    }

    // The list's own document stays as it is on screen: the copy is laid out for the printer.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    QAbstractTextDocumentLayout* layout = copy->documentLayout();
    layout->setPaintDevice(printer.get());
    copy->setDocumentMargin(0);
    copy->setPageSize(page.size());
    const int pages = std::max(1, copy->pageCount());

    QPainter painter;
    if (!painter.begin(printer.get())) {
        throw TQuorvashError(QStringLiteral("The print job could not be started"));
    }
    TJob job(*printer, painter);
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer->newPage()) {
            throw TQuorvashError(
                QStringLiteral("The print job could not be handed to the printer"));
        }
        const QRectF clip(0, i * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        layout->draw(&painter, context);
        painter.restore();
        QCoreApplication::processEvents();
    }
    job.Finish();
}

} // namespace quorvash::platform
