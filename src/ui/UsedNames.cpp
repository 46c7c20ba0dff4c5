// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/UsedNames.h"

#include "generator/NameLists.h"
#include "output/FileAppender.h"

#include <QEvent>
#include <QFile>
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

// Holds a window's reading of the used-names file, as a child of the window.
class TUsedNamesReading : public QObject {
public:
    explicit TUsedNamesReading(QObject* window) : QObject(window) {
        setObjectName(QStringLiteral("UsedNamesReading"));
    }
    quorvash::TUsedNamesFile File;
};

// Whether the reading, as last read, lists `listed`.
bool Lists(const quorvash::TUsedNamesFile& file, const QString& listed) {
    const quorvash::TUsedNames* names = file.Last();
    return names != nullptr && names->Contains(listed.toUtf8().toStdString());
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
    : edit_(edit), path_(std::move(path)), names_(std::move(names)),
      file_(WindowUsedNamesFile(window)) {
    window.installEventFilter(this);
    // A timer's event rather than a queued call: the list's marks are complete once the change
    // being made has ended, and no call may run before the window's first paint.
    decorate_.setSingleShot(true);
    decorate_.setInterval(0);
    connect(&decorate_, &QTimer::timeout, this, &TUsedNames::Decorate);
    connect(&edit_, &QTextEdit::textChanged, this, [this] {
        if (const quorvash::TUsedNames* used = file_.Last();
            (used != nullptr && used->Size() > 0) || decorated_) {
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
    file_.Shown(QFile::encodeName(path_()).toStdString());
    Decorate();
}

bool TUsedNames::Holds(const QString& listed) const {
    return Lists(file_, listed);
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
    if (const quorvash::TUsedNames* listed = file_.Last();
        listed != nullptr && listed->Size() > 0) {
        for (const TShownName& name : names_()) {
            if (!Lists(file_, name.listed)) {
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

TUsedNamesFile& WindowUsedNamesFile(QWidget& window) {
    auto* reading = dynamic_cast<TUsedNamesReading*>(
        window.findChild<QObject*>(QStringLiteral("UsedNamesReading"), Qt::FindDirectChildrenOnly));
    if (reading == nullptr) {
        reading = new TUsedNamesReading(&window);
    }
    return reading->File;
}

} // namespace quorvash::ui
