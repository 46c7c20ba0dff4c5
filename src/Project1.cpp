// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "DisplayCheck.h"
#include "Fonts.h"
#include "Forms.h"
#include "Unit1.h"
#include "Version.h"

#include <QApplication>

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
    quorvash::platform::RegisterScriptFont();

    CreateForms();
    frmMain->show();
    const int result = QApplication::exec();
    DestroyForms();
    return result;
}
