// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers

// The window's Save and Copy commands: the real save dialog driven from the event loop while
// it blocks, the chooser seam for the error paths, and the real (in-process) clipboard.
#include "Documents.h"
#include "document/RtfWriter.h"
#include "output/Printing.h"
#include "output/SaveFile.h"
#include "platform/ErrorBox.h"
#include "ui/SaveChooser.h"
#include "ui/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quorvash;

namespace {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QFileDialog* ActiveFileDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

// Steps run one after another from the event loop while a modal dialog blocks the test; each
// is retried every few milliseconds until it returns true. A script that does not finish in
// time rejects whatever dialog is open so the test cannot hang.
class TModalScript : public QObject {
public:
    using Step = std::function<bool()>;
    explicit TModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(5);
        clock_.start();
    }
    [[nodiscard]] bool Finished() const { return steps_.empty(); }

private:
    void Tick() {
        if (!steps_.empty() && steps_.front()()) {
            steps_.pop_front();
        }
        if (steps_.empty()) {
            timer_.stop();
        } else if (clock_.elapsed() > 15000) {
            timer_.stop();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                modal->reject();
            }
        }
    }
    std::deque<Step> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Types a name into the dialog's name box and presses Return (posted: accepting may open the
// overwrite question, whose own loop must not run inside this step).
TModalScript::Step TypeName(const QString& name) {
    return [name] {
        QFileDialog* dialog = ActiveFileDialog();
        auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (edit == nullptr) {
            return false;
        }
        edit->setText(name);
        QCoreApplication::postEvent(
            edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(
            edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        return true;
    };
}

TModalScript::Step Cancel() {
    return [] {
        QFileDialog* dialog = ActiveFileDialog();
        if (dialog == nullptr) {
            return false;
        }
        dialog->reject();
        return true;
    };
}

TModalScript::Step AnswerOverwrite(QMessageBox::StandardButton answer, QString* question) {
    return [answer, question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->button(answer) == nullptr) {
            return false;
        }
        *question = box->text();
        box->button(answer)->click();
        return true;
    };
}

// Looks at the open dialog without touching it.
TModalScript::Step Inspect(const std::function<void(QFileDialog&)>& look) {
    return [look] {
        QFileDialog* dialog = ActiveFileDialog();
        if (dialog == nullptr) {
            return false;
        }
        look(*dialog);
        return true;
    };
}

} // namespace

// A main window of its own for each test, in a fresh working folder, with the error box's
// messages collected.
class TWindowFixture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    void Generate(bool script);
    void ClickSave(std::deque<TModalScript::Step> steps);

    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString startFolder_;
    QStringList errors_;
    QStringList details_; // the reason each error box gives below its message
};

class TestWindowIo : public TWindowFixture {
    Q_OBJECT

private slots:
    void saveDialogIsSetUp();
    void bareNameGetsRtfAndIsFilledInNextTime();
    void goneWorkingFolderOpensAtHome();
    void txtNameStillHoldsRtf();
    void replacingAFileAsksFirst();
    void cancelWritesNothing();
    void dialogSitsOnTheWindowsMonitor_data();
    void dialogSitsOnTheWindowsMonitor();
    void saveFailuresGoToTheErrorBox();
    void saveWhileAnotherWritesTheFileSaysSo();
    void stalledPipeEndsWithTheMessageWhileTheWindowPaints();
    void closingTheWindowStopsTheSaveAndInputIsDropped();
    void saveWritesTheListAsItIsNow();
    void ctrlSSavesLikeSaveNames();
    void printFailuresGoToTheErrorBox();
    void copyPutsTheSelectionOnTheClipboard();
    void copyWithoutSelectionKeepsTheClipboard();
};

// Links another user planted in a shared sticky folder, met through the save dialog (as root,
// the other user being nobody).
class TestPlantedLinks : public TWindowFixture {
    Q_OBJECT

private slots:
    void plantedLinkIsRefused_data();
    void plantedLinkIsRefused();
};

void TWindowFixture::initTestCase() {
    startFolder_ = QDir::currentPath();
    platform::SetErrorDetailSink([this](const QString& message, const QString& detail) {
        errors_.append(message);
        details_.append(detail);
    });
}

void TWindowFixture::init() {
    errors_.clear();
    details_.clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // No preset folder: the dialog opens in the working folder.
    QVERIFY(QDir::setCurrent(dir_->path()));
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TWindowFixture::cleanup() {
    window_.reset();
    QDir::setCurrent(startFolder_);
}

void TWindowFixture::Generate(bool script) {
    window_->findChild<QCheckBox*>("chkEspruar")->setChecked(script);
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    QVERIFY(window_->NameList()->document()->blockCount() > 10);
}

void TWindowFixture::ClickSave(std::deque<TModalScript::Step> steps) {
    TModalScript script(std::move(steps));
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QVERIFY2(script.Finished(), "the dialog did not go as scripted");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestWindowIo::saveDialogIsSetUp() {
    // Made when first needed, not at start-up.
    QVERIFY(window_->findChild<QFileDialog*>("SaveDialog1") == nullptr);
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    plain.setAcceptMode(QFileDialog::AcceptSave);
    QFileDialog* shown = nullptr;
    ClickSave({Inspect([&](QFileDialog& dialog) {
                   shown = &dialog;
                   QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
                   QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
                   QCOMPARE(dialog.nameFilters(), QStringList{"Rich Text Files (*.rtf)"});
                   // What the user reads in the list of types: the name without the pattern.
                   auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
                   QVERIFY(types != nullptr);
                   QCOMPARE(types->count(), 1);
                   QCOMPARE(types->itemText(0), QStringLiteral("Rich Text Files"));
                   QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Rich Text Files"));
                   // The pattern still picks the files listed.
                   auto* model = dialog.findChild<QFileSystemModel*>();
                   QVERIFY(model != nullptr);
                   QCOMPARE(model->nameFilters(), QStringList{"*.rtf"});
                   QCOMPARE(dialog.defaultSuffix(), QStringLiteral("rtf"));
                   QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
                   QVERIFY(!dialog.testOption(QFileDialog::ReadOnly));
                   QVERIFY(dialog.isSizeGripEnabled());
                   QVERIFY(dialog.maximumSize().width() > 2000);
                   // The toolkit's own title for saving, and no read-only box.
                   QCOMPARE(dialog.windowTitle(), plain.windowTitle());
                   QVERIFY(!dialog.windowTitle().isEmpty());
                   QVERIFY(dialog.findChildren<QCheckBox*>().isEmpty());
                   QVERIFY(dialog.isModal());
               }),
               Cancel()});
    QCOMPARE(window_->findChild<QFileDialog*>("SaveDialog1"), shown);
    QCOMPARE(shown->parentWidget(), window_.get());
}

void TestWindowIo::bareNameGetsRtfAndIsFilledInNextTime() {
    Generate(true);
    QString folder;
    QString shownName = "<not shown>";
    ClickSave({Inspect([&](QFileDialog& d) {
                   folder = d.directory().absolutePath();
                   shownName = d.findChild<QLineEdit*>("fileNameEdit")->text();
               }),
               TypeName("elves")});
    QCOMPARE(folder, QDir(dir_->path()).absolutePath());
    QCOMPARE(shownName, QString());
    const QString saved = dir_->filePath("elves.rtf");
    QCOMPARE(Contents(saved), document::ToRtf(*window_->NameList()->document()));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"elves.rtf"});
    QCOMPARE(errors_, QStringList());

    // Next time the name accepted last is filled in, also after a cancelled run.
    for (int run = 0; run < 2; ++run) {
        shownName.clear();
        ClickSave({Inspect([&](QFileDialog& d) {
                       folder = d.directory().absolutePath();
                       shownName = d.findChild<QLineEdit*>("fileNameEdit")->text();
                   }),
                   Cancel()});
        QCOMPARE(shownName, QStringLiteral("elves.rtf"));
        QCOMPARE(folder, QDir(dir_->path()).absolutePath());
    }
}

// With the working folder removed the dialog opens in the home folder, where a bare name is
// saved, never in the root folder.
void TestWindowIo::goneWorkingFolderOpensAtHome() {
    Generate(false);
    const QString home = dir_->filePath("home");
    QVERIFY(QDir(dir_->path()).mkdir("home"));
    QVERIFY(QDir(dir_->path()).mkdir("work"));
    QVERIFY(QDir::setCurrent(dir_->filePath("work")));
    QVERIFY(QDir(dir_->path()).rmdir("work"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    QString folder;
    ClickSave({Inspect([&](QFileDialog& d) { folder = d.directory().absolutePath(); }),
               TypeName("elves")});
    qputenv("HOME", oldHome);
    QCOMPARE(folder, home);
    QCOMPARE(Contents(home + "/elves.rtf"), document::ToRtf(*window_->NameList()->document()));
    QCOMPARE(errors_, QStringList());
}

void TestWindowIo::txtNameStillHoldsRtf() {
    Generate(false);
    ClickSave({TypeName("names.txt")});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"names.txt"});
    QCOMPARE(Contents(dir_->filePath("names.txt")),
             document::ToRtf(*window_->NameList()->document()));
    QVERIFY(Contents(dir_->filePath("names.txt")).startsWith("{\\rtf1"));
}

void TestWindowIo::replacingAFileAsksFirst() {
    Generate(false);
    const QString path = dir_->filePath("old.rtf");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier list");
    }
    QString question;
    ClickSave({TypeName("old.rtf"), AnswerOverwrite(QMessageBox::No, &question), Cancel()});
    QVERIFY2(question.contains("old.rtf"), qPrintable(question));
    QCOMPARE(Contents(path), QByteArray("the earlier list"));

    question.clear();
    ClickSave({TypeName("old"), AnswerOverwrite(QMessageBox::Yes, &question)});
    QVERIFY2(question.contains("old.rtf"), qPrintable(question));
    QCOMPARE(Contents(path), document::ToRtf(*window_->NameList()->document()));
    QCOMPARE(errors_, QStringList());
}

void TestWindowIo::cancelWritesNothing() {
    Generate(true);
    bool chooserAsked = false;
    ClickSave({Inspect([&](QFileDialog&) { chooserAsked = true; }), Cancel()});
    QVERIFY(chooserAsked);
    QVERIFY(QDir(dir_->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(errors_, QStringList());
}

void TestWindowIo::dialogSitsOnTheWindowsMonitor_data() {
    QTest::addColumn<int>("screenIndex");
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QTest::addRow("%s", qPrintable(screens[i]->name())) << i;
    }
}

void TestWindowIo::dialogSitsOnTheWindowsMonitor() {
    QFETCH(int, screenIndex);
    QScreen* screen = QGuiApplication::screens().at(screenIndex);
    window_->move(screen->geometry().topLeft() + QPoint(40, 30));
    QTRY_COMPARE(window_->screen(), screen);
    QRect frame;
    QScreen* shownOn = nullptr;
    ClickSave({Inspect([&](QFileDialog& d) {
                   frame = d.frameGeometry();
                   shownOn = d.screen();
               }),
               Cancel()});
    const QRect area = screen->geometry();
    QCOMPARE(shownOn, screen);
    QCOMPARE(frame.left(), area.left() + (area.width() - frame.width()) / 2);
    QCOMPARE(frame.top(), area.top() + (area.height() - frame.height()) / 3);
}

void TestWindowIo::saveFailuresGoToTheErrorBox() {
    Generate(true);
    const QString before = window_->NameList()->document()->toHtml();
    QString missing = dir_->filePath("missing/names.rtf");
    window_->SetSaveChooser([&] { return missing; });
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Cannot create file " + missing});
    QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(ENOENT))});
    window_->SetSaveChooser([] { return QStringLiteral("/dev/full"); });
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_.size(), 2);
    QCOMPARE(errors_.last(), QStringLiteral("Failed to Save Stream"));
    QCOMPARE(details_.last(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(window_->NameList()->document()->toHtml(), before);
}

// A file that another save is writing into: this save waits a moment, then the box says so, and
// the file is left to the other; once that is done, the save goes through.
void TestWindowIo::saveWhileAnotherWritesTheFileSaysSo() {
    Generate(false);
    QString path = dir_->filePath("names.rtf");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier list");
    }
    // Hard-linked, so that the save writes into the file itself.
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(dir_->filePath("other.rtf")).constData()),
             0);
    const int other = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(other >= 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(other, F_OFD_SETLK, &lock), 0);
    window_->SetSaveChooser([&] { return path; });
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"Cannot create file " + path});
    QCOMPARE(details_, QStringList{"Another program is writing the file."});
    QCOMPARE(Contents(path), QByteArray("the earlier list"));

    ::close(other);
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(Contents(dir_->filePath("other.rtf")),
             document::ToRtf(*window_->NameList()->document()));
}

// A pipe whose reader never reads: the save ends after the bounded wait with the message and
// the reason, and the window went on repainting meanwhile.
void TestWindowIo::stalledPipeEndsWithTheMessageWhileTheWindowPaints() {
    Generate(true);
    QString fifo = dir_->filePath("stalled.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int readEnd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(readEnd >= 0);
    // More than the pipe holds, so the writer must wait for the reader.
    QTextCursor end(window_->NameList()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(300000, QLatin1Char('x')));

    struct TPaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QTextEdit* list = window_->NameList();
    list->viewport()->installEventFilter(&counter);
    QTimer animation;
    connect(&animation, &QTimer::timeout, list->viewport(), [list] { list->viewport()->update(); });
    animation.start(20);

    const auto previous = output::StallLimit();
    output::SetStallLimit(std::chrono::milliseconds(1000));
    window_->SetSaveChooser([&] { return fifo; });
    const int paintsBefore = counter.paints;
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    const int paintsDuring = counter.paints - paintsBefore;
    output::SetStallLimit(previous);
    animation.stop();
    ::close(readEnd);

    QCOMPARE(errors_, QStringList{"Failed to Save Stream"});
    QVERIFY2(details_.value(0).contains("seconds"), qPrintable(details_.value(0)));
    QVERIFY2(paintsDuring >= 2, "the list was not repainted while the save waited");
}

// While a save waits on a pipe nobody reads, a click on Generate and keys typed into the list
// are dropped, and closing the window stops the save with the cancelled reason (the stall
// limit is ten minutes here, so only the close can have ended it).
void TestWindowIo::closingTheWindowStopsTheSaveAndInputIsDropped() {
    Generate(false);
    QString fifo = dir_->filePath("closing.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int readEnd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(readEnd >= 0);
    QTextEdit* list = window_->NameList();
    QTextCursor end(list->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(300000, QLatin1Char('x')));
    const QString before = list->toPlainText();

    QTimer input;
    int attempts = 0;
    connect(&input, &QTimer::timeout, list, [&] {
        ++attempts;
        QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QTest::keyClicks(list, QStringLiteral("typed"));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        if (attempts == 5) {
            window_->close();
        }
    });
    input.start(50);
    const auto previous = output::StallLimit();
    output::SetStallLimit(std::chrono::minutes(10));
    window_->SetSaveChooser([&] { return fifo; });
    QElapsedTimer clock;
    clock.start();
    window_->BitBtn3Click();
    output::SetStallLimit(previous);
    input.stop();
    ::close(readEnd);

    QVERIFY(attempts >= 5);
    QVERIFY(clock.elapsed() < 60000);
    QCOMPARE(errors_, QStringList{"Failed to Save Stream"});
    QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(ECANCELED))});
    QCOMPARE(list->toPlainText(), before);
}

void TestWindowIo::saveWritesTheListAsItIsNow() {
    Generate(false);
    // The user's own edits are part of what is saved.
    QTextEdit* list = window_->NameList();
    list->setFocus();
    QTextCursor cursor = list->textCursor();
    cursor.movePosition(QTextCursor::Start);
    list->setTextCursor(cursor);
    QTest::keyClicks(list, "My {own} \\ list\t");
    QString path = dir_->filePath("edited.rtf");
    window_->SetSaveChooser([&] { return path; });
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    QCOMPARE(errors_, QStringList());
    const QByteArray saved = Contents(path);
    QCOMPARE(saved, document::ToRtf(*list->document()));
    QVERIFY2(saved.contains("My \\{own\\} \\\\ list\\tab "), saved.constData());
}

// Ctrl+S runs Save Names, with the focus in the list where the user works: the same dialog,
// and the list written under the name typed there.
void TestWindowIo::ctrlSSavesLikeSaveNames() {
    Generate(true);
    QTextEdit* list = window_->NameList();
    list->setFocus();
    const QString before = list->toPlainText();
    {
        TModalScript script({Inspect([](QFileDialog& dialog) {
                                 QCOMPARE(dialog.objectName(), QStringLiteral("SaveDialog1"));
                             }),
                             TypeName("by-key")});
        QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(script.Finished(), "Ctrl+S opened no save dialog");
    }
    QCOMPARE(Contents(dir_->filePath("by-key.rtf")), document::ToRtf(*list->document()));
    QCOMPARE(list->toPlainText(), before); // no "s" typed into the list
    QCOMPARE(errors_, QStringList());
}

void TestWindowIo::printFailuresGoToTheErrorBox() {
    Generate(false);
    auto* print = window_->findChild<QPushButton*>("BitBtn2");
    // A printer that cannot start its job must say so, never succeed silently.
    const QString unreachable = dir_->filePath("missing/out.pdf");
    window_->SetPrinterSource([&] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(unreachable);
        return printer;
    });
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(errors_, QStringList{"The print job could not be started"});
    QVERIFY(!output::PrintingInProgress());

    window_->SetPrinterSource(
        []() -> std::unique_ptr<QPrinter> { throw platform::TQuorvashError("no such printer"); });
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(errors_.last(), QStringLiteral("no such printer"));
    QVERIFY(!output::PrintingInProgress());

    // Through a printer that works, the job goes on as before.
    const QString pdf = dir_->filePath("out.pdf");
    window_->SetPrinterSource([&] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(errors_.size(), 2);
    QVERIFY(Contents(pdf).startsWith("%PDF"));
}

void TestWindowIo::copyPutsTheSelectionOnTheClipboard() {
    Generate(true);
    QTextEdit* list = window_->NameList();
    QTextCursor cursor(list->document());
    cursor.setPosition(2);
    cursor.setPosition(list->document()->findBlockByNumber(2).position() + 3,
                       QTextCursor::KeepAnchor);
    list->setTextCursor(cursor);
    const QString expected = cursor.selection().toPlainText();
    QVERIFY(expected.contains('\n'));
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn5"), Qt::LeftButton);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    QCOMPARE(copied->text(), expected);
    QVERIFY(copied->hasHtml());
    QVERIFY2(copied->html().contains("Espruar"), qPrintable(copied->html()));
    QCOMPARE(list->textCursor().anchor(), 2);
    QCOMPARE(list->textCursor().position(), cursor.position());
    QCOMPARE(errors_, QStringList());
}

void TestWindowIo::copyWithoutSelectionKeepsTheClipboard() {
    Generate(false);
    QApplication::clipboard()->setText(QStringLiteral("held before"));
    QTextEdit* list = window_->NameList();
    QTextCursor cursor(list->document());
    cursor.setPosition(5);
    list->setTextCursor(cursor);
    QTest::mouseClick(window_->findChild<QPushButton*>("BitBtn5"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("held before"));
    QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());
    QCOMPARE(list->textCursor().position(), 5);
    QVERIFY(!list->textCursor().hasSelection());
    QCOMPARE(errors_, QStringList());
}

void TestPlantedLinks::plantedLinkIsRefused_data() {
    QTest::addColumn<bool>("dangling");
    QTest::addRow("to the saver's file") << false;
    QTest::addRow("to no file yet") << true;
}

// The user saves to "names.rtf" in a shared sticky folder where another user has put a link of
// that name (answering Yes when asked to replace it): the box says the file cannot be created,
// and nothing is written where the link points.
void TestPlantedLinks::plantedLinkIsRefused() {
    QFETCH(bool, dangling);
    Generate(false);
    const QString shared = dir_->filePath("shared");
    const QString secret = dir_->filePath("private/secret.rtf");
    QVERIFY(QDir(dir_->path()).mkdir("shared") && QDir(dir_->path()).mkdir("private"));
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir_->filePath("private")).constData(), 0700), 0);
    if (!dangling) {
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the saver's own secret");
    }
    const QString link = shared + "/names.rtf";
    QProcess plant;
    plant.start(QStringLiteral("setpriv"), {"--reuid=nobody", "--regid=65534", "--clear-groups",
                                            "--", "ln", "-s", secret, link});
    QVERIFY(plant.waitForFinished(60000) && plant.exitCode() == 0);

    QVERIFY(QDir::setCurrent(shared));
    QString question;
    std::deque<TModalScript::Step> steps{TypeName("names")};
    if (!dangling) {
        steps.push_back(AnswerOverwrite(QMessageBox::Yes, &question));
    }
    ClickSave(std::move(steps));
    QCOMPARE(errors_, QStringList{"Cannot create file " + link});
    QCOMPARE(details_, QStringList{QString::fromLocal8Bit(std::strerror(EACCES))});
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Contents(secret), dangling ? QByteArray() : QByteArray("the saver's own secret"));
    QCOMPARE(QFileInfo::exists(secret), !dangling);
}

// With --cases-needing-root, the cases that need root and another user (a CTest entry of their
// own, exit code 77 where they cannot run); the rest without it.
int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    const bool asRoot = argc > 1 && std::strcmp(argv[1], "--cases-needing-root") == 0;
    if (asRoot) {
        arguments.erase(arguments.begin() + 1);
        if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()) {
            std::printf("SKIP: these cases need root and setpriv (util-linux)\n");
            return 77;
        }
    }
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (asRoot) {
        TestPlantedLinks test;
        return QTest::qExec(&test, count, arguments.data());
    }
    TestWindowIo test;
    return QTest::qExec(&test, count, arguments.data());
}
#include "tst_windowio.moc"
