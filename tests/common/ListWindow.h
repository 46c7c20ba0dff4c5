// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// The main window's name list and its menu as the window tests drive them: Generate pressed at a
// fixed clock, the menu opened where a user opens it, its entries found by object name.
#include "RunProgram.h"
#include "generator/RandomSource.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <cstdint>

namespace quorvash::test {

inline constexpr std::uint32_t kClock = 45'296'789; // 12:34:56.789 UTC

inline QTextEdit* List() {
    return frmMain->NameList();
}

// Presses Generate with the random source's clock at `clock` ms after midnight.
inline void Generate(std::uint32_t clock = kClock) {
    quorvash::RandomSource().SetClock([clock] { return clock; });
    QTest::mouseClick(frmMain->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
}

// Makes the forms and shows the main window, exposed and active; false when it is not.
[[nodiscard]] inline bool ShowMainWindow() {
    CreateForms();
    frmMain->show();
    if (!QTest::qWaitForWindowExposed(frmMain)) {
        return false;
    }
    frmMain->activateWindow();
    return QTest::qWaitForWindowActive(frmMain);
}

// The user's own sets and used names kept out: the data folders are below `home`, where the
// test makes what it needs, and the build tree's sets are the ones found.
inline void UseOwnDataFolders(const QTemporaryDir& home) {
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("none")).toUtf8());
}

#ifdef QUORVASH_NAMES
// This build's quorvash-names first on PATH, for the commands the window copies.
inline void PutToolFirstOnPath() {
    qputenv("PATH", QFileInfo(QStringLiteral(QUORVASH_NAMES)).absolutePath().toUtf8() + ':' +
                        qgetenv("PATH"));
}
#endif

// Ticks or clears the window's script box.
inline void SetScript(bool on) {
    frmMain->findChild<QCheckBox*>(QStringLiteral("chkEspruar"))->setChecked(on);
}

// The window as it starts: the script box clear, the built-in set (or the same elvish set from
// its file once a test has chosen another) and no options.
inline void ResetWindowChoices() {
    SetScript(false);
    if (!quorvash::WindowSet().Path.empty()) {
        quorvash::ChooseWindowSet("elvish");
    }
    quorvash::ChooseWindowOptions({});
}

// Closes every open menu, a submenu before its owner.
inline void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

inline QTextBlock Line(int number) {
    return List()->document()->findBlockByNumber(number);
}

// Where a line is drawn, in the window's coordinates.
inline QPoint PointOn(int line) {
    const QRect caret = List()->cursorRect(QTextCursor(Line(line)));
    return List()->viewport()->mapTo(frmMain, caret.center() + QPoint(3, 0));
}

// The list's menu opened with the right button on `line` through the window system's path, as
// a user opens it; nullptr when none opened.
inline QMenu* RightClickMenu(int line) {
    QTest::mouseClick(frmMain->windowHandle(), Qt::RightButton, {}, PointOn(line));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entry called `id`, in the menu or its submenus.
inline QAction* Entry(QMenu* menu, const char* id) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(id)) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* inner = Entry(action->menu(), id)) {
                return inner;
            }
        }
    }
    return nullptr;
}

// The entry called `id` among the menu's own entries, its submenus left out.
inline QAction* TopEntry(QMenu* menu, const char* id) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(id)) {
            return action;
        }
    }
    return nullptr;
}

// Triggers the entry `id` of the menu just opened, which must be there and enabled, then closes
// the menu. A dialog the entry opens may close the menu, which then deletes itself.
inline void UseEntry(QMenu* opened, const char* id, QAction* (*find)(QMenu*, const char*) = Entry) {
    const QPointer<QMenu> menu = opened;
    QVERIFY(menu != nullptr);
    QAction* action = find(menu, id);
    QVERIFY2(action != nullptr, id);
    QVERIFY(action->isEnabled());
    action->trigger();
    if (menu != nullptr) {
        menu->close();
    }
    QCoreApplication::processEvents();
}

// quorvash-names' text output as "name|meaning" lines.
inline QStringList ToolNames(const QString& output) {
    QStringList names;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype gap = line.indexOf(QLatin1String("  "));
        names << line.left(gap) + QLatin1Char('|') + line.mid(gap).trimmed();
    }
    return names;
}

#ifdef QUORVASH_NAMES
// The names this build's quorvash-names gives for `arguments` (a seed or a time among them), as
// "name|meaning" lines.
inline QStringList ToolNamesFor(const QStringList& arguments) {
    return ToolNames(RunProgram(QStringLiteral(QUORVASH_NAMES), arguments));
}
#endif

// The list's names as "name|meaning", three lines a name (the script box clear).
inline QStringList ListNames() {
    QStringList names;
    const QStringList lines = List()->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); i += 3) {
        names << lines[i] + QLatin1Char('|') + lines[i + 1];
    }
    return names;
}

// An environment variable set for the life of the object, then put back as it was.
class TVariable {
public:
    explicit TVariable(const char* name)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {}
    TVariable(const char* name, const QByteArray& value) : TVariable(name) { qputenv(name, value); }
    TVariable(const TVariable&) = delete;
    TVariable& operator=(const TVariable&) = delete;
    TVariable(TVariable&&) = delete;
    TVariable& operator=(TVariable&&) = delete;
    ~TVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // "<unset>" unsets it.
    void Set(const QString& value) const {
        if (value == QLatin1String("<unset>")) {
            qunsetenv(name_);
        } else {
            qputenv(name_, value.toUtf8());
        }
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace quorvash::test
