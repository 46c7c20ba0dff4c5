// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Plain Spelling in the list's menu, through the real menu on the offscreen platform, against
// the real quorvash-names --plain for the press's seed.
#include "../common/ListWindow.h"
#include "../common/RunProgram.h"
#include "document/Fonts.h"
#include "generator/ElementSet.h"
#include "generator/NameOptions.h"
#include "generator/RandomSource.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

using quorvash::test::Entry;
using quorvash::test::Generate;
using quorvash::test::List;
using quorvash::test::RightClickMenu;
using quorvash::test::SetScript;
using quorvash::test::ToolNames;
using quorvash::test::ToolNamesFor;

void Use(const char* id, int line) {
    quorvash::test::UseEntry(RightClickMenu(line), id);
}

// Whether the entry is ticked, read from a freshly opened menu.
bool Ticked(const char* id) {
    QMenu* menu = RightClickMenu(0);
    const bool ticked =
        menu != nullptr && Entry(menu, id) != nullptr && Entry(menu, id)->isChecked();
    if (menu != nullptr) {
        menu->close();
    }
    return ticked;
}

struct TShown {
    QString text;
    QString face;
};

// Every line of the list with its face.
QList<TShown> Shown() {
    QList<TShown> lines;
    for (QTextBlock b = List()->document()->begin(); b.isValid(); b = b.next()) {
        const QTextCharFormat f =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        lines.append({b.text(), f.fontFamilies().toStringList().value(0)});
    }
    return lines;
}

// The list's names (script box ticked: name, script, meaning and gap for each) as
// "name|meaning", and each script line in the script face.
QStringList ListNames(QStringList* scripts = nullptr) {
    QStringList names;
    const QList<TShown> lines = Shown();
    for (qsizetype i = 0; i + 3 < lines.size(); i += 4) {
        names << lines[i].text + '|' + lines[i + 2].text;
        if (scripts != nullptr) {
            *scripts << lines[i + 1].text + '|' + lines[i + 1].face;
        }
    }
    return names;
}

} // namespace

class TestPlainMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        quorvash::test::UseOwnDataFolders(home_);
        quorvash::test::PutToolFirstOnPath();
        QApplication::setApplicationName(QStringLiteral("Quorvash"));
        quorvash::document::SetUpFonts();
        quorvash::platform::SetErrorSink([this](const QString& m) { errors_.append(m); });
        QVERIFY(quorvash::test::ShowMainWindow());
        SetScript(true);
    }
    void cleanupTestCase() {
        DestroyForms();
        quorvash::platform::SetErrorSink({});
        quorvash::RandomSource().SetClock({});
    }
    void init() {
        frmMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }
    void cleanup() {
        quorvash::test::CloseMenus();
        QCoreApplication::processEvents();
        QCOMPARE(errors_, QStringList{});
    }

    void asTheToolPrints_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("options"); // what the replay command adds
        QTest::newRow("given") << "given"
                               << "any"
                               << ""
                               << "";
        QTest::newRow("full, feminine") << "full"
                                        << "f"
                                        << ""
                                        << " --kind full --gender f";
        QTest::newRow("house, orcish") << "house"
                                       << "any"
                                       << "orcish"
                                       << " --kind house --plain --set orcish";
        QTest::newRow("given, dwarvish") << "given"
                                         << "any"
                                         << "dwarvish"
                                         << " --plain --set dwarvish";
    }
    void asTheToolPrints() {
        QFETCH(QString, kind);
        QFETCH(QString, gender);
        QFETCH(QString, set);
        QFETCH(QString, options);
        if (set.isEmpty()) {
            quorvash::UseBuiltInSet();
        } else {
            quorvash::ChooseWindowSet(set.toStdString());
        }
        Generate(); // a list to open the menu on
        Use(QStringLiteral("kind-%1").arg(kind).toLatin1().constData(), 0);
        Use(QStringLiteral("gender-%1").arg(gender).toLatin1().constData(), 0);
        QStringList toolArgs{"--at", "12:34:56.789", "--kind", kind, "--gender", gender};
        if (!set.isEmpty()) {
            toolArgs << "--set" << set;
        }
        const QStringList drawn = ToolNamesFor(toolArgs);
        const QStringList plain = ToolNamesFor(toolArgs + QStringList{"--plain"});
        QCOMPARE(plain.size(), 5);

        // Off at start: the names as drawn.
        Generate();
        QCOMPARE(ListNames(), drawn);
        QVERIFY(!Ticked("plain-spelling"));

        Use("plain-spelling", 0);
        QVERIFY(Ticked("plain-spelling"));
        QCOMPARE(ListNames(), drawn); // from the next Generate only
        Generate();
        QStringList scripts;
        QCOMPARE(ListNames(&scripts), plain);
        // The script line follows the plain name, in the script face.
        for (qsizetype i = 0; i < plain.size(); ++i) {
            QCOMPARE(scripts[i],
                     plain[i].section('|', 0, 0) + '|' + quorvash::document::kScriptFace);
        }

        // The replay command reprints the list's names; Copy Name copies the plain one.
        Use("copy-replay-command", 5);
        const QString command = QApplication::clipboard()->text();
        QVERIFY2(command.contains(QLatin1String(" --plain")), qPrintable(command));
        if (set.isEmpty()) {
            options += QStringLiteral(" --plain");
        }
        QCOMPARE(command, QStringLiteral("quorvash-names --at 12:34:56.789") + options);
        QCOMPARE(ToolNames(RunProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command})),
                 plain);
        Use("copy-name", 4);
        QCOMPARE(QApplication::clipboard()->text(), plain[1].section('|', 0, 0));

        // Unticked, the next Generate draws the names as they are again, and so does its
        // replay command.
        Use("plain-spelling", 0);
        Generate();
        QCOMPARE(ListNames(), drawn);
        Use("copy-replay-command", 0);
        QVERIFY(!QApplication::clipboard()->text().contains(QLatin1String("--plain")));
        quorvash::ChooseWindowOptions({});
    }

    // New Name Here, New House Name and New Ending on a plain name give a plain name.
    void rerollsStayPlain() {
        quorvash::UseBuiltInSet();
        quorvash::ChooseWindowOptions({quorvash::TNameKind::Full, quorvash::TGender::Any});
        Use("plain-spelling", 0);
        Generate();
        const QString before = Shown()[4].text;
        Use("new-name-here", 4);
        const QList<TShown> after = Shown();
        QVERIFY(after[4].text != before);
        QCOMPARE(after[5].text, after[4].text);
        QVERIFY2(!after[4].text.contains('-') && !after[4].text.contains('\''),
                 qPrintable(after[4].text));
        Use("new-house-name", 4);
        QVERIFY2(!Shown()[4].text.contains('-'), qPrintable(Shown()[4].text));
        QCOMPARE(Shown()[5].text, Shown()[4].text);
        // New Ending keeps the drawn first element, and shows the new name plain all the same.
        for (int i = 0; i < 5; ++i) {
            Use("new-ending", 4);
            const QString name = Shown()[4].text;
            QVERIFY2(!name.contains('-') && !name.contains('\''), qPrintable(name));
            QCOMPARE(Shown()[5].text, name);
        }
        Use("plain-spelling", 0);
        quorvash::ChooseWindowOptions({});
    }

private:
    QTemporaryDir home_;
    QStringList errors_;
};

QTEST_MAIN(TestPlainMenu)
#include "tst_plainmenu.moc"
