// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "SaveChooser.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace quorvash::platform {

void ConfigureSaveDialog(QFileDialog& dialog) {
    // First: a native dialog would ignore the placement and some of the options below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Rich Text Files (*.rtf)")});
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

SaveChooser DialogSaveChooser(QFileDialog& dialog, const QWidget& owner) {
    auto lastName = std::make_shared<QString>();
    return [&dialog, &owner, lastName]() -> QString {
        // An empty string clears what a cancelled run left in the name box.
        dialog.selectFile(*lastName);
        if (!dialog.testAttribute(Qt::WA_Resized)) {
            dialog.resize(dialog.sizeHint());
        }
        // A moved dialog keeps its place instead of being centred over its parent.
        dialog.move(SaveDialogPosition(owner, dialog.frameGeometry().size()));
        if (dialog.exec() != QDialog::Accepted) {
            return {};
        }
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            return {};
        }
        *lastName = chosen.first();
        return *lastName;
    };
}

} // namespace quorvash::platform
