// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// quorvash-names --say, --speak, --wav and --voice, run as the program itself with the real
// espeak-ng.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TRun RunTool(const QStringList& args) {
    return RunProcess(QStringLiteral(QUORVASH_NAMES_PATH), args);
}

bool HaveEspeak() {
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

// A WAV file's length in seconds and the RMS of its samples (16-bit PCM, as espeak-ng writes),
// read from the file's own header and data chunk; false when it is no such file.
bool ReadWav(const QString& path, double& seconds, double& rms) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        return false;
    }
    const auto u16 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<quint8>(data[at])) |
               static_cast<quint32>(static_cast<quint8>(data[at + 1])) << 8;
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    quint32 rate = 0, channels = 0, bits = 0;
    for (qsizetype at = 12; at + 8 <= data.size();) {
        const QByteArray id = data.mid(at, 4);
        quint32 size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            // espeak-ng writing to a pipe cannot go back to fill in the sizes: the data runs to
            // the end of the file.
            if (size == 0 || size == 0xFFFFFFFFu || body + size > data.size()) {
                size = static_cast<quint32>(data.size() - body);
            }
            if (rate == 0 || channels != 1 || bits != 16) {
                return false;
            }
            const qsizetype samples = size / 2;
            double sum = 0;
            for (qsizetype i = 0; i < samples; ++i) {
                const auto v = static_cast<qint16>(u16(body + 2 * i));
                sum += double(v) * v;
            }
            seconds = static_cast<double>(samples) / rate;
            rms = samples > 0 ? std::sqrt(sum / static_cast<double>(samples)) / 32768.0 : 0;
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

} // namespace

class TestSpokenNames : public QObject {
    Q_OBJECT

private slots:
    // --say changes no name: the same names, in the same order, as without it, for every kind
    // and several sets; text, tsv and json each gain only the respelling (and phonemes).
    void sayKeepsTheNames_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("built-in") << QStringList{};
        QTest::newRow("full") << QStringList{"--kind", "full"};
        QTest::newRow("house, dwarvish") << QStringList{"--kind", "house", "--set", "dwarvish"};
        QTest::newRow("f, wood-elvish") << QStringList{"--gender", "f", "--set", "wood-elvish"};
        QTest::newRow("orcish") << QStringList{"--set", "orcish"};
        QTest::newRow("deep-elvish, full") << QStringList{"--set", "deep-elvish", "--kind", "full"};
    }
    void sayKeepsTheNames() {
        QFETCH(QStringList, args);
        args << "--seed"
             << "4242"
             << "--count"
             << "300";
        for (const char* format : {"text", "tsv", "json"}) {
            const QStringList common = args + QStringList{"--format", format};
            const TRun plain = RunTool(common);
            const TRun said = RunTool(common + QStringList{"--say"});
            QCOMPARE(plain.ExitCode, 0);
            QVERIFY2(said.ExitCode == 0, said.Err.constData());
            const QList<QByteArray> a = Lines(plain.Out), b = Lines(said.Out);
            QCOMPARE(b.size(), a.size());
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (QByteArrayView(format) == "tsv") {
                    // Two more columns after the others.
                    QVERIFY(b[i].startsWith(a[i] + '\t'));
                    QCOMPARE(b[i].count('\t'), a[i].count('\t') + 2);
                } else if (QByteArrayView(format) == "json") {
                    QJsonObject x = QJsonDocument::fromJson(a[i]).object();
                    QJsonObject y = QJsonDocument::fromJson(b[i]).object();
                    QVERIFY(!y.value("say").toString().isEmpty());
                    QVERIFY(y.value("phonemes").toString().contains('\''));
                    y.remove("say");
                    y.remove("phonemes");
                    QCOMPARE(y, x);
                } else {
                    // The name, then its respelling in brackets, then what the line held.
                    const qsizetype open = b[i].indexOf(" [");
                    QVERIFY(open > 0);
                    QVERIFY(a[i].startsWith(b[i].left(open) + ' '));
                    const qsizetype close = b[i].indexOf("]", open);
                    QCOMPARE(b[i].mid(close + 1).trimmed(), a[i].mid(open).trimmed());
                }
            }
        }
    }

    // The respelling of a known name from the built-in set.
    void knownRespelling() {
        const TRun run = RunTool({"--seed", "1000", "--count", "1", "--say", "--format", "json"});
        QCOMPARE(run.ExitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(Lines(run.Out).value(0)).object();
        QCOMPARE(o.value("name").toString(), QStringLiteral("Oru-iren"));
        QCOMPARE(o.value("phonemes").toString(), QStringLiteral("'O:ru:,IrEn"));
        QCOMPARE(o.value("say").toString(), QStringLiteral("AW-roo-i-ren"));
    }

    // A set without says is refused in one line naming the set and the row.
    void setWithoutSay() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plain.tsv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("prefix\t0\tRua\t(Song)\t\tru:@\nsuffix\t0\tlar\t(Star)\n");
        file.close();
        const TRun run = RunTool({"--set", path, "--say"});
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, QByteArray("quorvash-names: plain has no say for its suffix row 0 "
                                     "(\"lar\"); --say, --speak and --wav need the phoneme codes "
                                     "of every element (see quorvash-sets(5))\n"));
    }

    // --wav: one file a name in printed order, each a real recording of the name.
    void wavFiles() {
        if (!HaveEspeak()) {
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        }
        QTemporaryDir dir;
        const TRun run =
            RunTool({"--seed", "777", "--count", "20", "--kind", "full", "--wav", dir.path()});
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        QCOMPARE(Lines(run.Out).size(), 20);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 20);
        double previous = -1;
        bool allSame = true;
        for (int i = 1; i <= 20; ++i) {
            double seconds = 0, rms = 0;
            QVERIFY2(ReadWav(dir.filePath(QString::number(i) + ".wav"), seconds, rms),
                     qPrintable(QString::number(i)));
            QVERIFY2(seconds >= 0.2 && seconds <= 3.0, qPrintable(QString::number(seconds)));
            QVERIFY2(rms > 0.01, qPrintable(QString::number(rms)));
            allSame = allSame && (previous < 0 || seconds == previous);
            previous = seconds;
        }
        QVERIFY(!allSame); // twenty names, not one recording twenty times
    }

    // Hostile folders: not a folder, a planted link (its target stays untouched), a FIFO.
    void wavRefusals() {
        if (!HaveEspeak()) {
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("file"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        TRun run = RunTool({"--count", "1", "--wav", file});
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Err, "quorvash-names: --wav '" + file.toUtf8() + "': not a folder\n");

        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QFile::link(file, out + "/1.wav"));
        run = RunTool({"--count", "1", "--wav", out});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err, "quorvash-names: cannot write '" + out.toUtf8() +
                              "/1.wav': it is a symbolic link\n");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
        f.close();

        QVERIFY(QFile::remove(out + "/1.wav"));
        QVERIFY(mkfifo(QFile::encodeName(out + "/1.wav").constData(), 0600) == 0);
        run = RunTool({"--count", "1", "--wav", out});
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Err,
                 "quorvash-names: cannot write '" + out.toUtf8() + "/1.wav': not a regular file\n");

        run = RunTool({"--count", "1", "--wav", dir.filePath(QStringLiteral("none"))});
        QCOMPARE(run.ExitCode, 2);
        QVERIFY(run.Err.endsWith("none': No such file or directory\n"));
    }

    // --speak where espeak-ng has no sound device to play on (a sound server and ALSA setup
    // that do not exist): the first name is printed, then the run stops with what espeak-ng
    // said, rather than going on as if the name had been heard.
    void speakWithoutSound() {
        if (!HaveEspeak()) {
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        }
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("empty.conf"));
        QFile empty(config);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), "unix:" + dir.filePath(QStringLiteral("none")));
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), config);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVASH_NAMES_PATH),
                {QStringLiteral("--speak"), QStringLiteral("--count"), QStringLiteral("3"),
                 QStringLiteral("--seed"), QStringLiteral("5")});
        QVERIFY(p.waitForFinished(60'000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(Lines(p.readAllStandardOutput()).size(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.startsWith("quorvash-names: espeak-ng could not speak 'Cy-olia': it said \""),
                 err.constData());
        QCOMPARE(err.count('\n'), 1);
    }

    // --voice: a voice espeak-ng has, or one line and exit 2 before anything is printed.
    void voices() {
        if (!HaveEspeak()) {
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        }
        QTemporaryDir dir;
        TRun run = RunTool({"--count", "1", "--voice", "en-gb", "--wav", dir.path()});
        QVERIFY2(run.ExitCode == 0, run.Err.constData());
        run = RunTool({"--count", "1", "--voice", "xx-\x1b[2J", "--wav", dir.path()});
        QCOMPARE(run.ExitCode, 2);
        QCOMPARE(run.Out, QByteArray());
        QCOMPARE(run.Err, QByteArray("quorvash-names: --voice 'xx-\\x1b[2J': espeak-ng has no "
                                     "such voice; 'espeak-ng --voices' lists them\n"));
    }
};

QTEST_APPLESS_MAIN(TestSpokenNames)
#include "tst_spokennames.moc"
