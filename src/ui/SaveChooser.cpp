// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/SaveChooser.h"

#include "platform/WindowFrame.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace quorvash::ui {

void ConfigureSaveDialog(QFileDialog& dialog) {
    // First: a native dialog would ignore the placement and some of the options below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Rich Text Files (*.rtf)")});
    // The list of types reads "Rich Text Files"; the pattern still selects the files shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
}

QPoint SaveDialogPosition(const QWidget& owner, const QSize& size) {
    const QScreen* screen = owner.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->geometry() : QRect();
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 3};
}

namespace {

// Places the dialog when it is about to appear, at the size it is shown with (its layout
// settles only then), and before it is mapped, so it never jumps. Under a window manager the
// frame it will draw is asked for first and the dialog placed by its outer edge, as the other
// windows are: the first time Qt does not know the frame yet.
class TPlacement : public QObject {
public:
    TPlacement(QFileDialog& dialog, const QWidget& owner) : QObject(&dialog), owner_(owner) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (const auto frame = platform::FrameExtentsBeforeMapping(*dialog)) {
                platform::PlaceByFrame(*dialog, *frame,
                                       SaveDialogPosition(owner_, dialog->size().grownBy(*frame)));
            } else {
                dialog->move(SaveDialogPosition(owner_, dialog->frameGeometry().size()));
            }
        }
        return false;
    }

private:
    const QWidget& owner_;
};

} // namespace

SaveChooser DialogSaveChooser(const QWidget& owner, std::function<QFileDialog*()> dialog,
                              const QString& firstName) {
    auto lastName = std::make_shared<QString>();
    auto placed = std::make_shared<bool>(false);
    return [&owner, dialog = std::move(dialog), lastName, placed, firstName]() -> QString {
        QFileDialog& d = *dialog();
        if (!*placed) {
            new TPlacement(d, owner);
            *placed = true;
        }
        if (lastName->isEmpty()) {
            // No folder of our own: the working folder, not one Qt remembered from elsewhere;
            // the home folder once the working folder is gone, so that a bare name never
            // lands in the root folder.
            const QString working = QDir::currentPath();
            d.setDirectory(!working.isEmpty() && QFileInfo(working).isDir() ? working
                                                                            : QDir::homePath());
            d.selectFile(firstName);
        } else {
            d.selectFile(*lastName);
        }
        if (d.exec() != QDialog::Accepted) {
            return {};
        }
        const QStringList chosen = d.selectedFiles();
        if (chosen.isEmpty()) {
            return {};
        }
        *lastName = chosen.first();
        return *lastName;
    };
}

} // namespace quorvash::ui
