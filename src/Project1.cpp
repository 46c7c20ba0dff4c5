// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Version.h"
#include "document/Fonts.h"
#include "generator/ElementSet.h"
#include "output/Printing.h"
#include "output/SaveFile.h"
#include "platform/DisplayCheck.h"
#include "platform/QuitSignals.h"
#include "ui/CommandLine.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/WindowSets.h"

#include <QApplication>
#include <QIcon>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// --help and --version answer on standard output, a bad argument in one line on standard error;
// all before any display is opened. Returns the exit status when the program ends here.
std::optional<int> AnswerCommandLine(const quorvash::TCommandLine& line) {
    switch (line.Action) {
    case quorvash::TStartAction::Run:
        return std::nullopt;
    case quorvash::TStartAction::Refuse:
        std::fprintf(stderr, "quorvash: %s; see 'quorvash --help'\n", line.Problem.c_str());
        return 2;
    case quorvash::TStartAction::Help:
        std::fputs(quorvash::UsageText().c_str(), stdout);
        break;
    case quorvash::TStartAction::Version:
        std::printf("quorvash %s\n", quorvash::kVersion);
        break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "quorvash: cannot write the answer: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const quorvash::TCommandLine line = quorvash::ReadCommandLine(argc, argv);
    if (const std::optional<int> status = AnswerCommandLine(line)) {
        return *status;
    }
    // A set, kind or gender that cannot be used ends the run here, as one line, before any
    // window or display.
    try {
        quorvash::ChooseFromCommandLine(line);
    } catch (const quorvash::TSetError& e) {
        std::fprintf(stderr, "quorvash: %s\n", e.what());
        return 2;
    }
    quorvash::platform::BeginDisplayCheck();
    QApplication app(argc, argv);
    quorvash::platform::EndDisplayCheck();
    // SIGTERM, SIGINT and SIGHUP end the program as Close does: the event loop is left, a save in
    // flight stops and leaves the old file and no temporary file behind, the windows are
    // destroyed.
    quorvash::platform::EndOnQuitSignals(app, [] {
        quorvash::output::AbandonSaves();
        QCoreApplication::quit();
    });

    // The application name is the title: task-bar name and error box caption. A display
    // name of its own would be appended to every dialog's caption as well.
    QApplication::setApplicationName(QStringLiteral("Quorvash"));
    QApplication::setApplicationVersion(QString::fromLatin1(quorvash::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(quorvash::kAppId));
    quorvash::document::SetUpFonts();

    // What the first sight of the main window does not need comes after its first paint: the
    // dialogs, the script face (first used by a batch) and the window icon, which is drawn from
    // its SVG at four sizes for the window manager.
    CreateMainForm();
    const QIcon icon = frmMain->windowIcon();
    frmMain->setWindowIcon(QIcon());
    AfterFirstPaint([icon] {
        frmMain->setWindowIcon(icon);
        quorvash::document::RegisterScriptFont();
        CreateDialogs();
    });
    frmMain->show();

    const int result = QApplication::exec();
    DestroyForms();
    // A print given up while its thread was stuck in a call that never returns: the program
    // ends all the same, without the exit handlers that thread might still be using.
    if (!quorvash::output::PrintThreadsEnded(quorvash::output::kWithdrawGrace)) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
