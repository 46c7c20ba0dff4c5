// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/ListKeys.h"

#include "document/NameList.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <algorithm>

namespace quorvash::ui {

using document::TNameList;

namespace {

class TUndoKeys : public QObject {
public:
    TUndoKeys(QTextEdit& edit, TNameList& list) : edit_(edit), list_(list) {
        edit.installEventFilter(this);
        // Mouse requests for the menu arrive at the viewport, keyboard ones at the edit.
        edit.viewport()->installEventFilter(this);
        QList<QKeySequence> undo = QKeySequence::keyBindings(QKeySequence::Undo);
        QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
        undo.append(QKeySequence(Qt::CTRL | Qt::Key_Z));
        redo.append(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
        AddShortcuts(undo, [&list] { list.Undo(); });
        AddShortcuts(redo, [&list] { list.Redo(); });
    }

    ~TUndoKeys() override {
        for (const QPointer<QShortcut>& shortcut : shortcuts_) {
            delete shortcut;
        }
    }

    TUndoKeys(const TUndoKeys&) = delete;
    TUndoKeys& operator=(const TUndoKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &edit_ && watched != edit_.viewport()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (Step(*static_cast<QKeyEvent*>(event)) != 0) {
                event->accept(); // ours as a key press, not a shortcut of the window
                return true;
            }
            return false;
        case QEvent::KeyPress:
            // The keyboard's other way to the menu, besides the Menu key the platform turns into
            // a context menu request.
            if (const auto& key = *static_cast<QKeyEvent*>(event);
                key.key() == Qt::Key_F10 &&
                (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
                ShowMenuAtCaret();
                return true;
            }
            switch (Step(*static_cast<QKeyEvent*>(event))) {
            case -1:
                list_.Undo();
                return true;
            case 1:
                list_.Redo();
                return true;
            default:
                return false;
            }
        case QEvent::ContextMenu: {
            const auto& request = *static_cast<QContextMenuEvent*>(event);
            if (request.reason() == QContextMenuEvent::Mouse) {
                ShowMenu(
                    edit_.cursorForPosition(edit_.viewport()->mapFromGlobal(request.globalPos())),
                    request.globalPos());
            } else {
                ShowMenuAtCaret();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // -1 for an undo key, 1 for a redo key, 0 for any other.
    static int Step(const QKeyEvent& key) {
        const Qt::KeyboardModifiers mods =
            key.modifiers() &
            (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if (key.key() == Qt::Key_Z && mods == Qt::ControlModifier) {
            return -1;
        }
        if ((key.key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
            (key.key() == Qt::Key_Y && mods == Qt::ControlModifier)) {
            return 1;
        }
        if (key.matches(QKeySequence::Undo)) {
            return -1;
        }
        if (key.matches(QKeySequence::Redo)) {
            return 1;
        }
        return 0;
    }

    void ShowMenuAtCaret() {
        const QRect caret = edit_.cursorRect();
        ShowMenu(edit_.textCursor(), edit_.viewport()->mapToGlobal(caret.bottomLeft()));
    }

    // `at`: where the menu's own entries act.
    void ShowMenu(const QTextCursor& at, const QPoint& where) {
        QMenu* menu = edit_.createStandardContextMenu(edit_.viewport()->mapFromGlobal(where));
        for (QAction* action : menu->actions()) {
            const bool undo = action->objectName() == QLatin1String("edit-undo");
            const bool redo = action->objectName() == QLatin1String("edit-redo");
            if (undo || redo) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                action->setEnabled(undo ? list_.CanUndo() : list_.CanRedo());
                TNameList* list = &list_;
                QObject::connect(action, &QAction::triggered, this,
                                 [list, undo] { undo ? list->Undo() : list->Redo(); });
            }
        }
        if (list_.Entries()) {
            menu->addSeparator();
            list_.Entries()(*menu, at);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(where);
        // The first entry is the current one however the menu was asked for, so that arrows
        // start there and screen readers hear an entry as soon as the menu shows.
        for (QAction* action : menu->actions()) {
            if (action->isEnabled() && !action->isSeparator()) {
                menu->setActiveAction(action);
                break;
            }
        }
    }

    // The edit's window takes the keys wherever its focus is; in the edit itself they arrive
    // as key presses (the edit claims them), handled above.
    template <class F> void AddShortcuts(QList<QKeySequence> keys, F step) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, &edit_);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, this, step);
            shortcuts_.append(shortcut);
        }
    }

    QTextEdit& edit_;
    TNameList& list_;
    QList<QPointer<QShortcut>> shortcuts_;
};

} // namespace

TListKeys::TListKeys(QTextEdit& edit, TNameList& list)
    : keys_(std::make_unique<TUndoKeys>(edit, list)) {}

TListKeys::~TListKeys() = default;

} // namespace quorvash::ui
