// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/HandoutEntries.h"

#include "generator/ElementSet.h"
#include "platform/ErrorBox.h"
#include "ui/ListMenu.h"
#include "ui/SaveSession.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <optional>

namespace quorvash::ui {

namespace {

using output::THandoutLine;
using output::THandoutRole;

// The longest file name offered, in characters.
constexpr qsizetype kMaxFileTitle = 100;

// Gap and Name share the fallback to the Name role. ListNames asks only for lines that are marked
// and no gap, so Gap is listed to keep the switch complete.
THandoutRole RoleOf(TNameLine line) {
    switch (line) {
    case TNameLine::Script:
        return THandoutRole::Script;
    case TNameLine::Meaning:
        return THandoutRole::Meaning;
    case TNameLine::Say:
        return THandoutRole::Say;
    case TNameLine::Name:
    case TNameLine::Gap:
        break;
    }
    return THandoutRole::Name;
}

// The folder the dialog opens in: the one a handout was saved to last in this run, else the
// working folder, else the home folder when that is gone.
QString& LastFolder() {
    // Empty until a file is chosen in the dialog. It is handed out by reference because
    // ChooseHandoutFile also assigns through it.
    static QString folder;
    return folder;
}

QString ChooseHandoutFile(QWidget& window, const QString& suggested) {
    QFileDialog dialog(&window);
    // First: a native dialog would ignore some of the options below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setObjectName(QStringLiteral("HandoutDialog"));
    dialog.setWindowTitle(QStringLiteral("Save Handout"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PDF Files (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // With this option off, the dialog itself asks before an existing file is taken, so a returned
    // path needs no further question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    QString folder = LastFolder();
    // The remembered folder may have been removed or unmounted since the last save, so it is
    // checked anew each time.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QFileInfo(QDir::currentPath()).isDir() ? QDir::currentPath() : QDir::homePath();
    }
    dialog.setDirectory(folder);
    // The suggestion is a bare file name, so it is selected after the folder is set and lands in
    // that folder.
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    QString path = dialog.selectedFiles().front();
    // Remembered as soon as a file is chosen, before anything is written. A cancel returns above
    // and leaves the old folder in place.
    LastFolder() = QFileInfo(path).absolutePath();
    return path;
}

// Holds an empty function until SetHandoutChooser fills it; SaveListHandout tests for that and
// then shows the real dialog.
HandoutChooser& Chooser() {
    static HandoutChooser chooser;
    return chooser;
}

bool HoldsGeneratedName(const QTextDocument& list) {
    for (QTextBlock block = list.begin(); block.isValid(); block = block.next()) {
        if (LineMarkOf(block)) {
            return true;
        }
    }
    return false;
}

void SaveListHandout(QWidget& window, const QTextEdit& edit) {
    const QString title = QString::fromStdString(CurrentSet().Title);
    // Before the dialog: a paper that cannot be chosen needs no file chosen first.
    const output::THandoutPaper paper = output::HandoutPaper();
    const QString suggested = HandoutFileName(title);
    const QString path = Chooser() ? Chooser()(suggested) : ChooseHandoutFile(window, suggested);
    if (path.isEmpty()) {
        return;
    }
    // The hooks come from the session, so it has to live until SaveHandout returns. It is made
    // only after a cancel has been ruled out.
    TSaveSession session(window);
    output::SaveHandout(ListHandout(*edit.document(), title), paper.size, path, session.Hooks());
}

} // namespace

// One pass over the blocks, with `open` and `current` as its state. Marked lines "Rua-lar" and
// "(Star)" of name 1, then a typed "my note", give one name with the roles Name, Meaning, Meaning;
// after an empty line "my note" would start a name of its own.
std::vector<std::vector<THandoutLine>> ListNames(const QTextDocument& list) {
    std::vector<std::vector<THandoutLine>> names;
    quint64 current = 0; // the generated name being read (they count from 1)
    bool open = false;   // whether the next line may go on the last name
    for (QTextBlock block = list.begin(); block.isValid(); block = block.next()) {
        const std::optional<TLineMark> mark = LineMarkOf(block);
        const bool ownLine = mark && mark->line != TNameLine::Gap;
        const QString text = output::PlainLine(block.text());
        if (text.isEmpty()) {
            // A gap, or a line typed empty, ends the name; a line of a name emptied does not.
            open = open && ownLine;
            continue;
        }
        THandoutRole role = THandoutRole::Meaning;
        if (ownLine) {
            // The number separates two names that touch because the gap between them was deleted.
            // A marked line after an empty line starts a new entry even when its number is the
            // same.
            if (!open || current != mark->name) {
                names.emplace_back();
                current = mark->name;
                open = true;
            }
            role = RoleOf(mark->line);
        } else if (open) {
            // Both back() calls need a line to be there: `open` turns true only where a name is
            // added, and the same pass then gives that name its first line.
            role = names.back().back().role;
        } else {
            // Resetting `current` to 0, which no generated name has, keeps the next marked line
            // from joining this typed text.
            names.emplace_back();
            current = 0;
            open = true;
        }
        names.back().push_back({role, text});
    }
    return names;
}

output::THandout ListHandout(const QTextDocument& list, const QString& title) {
    return {title, ListNames(list)};
}

// Lines are gathered by role first, so the output order is name, respelling, meanings even if the
// user moved lines within a name.
QString NamesAsText(const QTextDocument& list) {
    QStringList lines;
    for (const std::vector<THandoutLine>& name : ListNames(list)) {
        QStringList named;
        QStringList said;
        QStringList rest;
        for (const THandoutLine& line : name) {
            switch (line.role) {
            case THandoutRole::Name:
                named << line.text;
                break;
            case THandoutRole::Say:
                said << line.text;
                break;
            case THandoutRole::Meaning:
                rest << line.text;
                break;
            case THandoutRole::Script:
                break;
            }
        }
        QStringList parts;
        if (!named.isEmpty()) {
            parts << named.join(QLatin1Char(' '));
        }
        if (!said.isEmpty()) {
            parts << QLatin1Char('[') + said.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        if (!rest.isEmpty()) {
            parts << rest.join(QLatin1Char(' '));
        }
        // A name left with script lines only has no parts and gives no line, rather than a blank
        // one.
        if (!parts.isEmpty()) {
            lines << parts.join(QLatin1Char(' '));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// "Sea/Sky" gives "Sea-Sky handout.pdf"; a title of dots alone is stripped to nothing and gives
// "handout.pdf".
QString HandoutFileName(const QString& title) {
    QString kept;
    for (const QChar c : output::PlainLine(title)) {
        kept += QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    }
    // A loop, since dots and spaces can alternate: ". .Sea" takes three rounds to become "Sea".
    while (kept.startsWith(QLatin1Char('.')) || kept.startsWith(QLatin1Char(' '))) {
        kept.remove(0, 1);
    }
    // Counted in code points, so the cut cannot split a surrogate pair. The limit covers the title
    // alone, the ending being added afterwards; trimming drops a space the cut may leave at the
    // end.
    const QList<uint> characters = kept.toUcs4();
    if (characters.size() > kMaxFileTitle) {
        kept = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                 kMaxFileTitle)
                   .trimmed();
    }
    return kept.isEmpty() ? QStringLiteral("handout.pdf") : kept + QStringLiteral(" handout.pdf");
}

void SetHandoutChooser(HandoutChooser chooser) {
    Chooser() = std::move(chooser);
}

void AddHandoutEntries(QMenu& menu, QWidget& window, QTextEdit& edit) {
    // Worked out once, as the entries are added, so the menu has to be built afresh each time it
    // is shown for the greying to match the list.
    const bool names = HoldsGeneratedName(*edit.document());
    QAction* save = menu.addAction(QStringLiteral("Save Handout…"));
    save->setObjectName(QStringLiteral("save-handout"));
    save->setEnabled(names);
    // With the edit as context the connection ends when the edit is destroyed. The window is
    // captured by reference too, so it must live as long as the action can be triggered.
    QObject::connect(save, &QAction::triggered, &edit, [&window, &edit] {
        platform::RunCommand([&] { SaveListHandout(window, edit); });
    });
    QAction* copy = menu.addAction(QStringLiteral("Copy Names as Text"));
    copy->setObjectName(QStringLiteral("copy-names-as-text"));
    copy->setEnabled(names);
    QObject::connect(copy, &QAction::triggered, &edit, [&edit] {
        platform::RunCommand([&] {
            // Plain text alone, for a chat: no rich text that would bring the script face.
            auto* data = new QMimeData;
            data->setText(NamesAsText(*edit.document()));
            // The clipboard takes ownership of the data, so it must not be deleted here.
            QApplication::clipboard()->setMimeData(data);
        });
    });
}

} // namespace quorvash::ui
