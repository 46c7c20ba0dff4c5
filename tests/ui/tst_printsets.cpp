// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Printing names of a set with accented letters through the private CUPS spooler of the print
// tests: every name and meaning line comes back out of the PDF as it was shown. The letters are
// Latin-1 ones, which the list's face has itself: letters drawn from a fallback face are
// printed as shapes without text that pdftotext could read back. And names shown marked as
// used print as unmarked ones do.
#include "RunProgram.h"
#include "TestFiles.h"
#include "generator/ElementSet.h"
#include "generator/NameComposer.h"
#include "generator/SetParser.h"
#include "output/Printing.h"
#include "platform/ErrorBox.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace quorvash;

namespace {

// Presses Print and waits for the job to land in the default queue's folder (emptied first):
// the printed PDF's path, or an empty one with the reason in `why`.
QString PrintedPdf(TfrmMain& window, QString& why) {
    QDir out(QDir(qEnvironmentVariable("QUORVASH_PDF_DIR")).filePath(QStringLiteral("PDF")));
    for (const QString& file : out.entryList(QDir::Files)) {
        out.remove(file);
    }
    QTest::mouseClick(window.findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && output::PrintingInProgress()) {
        QTest::qWait(20);
    }
    while (clock.elapsed() < 60000 && !(!out.entryList(QDir::Files).isEmpty() &&
                                        RunProgram("lpstat", {"-o"}).trimmed().isEmpty())) {
        QTest::qWait(50);
    }
    const QStringList files = out.entryList(QDir::Files);
    if (files.size() != 1 || QFileInfo(out.filePath(files.first())).size() == 0) {
        why = out.path() + " holds no printed job";
        return {};
    }
    return out.filePath(files.first());
}

// The printed pages as pictures: every page rendered to greyscale pixels, the files' bytes.
QByteArray PagePixels(const QString& pdf, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page");
    RunProgram("pdftoppm", {"-r", "100", "-gray", pdf, prefix});
    QByteArray pixels;
    QDir pages(folder);
    for (const QString& page :
         pages.entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name)) {
        pixels += ReadFile(pages.filePath(page));
        pages.remove(page);
    }
    return pixels;
}

} // namespace

class TestPrintSets : public QObject {
    Q_OBJECT

private slots:
    void accentedSetPrintsAsShown() {
        const QString pdfDir = qEnvironmentVariable("QUORVASH_PDF_DIR");
        QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty() && !pdfDir.isEmpty(),
                 "run through CTest: the private spooler's socket is missing");
        QStringList errors;
        platform::SetErrorSink([&](const QString& m) { errors.append(m); });
        SetCurrentSet(ParseElementSet("prefix\t0\t\xC3\x89lo\xC3\xAF\t(\xC3\x89toile)\n"
                                      "prefix\t1\tD\xC3\xBBn\t(Boat)\n"
                                      "suffix\t0\t-r\xC3\xA2n -\xC3\xB1\x61\t(Song)\n"
                                      "suffix\t1\t-\xC3\xB6r\t(Guard\xC3\xA9)\n",
                                      "accents.tsv"));
        RandomSource().SetClock([] { return 12'345'678u; });
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QStringList shown;
        for (QTextBlock b = window.NameList()->document()->begin(); b.isValid(); b = b.next()) {
            if (!b.text().isEmpty()) {
                shown << b.text();
            }
        }
        QCOMPARE(shown.size(), 10);
        QVERIFY(shown.join(' ').contains(QChar(0x00C9)) || shown.join(' ').contains(QChar(0x00FB)));

        // The default queue writes its jobs to this folder: emptied first, it shows the new job.
        QDir out(QDir(pdfDir).filePath(QStringLiteral("PDF")));
        for (const QString& file : out.entryList(QDir::Files)) {
            QVERIFY(out.remove(file));
        }
        QTest::mouseClick(window.findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!output::PrintingInProgress(), 30000);
        QCOMPARE(errors, QStringList());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && !(!out.entryList(QDir::Files).isEmpty() &&
                                            RunProgram("lpstat", {"-o"}).trimmed().isEmpty())) {
            QTest::qWait(50);
        }
        const QStringList files = out.entryList(QDir::Files);
        QVERIFY2(files.size() == 1, qPrintable(out.path() + " holds no printed job"));
        const QString landed = out.filePath(files.first());
        QVERIFY2(QFileInfo(landed).size() > 0, qPrintable(landed + " is empty"));
        const QString text = RunProgram("pdftotext", {"-layout", landed, "-"});
        for (const QString& line : shown) {
            QVERIFY2(text.contains(line), qPrintable(line + " missing in:\n" + text));
        }
        platform::SetErrorSink({});
        RandomSource().SetClock({});
        SetCurrentSet(BuiltInSet());
    }

    // Names marked as used, one listed before the Generate and one through the list's menu, are
    // shown marked on the screen only: the printed pages are, pixel for pixel, those of the
    // same list printed with no name marked.
    void markedNamesPrintAsUnmarked() {
        QVERIFY2(!qEnvironmentVariable("CUPS_SERVER").isEmpty() &&
                     !qEnvironmentVariable("QUORVASH_PDF_DIR").isEmpty(),
                 "run through CTest: the private spooler's socket is missing");
        QTemporaryDir data;
        QVERIFY(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const QString used = ui::TListMenu::UsedNamesFile();
        QStringList errors;
        platform::SetErrorSink([&](const QString& m) { errors.append(m); });
        RandomSource().SetClock([] { return 12'345'678u; });
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTextEdit& list = *window.NameList();
        const auto generate = [&] {
            QTest::mouseClick(window.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        generate();
        QCOMPARE(list.extraSelections().size(), 0);
        QString why;
        const QString plainPdf = PrintedPdf(window, why);
        QVERIFY2(!plainPdf.isEmpty(), qPrintable(why));
        const QByteArray plain = PagePixels(plainPdf, data.path());
        const QString plainText = RunProgram("pdftotext", {"-layout", plainPdf, "-"});

        WriteFile(used, list.document()->findBlockByNumber(0).text().toUtf8() + '\n');
        generate();
        // The fourth name through the menu, from the keyboard on its line.
        list.setTextCursor(QTextCursor(list.document()->findBlockByNumber(9)));
        list.setFocus();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  list.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&list, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        auto* mark = menu->findChild<QAction*>(QStringLiteral("mark-as-used"));
        QVERIFY(mark != nullptr);
        mark->trigger();
        menu->close();
        QCoreApplication::processEvents();
        QCOMPARE(list.extraSelections().size(), 2);
        const QString markedPdf = PrintedPdf(window, why);
        QVERIFY2(!markedPdf.isEmpty(), qPrintable(why));
        QCOMPARE(errors, QStringList());
        QVERIFY(!plain.isEmpty());
        QVERIFY2(PagePixels(markedPdf, data.path()) == plain,
                 "the marked list printed otherwise than the unmarked one");
        QCOMPARE(RunProgram("pdftotext", {"-layout", markedPdf, "-"}), plainText);
        platform::SetErrorSink({});
        RandomSource().SetClock({});
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_MAIN(TestPrintSets)
#include "tst_printsets.moc"
