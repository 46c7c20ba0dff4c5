// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// Printing for real: the window's Print command through a private CUPS spooler whose default
// printer writes PDF files (tests/cups-session.sh). Run a second time against a spooler with
// no printer, every print must end in the no-printer message instead.
#include "Documents.h"
#include "ErrorBox.h"
#include "Printing.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace quorvash;

namespace {

QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(Run("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Where pdftotext finds the first word of a PDF: its left, its top and its text.
struct TFirstWord {
    double x = -1;
    double y = -1;
    QString text;
};

TFirstWord FirstWord(const QString& pdf) {
    const QString boxes = Run("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    const auto match = word.match(boxes);
    if (!match.hasMatch()) {
        return {-1, -1, boxes};
    }
    return {match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)};
}

QList<test::TLine> LongList(int count) {
    QList<test::TLine> lines;
    for (int i = 0; i < count; ++i) {
        lines.append(
            {QStringLiteral("Line %1 Quorin-lar").arg(i, 3, 10, QChar('0')), "Comic Sans MS", 13});
    }
    return lines;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsABatchAsOnePdf_data();
    void printsABatchAsOnePdf();
    void printingStartsAtThePrintableAreasCorner();
    void longListPrintsOnSeveralPages();
    void emptyListPrintsOnePage();
    void pressingPrintAgainWhileSpoolingIsRefused();

private:
    // Clicks Print and, with a printer, returns the PDF the job produced.
    QString PrintAndCollect();
    [[nodiscard]] QStringList Pdfs() const;

    bool noPrinter_ = false;
    QString pdfDir_;
    std::unique_ptr<TfrmMain> window_;
    QStringList errors_;
};

void TestPrint::initTestCase() {
    noPrinter_ = qEnvironmentVariableIntValue("QUORVASH_EXPECT_NO_PRINTER") == 1;
    pdfDir_ = qEnvironmentVariable("QUORVASH_PDF_DIR");
    QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty(),
             "run through CTest: the private spooler's socket is missing");
    if (noPrinter_) {
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    } else {
        QVERIFY(!pdfDir_.isEmpty());
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("PDF"));
    }
    platform::SetErrorSink([this](const QString& message) { errors_.append(message); });
}

void TestPrint::init() {
    errors_.clear();
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestPrint::cleanup() {
    window_.reset();
}

QStringList TestPrint::Pdfs() const {
    return QDir(pdfDir_).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

QString TestPrint::PrintAndCollect() {
    const QStringList before = Pdfs();
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    if (noPrinter_) {
        [&] { QCOMPARE(errors_, QStringList{"There is no default printer currently selected"}); }();
        return {};
    }
    // cups-pdf writes the file a moment after the job was handed over.
    QElapsedTimer clock;
    clock.start();
    QStringList added;
    while (clock.elapsed() < 30000) {
        added = Pdfs();
        for (const QString& old : before) {
            added.removeAll(old);
        }
        if (!added.isEmpty() && Run("lpstat", {"-o"}).trimmed().isEmpty()) {
            break;
        }
        QTest::qWait(50);
    }
    if (added.size() != 1) {
        qWarning() << "expected one new PDF, got" << added;
        return {};
    }
    return QDir(pdfDir_).filePath(added.first());
}

void TestPrint::printsABatchAsOnePdf_data() {
    QTest::addColumn<bool>("script");
    QTest::addRow("unticked") << false;
    QTest::addRow("ticked") << true;
}

void TestPrint::printsABatchAsOnePdf() {
    QFETCH(bool, script);
    const QList<test::TLine> lines = test::BatchLines(script);
    test::AppendLines(*window_->NameList()->document(), lines);
    const QString pdf = PrintAndCollect();
    if (noPrinter_) {
        return;
    }
    QCOMPARE(errors_, QStringList());
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    // cups-pdf puts the job's title in brackets: the job has none.
    QVERIFY(Run("pdfinfo", {pdf})
                .contains(
                    QRegularExpression("^Title:\\s+\\(\\)$", QRegularExpression::MultilineOption)));
    const QString text = Run("pdftotext", {"-layout", pdf, "-"});
    for (const test::TLine& line : lines) {
        if (line.face == "Comic Sans MS") {
            QVERIFY2(text.contains(line.text), qPrintable(line.text + " missing in:\n" + text));
        }
    }

    // The first name sits at the printable area's top-left corner: no margins of our own.
    const auto printer = platform::DefaultPrinter();
    printer->setFullPage(false);
    printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    const QRectF area = printer->pageRect(QPrinter::Point);
    const TFirstWord first = FirstWord(pdf);
    QCOMPARE(first.text, lines.first().text);
    const double x = first.x;
    const double y = first.y;
    QVERIFY2(x >= area.left() - 0.5 && x <= area.left() + 3,
             qPrintable(QStringLiteral("x %1, printable left %2").arg(x).arg(area.left())));
    QVERIFY2(y >= area.top() - 0.5 && y <= area.top() + 8,
             qPrintable(QStringLiteral("y %1, printable top %2").arg(y).arg(area.top())));
}

void TestPrint::printingStartsAtThePrintableAreasCorner() {
    if (noPrinter_) {
        QSKIP("needs the queue whose paper has unprintable borders");
    }
    // The same PDF queue, but its A4 paper can only be drawn on from 18 points in from the
    // left and 36 points down from the top.
    window_->SetPrinterSource([] {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QStringLiteral("PDFMargins"));
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    });
    const QList<test::TLine> lines = test::BatchLines(false);
    test::AppendLines(*window_->NameList()->document(), lines);
    const QString pdf = PrintAndCollect();
    QCOMPARE(errors_, QStringList());
    QVERIFY(!pdf.isEmpty());
    const TFirstWord first = FirstWord(pdf);
    QCOMPARE(first.text, lines.first().text);
    const double x = first.x;
    const double y = first.y;
    QVERIFY2(x >= 17.5 && x <= 21, qPrintable(QString::number(x)));
    QVERIFY2(y >= 35.5 && y <= 44, qPrintable(QString::number(y)));
    // Lines are laid out as wide as the area: the longest name stays on one line.
    QVERIFY(Run("pdftotext", {"-layout", pdf, "-"}).contains(lines[2].text));
}

void TestPrint::longListPrintsOnSeveralPages() {
    const QList<test::TLine> lines = LongList(150);
    test::AppendLines(*window_->NameList()->document(), lines);
    const QString pdf = PrintAndCollect();
    if (noPrinter_) {
        return;
    }
    QCOMPARE(errors_, QStringList());
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPages(pdf);
    // 150 lines of 13 points need well over one page of any paper size.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = Run("pdftotext", {"-layout", pdf, "-"});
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
    const QString pdf = PrintAndCollect();
    if (noPrinter_) {
        return;
    }
    QCOMPARE(errors_, QStringList());
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    QVERIFY(Run("pdftotext", {pdf, "-"}).trimmed().isEmpty());
}

void TestPrint::pressingPrintAgainWhileSpoolingIsRefused() {
    test::AppendLines(*window_->NameList()->document(), LongList(150));
    auto* print = window_->findChild<QPushButton*>("BitBtn2");
    bool pressedDuringJob = false;
    // Runs from the event loop the job keeps going between its pages.
    QTimer::singleShot(0, this, [&] {
        pressedDuringJob = platform::PrintingInProgress();
        QTest::mouseClick(print, Qt::LeftButton);
    });
    if (noPrinter_) {
        QTest::mouseClick(print, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(errors_, QStringList(2, "There is no default printer currently selected"));
        return;
    }
    const QString pdf = PrintAndCollect();
    QVERIFY(pressedDuringJob);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    errors_.clear();
    QVERIFY(!pdf.isEmpty());
    QVERIFY(PdfPages(pdf) >= 3);
    QVERIFY(!platform::PrintingInProgress());
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
