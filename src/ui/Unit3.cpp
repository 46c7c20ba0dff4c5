// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "ui/Unit3.h"

#include "platform/ErrorBox.h"
#include "ui_Unit3.h"

// Builds a help page from its generated form, styles four of its labels and lets its one button
// close it.
TfrmHelp* frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget* parent) : TFixedDialog(parent), ui(std::make_unique<Ui::TfrmHelp>()) {
    ui->setupUi(this);
    FinishForm(11);

    for (QLabel* quote : {ui->Label2, ui->Label3, ui->Label4}) {
        SetTextStyle(quote, 13, true);
    }
    SetTextStyle(ui->Label6, 13, false, QColor(Qt::red));

    // Slots run in the order of their connection, so accept sets the result before BitBtn1Click
    // runs.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmHelp::BitBtn1Click);
}

TfrmHelp::~TfrmHelp() = default;

void TfrmHelp::BitBtn1Click() {
    quorvash::platform::RunCommand([&] { hide(); });
}
