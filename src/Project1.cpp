// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "DisplayCheck.h"
#include "Fonts.h"
#include "Forms.h"
#include "ScriptFont.h"
#include "Unit1.h"
#include "Version.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    quorvash::platform::BeginDisplayCheck();
    QApplication app(argc, argv);
    quorvash::platform::EndDisplayCheck();

    // The application name is the title: task-bar name and error box caption. A display
    // name of its own would be appended to every dialog's caption as well.
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    QApplication::setApplicationVersion(QString::fromLatin1(quorvash::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(quorvash::kAppId));
    quorvash::platform::SetUpFonts();

    // What the first sight of the main window does not need comes after its first paint: the
    // dialogs, the script face (first used by a batch) and the window icon, which is drawn from
    // its SVG at four sizes for the window manager.
    CreateMainForm();
    const QIcon icon = frmMain->windowIcon();
    frmMain->setWindowIcon(QIcon());
    AfterFirstPaint([icon] {
        frmMain->setWindowIcon(icon);
        quorvash::platform::RegisterScriptFont();
        CreateDialogs();
    });
    frmMain->show();

    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
