// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Say Name heard: the window's menu entry runs the real espeak-ng, whose sound reaches a private
// PulseAudio server's null sink and is recorded from its monitor. Where no such server can be
// started the program says why and exits 77 (skipped).
#include "../common/ListWindow.h"
#include "../common/SoundSink.h"
#include "document/Fonts.h"
#include "generator/RandomSource.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/ListMenu.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

using quorvash::test::TSoundSink;
using namespace std::chrono_literals;

namespace {

// A sample louder than this (about -50 dB of full scale) is sound; the idle sink sends zeros.
constexpr int kLoud = 100;
// The recording of a name said is at least this loud, in root mean square of full scale.
constexpr double kSaidRms = 0.01;

TSoundSink* sink = nullptr;

using quorvash::test::Generate;
using quorvash::test::List;
using quorvash::test::RightClickMenu;
using quorvash::test::TopEntry;

} // namespace

class TestSaySound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
        sink->UseHere(); // espeak-ng, started by the window, plays to the sink
        QApplication::setApplicationName(QStringLiteral("Quorvash"));
        quorvash::document::SetUpFonts();
        quorvash::platform::SetErrorSink([this](const QString& m) { errors_.append(m); });
        QVERIFY(quorvash::test::ShowMainWindow());
        Generate();
        QVERIFY(!List()->document()->firstBlock().text().isEmpty());
    }

    void cleanupTestCase() {
        DestroyForms();
        quorvash::platform::SetErrorSink({});
        quorvash::RandomSource().SetClock({});
    }

    void cleanup() {
        quorvash::test::CloseMenus();
        QCOMPARE(errors_, QStringList{});
    }

    // The entry of the menu on a name makes its sound at the sink; the sink was silent before.
    void sayNameIsHeard() {
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty());
        QVERIFY(sink->WaitForQuiet(kLoud, 300ms, 10s));
        const auto before = TSoundSink::Clock::now();
        QTest::qWait(300);
        QMenu* menu = RightClickMenu(0);
        QVERIFY(menu != nullptr);
        QAction* say = TopEntry(menu, "say-name");
        QVERIFY(say != nullptr);
        QVERIFY(say->isEnabled());
        const auto pressed = TSoundSink::Clock::now();
        const auto [quiet, quietSamples] = sink->Rms(before, pressed);
        QVERIFY2(quietSamples > TSoundSink::kRate / 10, qPrintable(QString::number(quietSamples)));
        QVERIFY2(quiet < 0.001, qPrintable(QString::number(quiet)));
        say->trigger();
        menu->close();
        // The window goes on at once; the sound comes while the event loop runs.
        std::optional<TSoundSink::Clock::time_point> heard;
        QVERIFY(QTest::qWaitFor(
            [&] { return (heard = sink->FirstLoud(pressed, kLoud, 0ms)).has_value(); }, 10'000));
        QTest::qWait(1'500);
        const auto [rms, samples] = sink->Rms(pressed, TSoundSink::Clock::now());
        QVERIFY2(rms > kSaidRms, qPrintable(QStringLiteral("RMS %1 over %2 samples, first sound "
                                                           "%3 ms after the press")
                                                .arg(rms)
                                                .arg(samples)
                                                .arg((*heard - pressed) / 1ms)));
    }

    // Without espeak-ng on PATH the entry is greyed with its reason, and nothing is heard.
    void sayNameGreyedWithoutTheProgram() {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", empty.path().toLocal8Bit());
        QMenu* menu = RightClickMenu(0);
        qputenv("PATH", path);
        QVERIFY(menu != nullptr);
        QAction* say = TopEntry(menu, "say-name");
        QVERIFY(say != nullptr);
        QVERIFY(!say->isEnabled());
        QCOMPARE(say->toolTip(), quorvash::ui::TListMenu::NoSpeechProgram());
        QVERIFY(sink->WaitForQuiet(kLoud, 300ms, 10s));
        const auto pressed = TSoundSink::Clock::now();
        say->trigger();
        menu->close();
        QVERIFY(!sink->FirstLoud(pressed, kLoud, 1'500ms));
    }

private:
    QTemporaryDir home_;
    QStringList errors_;
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TSoundSink server;
    if (!server.Problem().isEmpty()) {
        std::printf("SKIP: no private sound server: %s\n", qPrintable(server.Problem()));
        return 77;
    }
    sink = &server;
    TestSaySound test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_saysound.moc"
