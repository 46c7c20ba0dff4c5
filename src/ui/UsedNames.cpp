// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/UsedNames.h"

#include "generator/NameLists.h"

#include <QEvent>
#include <QPalette>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace quorvash::ui {

namespace {

// Tells the used names' decoration from other extra selections of the edit.
constexpr int kUsedDecoration = QTextFormat::UserProperty + 1;

std::string KeyOf(const QString& listed) {
    return ListedKey(listed.toUtf8().toStdString());
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::pair<qsizetype, qsizetype> NameSpan(const QString& shown, const QString& made) {
    if (made.isEmpty()) {
        return {0, 0};
    }
    if (const qsizetype whole = shown.indexOf(made); whole >= 0) {
        return {whole, whole + made.size()};
    }
    // The longest ending of the name found at or after `from`: its end, or -1.
    const auto endingFrom = [&](qsizetype from, qsizetype longest) -> qsizetype {
        for (qsizetype ending = longest; ending > 0; --ending) {
            if (const qsizetype at = shown.indexOf(made.right(ending), from); at >= 0) {
                return at + ending;
            }
        }
        return -1;
    };
    for (qsizetype begin = made.size() - 1; begin > 0; --begin) {
        if (const qsizetype start = shown.indexOf(made.left(begin)); start >= 0) {
            const qsizetype end = endingFrom(start + begin, made.size() - begin);
            return {start, std::max(end, start + begin)};
        }
    }
    // Its first letter changed: what is left of its ending.
    for (qsizetype ending = made.size() - 1; ending > 0; --ending) {
        if (const qsizetype at = shown.indexOf(made.right(ending)); at >= 0) {
            return {at, at + ending};
        }
    }
    return {0, 0};
}

TUsedNames::TUsedNames(QWidget& window, QTextEdit& edit, Path path, Names names)
    : edit_(edit), path_(std::move(path)), names_(std::move(names)) {
    window.installEventFilter(this);
    // A timer's event rather than a queued call: the list's marks are complete once the change
    // being made has ended, and no call may run before the window's first paint.
    decorate_.setSingleShot(true);
    decorate_.setInterval(0);
    connect(&decorate_, &QTimer::timeout, this, &TUsedNames::Decorate);
    connect(&edit_, &QTextEdit::textChanged, this, [this] {
        if (!keys_.empty() || decorated_) {
            decorate_.start();
        }
    });
}

bool TUsedNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && read_) {
        // The file may have been changed meanwhile (quorvash-names ... | tee -a used.txt).
        Refresh();
    }
    return QObject::eventFilter(watched, event);
}

void TUsedNames::Refresh() {
    read_ = true;
    QByteArray content;
    const output::TFileStamp now = output::ReadChangedFile(path_(), stamp_, content);
    if (now != stamp_) {
        stamp_ = now;
        keys_.clear();
        for (std::string& key : ListedKeys(View(content))) {
            keys_.insert(std::move(key));
        }
    }
    Decorate();
}

bool TUsedNames::Holds(const QString& listed) const {
    return keys_.contains(KeyOf(listed));
}

void TUsedNames::Mark(const QString& listed) {
    const std::string key = KeyOf(listed);
    output::AppendLine(QByteArray::fromStdString(ListLine(listed.toUtf8().toStdString())) + '\n',
                       path_(),
                       [&key](const QByteArray& content) { return ListHolds(View(content), key); });
    Refresh();
}

void TUsedNames::Unmark(const QString& listed) {
    const std::string key = KeyOf(listed);
    output::RewriteFile(path_(), [&key](const QByteArray& content) {
        return QByteArray::fromStdString(WithoutListed(View(content), key));
    });
    Refresh();
}

void TUsedNames::Decorate() {
    QList<QTextEdit::ExtraSelection> selections;
    for (const QTextEdit::ExtraSelection& other : edit_.extraSelections()) {
        if (!other.format.hasProperty(kUsedDecoration)) {
            selections << other;
        }
    }
    const qsizetype kept = selections.size();
    QTextCharFormat used;
    used.setProperty(kUsedDecoration, true);
    // A tint of the selection colour behind the name and a dotted line under it, in the
    // palette's own colours so that a dark one shows it too.
    QColor tint = edit_.palette().color(QPalette::Active, QPalette::Highlight);
    tint.setAlpha(60);
    used.setBackground(tint);
    used.setUnderlineStyle(QTextCharFormat::DotLine);
    used.setUnderlineColor(edit_.palette().color(QPalette::Active, QPalette::Text));
    if (!keys_.empty()) {
        for (const TShownName& name : names_()) {
            if (!keys_.contains(KeyOf(name.listed))) {
                continue;
            }
            const auto [start, end] = NameSpan(name.line.text(), name.made);
            if (start == end) {
                continue;
            }
            QTextCursor span(name.line);
            span.setPosition(name.line.position() + static_cast<int>(start));
            span.setPosition(name.line.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
            selections << QTextEdit::ExtraSelection{span, used};
        }
    }
    decorated_ = selections.size() > kept;
    edit_.setExtraSelections(selections);
}

} // namespace quorvash::ui
