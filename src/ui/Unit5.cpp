// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Unit5.h"

#include "ui_Unit5.h"

// Builds a help page from its generated form, gives two labels a size of 13 and connects its
// button straight to accept.
TfrmHelp3* frmHelp3 = nullptr;

TfrmHelp3::TfrmHelp3(QWidget* parent)
    : TFixedDialog(parent), ui(std::make_unique<Ui::TfrmHelp3>()) {
    ui->setupUi(this);
    FinishForm(11);

    SetTextStyle(ui->Label1, 13);
    SetTextStyle(ui->Label2, 13);

    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmHelp3::~TfrmHelp3() = default;
