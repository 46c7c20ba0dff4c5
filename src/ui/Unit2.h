// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include "ui/FixedDialog.h"

#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmAbout;
}
QT_END_NAMESPACE

// The About dialog: credits the program, its tables and its picture, and leads to the three
// help pages, each shown over it while it stays open.
class TfrmAbout : public TFixedDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

public slots:
    void BitBtn1Click(); // OK: hides the dialog (the button itself gives the result OK)
    void BitBtn2Click(); // help page 1
    void BitBtn3Click(); // help page 2
    void BitBtn4Click(); // help page 3

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows a help page modally over the dialog, which is active again when it closes.
    void ShowHelpPage(QDialog* page);

    std::unique_ptr<Ui::TfrmAbout> ui;
};

extern TfrmAbout* frmAbout;
