// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

// What the window benchmarks share: timings in milliseconds and their medians, the window shown
// on the offscreen platform, and the list's menu opened and chosen from as a user does.
#include "../tests/common/ListWindow.h"
#include "platform/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace quorvash::bench {

using Clock = std::chrono::steady_clock;

template <class Rep, class Period> double Ms(std::chrono::duration<Rep, Period> d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The offscreen platform unless the run asks for another; before the QApplication.
inline void UseOffscreenUnlessAsked() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The forms made, the main window shown and exposed, the program's errors printed on standard
// error; false when the window was not exposed.
[[nodiscard]] inline bool ShowMainWindow() {
    quorvash::platform::SetErrorSink(
        [](const QString& m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); });
    CreateForms();
    frmMain->show();
    return QTest::qWaitForWindowExposed(frmMain);
}

// `plain` made the floor's edit: the list's size and font, no scroll bars, shown; false when it
// was not exposed.
[[nodiscard]] inline bool ShowFloor(QTextEdit& plain) {
    plain.setFont(frmMain->font());
    plain.setFixedSize(frmMain->NameList()->size());
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.show();
    return QTest::qWaitForWindowExposed(&plain);
}

// A list line's format for the plain floor: `face` at `points`, nothing else set.
inline QTextCharFormat Format(const QString& face, int points) {
    QTextCharFormat f;
    f.setFontFamilies({face});
    f.setFontPointSize(points);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}

// The floor: the lines of `batch` (name, script when `script`, meaning, respelling where the
// entries have one, gap), formats made beforehand, straight into the document.
template <class TEntry>
void PlainBatch(QTextEdit& edit, const std::vector<TEntry>& batch, bool script) {
    static const QString list = QStringLiteral("Comic Sans MS");
    static const QTextCharFormat first = Format(list, 12), name = Format(list, 13),
                                 scriptFmt = Format(QStringLiteral("Espruar"), 20),
                                 meaning = Format(list, 9);
    edit.clear();
    QTextCursor c = edit.textCursor();
    // One edit block per line, as the list does, so the document lays each line out once.
    auto line = [&](const QString& text, const QTextCharFormat& f) {
        c.beginEditBlock();
        c.insertText(text, f);
        c.insertBlock(c.blockFormat(), f);
        c.endEditBlock();
    };
    bool firstName = true;
    for (const TEntry& e : batch) {
        line(QString::fromStdString(e.NameText), firstName ? first : name);
        firstName = false;
        if (script) {
            line(QString::fromStdString(e.ScriptText), scriptFmt);
        }
        line(QString::fromStdString(e.MeaningText), meaning);
        if constexpr (requires { e.Respelling; }) {
            if (!e.Respelling.empty()) {
                line(QString::fromStdString(e.Respelling), meaning);
            }
        }
        line(QString(), meaning);
    }
    edit.setTextCursor(c);
}

// The list's menu opened with the right button on `line`, as a user opens it.
inline QMenu* OpenListMenu(int line) {
    QTextEdit* edit = frmMain->NameList();
    const QPoint at =
        edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(line))).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

using quorvash::test::Entry;

// Chooses the entry `id` of the opened menu (its submenus included), as a user does; false when
// no menu opened or the entry is missing or greyed.
inline bool ChooseInMenu(QMenu* menu, const char* id) {
    QAction* action = menu != nullptr ? Entry(menu, id) : nullptr;
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    action->trigger();
    menu->close();
    return true;
}

} // namespace quorvash::bench
