// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The used names' writers against each other: lines added by one process while another takes
// lines out of the same file (RewriteFile replaces it beside itself) all end up in the file.
#include "TestFiles.h"
#include "output/FileAppender.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

constexpr int kLines = 300;

// The child's part: adds "added N" for every N below kLines, through the same writer as Mark
// as Used, asking each time whether the line is listed; a pause after each, as the lock is
// taken by whoever tries first when it is free.
int AddLines(const QString& path) {
    for (int i = 0; i < kLines; ++i) {
        const QByteArray line = "added " + QByteArray::number(i) + '\n';
        quorvash::output::AppendLine(line, path, [&line](const QByteArray& content) {
            return content.startsWith(line) || content.contains('\n' + line);
        });
        ::usleep(2000);
    }
    return 0;
}

} // namespace

class TestUsedFile : public QObject {
    Q_OBJECT

private slots:
    void linesAddedWhileTheFileIsRewrittenStay() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("used.txt"));
        WriteFile(path, "# kept\n");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--add-lines"), path});
        QVERIFY(child.waitForStarted());
        // Meanwhile a line taken out and put back again and again, the file replaced each time.
        // Counted: the rewrites that met the child halfway.
        int halfway = 0;
        while (child.state() != QProcess::NotRunning) {
            quorvash::output::RewriteFile(path, [&halfway](const QByteArray& content) {
                halfway += content.contains("added 0\n") &&
                           !content.contains("added " + QByteArray::number(kLines - 1) + '\n');
                return content.contains("# tick\n") ? QByteArray(content).replace("# tick\n", "")
                                                    : content + "# tick\n";
            });
            child.waitForFinished(0);
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(halfway >= 3, qPrintable(QString::number(halfway)));
        QByteArray expected = "# kept\n";
        QByteArray content = ReadFile(path);
        QVERIFY(content.startsWith(expected));
        content.replace("# tick\n", "");
        for (int i = 0; i < kLines; ++i) {
            expected += "added " + QByteArray::number(i) + '\n';
        }
        QCOMPARE(content, expected);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--add-lines") == 0) {
        try {
            return AddLines(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    TestUsedFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usedfile.moc"
