// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Printing names of a set with accented letters through the private CUPS spooler of the print
// tests: every name and meaning line comes back out of the PDF as it was shown. The letters are
// Latin-1 ones, which the list's face has itself: letters drawn from a fallback face are
// printed as shapes without text that pdftotext could read back.
#include "RunProgram.h"
#include "generator/ElementSet.h"
#include "generator/NameComposer.h"
#include "generator/SetParser.h"
#include "output/Printing.h"
#include "platform/ErrorBox.h"
#include "ui/Unit1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace quorvash;

namespace {} // namespace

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
};

QTEST_MAIN(TestPrintSets)
#include "tst_printsets.moc"
