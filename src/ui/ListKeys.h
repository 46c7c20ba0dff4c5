// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QObject>
#include <memory>

class QTextEdit;

namespace quorvash::document {
class TNameList;
}

namespace quorvash::ui {

// The list's keys and its context menu. Undo and Redo of the edit go through the list's history,
// which reaches back past the edit's own: the keys (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y, whatever the
// desktop's key scheme) and the Undo and Redo entries of the edit's standard context menu. The keys
// work anywhere in the edit's window: right after a press of a button that replaced the list, the
// focus is on the button. The menu (right button, Menu key, Shift+F10) shows the standard entries,
// then those the list holds (TNameList::SetMenuEntries). Everything it installs goes with it.
class TListKeys {
public:
    TListKeys(QTextEdit& edit, document::TNameList& list);
    ~TListKeys();

    TListKeys(const TListKeys&) = delete;
    TListKeys& operator=(const TListKeys&) = delete;

private:
    std::unique_ptr<QObject> keys_;
};

} // namespace quorvash::ui
