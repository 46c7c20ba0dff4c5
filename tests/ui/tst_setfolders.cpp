// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Both programs look a set NAME up in the same folders, through the core's one look-up. The
// real programs, run as another user (nobody, whose home from the user database is not /) from
// copies outside the build tree (whose sets would fill the message instead), name the folders
// they searched when none holds a set. An empty or unset HOME means that home.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

class TestSetFolders : public QObject {
    Q_OBJECT

private slots:
    void bothProgramsSearchTheSameFolders_data() {
        QTest::addColumn<QString>("dataHome"); // XDG_DATA_HOME; "-": unset
        QTest::addColumn<QString>("dataDirs"); // XDG_DATA_DIRS
        QTest::addColumn<QString>("home");     // HOME; "-": unset
        QTest::addColumn<QStringList>("folders");
        const QString f = QStringLiteral(QUORVASH_TEST_FIXTURES);
        const QString sets = QStringLiteral("/quorvash/sets");
        QTest::newRow("all set") << f + "/data" << f + "/a:" + f + "/b" << f + "/user"
                                 << QStringList{f + "/data" + sets, f + "/a" + sets,
                                                f + "/b" + sets};
        QTest::newRow("trailing slashes")
            << f + "/data/" << f + "/a/:" + f + "/b/" << f + "/user"
            << QStringList{f + "/data" + sets, f + "/a" + sets, f + "/b" + sets};
        QTest::newRow("relative entries")
            << "relative"
            << "rel:" + f + "/a::" << f + "/user"
            << QStringList{f + "/user/.local/share" + sets, f + "/a" + sets};
        QTest::newRow("empty data home")
            << "" << f + "/a" << f + "/user"
            << QStringList{f + "/user/.local/share" + sets, f + "/a" + sets};
        // %h: the user's home as the user database gives it.
        QTest::newRow("empty HOME") << "-" << f + "/a"
                                    << "" << QStringList{"%h/.local/share" + sets, f + "/a" + sets};
        QTest::newRow("unset HOME")
            << "-" << f + "/a"
            << "-" << QStringList{"%h/.local/share" + sets, f + "/a" + sets};
        QTest::newRow("empty HOME and data home")
            << "" << f + "/a"
            << "" << QStringList{"%h/.local/share" + sets, f + "/a" + sets};
    }
    void bothProgramsSearchTheSameFolders() {
        QFETCH(QString, dataHome);
        QFETCH(QString, dataDirs);
        QFETCH(QString, home);
        QFETCH(QStringList, folders);
        if (::geteuid() != 0) {
            QSKIP("needs root, to run the programs as another user");
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_dir == nullptr ||
            std::string_view(nobody->pw_dir) == "/") {
            QSKIP("needs a user \"nobody\" whose home is not /");
        }
        const QString nobodyHome = QFile::decodeName(nobody->pw_dir);
        folders.replaceInStrings(QStringLiteral("%h"), nobodyHome);

        QTemporaryDir outside; // in /tmp, outside the build tree
        QVERIFY(outside.isValid());
        QVERIFY(QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        const auto put = [&](const char* name, const QString& value) {
            if (value != "-") {
                env.insert(QString::fromLatin1(name), value);
            }
        };
        put("XDG_DATA_HOME", dataHome);
        put("XDG_DATA_DIRS", dataDirs);
        put("HOME", home);
        const QString expected = "no set named \"gnomish\"; there are no sets in " +
                                 folders.join(QStringLiteral(", ")) + "\n";
        for (const QString& program :
             {QStringLiteral(QUORVASH_PROGRAM), QStringLiteral(QUORVASH_NAMES_PROGRAM)}) {
            const QString copy = outside.filePath(QFileInfo(program).fileName());
            QVERIFY(QFile::copy(program, copy));
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(QStringLiteral("setpriv"),
                      {"--reuid=" + QString::number(nobody->pw_uid),
                       "--regid=" + QString::number(nobody->pw_gid),
                       QStringLiteral("--clear-groups"), QStringLiteral("--"), copy,
                       QStringLiteral("--set"), QStringLiteral("gnomish")});
            QVERIFY(run.waitForFinished(20'000));
            QCOMPARE(QString::fromUtf8(run.readAllStandardError()),
                     QFileInfo(program).fileName() + ": " + expected);
            QCOMPARE(run.exitCode(), 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestSetFolders)
#include "tst_setfolders.moc"
