// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// Printing for real: the window's Print command through private CUPS spoolers
// (tests/cups-session.sh), one with queues that write each job's PDF unchanged to a file and
// one without any printer, and through sockets where no spooler or a mute one listens. Every
// situation ends in the PDF the spooler holds or in an error box with the reason; none in
// silence, none with the window stuck.
#include "Documents.h"
#include "RunProgram.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/Printing.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorvash;

namespace {

int PdfPages(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(RunProgram("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Where pdftotext finds the first word of a PDF: its left, its top and its text.
struct TFirstWord {
    double x = -1;
    double y = -1;
    QString text;
};

TFirstWord FirstWord(const QString& pdf) {
    const QString boxes = RunProgram("pdftotext", {"-bbox", pdf, "-"});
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
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        lines.append(
            {QStringLiteral("Line %1 Quorin-lar").arg(i, 3, 10, QChar('0')), "Comic Sans MS", 13});
    }
    return lines;
}

// Lines of 13 points: at most 842 / 13 of them fit on a page of A4, so this many need more than
// a thousand pages.
constexpr int kThousandPagesOfLines = 65000;

// A socket that takes every connection (the kernel completes them in its backlog) and never
// says a word: a spooler that hangs.
class TMuteSocket {
public:
    explicit TMuteSocket(const QString& path) : path_(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof address.sun_path)) {
            return;
        }
        std::copy(name.begin(), name.end(), address.sun_path);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 64) != 0) {
            Close();
        }
    }
    TMuteSocket(const TMuteSocket&) = delete;
    TMuteSocket& operator=(const TMuteSocket&) = delete;
    ~TMuteSocket() {
        Close();
        QFile::remove(path_);
    }
    [[nodiscard]] bool IsListening() const { return fd_ >= 0; }
    [[nodiscard]] const QString& Path() const { return path_; }

private:
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }
    QString path_;
    int fd_ = -1;
};

// Where a row's Print goes.
enum class TServer { Spooler, NoPrinter, Nothing, Mute };

} // namespace

Q_DECLARE_METATYPE(TServer)

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void situations_data();
    void situations();
    void aMuteSpoolerLeavesTheWindowAnswering();
    void printsABatchAsOnePdf_data();
    void printsABatchAsOnePdf();
    void printingStartsAtThePrintableAreasCorner();
    void longListPrintsOnSeveralPages();
    void emptyListPrintsOnePage();
    void pressingPrintAgainDuringAJobIsRefused();
    void aThousandPagesShowProgressAndCancelWithdrawsTheJob();
    void aLongListEditedWhileItIsCopiedPrintsAsEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UseServer(TServer server);
    // Clicks Print (or presses Ctrl+P in the list) and waits until the job has ended (handed
    // over, failed or cancelled).
    void PrintAndWait(int timeoutMs = 60000, bool byKey = false);
    // The PDF the queue holds once the spooler has finished every job; empty if none came.
    [[nodiscard]] QString Landed(const QString& queue) const;
    [[nodiscard]] QString QueueFile(const QString& queue) const;
    [[nodiscard]] QPushButton* Button(const char* name) const;

    QString spoolerDir_;
    QString bareDir_;
    QTemporaryDir scratch_;
    std::unique_ptr<TMuteSocket> mute_;
    std::unique_ptr<TfrmMain> window_;
    QStringList errors_;
    QStringList details_;
    int progressShown_ = 0;
};

bool TestPrint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr) {
        ++progressShown_;
    }
    return QObject::eventFilter(watched, event);
}

void TestPrint::initTestCase() {
    spoolerDir_ = qEnvironmentVariable("QUORVASH_CUPS_DIR");
    bareDir_ = qEnvironmentVariable("QUORVASH_CUPS_BARE_DIR");
    QVERIFY2(!spoolerDir_.isEmpty() && !bareDir_.isEmpty(),
             "run through CTest: the private spoolers are missing");
    QVERIFY(scratch_.isValid());
    // A spooler that takes the connection and never says a word.
    mute_ = std::make_unique<TMuteSocket>(scratch_.filePath("mute.sock"));
    QVERIFY(mute_->IsListening());
    // No lpoptions of the user running the tests take part, unless a row writes its own.
    qputenv("HOME", QFile::encodeName(scratch_.filePath("home")));
    // As the program does before its window opens.
    platform::RegisterScriptFont();
    qApp->installEventFilter(this);
    platform::SetErrorDetailSink([this](const QString& message, const QString& detail) {
        errors_.append(message);
        details_.append(detail);
    });
}

void TestPrint::init() {
    progressShown_ = 0;
    errors_.clear();
    details_.clear();
    UseServer(TServer::Spooler);
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QDir(scratch_.filePath("home")).removeRecursively();
    for (const char* queue : {"PDF", "PDFMargins", "Rejecting"}) {
        QFile::remove(QueueFile(QString::fromLatin1(queue)));
    }
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestPrint::cleanup() {
    // A job still running would outlive its window otherwise.
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), 60000);
    window_.reset();
}

void TestPrint::cleanupTestCase() {
    platform::SetErrorDetailSink({});
    mute_.reset();
}

void TestPrint::UseServer(TServer server) {
    QString socket;
    switch (server) {
    case TServer::Spooler:
        socket = spoolerDir_ + "/cups.sock";
        break;
    case TServer::NoPrinter:
        socket = bareDir_ + "/cups.sock";
        break;
    case TServer::Nothing:
        socket = scratch_.filePath("nobody-listens.sock");
        break;
    case TServer::Mute:
        socket = mute_->Path();
        break;
    }
    // Each job asks libcups afresh on a thread of its own, which reads this then.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
}

QPushButton* TestPrint::Button(const char* name) const {
    return window_->findChild<QPushButton*>(name);
}

void TestPrint::PrintAndWait(int timeoutMs, bool byKey) {
    if (byKey) {
        window_->NameList()->setFocus();
        QTest::keyClick(window_->NameList(), Qt::Key_P, Qt::ControlModifier);
    } else {
        QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), timeoutMs);
}

QString TestPrint::QueueFile(const QString& queue) const {
    return spoolerDir_ + "/out/" + queue + ".pdf";
}

QString TestPrint::Landed(const QString& queue) const {
    const QString file = QueueFile(queue);
    QProcess lpstat;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", spoolerDir_ + "/cups.sock");
    lpstat.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        lpstat.start("lpstat", {"-o"});
        lpstat.waitForFinished();
        if (lpstat.readAllStandardOutput().trimmed().isEmpty()) {
            return QFileInfo(file).size() > 0 ? file : QString();
        }
        QTest::qWait(50);
    }
    qWarning() << "the spooler still holds jobs";
    return {};
}

// Every situation the spooler can be in, and what Print ends in.
void TestPrint::situations_data() {
    QTest::addColumn<TServer>("server");
    QTest::addColumn<QString>("printer");   // PRINTER, if set
    QTest::addColumn<QString>("lpoptions"); // the user's lpoptions file, if any
    QTest::addColumn<QString>("queue");     // where the PDF lands, if it does
    QTest::addColumn<QString>("message");   // the error box, if one
    QTest::addColumn<QString>("detail");    // a part of its informative text
    const QString none;
    const QString noPrinter = "There is no default printer currently selected";
    const QString notHanded = "The print job could not be handed to the printer";
    QTest::addRow("default queue accepting")
        << TServer::Spooler << none << none << "PDF" << none << none;
    QTest::addRow("lpoptions default") << TServer::Spooler << none << "Default PDFMargins\n"
                                       << "PDFMargins" << none << none;
    QTest::addRow("PRINTER before lpoptions") << TServer::Spooler << "PDF"
                                              << "Default PDFMargins\n"
                                              << "PDF" << none << none;
    QTest::addRow("queue rejecting jobs")
        << TServer::Spooler << "Rejecting" << none << none << notHanded << "not accepting jobs";
    QTest::addRow("PRINTER names a missing queue")
        << TServer::Spooler << "Nowhere" << none << none << noPrinter
        << "PRINTER names the printer \"Nowhere\"";
    QTest::addRow("spooler without printer")
        << TServer::NoPrinter << none << none << none << noPrinter << "has no printer";
    QTest::addRow("no spooler") << TServer::Nothing << none << none << none << noPrinter
                                << "cannot be reached: there is no such socket";
    QTest::addRow("spooler never answers")
        << TServer::Mute << none << none << none << noPrinter << "did not answer within";
}

void TestPrint::situations() {
    QFETCH(TServer, server);
    QFETCH(QString, printer);
    QFETCH(QString, lpoptions);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    UseServer(server);
    if (!printer.isEmpty()) {
        qputenv("PRINTER", printer.toUtf8());
    }
    if (!lpoptions.isEmpty()) {
        QVERIFY(QDir().mkpath(scratch_.filePath("home/.cups")));
        QFile file(scratch_.filePath("home/.cups/lpoptions"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lpoptions.toUtf8());
    }
    test::AppendLines(*window_->NameList()->document(), test::BatchLines(false));

    QElapsedTimer clock;
    clock.start();
    PrintAndWait();
    const qint64 took = clock.elapsed();

    if (message.isEmpty()) {
        QCOMPARE(errors_, QStringList());
    } else {
        QCOMPARE(errors_, QStringList{message});
        QVERIFY2(details_.first().contains(detail), qPrintable(details_.first()));
    }
    // The PDF is where it belongs and nowhere else.
    for (const QString q : {"PDF", "PDFMargins", "Rejecting"}) {
        const QString landed = Landed(q);
        QCOMPARE(!landed.isEmpty(), q == queue);
        if (!landed.isEmpty()) {
            const QString text = RunProgram("pdftotext", {landed, "-"});
            QVERIFY2(text.contains("Ael'thas Quorin"), qPrintable(text));
        }
    }
    // How long the job took to end, for the record (bench_print measures the window's pauses).
    qInfo("ended after %lld ms", static_cast<long long>(took));
}

void TestPrint::aMuteSpoolerLeavesTheWindowAnswering() {
    UseServer(TServer::Mute);
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QVERIFY(platform::PrintingInProgress());
    // While the job waits for the spooler the window repaints, generates and refuses a
    // second Print.
    QTest::qWait(1000);
    QVERIFY(platform::PrintingInProgress());
    QVERIFY(window_->NameList()->document()->isEmpty());
    QTest::mouseClick(Button("BitBtn1"), Qt::LeftButton);
    QVERIFY(window_->NameList()->toPlainText().count('\n') >= 15);
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), 10000);
    QCOMPARE(errors_, QStringList({"Printing in progress",
                                   "There is no default printer currently selected"}));
}

void TestPrint::printsABatchAsOnePdf_data() {
    QTest::addColumn<bool>("script");
    QTest::addColumn<bool>("byKey"); // Ctrl+P in the list instead of the button
    QTest::addRow("unticked") << false << false;
    QTest::addRow("ticked") << true << false;
    QTest::addRow("Ctrl+P") << true << true;
}

void TestPrint::printsABatchAsOnePdf() {
    QFETCH(bool, script);
    QFETCH(bool, byKey);
    const QList<test::TLine> lines = test::BatchLines(script);
    test::AppendLines(*window_->NameList()->document(), lines);
    const QString before = window_->NameList()->toPlainText();
    PrintAndWait(60000, byKey);
    QCOMPARE(window_->NameList()->toPlainText(), before);
    QCOMPARE(errors_, QStringList());
    // No dialog of any kind: a batch goes to the printer as it is.
    QCOMPARE(progressShown_, 0);
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    // The job has no title, nor has the document.
    const QStringList jobs =
        RunProgram("cat", {spoolerDir_ + "/log/page_log"}).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!jobs.isEmpty());
    QVERIFY2(jobs.last().contains(QRegularExpression("^PDF \\d+ \\[\\]$")),
             qPrintable(jobs.last()));
    const QString info = RunProgram("pdfinfo", {pdf});
    QVERIFY2(!info.contains(
                 QRegularExpression("^Title:[ \\t]*\\S", QRegularExpression::MultilineOption)),
             qPrintable(info));
    // The script lines are set in the script face, which goes into the PDF with them (the
    // job's own thread sees the face registered for this run).
    QCOMPARE(RunProgram("pdffonts", {pdf}).contains("Espruar"), script);
    const QString text = RunProgram("pdftotext", {"-layout", pdf, "-"});
    for (const test::TLine& line : lines) {
        if (line.face == "Comic Sans MS") {
            QVERIFY2(text.contains(line.text), qPrintable(line.text + " missing in:\n" + text));
        }
    }
    // The queue prints on all of its A4 paper: the first name sits at the page's corner.
    QVERIFY2(info.contains(
                 QRegularExpression("^Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)",
                                    QRegularExpression::MultilineOption)),
             qPrintable(info));
    const TFirstWord first = FirstWord(pdf);
    QCOMPARE(first.text, lines.first().text);
    QVERIFY2(first.x >= 0 && first.x <= 3, qPrintable(QString::number(first.x)));
    QVERIFY2(first.y >= 0 && first.y <= 8, qPrintable(QString::number(first.y)));
}

void TestPrint::printingStartsAtThePrintableAreasCorner() {
    // The queue whose A4 paper can only be drawn on from 18 points in from the left and 36
    // points down from the top.
    qputenv("PRINTER", "PDFMargins");
    const QList<test::TLine> lines = test::BatchLines(false);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDFMargins");
    QVERIFY(!pdf.isEmpty());
    const TFirstWord first = FirstWord(pdf);
    QCOMPARE(first.text, lines.first().text);
    QVERIFY2(first.x >= 17.5 && first.x <= 21, qPrintable(QString::number(first.x)));
    QVERIFY2(first.y >= 35.5 && first.y <= 44, qPrintable(QString::number(first.y)));
    // Lines are laid out as wide as the area: the longest name stays on one line.
    QVERIFY(RunProgram("pdftotext", {"-layout", pdf, "-"}).contains(lines[2].text));
}

void TestPrint::longListPrintsOnSeveralPages() {
    const QList<test::TLine> lines = LongList(150);
    test::AppendLines(*window_->NameList()->document(), lines);
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPages(pdf);
    // 150 lines of 13 points need well over one page of any paper size.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = RunProgram("pdftotext", {"-layout", pdf, "-"});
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
    PrintAndWait();
    QCOMPARE(errors_, QStringList());
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PdfPages(pdf), 1);
    QVERIFY(RunProgram("pdftotext", {pdf, "-"}).trimmed().isEmpty());
}

void TestPrint::pressingPrintAgainDuringAJobIsRefused() {
    test::AppendLines(*window_->NameList()->document(), LongList(150));
    const auto jobsDone = [this] {
        return RunProgram("cat", {spoolerDir_ + "/log/page_log"})
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    const qsizetype before = jobsDone();
    auto* print = Button("BitBtn2");
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(platform::PrintingInProgress());
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), 60000);
    // The first job goes on regardless, and is the only one.
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    QVERIFY(PdfPages(pdf) >= 3);
    QCOMPARE(jobsDone(), before + 1);
    // Printing again afterwards works.
    QFile::remove(pdf);
    PrintAndWait();
    QCOMPARE(errors_.size(), 1);
    QVERIFY(!Landed("PDF").isEmpty());
    QCOMPARE(jobsDone(), before + 2);
}

void TestPrint::aThousandPagesShowProgressAndCancelWithdrawsTheJob() {
    test::AppendLines(*window_->NameList()->document(), LongList(kThousandPagesOfLines));
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QProgressDialog* progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = window_->findChild<QProgressDialog*>()) != nullptr &&
                                 progress->isVisible() && progress->value() > 0,
                             60000);
    const QRegularExpression label(QStringLiteral("^Printing page (\\d+) of (\\d+)$"));
    const auto match = label.match(progress->labelText());
    QVERIFY2(match.hasMatch(), qPrintable(progress->labelText()));
    QVERIFY2(match.captured(2).toInt() >= 1000, qPrintable(progress->labelText()));
    QCOMPARE(progress->maximum(), match.captured(2).toInt());
    // The window answers meanwhile.
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), 30000);
    // Cancelled is not a failure: no box, and nothing printed.
    QCOMPARE(errors_, QStringList{"Printing in progress"});
    QVERIFY(Landed("PDF").isEmpty());
    QTRY_VERIFY(window_->findChild<QProgressDialog*>() == nullptr);
}

// A long list is copied for the job a slice at a time; an edit meanwhile must not give a copy
// that is half the old list and half the new one.
void TestPrint::aLongListEditedWhileItIsCopiedPrintsAsEdited() {
    QTextDocument* list = window_->NameList()->document();
    test::AppendLines(*list, LongList(kThousandPagesOfLines));
    QTest::mouseClick(Button("BitBtn2"), Qt::LeftButton);
    // Runs once the first slices have been copied: the first line and the last one change.
    bool edited = false;
    QTimer::singleShot(0, this, [&] {
        QTimer::singleShot(0, this, [&] {
            QTextCursor first(list);
            first.insertText("Edited ");
            QTextCursor last(list->lastBlock().previous());
            last.movePosition(QTextCursor::EndOfBlock);
            last.insertText(" edited");
            edited = true;
        });
    });
    QTRY_VERIFY_WITH_TIMEOUT(!platform::PrintingInProgress(), 60000);
    QVERIFY(edited);
    QCOMPARE(errors_, QStringList());
    // The progress shown meanwhile has gone with the job.
    QVERIFY(progressShown_ >= 1);
    QTRY_VERIFY(window_->findChild<QProgressDialog*>() == nullptr);
    const QString pdf = Landed("PDF");
    QVERIFY(!pdf.isEmpty());
    const int pages = PdfPages(pdf);
    QVERIFY2(pages >= 1000, qPrintable(QString::number(pages)));
    const QString firstPage = RunProgram("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    QVERIFY2(firstPage.startsWith("Edited Line 000 Quorin-lar"), qPrintable(firstPage.left(80)));
    const QString lastPage = RunProgram(
        "pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
    QVERIFY2(lastPage.contains(QStringLiteral("Line %1 Quorin-lar edited")
                                   .arg(kThousandPagesOfLines - 1, 3, 10, QChar('0'))),
             qPrintable(lastPage.right(200)));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
