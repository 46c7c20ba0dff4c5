// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "Forms.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

void CreateForms() {
    frmMain = new TfrmMain();
    // The dialogs stay hidden until called; each help page belongs to the About dialog that
    // opens it, and About to the main window.
    frmAbout = new TfrmAbout(frmMain);
    frmHelp = new TfrmHelp(frmAbout);
    frmHelp2 = new TfrmHelp2(frmAbout);
    frmHelp3 = new TfrmHelp3(frmAbout);
}

void DestroyForms() {
    // The dialogs go first, while the windows they belong to still exist.
    delete frmHelp3;
    frmHelp3 = nullptr;
    delete frmHelp2;
    frmHelp2 = nullptr;
    delete frmHelp;
    frmHelp = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete frmMain;
    frmMain = nullptr;
}
