// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "DisplayCheck.h"
#include "ElementSet.h"
#include "Fonts.h"
#include "Forms.h"
#include "Unit1.h"
#include "Version.h"
#include "WindowSets.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // A set that cannot be used ends the run here, as one line, before any window or display.
    try {
        quorvash::ChooseSetFromArguments(argc, argv);
    } catch (const quorvash::TSetError& e) {
        std::fprintf(stderr, "quorvash: %s\n", e.what());
        return 2;
    }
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
